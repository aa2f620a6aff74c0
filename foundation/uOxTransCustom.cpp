/*
 * Repaints controls that let their parent show through, and draws and drives the decoration around
 * a selected page object. A hidden control's area is handed up parent by parent until one paints
 * it. For a resize, a pressed handle starts the group's drag, the overlay takes the mouse and
 * passes moves back to the handle, and the handle gives the group new bounds that only move the
 * band. The owner gets its new geometry when the drag ends. The group's rectangle is the shared
 * state: it has to be set before handles and frame lines are placed from it.
 */
#include "uOxTransCustom.h"

#include "ProgramSwitches.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

// ---- TOxTransCustomControl

TOxTransCustomControl::TOxTransCustomControl(QWidget *parent) : QWidget(parent)
{
    // No background fill and no opaque-paint promise: whatever the control does not paint shows its parent.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus); // not a tab stop; the controls take the focus themselves where they should
}

unsigned TOxTransCustomControl::GetDlgCode() const
{
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

// Tab has to be caught here because QWidget::event uses it to move the focus before keyPressEvent
// would see it. Shift+Tab arrives as Key_Backtab, so both keys are tested; with Ctrl or Alt held
// the key goes the normal way.
bool TOxTransCustomControl::event(QEvent *e)
{
    // A control that wants the tab key receives it as a key instead of passing the focus on.
    if (e->type() == QEvent::KeyPress && (GetDlgCode() & DLGC_WANTTAB)) {
        auto *key = static_cast<QKeyEvent *>(e);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(e);
}

// repaint paints before it returns, while update only queues the area, so that several requests
// can be merged into one paint.
void TOxTransCustomControl::InvalidateWindowRect(const QRect &rect, bool redrawNow)
{
    if (redrawNow)
        repaint(rect);
    else
        update(rect);
}

void TOxTransCustomControl::Repaint()
{
    // A hidden control that is not opaque cannot paint itself, so its whole area goes up the chain
    // to an ancestor.
    if (IsVisibleFlag(this) || IsOpaque())
        repaint();
    else
        InvalidateTransparent(this, QRect(0, 0, width(), height()));
}

void TOxTransCustomControl::SetBounds(int left, int top, int w, int h)
{
    // With RedrawOnMove set, unchanged bounds end here, which spares a needless hide and show.
    const QRect wanted(left, top, w, h);
    if (RedrawOnMove && geometry() == wanted)
        return;
    // The control is hidden at its old place first, because SetTransparentVisible invalidates the
    // parent at the geometry the control has at that moment. Hiding after setGeometry would
    // repaint the new place and miss the area left behind. In a minimised window the plain move
    // below is used.
    if (RedrawOnMove && !(window() && window()->isMinimized())) {
        const bool wasVisible = IsVisibleFlag(this);
        if (wasVisible)
            SetTransparentVisible(this, false);
        setGeometry(wanted);
        RequestAlign();
        if (wasVisible)
            setVisible(true);
        return;
    }
    setGeometry(wanted);
}

void TOxTransCustomControl::HideAndRepaintParent()
{
    setVisible(true);
    setVisible(false);
    // The control stays hidden after this method. Its geometry is already in the parent's
    // coordinates, so it can be handed to the parent unchanged.
    TOxTransCustomControl *parent = TransparentParent(this);
    if (parent && !parent->IsOpaque())
        InvalidateTransparent(parent, geometry());
}

unsigned TTransMouseControl::GetDlgCode() const
{
    // Masks the base answer 0x87 down to 0x80, DLGC_WANTCHARS alone. With the tab bit gone, the
    // inherited event() lets Tab move the focus as usual.
    return TOxTransCustomControl::GetDlgCode() & ~(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS);
}

TTransNoEventsControl::TTransNoEventsControl(QWidget *parent) : TTransMouseControl(parent) {}

// Taken here, so they do not travel on to the parent, and not acted on.
void TTransNoEventsControl::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
void TTransNoEventsControl::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
void TTransNoEventsControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
void TTransNoEventsControl::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
void TTransNoEventsControl::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}
void TTransNoEventsControl::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

// ---- the repaint chain

TOxTransCustomControl *TransparentParent(const QWidget *control)
{
    return control ? qobject_cast<TOxTransCustomControl *>(control->parentWidget()) : nullptr;
}

namespace {

// Climbs until it meets a control that is opaque or has no transparent parent, and only that one
// is invalidated. A null control does nothing.
void walkChain(TOxTransCustomControl *control, QRect rect, bool redrawNow)
{
    while (control) {
        TOxTransCustomControl *parent = TransparentParent(control);
        if (!parent || control->IsOpaque()) {
            control->InvalidateWindowRect(rect, redrawNow);
            return;
        }
        // The rectangle moves into the parent's coordinates before the climb goes on: one at (0,
        // 0) in a control placed at (5, 7) becomes (5, 7) in the parent. This has to come before
        // control is replaced, since it reads the position of the current one.
        rect.translate(control->Left(), control->Top());
        control = parent;
    }
}

} // namespace

void InvalidateTransparent(TOxTransCustomControl *control, QRect rect)
{
    walkChain(control, rect, false);
}

void RedrawTransparent(TOxTransCustomControl *control, QRect rect)
{
    walkChain(control, rect, true);
}

void SetTransparentVisible(QWidget *control, bool value)
{
    // The test uses the control's own hidden flag, so a control inside a hidden parent still
    // counts as visible and can be switched off.
    if (!control || IsVisibleFlag(control) == value)
        return;
    // A control without a parent would become a window of its own.
    if (value && !control->parentWidget())
        return;
    control->setVisible(value);
    if (!value) {
        TOxTransCustomControl *parent = TransparentParent(control);
        if (parent && !parent->IsOpaque())
            InvalidateTransparent(parent, control->geometry());
    }
}

QRect MapRect(const QWidget *toControl, const QWidget *fromControl, const QRect &rect)
{
    if (!toControl || !fromControl)
        return rect;
    // Both corners go through global coordinates, so the two widgets need not be related. With a
    // shift of 20, a rectangle from 0 to 9 has its outside corner at 10, which maps to 30; taking
    // 1 off gives 20 to 29, still 10 wide.
    const QPoint topLeft = toControl->mapFromGlobal(fromControl->mapToGlobal(rect.topLeft()));
    // QRect's right and bottom are inclusive: the corner mapped is the one just outside.
    const QPoint outside = toControl->mapFromGlobal(fromControl->mapToGlobal(rect.bottomRight() + QPoint(1, 1)));
    return QRect(topLeft, outside - QPoint(1, 1));
}

bool DragInProgress()
{
    // Reads the switch that TDragBorderGroup::SetDragging sets and clears; it is one flag for all
    // groups.
    return Switches().DragInProgress;
}

// ---- TBoxBorder

TBoxBorder::TBoxBorder(QWidget *target, TDragBorderGroup *group, QWidget *parent)
    : TTransNoEventsControl(parent), target_(target), group_(group)
{
    RedrawOnMove = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // An explicit hide keeps Qt from showing the line together with its parent; the group's
    // ShowFrame decides when it appears.
    hide();
}

void TBoxBorder::SetSide(std::uint8_t side)
{
    if (side == side_)
        return;
    side_ = side;
    Place();
}

void TBoxBorder::Place()
{
    if (!group_ || side_ == 0)
        return;
    // The lines lie just outside the rectangle, whose right and bottom are exclusive. For an
    // object at (10, 20) sized 100 by 50 the top line is at y 19, the bottom at y 70, the left at
    // x 9 and the right at x 110, so none covers the object.
    const auto r = group_->GetGroupRect();
    switch (side_) {
    case 1: SetBounds(r.Left, r.Top - 1, r.Right - r.Left, 1); break;
    case 2: SetBounds(r.Left, r.Bottom, r.Right - r.Left, 1); break;
    case 3: SetBounds(r.Left - 1, r.Top, 1, r.Bottom - r.Top); break;
    case 4: SetBounds(r.Right, r.Top, 1, r.Bottom - r.Top); break;
    default: break;
    }
}

void TBoxBorder::paintEvent(QPaintEvent *)
{
    // White under black dots: the line shows on any background.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QPen pen(Qt::black);
    // Width 0 makes a cosmetic pen of one pixel, and the half-pixel offsets below put the line on
    // the pixel centres.
    pen.setWidth(0);
    pen.setDashPattern({1.0, 1.0});
    p.setPen(pen);
    if (width() >= height())
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    else
        p.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
}

// ---- TDragBorder

TDragBorder::TDragBorder(QWidget *target, TDragBorderGroup *group, QWidget *parent)
    : TTransMouseControl(parent), target_(target), group_(group)
{
    resize(Size, Size);
    hide();
}

void TDragBorder::SetKind(std::uint8_t kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    Place();
}

void TDragBorder::Place()
{
    if (!group_ || kind_ == 0)
        return;
    // The 4 is half of Size, so each handle is centred on its corner or edge. With Left 10 and
    // Right 110, a right-hand handle starts at x 106, and a middle one at 10 + (100 - 8) / 2 = 56,
    // which centres it on 60.
    const auto r = group_->GetGroupRect();
    const int midX = r.Left + (r.Right - r.Left - Size) / 2;
    const int midY = r.Top + (r.Bottom - r.Top - Size) / 2;
    int x = 0, y = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (kind_) {
    case 1: x = r.Left - 4, y = r.Top - 4, shape = Qt::SizeFDiagCursor; break;
    case 2: x = r.Right - 4, y = r.Top - 4, shape = Qt::SizeBDiagCursor; break;
    case 3: x = r.Left - 4, y = r.Bottom - 4, shape = Qt::SizeBDiagCursor; break;
    case 4: x = r.Right - 4, y = r.Bottom - 4, shape = Qt::SizeFDiagCursor; break;
    case 5: x = midX, y = r.Top - 4, shape = Qt::SizeVerCursor; break;
    case 6: x = midX, y = r.Bottom - 4, shape = Qt::SizeVerCursor; break;
    case 7: x = r.Left - 4, y = midY, shape = Qt::SizeHorCursor; break;
    case 8: x = r.Right - 4, y = midY, shape = Qt::SizeHorCursor; break;
    default: return;
    }
    SetBounds(x, y, width(), height());
    setCursor(shape);
}

// The start bounds are taken before the group is told to drag and stay fixed until the next press;
// MouseMove works out each new rectangle from them, so rounding or skipped moves cannot add up.
void TDragBorder::MouseDown(QPoint point)
{
    pressed_ = true;
    if (target_) {
        const QRect g = target_->geometry();
        // Right and bottom are built from x plus width, because QRect::right() would be one less:
        // x 10 and width 100 give 110, not 109.
        startBounds_ = {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
    startPoint_ = point;
    if (group_)
        group_->SetDragging(true);
}

void TDragBorder::MouseMove(QPoint point, Qt::KeyboardModifiers modifiers)
{
    // In modes other than 2 a press still starts and ends a drag, but the bounds do not follow the
    // mouse.
    if (!pressed_ || SizingMode != 2 || !group_)
        return;
    // Both points are in the handle's coordinates. That works because the hidden handle does not
    // move while the group is dragging: SetGroupBounds then redraws the band only.
    int dx = point.x() - startPoint_.x();
    int dy = point.y() - startPoint_.y();
    // With Shift a corner handle uses the smaller signed offset on both axes: 30 and 10 both
    // become 10, while -5 and 3 both become -5.
    if ((modifiers & Qt::ShiftModifier) && kind_ >= 1 && kind_ <= 4)
        dx = dy = std::min(dx, dy);
    const int l = startBounds_.Left, t = startBounds_.Top, r = startBounds_.Right, b = startBounds_.Bottom;
    int nl = 0, nt = 0, nw = 0, nh = 0;
    // Each case moves only the edges its handle touches and keeps the others. For kind 1 with
    // bounds 10, 20, 110, 70 and offsets 5 and -3 the result is left 15, top 17, width 95, height
    // 53, so right stays 110 and bottom stays 70.
    switch (kind_) {
    case 1: nl = l + dx, nt = t + dy, nw = r - l - dx, nh = b - t - dy; break;
    case 2: nl = l, nt = t + dy, nw = r - l + dx, nh = b - t - dy; break;
    case 3: nl = l + dx, nt = t, nw = r - l - dx, nh = b - t + dy; break;
    case 4: nl = l, nt = t, nw = r - l + dx, nh = b - t + dy; break;
    case 5: nl = l, nt = t + dy, nw = r - l, nh = b - t - dy; break;
    case 6: nl = l, nt = t, nw = r - l, nh = b - t + dy; break;
    case 7: nl = l + dx, nt = t, nw = r - l - dx, nh = b - t; break;
    case 8: nl = l, nt = t, nw = r - l + dx, nh = b - t; break;
    default: break;
    }
    group_->SetGroupBounds(nl, nt, nw, nh);
}

// Ending the drag is what writes the group's rectangle into the owner.
void TDragBorder::MouseUp()
{
    pressed_ = false;
    if (group_)
        group_->SetDragging(false);
}

void TDragBorder::mousePressEvent(QMouseEvent *event)
{
    // The base handler ignores the event, so accept has to follow it or the press would travel on
    // to the parent.
    TTransMouseControl::mousePressEvent(event);
    event->accept();
    MouseDown(event->position().toPoint());
    // Hidden while the band is shown: the band holds the mouse for this handle until the button goes up.
    if (pressed_ && group_ && group_->Dragging())
        group_->CaptureMouseFor(this);
}

void TDragBorder::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    MouseMove(event->position().toPoint(), event->modifiers());
}

void TDragBorder::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The release may come here or through the overlay; both check the pressed state, so the drag
    // is ended once.
    if (pressed_)
        MouseUp();
}

void TDragBorder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Grey marks the disabled handles of a locked selection, to which Qt delivers no mouse events.
    p.fillRect(rect(), isEnabled() ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

// ---- TRubberBandOverlay

TRubberBandOverlay::TRubberBandOverlay(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // The overlay covers all siblings, so it lets the mouse through until CaptureFor makes it take
    // events.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    hide();
}

void TRubberBandOverlay::SetBand(const QRect &band)
{
    if (band == band_)
        return;
    // Both the old and the new rectangle's outlines are repainted.
    const QRect old = band_;
    // The stored band changes before the updates, and the old area has to be included or its dots
    // would stay on screen. The one-pixel margin covers the pen at the edges.
    band_ = band;
    if (!old.isNull())
        update(old.adjusted(-1, -1, 1, 1));
    if (!band_.isNull())
        update(band_.adjusted(-1, -1, 1, 1));
}

// The handle was hidden when the drag began, so the overlay takes over the mouse in its place. A
// grab needs a visible widget, hence the test.
void TRubberBandOverlay::CaptureFor(TDragBorder *handle)
{
    handle_ = handle;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (isVisible())
        grabMouse();
}

void TRubberBandOverlay::ReleaseCapture()
{
    // Only the overlay's own grab is released, so this can run twice, as it does when a release
    // event ends a drag and EndRubberBand calls it again.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    handle_ = nullptr;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TRubberBandOverlay::paintEvent(QPaintEvent *)
{
    if (band_.isNull())
        return;
    // White dots in difference mode invert what lies below, as the band always did.
    QPainter p(this);
    // White in difference mode turns each colour value v into 255 - v, so 200 becomes 55.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    QPen pen(Qt::white);
    pen.setWidth(0);
    pen.setDashPattern({1.0, 1.0});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(band_).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TRubberBandOverlay::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // The position goes through global coordinates into the handle's own, where its start point
    // was taken. If the handle has been destroyed, the pointer is null and the move is dropped.
    if (TDragBorder *h = handle_)
        h->MouseMove(h->mapFromGlobal(event->globalPosition().toPoint()), event->modifiers());
}

void TRubberBandOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The handle is kept in a local, since ReleaseCapture clears handle_ before MouseUp is called.
    if (TDragBorder *h = handle_) {
        ReleaseCapture();
        if (h->Pressed())
            h->MouseUp();
    }
}

// ---- TDragBorderGroup

TDragBorderGroup::TDragBorderGroup(QWidget *owner) : QObject(owner), owner_(owner) {}

TDragBorderGroup::~TDragBorderGroup()
{
    // The switch is shared by the program, so a group destroyed in mid-drag must clear it or
    // DragInProgress would stay true.
    if (dragging_)
        Switches().DragInProgress = false;
    // Handles, lines and overlay are children of the owner's parent, not of the owner, so they
    // would outlive the group unless deleted here. Those the parent has already deleted are null
    // by now, and deleting null does nothing.
    for (auto &h : handles_)
        delete h.data();
    for (auto &f : frames_)
        delete f.data();
    delete overlay_.data();
}

TBoundsRect TDragBorderGroup::GetGroupRect() const
{
    return {groupLeft_, groupTop_, groupLeft_ + groupWidth_, groupTop_ + groupHeight_};
}

TDragBorder *TDragBorderGroup::Handle(int kind) const
{
    return kind >= 1 && kind <= 8 ? handles_[static_cast<std::size_t>(kind - 1)].data() : nullptr;
}

TBoxBorder *TDragBorderGroup::Frame(int side) const
{
    return side >= 1 && side <= 4 ? frames_[static_cast<std::size_t>(side - 1)].data() : nullptr;
}

void TDragBorderGroup::SetBoundsFromOwner()
{
    if (owner_) {
        // The owner's geometry is in its parent's coordinates, the same ones the group's rectangle
        // uses.
        const QRect g = owner_->geometry();
        SetGroupBounds(g.x(), g.y(), g.width(), g.height());
    }
}

void TDragBorderGroup::SetGroupBounds(int left, int top, int width, int height)
{
    // Unchanged bounds place nothing. The initial height of -1 makes even an empty owner at (0, 0)
    // count as a change the first time.
    if (left == groupLeft_ && top == groupTop_ && width == groupWidth_ && height == groupHeight_)
        return;
    // During a drag only the band follows; the owner, handles and lines keep their places until
    // SetDragging(false).
    if (dragging_) {
        groupLeft_ = left, groupTop_ = top, groupWidth_ = width, groupHeight_ = height;
        DrawRubberBand();
        return;
    }
    groupLeft_ = left, groupTop_ = top, groupWidth_ = width, groupHeight_ = height;
    PlaceHandles();
    PlaceFrame();
}

// Selected and locked exclude each other: setting one clears the other's flag directly, without
// its setter, so existing handles are kept and ShowHandles only switches them between enabled and
// disabled. The bounds are read before the decoration is shown, because new handles are placed
// from them. On deselection the handles are freed, and the frame stays if it was asked for by
// itself.
void TDragBorderGroup::SetSelected(bool value)
{
    if (value == selected_)
        return;
    selected_ = value;
    if (value) {
        selectedLocked_ = false;
        SetBoundsFromOwner();
    } else {
        FreeHandles();
    }
    ShowHandles(value, true);
    if (!frameVisible_)
        ShowFrame(value);
}

void TDragBorderGroup::SetSelectedLocked(bool value)
{
    if (value == selectedLocked_)
        return;
    selectedLocked_ = value;
    if (value) {
        selected_ = false;
        SetBoundsFromOwner();
    } else {
        FreeHandles();
    }
    // Locked handles are shown but disabled, which turns them grey and stops resizing.
    ShowHandles(value, false);
    if (!frameVisible_)
        ShowFrame(value);
}

void TDragBorderGroup::SetFrameVisible(bool value)
{
    if (value == frameVisible_)
        return;
    frameVisible_ = value;
    if (value)
        SetBoundsFromOwner();
    ShowFrame(value);
}

void TDragBorderGroup::SetSizingMode(std::uint8_t value)
{
    if (value == sizingMode_)
        return;
    sizingMode_ = value;
    // Handles not made yet get the mode from ShowHandles when they are created.
    if (HasHandles())
        for (auto &h : handles_)
            if (h)
                h->SizingMode = value;
}

void TDragBorderGroup::SetDragging(bool value)
{
    if (value == dragging_)
        return;
    if (value) {
        // The bounds are read while dragging_ is still false, so that handles and frame are also
        // placed if the owner has moved; once it is true, SetGroupBounds would only redraw the
        // band.
        SetBoundsFromOwner();
        Switches().DragInProgress = true;
        dragging_ = true;
        ShowFrame(false);
        // The handles are hidden but not freed, since the one that was pressed has to live on to
        // receive the moves and the release.
        ShowHandles(false, true);
        BeginRubberBand();
        if (OnBeginDrag)
            OnBeginDrag(this);
    } else {
        // The band goes first, then the owner takes the group's rectangle. SetBounds is used where
        // the owner has it, so that its own hiding and repainting around a move takes place.
        EndRubberBand();
        if (owner_) {
            if (auto *t = qobject_cast<TOxTransCustomControl *>(owner_))
                t->SetBounds(groupLeft_, groupTop_, groupWidth_, groupHeight_);
            else
                owner_->setGeometry(groupLeft_, groupTop_, groupWidth_, groupHeight_);
        }
        ShowOwner(true);
        // Placed explicitly: the group's rectangle already holds the final values, so
        // SetGroupBounds would see no change and place nothing.
        PlaceHandles();
        ShowHandles(true, true);
        PlaceFrame();
        ShowFrame(true);
        // OnEndDrag runs while Dragging() and the shared switch are still true, with the owner
        // already at its new bounds.
        if (OnEndDrag)
            OnEndDrag(this);
        dragging_ = false;
        Switches().DragInProgress = false;
    }
}

void TDragBorderGroup::ShowOwner(bool value)
{
    if (!owner_)
        return;
    if (qobject_cast<TOxTransCustomControl *>(owner_))
        SetTransparentVisible(owner_, value);
    else
        owner_->setVisible(value);
}

// A decoration made before its object moved to another parent (a box places page objects in itself) moves
// with it, so it stays in the coordinates its placement uses.
template <typename Array> void TDragBorderGroup::FollowOwnersParent(Array &controls)
{
    QWidget *parent = owner_ ? owner_->parentWidget() : nullptr;
    for (auto &c : controls) {
        if (c && parent && c->parentWidget() != parent) {
            // setParent hides a widget, so its visible flag is read before and put back after.
            const bool shown = IsVisibleFlag(c);
            c->setParent(parent);
            c->setVisible(shown);
        }
    }
}

void TDragBorderGroup::ShowHandles(bool visible, bool enabled)
{
    // Handles are made on first showing, as siblings of the owner. Hiding when there are none is a
    // plain return, which SetSelected(false) relies on after freeing them.
    if (!HasHandles()) {
        if (!visible)
            return;
        QWidget *parent = owner_ ? owner_->parentWidget() : nullptr;
        for (int k = 1; k <= 8; ++k) {
            auto *h = new TDragBorder(owner_, this, parent);
            h->SetKind(static_cast<std::uint8_t>(k));
            handles_[static_cast<std::size_t>(k - 1)] = h;
        }
        // Cleared and set again so that every new handle receives the group's mode.
        const std::uint8_t mode = sizingMode_;
        // Any differing value will do here, as SetSizingMode returns at once when the mode is
        // unchanged.
        sizingMode_ = mode == 0 ? 1 : 0;
        SetSizingMode(mode);
    }
    FollowOwnersParent(handles_);
    TDragBorder *first = handles_[0];
    // The attribute says disabled and the argument says enabled, so equal values mean the state
    // has to change. The first handle stands for all eight, which are always switched together.
    if (first && first->testAttribute(Qt::WA_Disabled) == enabled) {
        for (auto &h : handles_)
            if (h) {
                h->setEnabled(enabled);
                h->update();
            }
    }
    for (auto &h : handles_)
        SetTransparentVisible(h, visible);
}

void TDragBorderGroup::ShowFrame(bool visible)
{
    if (!HasFrames()) {
        if (!visible)
            return;
        QWidget *parent = owner_ ? owner_->parentWidget() : nullptr;
        for (int s = 1; s <= 4; ++s) {
            auto *f = new TBoxBorder(owner_, this, parent);
            // SetSide places the line at once, so the group's rectangle must be current by now.
            f->SetSide(static_cast<std::uint8_t>(s));
            frames_[static_cast<std::size_t>(s - 1)] = f;
        }
    }
    FollowOwnersParent(frames_);
    for (auto &f : frames_)
        SetTransparentVisible(f, visible);
}

void TDragBorderGroup::PlaceHandles()
{
    FollowOwnersParent(handles_);
    for (auto &h : handles_)
        if (h)
            h->Place();
}

void TDragBorderGroup::PlaceFrame()
{
    FollowOwnersParent(frames_);
    for (auto &f : frames_)
        if (f)
            f->Place();
}

void TDragBorderGroup::FreeHandles()
{
    if (!HasHandles())
        return;
    for (auto &h : handles_) {
        if (!h)
            continue;
        // Hidden while it still has its parent, because the repaint of the area it leaves is found
        // through that parent.
        SetTransparentVisible(h, false);
        h->setParent(nullptr);
        delete h.data();
        h = nullptr;
    }
}

void TDragBorderGroup::BeginRubberBand()
{
    QWidget *parent = owner_ ? owner_->parentWidget() : nullptr;
    if (!parent)
        return;
    // The owner may have moved to another parent since the last drag; an overlay left in the old
    // one would cover the wrong siblings.
    if (!overlay_ || overlay_->parentWidget() != parent) {
        delete overlay_.data();
        overlay_ = new TRubberBandOverlay(parent);
    }
    overlay_->setGeometry(parent->rect());
    overlay_->raise();
    // The overlay spans the parent's whole area and starts with no band, so no outline from an
    // earlier drag is repainted.
    overlay_->SetBand(QRect());
    overlay_->show();
    DrawRubberBand();
}

void TDragBorderGroup::DrawRubberBand()
{
    if (!overlay_ || !owner_ || !owner_->parentWidget())
        return;
    // The group's rectangle relative to the owner's own position, taken into the parent's coordinates.
    const QRect relative(groupLeft_ - owner_->x(), groupTop_ - owner_->y(), groupWidth_, groupHeight_);
    const QRect inParent = MapRect(owner_->parentWidget(), owner_, relative);
    overlay_->SetBand(MapRect(overlay_, owner_->parentWidget(), inParent));
}

void TDragBorderGroup::EndRubberBand()
{
    if (!overlay_)
        return;
    // The mouse is let go before the overlay is hidden, and the band is cleared for the next drag.
    overlay_->ReleaseCapture();
    overlay_->SetBand(QRect());
    overlay_->hide();
}

void TDragBorderGroup::CaptureMouseFor(TDragBorder *handle)
{
    if (overlay_ && dragging_)
        overlay_->CaptureFor(handle);
}

// Handles are raised before the frame lines, so the lines end up above the handles; SendToBack
// lowers in the same order, which leaves the lines below them.
void TDragBorderGroup::BringToFront()
{
    if (HasHandles())
        for (auto &h : handles_)
            if (h)
                h->raise();
    if (HasFrames())
        for (auto &f : frames_)
            if (f)
                f->raise();
}

void TDragBorderGroup::SendToBack()
{
    if (HasHandles())
        for (auto &h : handles_)
            if (h)
                h->lower();
    if (HasFrames())
        for (auto &f : frames_)
            if (f)
                f->lower();
}

// ---- TOutlLabel

TOutlLabel::TOutlLabel(QWidget *parent) : QLabel(parent) {}

void TOutlLabel::SetColourShadow(TColor colour)
{
    if (colour == colourShadow_)
        return;
    colourShadow_ = colour;
    update();
}

void TOutlLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto qcolor = [](TColor c) {
        return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
    };
    if (!Transparent)
        p.fillRect(rect(), qcolor(Color));
    p.setFont(font());
    const QString label = text();
    // drawText takes the baseline, so the ascent is added to make the offsets count from the top
    // of the text.
    const int ascent = p.fontMetrics().ascent();
    p.setPen(qcolor(colourShadow_));
    // Nine shadow copies at offsets 0 to 2 surround the final text at (1, 1), giving an outline of
    // one pixel on each side. The text has to come last or the shadow would cover it.
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j)
            p.drawText(QPoint(i, j + ascent), label);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QPoint(1, 1 + ascent), label);
}
