#include "VekBackgroundPainter.h"

#include "textbox/uVekboxPainter.h"

#include <QPainter>

void PaintPageBackground(QPainter &painter, const QRect &clip, TColor color, const TVekoggetto *picture)
{
    // A picture that cannot be decoded paints like no picture: the colour.
    PaintTiledBackground(painter, clip, QColorOfRecord(color), TVekboxPainter::TileOf(picture), QPoint(0, 0));
}
