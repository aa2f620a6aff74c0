/*
 * Grabs a window into a PNG 1.5 seconds after the call and ends the event loop with 0, or with 1
 * when saving failed.
 */
#include "WindowSnapshot.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

void SnapshotOnRequest(QWidget &window, const char *variable)
{
    const char *snapshot = std::getenv(variable);
    if (!snapshot)
        return;
    const QString path = QString::fromLocal8Bit(snapshot);
    // The window is the timer's context object, so destroying it first cancels the shot.
    QTimer::singleShot(1500, &window, [&window, path] {
        const bool ok = window.grab().save(path, "PNG");
        QCoreApplication::exit(ok ? 0 : 1);
    });
}
