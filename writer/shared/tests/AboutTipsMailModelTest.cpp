// The about box's, the tips window's and the mail settings' decisions without windows: the version read from the
// program file, which picture shows when, the scrolling text's steps, Alt+V, the tip list and the stored choices.
#include "foundation/tvAPIThing.h"
#include "foundation/uOptionStore.h"
#include "testing/TestEnv.h"
#include "writer/shared/u3FormTipsModel.h"
#include "writer/shared/u3aboutsModel.h"
#include "writer/shared/u3emailModel.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of its
// statement, so the file is complete before its path is returned.
std::string programWith(const std::string &name, const std::string &bytes)
{
    const std::string path = testing_support::testRoot() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The version is state of the whole program, not of one model, so the order here matters: the
// default must be seen before a FormCreate that finds a record replaces it. A file without a
// record and a path without a file both leave it alone.
TEST(AboutModel, VersionComesFromTheProgramFileOrStays)
{
    EXPECT_EQ(ProgramVersionText(), "3.0") << "before any about box";
    TAboutModel plain;
    plain.FormCreate(programWith("plain", "no version record in here"));
    EXPECT_EQ(plain.VersionLabel(), "3.0");
    // The number stays 0 although the text reads "3.0": the default text has no number behind it.
    EXPECT_EQ(ProgramVersionNumber(), 0u);
    TAboutModel missing;
    missing.FormCreate(testing_support::testRoot() + "/nothing-here");
    EXPECT_EQ(ProgramVersionText(), "3.0");

    // The record sits between other bytes, so FormCreate has to find it inside the file rather
    // than at a fixed start.
    const auto record = MakeVersionRecord(3, 1, 4, 15);
    TAboutModel versioned;
    versioned.FormCreate(programWith("versioned", "head" + std::string(record.begin(), record.end()) + "tail"));
    EXPECT_EQ(versioned.VersionLabel(), "3.1.4.15");
    EXPECT_EQ(ProgramVersionText(), "3.1.4.15") << "the whole program sees it";
    // The number packs one part to a byte, highest first: 3, 1, 4, 15 become 03, 01, 04, 0F.
    EXPECT_EQ(ProgramVersionNumber(), 0x0301040Fu);
}

TEST(AboutModel, SplashLookAndBackground)
{
    // Either flag alone is enough to give up the picture (Image2) for the plain look (Shape1). The
    // two are expected to be opposite in each row.
    const struct {
        bool lowColour, mainExists;
        bool image2, shape1;
    } cases[] = {
        {false, false, true, false},
        {true, false, false, true},
        {false, true, false, true},
    };
    for (const auto &c : cases) {
        TAboutModel m;
        m.FormShow(c.lowColour, c.mainExists);
        EXPECT_EQ(m.Image2Visible, c.image2) << c.lowColour << c.mainExists;
        EXPECT_EQ(m.Shape1Visible, c.shape1) << c.lowColour << c.mainExists;
        EXPECT_EQ(m.ErasesBackground(c.lowColour, c.mainExists), c.lowColour || c.mainExists);
    }
    // The splash is not erased at its first activation; from the second on it takes the plain look.
    TAboutModel m;
    // FormActivate answers whether the look changed to plain. It counts on FormShow having set up
    // the splash first; the second call swaps Image2 for Shape1, and ErasesBackground follows
    // although its arguments are still false.
    m.FormShow(false, false);
    EXPECT_FALSE(m.FormActivate());
    EXPECT_TRUE(m.Image2Visible);
    EXPECT_FALSE(m.ErasesBackground(false, false));
    EXPECT_TRUE(m.FormActivate());
    EXPECT_FALSE(m.Image2Visible);
    EXPECT_TRUE(m.Shape1Visible);
    EXPECT_TRUE(m.ErasesBackground(false, false));
}

TEST(AboutModel, ClickOnALogoClosesTheSplashAndScrollsTheInfoBox)
{
    TAboutModel splash;
    splash.FormShow(false, false);
    // With no flag set the model is a splash, so the same call that scrolls in the info box
    // answers Close here and starts nothing.
    EXPECT_EQ(splash.StartScrolling(TAboutModel::Scroll::Acknowledgements), TAboutModel::ClickResult::Close);
    EXPECT_FALSE(splash.Scrolling());

    const struct {
        TAboutModel::Scroll which;
        std::size_t lines;
        int points, lineHeight;
        std::string middle;
    } cases[] = {
        {TAboutModel::Scroll::ProductInformation, TAboutModel::ProductInformation().size(), 12, 16,
         TAboutModel::ProductInformation()[TAboutModel::ProductInformation().size() / 2]},
        {TAboutModel::Scroll::Acknowledgements, TAboutModel::Acknowledgements().size(), 8, 12,
         TAboutModel::Acknowledgements()[TAboutModel::Acknowledgements().size() / 2]},
    };
    // Each text has its own type size and line height, and these decide how long it scrolls. The
    // expected line counts come from the model's own texts, so editing a text does not break the
    // test.
    for (const auto &c : cases) {
        TAboutModel box;
        box.FormShow(false, true);
        ASSERT_EQ(box.StartScrolling(c.which), TAboutModel::ClickResult::Scrolling);
        EXPECT_FALSE(box.ImagePellioVisible);
        EXPECT_FALSE(box.ImageSSVisible);
        EXPECT_EQ(box.PointSize(), c.points);
        EXPECT_EQ(box.LineHeight(), c.lineHeight);
        // A step moves the text two pixels, so a line needs half its height in steps: 8 for the
        // 16-pixel product information, 6 for the 12-pixel acknowledgements.
        EXPECT_EQ(box.TotalSteps(), static_cast<int>(c.lines) * (c.lineHeight / 2));

        std::vector<TAboutModel::Line> lines;
        ASSERT_TRUE(box.TimerStep(lines));
        // A step hands back ten lines to draw, with their positions, not the whole text.
        ASSERT_EQ(lines.size(), 10u);
        // The first line starts at 0 and stands at -2 after one step. The second is one line
        // height lower: at 14 for a height of 16, at 10 for a height of 12.
        EXPECT_EQ(lines[0].y, -2) << "one step up: two pixels";
        EXPECT_EQ(lines[1].y, c.lineHeight - 2);
        // Starts at 1 because the TimerStep above already counts. The loop adds the calls that
        // return true, which makes one more than TotalSteps in all; the call that returns false is
        // not counted.
        int steps = 1;
        std::string seen;
        while (box.TimerStep(lines)) {
            ++steps;
            for (const auto &l : lines)
                seen += l.text;
            // Also ends the loop: a scroll that never finished would fail here instead of hanging
            // the test.
            ASSERT_LE(steps, box.TotalSteps() + 1);
        }
        EXPECT_EQ(steps, box.TotalSteps() + 1) << "every step up to the total, then the end";
        // Text is gathered from all steps after the first, as one step shows only a part. Finding
        // the middle line shows that the scroll got well past its opening lines.
        EXPECT_NE(seen.find(c.middle), std::string::npos) << "the whole text went by";
        EXPECT_TRUE(box.ImagePellioVisible) << "the logo is back";
        EXPECT_FALSE(box.Scrolling());
    }
}

TEST(AboutModel, ClosingStopsTheScroll)
{
    TAboutModel box;
    box.Image1Visible = true; // the hidden picture also starts it, and keeps the logo away afterwards
    ASSERT_EQ(box.StartScrolling(TAboutModel::Scroll::ProductInformation), TAboutModel::ClickResult::Scrolling);
    std::vector<TAboutModel::Line> lines;
    ASSERT_TRUE(box.TimerStep(lines));
    // Closing in mid-scroll must end it at once: the next TimerStep returns false and also empties
    // the caller's list, so no line of the step before is left to be drawn.
    box.FormClose();
    EXPECT_FALSE(box.TimerStep(lines));
    EXPECT_TRUE(lines.empty());

    TAboutModel other;
    other.Image1Visible = true;
    other.StartScrolling(TAboutModel::Scroll::Acknowledgements);
    // Runs to the natural end this time. The logo normally returns there, but stays hidden while
    // Image1 is visible.
    while (other.TimerStep(lines)) {
    }
    EXPECT_FALSE(other.ImagePellioVisible);
}

TEST(AboutModel, AltVTwiceShowsTheHiddenPictureWhileHeld)
{
    // The rows run on one model, so each depends on those before it. Only V with Alt alone raises
    // the count, and a release never lowers it. The picture shows on a key press while the count
    // is exactly two, so the third Alt+V moves past it and the fourth does not bring it back.
    const struct {
        int key; // 0: the key is released
        bool altOnly;
        int count;
        bool shown;
    } steps[] = {
        {'V', false, 0, false}, // Ctrl+Alt+V or plain V do not count
        {'V', true, 1, false},  {'V', true, 2, true},  {0, false, 2, false},
        {'X', true, 2, true}, // any Alt key while the count is two
        {0, false, 2, false},   {'V', true, 3, false}, {'V', true, 4, false},
    };
    TAboutModel m;
    for (const auto &s : steps) {
        if (s.key)
            m.KeyDown(s.key, s.altOnly);
        else
            m.KeyUp();
        EXPECT_EQ(m.KeyCount, s.count);
        EXPECT_EQ(m.ImageOxVisible, s.shown) << "after count " << s.count;
    }
}

TEST(TipModel, TipsAreLinesOfTheText)
{
    // Both line endings separate tips. A break at the very end adds no tip, but a blank line
    // between two tips is kept as an empty one, and a lone "\r\n" is one empty tip.
    const struct {
        std::string text;
        std::vector<std::string> tips;
    } cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\n\r\nthree\r\n", {"one", "", "three"}},
        {"\r\n", {""}},
    };
    for (const auto &c : cases) {
        TTipModel m;
        m.LoadTips(c.text);
        EXPECT_EQ(m.Tips, c.tips) << c.text;
    }
}

