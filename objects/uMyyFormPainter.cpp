/*
 * Draws form controls with plain painter calls in fixed face, shadow and highlight colours, so the
 * look does not follow the widget style. Each Paint function gets all it shows as arguments, keeps
 * nothing, and puts its changes between save and restore, so the caller's pen, brush and clip come
 * back. The fields share one white framed background, and the drop-down field reuses the push
 * button for its arrow.
 */
#include "objects/uMyyFormPainter.h"

#include <QPainter>
#include <QPolygon>

namespace {
const QColor BtnFace(0xF0, 0xF0, 0xF0), BtnShadow(0xA0, 0xA0, 0xA0), BtnHighlight(Qt::white);
}

void PaintCheckedControl(QPainter &p, bool radio, bool checked, bool pressed, int m, const QString &caption)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    if (radio) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(BtnShadow);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: 180
        // degrees from 45 on cover the upper left half. The highlight arc starts at 225 and takes
        // the lower right half.
        p.drawArc(QRect(0, m - 4, 12, 12), 45 * 16, 180 * 16);
        p.setPen(Qt::black);
        p.drawArc(QRect(1, m - 3, 10, 10), 45 * 16, 180 * 16);
        p.setPen(BtnHighlight);
        p.drawArc(QRect(0, m - 4, 12, 12), 225 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(BtnFace);
        p.drawEllipse(QRect(1, m - 3, 10, 10));
        if (!pressed) {
            p.setBrush(Qt::white);
            p.drawEllipse(QRect(2, m - 2, 8, 8));
        }
        if (checked) {
            p.setBrush(Qt::black);
            p.drawEllipse(QRect(4, m, 4, 4));
        }
    } else {
        p.fillRect(QRect(QPoint(1, m - 3), QPoint(11, m + 7)), BtnFace);
        if (!pressed)
            p.fillRect(QRect(QPoint(2, m - 2), QPoint(10, m + 6)), Qt::white);
        if (checked) {
            p.setPen(Qt::black);
            // The same tick drawn three times, each one pixel higher, makes the line three pixels
            // thick.
            for (int d = 0; d < 3; ++d)
                p.drawPolyline(QPolygon({QPoint(3, m + 3 - d), QPoint(5, m + 5 - d), QPoint(10, m - d)}));
        }
        p.setPen(BtnShadow);
        p.drawPolyline(QPolygon({QPoint(0, m + 8), QPoint(0, m - 4), QPoint(12, m - 4)}));
        p.setPen(BtnHighlight);
        p.drawPolyline(QPolygon({QPoint(12, m - 4), QPoint(12, m + 8), QPoint(0, m + 8)}));
        p.setPen(Qt::black);
        p.drawPolyline(QPolygon({QPoint(1, m + 6), QPoint(1, m - 3), QPoint(11, m - 3)}));
    }
    if (!caption.isEmpty()) {
        p.setPen(Qt::black);
        // This drawText takes the baseline as its y, so the ascent puts the top of the text at 0.
        p.drawText(QPoint(14, p.fontMetrics().ascent()), caption);
    }
    p.restore();
}

namespace {
// Saves no state itself and leaves the pen black for the text that follows, so callers save before
// it and restore after it.
void whiteField(QPainter &p, const QRect &bounds)
{
    p.fillRect(bounds, Qt::white);
    p.setPen(BtnShadow);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
    // hence the cut.
    p.drawRect(bounds.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
}
} // namespace

void PaintEditField(QPainter &p, const QRect &bounds, const QString &text, bool password)
{
    p.save();
    whiteField(p, bounds);
    const QString shown = password ? QString(text.size(), QLatin1Char('#')) : text;
    p.drawText(bounds.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, shown);
    p.restore();
}

void PaintPushButton(QPainter &p, const QRect &bounds, const QString &caption)
{
    p.save();
    p.fillRect(bounds, BtnFace);
    p.setPen(BtnHighlight);
    p.drawPolyline(QPolygon({bounds.bottomLeft(), bounds.topLeft(), bounds.topRight()}));
    p.setPen(BtnShadow);
    p.drawPolyline(QPolygon({bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft()}));
    p.setPen(Qt::black);
    p.drawText(bounds, Qt::AlignCenter, caption);
    p.restore();
}

void PaintTextArea(QPainter &p, const QRect &bounds, const QString &text)
{
    p.save();
    whiteField(p, bounds);
    p.setClipRect(bounds.adjusted(1, 1, -1, -1));
    p.drawText(bounds.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop, text);
    p.restore();
}

void PaintListField(QPainter &p, const QRect &bounds, const std::vector<std::pair<QString, bool>> &rows, int rowHeight)
{
    p.save();
    whiteField(p, bounds);
    p.setClipRect(bounds.adjusted(1, 1, -1, -1));
    int y = bounds.top() + 2;
    // Rows are not counted against the height; those past the bottom edge fall to the clip.
    for (const auto &[caption, selected] : rows) {
        const QRect row(bounds.left() + 2, y, bounds.width() - 4, rowHeight);
        if (selected)
            p.fillRect(row, QColor(0, 0, 128));
        p.setPen(selected ? Qt::white : Qt::black);
        p.drawText(row.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        y += rowHeight;
    }
    p.restore();
}

void PaintComboField(QPainter &p, const QRect &bounds, const QString &text)
{
    p.save();
    whiteField(p, bounds);
    // The square button leaves two pixels free above, below and to the right: a field 21 high gets
    // one of 17.
    const int side = bounds.height() - 4;
    const QRect button(bounds.right() - side - 1, bounds.top() + 2, side, side);
    p.drawText(bounds.adjusted(3, 0, -side - 4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
    PaintPushButton(p, button, QString());
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPoint c = button.center();
    p.drawPolygon(QPolygon({c + QPoint(-3, -1), c + QPoint(3, -1), c + QPoint(0, 2)}));
    p.restore();
}
