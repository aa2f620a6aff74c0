// The base of the controls that sit on a page and may let their parent show through them, the repaint chain that
// hands a repaint up to the first ancestor that paints itself, and the selection decoration of a page object:
// dotted frame lines, eight sizing handles and the rubber band shown while the object is dragged or resized.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Colors.h"

class TDragBorderGroup;

// A rectangle as Left, Top, Right, Bottom (right and bottom just outside it).
struct TBoundsRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TBoundsRect &) const = default;
};

// The dialog codes a control answers when the window system asks which keys it wants.
enum : unsigned {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTCHARS = 0x0080,
};

// A control that does not paint its background: where it paints nothing its parent shows. Qt composes
// non-native child widgets over their parents already; this class adds the explicit repaint chain and the moves
// that hide the control first, so the area it leaves is repainted by whoever paints it.
class TOxTransCustomControl : public QWidget {
    Q_OBJECT
public:
    explicit TOxTransCustomControl(QWidget *parent = nullptr);

    // Moving or resizing hides the control while it moves, so the area it leaves is repainted.
    bool RedrawOnMove = false;

    // True: the control paints its whole area itself. A control that lets its parent show through says False.
    virtual bool IsOpaque() const { return true; }
    // Visible (or opaque): painted now; hidden and not opaque: its area is repainted in its ancestors instead.
    virtual void Repaint();
    virtual void SetBounds(int left, int top, int width, int height);
    // The keys the control wants for itself (a tab key does not move the focus away from it).
    virtual unsigned GetDlgCode() const;
    // Shown and hidden again, its area repainted in a transparent parent that is not opaque.
    void HideAndRepaintParent();

    // The last step of the repaint chain: invalidates (or, with redrawNow, repaints at once) a rectangle of this
    // control's own area.
    virtual void InvalidateWindowRect(const QRect &rect, bool redrawNow);

    // Bounds as the engine keeps them.
    int Left() const { return x(); }
    int Top() const { return y(); }

protected:
    bool event(QEvent *event) override;
    // The parent is realigned after a direct move; nothing here (Qt widgets are placed by their owners).
    virtual void RequestAlign() {}
};

// Wants only characters (arrow, tab and the other keys keep their usual meaning).
class TTransMouseControl : public TOxTransCustomControl {
    Q_OBJECT
public:
    using TOxTransCustomControl::TOxTransCustomControl;
    unsigned GetDlgCode() const override;
};

