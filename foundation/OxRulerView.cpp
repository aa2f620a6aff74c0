/*
 * Draws the ruler and turns mouse drags on its marker widgets into changes of the ruler model. A
 * press, move and release on a marker call the ruler's MoveStart, MoveMarker and MoveStop; the
 * model works out limits and values, and the ruler then moves the marker widgets to match. During
 * a drag, ghosts show where the markers began, a hint window shows the values, and a guide line
 * crosses a target widget supplied by a callback. Ruler and panel share a base that tiles their
 * background in step with their position.
 */
#include "foundation/OxRulerView.h"

#include "foundation/WOxSplitView.h"
#include "platform/Win1252.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

namespace {

// At a height of 20 and an inset of 3 the first-line marker starts at 0, the triangles at 6 and
// the left margin's box at 13, so that the left indent's 8-pixel triangle and the box share one
// row.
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
        // The line lies on top of the target widget, which would otherwise lose the mouse events
        // along it.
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
    // Just large enough for the shapes in paintEvent, whose outlines reach x = 10 and y = 7, or y
    // = 5 for the box.
    resize(11, id == mkLeftMargin ? 6 : 8);
    if (ghost)
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TOxMarker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TOxMarkerModel &m = ruler_->Model().Marker(id_);
    const QColor face = ToQColor(clBtnFace), shadow = ToQColor(clBtnShadow), light = ToQColor(clBtnHighlight);
    // A ghost marks where the drag began, so it does not take on the live marker's out-of-range
    // black.
    const bool black = !ghost_ && m.OutOfRange();
    p.setBrush(black ? QColor(Qt::black) : face);
    p.setPen(ghost_ ? shadow : QColor(Qt::black));
    if (m.Kind == 0)
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(10, 2), QPoint(5, 7)}));
    else if (m.Kind == 1)
        p.drawPolygon(QPolygon({QPoint(0, 7), QPoint(10, 7), QPoint(10, 5), QPoint(5, 0)}));
    else
        p.drawRect(0, 0, 10, 5);
    if (ghost_ || black)
        return;
    // Lit from the top left: highlight on the upper and left inner edges, shadow on the lower and right ones.
    if (m.Kind == 0) {
        p.setPen(light);
        p.drawLine(1, 1, 9, 1);
        p.setPen(shadow);
        p.drawLine(9, 2, 6, 5);
    } else if (m.Kind == 1) {
        p.setPen(light);
        p.drawLine(1, 6, 5, 2);
        p.setPen(shadow);
        p.drawLine(2, 6, 9, 6);
    } else {
        p.setPen(light);
        p.drawLine(1, 1, 9, 1);
        p.drawLine(1, 1, 1, 4);
        p.setPen(shadow);
        p.drawLine(2, 4, 9, 4);
        p.drawLine(9, 1, 9, 4);
    }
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
    // The event's x counts from the marker, which itself moves during the drag, so the position is
    // added each time. Grabbed at 5 with the marker at 50, a pointer at 8 asks for 53; once the
    // marker has followed, the pointer is at 5 again and still asks for 53.
    ruler_->MoveMarker(this, event->position().toPoint().x() + ruler_->Model().Marker(id_).Position - downX_);
}

void TOxMarker::mouseReleaseEvent(QMouseEvent *)
{
    if (!dragging_)
        return;
    dragging_ = false;
    ruler_->MoveStop(this);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so no new
// drag begins and the release that follows is ignored.
void TOxMarker::mouseDoubleClickEvent(QMouseEvent *)
{
    if (!ghost_)
        ruler_->PutBack(this);
}

TOxRuler::TOxRuler(QWidget *parent) : TOxTiledControl(parent)
{
    resize(200, 20);
    QFont f = font();
    f.setPointSize(6);
    setFont(f);
    // The ghosts are created first because later siblings are stacked above earlier ones; the real
    // markers thus cover them.
    for (int id = mkIndent; id <= mkRight; ++id) {
        ghosts_[id] = new TOxMarker(this, TOxMarkerId(id), true);
        ghosts_[id]->hide();
    }
    for (int id = mkIndent; id <= mkRight; ++id)
        markers_[id] = new TOxMarker(this, TOxMarkerId(id), false);
    // The ToolTip flag makes the label a window of its own, which can stand outside the ruler's
    // area while the ruler still owns it.
    hint_ = new QLabel(this, Qt::ToolTip);
    hint_->setStyleSheet("QLabel { border: 1px solid black; background: #ffffe1; }");
    placeMarkers();
}

TOxRuler::~TOxRuler()
{
    // The line's parent is the target widget, so Qt does not delete it along with the ruler.
    // Without a line the pointer is null and nothing happens.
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
        markers_[id]->setVisible(showControls_ && rulerKind_ == rbHorizontal);
        markers_[id]->update();
    }
}

