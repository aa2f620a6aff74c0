// Runs every enabled command of a window's command table as a user would choose it, with every box cancelled, and
// tells what each one did: the boxes and windows it opened, the programs and addresses it handed to the desktop,
// and whether the model's state changed. For the tests that walk a program's whole table.
#pragma once

#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "testing/CancellingRun.h"
#include "textbox/uVekboxView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

namespace commandwalk {

// A pop-up (a menu in no other menu) is reachable; a nested menu while its item is shown and enabled in a
// reachable menu or the menu bar.
inline bool menuReachable(QMenu *menu)
{
    QAction *item = menu->menuAction();
    bool inAnother = false;
    for (QObject *o : item->associatedObjects()) {
        if (qobject_cast<QMenuBar *>(o)) {
            inAnother = true;
            if (item->isVisible() && item->isEnabled())
                return true;
        } else if (auto *outer = qobject_cast<QMenu *>(o); outer && outer != menu) {
            inAnother = true;
            if (item->isVisible() && item->isEnabled() && menuReachable(outer))
                return true;
        }
    }
    return !inAnother;
}

// The item is shown in a menu or on a tool bar the user can reach now.
inline bool reachable(QAction *action)
{
    for (QObject *o : action->associatedObjects()) {
        if (auto *bar = qobject_cast<QToolBar *>(o); bar && !bar->isHidden() && bar->isEnabled())
            return true;
        if (auto *menu = qobject_cast<QMenu *>(o); menu && menuReachable(menu))
            return true;
    }
    return false;
}

} // namespace commandwalk

// Runs the command Id through its item (as a click would), cancelling each modal dialog and pop-up menu as it
// opens, then closing each window it left open. State tells the model's state as text.
inline CommandEffect RunCommandCancelling(plat::CommandMenus &menus, const std::string &id,
                                          const std::function<std::string()> &state)
{
    return RunCancelling(
        id,
        [&] {
            if (QAction *action = menus.Action(id))
                action->trigger();
        },
        state);
}

// The ids of the table whose items a user can choose now: with a handler, enabled and shown in a menu or tool bar
// that can be reached.
inline std::vector<std::string> EnabledCommands(const plat::CommandMenus &menus)
{
    std::vector<std::string> ids;
    for (const plat::CommandRow &row : menus.Rows()) {
        QAction *action = menus.Action(row.Id);
        if (action && action->isEnabled() && action->isVisible() && menus.Handlers().Has(row.Id) &&
            commandwalk::reachable(action))
            ids.push_back(row.Id);
    }
    return ids;
}

// What a walk of the commands found, one command a line.
struct WalkReport {
    // The commands that did nothing and are not in the walk's Quiet list.
    std::string Silent;
    // The commands that opened a dialog of the program's own while their row names no dialog unit.
    std::string WithoutDialogUnit;
    // The commands whose row names a dialog by id while the window they opened is not that dialog's.
    std::string OtherDialog;
    // The commands that opened a window of the program's own while their row names its unit ("writer/...") in
    // place of a dialog id.
    std::string DialogByUnit;
};

namespace commandwalk {

// The desktop's own boxes and menus, which are no dialog unit of the program.
inline bool desktopWindow(const std::string &name)
{
    for (const char *kind : {"QFileDialog", "QPrintDialog", "QPageSetupDialog", "QMessageBox", "QMenu", "QColorDialog"})
        if (name.rfind(kind, 0) == 0)
            return true;
    return false;
}

} // namespace commandwalk

