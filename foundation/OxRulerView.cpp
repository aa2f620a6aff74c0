#include "foundation/OxRulerView.h"

#include "platform/Win1252.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

int markerTop(TOxMarkerId id, int height, int mark2)
{
    switch (id) {
    case mkIndent: return mark2 - 3;
    case mkLeftMargin: return height - mark2 - 4;
    default: return height - mark2 - 11;
    }
}

// A dotted vertical line the height of its parent that lets the mouse through.
class GuideLine : public QWidget {
public:
    explicit GuideLine(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName("rulerGuideLine");
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(0, 0, 0, height());
    }
};

} // namespace

TOxMarker::TOxMarker(TOxRuler *ruler, TOxMarkerId id, bool ghost)
    : QWidget(ruler), ruler_(ruler), id_(id), ghost_(ghost)
{
    resize(11, id == mkLeftMargin ? 6 : 8);
    if (ghost)
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TOxMarker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TOxMarkerModel &m = ruler_->Model().Marker(id_);
    const QColor face = palette().color(QPalette::Button);
    p.setBrush(!ghost_ && m.OutOfRange() ? QColor(Qt::black) : face);
    p.setPen(ghost_ ? palette().color(QPalette::Dark) : QColor(Qt::black));
    if (m.Kind == 0)
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(10, 2), QPoint(5, 7)}));
    else if (m.Kind == 1)
        p.drawPolygon(QPolygon({QPoint(0, 7), QPoint(10, 7), QPoint(10, 5), QPoint(5, 0)}));
    else
        p.drawRect(0, 0, 10, 5);
}

void TOxMarker::mousePressEvent(QMouseEvent *event)
{
    if (ghost_ || event->button() != Qt::LeftButton)
        return;
    ruler_->MoveStart(this);
    dragging_ = true;
    downX_ = event->position().toPoint().x();
}

void TOxMarker::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    ruler_->MoveMarker(this, event->position().toPoint().x() + ruler_->Model().Marker(id_).Position - downX_);
}

void TOxMarker::mouseReleaseEvent(QMouseEvent *)
{
    if (!dragging_)
        return;
    dragging_ = false;
    ruler_->MoveStop(this);
}

void TOxMarker::mouseDoubleClickEvent(QMouseEvent *)
{
    if (!ghost_)
        ruler_->PutBack(this);
}

TOxRuler::TOxRuler(QWidget *parent) : QWidget(parent)
{
    resize(200, 20);
    QFont f = font();
    f.setPointSize(6);
    setFont(f);
    for (int id = mkIndent; id <= mkRight; ++id) {
        ghosts_[id] = new TOxMarker(this, TOxMarkerId(id), true);
        ghosts_[id]->hide();
    }
    for (int id = mkIndent; id <= mkRight; ++id)
        markers_[id] = new TOxMarker(this, TOxMarkerId(id), false);
    hint_ = new QLabel(this, Qt::ToolTip);
    hint_->setStyleSheet("QLabel { border: 1px solid black; background: #ffffe1; }");
    placeMarkers();
}

TOxRuler::~TOxRuler()
{
    delete guide_.data();
}

QWidget *TOxRuler::HintWindow() const
{
    return hint_;
}

QWidget *TOxRuler::GuideLine() const
{
    return guide_.data();
}

void TOxRuler::placeMarkers()
{
    for (int id = mkIndent; id <= mkRight; ++id) {
        const TOxMarkerModel &m = model_.Marker(TOxMarkerId(id));
        markers_[id]->move(m.Left(), markerTop(TOxMarkerId(id), height(), mark2Size_));
        markers_[id]->setVisible(showControls_);
        markers_[id]->update();
    }
}

void TOxRuler::updateText()
{
    hint_->setText(plat::toQString(model_.Caption()));
    hint_->adjustSize();
    if (hint_->width() > 100)
        hint_->resize(100, hint_->height());
}

void TOxRuler::apply(const std::function<void()> &change, bool repaint)
{
    change();
    placeMarkers();
    updateText();
    if (repaint)
        update();
}

void TOxRuler::SetIndent(float x)
{
    apply([&] { model_.SetIndent(x); }, false);
}

void TOxRuler::SetMargLeft(float x)
{
    apply([&] { model_.SetMargLeft(x); }, false);
}

void TOxRuler::SetMargRight(float x)
{
    apply([&] { model_.SetMargRight(x); }, false);
}

void TOxRuler::SetWindowStartOfs(int v)
{
    apply([&] { model_.SetWindowStartOfs(v); }, true);
}

void TOxRuler::SetWindowSize(int v)
{
    apply([&] { model_.SetWindowSize(v); }, true);
}

void TOxRuler::SetUnitOfMeasure(TUnitOfMeasure u)
{
    apply([&] { model_.SetUnitOfMeasure(u); }, true);
}