void TOxRuler::updateText()
{
    hint_->setText(plat::toQString(model_.Caption()));
    hint_->adjustSize();
    // Longer captions are cut off at 100 pixels.
    if (hint_->width() > 100)
        hint_->resize(100, hint_->height());
}

// The change runs first, since the marker places and the hint text are read from the model. The
// repaint is for changes that alter the band or scale; indent and margins move only child widgets,
// which repaint themselves.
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
    // Asked anew for each drag; if the callback is not set or leaves the pointer null, the drag
    // goes on without a guide line.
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
    // The ghosts copy the places before the first move, so they keep the starting layout of all
    // four markers, including those that move along with the dragged one.
    for (int id = mkIndent; id <= mkRight; ++id) {
        ghosts_[id]->move(markers_[id]->pos());
        ghosts_[id]->show();
    }
    drawGuide(marker, true);
}

void TOxRuler::MoveMarker(TOxMarker *marker, int v)
{
    // MoveTo settles the position, with limits and resistance, before MarkerMoved derives the
    // values from it. The widgets are placed before drawGuide, which reads the marker's place on
    // screen.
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
    // Points at the handler instead of copying it; the four ids each set it, so the test below is
    // for an empty handler, not a null pointer.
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
    // Comes last, after the change event, with the hint and guide line already hidden and the
    // target forgotten.
    if (OnMoveStop)
        OnMoveStop(this);
}

void TOxRuler::PutBack(TOxMarker *marker)
{
    TOxMarkerModel &m = model_.Marker(marker->Id());
    if (!m.OutOfRange())
        return;
    // The limit itself counts as in range, so placing the marker there also clears the black state
    // and restores the resistance: from -12 with a minimum of 0 it returns to 0.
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
    // The scope operator is needed because inside the ruler the plain name means its GuideLine()
    // method.
    if (!guide_)
        guide_ = new ::GuideLine(target_);
    else if (guide_->parentWidget() != target_)
        guide_->setParent(target_);
    // Goes through screen coordinates because the target need not be an ancestor or sibling of the
    // marker.
    const int x = target_->mapFromGlobal(marker->mapToGlobal(QPoint(4, 0))).x();
    guide_->setGeometry(x, 0, 1, target_->height());
    guide_->raise();
    // Needed after a change of parent too, as setParent hides the widget.
    guide_->show();
}

// Adds the parent's place so that nested controls continue one grid: a control at (10, 5) in a
// parent at (30, 20) yields (40, 25). The position of a window is its place on the screen and is
// left out.
QPoint BackgroundAlignment(const QWidget *control, bool trick)
{
    QPoint at = control->isWindow() ? QPoint() : control->pos();
    const QWidget *parent = control->parentWidget();
    if (trick && parent && !parent->isWindow())
        at += parent->pos();
    return at;
}

void TOxTiledControl::SetColor(TColor c)
{
    color_ = c;
    update();
}

void TOxTiledControl::SetBackground(const QImage &picture)
{
    background_.SetPicture(picture);
    update();
}

void TOxTiledControl::SetBackgroundTransparent(bool v)
{
    background_.SetTransparent(v);
    update();
}

void TOxTiledControl::SetBackgroundTrick(bool v)
{
    background_.Trick = v;
    update();
}

void TOxTiledControl::PaintBackground(QPainter &painter, const QRect &rect) const
{
    background_.Paint(painter, rect, color_, BackgroundAlignment(this, background_.Trick));
}

void TOxTiledControl::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The tiling depends on the position, so pixels drawn at the old place would no longer line up
    // with the parent's.
    if (parentWidget())
        update();
}

void TOxRuler::SetMark2Size(int v)
{
    if (v == mark2Size_)
        return;
    mark2Size_ = v;
    placeMarkers();
    update();
}

void TOxRuler::SetMarkSize(int v)
{
    markSize_ = v;
    update();
}

void TOxRuler::SetMarkKind(TMarkKind v)
{
    markKind_ = v;
    update();
}

void TOxRuler::SetDivisions(int v)
{
    model_.SetDivisions(v);
    update();
}

