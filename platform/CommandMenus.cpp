/*
 * Turns the rows of a command table into actions and hangs them on menus, pop-ups and tool bars,
 * each container being made when a row first names it. The constructor does all the building and
 * fills the maps that later lookups by id, path or name read. A triggered action goes through run
 * to the shared CommandHandlers, and then the items take their state anew, since one command can
 * change what others allow. Handlers may come before or after the build: an item without one stays
 * disabled until Handle supplies it.
 */
#include "platform/CommandMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include <algorithm>
#include <limits>

namespace plat {

namespace {

// The trailing space is part of the prefix, so cutting it off leaves the bare name: "Toolbar Main"
// gives "Main".
constexpr const char *ToolbarPrefix = "Toolbar ";
constexpr const char *PopupPrefix = "Popup ";
constexpr const char *Nesting = " > ";

bool startsWith(const std::string &text, const char *prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

CommandMenus::CommandMenus(QWidget &owner, std::vector<CommandRow> rows, CommandHandlers &handlers,
                           ToolBarMaker makeToolBar)
    : QObject(&owner), owner_(owner), rows_(std::move(rows)), handlers_(handlers), makeToolBar_(std::move(makeToolBar))
{
    // A tool bar's buttons are added once every row is made, in their places.
    struct Button {
        int place;
        QAction *action;
        bool separated;
    };
    std::vector<std::pair<QToolBar *, Button>> buttons;
    const auto placeOn = [&](QAction *action, const std::string &where, const CommandRow &row, bool separated) {
        if (!startsWith(where, ToolbarPrefix))
            return placeInMenu(action, where, separated);
        // Buttons without a place sort after those with one: places 2, none, 0 come out as 0, 2,
        // none. The bar itself is made right here, so bars keep the order of their first rows
        // although their buttons wait.
        const int unplaced = std::numeric_limits<int>::max();
        buttons.push_back({toolBarFor(where.substr(std::string(ToolbarPrefix).size())),
                           {row.ToolbarPlace < 0 ? unplaced : row.ToolbarPlace, action, separated}});
    };
    for (const CommandRow &row : rows_) {
        auto *action = new QAction(qs(row.Caption), &owner_);
        action->setObjectName(qs(row.Id));
        if (!row.Shortcut.empty())
            action->setShortcut(QKeySequence::fromString(qs(row.Shortcut), QKeySequence::PortableText));
        if (!row.Icon.empty())
            action->setIcon(QIcon::fromTheme(qs(row.Icon)));
        if (!row.Group.empty()) {
            action->setCheckable(true);
            groupFor(row.Menu, row.Group)->addAction(action);
        }
        placeOn(action, row.Menu, row, row.Separated);
        // The separator belongs to the row's main place only, so the second place gets the bare
        // button.
        if (!row.AlsoOn.empty())
            placeOn(action, row.AlsoOn, row, false);
        const std::string id = row.Id;
        connect(action, &QAction::triggered, this, [this, id] { run(id); });
        actions_[row.Id] = action;
        Refresh(row.Id);
    }
    // The sort must be stable, because buttons with equal places, above all the unplaced ones,
    // keep their table order. Bars share the one list, which does no harm: each button still goes
    // to its own bar.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const auto &a, const auto &b) { return a.second.place < b.second.place; });
    for (const auto &[bar, button] : buttons) {
        if (button.separated)
            bar->addSeparator();
        bar->addAction(button.action);
    }
    // Connected after the rows are done, when the map also holds the parent menus that were made
    // only to carry nested ones.
    for (const auto &[path, menu] : menus_)
        connect(menu, &QMenu::aboutToShow, this, [this] { Refresh(); });
}

QActionGroup *CommandMenus::groupFor(const std::string &place, const std::string &group)
{
    // The line break keeps place and group apart in the key, so that "A" with "BC" and "AB" with
    // "C" remain two groups.
    QActionGroup *&g = groups_[place + "\n" + group];
    if (!g) {
        g = new QActionGroup(this);
        g->setExclusive(true);
    }
    return g;
}

QMenu *CommandMenus::menuFor(const std::string &path)
{
    if (QMenu *known = Menu(path))
        return known;
    // Cutting at the last separator makes the parents first: "&Edit > &Go to > Line" asks for
    // "&Edit > &Go to", which asks for "&Edit". A nested pop-up also takes this way, so the prefix
    // test below sees only top-level paths.
    const std::size_t cut = path.rfind(Nesting);
    QMenu *menu = nullptr;
    if (cut != std::string::npos) {
        QMenu *parent = menuFor(path.substr(0, cut));
        menu = parent->addMenu(qs(path.substr(cut + std::string(Nesting).size())));
    } else if (startsWith(path, PopupPrefix)) {
        menu = new QMenu(qs(path.substr(std::string(PopupPrefix).size())), &owner_);
    } else if (auto *window = qobject_cast<QMainWindow *>(&owner_)) {
        menu = window->menuBar()->addMenu(qs(path));
    } else {
        menu = new QMenu(qs(path), &owner_);
    }
    menus_[path] = menu;
    return menu;
}

QToolBar *CommandMenus::toolBarFor(const std::string &name)
{
    if (QToolBar *known = ToolBar(name))
        return known;
    QToolBar *bar = makeToolBar_ ? makeToolBar_(qs(name), &owner_) : new QToolBar(qs(name), &owner_);
    if (auto *window = qobject_cast<QMainWindow *>(&owner_))
        window->addToolBar(bar);
    // Set after the maker returns, so this name replaces any the maker gave. QMainWindow
    // identifies tool bars by object name when it saves and restores their layout.
    bar->setObjectName(qs(ToolbarPrefix + name));
    toolBars_[name] = bar;
    return bar;
}

void CommandMenus::placeInMenu(QAction *action, const std::string &path, bool separated)
{
    QMenu *menu = menuFor(path);
    if (separated)
        menu->addSeparator();
    menu->addAction(action);
    // A pop-up's shortcuts work while its owner has the focus, as a menu bar's do.
    if (startsWith(path, PopupPrefix) && !action->shortcut().isEmpty())
        owner_.addAction(action);
}

void CommandMenus::run(const std::string &id)
{
    // The command may close the window that owns the builder.
    QPointer<CommandMenus> self(this);
    handlers_.Invoke(id);
    // The pointer turns null when the builder is destroyed during the command, and then there is
    // nothing left to refresh.
    if (self)
        self->Refresh();
}

void CommandMenus::Handle(const std::string &id, Handler run, CommandHandlers::Status status)
{
    handlers_.Add(id, std::move(run), std::move(status));
    // Refresh leaves an item without a status function alone, so one disabled during the build has
    // to be enabled here. With a status, the call below decides the final state.
    if (QAction *action = Action(id))
        action->setEnabled(true);
    Refresh(id);
}

QAction *CommandMenus::Action(const std::string &id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu *CommandMenus::Menu(const std::string &path) const
{
    const auto it = menus_.find(path);
    return it == menus_.end() ? nullptr : it->second;
}

QToolBar *CommandMenus::ToolBar(const std::string &name) const
{
    const auto it = toolBars_.find(name);
    return it == toolBars_.end() ? nullptr : it->second;
}

QMenu *CommandMenus::Popup(const std::string &name) const
{
    return Menu(PopupPrefix + name);
}

void CommandMenus::Refresh()
{
    for (const auto &[id, action] : actions_)
        Refresh(id);
}

void CommandMenus::Refresh(const std::string &id)
{
    QAction *action = Action(id);
    if (!action)
        return;
    if (!handlers_.Has(id)) {
        action->setEnabled(false);
        return;
    }
    if (!handlers_.HasStatus(id))
        return;
    const CommandState state = handlers_.State(id);
    action->setEnabled(state.Enabled);
    action->setVisible(state.Visible);
    // An unset value leaves the check mark as it is. Setting it from code emits toggled but not
    // triggered, so this does not run the command again.
    if (state.Checked) {
        action->setCheckable(true);
        action->setChecked(*state.Checked);
    }
}

} // namespace plat
