// Driving widgets in tests as the window system would: mouse events sent straight to a widget (the button held
// while it is down or the mouse moves with it, none after its release) or through its window, the pop-up menu a
// click opened, the application's font at a size, a window shown as the active one, a modal window acted on once
// it shows, a menu of the menu bar opened and an item chosen with the mouse, and words typed in any script.
#pragma once

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testing_support {

// The application's font at a pixel size of its own while this lives, the font before it put back after.
class ApplicationFontSize {
public:
    explicit ApplicationFontSize(int pixels)
    {
        QFont font = before_;
        font.setPixelSize(pixels);
        QApplication::setFont(font);
    }
    ~ApplicationFontSize() { QApplication::setFont(before_); }
    ApplicationFontSize(const ApplicationFontSize &) = delete;
    ApplicationFontSize &operator=(const ApplicationFontSize &) = delete;

private:
    QFont before_ = QApplication::font();
};

inline void SendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, QPoint at,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  modifiers);
    QCoreApplication::sendEvent(widget, &e);
}

// A click of Button at At (Widget's coordinates) as the window system delivers it: to Widget's window, which hands
// the press and release to the widget under the point and, for the right button, its context-menu event too.
inline void ClickInWindow(QWidget &widget, Qt::MouseButton button, QPoint at)
{
    QWidget *top = widget.window();
    QTest::mouseClick(top->windowHandle(), button, {}, widget.mapTo(top, at));
}

// The pop-up menu open now; nil when none is.
inline QMenu *OpenPopupMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Closes every pop-up that is open.
inline void ClosePopups()
{
    while (QWidget *open = QApplication::activePopupWidget()) {
        open->close();
        QCoreApplication::processEvents();
    }
}

// A click on the item Path of the open Menu, once it shows: an item of a nested menu is named "<menu> > <item>",
// the nested menu opened by a click on its item first. Whatever the item runs has run when this returns. False when
// an item on the way is missing, hidden or disabled.
inline bool ChooseFromMenu(QMenu &menu, const QString &path)
{
    QMenu *open = &menu;
    const QStringList steps = path.split(" > ");
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (!QTest::qWaitFor([open] { return open->isVisible(); }, 60000))
            return false;
        QAction *item = nullptr;
        for (QAction *a : open->actions())
            if (a->text() == steps[i] && a->isVisible() && a->isEnabled())
                item = a;
        if (!item)
            return false;
        QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(item).center());
        if (i + 1 < steps.size()) {
            if (!item->menu())
                return false;
            open = item->menu();
        }
    }
    return true;
}

// Shows Window and waits until it is the active window (keys and focus reach it then); False when it never is.
inline bool ShowActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Text typed on a keyboard of its script: each character a key press and release carrying it (QTest's key clicks
// take Latin-1 only).
inline void TypeWords(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Runs Act once on the modal window of type T (titled Title, when one is given) that a later step shows, inside that
// window's own loop; the polling timer belongs to Owner. The function returned tells whether Act ran.
template <class T>
std::function<bool()> WhenModalShown(QObject *owner, std::function<void(T &)> act, const QString &title = {})
{
    auto ran = std::make_shared<bool>(false);
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act), title, ran] {
        auto *window = dynamic_cast<T *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || (!title.isEmpty() && window->windowTitle() != title))
            return;
        poll->stop();
        poll->deleteLater();
        *ran = true;
        act(*window);
    });
    poll->start(10);
    return [ran] { return *ran; };
}

// A click on the title of Menu in the menu bar, then, once the menu shows, on Item: whatever the item runs (a modal
// dialog with its own loop too) has run when this returns. False when the menu or an enabled item is missing.
inline bool ChooseFromMenuBar(QMenuBar &bar, const QString &menu, const QString &item)
{
    for (QAction *title : bar.actions()) {
        QMenu *open = title->menu();
        if (!open || title->text() != menu)
            continue;
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(title).center());
        if (!QTest::qWaitFor([open] { return open->isVisible(); }, 60000))
            return false;
        for (QAction *a : open->actions())
            if (a->text() == item && a->isEnabled()) {
                QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(a).center());
                return true;
            }
        open->close();
        return false;
    }
    return false;
}

} // namespace testing_support
