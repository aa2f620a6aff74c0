#include "writer/shared/AppActivation.h"

#include "writer/shared/MainWindowServices.h"

#include <QGuiApplication>

namespace appshared {

void WatchApplicationState(QObject &owner, TMainFormServices &form)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Only a change of side counts: the platform may report a state that has not changed.
    QObject::connect(
        app, &QGuiApplication::applicationStateChanged, &owner,
        [&form, active = app->applicationState() == Qt::ApplicationActive](Qt::ApplicationState state) mutable {
            const bool now = state == Qt::ApplicationActive;
            if (now == active)
                return;
            active = now;
            if (now)
                form.AppActivate();
            else
                form.AppDeActivate();
        });
}

} // namespace appshared