TEST(TipModel, ShowingPicksARandomTipAndNextOnlyWithMoreThanOne)
{
    const struct {
        std::vector<std::string> tips;
        bool next;
        std::string first;
    } cases[] = {
        {{}, false, "No tips available !"},
        {{"only"}, false, "only"},
        {{"a", "b", "c"}, true, "c"},
    };
    for (const auto &c : cases) {
        TTipModel m;
        std::vector<int> asked;
        // Stands in for the random source: it notes the range asked for and picks the highest
        // index, so three tips give index 2, "c".
        m.Random = [&asked](int count) {
            asked.push_back(count);
            return count - 1;
        };
        m.Tips = c.tips;
        m.FormShow();
        EXPECT_EQ(m.NextEnabled, c.next);
        EXPECT_EQ(m.Current(), c.first);
        m.NextClick();
        // FormShow and NextClick each ask once. The range is at least 1 even with no tips: the
        // three cases expect {1, 1}, {1, 1} and {3, 3}. NextClick must therefore cope with an
        // empty list too, although the button is disabled then.
        EXPECT_EQ(asked, std::vector<int>(2, static_cast<int>(std::max<std::size_t>(c.tips.size(), 1))));
    }
    // Uses the model's own random source, whose picks cannot be predicted, so only the range of
    // the index is checked over fifty clicks.
    TTipModel real;
    real.Tips = {"a", "b", "c", "d"};
    real.FormShow();
    for (int i = 0; i < 50; ++i) {
        real.NextClick();
        ASSERT_GE(real.Index, 0);
        ASSERT_LT(real.Index, 4);
    }
}

