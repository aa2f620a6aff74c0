/*
 * Lays out a panel's children by their alignment and lets a bar among them be dragged to resize a
 * neighbour. Setting an alignment, resizing the panel or releasing the last alignment lock leads
 * to Realign, which passes the children's geometry through AlignBounds. A drag runs from
 * BeginSplit through MoveSplit to EndSplit, which share the drag offset: only a line widget
 * follows the mouse, and the target is resized at the release, after which its parent is
 * realigned.
 */
#include "foundation/WOxSplitView.h"

#include "foundation/ColorIdents.h"
#include "platform/Win1252.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

namespace {

// The alignment is stored as a dynamic property on the control itself, so any QWidget can be
// aligned without a class of its own.
constexpr const char *kAlignProperty = "pmAlign";

void paintCaption(QPainter &painter, const QRect &rect, const std::string &caption)
{
    if (caption.empty())
        return;
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignCenter, plat::toQString(caption));
}

} // namespace

void PaintPanelFace(QPainter &painter, const QRect &rect, TColor color)
{
    painter.fillRect(rect, ToQColor(color));
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is drawn
    // one smaller to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// ---- TAlignedPanel

TAlignedPanel::TAlignedPanel(QWidget *parent) : QWidget(parent) {}

void TAlignedPanel::SetAlign(QWidget *control, TAlign align)
{
    control->setProperty(kAlignProperty, static_cast<int>(align));
    RealignParentOf(control);
}

TAlign TAlignedPanel::AlignOf(const QWidget *control)
{
    const QVariant v = control->property(kAlignProperty);
    return v.isValid() ? static_cast<TAlign>(v.toInt()) : TAlign::alNone;
}

void TAlignedPanel::RealignParentOf(QWidget *control)
{
    if (auto *panel = qobject_cast<TAlignedPanel *>(control->parentWidget()))
        panel->Realign();
}

// The children's present geometry is the input, so a side control keeps the thickness it has now
// and its place among its neighbours follows from where it stands.
void TAlignedPanel::Realign()
{
    if (alignLocks_ > 0)
        return;
    std::vector<QWidget *> children;
    std::vector<TAlignItem> items;
    for (QObject *o : QObject::children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // Windows such as dialogs may be children too, but their geometry is in screen coordinates
        // and takes no room here.
        if (!w || w->isWindow())
            continue;
        children.push_back(w);
        // A child not yet shown counts as shown unless it was hidden on purpose.
        items.push_back({AlignOf(w), w->geometry(), !w->isHidden()});
    }
    const std::vector<QRect> bounds = AlignBounds(AlignClientRect(), items);
    for (std::size_t i = 0; i < children.size(); ++i)
        if (items[i].Visible && items[i].Align != TAlign::alNone && bounds[i] != children[i]->geometry())
            children[i]->setGeometry(bounds[i]);
}

void TAlignedPanel::EnableAlign()
{
    // Only the call that brings the count from 1 to 0 realigns, making up for the passes skipped
    // under the lock; a surplus call leaves the count at 0.
    if (alignLocks_ > 0 && --alignLocks_ == 0)
        Realign();
}

void TAlignedPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Realign();
}

// ---- TWOxSplit

TWOxSplit::TWOxSplit(QWidget *parent) : QWidget(parent), color_(clBtnFace)
{
    resize(3, 100);
    setFocusPolicy(Qt::NoFocus);
}

TWOxSplit::~TWOxSplit()
{
    // The drag line is a child of the splitter's parent, so Qt would not delete it along with the
    // splitter.
    delete line_.data();
}

void TWOxSplit::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TWOxSplit::SetTargetControl(QWidget *target)
{
    // Without this the end of a former target would still call targetGone and drop the new one.
    disconnect(targetWatch_);
    if (!target || target == this || !SplitterAcceptsTarget(TAlignedPanel::AlignOf(target))) {
        target_ = nullptr;
        TAlignedPanel::SetAlign(this, TAlign::alNone);
        vertical_ = false;
        unsetCursor();
        return;
    }
    target_ = target;
    targetWatch_ = connect(target, &QObject::destroyed, this, [this] { targetGone(); });
    vertical_ = IsVerticalAlign(TAlignedPanel::AlignOf(target));
    // The splitter docks to the same side as its target, and this call realigns the parent at
    // once.
    TAlignedPanel::SetAlign(this, TAlignedPanel::AlignOf(target));
    updateCursor();
}

// Runs from the target's destroyed signal. A drag cut short here calls neither OnEndingSplit nor
// OnEndSplit.
void TWOxSplit::targetGone()
{
    if (splitting_) {
        // The drag ends before the target goes; the size it would have had is not applied to a dying widget.
        splitting_ = false;
        delete line_.data();
        dragPoint_ = {};
    }
    target_ = nullptr;
    TAlignedPanel::SetAlign(this, TAlign::alNone);
    unsetCursor();
}

