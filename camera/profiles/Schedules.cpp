/*
 * Turns weekly schedule entries between text such as "Mon0930" and day, hour, minute and on/off
 * values, and does the list work behind the schedule dialogs. Parsing and formatting are the base:
 * merging parses each picked line, looks for the same day and time in the list and writes the
 * entry back in its standard spelling. The due test skips parsing and compares whole lines with
 * the text of the current minute. The editor class keeps its own list and addresses it by row
 * index, so an index is good only until the next change, because adding and editing also sort the
 * list.
 */
#include "camera/profiles/Schedules.h"

#include <algorithm>
#include <cctype>

namespace cam {

namespace {

// Index 0 is Sunday, so a DayOfWeek of 1 to 7 is always one more than the index. Every name here
// must keep the same length, since the parser cuts the day off a line by the length of the first
// one.
const std::string kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const std::string kLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool SameText(const std::string &a, const std::string &b)
{
    return Lower(a) == Lower(b);
}

// Two ASCII digits giving a number up to Limit, else -1.
int TwoDigits(const std::string &text, std::size_t at, int limit)
{
    // The length test comes first so that both characters exist before they are read. With text
    // "Mon0930" and at 5, 5 + 2 equals the size 7 and still passes.
    if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return -1;
    // For "23" this gives 2 * 10 + 3 = 23, accepted for a limit of 23, while "24" gives -1. Zero
    // is a valid result, so callers must test for a negative value.
    const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return value <= limit ? value : -1;
}

// Right only for 0 to 99: 7 becomes "07", but 100 would give the character after '9' as its first
// digit. Callers have to pass hours and minutes already in range.
std::string Pad2(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// The index of the line holding exactly Entry, or -1.
int IndexOf(const TStrings &list, const std::string &entry)
{
    const auto it = std::find(list.begin(), list.end(), entry);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The line of Entry's day and time in either form (letter case ignored), or -1.
int IndexOfEither(const TStrings &list, const TScheduleEntry &entry)
{
    // Each line is parsed, so "mon0930" and "Mon09300" both match Monday 9:30 whatever the entry's
    // Enabled says. Lines that don't parse are passed over, and the first match wins if the time
    // is listed twice.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::optional<TScheduleEntry> listed = ParseScheduleEntry(list[i]);
        if (listed && listed->DayOfWeek == entry.DayOfWeek && listed->Hour == entry.Hour &&
            listed->Minute == entry.Minute)
            return static_cast<int>(i);
    }
    return -1;
}

// std::string::substr throws when the start lies beyond the end, so a line that is too short gives
// an empty piece here instead.
std::string Slice(const std::string &text, std::size_t at, std::size_t length)
{
    return at < text.size() ? text.substr(at, length) : std::string();
}

} // namespace

// A day outside 1 to 7 is clamped and not refused: 0 gives "Sun" and 9 gives "Sat". The reference
// is to a constant of this file and stays valid.
const std::string &ShortDayName(int dayOfWeek)
{
    return kShortDays[(std::clamp(dayOfWeek, 1, 7)) - 1];
}
const std::string &LongDayName(int dayOfWeek)
{
    return kLongDays[(std::clamp(dayOfWeek, 1, 7)) - 1];
}
int ShortDayNameLength()
{
    return static_cast<int>(kShortDays[0].size());
}

// Tuesday 7:05 switched off becomes "Tue07050", and switched on "Tue0705". The day is clamped by
// the name lookup, but hour and minute are taken as they are and must be in range.
std::string FormatScheduleEntry(const TScheduleEntry &entry)
{
    return ShortDayName(entry.DayOfWeek) + Pad2(entry.Hour) + Pad2(entry.Minute) + (entry.Enabled ? "" : "0");
}

std::optional<TScheduleEntry> ParseScheduleEntry(const std::string &line)
{
    const std::size_t dayLength = static_cast<std::size_t>(ShortDayNameLength());
    // With three-letter days only 7 or 8 characters can be an entry. The check also guarantees
    // that the substr and the digit reads below stay inside the line.
    if (line.size() != dayLength + 4 && line.size() != dayLength + 5)
        return std::nullopt;
    TScheduleEntry entry;
    const std::string day = Lower(line.substr(0, dayLength));
    const auto found = std::find_if(std::begin(kShortDays), std::end(kShortDays),
                                    [&](const std::string &name) { return Lower(name) == day; });
    if (found == std::end(kShortDays))
        return std::nullopt;
    // The position in the name table is zero-based: "Mon" is found at 1 and becomes day 2.
    entry.DayOfWeek = static_cast<int>(found - std::begin(kShortDays)) + 1;
    entry.Hour = TwoDigits(line, dayLength, 23);
    entry.Minute = TwoDigits(line, dayLength + 2, 59);
    if (entry.Hour < 0 || entry.Minute < 0)
        return std::nullopt;
    // The eighth character can only mean "off". "Mon09300" is Monday 9:30 switched off, whereas
    // "Mon09301" is no entry at all; without a flag Enabled keeps its default of true.
    if (line.size() == dayLength + 5) {
        if (line.back() != '0')
            return std::nullopt;
        entry.Enabled = false;
    }
    return entry;
}

std::string ScheduleEntryOf(const plat::DateTime &moment)
{
    return plat::FormatDateTime("dddhhnn", moment);
}

bool IsScheduleDue(const TStrings &list, const plat::DateTime &moment)
{
    if (list.empty())
        return false;
    const std::string now = ScheduleEntryOf(moment);
    // The comparison covers the whole line, which is what keeps switched-off entries from firing:
    // "Mon09300" never equals "Mon0930".
    return std::any_of(list.begin(), list.end(), [&](const std::string &line) { return SameText(line, now); });
}

int CountEnabledScheduleEntries(const TStrings &list)
{
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const std::string &line) {
        // The optional is tested before its Enabled is read, so a malformed line is simply not
        // counted.
        const std::optional<TScheduleEntry> entry = ParseScheduleEntry(line);
        return entry && entry->Enabled;
    }));
}

