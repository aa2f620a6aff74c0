// The transparent control bases, the selection decoration of page objects and the selectable page-control base,
// driven offscreen.
#include "document/EngineServices.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uOxTransCustom.h"
#include "testing/FakePageView.h"
#include "textbox/uDragControl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeFrameSet;
using testing_support::FakePageView;

// A parent that paints one colour all over, so what is drawn over it can be told apart.
class Solid : public QWidget {
public:
    explicit Solid(QColor color, QWidget *parent = nullptr) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

// A transparent control that records where the repaint chain ended in it, and its hide events.
class Recorder : public TOxTransCustomControl {
public:
    // The parameter has the member's name; in the initializer list the outer name is the member
    // and the inner one the parameter, so the member does take the passed value.
    explicit Recorder(QWidget *parent, bool opaque = true) : TOxTransCustomControl(parent), opaque(opaque) {}
    // Left public so that a test can change in mid-run where the chain ends.
    bool opaque;
    struct Call {
        QRect rect;
        bool now;
    };
    // Kept in call order, each rectangle in this control's own coordinates.
    std::vector<Call> calls;
    int hides = 0;

    bool IsOpaque() const override { return opaque; }
    // Records the request without handing it to the base class, so a test sees exactly which
    // control the chain picked and with which rectangle.
    void InvalidateWindowRect(const QRect &rect, bool redrawNow) override { calls.push_back({rect, redrawNow}); }

protected:
    void hideEvent(QHideEvent *e) override
    {
        ++hides;
        TOxTransCustomControl::hideEvent(e);
    }
};

// A page with one plain transparent control on it and a border group around that control. The page
// owns the control as its Qt parent, while the group is held apart and has to go first, which
// TearDown sees to.
class Decoration : public ::testing::Test {
protected:
    Solid page{QColor(200, 100, 50)};
    TOxTransCustomControl *owner = nullptr;
    std::unique_ptr<TDragBorderGroup> group;

    void SetUp() override
    {
        page.resize(400, 300);
        owner = new TOxTransCustomControl(&page);
        // Odd sizes on purpose: the middle handles then need a halved odd number, so the rounding
        // shows up in the expected positions.
        owner->setGeometry(100, 50, 61, 41);
        group = std::make_unique<TDragBorderGroup>(owner);
        // This switch lives outside the fixture, so a drag left open by an earlier test would
        // otherwise still count as running here.
        Switches().DragInProgress = false;
    }
    // The group decorates a control that the page deletes, so it is released while both are still
    // alive.
    void TearDown() override { group.reset(); }