void TWOxSplit::SetSizeable(bool value)
{
    if (value == sizeable_)
        return;
    sizeable_ = value;
    updateCursor();
}

void TWOxSplit::updateCursor()
{
    if (!sizeable_ || !target_)
        unsetCursor();
    else
        setCursor(vertical_ ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void TWOxSplit::BeginSplit()
{
    SetTargetControl(target_.data()); // a target whose alignment changed meanwhile is dropped
    if (!parentWidget() || !target_)
        return;
    const TAlign align = TAlignedPanel::AlignOf(target_.data());
    if (vertical_ != IsVerticalAlign(align))
        return;
    if (OnBeginSplit)
        OnBeginSplit(this);
    splitting_ = true;
    dragPoint_ = {};
    showLine();
}

TSplitTargetSize TWOxSplit::CalcTargetSize() const
{
    if (!target_ || !parentWidget())
        return {};
    const QSize parent = parentWidget()->size();
    // The leading :: picks the free function; without it the name would find this method.
    return ::CalcTargetSize(TAlignedPanel::AlignOf(target_.data()), target_->size(), dragPoint_,
                            vertical_ ? parent.width() : parent.height(), minLimit_, maxLimit_);
}

// x and y are relative to the splitter, which stays put while the line moves, so they are the
// whole offset since the press, not a step. Only the coordinate across the bar is taken.
void TWOxSplit::MoveSplit(int x, int y)
{
    if (OnMoveSplit)
        OnMoveSplit(this);
    if (vertical_)
        dragPoint_.setX(x);
    else
        dragPoint_.setY(y);
    const TSplitTargetSize size = CalcTargetSize();
    // For a left target 100 wide with a minimum of 30, a drag to -90 would give 10; the size
    // becomes 30 and the offset 30 - 100 = -70.
    if (size.Clipped && target_) {
        // The line stops where the limit is, so the target ends exactly at it however fast the mouse moved.
        const int offset = DragOffsetForSize(TAlignedPanel::AlignOf(target_.data()), target_->size(), size.Size);
        if (vertical_)
            dragPoint_.setX(offset);
        else
            dragPoint_.setY(offset);
    }
    showLine();
}

// The order matters to handlers: OnEndingSplit runs with the line still shown and the target at
// its old size, OnEndSplit after the resize. The drag offset must last until the size has been
// calculated from it.
void TWOxSplit::EndSplit()
{
    splitting_ = false;
    if (OnEndingSplit)
        OnEndingSplit(this);
    delete line_.data();
    if (target_) {
        // The size can be negative when the room to be left exceeds the parent: 100 - 120 gives
        // -20, taken as 0.
        const int size = std::max(CalcTargetSize().Size, 0);
        if (vertical_)
            target_->resize(size, target_->height());
        else
            target_->resize(target_->width(), size);
        // Resizing a child does not make its panel lay out again, so the neighbours would keep
        // their old places.
        TAlignedPanel::RealignParentOf(target_.data());
    }
    dragPoint_ = {};
    if (OnEndSplit)
        OnEndSplit(this);
}

// In the parent's coordinates. A vertical bar 3 by 200 at (120, 0) dragged by 40 gives a line at
// (160, -10), 3 wide and 210 high, as it starts 10 pixels above the bar.
QRect TWOxSplit::DragLineRect() const
{
    const QPoint at = mapToParent(dragPoint_);
    const QPoint end = mapToParent(QPoint(width(), height()));
    if (vertical_)
        return {at.x(), at.y() - 10, width(), end.y() - at.y() + 10};
    return {at.x(), at.y(), end.x() - at.x(), height()};
}

void TWOxSplit::showLine()
{
    if (!parentWidget())
        return;
    if (!line_) {
        // As a child of the parent the line can lie over the splitter's siblings; it has no
        // alignment set, so Realign leaves it where it is.
        line_ = new QWidget(parentWidget());
        line_->setAttribute(Qt::WA_TransparentForMouseEvents);
        line_->setAutoFillBackground(true);
        QPalette pal = line_->palette();
        pal.setColor(QPalette::Window, QColor(96, 96, 96));
        line_->setPalette(pal);
    }
    line_->setGeometry(DragLineRect());
    line_->raise();
    line_->show();
}

void TWOxSplit::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Starts only with the left button alone and no modifier key held.
    if (sizeable_ && event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton &&
        event->modifiers() == Qt::NoModifier) {
        // The widget pressed gets the mouse until the release (Qt's implicit grab), so no capture is taken.
        BeginSplit();
    }
}

void TWOxSplit::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (splitting_ && parentWidget()) {
        const QPoint p = event->position().toPoint();
        MoveSplit(p.x(), p.y());
    }
}

void TWOxSplit::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (splitting_)
        EndSplit();
}

