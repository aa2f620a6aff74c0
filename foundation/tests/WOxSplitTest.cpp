// The splitter's size arithmetic and side alignment without widgets: the target's new size for each side it can
// stand on, the two limits, the targets refused, and where aligned controls go.
#include "foundation/WOxSplit.h"

#include <gtest/gtest.h>

namespace {

TEST(WOxSplitTest, TargetSizeFollowsTheDragOnEachSideWithinTheLimits)
{
    struct Case {
        TAlign align;
        QPoint drag;
        unsigned min, max;
        TSplitTargetSize expected;
    };
    // A target of 100 x 80 in a parent whose extent along the splitter's axis is 400.
    const Case cases[] = {
        {TAlign::alTop, {0, 30}, 0, 0, {110, false}},    // a top target grows downwards
        {TAlign::alBottom, {0, 30}, 0, 0, {50, false}},  // a bottom target shrinks when the bar goes down
        {TAlign::alLeft, {-40, 0}, 0, 0, {60, false}},   // a left target follows the x offset
        {TAlign::alRight, {-40, 0}, 0, 0, {140, false}}, // a right target grows when the bar goes left
        {TAlign::alLeft, {5, 99}, 0, 0, {105, false}},   // a vertical bar ignores the y offset
        {TAlign::alLeft, {-80, 0}, 30, 0, {30, true}},   // below the minimum: the minimum
        {TAlign::alLeft, {-70, 0}, 30, 0, {30, false}},  // exactly the minimum is no clip
        {TAlign::alLeft, {300, 0}, 0, 50, {350, true}},  // at most the parent less MaxTargetLimit
        {TAlign::alLeft, {250, 0}, 0, 50, {350, false}},
        {TAlign::alTop, {0, 0}, 0, 0, {80, false}}, // no move, no change
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const TSplitTargetSize got = CalcTargetSize(c.align, QSize(100, 80), c.drag, 400, c.min, c.max);
        EXPECT_EQ(got.Size, c.expected.Size) << c.drag.x() << "," << c.drag.y();
        EXPECT_EQ(got.Clipped, c.expected.Clipped) << c.drag.x() << "," << c.drag.y();
        if (got.Clipped) { // the offset that stops the line at the limit gives exactly the limit
            EXPECT_EQ(CalcTargetSize(c.align, QSize(100, 80),
                                     IsVerticalAlign(c.align)
                                         ? QPoint(DragOffsetForSize(c.align, {100, 80}, got.Size), 0)
                                         : QPoint(0, DragOffsetForSize(c.align, {100, 80}, got.Size)),
                                     400, c.min, c.max)
                          .Size,
                      got.Size);
        }
    }
}

TEST(WOxSplitTest, OnlySideAlignedControlsCanBeTargets)
{
    EXPECT_FALSE(SplitterAcceptsTarget(TAlign::alClient));
    EXPECT_FALSE(SplitterAcceptsTarget(TAlign::alNone));
    for (TAlign a : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight})
        EXPECT_TRUE(SplitterAcceptsTarget(a));
}

TEST(WOxSplitTest, LimitsFromHugeValuesDoNotOverflow)
{
    const TSplitTargetSize got = CalcTargetSize(TAlign::alLeft, QSize(100, 80), QPoint(0, 0), 10, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(got.Clipped);
    EXPECT_LT(got.Size, 0); // nothing fits: the caller gets a size it clamps, not a wrapped one
    EXPECT_EQ(CalcTargetSize(TAlign::alTop, QSize(100, 80), QPoint(0, 0), 400, 0xFFFFFFFFu, 0).Size, INT32_MAX);
}

TEST(WOxSplitTest, AlignedControlsTakeTheSidesInOrderAndTheFillingOneTheRest)
{
    const QRect client(10, 10, 200, 100);
    const std::vector<TAlignItem> items = {
        {TAlign::alClient, QRect(0, 0, 5, 5), true},
        {TAlign::alTop, QRect(0, 50, 7, 20), true}, // second from the top: its top edge is lower
        {TAlign::alTop, QRect(0, 0, 7, 30), true},  // first from the top
        {TAlign::alLeft, QRect(0, 0, 40, 5), true},
        {TAlign::alTop, QRect(0, 0, 7, 99), false}, // hidden: no room taken, bounds kept
        {TAlign::alNone, QRect(3, 4, 5, 6), true},  // free
        {TAlign::alRight, QRect(0, 0, 15, 5), true},
    };
    const std::vector<QRect> got = AlignBounds(client, items);
    EXPECT_EQ(got[2], QRect(10, 10, 200, 30));
    EXPECT_EQ(got[1], QRect(10, 40, 200, 20));
    EXPECT_EQ(got[3], QRect(10, 60, 40, 50));
    EXPECT_EQ(got[6], QRect(195, 60, 15, 50));
    EXPECT_EQ(got[0], QRect(50, 60, 145, 50));
    EXPECT_EQ(got[4], QRect(0, 0, 7, 99));
    EXPECT_EQ(got[5], QRect(3, 4, 5, 6));
}

} // namespace
