// The splitter bars and the panels they work in: `TAlignedPanel` keeps its children aligned to its sides,
// `TWOxSplit` resizes a side-aligned target by a drag (a line follows the mouse, the target changes at the end),
// `TVekSplit` is the bar between frames, which also places itself beside its target, `TTigerSplit` the striped bar
// of the frames' draggable edges, and `TNoBgPaintPanel` the panel that draws nothing unless it has a margin.
#pragma once

#include "foundation/Colors.h"
#include "foundation/WOxSplit.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

// A panel whose children sit along its sides or fill it, as their alignment says; free children stay where they
// are. It aligns them again when it is resized and when Realign is called (after a child's size changed).
class TAlignedPanel : public QWidget {
    Q_OBJECT
public:
    explicit TAlignedPanel(QWidget *parent = nullptr);

    static void SetAlign(QWidget *control, TAlign align);
    static TAlign AlignOf(const QWidget *control);
    // Aligns the parent of Control again when it is an aligned panel.
    static void RealignParentOf(QWidget *control);

    // The area the aligned children share.
    virtual QRect AlignClientRect() const { return rect(); }
    void Realign();
    // While disabled, Realign does nothing (a caller sizing several children at once aligns once at the end).
    void DisableAlign() { ++alignLocks_; }
    void EnableAlign();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int alignLocks_ = 0;
};

// A panel's face: Rect filled with Color inside a black outline.
void PaintPanelFace(QPainter &painter, const QRect &rect, TColor color);

class TWOxSplit : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TWOxSplit *sender)>;

    explicit TWOxSplit(QWidget *parent = nullptr);
    ~TWOxSplit() override;

    QWidget *TargetControl() const { return target_.data(); }
    // A target must sit along one side; anything else (and nil, or the splitter itself) leaves no target.
    virtual void SetTargetControl(QWidget *target);
    unsigned Mintargetlimit() const { return minLimit_; }
    unsigned MaxTargetLimit() const { return maxLimit_; }
    void SetMintargetlimit(unsigned value) { minLimit_ = value; }
    void SetMaxTargetLimit(unsigned value) { maxLimit_ = value; }
    bool Sizeable() const { return sizeable_; }
    void SetSizeable(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    TNotifyEvent OnBeginSplit, OnMoveSplit, OnEndingSplit, OnEndSplit;

    bool Vertical() const { return vertical_; }
    bool Splitting() const { return splitting_; }
    QPoint DragPoint() const { return dragPoint_; }
    TAlign Align() const { return TAlignedPanel::AlignOf(this); }

    virtual void BeginSplit();
    virtual void MoveSplit(int x, int y);
    virtual void EndSplit();
    TSplitTargetSize CalcTargetSize() const;
    // The line shown while dragging, in the parent's coordinates.
    QRect DragLineRect() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateCursor();

private:
    void targetGone();
    void showLine();

    QPointer<QWidget> target_;
    QMetaObject::Connection targetWatch_;
    unsigned minLimit_ = 0, maxLimit_ = 0;
    bool sizeable_ = true, vertical_ = false, splitting_ = false;
    QPoint dragPoint_;
    TColor color_;
    QPointer<QWidget> line_;
};

class TVekSplit : public TWOxSplit {
    Q_OBJECT
public:
    explicit TVekSplit(QWidget *parent = nullptr);
    // Also stands at the target's far edge.
    void SetTargetControl(QWidget *target) override;
};

class TTigerSplit : public TWOxSplit {
    Q_OBJECT
public:
    explicit TTigerSplit(QWidget *parent = nullptr);

    TPanelBevel TigerBevel() const { return tigerBevel_; }
    bool Tiger() const { return tiger_; }
    int LineStep() const { return lineStep_; }
    int Trucco() const { return trucco_; }
    void SetTigerBevel(TPanelBevel value);
    void SetTiger(bool value);
    // Steps of 0 or less are ignored.
    void SetLineStep(int value);
    void SetTrucco(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TPanelBevel tigerBevel_ = TPanelBevel::bvNone;
    bool tiger_ = true;
    int lineStep_ = 10, trucco_ = 0;
};

class TNoBgPaintPanel : public TAlignedPanel {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TNoBgPaintPanel *sender)>;
    explicit TNoBgPaintPanel(QWidget *parent = nullptr);

    int Margin() const { return margin_; }
    // A margin makes the panel opaque: it paints its colour, an outline and its caption in the margin.
    void SetMargin(int value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &caption);

    TNotifyEvent OnPaint, OnMyClick;

    QRect AlignClientRect() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int margin_ = 0;
    bool transparent_ = true;
    TColor color_;
    std::string caption_;
};
