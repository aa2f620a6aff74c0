// How a page background is painted without its text: the colour, or the background picture tiled on a grid
// anchored at the painted area's origin, a picture with transparent parts over the colour. Widget-free, so the
// background-only view, printing and tests share it.
#pragma once

#include "foundation/Colors.h"

class QPainter;
class QRect;
class TVekoggetto;

// Paints the part Clip of a background whose origin is (0, 0) of the painter: Picture (kind 5, or a picture on a
// page; nil: none) at its record's tile size, else Color.
void PaintPageBackground(QPainter &painter, const QRect &clip, TColor color, const TVekoggetto *picture);