void TOxRuler::SetShowControls(bool v)
{
    if (v == showControls_)
        return;
    showControls_ = v;
    placeMarkers();
    update();
}

void TOxRuler::MoveStart(TOxMarker *marker)
{
    target_ = nullptr;
    if (OnGetTarget) {
        QWidget *t = nullptr;
        OnGetTarget(this, t);
        target_ = t;
    }
    if (!hint_->isVisible()) {
        updateText();
        hint_->move(mapToGlobal(QPoint(model_.WindowStartOfs(), height() + 10)));
        hint_->show();
    }
    if (OnMoveStart)
        OnMoveStart(this);
    for (int id = mkIndent; id <= mkRight; ++id) {
        ghosts_[id]->move(markers_[id]->pos());
        ghosts_[id]->show();
    }
    drawGuide(marker, true);
}

void TOxRuler::MoveMarker(TOxMarker *marker, int v)
{
    model_.Marker(marker->Id()).MoveTo(v);
    model_.MarkerMoved(marker->Id());
    placeMarkers();
    drawGuide(marker, true);
    updateText();
}

void TOxRuler::MoveStop(TOxMarker *marker)
{
    for (TOxMarker *g : ghosts_)
        g->hide();
    const std::function<void(QObject *)> *event = nullptr;
    switch (marker->Id()) {
    case mkIndent: event = &OnIndentChangedAfterMove; break;
    case mkLeftIndent: event = &OnIAndLChangedAfterMove; break;
    case mkLeftMargin: event = &OnLeftChangedAfterMove; break;
    case mkRight: event = &OnRightChangedAfterMove; break;
    }
    if (*event)
        (*event)(this);
    hint_->hide();
    drawGuide(marker, false);
    target_ = nullptr;
    if (OnMoveStop)
        OnMoveStop(this);
}

void TOxRuler::PutBack(TOxMarker *marker)
{
    TOxMarkerModel &m = model_.Marker(marker->Id());
    if (!m.OutOfRange())
        return;
    m.PlaceAt(m.Position < m.MinPos() ? m.MinPos() : m.MaxPos());
    model_.MarkerMoved(marker->Id());
    placeMarkers();
    updateText();
}

void TOxRuler::drawGuide(TOxMarker *marker, bool show)
{
    if (!target_ || !show) {
        if (guide_)
            guide_->hide();
        return;
    }
    if (!guide_)
        guide_ = new ::GuideLine(target_);
    else if (guide_->parentWidget() != target_)
        guide_->setParent(target_);
    const int x = target_->mapFromGlobal(marker->mapToGlobal(QPoint(4, 0))).x();
    guide_->setGeometry(x, 0, 1, target_->height());
    guide_->raise();
    guide_->show();
}

void TOxRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (!showControls_)
        return;
    const int mark2 = mark2Size_, start = model_.WindowStartOfs(), size = model_.WindowSize();
    const int divisions = std::max(2, model_.Divisions());
    const int mid = height() / 2, half = divisions >= 10 ? divisions / 2 : divisions;
    double step = 0;
    int factor = 1;
    switch (model_.UnitOfMeasure()) {
    case umCentimetres:
        step = PixelsPerInch() / (2.54 * divisions);
        factor = 1;
        break;
    case umMillimeters:
        step = PixelsPerInch() / (2.54 * divisions);
        factor = 10;
        break;
    case umInches:
        step = PixelsPerInch() / divisions;
        factor = 1;
        break;
    case umPoints:
        step = PixelsPerInch() / divisions;
        factor = 72;
        break;
    case umPica:
        step = PixelsPerInch() / divisions;
        factor = 12;
        break;
    default:
        step = 100 / divisions;
        factor = 100;
        break;
    }
    const QRect band(start, mark2, size, height() - 2 * mark2);
    p.fillRect(band, Qt::white);
    const QColor shadow = palette().color(QPalette::Dark);
    p.setFont(font());
    for (int i = 1; step > 0 && start + i * step < start + size - 1; ++i) {
        const int x = start + static_cast<int>(i * step);
        const bool numbered = i % divisions == 0, halfway = i % half == 0;
        p.setPen(numbered || halfway ? QColor(Qt::black) : shadow);
        const int top = numbered ? mark2 : halfway ? mid - 2 : mid;
        p.drawLine(x, height() - mark2 - 2, x, top);
        if (numbered && (i + divisions) * step < size)
            p.drawText(x + 2, mark2 + p.fontMetrics().ascent(), QString::number(i * factor / divisions));
    }
    p.setPen(shadow);
    p.drawLine(band.topLeft(), band.topRight());
    p.drawLine(band.topLeft(), band.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(band.bottomLeft(), band.bottomRight());
    p.drawLine(band.topRight(), band.bottomRight());
}
