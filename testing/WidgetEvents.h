// Driving widgets in tests as the window system would: mouse events sent straight to a widget (the button held
// while it is down or the mouse moves with it, none after its release), and a window shown as the active one.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace testing_support {

inline void SendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, QPoint at,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  modifiers);
    QCoreApplication::sendEvent(widget, &e);
}

// Shows Window and waits until it is the active window (keys and focus reach it then); False when it never is.
inline bool ShowActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

} // namespace testing_support
