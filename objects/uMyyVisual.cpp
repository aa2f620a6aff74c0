#include "uMyyVisual.h"

#include "document/uVekogge.h"
#include "document/uVekundo.h"
#include "foundation/uMsgDir.h"
#include "platform/HookSlots.h"
#include "textbox/uVekboxView.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

TMyyMouseButton buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return TMyyMouseButton::Right;
    case Qt::MiddleButton: return TMyyMouseButton::Middle;
    default: return TMyyMouseButton::Left;
    }
}

TMyyKey keyOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return TMyyKey::Left;
    case Qt::Key_Up: return TMyyKey::Up;
    case Qt::Key_Right: return TMyyKey::Right;
    case Qt::Key_Down: return TMyyKey::Down;
    case Qt::Key_Delete: return TMyyKey::Delete;
    default: return TMyyKey::Other;
    }
}

} // namespace

TMyyVisual::TMyyVisual(TVekPageModel *owner, QWidget *parent)
    : TDragObjectControl(parent), owner_(owner), ownerObject_(owner ? owner->PageObject() : nullptr)
{
    resize(105, 105);
    setFocusPolicy(Qt::ClickFocus);
    // Hover moves too: the cursor shows whether the object can be dragged.
    setMouseTracking(true);
    // The popup comes from the mouse-up, as the model decides; no context-menu event of its own.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

TMyyVisual::~TMyyVisual()
{
    // Only the entry that still names this control is cleared: an index never registered (-1) or handed to
    // another control leaves the registry as it is.
    if (owner_ && ownerObject_ && ControlIndex() >= 0)
        if (auto *member = dynamic_cast<TUndoChainMember *>(owner_))
            if (TVekundoIndiciList *registry = member->ChildRegistry();
                registry && registry->Get(ControlIndex()) == this)
                registry->Put(nullptr, ControlIndex());
}

int TMyyVisual::UndoIndex()
{
    if (ControlIndex() < 0 && owner_ && ownerObject_)
        SetRegistryIndex(owner_->RegisterControl(this));
    return ControlIndex();
}

TVekbox *TMyyVisual::ParentBox() const
{
    return qobject_cast<TVekbox *>(parentWidget());
}

void TMyyVisual::SetObject(TVekoggetto *object)
{
    if (!GetFrameSet()) {
        ShowInfoBox("Parent insieme?");
        return;
    }
    if (object == Object())
        return;
    TDragObjectControl::SetObject(object);
    LoadObject();
}

TVekbackup *TMyyVisual::CreateUndoBackup()
{
    return plat::CallSlot("ObjectEditingHooks::CreateUndoBackup", ObjectEditing().CreateUndoBackup, *this);
}

void RelayoutLineOf(TMyyVisual &control)
{
    TVekoggetto *object = control.Obj();
    TVekbox *box = control.ParentBox();
    TVekTextPos at;
    if (object && box && box->Model().FindControlPosition(object, control.x(), control.y(), at) && at.ParaIndex >= 0)
        box->Model().RelayoutParagraphsOnly(at.ParaIndex, at.ParaIndex);
}

void TMyyVisual::RequestRelayout(bool markModified)
{
    TVekoggetto *object = Obj();
    if (!object)
        return;
    // The byte after ControlMade: the object changed since the page was shown.
    if (markModified)
        object->Flag = true;
    object->ControlMade = true;
    // The layout of the line places the control where the line puts it now. The control is never moved off the
    // page for a layout to come: the line is laid out here and now, and a box in the middle of an update leaves it
    // where it stood (still shown and clickable) until the layout that follows the update places it.
    RelayoutLineOf(*this);
}

void TMyyVisual::UpdateSize(int width)
{
    const TVekbox *box = ParentBox();
    AvailableWidth = width != 0 || !box ? width : box->width();
}

namespace {

int placeHeight(const TMyyVisual &control)
{
    // A control is sized by the first layout of its line before the box takes it in: until then its place is
    // the page's own box, where most objects stand (one in a table's cell is sized again once placed there).
    const TVekbox *box = control.ParentBox();
    if (!box || !box->IsEmbedded())
        if (TVekPageModel *page = control.OwnerPage())
            return page->ClientHeight();
    return box ? box->height() : 0;
}

} // namespace

QSize TMyyVisual::PercentOfPlace(int widthPercent, int heightPercent) const
{
    return {std::max(AvailableWidth * widthPercent / 100, 1), std::max(placeHeight(*this) * heightPercent / 100, 1)};
}

QSize TMyyVisual::PlaceToPercent(QSize pixels) const
{
    const int base = placeHeight(*this);
    return {AvailableWidth > 0 ? pixels.width() * 100 / AvailableWidth : 100,
            base > 0 ? pixels.height() * 100 / base : 100};
}

void TMyyVisual::CopyToClipboard()
{
    TVekbox *box = ParentBox();
    if (!box || !box->SelectControl(this))
        return;
    box->CopyToClipboard();
    box->update();
}

void TMyyVisual::SetReadOnly(bool value)
{
    // Which menu a right click shows is chosen at the click from the modes (the model), so nothing is swapped
    // here; a control that looks different while reading rebuilds its view.
    if (value != IsReadOnly() && NeedsModeRefresh(true))
        UpdateView();
    TDragObjectControl::SetReadOnly(value);
}

void TMyyVisual::TakeOwnPopup(TFramePopup which)
{
    TVekFrameSetLink *fs = GetFrameSet();
    OwnPopup = fs ? fs->ObjectPopup(which) : nullptr;
    PopupMenu = OwnPopup;
    HasOwnPopup = true;
}

void TMyyVisual::AskProperties()
{
    if (TVekFrameSetLink *fs = GetFrameSet(); fs && Obj())
        fs->ObjectProperties(*Obj());
}

namespace {

// Passes the double clicks of an inner widget on to its page object.
class InnerDoubleClicks : public QObject {
public:
    InnerDoubleClicks(TMyyVisual *control) : QObject(control), control_(control) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            control_->CallDblClick();
        return QObject::eventFilter(watched, event);
    }

private:
    TMyyVisual *control_;
};

} // namespace

