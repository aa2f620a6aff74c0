// The weekly schedules of the upload and dial-up timers: entries "Mon0930" (day, hour, minute; a trailing "0"
// switches an entry off), the due test the main timer makes once a minute, and the edits of the schedule editor
// and picker as operations on a list, so the dialogs only show them.
#pragma once

#include "camera/profiles/UserProfileUnit.h"
#include "platform/DelphiMath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cam {

// Day names are always the English ones, whatever the language setting: a list written under one setting must be
// read the same under every other.
const std::string &ShortDayName(int dayOfWeek); // 1 = "Sun" ... 7 = "Sat"
const std::string &LongDayName(int dayOfWeek);  // 1 = "Sunday" ... 7 = "Saturday"
int ShortDayNameLength();

// The schedule the editor and the picker are given (their Mode): the upload timer's `TimersList` or the dial-up
// timer's `RasTimersList`.
inline constexpr std::uint8_t kUploadSchedule = 0, kDialUpSchedule = 1;

struct TScheduleEntry {
    int DayOfWeek = 1; // 1 = Sunday ... 7 = Saturday
    int Hour = 0;
    int Minute = 0;
    bool Enabled = true;
    bool operator==(const TScheduleEntry &) const = default;
};

// The entry's text: "dddhhnn", with "0" appended when it is switched off.
std::string FormatScheduleEntry(const TScheduleEntry &entry);
// Nothing for a line that is not an entry (unknown day, hour or minute out of range, a flag other than "0").
// Day names are matched without regard to letter case.
std::optional<TScheduleEntry> ParseScheduleEntry(const std::string &line);
// The enabled entry of that minute (the date-time format "dddhhnn").
std::string ScheduleEntryOf(const plat::DateTime &moment);

// True when the list holds the enabled entry of the moment's minute (letter case ignored).
bool IsScheduleDue(const TStrings &list, const plat::DateTime &moment);
// The well-formed entries that are switched on; lines that are not entries count for nothing.
int CountEnabledScheduleEntries(const TStrings &list);

// Letter case ignored, as the list has always been ordered.
void SortSchedule(TStrings &list);
// Each picked entry replaces the line of the same day and time (in either form) or is appended; the list is
// sorted when anything was picked. Lines that are not entries are never touched.
void MergeScheduleEntries(TStrings &list, const TStrings &picked);

// The picker in add mode: every combination of the chosen days, hours and minutes, enabled and sorted.
TStrings ScheduleCombinations(const std::vector<int> &daysOfWeek, const std::vector<int> &hours,
                              const std::vector<int> &minutes);

// One row of the editor's list: "Day", "Hour (24)", "Minute", "Enabled" ("Yes" or "No").
struct TScheduleRow {
    std::string Day, Hour, Minute, Enabled;
};
TScheduleRow ScheduleRowOf(const std::string &entry);
// The entry a row stands for: its day, hour and minute, and "0" unless its Enabled column is "Yes".
std::string ScheduleEntryOfRow(const TScheduleRow &row);

// The schedule editor's working list: a copy of the profile's list that OK gives back.
class TScheduleEditor {
public:
    explicit TScheduleEditor(TStrings list) : list_(std::move(list)) {}

    const TStrings &List() const { return list_; }
    std::vector<TScheduleRow> Rows() const;

    // "Add Date(s)": the picked combinations are merged in.
    void Add(const TStrings &picked);
    // "Edit" on row Index: the row's entry gives way to Entry. An edit to another time moves the entry there
    // instead of leaving the old time in the list beside the new one. False for a row that does not exist or an
    // entry that is not one.
    bool Edit(int index, const std::string &entry);
    // "Delete": the rows at the indexes, each entry looked up exactly.
    void Delete(std::vector<int> indexes);
    // OK: the list sorted and the number of its entries that are on.
    int Accept();

private:
    TStrings list_;
};

} // namespace cam
