// The paragraph ruler's widget: the band with ticks and numbers, the four draggable markers with grey ghosts at
// their starting places, the value window and the dotted guide line across the page being edited. Writer only.
#pragma once

#include "foundation/OxRuler.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class TOxRuler;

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

class TOxRuler : public QWidget {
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
};
