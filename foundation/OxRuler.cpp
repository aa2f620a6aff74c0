/*
 * Keeps a paragraph's indent and margins as measurements and as marker positions in pixels, and
 * computes the scale and background tiling to draw with them. Values set from outside go from
 * units to pixels through PlaceAt; a drag goes the other way, first MoveTo on the marker and then
 * the matching ...Moved method, which derives the values from the new position. The markers limit
 * one another: the right one caps the indents, and they in turn set its minimum. The float values
 * are the lasting state, and the pixel positions are recomputed from them when the band or unit
 * changes.
 */
#include "foundation/OxRuler.h"

#include "foundation/ColorIdents.h"
#include "platform/DelphiMath.h"

#include <QPainter>

#include <algorithm>

void TOxMarkerModel::setOutOfRange(bool v)
{
    outOfRange_ = v;
    if (!v)
        resist_ = kResist;
}

void TOxMarkerModel::SetMinPos(int v)
{
    minPos_ = v;
    // The new limit is stored before this test because PlaceAt compares against it: with a minimum
    // raised to 50, a marker at 30 lands on 50 and counts as in range.
    if (Position < v && !outOfRange_)
        PlaceAt(v);
}

void TOxMarkerModel::SetMaxPos(int v)
{
    maxPos_ = v;
    if (Position > v && !outOfRange_)
        PlaceAt(v);
}

void TOxMarkerModel::MoveTo(int v)
{
    if (v < minPos_) {
        if (!AllowBelowMin) {
            Position = minPos_;
            left_ = Offset + minPos_ - 7;
        } else if (resist_ > 0 && !outOfRange_) {
            // With a full resistance of 8, eight moves past the limit leave the marker on it and
            // the ninth lets it through. The glyph is 11 pixels wide with its centre at 5, so - 5
            // centres it on the position, while - 7 and - 3 shift it two pixels left or right.
            Position = minPos_;
            --resist_;
            left_ = Offset + minPos_ - 5;
        } else {
            outOfRange_ = true;
            Position = v;
            left_ = Offset + minPos_ - 7;
        }
    } else if (v > maxPos_) {
        if (!AllowAboveMax) {
            Position = maxPos_;
            left_ = Offset + maxPos_ - 3;
        } else if (resist_ > 0 && !outOfRange_) {
            Position = maxPos_;
            --resist_;
            left_ = Offset + maxPos_ - 5;
        } else {
            outOfRange_ = true;
            Position = v;
            left_ = Offset + maxPos_ - 3;
        }
    } else {
        setOutOfRange(false);
        Position = v;
        left_ = v + Offset - 5;
    }
}

// Unlike MoveTo it applies no resistance: a value past a limit that may be crossed is accepted at
// once. Where crossing is not allowed, the position is clamped and the resistance and range flag
// stay as they were.
void TOxMarkerModel::PlaceAt(int v)
{
    if (v < minPos_) {
        left_ = Offset + minPos_ - 7;
        if (!AllowBelowMin) {
            Position = minPos_;
            return;
        }
    } else if (v > maxPos_) {
        left_ = Offset + maxPos_ - 3;
        if (!AllowAboveMax) {
            Position = maxPos_;
            return;
        }
    } else {
        setOutOfRange(false);
        Position = v;
        left_ = v + Offset - 5;
        return;
    }
    // Uses up the resistance, so that a drag starting from out here is not held at the limit
    // first.
    resist_ = 0;
    outOfRange_ = true;
    Position = v;
}

TOxRulerModel::TOxRulerModel()
{
    for (int id = mkIndent; id <= mkLeftMargin; ++id) {
        markers_[id].AllowBelowMin = true;
        markers_[id].SetMaxPos(windowSize_);
    }
    markers_[mkIndent].Kind = 0;
    markers_[mkLeftIndent].Kind = 1;
    markers_[mkLeftMargin].Kind = 2;
    markers_[mkRight].Kind = 1;
    markers_[mkRight].AllowAboveMax = true;
    markers_[mkRight].SetMaxPos(windowSize_);
    windowUnits_ = ToUnits(windowSize_);
    // The right margin goes first, since it sets the maximum of both indent markers, which
    // SetMargLeft then places.
    SetMargRight(0);
    SetMargLeft(0);
}