TEST(TipModel, CloseStoresWhetherToShowAtTheNextStart)
{
    TTipModel m;
    m.ShowAtStart = false;
    m.OkClick();
    EXPECT_EQ(ReadOption("tipOfTheDay"), "0") << "the start-up reads the same value";
    m.ShowAtStart = true;
    m.OkClick();
    // Read back under another spelling than above: the option's name is found whatever its case.
    EXPECT_EQ(ReadOption("TipOfTheDay"), "1");
}

TEST(EmailModel, StoresBothSettingsAsTyped)
{
    TEmailModel m;
    // Options not stored yet read as empty text, so this must come before the two writes below.
    // The second FormShow then picks up the new values, as the model reads them when shown.
    m.FormShow();
    EXPECT_EQ(m.Email, "");
    EXPECT_EQ(m.Esmtp, "");
    WriteOption("email1", "jane@example.com");
    WriteOption("smtp1", "mail.example.com");
    m.FormShow();
    EXPECT_EQ(m.Email, "jane@example.com");
    EXPECT_EQ(m.Esmtp, "mail.example.com");

    // Shown and left without "&Ok": nothing stored.
    TEmailModel left;
    left.FormShow();
    left.Email = "changed@example.com";
    EXPECT_EQ(ReadOption("email1"), "jane@example.com");

    TEmailModel emptied;
    emptied.FormShow();
    // An emptied address is stored as empty text and does not leave the former one in place. The
    // blanks around the server name check that nothing is trimmed.
    emptied.Email.clear();
    emptied.Esmtp = " smtp.other.example ";
    emptied.Button1Click();
    EXPECT_EQ(ReadOption("email1"), "");
    EXPECT_EQ(ReadOption("smtp1"), " smtp.other.example ") << "stored as typed, unchecked";
}

} // namespace