void TMyyVisual::ServeInner(QWidget *inner)
{
    inner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(inner, &QWidget::customContextMenuRequested, this, [this, inner](const QPoint &at) {
        if (!OwnPopup)
            return;
        SetPopupComponent(OwnPopup, this);
        OwnPopup->popup(inner->mapToGlobal(at));
    });
    auto *filter = new InnerDoubleClicks(this);
    inner->installEventFilter(filter);
    // Scroll areas (memos, lists) receive their mouse on the viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(inner))
        area->viewport()->installEventFilter(filter);
}

void TMyyVisual::BeginResize(QObject *)
{
    plat::CallSlot("ObjectEditingHooks::BeginResize", ObjectEditing().BeginResize, *this);
}

void TMyyVisual::EndResize(QObject *)
{
    plat::CallSlot("ObjectEditingHooks::EndResize", ObjectEditing().EndResize, *this);
}

TMyyModes TMyyVisual::Modes() const
{
    TMyyModes m;
    m.ReadOnly = IsReadOnly();
    m.Locked = IsLocked();
    m.Focused = hasFocus();
    m.CanFocus = CanTakeFocus();
    m.OnTextBox = ParentBox() != nullptr;
    return m;
}

void TMyyVisual::MouseDown(TMyyMouseButton button, QPoint point)
{
    const TMyyDown d = State.MouseDown(button, point.x(), point.y(), Modes());
    if (d.Ignored)
        return;
    BorderGroup()->SetSelectedLocked(false);
    unsetCursor();
    if (d.StorePointInBox)
        if (TVekbox *box = ParentBox()) {
            // What the box's drag of the object will start from.
            box->PressPoint = mapTo(box, point);
            box->PressButton = button == TMyyMouseButton::Right    ? Qt::RightButton
                               : button == TMyyMouseButton::Middle ? Qt::MiddleButton
                                                                   : Qt::LeftButton;
        }
    if (d.TakeFocus)
        setFocus(Qt::MouseFocusReason);
}