int TOxRulerModel::ToPixels(float value) const
{
    return static_cast<int>(plat::Round(ConvertMeasure(unit_, umPixel, value)));
}

float TOxRulerModel::ToUnits(int pixels) const
{
    return ConvertMeasure(umPixel, unit_, static_cast<float>(pixels));
}

void TOxRulerModel::SetIndent(float x)
{
    indent_ = x;
    // The sum is converted, not each part, so rounding to whole pixels happens once: a margin of
    // 20 and an indent of 5 stand at the pixel for 25.
    markers_[mkIndent].PlaceAt(ToPixels(x + margLeft_));
}

void TOxRulerModel::SetMargLeft(float x)
{
    margLeft_ = x;
    markers_[mkLeftMargin].PlaceAt(ToPixels(x));
    markers_[mkLeftIndent].PlaceAt(ToPixels(x));
    // Places the first-line marker again, because its position counts from the margin that has
    // just changed.
    SetIndent(indent_);
}

void TOxRulerModel::SetMargRight(float x)
{
    margRight_ = x;
    // Measured back from the band's end: a margin worth 50 pixels in a band of 200 puts the marker
    // at 150.
    markers_[mkRight].PlaceAt(windowSize_ - ToPixels(x));
    // The indents stop at the right margin however it got there, not only after a drag of it.
    markers_[mkIndent].SetMaxPos(markers_[mkRight].Position);
    markers_[mkLeftIndent].SetMaxPos(markers_[mkRight].Position);
}

void TOxRulerModel::SetWindowStartOfs(int v)
{
    if (v == windowStartOfs_)
        return;
    windowStartOfs_ = v;
    for (TOxMarkerModel &m : markers_)
        m.Offset = v;
    // Positions count from the band's start and do not change, but each glyph's left edge includes
    // Offset and is recomputed only when the marker is placed again.
    const float i = indent_, l = margLeft_, r = margRight_;
    SetMargLeft(l);
    SetIndent(i);
    SetMargRight(r);
}

void TOxRulerModel::SetWindowSize(int v)
{
    if (v == windowSize_ || v < 0)
        return;
    const float i = indent_, l = margLeft_, r = margRight_;
    windowSize_ = v;
    // The right marker needs its new limit before it is placed, and the other markers take their
    // maximum from where it ends up. Those limits may push markers back, so the left margin and
    // indent are then set again from their values in units, which a clamped marker does not alter.
    markers_[mkRight].SetMaxPos(v);
    SetMargRight(r);
    for (int id = mkIndent; id <= mkLeftMargin; ++id)
        markers_[id].SetMaxPos(markers_[mkRight].Position);
    windowUnits_ = ToUnits(v);
    SetMargLeft(l);
    SetIndent(i);
}

void TOxRulerModel::SetUnitOfMeasure(TUnitOfMeasure u)
{
    if (u == unit_)
        return;
    // Converted while unit_ still names the old unit; 1 inch becomes 25.4 millimetres, for
    // example.
    const float i = ConvertMeasure(unit_, u, indent_), l = ConvertMeasure(unit_, u, margLeft_),
                r = ConvertMeasure(unit_, u, margRight_);
    unit_ = u;
    divisions_ = (u == umCentimetres || u == umMillimeters || u == umPixel) ? 10 : 12;
    windowUnits_ = ToUnits(windowSize_);
    // Has to precede SetMargLeft, which places the first-line marker from indent_ and would
    // otherwise read the old number in the new unit.
    indent_ = i;
    SetMargLeft(l);
    SetIndent(i);
    SetMargRight(r);
}

