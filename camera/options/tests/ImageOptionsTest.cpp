// The image page's rules without widgets: defaults filled on loading, Reset, the edits' checks and stored
// forms, the device buttons' warning, the blue preview picture, and the viewer's texts.
#include "camera/options/ImageOptions.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace cam;
using testing_support::ScriptedPrompter;

namespace {

// An image page loaded over a profile with unusable values, so each test starts after Load has put
// in the defaults. The values are set before the dialog is built, because the page works on the
// dialog's Working profile and not on current.
struct ImagePage : ::testing::Test {
    TUserProfile current;
    std::unique_ptr<TOptionsDialog> dialog;
    TImageOptions page;
    void SetUp() override
    {
        current.SaveJPGChromFactor = 0;
        current.SaveJPGLumFactor = -2;
        current.StreamFile = "";
        current.IncrementIndex = -1;
        current.SaveJPGProgressive = true;
        dialog = std::make_unique<TOptionsDialog>(current, opImage);
        page.Dialog = dialog.get();
        // std::tm counts months from 0 and years from 1900, so 1 and 126 mean February 2026; day 3
        // at 14:05 gives 02/03/2026 2:05 PM. The fixed clock keeps the expected texts the same on
        // any day.
        page.Now = [] {
            return plat::DateTime::fromTm(
                std::tm{.tm_min = 5, .tm_hour = 14, .tm_mday = 3, .tm_mon = 1, .tm_year = 126});
        };
        page.Load();
    }
    TUserProfile &W() { return *dialog->Working; }
};

} // namespace

TEST_F(ImagePage, LoadFillsDefaultsAndResetRestoresTheFactors)
{
    EXPECT_EQ(W().SaveJPGChromFactor, 36);
    EXPECT_EQ(W().SaveJPGLumFactor, 30);
    EXPECT_EQ(W().StreamFile, "webcam.avi");
    EXPECT_EQ(W().IncrementIndex, 0);
    EXPECT_FALSE(page.Modified);
    const auto items = page.TimeStampItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2], "S&hort Date (Eg: 02/03/2026 2:05 PM)");
    // A result of 0 from rfind at position 0 means the text starts this way. Beyond that only the
    // year is checked; the rest of the long date is left open.
    EXPECT_EQ(items[1].rfind("L&ong Date (Eg: ", 0), 0u);
    EXPECT_NE(items[1].find("2026"), std::string::npos);

    EXPECT_EQ(page.SetTrack(0, 12), "Value: 12");
    EXPECT_EQ(W().SaveJPGChromFactor, 12);
    // Cleared so that the last check shows Reset raising it by itself.
    page.Modified = false;
    page.Reset();
    EXPECT_EQ(W().SaveJPGChromFactor, 36);
    EXPECT_EQ(W().SaveJPGLumFactor, 30);
    EXPECT_FALSE(W().SaveJPGProgressive);
    EXPECT_TRUE(page.Modified);
}

TEST_F(ImagePage, EditsTable)
{
    // Refused input brings back Remembered, here "old", and keeps the focus. Numbers out of range
    // are moved to the limit instead, as 600 to 500. The stream file loses its folder and gets the
    // avi ending.
    const struct {
        int tag;
        const char *typed, *shown;
        bool keepFocus;
    } cases[] = {
        {TImageOptions::eLeft, "600", "500", false},
        {TImageOptions::eTop, "", "old", true},
        {TImageOptions::ePreviewRate, "0", "1", false},
        {TImageOptions::eFrameRate, "99", "50", false},
        {TImageOptions::eCount, "0", "1", false},
        {TImageOptions::eStreamFile, "dir/x.mpg", "x.avi", false},
        {TImageOptions::eGrabFileName, "shot.bmp", "shot.bmp", false},
        {TImageOptions::eGrabFileName, "a?b", "old", true},
    };
    for (const auto &c : cases) {
        page.Remembered = "old";
        ScriptedPrompter prompts;
        if (std::string(c.typed) == "a?b")
            prompts.expect({.kind = ScriptedPrompter::Kind::Message});
        const TLeave leave = page.Leave(c.tag, c.typed);
        EXPECT_EQ(leave.Shown, c.shown) << c.typed;
        EXPECT_EQ(leave.KeepFocus, c.keepFocus) << c.typed;
    }
    EXPECT_EQ(W().CaptionLeft, 500);
    EXPECT_EQ(W().StreamFile, "x.avi");
    // The refused a?b in the last row stores nothing, so the name from the row before remains.
    // That row showed shot.bmp, yet the profile holds shot.jpg.
    EXPECT_EQ(W().GrabFileName, "shot.jpg");
}

TEST(ImageOptionsDevice, ADialogThatCannotShowWarnsAndLogs)
{
    std::vector<int> asked;
    std::vector<std::string> logged;
    auto log = [&](const std::string &line) { logged.push_back(line); };
    // The callback answers true for kind 1, so nothing is logged. For kind 0 it answers false,
    // which brings both the warning and the log line.
    TImageOptions::DeviceDialog(
        1,
        [&](int k) {
            asked.push_back(k);
            return true;
        },
        log);
    EXPECT_TRUE(logged.empty());
    ScriptedPrompter prompts;
    prompts.expect({.text = kDeviceNotConnected, .icon = plat::MsgIcon::Warning});
    TImageOptions::DeviceDialog(
        0,
        [&](int k) {
            asked.push_back(k);
            return false;
        },
        log);
    EXPECT_EQ(asked, (std::vector<int>{1, 0}));
    EXPECT_EQ(logged, std::vector<std::string>{kDeviceNotConnected});
}

TEST_F(ImagePage, PreviewWithoutAFrameIsBlueWithTheCaption)
{
    W().UseCaption = true;
    W().Caption = "HELLO";
    W().CaptionTransparent = true;
    const QImage picture = page.PreviewPicture(QImage());
    EXPECT_EQ(picture.size(), QSize(176, 144));
    EXPECT_EQ(QColor(picture.pixel(170, 70)), QColor(0, 0, 255));
    // Counts changed pixels in the top left 100 x 40 corner. Fonts draw differently from system to
    // system, so more than 10 are enough and no exact shape is compared.
    int notBlue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            notBlue += QColor(picture.pixel(x, y)) != QColor(0, 0, 255);
    EXPECT_GT(notBlue, 10) << "the caption is drawn";
}

TEST(ImageViewer, Texts)
{
    const TViewerTexts t = ViewerTexts("/tmp/shots/cam.jpg", 12345, 320, 240);
    EXPECT_EQ(t.FileName, "cam.jpg");
    EXPECT_EQ(t.FileSize, "12345 bytes");
    // The height comes first in the text, although the width is passed first.
    EXPECT_EQ(t.Dimensions, "240h x 320w");
    EXPECT_EQ(CopiedText(true, "/a/cam.jpg"), "Successfully copied \"cam.jpg\" to the clipboard.");
    EXPECT_EQ(CopiedText(false, "/a/cam.jpg"), "Unable to copy the image to the clipboard.");
}
