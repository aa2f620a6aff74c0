// The camera picture the camera line's benchmarks work on: 640 x 480 with smooth shading, a little grain, a
// round shape and a caption strip with sharp edges. Shift moves the scene to the left, as a slow pan does.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

namespace bench_support {

inline QImage CameraPicture(int shift = 0)
{
    QImage img(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int sx = x + shift;
            // Smooth shading with a little deterministic grain, as a sensor gives.
            const unsigned grain = (static_cast<unsigned>(sx) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 28;
            line[x] = qRgb((sx * 255 / 640 + static_cast<int>(grain)) & 255, (y * 255 / 480) & 255,
                           ((sx + y) * 128 / 1120 + 64 + static_cast<int>(grain)) & 255);
        }
    }
    QPainter p(&img);
    p.setBrush(QColor(30, 120, 200));
    p.drawEllipse(QPoint(200 - shift, 200), 120, 90);
    // A caption strip with sharp edges (text needs a GUI application, which a benchmark does without).
    p.fillRect(QRect(0, 420, 640, 40), Qt::black);
    for (int x = 10; x < 630; x += 24)
        p.fillRect(QRect(x, 428, 14, 24), Qt::white);
    return img;
}

} // namespace bench_support