void SortSchedule(TStrings &list)
{
    // The order is that of the text, not of the week: Fri, Mon, Sat, Sun, Thu, Tue, Wed, then by
    // time, which works because hours and minutes have two digits. An enabled entry comes before
    // its switched-off form, being a prefix of it. The sort is stable, so lines differing only in
    // letter case keep their relative order.
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string &a, const std::string &b) { return Lower(a) < Lower(b); });
}

// Entries are handled one after another against the growing list, so a later pick of the same time
// replaces an earlier one. Picking "Mon0930" when the list holds "Mon09300" switches that line on
// in place and adds none.
void MergeScheduleEntries(TStrings &list, const TStrings &picked)
{
    bool merged = false;
    for (const std::string &text : picked) {
        const std::optional<TScheduleEntry> entry = ParseScheduleEntry(text);
        if (!entry)
            continue;
        // Formatting the parsed entry again normalises the letter case, so "mon0930" is stored as
        // "Mon0930".
        const std::string line = FormatScheduleEntry(*entry);
        const int at = IndexOfEither(list, *entry);
        if (at >= 0)
            list[static_cast<std::size_t>(at)] = line;
        else
            list.push_back(line);
        // Set for every valid pick, even one that leaves the text unchanged. If no pick is valid,
        // the list keeps its order.
        merged = true;
    }
    if (merged)
        SortSchedule(list);
}

