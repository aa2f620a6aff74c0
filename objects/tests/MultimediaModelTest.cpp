// Multimedia objects without their widgets, with the fake player: plays by themselves as often as asked (or until
// the page leaves reading), a missing file told through the prompter and shown in the label, opening faults, when
// placeholders show, and a placeholder row and a media object painted for a person to look at.
#include "document/VekKinds.h"
#include "foundation/tests/Rendered.h"
#include "objects/uMyyMultimediaModel.h"
#include "testing/FakeMediaPlayer.h"
#include "testing/ScriptedPrompter.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_support::FakeMediaPlayer;
using testing_support::FakeMediaPlayers;
using testing_support::ScriptedPrompter;

// A test sets the model up through show(), which fills in the fields and callbacks and then calls
// EnsurePlayer, TakeFile and UpdatePlayer in that order. Where a play has to end, the test calls
// Finish() on the fake player, and then compares the player's count of plays with what the model
// says is left.
class MediaCourse : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeMediaPlayers players;
    TMultimediaModel model;
    // The counts the model reported through PlaysLeftChanged, oldest first.
    std::vector<int> stored;
    // The MayReplay callback reads this each time the model asks, so a test can change it after
    // show() and the next Finish() sees the new value.
    bool mayReplay = true;

    std::string file(const char *name)
    {
        const std::string path = (dir.path() + "/" + name).toStdString();
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // its path is returned.
        std::ofstream(path) << "RIFF";
        return path;
    }
    // Call show() or EnsurePlayer() first: back() on an empty list is undefined.
    FakeMediaPlayer &player() { return *players.made.back(); }
    // What the control does for a sound or video object shown in a page in ReadOnly mode.
    bool show(unsigned subtype, bool autostart, int loops, const std::string &path, bool readOnly = true)
    {
        model.Subtype = subtype;
        model.Autostart = autostart;
        model.LoopCount = loops;
        model.HasLabel = model.IsVideo();
        model.MayReplay = [this] { return mayReplay; };
        model.PlaysLeftChanged = [this](int left) { stored.push_back(left); };
        EXPECT_TRUE(model.EnsurePlayer());
        model.TakeFile(path, readOnly);
        // Play is not set in here; it is whatever the model holds after TakeFile, which is false
        // for a missing file. The result is true when the start is left to StartPosted(), as for a
        // video with autostart.
        return model.UpdatePlayer(model.Play, false);
    }
};

TEST_F(MediaCourse, AutostartPlaysAsOftenAsAsked)
{
    for (int loops : {0, 1, 3}) {
        SCOPED_TRACE(loops);
        // A new model and an empty player list keep one round's counts out of the next; show()
        // sets the callbacks again.
        model = TMultimediaModel();
        players.made.clear();
        EXPECT_FALSE(show(1, true, loops, file("a.wav")));
        // With 3 loops show() starts play 1, two finishes start plays 2 and 3, and the third
        // finish ends the loop. With 0 loops the body is not entered. The limit of 10 stops a
        // model that would replay forever.
        for (int ends = 0; ends < 10 && player().State() == TMediaState::Playing; ++ends)
            player().Finish();
        EXPECT_EQ(player().plays, loops);
        EXPECT_EQ(model.PlaysLeft, 0);
        EXPECT_EQ(stored.back(), 0);
    }
}

TEST_F(MediaCourse, EndlessLoopStopsWhenThePageLeavesReading)
{
    show(2, true, -1, file("a.wav"));
    // One play from show() and one after each of the five finishes make 6. A count of -1 is not
    // used up, so PlaysLeft stays at -1.
    for (int ends = 0; ends < 5; ++ends)
        player().Finish();
    EXPECT_EQ(player().plays, 6);
    EXPECT_EQ(model.PlaysLeft, -1);

    mayReplay = false; // a finish on the way out does not start again
    player().Finish();
    EXPECT_EQ(player().plays, 6);
    model.UpdatePlayer(false, false);
    EXPECT_EQ(player().State(), TMediaState::Closed);
    EXPECT_EQ(model.LabelText(), MediaHint);
}

TEST_F(MediaCourse, VideoStartsWhenItsWindowIsReady)
{
    EXPECT_TRUE(show(3, true, 2, file("v.avi")));
    EXPECT_EQ(player().plays, 0);
    // Up to here the video has a player but no play. StartPosted() makes the first play and the
    // one finish the second, which uses up the 2 loops.
    model.StartPosted();
    player().Finish();
    EXPECT_EQ(player().plays, 2);
    EXPECT_FALSE(model.LabelVisible);
}

TEST_F(MediaCourse, WithoutAutostartNothingPlaysButTheBarWorks)
{
    EXPECT_FALSE(show(1, false, 3, file("a.wav")));
    EXPECT_EQ(player().plays, 0);
    EXPECT_EQ(player().State(), TMediaState::Stopped);
    EXPECT_TRUE(model.ButtonsEnabled);
}

