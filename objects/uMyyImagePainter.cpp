/*
 * Draws a placed picture stretched into a target rectangle and, when asked, the dotted outlines of
 * its click zones scaled to it.
 */
#include "uMyyImagePainter.h"

#include "foundation/Picture.h"

#include <QPainter>
#include <QPen>

void PaintPlacedImage(QPainter &painter, const TPicture *picture, const QRect &target,
                      const TMyyImagePaintOptions &options)
{
    if (target.isEmpty())
        return;
    if (picture)
        PaintPicture(painter, *picture, target, options.Frame);
    if (!options.ZoneOutlines || options.ZoneOutlines->empty())
        return;
    const QSize shown = options.Displayed.isEmpty() ? target.size() : options.Displayed;
    // Zones are measured in the displayed size: with 200 pixels shown and a target 400 wide, sx is
    // 2 and a zone at 10 starts 20 from the left edge.
    const double sx = double(target.width()) / shown.width();
    const double sy = double(target.height()) / shown.height();
    painter.save();
    QPen pen(Qt::black, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const ZoneRect &z : *options.ZoneOutlines) {
        const QRectF r(target.left() + z.Left * sx, target.top() + z.Top * sy, z.Width * sx, z.Height * sy);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}