// Day 2 with hours 9 and 10 and minutes 0 and 30 gives Mon0900, Mon0930, Mon1000 and Mon1030.
// Values out of range are dropped without notice, which also keeps the formatting within two
// digits. An empty vector gives an empty result, and a repeated value gives repeated entries.
TStrings ScheduleCombinations(const std::vector<int> &daysOfWeek, const std::vector<int> &hours,
                              const std::vector<int> &minutes)
{
    TStrings entries;
    for (int day : daysOfWeek)
        for (int hour : hours)
            for (int minute : minutes)
                if (day >= 1 && day <= 7 && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59)
                    entries.push_back(FormatScheduleEntry({day, hour, minute, true}));
    SortSchedule(entries);
    return entries;
}

TScheduleRow ScheduleRowOf(const std::string &entry)
{
    const std::size_t dayLength = static_cast<std::size_t>(ShortDayNameLength());
    // Only the character after the minutes decides: "Mon09300" shows "No", "Mon0930" shows "Yes".
    // The line is not validated, so a malformed one still gets a row, cut at the same positions.
    const bool off = entry.size() > dayLength + 4 && entry[dayLength + 4] == '0';
    return {Slice(entry, 0, dayLength), Slice(entry, dayLength, 2), Slice(entry, dayLength + 2, 2), off ? "No" : "Yes"};
}

// Joins the columns without checking them. Anything but exactly "Yes" counts as off, so {"Mon",
// "09", "30", "No"} gives "Mon09300".
std::string ScheduleEntryOfRow(const TScheduleRow &row)
{
    return row.Day + row.Hour + row.Minute + (row.Enabled == "Yes" ? "" : "0");
}

// One row for each line, malformed ones included, in list order. Row numbers and list indexes
// therefore agree, which editing and deleting by row depend on.
std::vector<TScheduleRow> TScheduleEditor::Rows() const
{
    std::vector<TScheduleRow> rows;
    rows.reserve(list_.size());
    for (const std::string &line : list_)
        rows.push_back(ScheduleRowOf(line));
    return rows;
}

void TScheduleEditor::Add(const TStrings &picked)
{
    MergeScheduleEntries(list_, picked);
}

bool TScheduleEditor::Edit(int index, const std::string &entry)
{
    // Everything is checked before the list is touched, so a refused edit leaves it unchanged. The
    // index is tested for negative first, as the cast would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= list_.size() || !ParseScheduleEntry(entry))
        return false;
    // The row is turned back into its text and that text is looked up, so the line removed is the
    // first one spelled exactly like it.
    const int old = IndexOf(list_, ScheduleEntryOfRow(ScheduleRowOf(list_[static_cast<std::size_t>(index)])));
    if (old >= 0)
        list_.erase(list_.begin() + old);
    // The old line has to be gone by now, or a move from Mon0930 to Tue1000 would leave both. If
    // Tue1000 is already listed, the merge replaces it and the list ends one line shorter. The
    // merge also sorts, so the entry may end up on another row.
    MergeScheduleEntries(list_, {entry});
    return true;
}

void TScheduleEditor::Delete(std::vector<int> indexes)
{
    // Sorting brings equal indexes together so that unique can drop them. A row named twice would
    // otherwise be looked up twice and could take an identical second line with it.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // The texts of all chosen rows are collected before anything is erased, because each erase
    // shifts the lines behind it and would make the remaining indexes point at the wrong rows.
    // Indexes outside the list are skipped.
    const std::vector<TScheduleRow> rows = Rows();
    TStrings doomed;
    for (int index : indexes)
        if (index >= 0 && static_cast<std::size_t>(index) < rows.size())
            doomed.push_back(ScheduleEntryOfRow(rows[static_cast<std::size_t>(index)]));
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        // Each text removes at most one line, the first that matches exactly, so "Mon0930" doesn't
        // take "Mon09300" along.
        const int at = IndexOf(list_, *it);
        if (at >= 0)
            list_.erase(list_.begin() + at);
    }
}

int TScheduleEditor::Accept()
{
    // Sorts even if nothing was edited. Switched-off and malformed lines stay in the list and are
    // only left out of the returned count.
    SortSchedule(list_);
    return CountEnabledScheduleEntries(list_);
}

} // namespace cam