// Takes its mouse and key events without acting on them.
class TTransNoEventsControl : public TTransMouseControl {
    Q_OBJECT
public:
    explicit TTransNoEventsControl(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

// The Visible flag of the engine: set unless the control was hidden (whatever its parents are).
inline bool IsVisibleFlag(const QWidget *control)
{
    return control && !control->isHidden();
}

// The control's parent when that is a transparent control.
TOxTransCustomControl *TransparentParent(const QWidget *control);
// Invalidates a rectangle of the control (its own coordinates) where it becomes visible: in the control itself
// when it is opaque or has no transparent parent, else, moved by the control's position, in the parent, and so on.
void InvalidateTransparent(TOxTransCustomControl *control, QRect rect);
// The same, the final control repainted at once.
void RedrawTransparent(TOxTransCustomControl *control, QRect rect);
// Shows or hides the control; hiding it inside a transparent parent that is not opaque repaints its area there.
void SetTransparentVisible(QWidget *control, bool value);
// The rectangle moved from one control's coordinates to another's (both corners through global coordinates).
QRect MapRect(const QWidget *toControl, const QWidget *fromControl, const QRect &rect);

// True from the start to the end of any selection decoration's drag (the text box paints less meanwhile).
bool DragInProgress();

// One dotted frame line around a page object.
class TBoxBorder : public TTransNoEventsControl {
    Q_OBJECT
public:
    TBoxBorder(QWidget *target, TDragBorderGroup *group, QWidget *parent);

    QWidget *Target() const { return target_; }
    // 0 not placed, 1 top, 2 bottom, 3 left, 4 right.
    std::uint8_t Side() const { return side_; }
    void SetSide(std::uint8_t side);
    void Place();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> target_;
    TDragBorderGroup *group_;
    std::uint8_t side_ = 0;
};

// One 8 x 8 sizing handle of a page object.
class TDragBorder : public TTransMouseControl {
    Q_OBJECT
public:
    static constexpr int Size = 8;

    TDragBorder(QWidget *target, TDragBorderGroup *group, QWidget *parent);

    QWidget *Target() const { return target_; }
    // 0 none, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right, 5 top middle, 6 bottom middle, 7 left
    // middle, 8 right middle.
    std::uint8_t Kind() const { return kind_; }
    void SetKind(std::uint8_t kind);
    std::uint8_t SizingMode = 1;
    bool Pressed() const { return pressed_; }
    // Target's bounds (left, top, right, bottom) and the press point (handle coordinates) at the press.
    TBoundsRect StartBounds() const { return startBounds_; }
    QPoint StartPoint() const { return startPoint_; }
    void Place();

    // The three steps of a resize by this handle; the mouse events call them (positions in handle coordinates).
    void MouseDown(QPoint point);
    void MouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
    void MouseUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> target_;
    TDragBorderGroup *group_;
    std::uint8_t kind_ = 0;
    bool pressed_ = false;
    TBoundsRect startBounds_;
    QPoint startPoint_;
};

// The rubber band of a drag: a child of the dragged object's parent over all its siblings, drawing the group's
// rectangle with a dotted pen that inverts what lies below. While a handle resizes, it holds the mouse (the
// handle is hidden meanwhile) and hands the mouse on to that handle.
class TRubberBandOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TRubberBandOverlay(QWidget *parent);
    // The band in the overlay's coordinates; empty when nothing is drawn.
    QRect Band() const { return band_; }
    void SetBand(const QRect &band);
    void CaptureFor(TDragBorder *handle);
    void ReleaseCapture();
    TDragBorder *CapturedHandle() const { return handle_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect band_;
    QPointer<TDragBorder> handle_;
};

// The selection decoration of one page object (its owner): nothing, the frame only, selected (frame and white
// handles), selected-locked (frame and grey handles that do not resize) or dragging (the band only).
class TDragBorderGroup : public QObject {
    Q_OBJECT
public:
    explicit TDragBorderGroup(QWidget *owner);
    ~TDragBorderGroup() override;

    QWidget *Owner() const { return owner_; }

    std::function<void(QObject *sender)> OnBeginDrag;
    std::function<void(QObject *sender)> OnEndDrag;

    // 0 or 1: the handles show but do not resize; 2: dragging a handle resizes the owner.
    std::uint8_t SizingMode() const { return sizingMode_; }
    bool SelectedLocked() const { return selectedLocked_; }
    bool Selected() const { return selected_; }
    bool FrameVisible() const { return frameVisible_; }
    bool Dragging() const { return dragging_; }
    // Left, top, width, height in the owner's parent's coordinates.
    QRect GroupBounds() const { return {groupLeft_, groupTop_, groupWidth_, groupHeight_}; }
    int GroupLeft() const { return groupLeft_; }
    int GroupTop() const { return groupTop_; }
    int GroupWidth() const { return groupWidth_; }
    int GroupHeight() const { return groupHeight_; }
    TBoundsRect GetGroupRect() const;

    void SetSelected(bool value);
    void SetSelectedLocked(bool value);
    void SetFrameVisible(bool value);
    void SetSizingMode(std::uint8_t value);
    void SetDragging(bool value);
    void SetGroupBounds(int left, int top, int width, int height);
    // Handles and frame lines in front of (behind) their siblings.
    void BringToFront();
    void SendToBack();

    // Nil until first shown; the handles are freed again when a selection ends.
    TDragBorder *Handle(int kind) const;
    TBoxBorder *Frame(int side) const;
    bool HasHandles() const { return static_cast<bool>(handles_[0]); }
    bool HasFrames() const { return static_cast<bool>(frames_[0]); }
    TRubberBandOverlay *RubberBand() const { return overlay_; }

    // A handle that starts a resize holds the mouse through the band while it is hidden.
    void CaptureMouseFor(TDragBorder *handle);

private:
    void ShowOwner(bool value);
    void ShowHandles(bool visible, bool enabled);
    void ShowFrame(bool visible);
    void PlaceHandles();
    void PlaceFrame();
    void FreeHandles();
    void DrawRubberBand();
    void BeginRubberBand();
    void EndRubberBand();
    void SetBoundsFromOwner();
    template <typename Array> void FollowOwnersParent(Array &controls);

    QPointer<QWidget> owner_;
    std::uint8_t sizingMode_ = 1;
    bool selectedLocked_ = false, selected_ = false, frameVisible_ = false, dragging_ = false;
    int groupLeft_ = 0, groupTop_ = 0, groupWidth_ = 0, groupHeight_ = -1;
    // Qt parent-owned widgets, deleted by the group (or by their parent when it goes first).
    std::array<QPointer<TBoxBorder>, 4> frames_;
    std::array<QPointer<TDragBorder>, 8> handles_;
    QPointer<TRubberBandOverlay> overlay_;
};

// A label drawn with an outline: its text in the shadow colour at nine offsets, then in its own colour.
class TOutlLabel : public QLabel {
    Q_OBJECT
public:
    explicit TOutlLabel(QWidget *parent = nullptr);

    TColor ColourShadow() const { return colourShadow_; }
    void SetColourShadow(TColor colour);
    // Transparent: the background is not filled with Color.
    bool Transparent = false;
    TColor Color = RGBColor(0xF0, 0xF0, 0xF0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor colourShadow_ = 0;
};
