// The options dialog's rules without its widgets: the area a drag stores, the whole-picture area, and the
// wizard's pages and buttons.
#include "camera/motion/MotionOpts.h"

#include <gtest/gtest.h>

using namespace cam;

// Checks the plain functions and the small state object behind the options dialog, without opening
// a window. WatchAreaFromDrag turns two mouse points into an ordered, bounded area;
// PrepareWatchArea and SettleWatchArea fill in missing edges before and after editing.
// TMotionWizard keeps the page number and decides from it and the host whether Next may go on.
TEST(WatchAreaTest, ADragStoresItsAreaHeldInsideThePictureAndAtLeastTen)
{
    struct Case {
        const char *what;
        QPoint start, end;
        TWatchArea stored;
    };
    const QSize picture(320, 240);
    // The minimum of ten applies to the edge's coordinate, not to the width: a drag from x 2 to x
    // 5 stores a right edge of 10, not 12.
    const Case cases[] = {
        {"plain drag", {20, 30}, {120, 90}, {20, 30, 120, 90}},
        {"dragged up and left", {120, 90}, {20, 30}, {20, 30, 120, 90}},
        {"three pixels wide", {2, 2}, {5, 100}, {2, 2, 10, 100}},
        {"past the picture's corner", {300, 200}, {900, 900}, {300, 200, 320, 240}},
        {"above and left of the picture", {50, 50}, {-40, -40}, {0, 0, 50, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WatchAreaFromDrag(c.start, c.end, picture), c.stored);
    }
}

TEST(WatchAreaTest, AnAreaNeverChosenIsTheWholePictureAndAZeroLeftOnOkIsFifty)
{
    TMotionSettings s("\\Software\\Test\\Motion", 1);
    // A right edge of zero marks the area as not chosen yet. It then becomes 5, 5 to two short of
    // each size: 640 - 2 = 638 and 480 - 2 = 478.
    s.WatchAreaRight = 0;
    PrepareWatchArea(s, 640, 480);
    EXPECT_EQ((TWatchArea{s.WatchAreaLeft, s.WatchAreaTop, s.WatchAreaRight, s.WatchAreaBottom}),
              (TWatchArea{5, 5, 638, 478}));
    s.WatchAreaLeft = 7;
    PrepareWatchArea(s, 640, 480); // a chosen area stays
    EXPECT_EQ(s.WatchAreaLeft, 7);
    s.WatchAreaBottom = 0;
    SettleWatchArea(s);
    EXPECT_EQ(s.WatchAreaBottom, 50);
    EXPECT_EQ(s.WatchAreaRight, 638);
}

TEST(MotionWizardTest, NextWaitsForAServerAndFinishesOnTheThirdPage)
{
    TMotionWizard w;
    EXPECT_FALSE(w.NextEnabled());
    EXPECT_FALSE(w.BackEnabled());
    EXPECT_FALSE(w.Next());
    EXPECT_EQ(w.Page, 1);
    w.Host = "mail.example.com";
    EXPECT_FALSE(w.Next());
    EXPECT_EQ(w.Page, 2);
    EXPECT_TRUE(w.BackEnabled());
    EXPECT_FALSE(w.Next());
    EXPECT_EQ(w.NextCaption(), "&Finish");
    w.Back();
    EXPECT_EQ(w.NextCaption(), "&Next >");
    w.Back();
    EXPECT_FALSE(w.BackEnabled());
    w.Host.clear();
    EXPECT_FALSE(w.NextEnabled());
    // One letter is enough for a host. Two steps reach page three, and the third call returns
    // true, which means finished.
    w.Host = "m";
    w.Next();
    w.Next();
    EXPECT_TRUE(w.Next());
}
