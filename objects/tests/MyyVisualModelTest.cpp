// The mouse and key decisions of a page-object control, driven without a widget: the drag threshold, the armed
// and ignored states, which menu a right click shows and who takes the focus, and the keys handed to the box.
#include "objects/uMyyVisualModel.h"

#include <gtest/gtest.h>

namespace {

// The tests lean on the defaults: the control stands on a text box, can take the focus and does
// not have it yet, and is neither locked nor read-only. Cases that need something else change a
// single field.
TMyyModes editing()
{
    return TMyyModes{};
}
TMyyModes readOnly()
{
    TMyyModes m;
    m.ReadOnly = true;
    return m;
}
TMyyModes locked()
{
    TMyyModes m;
    m.Locked = true;
    return m;
}
// Both flags together form a mode of their own: a right click then gives what plain read-only
// gives, not what plain locked gives.
TMyyModes lockedReadOnly()
{
    TMyyModes m;
    m.Locked = m.ReadOnly = true;
    return m;
}

// The rows pin both bounds: one axis must reach 5 and the other 2, in either order and with the
// sign ignored. So 5,2 passes, while 4,2 and 5,1 fail. 4,4 fails although its sum is larger than
// that of 5,2, so neither the sum nor the distance counts.
TEST(MyyVisualModel, DragStartsOnlyWhenBothAxesMoved)
{
    const struct {
        int dx, dy;
        bool starts;
    } cases[] = {
        {20, 0, false}, {0, 40, false}, {4, 4, false}, {5, 1, false}, {1, 5, false}, {5, 2, true},
        {2, 5, true},   {-5, -2, true}, {-2, 5, true}, {3, 3, false}, {4, 2, false}, {200, 2, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DragThresholdPassed(c.dx, c.dy), c.starts) << c.dx << "," << c.dy;
}

TEST(MyyVisualModel, ALeftPressArmsAndASufficientMoveDragsOnlyAnEditableControlOnABox)
{
    const struct {
        const char *name;
        TMyyModes modes;
        bool drags;
        // A move past the threshold disarms a read-only or locked control without dragging it. Off
        // a box the press stays armed, so this column is not simply the opposite of drags.
        bool stillArmed;
    } cases[] = {
        {"editing on a box", editing(), true, false},
        {"read-only on a box", readOnly(), false, false},
        {"locked on a box", locked(), false, false},
        {"editing off a box",
         [] {
             TMyyModes m;
             m.OnTextBox = false;
             return m;
         }(),
         false, true},
    };
    for (const auto &c : cases) {
        TMyyVisualModel model;
        model.MouseDown(TMyyMouseButton::Left, 10, 10, c.modes);
        // An editable press leaves the focus pending, and moves are ignored until it arrives. In
        // the rows where nothing is pending the call must leave the press armed, which the next
        // line checks.
        model.FocusArrived();
        EXPECT_TRUE(model.DragArmed) << c.name;
        // Along one axis only nothing happens, however far.
        EXPECT_FALSE(model.MouseMove(40, 10, c.modes, false, false).StartDrag) << c.name;
        EXPECT_TRUE(model.DragArmed) << c.name;
        // From the press at 10,10 this is 5 and 2, the smallest move that passes.
        EXPECT_EQ(model.MouseMove(15, 12, c.modes, false, false).StartDrag, c.drags) << c.name;
        EXPECT_EQ(model.DragArmed, c.stillArmed) << c.name;
    }
}

TEST(MyyVisualModel, MovesWaitForTheFocusAPressAskedFor)
{
    TMyyVisualModel model;
    TMyyModes m = editing();
    const TMyyDown d = model.MouseDown(TMyyMouseButton::Left, 0, 0, m);
    EXPECT_TRUE(d.TakeFocus);
    EXPECT_TRUE(model.FocusPending);
    // 10,10 is well past the threshold, so the pending focus is what holds the drag back. The
    // ignored move must also leave the press armed, because the same move starts the drag once the
    // focus has arrived.
    EXPECT_TRUE(model.MouseMove(10, 10, m, false, false).Ignored);
    model.FocusArrived();
    m.Focused = true;
    EXPECT_TRUE(model.MouseMove(10, 10, m, false, false).StartDrag);

    // A control that has the focus, cannot take it, or is not editable asks for none.
    for (TMyyModes other : {m, readOnly(), locked(), [] {
                                TMyyModes x;
                                x.CanFocus = false;
                                return x;
                            }()}) {
        // By now m has Focused set, so the first pass covers the control that already has the
        // focus.
        TMyyVisualModel fresh;
        EXPECT_FALSE(fresh.MouseDown(TMyyMouseButton::Left, 0, 0, other).TakeFocus);
        EXPECT_FALSE(fresh.FocusPending);
    }
}

TEST(MyyVisualModel, ARightPressNeitherArmsNorFocuses)
{
    TMyyVisualModel model;
    const TMyyDown d = model.MouseDown(TMyyMouseButton::Right, 3, 4, editing());
    // The press hands its point on to the box and records it in the model. Choosing a menu and
    // moving the focus wait for the release.
    EXPECT_TRUE(d.StorePointInBox);
    EXPECT_FALSE(d.TakeFocus);
    EXPECT_FALSE(model.DragArmed);
    EXPECT_EQ(model.LastMouseX, 3);
    EXPECT_EQ(model.LastMouseY, 4);
}

// The model is told of a double click in this order: press, release, DblClick, second press,
// second release. DblClick disarms and sets IgnoreNextMouseUp. That flag mutes the second press as
// well, and the second release clears it. Both buttons go through the same path.
TEST(MyyVisualModel, TheReleaseOfADoubleClickOnlyClearsTheFlag)
{
    for (TMyyMouseButton button : {TMyyMouseButton::Left, TMyyMouseButton::Right}) {
        TMyyVisualModel model;
        model.MouseDown(TMyyMouseButton::Left, 1, 1, readOnly());
        model.MouseUp(TMyyMouseButton::Left, 1, 1, readOnly(), true, true);
        model.DblClick();
        EXPECT_FALSE(model.DragArmed);
        // The second press of the double click keeps its position and does nothing else.
        EXPECT_TRUE(model.MouseDown(button, 2, 3, readOnly()).Ignored);
        EXPECT_EQ(model.LastMouseX, 2);
        EXPECT_FALSE(model.DragArmed);
        // Editable modes are passed here on purpose, so the mode cannot be what prevents the drag.
        // The move is 28 by 27 from the second press, yet nothing was armed.
        EXPECT_FALSE(model.MouseMove(30, 30, editing(), false, false).StartDrag);
        const TMyyUp up = model.MouseUp(button, 4, 5, readOnly(), true, true);
        EXPECT_TRUE(up.Ignored);
        EXPECT_EQ(up.Popup, TMyyPopup::None);
        EXPECT_FALSE(up.ReadOnlyClick);
        EXPECT_FALSE(model.IgnoreNextMouseUp);
        EXPECT_EQ(model.LastMouseX, 4);
        // The next release acts again.
        EXPECT_TRUE(model.MouseUp(TMyyMouseButton::Left, 4, 5, readOnly(), true, true).ReadOnlyClick);
    }
}

// The decision falls on the release. The control becomes current exactly in the rows where its own
// menu shows. The focus is decided separately: an editable control without a menu still takes it.
TEST(MyyVisualModel, ARightClickChoosesTheMenuAndTheFocusByMode)
{
    const struct {
        const char *name;
        TMyyModes modes;
        bool ownMenu;
        TMyyPopup popup;
        bool current;
        TMyyFocus focus;
    } cases[] = {
        {"editing", editing(), true, TMyyPopup::Own, true, TMyyFocus::Control},
        {"editing without a menu", editing(), false, TMyyPopup::None, false, TMyyFocus::Control},
        {"editing, focused",
         [] {
             TMyyModes m;
             m.Focused = true;
             return m;
         }(),
         true, TMyyPopup::Own, true, TMyyFocus::None},
        {"read-only", readOnly(), true, TMyyPopup::Own, true, TMyyFocus::None},
        {"locked while editing", locked(), true, TMyyPopup::Inactive, false, TMyyFocus::Box},
        {"locked while reading", lockedReadOnly(), true, TMyyPopup::Own, true, TMyyFocus::None},
    };
    for (const auto &c : cases) {
        TMyyVisualModel model;
        model.MouseDown(TMyyMouseButton::Right, 1, 1, c.modes);
        // The last two arguments say whether the control has a menu of its own and whether the
        // frame set offers the inactive one. The second matters for a control that is locked but
        // not read-only, as the check after the loop shows.
        const TMyyUp up = model.MouseUp(TMyyMouseButton::Right, 1, 1, c.modes, c.ownMenu, true);
        EXPECT_EQ(up.Popup, c.popup) << c.name;
        EXPECT_EQ(up.BecomeCurrent, c.current) << c.name;
        EXPECT_EQ(up.Focus, c.focus) << c.name;
        EXPECT_FALSE(up.ReadOnlyClick) << c.name;
    }
    // A locked control without a frame set to offer the inactive menu shows none.
    TMyyVisualModel model;
    EXPECT_EQ(model.MouseUp(TMyyMouseButton::Right, 1, 1, locked(), true, false).Popup, TMyyPopup::None);
}

TEST(MyyVisualModel, ALeftOrMiddleClickActsOnlyWhileReadOnlyOrLocked)
{
    for (TMyyMouseButton button : {TMyyMouseButton::Left, TMyyMouseButton::Middle}) {
        for (const auto &[modes, acts] :
             {std::pair{editing(), false}, std::pair{readOnly(), true}, std::pair{locked(), true}}) {
            TMyyVisualModel model;
            model.MouseDown(button, 0, 0, modes);
            const TMyyUp up = model.MouseUp(button, 0, 0, modes, true, true);
            EXPECT_EQ(up.ReadOnlyClick, acts);
            EXPECT_EQ(up.Popup, TMyyPopup::None);
            // In editing mode the left press had armed a drag, and the release must drop it, or a
            // later move without a button would start one.
            EXPECT_FALSE(model.DragArmed);
        }
    }
}

// No button was pressed, so these moves decide nothing but the cursor. The last flag gives the
// drag cursor if the control is editable. The flag before it, set alone, brings the default cursor
// back. Otherwise the cursor is left as it is.
TEST(MyyVisualModel, TheCursorShowsWhetherASelectedObjectCanBeDragged)
{
    TMyyVisualModel model;
    EXPECT_EQ(model.MouseMove(0, 0, editing(), false, true).Cursor, TMyyCursor::Drag);
    EXPECT_EQ(model.MouseMove(0, 0, readOnly(), false, true).Cursor, TMyyCursor::Keep);
    EXPECT_EQ(model.MouseMove(0, 0, editing(), true, false).Cursor, TMyyCursor::Default);
    EXPECT_EQ(model.MouseMove(0, 0, editing(), false, false).Cursor, TMyyCursor::Keep);
}

TEST(MyyVisualModel, ArrowsAndDeleteWithoutShiftGoToTheBoxOfAnEditableControl)
{
    for (TMyyKey key : {TMyyKey::Left, TMyyKey::Up, TMyyKey::Right, TMyyKey::Down, TMyyKey::Delete}) {
        // The second argument is the shift state. A key passes only with no shift state on an
        // editable control, and each line below breaks one of these conditions.
        EXPECT_TRUE(TMyyVisualModel::SelectsBeforeKey(key, false, editing()));
        EXPECT_FALSE(TMyyVisualModel::SelectsBeforeKey(key, true, editing()));
        EXPECT_FALSE(TMyyVisualModel::SelectsBeforeKey(key, false, readOnly()));
        EXPECT_FALSE(TMyyVisualModel::SelectsBeforeKey(key, false, locked()));
    }
    EXPECT_FALSE(TMyyVisualModel::SelectsBeforeKey(TMyyKey::Other, false, editing()));
}

} // namespace