void TOxRulerModel::updateRightMin()
{
    markers_[mkRight].SetMinPos(std::max(markers_[mkLeftIndent].Position, markers_[mkIndent].Position));
}

void TOxRulerModel::IndentMoved()
{
    updateRightMin();
    // The distance between the two markers, negative for a hanging first line: markers at 30 and
    // 50 give the equivalent of -20 pixels.
    indent_ = ToUnits(markers_[mkIndent].Position - markers_[mkLeftIndent].Position);
}

// The first-line marker stays where it is, so the indent loses what the margin gains: moving the
// margin from 20 to 25 turns an indent of 10 into 5.
void TOxRulerModel::LeftIndentMoved()
{
    updateRightMin();
    markers_[mkLeftMargin].PlaceAt(markers_[mkLeftIndent].Position);
    const float newLeft = ToUnits(markers_[mkLeftIndent].Position);
    indent_ -= newLeft - margLeft_;
    margLeft_ = newLeft;
}

// Here the indent keeps its value and its marker travels along: with the margin moved from 20 to
// 25, an indent of 10 now stands at 35.
void TOxRulerModel::LeftMarginMoved()
{
    updateRightMin();
    markers_[mkLeftIndent].PlaceAt(markers_[mkLeftMargin].Position);
    margLeft_ = ToUnits(markers_[mkLeftMargin].Position);
    SetIndent(indent_);
}

void TOxRulerModel::RightMoved()
{
    markers_[mkIndent].SetMaxPos(markers_[mkRight].Position);
    markers_[mkLeftIndent].SetMaxPos(markers_[mkRight].Position);
    margRight_ = ToUnits(windowSize_ - markers_[mkRight].Position);
}

void TOxRulerModel::MarkerMoved(TOxMarkerId id)
{
    switch (id) {
    case mkIndent: IndentMoved(); break;
    case mkLeftIndent: LeftIndentMoved(); break;
    case mkLeftMargin: LeftMarginMoved(); break;
    case mkRight: RightMoved(); break;
    }
}

std::string TOxRulerModel::Caption() const
{
    const auto text = [](float v) { return plat::FloatToStrF(v, plat::FloatFormat::Fixed, 4, 0); };
    return text(indent_) + "  [" + text(margLeft_) + ":" + text(margRight_) + "]";
}

TOxRulerScale TOxRulerModel::Scale(const TOxRulerLook &look) const
{
    const int divisions = std::max(2, divisions_);
    // From 10 divisions up there is a middle tick, the 5th of 10 or the 6th of 12; below that half
    // equals divisions, so no separate half ticks appear.
    const int half = divisions >= 10 ? divisions / 2 : divisions;
    const int mid = look.Thickness / 2, mark2 = look.Mark2Size, ppi = PixelsPerInch();
    // Pixels per tick and what a whole unit counts in the numbers. Metric ticks keep their fraction so that the
    // scale does not drift; the others divide whole pixels, as their units are whole fractions of an inch.
    double step = 0;
    int factor = 1;
    switch (unit_) {
    case umCentimetres: step = ppi / (2.54 * divisions); break;
    case umMillimeters:
        step = ppi / (2.54 * divisions);
        factor = 10;
        break;
    case umInches: step = ppi / divisions; break;
    case umPoints:
        step = ppi / divisions;
        factor = 72;
        break;
    case umPica:
        step = ppi / divisions;
        factor = 12;
        break;
    case umPixel:
        step = 100 / divisions;
        factor = 100;
        break;
    }
    TOxRulerScale scale;
    // Whole-pixel division gives 0 when there are more divisions than pixels to share, and the
    // loop below would then not end.
    if (step <= 0)
        return scale;
    const int numberAcross = look.MarkKind == posB ? look.Thickness - std::abs(look.FontHeight) - mark2 - 2 : mark2;
    for (int i = 1; windowStartOfs_ + i * step < windowStartOfs_ + windowSize_ - 1; ++i) {
        // Computed from i each time instead of adding up rounded steps, so the truncation stays
        // below one pixel along the whole band.
        const int x = windowStartOfs_ + static_cast<int>(i * step);
        const bool whole = i % divisions == 0, halfway = i % half == 0;
        TOxRulerTick tick{x, 0, 0, whole || halfway};
        if (look.MarkKind == posB) {
            tick.From = mark2 + 1;
            // With a thickness of 20 and an inset of 3, ticks start at 4 and run to 16 on whole
            // units, 12 on halves and 10 otherwise. The whole unit is tested first because it
            // usually counts as halfway too.
            tick.To = whole ? look.Thickness - mark2 - 1 : halfway ? mid + 2 : mid;
        } else {
            tick.From = look.Thickness - mark2 - 2;
            tick.To = whole ? mark2 : halfway ? mid - 2 : mid;
        }
        scale.Ticks.push_back(tick);
        // Tick 20 in millimetres is numbered 20 * 10 / 10 = 20, and tick 12 in points with 12
        // divisions 12 * 72 / 12 = 72.
        if (whole && (i + divisions) * step < windowSize_)
            scale.Numbers.push_back({x, numberAcross, i * factor / divisions});
    }
    return scale;
}