void TOxRuler::SetRulerKind(TRulerKind v)
{
    if (v == rulerKind_)
        return;
    rulerKind_ = v;
    // An alignment accepted for the old kind is refused for the new one, so it is dropped first;
    // alNone suits both kinds.
    SetAlignRuler(TAlign::alNone);
    // Swaps the sides, so a ruler of 200 by 20 becomes 20 by 200.
    resize(height(), width());
    placeMarkers();
    update();
}

void TOxRuler::SetAlignRuler(TAlign a)
{
    if (!RulerAcceptsAlign(rulerKind_, a))
        return;
    align_ = a;
    TAlignedPanel::SetAlign(this, a);
}

void TOxRuler::SetWindowColor(TColor c)
{
    windowColor_ = c;
    update();
}

void TOxRuler::SetWindowTransparent(bool v)
{
    windowTransparent_ = v;
    update();
}

void TOxRuler::SetBevel(TPanelBevel v)
{
    bevel_ = v;
    update();
}

TOxRulerScale TOxRuler::Scale() const
{
    const int thickness = rulerKind_ == rbHorizontal ? height() : width();
    return model_.Scale({thickness, mark2Size_, markKind_, fontMetrics().height()});
}

void TOxRuler::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The marks use system colours and the numbers' place depends on the font height, so either
    // change makes the drawing outdated.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
}

void TOxRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintBackground(p, rect());
    // Without controls the ruler is bare background: band, scale and bevel are left out as well as
    // the markers.
    if (!showControls_)
        return;
    const bool horizontal = rulerKind_ == rbHorizontal;
    const int thickness = horizontal ? height() : width();
    // Positions along and across the ruler, turned for a vertical one.
    const auto at = [horizontal](int along, int across) {
        return horizontal ? QPoint(along, across) : QPoint(across, along);
    };
    const auto box = [&](int along, int across, int length, int depth) {
        return horizontal ? QRect(along, across, length, depth) : QRect(across, along, depth, length);
    };
    const int mark2 = mark2Size_, start = model_.WindowStartOfs(), size = model_.WindowSize();
    // Inset on both long edges: a thickness of 20 with an inset of 3 leaves a band 14 deep, in
    // rows 3 to 16. It is filled before the ticks and numbers, which would otherwise be covered.
    const QRect band = box(start, mark2, size, thickness - 2 * mark2);
    if (!windowTransparent_)
        p.fillRect(band, ToQColor(windowColor_));
    p.setFont(font());
    const QColor shadow = ToQColor(clBtnShadow), light = ToQColor(clBtnHighlight);
    const TOxRulerScale scale = Scale();
    for (const TOxRulerTick &t : scale.Ticks) {
        p.setPen(t.Dark ? QColor(Qt::black) : shadow);
        p.drawLine(at(t.Pos, t.From), at(t.Pos, t.To));
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    const QFontMetrics metrics(font());
    for (const TOxRulerNumber &n : scale.Numbers) {
        const QString text = QString::number(n.Value);
        // Beside the tick: 2 pixels after it along the ruler, and on a vertical ruler centred across it.
        const QPoint topLeft = horizontal ? QPoint(n.Pos + 2, n.Across)
                                          : QPoint((thickness - metrics.horizontalAdvance(text)) / 2, n.Pos + 2);
        p.drawText(QRect(topLeft, QSize(metrics.horizontalAdvance(text) + 1, metrics.height())),
                   Qt::AlignLeft | Qt::AlignTop, text);
    }
    if (bevel_ == TPanelBevel::bvNone)
        return;
    // Light is taken to come from the top left: a lowered band has its top and left edges in
    // shadow and the other two lit, a raised one the reverse.
    p.setPen(bevel_ == TPanelBevel::bvLowered ? shadow : light);
    p.drawLine(band.topLeft(), band.topRight());
    p.drawLine(band.topLeft(), band.bottomLeft());
    p.setPen(bevel_ == TPanelBevel::bvRaised ? shadow : light);
    p.drawLine(band.bottomLeft(), band.bottomRight());
    p.drawLine(band.topRight(), band.bottomRight());
}

TOxPanel::TOxPanel(QWidget *parent) : TOxTiledControl(parent)
{
    resize(100, 40);
}

void TOxPanel::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Painting just the exposed part leaves no seams, because the tile grid is fixed by the
    // panel's position and not by the rectangle's corner.
    PaintBackground(p, event->rect());
}