    // Presses the handle at its centre, moves by (dx, dy) and, unless told not to, lets go.
    void dragHandle(int kind, int dx, int dy, Qt::KeyboardModifiers mods = {}, bool release = true)
    {
        // The assertion below returns from this helper alone; the calling test runs on after a
        // missing handle.
        TDragBorder *h = group->Handle(kind);
        ASSERT_NE(h, nullptr);
        h->MouseDown(QPoint(4, 4));
        // Positions are relative to the handle, whose centre is (4, 4) in its 8 x 8 square, so the
        // distance dragged is exactly (dx, dy).
        h->MouseMove(QPoint(4 + dx, 4 + dy), mods);
        if (release)
            h->MouseUp();
    }
};

// ---- placement

TEST_F(Decoration, HandlesSitAtTheCornersAndMiddlesWithTheirCursors)
{
    group->SetSelected(true);
    struct Case {
        int kind, x, y;
        Qt::CursorShape cursor;
    };
    // L 100, T 50, R 161, B 91; middles at L + (61 - 8) / 2 and T + (41 - 8) / 2.
    const std::vector<Case> cases = {
        {1, 96, 46, Qt::SizeFDiagCursor},  {2, 157, 46, Qt::SizeBDiagCursor}, {3, 96, 87, Qt::SizeBDiagCursor},
        {4, 157, 87, Qt::SizeFDiagCursor}, {5, 126, 46, Qt::SizeVerCursor},   {6, 126, 87, Qt::SizeVerCursor},
        {7, 96, 66, Qt::SizeHorCursor},    {8, 157, 66, Qt::SizeHorCursor},
    };
    for (const Case &c : cases) {
        TDragBorder *h = group->Handle(c.kind);
        ASSERT_NE(h, nullptr) << c.kind;
        // A corner handle is centred on its corner, half its size of 8 to each side: the left top
        // corner (100, 50) gives (96, 46), the right bottom corner (161, 91) gives (157, 87).
        EXPECT_EQ(h->geometry(), QRect(c.x, c.y, 8, 8)) << "kind " << c.kind;
        EXPECT_EQ(h->cursor().shape(), c.cursor) << "kind " << c.kind;
        // Handles are siblings of the object, not its children; as children they would be clipped
        // to its rectangle and lose their outer half.
        EXPECT_EQ(h->parentWidget(), &page);
        // The page has not been shown, so isVisible() would be false for anything on it. The flag
        // tells what the handle itself was asked to be.
        EXPECT_TRUE(IsVisibleFlag(h));
    }
    // Halves truncate toward zero: an object narrower than a handle puts its middles a pixel left of it.
    group->SetGroupBounds(10, 10, 5, 3);
    // Across, (5 - 8) / 2 is -1, so x is 10 - 1 = 9; y is the top edge less 4. Rounding down would
    // give -2 and x 8.
    EXPECT_EQ(group->Handle(5)->pos(), QPoint(9, 6));
    // Down, (3 - 8) / 2 is -2, so y is 10 - 2 = 8; x is the left edge less 4.
    EXPECT_EQ(group->Handle(7)->pos(), QPoint(6, 8));
}

TEST_F(Decoration, FrameLinesRunJustOutsideTheObject)
{
    group->SetFrameVisible(true);
    // The top line lies in the row above the object, 50 - 1 = 49, and the bottom one in the first
    // row below it, 50 + 41 = 91. Each line is as long as its edge, so the four outer corner
    // pixels such as (99, 49) stay free.
    EXPECT_EQ(group->Frame(1)->geometry(), QRect(100, 49, 61, 1));
    EXPECT_EQ(group->Frame(2)->geometry(), QRect(100, 91, 61, 1));
    EXPECT_EQ(group->Frame(3)->geometry(), QRect(99, 50, 1, 41));
    EXPECT_EQ(group->Frame(4)->geometry(), QRect(161, 50, 1, 41));
    EXPECT_FALSE(group->HasHandles()); // a frame alone has no handles
    for (int s = 1; s <= 4; ++s)
        EXPECT_TRUE(group->Frame(s)->RedrawOnMove);

    // White under black dots.
    page.show();
    // Grabbing renders the page with its children into an image, so the dots can be read back
    // pixel by pixel: the line begins with a black one at x 100 and the next pixel is white.
    const QImage img = page.grab().toImage();
    EXPECT_EQ(img.pixelColor(100, 49), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(101, 49), QColor(Qt::white));
    page.hide();
}

// ---- resizing

TEST_F(Decoration, EveryHandleResizesItsEdges)
{
    // L 100, T 50, R 161, B 91 (61 x 41); every handle moved by dx 7, dy -3.
    struct Case {
        int kind;
        QRect expected;
    };
    // A handle moves just the edges it lies on. Kind 1 moves left and top: L 107, T 47 with R 161,
    // B 91 kept gives 54 x 44. Kind 4 moves right and bottom: R 168, B 88 gives 68 x 38. Kinds 5
    // and 6 ignore dx, kinds 7 and 8 ignore dy.
    const std::vector<Case> cases = {
        {1, QRect(107, 47, 54, 44)}, {2, QRect(100, 47, 68, 44)}, {3, QRect(107, 50, 54, 38)},
        {4, QRect(100, 50, 68, 38)}, {5, QRect(100, 47, 61, 44)}, {6, QRect(100, 50, 61, 38)},
        {7, QRect(107, 50, 54, 41)}, {8, QRect(100, 50, 68, 41)},
    };
    // Mode 2 is needed here: in modes 0 and 1 a drag runs but leaves the rectangle as it was.
    group->SetSizingMode(2);
    for (const Case &c : cases) {
        // Each case starts from the same rectangle. Ending the selection and selecting again makes
        // new handles around the restored object, so no case builds on the result of the one
        // before.
        owner->setGeometry(100, 50, 61, 41);
        group->SetSelected(false);
        group->SetSelected(true);
        // The button stays down, so the state in the middle of the drag can be checked before
        // MouseUp below applies it.
        dragHandle(c.kind, 7, -3, {}, false);
        EXPECT_TRUE(group->Dragging());
        EXPECT_EQ(group->GroupBounds(), c.expected) << "kind " << c.kind << " while dragging";
        EXPECT_EQ(owner->geometry(), QRect(100, 50, 61, 41)) << "the object waits for the end of the drag";
        group->Handle(c.kind)->MouseUp();
        EXPECT_EQ(owner->geometry(), c.expected) << "kind " << c.kind;
        // The handles must end up around the new rectangle: for kind 1 the right bottom handle is
        // at 107 + 54 - 4 = 157 and 47 + 44 - 4 = 87.
        EXPECT_EQ(group->Handle(4)->pos(),
                  QPoint(c.expected.x() + c.expected.width() - 4, c.expected.y() + c.expected.height() - 4));
    }
}

TEST_F(Decoration, ShiftOnACornerMovesBothEdgesByTheSmallerDistance)
{
    group->SetSizingMode(2);
    group->SetSelected(true);
    dragHandle(1, 10, 4, Qt::ShiftModifier);
    // Of the distances 10 and 4 the smaller counts for both axes: left 104, top 54, and with the
    // far edges kept the size is 61 - 4 = 57 by 41 - 4 = 37.
    EXPECT_EQ(owner->geometry(), QRect(104, 54, 57, 37));

    // Shift plays no part on a middle handle.
    owner->setGeometry(100, 50, 61, 41);
    group->SetSelected(false);
    group->SetSelected(true);
    dragHandle(8, 10, 4, Qt::ShiftModifier);
    // The full 10 goes to the right edge, 61 + 10 = 71. Had the smaller distance been used, the
    // width would be 65.
    EXPECT_EQ(owner->geometry(), QRect(100, 50, 71, 41));
}

TEST_F(Decoration, SizingModesZeroAndOneRunTheBandButKeepTheRectangle)
{
    for (std::uint8_t mode : {0, 1}) {
        owner->setGeometry(100, 50, 61, 41);
        group->SetSizingMode(mode);
        group->SetSelected(true);
        // The callbacks below hold these counters by reference, so the drag has to begin and end
        // within this pass of the loop.
        int begun = 0, ended = 0;
        group->OnBeginDrag = [&](QObject *sender) {
            // The sender is the group, not the handle that was pressed.
            EXPECT_EQ(sender, group.get());
            ++begun;
        };
        group->OnEndDrag = [&](QObject *) { ++ended; };
        dragHandle(4, 30, 20, {}, false);
        EXPECT_TRUE(group->Dragging());
        // The program-wide state has to follow the group's own: set while the drag runs and
        // cleared when it ends.
        EXPECT_TRUE(DragInProgress());
        ASSERT_NE(group->RubberBand(), nullptr);
        EXPECT_TRUE(IsVisibleFlag(group->RubberBand()));
        // The mouse has moved by (30, 20), yet the band still shows the object's own rectangle,
        // because these modes do not resize.
        EXPECT_EQ(group->RubberBand()->Band(), QRect(100, 50, 61, 41));
        EXPECT_FALSE(IsVisibleFlag(group->Handle(1))) << "handles hide while the band shows";
        EXPECT_FALSE(IsVisibleFlag(group->Frame(1)));
        group->Handle(4)->MouseUp();
        EXPECT_FALSE(group->Dragging());
        EXPECT_FALSE(DragInProgress());
        // The band object is kept after the drag and merely hidden, so it can still be asked for
        // here.
        EXPECT_FALSE(IsVisibleFlag(group->RubberBand()));
        EXPECT_EQ(owner->geometry(), QRect(100, 50, 61, 41)) << "mode " << int(mode);
        EXPECT_EQ(begun, 1);
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(IsVisibleFlag(group->Handle(1)));
        EXPECT_TRUE(IsVisibleFlag(group->Frame(1)));
        // Frees the handles, so the next mode is tried on new ones.
        group->SetSelected(false);
    }
}

TEST_F(Decoration, TheBandInvertsTheParentAlongTheGroupRectangle)
{
    group->SetSizingMode(2);
    group->SetSelected(true);
    page.show();
    dragHandle(4, 20, 10, {}, false);
    const QRect band = group->RubberBand()->Band();
    // The right bottom handle adds the distance to the size: 61 + 20 = 81 and 41 + 10 = 51.
    EXPECT_EQ(band, QRect(100, 50, 81, 51));
    const QImage img = page.grab().toImage();
    // Each channel becomes 255 minus itself: 200, 100, 50 turns into 55, 155, 205.
    EXPECT_EQ(img.pixelColor(band.topLeft()), QColor(55, 155, 205)) << "inverted";
    EXPECT_EQ(img.pixelColor(band.center()), QColor(200, 100, 50)) << "inside untouched";
    // Ends the drag before the page is hidden, which also clears the program-wide drag state.
    group->Handle(4)->MouseUp();
    page.hide();
}

TEST_F(Decoration, AMouseDragOnAHandleResizesThroughTheBand)
{
    group->SetSizingMode(2);
    group->SetSelected(true);
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Through the window, as the window system delivers the mouse: the handle hides on the press and the band
    // takes the moves and the release.
    QWindow *window = page.windowHandle();
    ASSERT_NE(window, nullptr);
    TDragBorder *h = group->Handle(4);
    // The event goes to the window, so the point has to be in page coordinates: the handle at
    // (157, 87) plus (4, 4) gives (161, 91).
    const QPoint press = h->mapTo(&page, QPoint(4, 4));
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    EXPECT_TRUE(group->Dragging());
    // The band remembers which handle was pressed, since that decides which edges the moves it
    // receives will shift.
    EXPECT_EQ(group->RubberBand()->CapturedHandle(), h);
    QTest::mouseMove(window, press + QPoint(12, 9));
    // 61 + 12 = 73 wide and 41 + 9 = 50 high.
    EXPECT_EQ(group->GroupBounds(), QRect(100, 50, 73, 50));
    // Released where the last move ended, so the release itself adds no distance.
    QTest::mouseRelease(window, Qt::LeftButton, {}, press + QPoint(12, 9));
    EXPECT_FALSE(group->Dragging());
    EXPECT_EQ(owner->geometry(), QRect(100, 50, 73, 50));
    page.hide();
}

// ---- handles with the selection

TEST_F(Decoration, HandlesAreMadeForASelectionAndFreedWithIt)
{
    EXPECT_FALSE(group->HasHandles());
    group->SetSelected(true);
    ASSERT_TRUE(group->HasHandles());
    // A QPointer turns null when its object is destroyed, which makes the freeing below visible
    // without touching a dead pointer.
    QPointer<TDragBorder> old = group->Handle(3);
    // No mode has been set on this group, so this is the one a new group hands to its handles.
    EXPECT_EQ(old->SizingMode, 1);
    group->SetSelected(false);
    EXPECT_FALSE(group->HasHandles());
    // No event loop has run since, so the handles are deleted at once and not through deleteLater.
    // No plain pointer to a handle may be kept past the end of the selection.
    EXPECT_TRUE(old.isNull()) << "freed";
    EXPECT_TRUE(group->HasFrames()) << "frame lines stay with the group";
    EXPECT_FALSE(IsVisibleFlag(group->Frame(1)));

    // Set while there are no handles: the group has to remember the mode and give it to those it
    // makes later.
    group->SetSizingMode(0);
    group->SetSelected(true);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(group->Handle(k)->SizingMode, 0) << k;
    // Set while the handles exist: the change has to reach them too, without a new selection.
    group->SetSizingMode(2);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(group->Handle(k)->SizingMode, 2) << k;
}

TEST_F(Decoration, LockedSelectionShowsGreyHandlesThatDoNotResize)
{
    group->SetSizingMode(2);
    // A state beside the normal selection: it makes handles as well, but Selected() stays false.
    group->SetSelectedLocked(true);
    EXPECT_TRUE(group->SelectedLocked());
    EXPECT_FALSE(group->Selected());
    ASSERT_TRUE(group->HasHandles());
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (int k = 1; k <= 8; ++k)
        EXPECT_FALSE(group->Handle(k)->isEnabled());
    QImage img = page.grab().toImage();
    // The pixel at (3, 3) lies within the fill, while the handle's own corner pixel, checked next,
    // belongs to its black border.
    EXPECT_EQ(img.pixelColor(group->Handle(1)->pos() + QPoint(3, 3)), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(img.pixelColor(group->Handle(1)->pos()), QColor(Qt::black));

    // Sent to the handle itself rather than through the window, so it is the disabled state alone
    // that has to stop the press.
    QTest::mousePress(group->Handle(4), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(group->Handle(4), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(group->Dragging()) << "a disabled handle takes no press";

    // Selecting ends the locked state: the handles turn white and enabled.
    group->SetSelected(true);
    EXPECT_FALSE(group->SelectedLocked());
    EXPECT_TRUE(group->Handle(1)->isEnabled());
    // The first image is a copy of the earlier state, so the page has to be grabbed again.
    img = page.grab().toImage();
    EXPECT_EQ(img.pixelColor(group->Handle(1)->pos() + QPoint(3, 3)), QColor(Qt::white));
    page.hide();
}

TEST_F(Decoration, BringToFrontAndSendToBackMoveHandlesAndFrames)
{
    group->BringToFront(); // nothing made yet: nothing happens
    EXPECT_FALSE(group->HasHandles());
    EXPECT_FALSE(group->HasFrames());

    group->SetSelected(true);
    auto *later = new QWidget(&page); // a sibling made after the decoration lies on top of it
    // Qt keeps the children of a widget in stacking order and moves them in that list on raise()
    // and lower(), so a higher index means nearer to the front.
    const auto stackIndex = [&](QWidget *w) { return page.children().indexOf(w); };
    EXPECT_LT(stackIndex(group->Handle(1)), stackIndex(later));
    group->BringToFront();
    EXPECT_GT(stackIndex(group->Handle(1)), stackIndex(later));
    EXPECT_GT(stackIndex(group->Frame(1)), stackIndex(later));
    group->SendToBack();
    // The back means behind the decorated object too, not just behind the later sibling.
    EXPECT_LT(stackIndex(group->Handle(8)), stackIndex(owner));
    EXPECT_LT(stackIndex(group->Frame(4)), stackIndex(owner));
}

TEST_F(Decoration, FrameVisibleKeepsTheFrameWhenTheSelectionEnds)
{
    // The frame lines have two reasons to show, this wish and a selection; they hide when neither
    // holds.
    group->SetFrameVisible(true);
    group->SetSelected(true);
    group->SetSelected(false);
    EXPECT_TRUE(IsVisibleFlag(group->Frame(2)));
    group->SetFrameVisible(false);
    EXPECT_FALSE(IsVisibleFlag(group->Frame(2)));
}

TEST_F(Decoration, TheDecorationFollowsItsObjectToAnotherParent)
{
    group->SetFrameVisible(true);
    page.show();
    QWidget other(&page);
    other.show();
    other.setGeometry(20, 20, 300, 200);
    // The frame lines already exist on the old parent, so they have to be moved, while the handles
    // are first made under the new one. Qt also hides a widget that changes its parent.
    owner->setParent(&other);
    owner->setGeometry(5, 6, 40, 30);
    group->SetSelected(true);
    EXPECT_EQ(group->Frame(1)->parentWidget(), &other);
    EXPECT_EQ(group->Handle(1)->parentWidget(), &other);
    // Positions are now counted in the new parent: 5 - 4 = 1 and 6 - 4 = 2.
    EXPECT_EQ(group->Handle(1)->pos(), QPoint(1, 2));
    // Real visibility is asked for here, not the flag: lines that were moved but not shown again
    // would fail.
    EXPECT_TRUE(group->Frame(1)->isVisible());
    EXPECT_TRUE(group->Handle(1)->isVisible());
    page.hide();
    group.reset(); // before `other` and the object it holds go
    // Deleting the object takes it out of its parent's list of children, so `other` does not
    // delete it again. TearDown later finds the group already empty.
    delete owner;
}

TEST(DecorationWithoutParent, NothingBecomesAWindowOfItsOwn)
{
    // A QWidget without a parent becomes a top-level window when shown, so the decoration of such
    // an object must not show its parts.
    TOxTransCustomControl lone;
    TDragBorderGroup group(&lone);
    group.SetSelected(true);
    // Starts and ends a drag without the mouse, which would bring up the band as well if it were
    // shown without a parent.
    group.SetDragging(true);
    group.SetDragging(false);
    // The handles are still made; they just stay unseen.
    ASSERT_TRUE(group.HasHandles());
    EXPECT_FALSE(group.Handle(1)->isVisible());
    EXPECT_FALSE(group.Frame(1)->isVisible());
    EXPECT_FALSE(DragInProgress());
}

// ---- the repaint chain

class RepaintChain : public ::testing::Test {
protected:
    // Declared first because members are built in order and each control below needs its parent;
    // `top` then deletes the whole chain. It is a plain widget, so the chain of transparent
    // controls ends at `grand`.
    QWidget top;
    Recorder *grand = new Recorder(&top, true);
    Recorder *parent = new Recorder(grand, false);
    Recorder *child = new Recorder(parent, false);

    void SetUp() override
    {
        top.resize(300, 300);
        grand->setGeometry(1, 2, 200, 200);
        parent->setGeometry(10, 20, 100, 100);
        // The offsets add up on the way: the child's origin is (5 + 10, 6 + 20) = (15, 26) in
        // `grand`. The (1, 2) of `grand` itself does not count, as the rectangle is never mapped
        // into `top`.
        child->setGeometry(5, 6, 30, 30);
    }
    void clear()
    {
        for (Recorder *r : {grand, parent, child})
            r->calls.clear();
    }
};

TEST_F(RepaintChain, InvalidationClimbsToTheFirstOpaqueAncestor)
{
    InvalidateTransparent(child, QRect(1, 2, 3, 4));
    ASSERT_EQ(grand->calls.size(), 1u);
    // (1, 2) shifted by the child's (5, 6) and the parent's (10, 20) gives (16, 28); the size
    // stays.
    EXPECT_EQ(grand->calls[0].rect, QRect(16, 28, 3, 4));
    EXPECT_FALSE(grand->calls[0].now);
    EXPECT_TRUE(parent->calls.empty());
    EXPECT_TRUE(child->calls.empty());
    clear();

    // An opaque control ends the chain itself, so the rectangle reaches it unshifted. Redraw
    // differs from Invalidate in asking for the repaint at once.
    child->opaque = true;
    RedrawTransparent(child, QRect(1, 2, 3, 4));
    ASSERT_EQ(child->calls.size(), 1u);
    EXPECT_EQ(child->calls[0].rect, QRect(1, 2, 3, 4));
    EXPECT_TRUE(child->calls[0].now);
    clear();

    // The chain ends at a control whose parent is not a transparent control, opaque or not.
    grand->opaque = false;
    child->opaque = false;
    InvalidateTransparent(child, QRect(0, 0, 1, 1));
    ASSERT_EQ(grand->calls.size(), 1u);
    EXPECT_EQ(grand->calls[0].rect, QRect(15, 26, 1, 1));
    EXPECT_EQ(TransparentParent(grand), nullptr);
    EXPECT_EQ(TransparentParent(child), parent);
}

TEST_F(RepaintChain, HidingRepaintsTheUncoveredAreaOnlyInANonOpaqueParent)
{
    // `top` is not shown, so this just clears the child's own hidden state. Without it the call
    // below would find nothing to change.
    child->show();
    SetTransparentVisible(child, false); // parent not opaque: up to the grand parent
    ASSERT_EQ(grand->calls.size(), 1u);
    // The whole area of the child, 30 x 30, at its origin in `grand`.
    EXPECT_EQ(grand->calls[0].rect, QRect(15, 26, 30, 30));
    EXPECT_TRUE(child->isHidden());
    clear();

    SetTransparentVisible(child, false); // unchanged: nothing
    EXPECT_TRUE(grand->calls.empty());

    parent->opaque = true;
    child->show();
    SetTransparentVisible(child, false); // an opaque parent is repainted by the window system
    EXPECT_TRUE(grand->calls.empty());
    EXPECT_TRUE(parent->calls.empty());

    parent->opaque = false;
    // The child is already hidden at this point, yet the area is still sent up, unlike with
    // SetTransparentVisible, which does nothing when the state stays the same.
    child->HideAndRepaintParent();
    ASSERT_EQ(grand->calls.size(), 1u);
    EXPECT_EQ(grand->calls[0].rect, QRect(15, 26, 30, 30));
    EXPECT_TRUE(child->isHidden());
}

TEST_F(RepaintChain, RepaintOfAHiddenNonOpaqueControlGoesToItsAncestors)
{
    child->hide();
    // A hidden control that lets its background through has nothing to paint itself, so its whole
    // area goes up the chain.
    child->Repaint();
    ASSERT_EQ(grand->calls.size(), 1u);
    EXPECT_EQ(grand->calls[0].rect, QRect(15, 26, 30, 30));
    clear();
    child->opaque = true;
    child->Repaint(); // opaque: painted itself, nothing goes up
    EXPECT_TRUE(grand->calls.empty());
}

TEST_F(RepaintChain, MovingWithRedrawOnMoveHidesAndShowsOnlyWhenTheBoundsChange)
{
    // Hide events and real visibility need a window that is shown.
    top.show();
    child->RedrawOnMove = true;
    // Starts the count afresh, so that the hides below come from SetBounds alone.
    child->hides = 0;
    child->SetBounds(5, 6, 30, 30);
    EXPECT_EQ(child->hides, 0) << "unchanged bounds: nothing at all";
    EXPECT_TRUE(grand->calls.empty());
    child->SetBounds(7, 6, 30, 30);
    EXPECT_EQ(child->hides, 1);
    // The control has to be visible again after the move; the hiding is just a step on the way.
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->geometry(), QRect(7, 6, 30, 30));
    ASSERT_EQ(grand->calls.size(), 1u) << "the old spot is repainted";
    // The rectangle is the one before the move, x 10 + 5 = 15. The new place would be x 17 and
    // makes no request of its own.
    EXPECT_EQ(grand->calls[0].rect, QRect(15, 26, 30, 30));

    child->RedrawOnMove = false;
    child->SetBounds(9, 6, 30, 30);
    // Still the one hide from before: without the flag the control is moved in place.
    EXPECT_EQ(child->hides, 1);
    EXPECT_EQ(child->geometry(), QRect(9, 6, 30, 30));
    top.hide();
}

TEST(TransparentControls, MapRectGoesThroughGlobalCoordinates)
{
    QWidget top;
    auto *a = new QWidget(&top);
    auto *b = new QWidget(&top);
    auto *c = new QWidget(b);
    a->setGeometry(10, 20, 50, 50);
    b->setGeometry(100, 5, 80, 80);
    c->setGeometry(3, 4, 10, 10);
    // The target comes first, then the source whose coordinates the rectangle is in. In `top`, c
    // starts at (103, 9), so its (1, 1) is (104, 10); less the origin (10, 20) of a this gives
    // (94, -10). Negative results are valid.
    EXPECT_EQ(MapRect(a, c, QRect(1, 1, 5, 6)), QRect(94, -10, 5, 6));
    EXPECT_EQ(MapRect(c, a, QRect(94, -10, 5, 6)), QRect(1, 1, 5, 6));
}

TEST(TransparentControls, TheBaseWantsEveryKeyAndTheMouseControlOnlyCharacters)
{
    QWidget top;
    auto *base = new TOxTransCustomControl(&top);
    auto *mouse = new TTransMouseControl(&top);
    auto *none = new TTransNoEventsControl(&top);
    EXPECT_EQ(base->GetDlgCode(), 0x87u);
    EXPECT_EQ(mouse->GetDlgCode(), 0x80u);
    EXPECT_EQ(none->GetDlgCode(), 0x80u);
    EXPECT_EQ(base->focusPolicy(), Qt::NoFocus) << "not a tab stop";
    // With neither of these set, Qt does not fill the control or take it as covering its area, so
    // what lies below shows through.
    EXPECT_FALSE(base->autoFillBackground());
    EXPECT_FALSE(base->testAttribute(Qt::WA_OpaquePaintEvent));

    // The tab key reaches a control that wants it instead of moving the focus on.
    struct TabCounter : TOxTransCustomControl {
        using TOxTransCustomControl::TOxTransCustomControl;
        int tabs = 0;
        // The comparison counts as 1 for the tab key and 0 for others.
        void keyPressEvent(QKeyEvent *e) override { tabs += e->key() == Qt::Key_Tab; }
    };
    auto *wants = new TabCounter(&top);
    auto *next = new QWidget(&top);
    // Gives the tab key somewhere to go; with no other widget to take the focus, keeping it would
    // prove nothing.
    next->setFocusPolicy(Qt::StrongFocus);
    top.show();
    QApplication::setActiveWindow(&top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    // The focus policy governs tabbing and clicking, not a direct setFocus(), so this works
    // although the control is no tab stop.
    wants->setFocus();
    QTest::keyClick(wants, Qt::Key_Tab);
    EXPECT_EQ(wants->tabs, 1);
    EXPECT_TRUE(wants->hasFocus());
}

TEST(TransparentControls, OutlinedLabelDrawsItsShadowAroundItsText)
{
    TOutlLabel label;
    EXPECT_EQ(label.ColourShadow(), 0);
    label.setText("H");
    QFont f = label.font();
    // A large bold letter has enough fully coloured pixels to count, despite the blended ones
    // along its edges.
    f.setPixelSize(40);
    f.setBold(true);
    label.setFont(f);
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    // palette() gives a copy to work on, so the change has no effect until it is set back.
    label.setPalette(pal);
    label.SetColourShadow(RGBColor(255, 0, 0));
    label.Color = RGBColor(255, 255, 255);
    label.resize(60, 60);
    const QImage img = label.grab().toImage();
    int red = 0, blue = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The limits leave room for slightly blended pixels but keep white out, whose green
            // and blue are both high.
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    EXPECT_GT(red, 10) << "the outline";
    EXPECT_GT(blue, 10) << "the text itself";
    // Two pixels from the right bottom corner of the 60 x 60 label, clear of both letter and
    // outline.
    EXPECT_EQ(img.pixelColor(58, 58), QColor(Qt::white)) << "the background in Color";
}

// ---- the page-control base

// Records the resize notifications of its border group.
class Control : public TDragCustomControl {
public:
    using TDragCustomControl::TDragCustomControl;
    // One list for both notifications, so their order can be checked as well as their number.
    std::vector<std::string> resizes;
    void BeginResize(QObject *) override { resizes.emplace_back("begin"); }
    void EndResize(QObject *) override { resizes.emplace_back("end"); }
};

class PageControl : public ::testing::Test {
protected:
    // Declared before the page, which holds a pointer to it, and so destroyed after it.
    FakeFrameSet frameSet;
    FakePageView page{&frameSet};
    Control *control = nullptr;

    void SetUp() override
    {
        page.resize(400, 300);
        control = new Control(&page);
        // SetBounds rather than setGeometry, as the tests rely on the border group taking over the
        // same rectangle.
        control->SetBounds(50, 40, 100, 60);
    }
    void showActive()
    {
        page.show();
        QApplication::setActiveWindow(&page);
        // A failure here leaves this helper alone, so the calling test still goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }
};

TEST_F(PageControl, ConstructionSetsTheModesAndASizingGroup)
{
    EXPECT_FALSE(control->IsReadOnly());
    EXPECT_FALSE(control->IsLocked());
    EXPECT_FALSE(control->IsSelected());
    EXPECT_FALSE(control->FrameWanted());
    EXPECT_TRUE(control->FocusSelects);
    EXPECT_EQ(control->BorderGroup()->SizingMode(), 2);
    EXPECT_EQ(control->BorderGroup()->GroupBounds(), QRect(50, 40, 100, 60)) << "the group follows the bounds";
}

TEST_F(PageControl, FindsItsFrameSetThroughThePageOrItsParentControl)
{
    EXPECT_EQ(control->GetFrameSet(), &frameSet);
    // Its parent is another control and not the page, so the search has to go on through that
    // control.
    auto *inner = new Control(control);
    EXPECT_EQ(inner->GetFrameSet(), &frameSet);
    auto *stray = new Control(); // neither on a page nor in a control
    EXPECT_EQ(stray->GetFrameSet(), nullptr);
    delete stray;

    // Kept once found, but not past the frame set's life.
    FakeFrameSet other;
    // The control has already looked up its frame set, so a change at the page no longer reaches
    // it.
    page.UseFrameSet(&other);
    EXPECT_EQ(control->GetFrameSet(), &frameSet);
    {
        auto gone = std::make_unique<FakeFrameSet>();
        // A new control has found no frame set yet and so takes the one the page has now.
        auto *fresh = new Control(&page);
        page.UseFrameSet(gone.get());
        EXPECT_EQ(fresh->GetFrameSet(), gone.get());
        // The control must notice that the frame set it kept is destroyed and search again, rather
        // than return a dangling pointer.
        gone.reset();
        page.UseFrameSet(&other);
        EXPECT_EQ(fresh->GetFrameSet(), &other);
    }
}

TEST_F(PageControl, SelectingShowsHandlesAndJoinsTheFrameSetsSelection)
{
    control->SetSelected(true);
    EXPECT_TRUE(control->BorderGroup()->Selected());
    EXPECT_TRUE(control->BorderGroup()->HasHandles());
    // The frame set is told once per change; setting the same state again adds no entry.
    EXPECT_EQ(frameSet.log, (std::vector<std::string>{"selected"}));
    control->SetSelected(true); // unchanged: nothing
    EXPECT_EQ(frameSet.log.size(), 1u);
    control->SetSelected(false);
    EXPECT_FALSE(control->BorderGroup()->HasHandles());
    EXPECT_EQ(frameSet.log, (std::vector<std::string>{"selected", "deselected"}));
}

TEST_F(PageControl, AReadOnlyControlIsSelectedWithoutHandlesOrFrameSet)
{
    control->SetReadOnly(true);
    control->SetSelected(true);
    EXPECT_TRUE(control->IsSelected());
    EXPECT_FALSE(control->BorderGroup()->HasHandles());
    EXPECT_TRUE(frameSet.log.empty());
    control->SetSelected(true);
    EXPECT_TRUE(frameSet.log.empty());

    control->Activate(); // read-only: nothing
    EXPECT_TRUE(frameSet.log.empty());
}

TEST_F(PageControl, DeactivateOfAnUnselectedControlLeavesNoHandlesAndLeavesTheSelection)
{
    // The control was not selected, yet the frame set is still told. Unlike SetSelected(false),
    // this does not depend on a change of state.
    control->Deactivate();
    EXPECT_FALSE(control->IsSelected());
    EXPECT_FALSE(control->BorderGroup()->HasHandles());
    EXPECT_FALSE(control->BorderGroup()->Selected());
    ASSERT_FALSE(frameSet.log.empty());
    EXPECT_EQ(frameSet.log.back(), "deselected");
}

TEST_F(PageControl, FrameLinesFollowFrameWantedUnlessReadOnlyOrLocked)
{
    control->ShowFrame(true);
    EXPECT_TRUE(control->FrameWanted());
    ASSERT_TRUE(control->BorderGroup()->HasFrames());
    EXPECT_TRUE(IsVisibleFlag(control->BorderGroup()->Frame(1)));
    // Locking hides the lines but does not drop the wish for them, which is why unlocking brings
    // them back without another ShowFrame.
    control->SetLocked(true);
    EXPECT_FALSE(IsVisibleFlag(control->BorderGroup()->Frame(1)));
    control->ShowFrame(true); // asked again while locked: still hidden
    EXPECT_FALSE(IsVisibleFlag(control->BorderGroup()->Frame(1)));
    control->SetLocked(false);
    EXPECT_TRUE(IsVisibleFlag(control->BorderGroup()->Frame(1)));
    control->SetReadOnly(true);
    EXPECT_FALSE(IsVisibleFlag(control->BorderGroup()->Frame(1)));
    control->SetReadOnly(false);
    EXPECT_TRUE(IsVisibleFlag(control->BorderGroup()->Frame(1)));
    control->ShowFrame(false);
    EXPECT_FALSE(IsVisibleFlag(control->BorderGroup()->Frame(1)));
}

TEST_F(PageControl, HandlesResizeTheControlAndReportTheResize)
{
    control->SetSelected(true);
    // Kind 6 is the handle in the middle of the bottom edge, so the move by 10 below turns the
    // height from 60 into 70 once the button is released.
    TDragBorder *h = control->BorderGroup()->Handle(6);
    h->MouseDown(QPoint(4, 4));
    h->MouseMove(QPoint(4, 14), {});
    EXPECT_EQ(control->geometry(), QRect(50, 40, 100, 60));
    control->SetBounds(50, 40, 100, 60); // bounds set while dragging leave the band alone
    EXPECT_EQ(control->BorderGroup()->GroupBounds(), QRect(50, 40, 100, 70));
    h->MouseUp();
    EXPECT_EQ(control->geometry(), QRect(50, 40, 100, 70));
    EXPECT_EQ(control->resizes, (std::vector<std::string>{"begin", "end"}));
    control->SetBounds(60, 40, 100, 70);
    // With no drag running, new bounds take the handles along: 60 - 4 = 56 and 40 - 4 = 36.
    EXPECT_EQ(control->BorderGroup()->Handle(1)->pos(), QPoint(56, 36));
}

TEST_F(PageControl, ClickingTakesTheFocusUnlessLocked)
{
    // Holds the focus at the start, so that a click which takes it can be told from one which does
    // not.
    auto *other = new QWidget(&page);
    other->setFocusPolicy(Qt::StrongFocus);
    showActive();
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    int clicks = 0;
    // The click is reported whether the control is locked or not; the lock just keeps the focus
    // from moving.
    control->OnClick = [&] { ++clicks; };

    control->SetLocked(true);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(control->hasFocus());

    control->SetLocked(false);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(control->hasFocus());
    EXPECT_TRUE(control->IsSelected()) << "the focus selects";

    // Losing the focus to another widget on the page ends the selection as well.
    other->setFocus();
    EXPECT_FALSE(control->IsSelected());
    page.hide();
}

TEST_F(PageControl, LockingAFocusedControlDeactivatesItAndUnlockingActivatesIt)
{
    showActive();
    control->setFocus();
    ASSERT_TRUE(control->hasFocus());
    EXPECT_TRUE(control->IsSelected());
    control->SetLocked(true);
    EXPECT_FALSE(control->IsSelected());
    EXPECT_FALSE(control->BorderGroup()->HasHandles());
    // No click or setFocus() comes between the two calls; unlocking has to restore the selection
    // and the handles by itself.
    control->SetLocked(false);
    EXPECT_TRUE(control->IsSelected());
    EXPECT_TRUE(control->BorderGroup()->HasHandles());
    page.hide();
}

TEST_F(PageControl, WithoutFocusSelectsTheWindowLosingTheFocusKeepsTheSelection)
{
    for (bool focusSelects : {true, false}) {
        control->FocusSelects = focusSelects;
        control->SetSelected(true);
        // Sent straight to the control, so the reason can be chosen without real windows changing
        // focus. sendEvent does not take the event over, so it may live on the stack.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(control, &out);
        // When the whole window loses the focus, a control selected by focus lets go, while one
        // selected in another way stays selected.
        EXPECT_EQ(control->IsSelected(), !focusSelects) << focusSelects;
        QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(control, &tab);
        // This check matters for the second pass: moving on by tab ends the selection there too.
        // In the first pass it had already ended above.
        EXPECT_FALSE(control->IsSelected()) << focusSelects;
    }
}

TEST(PageObjectControl, AnObjectMakesItsControlWithRegistryFrameSetAndModes)
{
    TVekset doc;
    FakePageView page;
    // With the first place filled, the control gets index 1, which cannot be mistaken for a
    // default of 0.
    page.registry.Add(nullptr); // index 0 is taken
    // The hook stays set after this test, so it captures nothing that could go out of scope.
    Engine().Controls = [](ControlClass, TVekoggetto &, TVekPageModel &p) -> QObject * {
        return new TDragObjectControl(qobject_cast<QWidget *>(p.PageObject()));
    };
    auto o = doc.Objects().NewObject(inputStat);
    o->InitNew();
    o->SetSubtype(1);
    // Set before the control is made, since the control is expected to start with the object's
    // modes.
    o->Locked = true;
    // Ownership moves to the document here and `o` is empty afterwards; the returned plain pointer
    // is the one to use.
    TVekoggetto *field = doc.Objects().Register(std::move(o));
    auto *made = qobject_cast<TDragObjectControl *>(field->CreateControl(&page));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->RegistryIndex(), 1);
    EXPECT_EQ(made->Object(), field);
    EXPECT_EQ(made->GetFrameSet(), &page.frameSet());
    EXPECT_TRUE(made->IsLocked());
    EXPECT_TRUE(made->IsAnimated());
    EXPECT_FALSE(made->IsReadOnly());
    EXPECT_TRUE(made->isHidden());
    EXPECT_LE(made->x(), -10000) << "out of view until a box places it";
    // Releases the control while its page and the object it belongs to both still exist.
    field->FreeControl();
}

// A pop-up outlives the page whose control showed it last: once that control is gone, the menu names none, so a
// command chosen from the menu later never reaches a control that was freed.
TEST(PopupComponent, AMenuLetsGoOfTheControlItWasShownForOnceThatControlIsGone)
{
    QMenu menu;
    EXPECT_EQ(PopupComponentOf(&menu), nullptr);
    // On the heap, so that it can be destroyed while the menu lives on.
    auto *first = new QWidget;
    SetPopupComponent(&menu, first);
    EXPECT_EQ(PopupComponentOf(&menu), first);
    QWidget second;
    SetPopupComponent(&menu, &second);
    EXPECT_EQ(PopupComponentOf(&menu), &second);
    SetPopupComponent(&menu, first);
    delete first;
    // The menu names nothing now; it does not fall back to `second`, which is still alive and was
    // set before.
    EXPECT_EQ(PopupComponentOf(&menu), nullptr);
}

} // namespace