void TMyyVisual::MouseMove(QPoint point)
{
    const bool dragCursor = testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::DragMoveCursor;
    const TMyyMove m = State.MouseMove(point.x(), point.y(), Modes(), dragCursor, BorderGroup()->SelectedLocked());
    if (m.Ignored)
        return;
    if (m.Cursor == TMyyCursor::Default)
        unsetCursor();
    else if (m.Cursor == TMyyCursor::Drag)
        setCursor(Qt::DragMoveCursor);
    if (!m.StartDrag)
        return;
    TVekbox *box = ParentBox();
    if (!box || !box->SelectControl(this))
        return;
    if (const auto &drag = BoxEditing().StartDrag) {
        box->DragShift = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        drag(*box);
    } else {
        plat::ReportEmptyHook("BoxEditingHooks::StartDrag");
    }
}

void TMyyVisual::MouseUp(TMyyMouseButton button, QPoint point)
{
    TVekFrameSetLink *fs = GetFrameSet();
    const TMyyUp u = State.MouseUp(button, point.x(), point.y(), Modes(), PopupMenu != nullptr, fs != nullptr);
    if (u.Ignored)
        return;
    const QPoint where = mapToGlobal(point);
    if (u.BecomeCurrent && fs && fs->CurrentControl() != this)
        fs->SetCurrentControl(this);
    if (u.Popup == TMyyPopup::Own) {
        SetPopupComponent(PopupMenu, this);
        PopupMenu->popup(where);
    } else if (u.Popup == TMyyPopup::Inactive) {
        fs->InactivePopup(this, where);
    }
    if (u.Focus == TMyyFocus::Control) {
        setFocus(Qt::MouseFocusReason);
    } else if (u.Focus == TMyyFocus::Box) {
        if (TVekbox *box = ParentBox())
            (box->MainBox() ? box->MainBox() : box)->FocusWithCaret();
    }
    if (u.ReadOnlyClick)
        ReadOnlyClick();
}

void TMyyVisual::DblClick()
{
    State.DblClick();
}

bool TMyyVisual::KeyDown(QKeyEvent *event)
{
    const bool anyShift = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!TMyyVisualModel::SelectsBeforeKey(keyOf(event->key()), anyShift, Modes()))
        return false;
    TVekbox *box = ParentBox();
    if (!box || !box->SelectControl(this))
        return false;
    // The box has the focus now; the key acts there on the object's character.
    QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                        event->count());
    QCoreApplication::sendEvent(box, &forwarded);
    return true;
}

void TMyyVisual::PaintObject(QPainter &painter, const QRect &bounds) const
{
    painter.fillRect(bounds, palette().color(QPalette::Base));
}

void TMyyVisual::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintObject(painter, rect());
}

void TMyyVisual::mousePressEvent(QMouseEvent *event)
{
    TDragObjectControl::mousePressEvent(event);
    MouseDown(buttonOf(event->button()), event->position().toPoint());
}

void TMyyVisual::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    MouseMove(event->position().toPoint());
}

void TMyyVisual::mouseReleaseEvent(QMouseEvent *event)
{
    const bool ignored = State.IgnoreNextMouseUp;
    if (!ignored)
        TDragObjectControl::mouseReleaseEvent(event);
    event->accept();
    MouseUp(buttonOf(event->button()), event->position().toPoint());
}

void TMyyVisual::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    DblClick();
    // The second press of a double click only keeps its position.
    MouseDown(buttonOf(event->button()), event->position().toPoint());
}

void TMyyVisual::keyPressEvent(QKeyEvent *event)
{
    // Nothing touches the control after the box handled the key: deleting the object's character frees it.
    KeyDown(event);
    // Every other key stays with the control: passed up to the box it would act at the box's caret instead.
    event->accept();
}

void TMyyVisual::focusInEvent(QFocusEvent *event)
{
    TDragObjectControl::focusInEvent(event);
    State.FocusArrived();
}

TVekoggetto *GetIndexedControlObject(const TVekundoIndiciList &registry, int index)
{
    auto *control = dynamic_cast<TObjectControl *>(registry.Get(index));
    return control ? control->BoundObject() : nullptr;
}

TVektesto *GetControlPageText(const QObject *control)
{
    const auto *visual = qobject_cast<const TMyyVisual *>(control);
    TVekPageModel *page = visual ? visual->OwnerPage() : nullptr;
    return page ? page->WorkingPageText() : nullptr;
}

ObjectEditingHooks &ObjectEditing()
{
    return plat::services().Get<ObjectEditingHooks>();
}
