/*
 * Turns mouse and key events into decisions for the widget, without touching the widget itself. A
 * left or middle press arms a drag, a long enough move starts it once, and the release disarms it.
 * A double click sets a flag that suppresses the press and release that follow, so DblClick has to
 * come before the MouseDown of the same event.
 */
#include "uMyyVisualModel.h"

#include <cstdlib>

bool DragThresholdPassed(int dx, int dy)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    // A move of (5, 2) passes, while (40, 1) does not.
    return (dy >= 5 && dx >= 2) || (dx >= 5 && dy >= 2);
}

TMyyDown TMyyVisualModel::MouseDown(TMyyMouseButton button, int x, int y, const TMyyModes &modes)
{
    LastMouseX = x;
    LastMouseY = y;
    TMyyDown out;
    if (IgnoreNextMouseUp) {
        out.Ignored = true;
        return out;
    }
    out.StorePointInBox = modes.OnTextBox;
    if (button == TMyyMouseButton::Right)
        return out; // the popup comes with the release
    // An already focused control is left out: no focus event would come to clear FocusPending, and
    // moves would stay ignored.
    if (modes.CanFocus && !modes.Focused && modes.Editable()) {
        FocusPending = true;
        out.TakeFocus = true;
    }
    DragArmed = true;
    DragStartY = y;
    DragStartX = x;
    return out;
}

TMyyMove TMyyVisualModel::MouseMove(int x, int y, const TMyyModes &modes, bool dragCursorShown, bool selectedLocked)
{
    TMyyMove out;
    if (FocusPending) {
        out.Ignored = true;
        return out;
    }
    if (dragCursorShown && !selectedLocked)
        out.Cursor = TMyyCursor::Default;
    else if (modes.Editable() && selectedLocked)
        out.Cursor = TMyyCursor::Drag;
    if (IgnoreNextMouseUp || !DragArmed || !DragThresholdPassed(x - DragStartX, y - DragStartY))
        return out;
    if (modes.OnTextBox) {
        // Disarmed even when the control is not editable, so one press gives at most one drag.
        DragArmed = false;
        out.StartDrag = modes.Editable();
    }
    return out;
}

TMyyUp TMyyVisualModel::MouseUp(TMyyMouseButton button, int x, int y, const TMyyModes &modes, bool ownMenu,
                                bool inactiveMenu)
{
    LastMouseX = x;
    LastMouseY = y;
    TMyyUp out;
    if (IgnoreNextMouseUp) {
        IgnoreNextMouseUp = false;
        out.Ignored = true;
        return out;
    }
    DragArmed = false;
    if (button == TMyyMouseButton::Right) {
        // A locked control in editing mode belongs to a header or footer shown with the page: its menu is the
        // frame set's inactive one, which offers to edit that header or footer.
        const bool inactive = modes.Locked && !modes.ReadOnly;
        // A locked control in editing mode gets the inactive menu or none, even if it has its own.
        if (inactive && inactiveMenu)
            out.Popup = TMyyPopup::Inactive;
        else if (!inactive && ownMenu)
            out.Popup = TMyyPopup::Own;
        out.BecomeCurrent = out.Popup == TMyyPopup::Own;
        // A right press returns from MouseDown before the focus step, so the focus is given at the
        // release.
        if (modes.CanFocus && !modes.Focused && modes.Editable())
            out.Focus = TMyyFocus::Control;
        else if (inactive)
            out.Focus = TMyyFocus::Box;
        return out;
    }
    out.ReadOnlyClick = modes.ReadOnly || modes.Locked;
    return out;
}

void TMyyVisualModel::DblClick()
{
    // Keeps a move before the second release from starting a drag.
    DragArmed = false;
    IgnoreNextMouseUp = true;
}

bool TMyyVisualModel::SelectsBeforeKey(TMyyKey key, bool anyShiftState, const TMyyModes &modes)
{
    return modes.Editable() && !anyShiftState && key != TMyyKey::Other;
}
