// The hourglass cursor for the length of a scope, when a GUI application is running.
#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace plat {

class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            on_ = true;
        }
    }
    ~WaitCursor()
    {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool on_ = false;
};

} // namespace plat
