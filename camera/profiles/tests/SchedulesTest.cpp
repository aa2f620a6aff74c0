// The weekly schedules: entries read and written the same under every language setting, the due test of one
// minute, switched-off and malformed lines, merging picked entries and the editor's edits.
#include "camera/profiles/Schedules.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>

using namespace cam;

namespace {

// 15 Dec 2003 was a Monday.
plat::DateTime At(int day, int hour, int minute, int second = 0)
{
    // Year and month are fixed, so the day alone picks the weekday: 16 is a Tuesday, 20 a
    // Saturday, 21 a Sunday and 22 a Monday again.
    plat::DateTime moment;
    moment.year = 2003;
    moment.month = 12;
    moment.day = day;
    moment.hour = hour;
    moment.minute = minute;
    moment.second = second;
    return moment;
}

// Switches both the C library's and Qt's language to German for the scope of a test.
class GermanLocale {
public:
    // Both settings belong to the whole process, so the old ones are kept here and put back by the
    // destructor, even when a check in the test fails.
    GermanLocale() : previousQt_(QLocale())
    {
        // A null name only asks for the present setting. The result is copied into a string
        // because later setlocale calls may overwrite the returned buffer.
        previousC_ = std::setlocale(LC_ALL, nullptr);
        // The name of the German locale differs between systems, so the first one accepted is
        // used. Where none is installed the C library's setting stays as it was and only Qt's
        // changes.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German"})
            if (std::setlocale(LC_ALL, name))
                break;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, previousC_.c_str());
        QLocale::setDefault(previousQt_);
    }

private:
    std::string previousC_;
    QLocale previousQt_;
};

} // namespace