// Runs each command a user can choose, in the table's order, but those in Last (left for the caller: they close the
// window); After runs after each one, to set the window back. Quiet lists the commands that cannot do anything on the
// walk's document, with the reason. DialogWindows gives, for a dialog column that names a dialog by id, the class
// of the window that dialog is: a command of such a row must open one.
inline WalkReport WalkCommands(plat::CommandMenus &menus, const std::function<std::string()> &state,
                               const std::map<std::string, std::string> &quiet, const std::set<std::string> &last,
                               const std::function<void()> &after = {},
                               const std::map<std::string, std::string> &dialogWindows = {})
{
    std::map<std::string, std::string> units;
    for (const plat::CommandRow &row : menus.Rows())
        units[row.Id] = row.DialogUnit;
    WalkReport report;
    for (const std::string &id : EnabledCommands(menus)) {
        QAction *action = menus.Action(id);
        // An earlier command may have disabled or hidden this one.
        if (last.count(id) || !action->isEnabled() || !action->isVisible())
            continue;
        const CommandEffect effect = RunCommandCancelling(menus, id, state);
        if (!effect.DidSomething() && !quiet.count(id))
            report.Silent += "\n  " + id + " (" + action->text().toStdString() + ")";
        for (const std::string &window : effect.Windows)
            if (!commandwalk::desktopWindow(window) && units[id].empty()) {
                report.WithoutDialogUnit += "\n  " + id + ": " + window;
                break;
            }
        // A command that opened no window of the program's own (nothing to act on in the walk's document) is
        // the Silent list's concern.
        const bool openedOwn = std::any_of(effect.Windows.begin(), effect.Windows.end(),
                                           [](const std::string &w) { return !commandwalk::desktopWindow(w); });
        if (openedOwn && units[id].find('/') != std::string::npos)
            report.DialogByUnit += "\n  " + id + ": " + units[id];
        if (const auto named = dialogWindows.find(units[id]);
            openedOwn && named != dialogWindows.end() &&
            std::find(effect.WindowClasses.begin(), effect.WindowClasses.end(), named->second) ==
                effect.WindowClasses.end()) {
            report.OtherDialog += "\n  " + id + " names " + named->first + " (" + named->second + ") and opened";
            for (const std::string &window : effect.Windows)
                report.OtherDialog += " " + window;
        }
        if (after)
            after();
    }
    return report;
}

inline WalkReport WalkCommands(plat::CommandMenus &menus, const std::function<std::string()> &state,
                               const std::map<std::string, std::string> &quiet, const std::string &last,
                               const std::function<void()> &after = {},
                               const std::map<std::string, std::string> &dialogWindows = {})
{
    return WalkCommands(menus, state, quiet, std::set<std::string>{last}, after, dialogWindows);
}

// What a command can change in any window, as text: the title, whether it is shown, every check mark, the tool bars
// and side panels shown, the clipboard, the current page host's page, control and text selection.
inline std::string ShownState(const QWidget &window, TVekCustomFrameSet &host)
{
    std::ostringstream s;
    s << "title " << window.windowTitle().toStdString() << " shown " << window.isVisible() << " checks ";
    for (const QAction *a : window.findChildren<QAction *>())
        if (a->isCheckable())
            s << a->text().toStdString() << (a->isChecked() ? "=1;" : "=0;");
    s << " bars ";
    for (const QToolBar *bar : window.findChildren<QToolBar *>())
        s << bar->isHidden();
    for (const QDockWidget *dock : window.findChildren<QDockWidget *>())
        s << dock->isHidden();
    if (const QMimeData *clip = QApplication::clipboard()->mimeData())
        s << " clip " << clip->formats().join(",").toStdString() << clip->text().toStdString();
    s << " page " << host.MainPageNumber() << " control " << host.CurrentControl();
    if (auto *box = qobject_cast<TVekbox *>(host.CurrentBox())) {
        const auto [from, fromChar] = box->Model().GetSelStart();
        const auto [to, toChar] = box->Model().GetSelEnd();
        s << " sel " << from << ":" << fromChar << "-" << to << ":" << toChar;
    }
    return s.str();
}

// Every window alive now: after the program's window is gone, one that was not alive before it came is a leak.
inline std::set<QWidget *> LiveWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList all = QApplication::topLevelWidgets();
    return {all.begin(), all.end()};
}

} // namespace testing_support
