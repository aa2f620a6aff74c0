// Saves a picture of a control under the build folder for a person to look at, and counts what was drawn in it.
#pragma once

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#ifndef PM_RENDER_DIR
#define PM_RENDER_DIR "rendered"
#endif

inline bool SaveRendering(const QImage &image, const char *name)
{
    QDir().mkpath(PM_RENDER_DIR);
    return image.save(QString(PM_RENDER_DIR) + "/" + name + ".png");
}

// The pixels inside Rect of Image darker than Threshold (grey level); text is black, frames are mostly grey.
inline int DarkPixels(const QImage &image, const QRect &rect, int threshold = 80)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < threshold)
                ++n;
    return n;
}
