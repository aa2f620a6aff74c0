/*
 * Posts numbered window messages through Qt's event queue and empties that queue on request.
 */
#include "Messages.h"

#include <QCoreApplication>

namespace plat {

bool postMessage(const QPointer<QObject> &target, unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    if (target.isNull() || message < QEvent::User || message > QEvent::MaxUser)
        return false;
    // Qt takes ownership of the heap-allocated event and deletes it after delivery.
    QCoreApplication::postEvent(target.data(), new WindowMessage(message, wParam, lParam));
    return true;
}

void deliverPostedMessages()
{
    if (QCoreApplication::instance())
        for (int i = 0; i < 25; ++i)
            QCoreApplication::sendPostedEvents();
}

} // namespace plat
