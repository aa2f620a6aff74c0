// For fuzz targets whose code draws or measures text: the one GUI application of the run (the runs set
// QT_QPA_PLATFORM=offscreen).
#pragma once

#include <QGuiApplication>

namespace fuzzing {

inline void guiApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

} // namespace fuzzing
