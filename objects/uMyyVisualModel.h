// What a page-object control decides from the mouse and the keys, without its widget: the mouse state it keeps
// between events and, for each event, what the widget is to do. The widget (uMyyVisual.h) only carries it out.
#pragma once

enum class TMyyMouseButton { Left, Right, Middle };

// What the widget knows of its control when an event arrives.
struct TMyyModes {
    bool ReadOnly = false;
    bool Locked = false;
    bool Focused = false;  // the control has the keyboard focus
    bool CanFocus = true;  // it is shown and enabled
    bool OnTextBox = true; // it stands in a text box (the drag-related steps need one)
    bool Editable() const { return !ReadOnly && !Locked; }
};

// A mouse-down: Ignored after a double click (the position is still kept); otherwise the locked selection drops,
// the press point may go to the box and the control may take the focus.
struct TMyyDown {
    bool Ignored = false;
    bool StorePointInBox = false;
    bool TakeFocus = false;
};

enum class TMyyCursor { Keep, Default, Drag };

// A mouse-move: the cursor to show, and whether the object's character is selected in the box and dragged now.
struct TMyyMove {
    bool Ignored = false;
    TMyyCursor Cursor = TMyyCursor::Keep;
    bool StartDrag = false;
};

// Which menu a right click shows: the control's own, the frame set's inactive one (a locked control in editing
// mode), or none.
enum class TMyyPopup { None, Own, Inactive };
// Who takes the focus after a right click: nobody, the control, or the page's text box with its caret.
enum class TMyyFocus { None, Control, Box };

struct TMyyUp {
    bool Ignored = false;
    TMyyPopup Popup = TMyyPopup::None;
    bool BecomeCurrent = false; // the control becomes the frame set's current control (unless it is already)
    TMyyFocus Focus = TMyyFocus::None;
    bool ReadOnlyClick = false;
};

// The keys a selected page object hands on to its box.
enum class TMyyKey { Left, Up, Right, Down, Delete, Other };

// A move of at least 5 pixels along one axis and 2 along the other starts a drag; a move along one axis only,
// however long, never does.
bool DragThresholdPassed(int dx, int dy);

// The mouse state of one page-object control.
class TMyyVisualModel {
public:
    // Last mouse position in client coordinates (every mouse-down and mouse-up sets it).
    int LastMouseX = 0, LastMouseY = 0;
    // A mouse-down gave the control the focus; mouse moves are ignored until the focus has arrived.
    bool FocusPending = false;
    // Set by a double click: the next mouse-up only clears it.
    bool IgnoreNextMouseUp = false;
    // A button went down on the control; the next sufficient move drags the object.
    bool DragArmed = false;
    int DragStartY = 0, DragStartX = 0;

    TMyyDown MouseDown(TMyyMouseButton button, int x, int y, const TMyyModes &modes);
    // DragCursorShown: the cursor is the drag cursor now; SelectedLocked: the control's border group shows the
    // locked selection (its character lies in the box's selection).
    TMyyMove MouseMove(int x, int y, const TMyyModes &modes, bool dragCursorShown, bool selectedLocked);
    // OwnMenu: the control has a popup menu; InactiveMenu: its frame set offers the inactive one.
    TMyyUp MouseUp(TMyyMouseButton button, int x, int y, const TMyyModes &modes, bool ownMenu, bool inactiveMenu);
    void DblClick();
    void FocusArrived() { FocusPending = false; }

    // An arrow key or Delete without any shift state on an editable control selects the object's character in
    // its box first, so that the box's own key handling moves the caret from it or deletes it.
    static bool SelectsBeforeKey(TMyyKey key, bool anyShiftState, const TMyyModes &modes);
};