bool RulerAcceptsAlign(TRulerKind kind, TAlign align)
{
    if (align == TAlign::alNone)
        return true;
    return kind == rbHorizontal ? align == TAlign::alTop || align == TAlign::alBottom
                                : align == TAlign::alLeft || align == TAlign::alRight;
}

QPoint TileStart(QPoint corner, QSize size, QPoint alignTo)
{
    const auto start = [](int c, int n, int a) {
        // The remainder takes the sign of c + a, so a negative one is lifted into 0 to n - 1. With
        // c = -5, a = 0 and n = 10 it becomes 5 and the start is -10, not a point right of the
        // corner. n must not be 0.
        int r = (c + a) % n;
        if (r < 0)
            r += n;
        return c - r;
    };
    return {start(corner.x(), size.width(), alignTo.x()), start(corner.y(), size.height(), alignTo.y())};
}

void TOxBackground::SetPicture(const QImage &picture)
{
    picture_ = picture;
    tile_ = QImage();
}

void TOxBackground::SetTransparent(bool v)
{
    transparent_ = v;
    tile_ = QImage();
}

// One copy is cached, for the last colour asked for; a call with another colour rebuilds it, and a
// reference returned earlier then shows the new colour.
const QImage &TOxBackground::Tile(TColor color) const
{
    if (!transparent_ || picture_.isNull())
        return picture_;
    if (tile_.isNull() || tileColor_ != color) {
        const QImage source = picture_.convertToFormat(QImage::Format_ARGB32);
        // Read from the converted copy, so that it is in the same format as the pixels compared
        // with it; the match is exact and includes alpha.
        const QRgb key = source.pixel(0, source.height() - 1);
        const QRgb ground = ToQColor(color).rgb();
        tile_ = QImage(source.size(), QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(tile_.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                out[x] = in[x] == key ? ground : in[x];
        }
        tileColor_ = color;
    }
    return tile_;
}

void TOxBackground::Paint(QPainter &painter, const QRect &rect, TColor color, QPoint alignTo) const
{
    const QImage &tile = Tile(color);
    if (tile.isNull()) {
        painter.fillRect(rect, ToQColor(color));
        return;
    }
    const QPoint first = TileStart(rect.topLeft(), tile.size(), alignTo);
    painter.save();
    // The first and last tiles may reach beyond the rectangle; intersecting keeps a clip the
    // caller has already set.
    painter.setClipRect(rect, Qt::IntersectClip);
    for (int y = first.y(); y <= rect.bottom(); y += tile.height())
        for (int x = first.x(); x <= rect.right(); x += tile.width())
            painter.drawImage(x, y, tile);
    painter.restore();
}