TEST_F(MediaCourse, MissingFileIsToldOnceAndNotPlayed)
{
    const std::string missing = (dir.path() + "/gone.avi").toStdString();
    ScriptedPrompter prompts;
    // One expected message covers both calls of show(), which work on the same model.
    prompts.expectMessage("File not found: " + missing);
    show(3, true, 1, missing);
    show(3, true, 1, missing); // shown again: told only once
    EXPECT_EQ(model.LabelText(), "File not found: " + missing);
    EXPECT_TRUE(model.LabelVisible);
    EXPECT_EQ(player().plays, 0);
    EXPECT_FALSE(model.Play);
}

TEST_F(MediaCourse, OpeningFaultsShowTheirTexts)
{
    struct Case {
        TMediaFault fault;
        std::string text;
    };
    // The device gives the same words in each case, so the first two texts must come from the
    // model; only Other passes the device's words on.
    const Case cases[] = {
        {TMediaFault::NoDevice, "MS-Windows reader for this object appears to be not properly working.\n"},
        {TMediaFault::InUse, "Selected multimedia file already in use for this page.\nYou may want to choose another "
                             "file."},
        {TMediaFault::Other, "the device said no"},
    };
    for (const Case &c : cases) {
        model = TMultimediaModel();
        players.openError = TMediaError(c.fault, "the device said no");
        show(3, true, 2, file("v.avi"));
        EXPECT_EQ(model.LabelText(), c.text);
        EXPECT_FALSE(model.Play);
        EXPECT_EQ(model.PlaysLeft, 0);
    }
}

TEST_F(MediaCourse, FollowingLinksKeepsThePlayerQuiet)
{
    // show() is not used because it passes false as UpdatePlayer's second argument. Here that
    // argument is true, and it wins over the request to play in the first.
    model.Subtype = 1;
    ASSERT_TRUE(model.EnsurePlayer());
    model.TakeFile(file("a.wav"), true);
    model.UpdatePlayer(true, true);
    EXPECT_EQ(model.LabelText(), "Multimedia");
    EXPECT_EQ(player().plays, 0);
}

TEST(Placeholders, ShowWhileEditingOnly)
{
    struct Case {
        unsigned kind, subtype;
        bool readOnly, anchorPreview, shows;
    };
    // Subtype 14 hides in reading unless anchors are previewed, 15 shows even without the preview,
    // and 10 stays hidden even with it.
    const Case cases[] = {
        {inizioForm, 1, false, false, true}, {inizioForm, 1, true, false, false}, {inputStat, 5, false, false, true},
        {inputStat, 5, true, false, false},  {shortObj, 14, true, false, false},  {shortObj, 14, true, true, true},
        {shortObj, 15, true, false, true},   {shortObj, 10, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.subtype << " ro " << c.readOnly);
        const TBelPanelLook look = BelPanelLook(c.kind, c.subtype);
        EXPECT_EQ(BelPanelShowsIcon(look.Icon, c.readOnly, c.anchorPreview), c.shows);
        // Whatever hides in reading is laid out as a mode-dependent control there.
        EXPECT_EQ(BelPanelNeedsModeRefresh(true, c.kind, c.subtype, c.readOnly, c.anchorPreview),
                  c.readOnly && !c.shows);
    }
}

TEST(Placeholders, LooksByKind)
{
    EXPECT_STREQ(MediaIconName(BelPanelLook(inizioForm, 1).Icon), "iniziof");
    EXPECT_EQ(BelPanelLook(inizioForm, 1).Popup, TPanelPopup::FormStart);
    EXPECT_STREQ(MediaIconName(BelPanelLook(inputDin, 12).Icon), "dinhtml");
    EXPECT_EQ(BelPanelLook(shortObj, 21).Width, 36);
    EXPECT_EQ(BelPanelLook(shortObj, 27).Width, 90);
    EXPECT_EQ(BelPanelLook(shortObj, 5).Icon, TMediaIcon::None);
    // The blank after the colon is dropped too, and a text without a colon gives an empty hint.
    EXPECT_EQ(HintAfterColon("Parameter: width=3"), "width=3");
    EXPECT_EQ(HintAfterColon("no colon"), "");
}

TEST(Placeholders, RenderedRowOfIconsAndAMediaObject)
{
    QImage image(420, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Cells are 22 apart, 15 to a row, starting at (4, 4): icon 5 lands at (92, 4) and icon 16
    // opens the second row at (4, 26). The pixel tested below is in icon 5's cell, so a change to
    // this grid must change that test too.
    for (int i = 1; i <= MediaIconCount; ++i)
        PaintMediaIcon(p, static_cast<TMediaIcon>(i), QPoint(4 + (i - 1) % 15 * 22, 4 + (i - 1) / 15 * 22));
    PaintBelPanel(p, QRect(4, 56, 90, 18), BelPanelLook(shortObj, 27).Icon, true, "width=3", Qt::gray);
    PaintMultimedia(p, QRect(120, 56, 18, 18), false, TMediaIcon::nota, false, nullptr, Qt::gray);
    PaintMultimedia(p, QRect(160, 56, 60, 40), false, TMediaIcon::None, false, nullptr, QColor(200, 200, 240));
    // Painting has to be finished before the image's pixels are read and saved.
    p.end();
    // The anchor's icon is not blank.
    EXPECT_NE(image.pixel(4 + 4 * 22 + 9, 4 + 9), QColor(Qt::white).rgb());
    EXPECT_TRUE(SaveRendering(image, "media_icons"));
}

} // namespace
