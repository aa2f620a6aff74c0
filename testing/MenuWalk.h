// The items a user can reach in a main window's menus and tool bars, each with its place, for the tests that hold
// the window to its command table.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>

#include <string>
#include <vector>

namespace testing_support {

struct LiveCommand {
    std::string Menu, Caption, Shortcut;
    QAction *Action = nullptr;
};

namespace menuwalk {

inline void walkMenu(QMenu &menu, const std::string &path, std::vector<LiveCommand> &out)
{
    for (QAction *a : menu.actions()) {
        if (a->isSeparator())
            continue;
        if (QMenu *sub = a->menu()) {
            walkMenu(*sub, path + " > " + sub->title().toStdString(), out);
            continue;
        }
        out.push_back(
            {path, a->text().toStdString(), a->shortcut().toString(QKeySequence::PortableText).toStdString(), a});
    }
}

} // namespace menuwalk

// Every item of the menu bar's menus (nested menus walked, separators left out), then every tool bar button that
// no menu holds, as "Toolbar <window title of the bar>"; widgets on tool bars are not commands and are left out.
inline std::vector<LiveCommand> LiveCommands(QMainWindow &window)
{
    std::vector<LiveCommand> out;
    for (QAction *top : window.menuBar()->actions())
        if (QMenu *menu = top->menu())
            menuwalk::walkMenu(*menu, menu->title().toStdString(), out);
    const std::size_t inMenus = out.size();
    const auto inAMenu = [&](QAction *a) {
        for (std::size_t i = 0; i < inMenus; ++i)
            if (out[i].Action == a)
                return true;
        return false;
    };
    for (QToolBar *bar : window.findChildren<QToolBar *>()) {
        for (QAction *a : bar->actions()) {
            if (a->isSeparator() || qobject_cast<QWidgetAction *>(a) || inAMenu(a))
                continue;
            out.push_back({"Toolbar " + bar->windowTitle().toStdString(), a->text().toStdString(),
                           a->shortcut().toString(QKeySequence::PortableText).toStdString(), a});
        }
    }
    return out;
}

namespace menuwalk {

// QObject counts a signal's receivers only for itself and its subclasses.
struct SignalPeek : QObject {
    static int receiversOf(const QObject &o, const char *signal) { return (o.*(&SignalPeek::receivers))(signal); }
};

} // namespace menuwalk

// Something runs when the item is chosen: it opens a menu, or its triggered signal has a receiver besides the
// menus and tool bars that show it (each of which listens to it) and its group, or its toggled signal or its
// group's triggered has one.
inline bool HasHandler(const QAction &a)
{
    using menuwalk::SignalPeek;
    if (a.menu())
        return true;
    int shownBy = 0;
    for (QObject *o : a.associatedObjects())
        if (qobject_cast<QMenu *>(o) || qobject_cast<QToolBar *>(o))
            ++shownBy;
    const QActionGroup *group = a.actionGroup();
    if (group)
        ++shownBy;
    return SignalPeek::receiversOf(a, SIGNAL(triggered(bool))) > shownBy ||
           SignalPeek::receiversOf(a, SIGNAL(toggled(bool))) > 0 ||
           (group && SignalPeek::receiversOf(*group, SIGNAL(triggered(QAction *))) > 0);
}

} // namespace testing_support
