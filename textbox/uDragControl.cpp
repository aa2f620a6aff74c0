/*
 * Links keyboard focus, selection and the drag decoration of a page control. A focus event reaches
 * Activate or Deactivate, which go through SetSelected to the border group and the hosting frame
 * set. The read-only and locked flags gate that path, and UpdateModeState reapplies it when either
 * changes. Geometry changes flow the other way, from the control to the border group through
 * FollowBounds. Two helpers stand apart: one finds the page view around a widget, the other
 * records on a menu which control opened it.
 */
#include "uDragControl.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The control a menu was popped up for, kept by the menu as a child of its own that lets go of the control when
// it is destroyed (a menu outlives the pages whose controls show it).
class PopupComponentHolder : public QObject {
public:
    // The object name is the key holderOf searches by, and the menu as parent deletes the holder
    // with itself.
    explicit PopupComponentHolder(QMenu *menu) : QObject(menu) { setObjectName(Name); }
    static constexpr const char *Name = "popupComponent";
    QPointer<QObject> Control;
};

PopupComponentHolder *holderOf(const QMenu *menu)
{
    // Only direct children are searched, so a holder belonging to a submenu is not taken for this
    // menu's own. The class has no Q_OBJECT, hence dynamic_cast.
    return menu ? dynamic_cast<PopupComponentHolder *>(
                      menu->findChild<QObject *>(PopupComponentHolder::Name, Qt::FindDirectChildrenOnly))
                : nullptr;
}

} // namespace

TVekPageModel *PageViewOf(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (auto *page = dynamic_cast<TVekPageModel *>(widget))
        return page;
    // Inside a scroll area the controls stand in its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
        if (area->viewport() == widget)
            return dynamic_cast<TVekPageModel *>(area);
    return nullptr;
}

QObject *PopupComponentOf(const QMenu *menu)
{
    const PopupComponentHolder *holder = holderOf(menu);
    return holder ? holder->Control.data() : nullptr;
}

void SetPopupComponent(QMenu *menu, QObject *control)
{
    if (!menu)
        return;
    // An existing holder is reused, so a menu shown again for another control just has its target
    // replaced.
    PopupComponentHolder *holder = holderOf(menu);
    if (!holder)
        holder = new PopupComponentHolder(menu);
    holder->Control = control;
}

TDragCustomControl::TDragCustomControl(QWidget *parent)
    : TOxTransCustomControl(parent), borderGroup_(new TDragBorderGroup(this))
{
    borderGroup_->SetSizingMode(2);
    // The lambdas call virtual methods, so a derived class gets resize notices by overriding
    // BeginResize and EndResize.
    borderGroup_->OnBeginDrag = [this](QObject *sender) { BeginResize(sender); };
    borderGroup_->OnEndDrag = [this](QObject *sender) { EndResize(sender); };
}

TDragCustomControl::~TDragCustomControl()
{
    // The decoration goes first: its handles must not call back into a half-destroyed control.
    borderGroup_->OnBeginDrag = nullptr;
    borderGroup_->OnEndDrag = nullptr;
    // Deleting the group here also takes it off the child list, so the base destructor does not
    // delete it again.
    delete borderGroup_;
}

TVekFrameSetLink *TDragCustomControl::GetFrameSet()
{
    // The raw pointer may be used only while the guarded pointer to the same object is still set;
    // otherwise it could dangle.
    if (frameSetCache_ && frameSetObject_)
        return frameSetCache_;
    frameSetCache_ = nullptr;
    TVekFrameSetLink *found = nullptr;
    if (IsTextBox()) {
        if (TVekPageModel *page = PageModel())
            found = page->GetFrameSet();
    } else if (auto *parentControl = qobject_cast<TDragCustomControl *>(parentWidget())) {
        // Recursive: a nested control asks its parent, which may ask its own, and each level keeps
        // its own cached answer.
        found = parentControl->GetFrameSet();
    } else if (TVekPageModel *page = PageViewOf(parentWidget())) {
        found = page->GetFrameSet();
    }
    // Kept only while the frame set is alive (a frame set that is no QObject is looked up again each time).
    if (auto *object = dynamic_cast<QObject *>(found)) {
        frameSetCache_ = found;
        frameSetObject_ = object;
    }
    return found;
}

void TDragCustomControl::SetFrameSetCache(QObject *frameSet)
{
    // An object that is no frame set link, or null, empties both fields, and the next GetFrameSet
    // searches again.
    frameSetCache_ = dynamic_cast<TVekFrameSetLink *>(frameSet);
    frameSetObject_ = frameSetCache_ ? frameSet : nullptr;
}

void TDragCustomControl::SetReadOnly(bool value)
{
    if (value == readOnly_)
        return;
    readOnly_ = value;
    UpdateModeState();
}

