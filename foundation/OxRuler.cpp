#include "foundation/OxRuler.h"

#include "platform/DelphiMath.h"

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
    markers_[mkIndent].PlaceAt(ToPixels(x + margLeft_));
}

void TOxRulerModel::SetMargLeft(float x)
{
    margLeft_ = x;
    markers_[mkLeftMargin].PlaceAt(ToPixels(x));
    markers_[mkLeftIndent].PlaceAt(ToPixels(x));
    SetIndent(indent_);
}

void TOxRulerModel::SetMargRight(float x)
{
    margRight_ = x;
    markers_[mkRight].PlaceAt(windowSize_ - ToPixels(x));
}

void TOxRulerModel::SetWindowStartOfs(int v)
{
    if (v == windowStartOfs_)
        return;
    windowStartOfs_ = v;
    for (TOxMarkerModel &m : markers_)
        m.Offset = v;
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
    const float i = ConvertMeasure(unit_, u, indent_), l = ConvertMeasure(unit_, u, margLeft_),
                r = ConvertMeasure(unit_, u, margRight_);
    unit_ = u;
    divisions_ = (u == umCentimetres || u == umMillimeters || u == umPixel) ? 10 : 12;
    windowUnits_ = ToUnits(windowSize_);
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
    indent_ = ToUnits(markers_[mkIndent].Position - markers_[mkLeftIndent].Position);
}

void TOxRulerModel::LeftIndentMoved()
{
    updateRightMin();
    markers_[mkLeftMargin].PlaceAt(markers_[mkLeftIndent].Position);
    const float newLeft = ToUnits(markers_[mkLeftIndent].Position);
    indent_ -= newLeft - margLeft_;
    margLeft_ = newLeft;
}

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
