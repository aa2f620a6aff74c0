// The viewer's sorting, icons and line texts, the lists' limit, and its settings in the registry.
#include "addin/extender/EventSorting.h"
#include "addin/extender/AppSettings.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

using namespace ext;

namespace {

// Checks sorting, icons, texts, the list limit and the stored bounds without opening a window. The
// sorting cases sit in a table, and each runs through SortLine and LineIcon. The settings test
// saves through TAppSettings and looks at the result through plat::Registry, so it needs a
// registry with no bounds under the add-in key at its start.
TEST(EventSorting, LinesGoToTheirListWithTheirIcon)
{
    const struct {
        const char *line;
        TMessageList list;
        bool reveal;
        int icon;
    } cases[] = {
        {"Upload Info:Connected via Winsock", lbUploadInfo, false, 2},
        {"Upload Info:Sent webcam.jpg", lbUploadInfo, false, 7},
        {"Upload Error:Not online", lbUploadInfo, true, 1},
        {"Upload Error:Connection refused", lbUploadInfo, true, 2},
        {"Automation Error:View|Nothing does not exist!", lbErrors, true, 3},
        {"Camera Error:No device", lbErrors, true, 3},
        {"Ras Error:Busy", lbErrors, true, 3},
        {"Error:Application Exception", lbErrors, true, 3},
        {"Camera Info:Connected", lbInfo, false, 5},
        {"Timer Info:Upload interval", lbInfo, false, 6},
        {"Ras Info:Dialling", lbInfo, false, 3},
        {"Security:Armed", lbInfo, false, 8},
        {"A plain line", lbInfo, false, 4},
        // "Upload Info:" wins over an error word later in the line.
        {"Upload Info:Error: none", lbUploadInfo, false, 7},
        // Prefixes are case-sensitive.
        {"upload error:x", lbInfo, false, 4},
    };
    for (const auto &c : cases) {
        // Names the line in a failure message, since all cases share the same expectations.
        SCOPED_TRACE(c.line);
        const TSorted s = SortLine(c.line);
        EXPECT_EQ(s.list, c.list);
        EXPECT_EQ(s.reveal, c.reveal);
        // Asked with the expected list, not the sorted one, so a sorting mistake does not show up
        // as a wrong icon too.
        EXPECT_EQ(LineIcon(c.list, c.line), c.icon);
    }
    EXPECT_EQ(LineIcon(lbUploadInfo, "Camera Info:x"), 0) << "no upload prefix: background only";
}

TEST(EventSorting, TheTextStartsAfterTheFirstColon)
{
    // Only the first colon splits the line; the one after "Host" stays in the text.
    EXPECT_EQ(LineText("Upload Error:Host: down"), "Host: down");
    EXPECT_EQ(LineText("no colon here"), "no colon here");
    EXPECT_EQ(LineText("Timer Info:"), "");
}

TEST(EventSorting, The103rdLineEmptiesItsListFirst)
{
    TMessageLists lists;
    // 102 lines is the most a list reaches, as the limit is tested before a line is added.
    for (int i = 0; i < 102; ++i)
        lists.Add(QStringLiteral("Timer Info:%1").arg(i));
    // Goes to another list, so the full one must still have its 102 lines.
    lists.Add("Upload Info:other list");
    EXPECT_EQ(lists.Lines(lbInfo).size(), 102);
    lists.Add("Timer Info:103rd");
    EXPECT_EQ(lists.Lines(lbInfo), QStringList{"Timer Info:103rd"});
    EXPECT_EQ(lists.Lines(lbUploadInfo).size(), 1) << "other lists keep their lines";
    // None of the lines so far reveals, so the first tab is still selected.
    EXPECT_EQ(lists.Tab(), 0);
    lists.Add("Camera Error:gone");
    EXPECT_EQ(lists.Tab(), 2) << "a revealing line selects its tab";
}

TEST(AppSettings, BoundsRoundTripAsDecimalTextAndMissingValuesReadZero)
{
    TAppSettings fresh;
    fresh.Load();
    EXPECT_EQ(fresh.Left, 0);
    EXPECT_EQ(fresh.Height, 0);

    TAppSettings s;
    s.Left = 12;
    s.Top = 640;
    s.Width = 800;
    s.Height = 175;
    s.WindowState = 2;
    s.Save();
    plat::Registry reg(plat::RegRoot::CurrentUser);
    // Read directly and not through Load, to pin the stored form: text, not an integer value.
    const auto top = reg.readValue(kAddInKey, "Top");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->type, plat::RegType::String);
    EXPECT_EQ(top->data, "640");

    // Spoils one value only; the other four must still load, which shows that a bad value does not
    // stop the loop.
    reg.writeString(kAddInKey, "Width", "wide");
    TAppSettings back;
    back.Load();
    EXPECT_EQ(back.Left, 12);
    EXPECT_EQ(back.Top, 640);
    EXPECT_EQ(back.Height, 175);
    EXPECT_EQ(back.WindowState, 2);
    EXPECT_EQ(back.Width, 0) << "a value that is not a number reads as 0";
}

} // namespace