void TDragCustomControl::SetLocked(bool value)
{
    if (value == locked_)
        return;
    locked_ = value;
    UpdateModeState();
}

void TDragCustomControl::SetAnimated(bool value)
{
    // Only stored; unlike the other two modes it touches neither frame nor selection.
    animated_ = value;
}

void TDragCustomControl::UpdateModeState()
{
    // Either flag is enough. When a control is both read-only and locked, SetLocked(false) still
    // lands in this branch and the frame stays hidden.
    if (readOnly_ || locked_) {
        borderGroup_->SetFrameVisible(false);
        if (hasFocus())
            Deactivate();
    } else {
        borderGroup_->SetFrameVisible(frameWanted_);
        if (hasFocus())
            Activate();
    }
}

void TDragCustomControl::SetSelected(bool value)
{
    if (value == selected_)
        return;
    // The flag changes even in read-only or locked mode, though nothing is shown or reported then.
    // Deactivate relies on this: its first call sets the flag, so its second passes the equality
    // test and clears the decoration.
    selected_ = value;
    if (value) {
        if (readOnly_ || locked_)
            return;
        borderGroup_->SetSelected(true);
        if (JoinsFrameSetSelection())
            if (TVekFrameSetLink *fs = GetFrameSet())
                fs->ControlSelected(this);
    } else {
        // No mode test here: a control locked while selected must still be taken out of the frame
        // set's selection.
        if (JoinsFrameSetSelection())
            if (TVekFrameSetLink *fs = GetFrameSet())
                fs->ControlDeselected(this);
        borderGroup_->SetSelected(false);
    }
}

void TDragCustomControl::Activate()
{
    if (!readOnly_ && !locked_)
        SetSelected(true);
}

void TDragCustomControl::Deactivate()
{
    // Through True, so the selection is removed even when the flag was already False.
    SetSelected(true);
    SetSelected(false);
}

void TDragCustomControl::ShowFrame(bool value)
{
    // The wish is remembered apart from what is shown, so UpdateModeState can bring the frame back
    // when the modes are lifted.
    frameWanted_ = value;
    borderGroup_->SetFrameVisible(value && !readOnly_ && !locked_);
}

void TDragCustomControl::SetBounds(int left, int top, int width, int height)
{
    TOxTransCustomControl::SetBounds(left, top, width, height);
    // Called directly because Qt holds back move and resize events for a hidden widget until it is
    // shown.
    FollowBounds();
}

void TDragCustomControl::FollowBounds()
{
    // During a drag the group keeps its own bounds, so the handles are not repositioned under the
    // mouse.
    if (!borderGroup_->Dragging())
        borderGroup_->SetGroupBounds(x(), y(), width(), height());
}

void TDragCustomControl::moveEvent(QMoveEvent *event)
{
    TOxTransCustomControl::moveEvent(event);
    FollowBounds();
}

void TDragCustomControl::resizeEvent(QResizeEvent *event)
{
    TOxTransCustomControl::resizeEvent(event);
    FollowBounds();
}

bool TDragCustomControl::CanTakeFocus() const
{
    return isVisible() && isEnabled();
}

void TDragCustomControl::Click()
{
    // Focus is requested before OnClick runs. The handler itself is called in read-only and locked
    // modes too.
    if (!IsTextBox() && !readOnly_ && CanTakeFocus() && !hasFocus() && !locked_)
        setFocus(Qt::MouseFocusReason);
    if (OnClick)
        OnClick();
}

void TDragCustomControl::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button in between cancels a pending left click.
    clickPending_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TDragCustomControl::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs both press and release of the left button, with the release inside the
    // control; dragging off it cancels.
    const bool click =
        clickPending_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    clickPending_ = false;
    event->accept();
    if (click)
        Click();
}

namespace {
// Focus moves inside the window (the enter and exit notifications) as against the window gaining or losing it.
bool insideWindow(const QFocusEvent *event)
{
    // A popup counts as leaving the window, so with FocusSelects off a control keeps its selection
    // while its context menu is open.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}
} // namespace

void TDragCustomControl::focusInEvent(QFocusEvent *event)
{
    TOxTransCustomControl::focusInEvent(event);
    if (FocusSelects || insideWindow(event))
        Activate();
}

void TDragCustomControl::focusOutEvent(QFocusEvent *event)
{
    TOxTransCustomControl::focusOutEvent(event);
    if (FocusSelects || insideWindow(event))
        Deactivate();
}

void TDragObjectControl::HideControl()
{
    SetTransparentVisible(this, false);
    // Only the horizontal position changes; the vertical one is kept.
    move(-20000, y());
}
