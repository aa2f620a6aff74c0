// The one builder of a window's menus, tool bars and pop-ups: it makes them from the rows of the program's command
// table (platform/CommandTable.h), and each item runs its command through the program's CommandHandlers.
//
// Use:
//     plat::CommandHandlers handlers;                       // filled by id in one place of the program
//     auto *menus = new plat::CommandMenus(window, Table().Rows, handlers);   // a child of the window
//     menus->Handle("file.save", PM_CALLS(Save), [&] { return plat::CommandState{doc.Modified}; });
//     menus->Popup("Popup Page")->exec(QCursor::pos());
//
// Places, from each row's Menu:
//   "&File", "&Edit > &Go to"   a menu of the menu bar and a menu nested in it (a free-standing menu when the
//                               owner is no QMainWindow);
//   "Toolbar Main"              a tool bar (added to a QMainWindow owner; otherwise for the caller to lay out);
//   "Popup Page", "Popup Page > Sub"   a pop-up menu the caller opens, and a menu nested in it.
// Menus and tool bars appear in the order their first row has in the table, items in table order (a tool bar's by
// the rows' ToolbarPlace first). A row's AlsoOn puts the same action on a tool bar too; Separated puts a line before
// it; rows of one Group in one place are exclusive. The Shortcut is read as portable text, the Icon from the icon
// theme.
//
// Tool bars are plain QToolBars unless the program gives a maker of its own kind (a subclass with rules of its
// own); the builder still names, fills and places what the maker returns.
//
// State: an item without a handler is disabled. An item whose handler has a status function takes enabled,
// visible and checked from it on Refresh(), each time a menu of the builder opens, and after each command it runs.
// An item whose handler has no status is left as the program sets it (enabled when the handler is given).
#pragma once

#include "platform/CommandTable.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QWidget;

namespace plat {

class CommandMenus : public QObject {
public:
    // Makes an empty tool bar with a title, a child of the given parent.
    using ToolBarMaker = std::function<QToolBar *(const QString &title, QWidget *parent)>;

    // Builds every row's item at once, as a child of Owner. Handlers must outlive the builder.
    CommandMenus(QWidget &owner, std::vector<CommandRow> rows, CommandHandlers &handlers,
                 ToolBarMaker makeToolBar = {});

    // Registers the handler of a row's command and brings its item up to date. A lambda given here records this
    // call's place as the binding; PM_CALLS(Fn) records Fn too.
    void Handle(const std::string &id, Handler run, CommandHandlers::Status status = {});

    // The item of a row; null for an id the table does not have.
    QAction *Action(const std::string &id) const;
    // A menu or pop-up by its full path as the rows name it ("&Edit > &Go to", "Popup Page"); null when unknown.
    QMenu *Menu(const std::string &path) const;
    // A tool bar by its name without "Toolbar " ("Main"); null when unknown.
    QToolBar *ToolBar(const std::string &name) const;
    // A pop-up by its name without "Popup " ("Page"); null when unknown.
    QMenu *Popup(const std::string &name) const;

    // Every item with a status function takes its state now.
    void Refresh();
    void Refresh(const std::string &id);

    const std::vector<CommandRow> &Rows() const { return rows_; }
    CommandHandlers &Handlers() { return handlers_; }
    const CommandHandlers &Handlers() const { return handlers_; }

private:
    QMenu *menuFor(const std::string &path);
    QToolBar *toolBarFor(const std::string &name);
    QActionGroup *groupFor(const std::string &place, const std::string &group);
    void placeInMenu(QAction *action, const std::string &path, bool separated);
    void run(const std::string &id);

    QWidget &owner_;
    std::vector<CommandRow> rows_;
    CommandHandlers &handlers_;
    ToolBarMaker makeToolBar_;
    std::map<std::string, QAction *> actions_;
    std::map<std::string, QMenu *> menus_;
    std::map<std::string, QToolBar *> toolBars_;
    std::map<std::string, QActionGroup *> groups_;
};

} // namespace plat
