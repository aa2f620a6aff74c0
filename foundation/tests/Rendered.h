// Saves a picture of a control under the build folder for a person to look at.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#ifndef PM_RENDER_DIR
#define PM_RENDER_DIR "rendered"
#endif

inline bool SaveRendering(const QImage &image, const char *name)
{
    QDir().mkpath(PM_RENDER_DIR);
    return image.save(QString(PM_RENDER_DIR) + "/" + name + ".png");
}
