// The programs' private window messages, always posted, never sent. A message is a QEvent whose type is the
// message's own number (all of them lie in Qt's user range) carrying the two message parameters. Targets are
// held by QPointer: posting to an object that is gone does nothing, and Qt drops the pending events of an object
// that is deleted before they are delivered.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <cstdint>

namespace plat {

class WindowMessage : public QEvent {
public:
    WindowMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
        : QEvent(static_cast<QEvent::Type>(message)), wParam(wParam), lParam(lParam)
    {
    }
    unsigned message() const { return static_cast<unsigned>(type()); }
    std::intptr_t wParam;
    std::intptr_t lParam;
};

// Posts `message` to `target`; false when the target no longer exists or the number is outside Qt's user range.
bool postMessage(const QPointer<QObject> &target, unsigned message, std::intptr_t wParam = 0,
                 std::intptr_t lParam = 0);

// Delivers every event posted so far (each message and what its handling posts, to a depth of 25), when there is
// an application; the services' RunPostedMessages of a program with an event loop.
void deliverPostedMessages();

// The message an event carries, or nullptr when it is not one of ours with that number.
inline const WindowMessage *asMessage(const QEvent *event, unsigned message)
{
    if (event->type() != static_cast<QEvent::Type>(message))
        return nullptr;
    return dynamic_cast<const WindowMessage *>(event);
}

} // namespace plat
