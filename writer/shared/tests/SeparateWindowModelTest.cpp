// What a separate window decides without a widget: the look a window record gives (bars, menu, maximise button,
// fixed size, the unset pairs), the pop-up's place at the clicked point on a small screen, the visited pages, and
// the step each special link takes.
#include "foundation/ProgramSwitches.h"
#include "foundation/uFormPlace.h"
#include "writer/shared/SeparateWindowModel.h"

#include <gtest/gtest.h>

namespace {

// The arguments follow the order address, toolbar, status, menu, resizable, one flag each. The
// place and size fields keep the record's defaults, so a table row differs from the next only in
// these flags.
TDatiFinestraRec record(std::uint8_t address, std::uint8_t toolbar, std::uint8_t status, std::uint8_t menu,
                        std::uint8_t resizable)
{
    TDatiFinestraRec r;
    r.AddressBar = address;
    r.Toolbar = toolbar;
    r.StatusBar = status;
    r.MenuBar = menu;
    r.Resizable = resizable;
    return r;
}

TEST(SeparateWindowLook, FlagsOfTheRecordShowBarsMenuAndMaximiseButton)
{
    // Each row pairs a record with the look it must give. The last two expectations are opposites:
    // a window that can't be resized has no maximise button and is held at a fixed size.
    struct Case {
        TDatiFinestraRec rec;
        bool panel, history, file, status, menu, maximise, fixed;
    };
    // The address flag shows the history bar and the toolbar flag shows the file bar. The tool
    // panel holds both, so either flag is enough to show it: rows one and two each set one of the
    // two and expect the panel, and row three sets neither and expects none.
    const Case cases[] = {
        {record(0, 1, 0, 0, 1), true, false, true, false, false, true, false},
        {record(1, 0, 1, 0, 0), true, true, false, true, false, false, true},
        {record(0, 0, 0, 1, 1), false, false, false, false, true, true, false},
        {record(1, 1, 1, 1, 0), true, true, true, true, true, false, true},
    };
    for (const Case &c : cases) {
        const TSeparateLook look = LookFromWindowData(&c.rec, QSize(800, 600));
        SCOPED_TRACE(testing::Message() << "address " << int(c.rec.AddressBar) << " toolbar " << int(c.rec.Toolbar));
        EXPECT_EQ(look.ToolPanel, c.panel);
        EXPECT_EQ(look.HistoryBar, c.history);
        EXPECT_EQ(look.FileBar, c.file);
        EXPECT_EQ(look.StatusBar, c.status);
        EXPECT_EQ(look.Menu, c.menu);
        EXPECT_EQ(look.MaximizeButton, c.maximise);
        EXPECT_EQ(look.FixedSize, c.fixed);
    }
}

TEST(SeparateWindowLook, UnsetPairsLeaveThePlaceAndSizeAloneAndNoRecordShowsEverythingAtTheMainSize)
{
    // Place and size are judged as separate pairs, and one unset member voids its whole pair. Here
    // the width is unset, so no size comes back although a height is given, while the place 10,20
    // still counts.
    TDatiFinestraRec r;
    r.Left = 10;
    r.Top = 20;
    r.Width = TDatiFinestraRec::Unset;
    r.Height = 555; // ignored with the pair unset
    r.FullScreen = 1;
    TSeparateLook look = LookFromWindowData(&r, QSize(800, 600));
    EXPECT_EQ(look.Position, QPoint(10, 20));
    EXPECT_FALSE(look.Size);
    EXPECT_TRUE(look.Maximized);

    // Now the other way round: Top still holds 20 from above, yet with Left unset there is no
    // position at all, and the size 300 by 200 is taken.
    r.Left = TDatiFinestraRec::Unset;
    r.Width = 300;
    r.Height = 200;
    look = LookFromWindowData(&r, QSize(800, 600));
    EXPECT_FALSE(look.Position);
    EXPECT_EQ(look.Size, QSize(300, 200));

    // With no record every bar and the menu appear, the window stays resizable, and the size is
    // the one passed in as the main window's. The position stays empty, which leaves the place
    // alone.
    look = LookFromWindowData(nullptr, QSize(800, 600));
    EXPECT_TRUE(look.ToolPanel && look.HistoryBar && look.FileBar && look.StatusBar && look.Menu);
    EXPECT_TRUE(look.MaximizeButton);
    EXPECT_FALSE(look.FixedSize);
    EXPECT_FALSE(look.Position);
    EXPECT_EQ(look.Size, QSize(800, 600));
}

TEST(PopupPlacement, StaysOnTheScreenBesideTheClickedPoint)
{
    const QSize screen(1000, 700);
    struct Case {
        QPoint mouse;
        QSize window;
        QRect expected;
    };
    // The place starts 50 left of the point and level with it. In the fourth row 650 + 150 passes
    // the bottom at 700, so the window goes above the point with a gap of 10: 650 - 150 - 10 =
    // 490. In the third row 950 - 50 + 200 passes the right edge at 1000, so x becomes 1000 - 200
    // = 800.
    const Case cases[] = {
        {{300, 100}, {200, 150}, {250, 100, 200, 150}}, // 50 to the left of the point, below it
        {{40, 100}, {200, 150}, {40, 100, 200, 150}},   // no room to move left
        {{950, 100}, {200, 150}, {800, 100, 200, 150}}, // kept off the right edge
        {{300, 650}, {200, 150}, {250, 490, 200, 150}}, // above the point near the bottom
        {{300, 100}, {200, 650}, {250, 0, 200, 650}},   // too tall to go above: the top, full height kept
        {{300, 300}, {200, 900}, {250, 0, 200, 700}},   // taller than the screen: cut to it
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlacePopup(c.mouse, c.window, screen), c.expected) << c.mouse.x() << "," << c.mouse.y();
}

TEST(SeparateHistory, PagesGoAfterTheCurrentEntryAndTheSamePageIsNotAddedTwice)
{
    TSeparateHistory h;
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    // Reached returns the index of the new entry but doesn't make it current; the caller does that
    // with Select. It returns -1 when the page is already the current entry.
    EXPECT_EQ(h.Reached(PageAddress("/d/a.vek", 0)), 0);
    ASSERT_TRUE(h.Select(0));
    EXPECT_EQ(h.Reached(PageAddress("/d/a.vek", 0)), -1);
    // The literal spells out what PageAddress builds: the scheme, the file's path, a bar and the
    // page index counted from 0.
    EXPECT_EQ(h.Reached("pellio:///d/a.vek|2"), 1);
    h.Select(1);
    EXPECT_TRUE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    h.Select(0);
    // Entry 0 is current, so the new page goes in at 1 and the page that was there moves to 2.
    // Going to a new page keeps the later entries.
    EXPECT_EQ(h.Reached(PageAddress("/d/a.vek", 5)), 1) << "inserted after the current entry";
    EXPECT_EQ(h.Entries(),
              (std::vector<std::string>{"pellio:///d/a.vek|0", "pellio:///d/a.vek|5", "pellio:///d/a.vek|2"}));
    // Three entries make 0 to 2 the valid range. A refused Select leaves the current index as it
    // was.
    EXPECT_FALSE(h.Select(3));
    EXPECT_FALSE(h.Select(-1));
    EXPECT_EQ(h.Index(), 0);
}

TEST(SeparateCaption, TheWriterNamesTheWindow)
{
    // The window's name is added only when the flag is set and the name isn't empty.
    EXPECT_EQ(SeparateCaption("Intro", "help", true), "Intro; Window:\"help\"");
    EXPECT_EQ(SeparateCaption("Intro", "help", false), "Intro");
    EXPECT_EQ(SeparateCaption("Intro", "", true), "Intro");
}

TEST(SeparateSpecialLinkStep, EachKindAndModeTakesItsStep)
{
    using S = TSeparateStep;
    struct Case {
        int action, mode, anchor;
        bool target, box;
        S step;
    };
    // Columns are action, mode, anchor, whether a target exists, whether a box exists, and the
    // step. For action 1 the mode picks the step, and modes 0 and 4 also need a box. For action 2
    // the anchor decides: -2 closes this window, -1 a named one. An unknown mode or action, such
    // as 9 or 6, does nothing.
    const Case cases[] = {
        {1, 0, -1, true, true, S::ShowInPageFrame},
        {1, 0, -1, true, false, S::Nothing},
        {1, 1, -1, true, false, S::ShowInNamedTarget},
        {1, 2, -1, true, false, S::NamedWindow},
        {1, 3, -1, true, false, S::NewWindow},
        {1, 4, -1, true, true, S::PopupWindow},
        {1, 4, -1, true, false, S::Nothing},
        {1, 5, 3, true, false, S::FollowTarget},
        {1, 6, 3, false, false, S::GotoAnchor}, // an anchor needs no target
        {1, 2, -1, false, true, S::Nothing},
        {1, 9, -1, true, true, S::Nothing},
        {2, 0, -2, false, false, S::CloseThisWindow},
        {2, 0, -1, false, false, S::CloseNamedWindow},
        {3, 0, -1, false, false, S::KeywordSearch},
        {4, 0, -1, false, true, S::PreviousPage},
        {5, 0, -1, false, true, S::NextPage},
        {5, 0, -1, false, false, S::Nothing},
        {6, 0, -1, true, true, S::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpecialLinkStep(c.action, c.mode, c.anchor, c.target, c.box), c.step)
            << "action " << c.action << " mode " << c.mode << " anchor " << c.anchor;
}

TEST(FormPlace, EachProgramKeepsItsFormsPlacesUnderItsOwnKey)
{
    EXPECT_FALSE(ReadFormPlace("FFiles"));
    WriteFormPlace("FFiles", QRect(10, 20, 300, 120));
    EXPECT_EQ(ReadFormPlace("FFiles"), QRect(10, 20, 300, 120));
    // The identity is shared by the whole process and decides where places are stored. It is set
    // back to the writer below, both to prove that the first place survived and to leave later
    // tests the identity they expect.
    SetIdentity(ProgramIdentity::readerProgram());
    EXPECT_FALSE(ReadFormPlace("FFiles")) << "the reader's forms key is its own";
    // A negative left edge must come back unchanged rather than be clamped or read as no place.
    WriteFormPlace("FFiles", QRect(-5, 0, 200, 100));
    EXPECT_EQ(ReadFormPlace("FFiles"), QRect(-5, 0, 200, 100));
    SetIdentity(ProgramIdentity::writer());
    EXPECT_EQ(ReadFormPlace("FFiles"), QRect(10, 20, 300, 120));
}

} // namespace
