// The paragraph ruler without its widget: the four markers (first-line indent, left indent, left margin, right
// margin) with their limits, and how dragging one changes the indent and margins in the ruler's unit. Writer only.
#pragma once

#include "foundation/uConvert.h"

#include <string>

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
