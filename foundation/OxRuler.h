// The paragraph ruler without its widget: the four markers (first-line indent, left indent, left margin, right
// margin) with their limits, how dragging one changes the indent and margins in the ruler's unit, where the scale's
// ticks and numbers go, and the tiled background the ruler shares with its panel. Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/Colors.h"
#include "foundation/WOxSplit.h"
#include "foundation/uConvert.h"

#include <QImage>

#include <string>
#include <vector>

class QPainter;

// Which long edge the ticks grow from: posA from the bottom (numbers along the top), posB from the top (numbers
// along the bottom). A vertical ruler reads "bottom" as its right edge.
enum TMarkKind { posA, posB };
enum TRulerKind { rbHorizontal, rbVertical };

// A horizontal ruler sits along the top or bottom of its parent, a vertical one along the left or right.
bool RulerAcceptsAlign(TRulerKind kind, TAlign align);

// How the scale is laid across the ruler: its thickness (height of a horizontal ruler), the band's inset from the
// long edges, the side the ticks grow from and the height of the numbers' font.
struct TOxRulerLook {
    int Thickness = 20;
    int Mark2Size = 3;
    TMarkKind MarkKind = posA;
    int FontHeight = 8;
};

// One tick: at Pos along the ruler, a line from From to To across it; Dark on the half and whole units.
struct TOxRulerTick {
    int Pos, From, To;
    bool Dark;
    bool operator==(const TOxRulerTick &) const = default;
};

// The number of a whole unit, for the tick at Pos; Across is the top of its text on a horizontal ruler.
struct TOxRulerNumber {
    int Pos, Across, Value;
    bool operator==(const TOxRulerNumber &) const = default;
};

struct TOxRulerScale {
    std::vector<TOxRulerTick> Ticks;
    std::vector<TOxRulerNumber> Numbers;
};

// A picture tiled over a control, or its colour when there is none. With Transparent, the picture's bottom-left
// pixel colour lets the control's colour through; with Trick, the tiles line up with the parent's tiling so a
// control shows a seamless background over its parent's.
class TOxBackground {
public:
    const QImage &Picture() const { return picture_; }
    void SetPicture(const QImage &picture);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool Trick = true;

    // The picture, or its transparent copy over Color.
    const QImage &Tile(TColor color) const;
    // Fills Rect (control coordinates) with tiles whose grid passes through -AlignTo, AlignTo being the control's
    // place (with Trick, its place within its parent's parent).
    void Paint(QPainter &painter, const QRect &rect, TColor color, QPoint alignTo) const;

private:
    QImage picture_;
    bool transparent_ = false;
    mutable QImage tile_; // the transparent copy, made for tileColor_
    mutable TColor tileColor_ = 0;
};

// The grid point at or before Corner for tiles of Size whose grid passes through -AlignTo.
QPoint TileStart(QPoint corner, QSize size, QPoint alignTo);

// One marker: its position in pixels from the band's start, its limits, and where its 11-pixel-wide glyph
// stands. Pushed against an allowed limit it resists a number of moves before it goes beyond (drawn black).
class TOxMarkerModel {
public:
    static constexpr int kResist = 8;

    int Kind = 2;   // 0 triangle down, 1 triangle up, 2 small box
    int Offset = 0; // the band's start in the ruler
    int Position = 0;
    bool AllowBelowMin = false, AllowAboveMax = false;

    int MinPos() const { return minPos_; }
    int MaxPos() const { return maxPos_; }
    // A limit that leaves the position outside re-places the marker on it, unless it is out of range.
    void SetMinPos(int v);
    void SetMaxPos(int v);
    bool OutOfRange() const { return outOfRange_; }
    int Resist() const { return resist_; }
    // The glyph's left edge in the ruler.
    int Left() const { return left_; }

    // A drag to V.
    void MoveTo(int v);
    // A value set from outside.
    void PlaceAt(int v);

private:
    void setOutOfRange(bool v);

    int minPos_ = 0, maxPos_ = 0;
    bool outOfRange_ = false;
    int resist_ = kResist;
    int left_ = 0;
};

enum TOxMarkerId { mkIndent, mkLeftIndent, mkLeftMargin, mkRight };

class TOxRulerModel {
public:
    TOxRulerModel();

    TOxMarkerModel &Marker(TOxMarkerId id) { return markers_[id]; }
    const TOxMarkerModel &Marker(TOxMarkerId id) const { return markers_[id]; }

    float Indent() const { return indent_; }       // relative to MargLeft
    float MargLeft() const { return margLeft_; }   // from the band's start
    float MargRight() const { return margRight_; } // from the band's end
    void SetIndent(float x);
    void SetMargLeft(float x);
    void SetMargRight(float x);
    int WindowStartOfs() const { return windowStartOfs_; }
    void SetWindowStartOfs(int v);
    int WindowSize() const { return windowSize_; }
    // Negative sizes are ignored.
    void SetWindowSize(int v);
    float WindowUnits() const { return windowUnits_; }
    TUnitOfMeasure UnitOfMeasure() const { return unit_; }
    // Converts the three values; 10 divisions for centimetres, millimetres and pixels, 12 for the others.
    void SetUnitOfMeasure(TUnitOfMeasure u);
    int Divisions() const { return divisions_; }
    void SetDivisions(int v) { divisions_ = v; }

    // What a drag of each marker changes.
    void IndentMoved();
    void LeftIndentMoved();
    void LeftMarginMoved();
    void RightMoved();
    void MarkerMoved(TOxMarkerId id);

    // IndentText + "  [" + MargLeftText + ":" + MargRightText + "]", the values with 4 significant digits.
    std::string Caption() const;

    // The scale over the band: a tick per division (none at the band's start), numbers on the whole units whose
    // next number still fits; at least 2 divisions are drawn.
    TOxRulerScale Scale(const TOxRulerLook &look) const;

    int ToPixels(float value) const;
    float ToUnits(int pixels) const;

private:
    void updateRightMin();

    TOxMarkerModel markers_[4];
    float indent_ = 0, margLeft_ = 0, margRight_ = 0;
    int windowStartOfs_ = 0, windowSize_ = 200;
    float windowUnits_ = 0;
    TUnitOfMeasure unit_ = umMillimeters;
    int divisions_ = 10;
};