TEST(Schedules, EntriesReadAndWriteBack)
{
    struct Case {
        const char *text;
        // Day (1 is Sunday, 7 is Saturday), hour, minute, and whether the entry is on.
        std::optional<TScheduleEntry> entry;
        const char *written; // what formatting the parsed entry gives
    };
    // An entry is seven characters, or eight with a closing 0 that switches it off; no other
    // eighth character is accepted. Day names are read in either case and written back
    // capitalised. Hour 24 and minute 60 are the first values out of range.
    const Case cases[] = {
        {"Mon0930", TScheduleEntry{2, 9, 30, true}, "Mon0930"},
        {"Mon09300", TScheduleEntry{2, 9, 30, false}, "Mon09300"},
        {"Sun0000", TScheduleEntry{1, 0, 0, true}, "Sun0000"},
        {"Sat2359", TScheduleEntry{7, 23, 59, true}, "Sat2359"},
        {"sat23590", TScheduleEntry{7, 23, 59, false}, "Sat23590"},
        {"MON1200", TScheduleEntry{2, 12, 0, true}, "Mon1200"},
        // not entries
        {"", std::nullopt, ""},
        {"Mon", std::nullopt, ""},
        {"Mon093", std::nullopt, ""},
        {"Mon2400", std::nullopt, ""},
        {"Mon0960", std::nullopt, ""},
        {"Mon09301", std::nullopt, ""},
        {"Mon093000", std::nullopt, ""},
        {"Mo.0930", std::nullopt, ""},
        {"Mon 930", std::nullopt, ""},
        {"Xyz0930", std::nullopt, ""},
        {"\xff\xfe\x00", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        const std::optional<TScheduleEntry> entry = ParseScheduleEntry(c.text);
        EXPECT_EQ(entry, c.entry) << c.text;
        // Guards the dereference, so the empty "written" of the refused lines is never compared.
        if (entry) {
            EXPECT_EQ(FormatScheduleEntry(*entry), c.written);
        }
    }
}

TEST(Schedules, OnlyTheEnabledEntryOfThePresentMinuteIsDue)
{
    struct Case {
        TStrings list;
        plat::DateTime now;
        bool due;
    };
    // Weekday, hour and minute must match, while seconds and date do not count: 09:30:59 is still
    // due, and so is the same time a week later. Unreadable lines ahead of a good one do not stop
    // the search.
    const Case cases[] = {
        {{"Mon0930"}, At(15, 9, 30), true},
        {{"Mon0930"}, At(15, 9, 30, 59), true},
        {{"mon0930"}, At(15, 9, 30), true},
        {{"Mon0930"}, At(15, 9, 31), false},
        {{"Mon0930"}, At(16, 9, 30), false},  // a Tuesday
        {{"Mon0930"}, At(22, 9, 30), true},   // a week later
        {{"Mon09300"}, At(15, 9, 30), false}, // switched off
        {{"Sun0000", "Sat2359"}, At(20, 23, 59), true},
        {{"Sun0000", "Sat2359"}, At(21, 0, 0), true},
        {{}, At(15, 9, 30), false},
        {{"", "garbage", "Mon09", "Mon0930"}, At(15, 9, 30), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsScheduleDue(c.list, c.now), c.due) << ::testing::PrintToString(c.list);
    // Hour and minute are padded to two digits, so 9:05 becomes 0905.
    EXPECT_EQ(ScheduleEntryOf(At(15, 9, 5)), "Mon0905");
}

TEST(Schedules, DayNamesStayEnglishUnderAnotherLanguage)
{
    // Needs a name: an unnamed object would be destroyed at once and the checks would run in the
    // old language.
    GermanLocale german;
    EXPECT_EQ(ScheduleEntryOf(At(16, 8, 0)), "Tue0800");
    EXPECT_TRUE(IsScheduleDue({"Tue0800"}, At(16, 8, 0)));
    EXPECT_EQ(ParseScheduleEntry("Tue0800"), (TScheduleEntry{3, 8, 0, true}));
    // "Die" is how German shortens Tuesday; it must not be read as a day even while German is set.
    EXPECT_FALSE(ParseScheduleEntry("Die0800"));
    EXPECT_EQ(ScheduleCombinations({3}, {8}, {0}), (TStrings{"Tue0800"}));
    EXPECT_EQ(LongDayName(3), "Tuesday");
    EXPECT_EQ(ShortDayNameLength(), 3);
}

TEST(Schedules, CountsOnlyWellFormedEntriesThatAreOn)
{
    // Mon0930 and Tue2359 count. Mon09310 is switched off, and Mon09321 is no entry because its
    // eighth character is not 0.
    EXPECT_EQ(CountEnabledScheduleEntries({"Mon0930", "Mon09310", "Tue2359", "noise", "", "Mon09321"}), 2);
    EXPECT_EQ(CountEnabledScheduleEntries({"Mon09300"}), 0);
    EXPECT_EQ(CountEnabledScheduleEntries({}), 0);
}

TEST(Schedules, MergingReplacesTheOtherFormAndSorts)
{
    struct Case {
        TStrings list, picked, result;
    };
    // Day and time identify an entry, and the picked form replaces the listed one whether it
    // switches on or off. The order is that of the text, not of the week, so Fri0000 comes before
    // Mon0100.
    const Case cases[] = {
        {{"Mon09300"}, {"Mon0930"}, {"Mon0930"}},
        {{"Mon0930"}, {"Mon09300"}, {"Mon09300"}},
        {{"Tue0800", "Mon0930"}, {"Mon0930"}, {"Mon0930", "Tue0800"}},
        {{"Wed1000"}, {"Fri0000", "Mon0100"}, {"Fri0000", "Mon0100", "Wed1000"}},
        {{"mon09300"}, {"Mon0930"}, {"Mon0930"}},
        // what is not an entry is neither merged nor disturbed
        {{"Wed1000", "noise"}, {"bogus", "Mon2460"}, {"Wed1000", "noise"}},
        {{}, {}, {}},
    };
    for (const Case &c : cases) {
        TStrings list = c.list;
        MergeScheduleEntries(list, c.picked);
        EXPECT_EQ(list, c.result) << ::testing::PrintToString(c.list) << " + " << ::testing::PrintToString(c.picked);
    }
}

TEST(Schedules, TwoDaysTwoHoursOneMinuteGiveFourSortedEntries)
{
    // Monday and Tuesday at 08 and 20, minute 00, picked in an order the result must not keep.
    const TStrings picked = ScheduleCombinations({3, 2}, {20, 8}, {0});
    EXPECT_EQ(picked, (TStrings{"Mon0800", "Mon2000", "Tue0800", "Tue2000"}));
    // The switched-off Tue20000 gives way to the picked Tue2000, so the merged list has four
    // entries rather than five, all of them on.
    TStrings list{"Tue20000"};
    MergeScheduleEntries(list, picked);
    EXPECT_EQ(list, (TStrings{"Mon0800", "Mon2000", "Tue0800", "Tue2000"}));
    EXPECT_EQ(CountEnabledScheduleEntries(list), 4);
    // One empty choice leaves nothing to combine.
    EXPECT_TRUE(ScheduleCombinations({}, {8}, {0}).empty());
}

TEST(Schedules, EditorRowsMirrorTheEntries)
{
    TScheduleEditor editor({"Mon0930", "Tue08000", "junk"});
    const std::vector<TScheduleRow> rows = editor.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Day + "|" + rows[0].Hour + "|" + rows[0].Minute + "|" + rows[0].Enabled, "Mon|09|30|Yes");
    EXPECT_EQ(rows[1].Day + "|" + rows[1].Hour + "|" + rows[1].Minute + "|" + rows[1].Enabled, "Tue|08|00|No");
    // Rows are cut by position without checking the entry: three characters of day, two of hour,
    // then the minute. "junk" gives "jun", "k" and nothing, and reads "Yes" because it has no
    // closing 0.
    EXPECT_EQ(rows[2].Day + "|" + rows[2].Hour + "|" + rows[2].Minute + "|" + rows[2].Enabled, "jun|k||Yes");
    EXPECT_EQ(ScheduleEntryOfRow(rows[1]), "Tue08000");
}

TEST(Schedules, EditingAnEntryToAnotherTimeMovesIt)
{
    struct Case {
        TStrings list;
        int row;
        std::string entry;
        TStrings result;
        bool edited;
    };
    // An edit takes out the old entry and merges the new one, so moving Tue0800 onto the listed
    // Mon0930 leaves one entry. A row outside the list or an unreadable entry returns false and
    // changes nothing.
    const Case cases[] = {
        {{"Mon0930", "Tue0800"}, 0, "Mon1015", {"Mon1015", "Tue0800"}, true},
        {{"Mon0930", "Tue0800"}, 0, "Mon09300", {"Mon09300", "Tue0800"}, true}, // switched off in place
        {{"Mon0930", "Tue0800"}, 1, "Mon0930", {"Mon0930"}, true},              // onto another listed time
        {{"Mon0930", "Tue0800"}, 1, "Mon09300", {"Mon09300"}, true},
        {{"Mon0930"}, 0, "Mon0930", {"Mon0930"}, true},
        {{"Mon0930"}, 1, "Tue0800", {"Mon0930"}, false},
        {{"Mon0930"}, -1, "Tue0800", {"Mon0930"}, false},
        {{"Mon0930"}, 0, "Tue2400", {"Mon0930"}, false},
    };
    for (const Case &c : cases) {
        TScheduleEditor editor(c.list);
        EXPECT_EQ(editor.Edit(c.row, c.entry), c.edited) << c.entry;
        EXPECT_EQ(editor.List(), c.result) << c.row << " -> " << c.entry;
    }
}

TEST(Schedules, EditorDeletesSelectedRowsAndCountsOnOk)
{
    TScheduleEditor editor({"Fri0000", "Mon0930", "Sat12000", "Tue0800", "junk"});
    // Row numbers refer to the list as it was before the call; the repeated 3 counts once, and 9
    // and -2 are ignored. Erasing one by one in this order would shift the rows: after 3 and 0 are
    // gone, row 4 no longer exists and "junk" would stay.
    editor.Delete({3, 0, 3, 4, 9, -2});
    EXPECT_EQ(editor.List(), (TStrings{"Mon0930", "Sat12000"}));
    editor.Add(ScheduleCombinations({1}, {7}, {5, 6}));
    // Returns the number of entries that are on: Mon0930, Sun0705 and Sun0706, but not Sat12000.
    EXPECT_EQ(editor.Accept(), 3);
    EXPECT_EQ(editor.List(), (TStrings{"Mon0930", "Sat12000", "Sun0705", "Sun0706"}));
}