void TWOxSplit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(color_));
}

// ---- TVekSplit

TVekSplit::TVekSplit(QWidget *parent) : TWOxSplit(parent)
{
    resize(3, 3);
}

void TVekSplit::SetTargetControl(QWidget *target)
{
    TWOxSplit::SetTargetControl(target);
    if (QWidget *t = TargetControl()) {
        // Puts the bar at the target's far edge, so that a later alignment pass, which sorts by
        // position, finds a left or top bar after its target.
        if (Vertical())
            move(t->x() + t->width(), y());
        else
            move(x(), t->y() + t->height());
    }
}

// ---- TTigerSplit

TTigerSplit::TTigerSplit(QWidget *parent) : TWOxSplit(parent) {}

void TTigerSplit::SetTigerBevel(TPanelBevel value)
{
    if (value == tigerBevel_)
        return;
    tigerBevel_ = value;
    update();
}

void TTigerSplit::SetTiger(bool value)
{
    if (value == tiger_)
        return;
    tiger_ = value;
    update();
}

void TTigerSplit::SetLineStep(int value)
{
    // Zero must be kept out because paintEvent divides by the step.
    if (value <= 0 || value == lineStep_)
        return;
    lineStep_ = value;
    update();
}

void TTigerSplit::SetTrucco(int value)
{
    if (value == trucco_)
        return;
    trucco_ = value;
    update();
}

void TTigerSplit::paintEvent(QPaintEvent *event)
{
    // The base fills the background and its painter ends on return, before a second one is opened
    // on the same widget.
    TWOxSplit::paintEvent(event);
    if (!tiger_)
        return;
    QPainter p(this);
    const QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    const bool raised = tigerBevel_ == TPanelBevel::bvRaised;
    const int w = width(), h = height();
    const TAlign align = Align();
    if (align == TAlign::alTop || align == TAlign::alBottom) {
        // A width of 100 with a step of 10 gives 9 lines, at 10 to 90 plus trucco_; a width below
        // two steps gives none or one less than none, and the loops do not run when n is below 1.
        const int n = w / lineStep_ - 1;
        p.setPen(light);
        if (raised)
            p.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(trucco_, 0), QPoint(trucco_, h - 1)}));
        for (int i = 1; i <= n; ++i)
            p.drawLine(i * lineStep_ + trucco_, 2, i * lineStep_ + trucco_, h - 2);
        p.setPen(dark);
        if (raised)
            p.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(trucco_, h - 1)}));
        // Dark lines one pixel beside the light ones give each stripe its relief.
        for (int i = 1; i <= n; ++i)
            p.drawLine(i * lineStep_ + trucco_ + 1, 2, i * lineStep_ + trucco_ + 1, h - 2);
        return;
    }
    const int n = h / lineStep_ - 1;
    p.setPen(light);
    if (raised)
        p.drawPolyline(QPolygon({QPoint(w - 1, trucco_), QPoint(0, trucco_), QPoint(0, h - 1)}));
    for (int i = 1; i <= n; ++i)
        p.drawLine(2, i * lineStep_ + trucco_, w - 2, i * lineStep_ + trucco_);
    p.setPen(dark);
    if (raised)
        p.drawPolyline(QPolygon({QPoint(w - 1, trucco_), QPoint(w - 1, h - 1), QPoint(0, h - 1)}));
    for (int i = 1; i <= n; ++i)
        p.drawLine(2, i * lineStep_ + trucco_ + 1, w - 2, i * lineStep_ + trucco_ + 1);
}

// ---- TNoBgPaintPanel

TNoBgPaintPanel::TNoBgPaintPanel(QWidget *parent) : TAlignedPanel(parent), color_(clBtnFace) {}

void TNoBgPaintPanel::SetMargin(int value)
{
    if (value == margin_)
        return;
    margin_ = value;
    // Without a margin the panel paints neither face nor caption, leaving the drawing to OnPaint.
    transparent_ = margin_ == 0;
    Realign();
    update();
}

void TNoBgPaintPanel::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TNoBgPaintPanel::SetCaption(const std::string &caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

QRect TNoBgPaintPanel::AlignClientRect() const
{
    // A panel of 200 by 100 with a margin of 5 leaves its children 190 by 90 at (5, 5).
    return rect().adjusted(margin_, margin_, -margin_, -margin_);
}

void TNoBgPaintPanel::paintEvent(QPaintEvent *)
{
    if (!transparent_) {
        // The painter's scope closes before OnPaint is called, so the handler can open its own on
        // this panel.
        QPainter p(this);
        PaintPanelFace(p, rect(), color_);
        paintCaption(p, rect(), caption_);
    }
    if (OnPaint)
        OnPaint(this);
}

void TNoBgPaintPanel::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && OnMyClick)
        OnMyClick(this);
}
