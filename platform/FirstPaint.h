// The moment a window is first on screen: work that must not hold up the window's first paint (the demo of a
// first start, a start-up benchmark's report) waits for it.
#pragma once

#include "platform/Services.h"

#include <functional>

class QWidget;

namespace plat {

// Calls `then` once, on the GUI thread, after the first paint of `window` (a top-level widget) has been drawn and
// handed to the window system. Call it before the window is shown; nothing is called if the window goes first.
void AfterFirstPaint(QWidget &window, std::function<void()> then);

// What a program does beyond its own work when its main window is first painted: nothing, unless the composition
// root was asked for a report.
struct FirstPaintReport : Service {
    std::function<void()> Painted;
};

// The composition root's part. With PM_FIRST_PAINT_FD=<n> in the environment (a start-up benchmark holding the
// other end of a pipe), the main window's first paint writes "P" to descriptor n; the first time after it that the
// GUI thread's event loop rests for 200 ms, it writes "I" and the steady clock's nanoseconds when that rest began.
void InstallFirstPaintReport(Services &services);

// The main window's part: the report, if one was asked for, after the window's first paint.
void ReportFirstPaint(QWidget &window);

} // namespace plat
