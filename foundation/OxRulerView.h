// The paragraph ruler's widget: the band with ticks and numbers over a tiled background, the four draggable markers
// with grey ghosts at their starting places, the value window and the dotted guide line across the page being
// edited; and the panel with the same tiled background. Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/ColorIdents.h"
#include "foundation/OxRuler.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class TOxRuler;

// A control painted over a tiled background (the ruler and the panel): its colour, the picture, and the tiles
// lined up with its place, which is why a move repaints it.
class TOxTiledControl : public QWidget {
    Q_OBJECT
public:
    explicit TOxTiledControl(QWidget *parent = nullptr) : QWidget(parent) {}

    TColor Color() const { return color_; }
    void SetColor(TColor c);
    const TOxBackground &Background() const { return background_; }
    void SetBackground(const QImage &picture);
    void SetBackgroundTransparent(bool v);
    void SetBackgroundTrick(bool v);

protected:
    void PaintBackground(QPainter &painter, const QRect &rect) const;
    void moveEvent(QMoveEvent *event) override;

private:
    TColor color_ = clBtnFace;
    TOxBackground background_;
};

// One marker glyph; a ghost only shows where its live marker started.
class TOxMarker : public QWidget {
    Q_OBJECT
public:
    TOxMarker(TOxRuler *ruler, TOxMarkerId id, bool ghost);
    TOxMarkerId Id() const { return id_; }
    bool Dragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TOxRuler *ruler_;
    TOxMarkerId id_;
    bool ghost_;
    bool dragging_ = false;
    int downX_ = 0;
};

class TOxRuler : public TOxTiledControl {
    Q_OBJECT
public:
    explicit TOxRuler(QWidget *parent = nullptr);
    ~TOxRuler() override;

    TOxRulerModel &Model() { return model_; }
    TOxMarker *MarkerWidget(TOxMarkerId id) const { return markers_[id]; }
    TOxMarker *GhostWidget(TOxMarkerId id) const { return ghosts_[id]; }
    QWidget *HintWindow() const;
    // The guide line over the target while a marker is dragged; nothing when no target was given.
    QWidget *GuideLine() const;

    void SetIndent(float x);
    void SetMargLeft(float x);
    void SetMargRight(float x);
    void SetWindowStartOfs(int v);
    void SetWindowSize(int v);
    void SetUnitOfMeasure(TUnitOfMeasure u);
    bool ShowControls() const { return showControls_; }
    void SetShowControls(bool v);
    int Mark2Size() const { return mark2Size_; }
    // Re-places the markers across the ruler.
    void SetMark2Size(int v);
    int MarkSize() const { return markSize_; }
    void SetMarkSize(int v);
    TMarkKind MarkKind() const { return markKind_; }
    void SetMarkKind(TMarkKind v);
    int Divisions() const { return model_.Divisions(); }
    void SetDivisions(int v);
    TRulerKind RulerKind() const { return rulerKind_; }
    // Exchanges width and height and drops the alignment. The markers belong to a horizontal ruler: a vertical
    // one shows its scale only.
    void SetRulerKind(TRulerKind v);
    TAlign AlignRuler() const { return align_; }
    // Along the top or bottom of the parent (vertical: left or right), or free; other sides are ignored.
    void SetAlignRuler(TAlign a);
    TColor WindowColor() const { return windowColor_; }
    void SetWindowColor(TColor c);
    bool WindowTransparent() const { return windowTransparent_; }
    void SetWindowTransparent(bool v);
    TPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TPanelBevel v);
    // The scale as painted now.
    TOxRulerScale Scale() const;

    std::function<void(QObject *sender)> OnIndentChangedAfterMove, OnLeftChangedAfterMove, OnIAndLChangedAfterMove,
        OnRightChangedAfterMove, OnMoveStart, OnMoveStop;
    // Asked at the start of a drag for the widget that gets the guide line.
    std::function<void(QObject *sender, QWidget *&target)> OnGetTarget;

    // The marker's side of a drag.
    void MoveStart(TOxMarker *marker);
    void MoveMarker(TOxMarker *marker, int v);
    void MoveStop(TOxMarker *marker);
    void PutBack(TOxMarker *marker);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Runs a change of the model, then re-places the markers and the value text.
    void apply(const std::function<void()> &change, bool repaint);
    void placeMarkers();
    void updateText();
    void drawGuide(TOxMarker *marker, bool show);

    TOxRulerModel model_;
    std::array<TOxMarker *, 4> markers_{};
    std::array<TOxMarker *, 4> ghosts_{};
    QLabel *hint_;
    QPointer<QWidget> target_;
    QPointer<QWidget> guide_;
    bool showControls_ = true;
    int mark2Size_ = 3;
    int markSize_ = 3;
    TMarkKind markKind_ = posA;
    TRulerKind rulerKind_ = rbHorizontal;
    TAlign align_ = TAlign::alNone;
    TColor windowColor_ = clWindow;
    bool windowTransparent_ = false;
    TPanelBevel bevel_ = TPanelBevel::bvLowered;
};

// A panel whose background is a tiled picture, as the ruler's.
class TOxPanel : public TOxTiledControl {
    Q_OBJECT
public:
    explicit TOxPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Where a control's tiles line up: its place in its parent, and with Trick also its parent's place in a parent
// that is not a window (a window's place on the screen would shift the tiles as it moves).
QPoint BackgroundAlignment(const QWidget *control, bool trick);
