// Vigilo's command table against the running window, started as `main` starts it on the synthetic camera: every
// item of the menus, tool bars and pop-ups (the tray's included) is a row and every row an item, no caption or
// shortcut repeats within a menu, every enabled command runs with every box cancelled, opening a window or a box or
// changing the program's state (a dialog: the one its row names by id), and leaves no window behind; every row names
// the function that handles it; the capture picture's pop-up and the menus as pictures; the table's section of
// docs/COMMANDS.md.
#include "camera/app/VigiloCommands.h"

#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/app/VigiloProgram.h"
#include "camera/app/VigiloWindow.h"
#include "camera/profiles/uEventsList.h"
#include "foundation/tests/Rendered.h"
#include "platform/ByteStream.h"
#include "platform/CommandMenus.h"
#include "platform/Services.h"
#include "testing/CommandWalk.h"
#include "testing/CommandsPage.h"
#include "testing/DialogIds.h"
#include "testing/MenuWalk.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace cam;

namespace {

// The menus filled at run time: their items are the filters, the cameras found and the servers.
const std::set<std::string> &filledMenus()
{
    static const std::set<std::string> ids{"EditMenuFiltersItem", "ViewMenuCamerasItem", "SettingsMenuServersItem"};
    return ids;
}

// Commands that neither open anything nor change a state the test sees, with the reason.
const std::map<std::string, std::string> &quietVigiloCommands()
{
    static const std::map<std::string, std::string> quiet{
        {"popToolbarCancelItem", "only closes the tool bar's pop-up, as the item says"},
        {"actToolsFTPTerminate", "terminates an upload; none runs, so it has nothing to ask"},
        {"actEditCopy", "copies the last picture taken, and the walk comes to it before any is taken"},
        {"popGalleryFilterBasicItem", "\"Basic Images\" is the gallery's filter already chosen"},
    };
    return quiet;
}

// The two ways out: each closes the window, so each runs last.
const std::set<std::string> &exits()
{
    static const std::set<std::string> ids{"actFileExit", "popTrayExitItem"};
    return ids;
}

// The pop-ups the window opens, by their names in the table.
const char *const kPopups[] = {"popCapPro", "popToolbar", "popGallery", "popTray"};

class VigiloCommandTable : public ::testing::Test {
protected:
    std::set<QWidget *> windowsBefore;
    std::unique_ptr<TVigiloWindow> window;
    TVigiloJoins joins;

    void SetUp() override
    {
        InstallVigiloProgram(plat::services(), true);
        TUserProfile &p = CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.ConnectAtStart = true;
        p.Preview = true;
        p.SetFTPServer("127.0.0.1");
        p.SetFTPPort("1"); // nothing listens: an upload fails at once
        windowsBefore = testing_support::LiveWindows();
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{});
        joins = JoinVigiloWindow(*window);
        window->show();
        settle();
    }
    void TearDown() override
    {
        joins = {};
        window.reset();
    }

    // "Hide" in the tray minimises the window: a walk goes on with it shown.
    void showAgain()
    {
        if (window->isMinimized())
            window->showNormal();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    plat::CommandMenus &menus() { return window->Menus(); }

    // Every item the window offers, where it offers it: the menu bar, the tool bars and the pop-ups.
    std::vector<testing_support::LiveCommand> liveItems()
    {
        std::vector<testing_support::LiveCommand> items = testing_support::LiveCommands(*window);
        for (const char *name : kPopups) {
            QMenu *pop = menus().Popup(name);
            if (!pop) {
                ADD_FAILURE() << "no pop-up " << name;
                continue;
            }
            testing_support::menuwalk::walkMenu(*pop, std::string("Popup ") + name, items);
        }
        return items;
    }

    // What a command may change: the profile, the checked items, the tool bars, the camera, the events, the
    // clipboard, the window shown and its state.
    std::string state() const
    {
        plat::MemoryStream m;
        CurrentProfile().WriteStream(m);
        std::string s(m.data().begin(), m.data().end());
        for (const QAction *a : window->findChildren<QAction *>())
            s += a->isChecked() ? '1' : '0';
        for (const QToolBar *bar : window->findChildren<QToolBar *>())
            s += bar->isVisible() ? 'v' : 'h';
        s += IsCameraConnected() ? 'c' : 'd';
        s += std::to_string(EventsList().Lines.size());
        if (!EventsList().Lines.empty())
            s += EventsList().Lines.back();
        if (const QMimeData *clip = QApplication::clipboard()->mimeData())
            s += clip->hasImage() ? "image" : "none";
        s += window->isVisible() ? 'w' : '-';
        s += std::to_string(window->windowState().toInt());
        return s;
    }
};

std::string placeOf(const std::string &menu, const std::string &caption)
{
    return menu + " | " + caption;
}

TEST_F(VigiloCommandTable, TheWindowShowsItsTableAndNothingElse)
{
    const std::vector<plat::CommandRow> &rows = VigiloCommands().Rows;
    std::map<std::string, std::string> table; // place -> shortcut
    std::set<std::string> filled;             // the menus filled at run time, by their path
    for (const plat::CommandRow &r : rows) {
        EXPECT_TRUE(table.emplace(placeOf(r.Menu, r.Caption), r.Shortcut).second) << "twice: " << r.Id;
        EXPECT_TRUE(menus().Handlers().Has(r.Id)) << "no handler: " << r.Id;
        if (filledMenus().count(r.Id))
            filled.insert(r.Menu + " > " + r.Caption);
    }
    std::set<std::string> seen;
    for (const testing_support::LiveCommand &item : liveItems()) {
        if (filled.count(item.Menu)) {
            seen.insert(item.Menu);
            continue;
        }
        const std::string place = placeOf(item.Menu, item.Caption);
        const auto row = table.find(place);
        if (row == table.end()) {
            ADD_FAILURE() << "an item the table does not have: " << place;
            continue;
        }
        EXPECT_EQ(row->second, item.Shortcut) << place;
        seen.insert(place);
    }
    std::set<std::string> ids;
    for (const plat::CommandRow &r : rows) {
        const std::string place = filledMenus().count(r.Id) ? r.Menu + " > " + r.Caption : placeOf(r.Menu, r.Caption);
        EXPECT_TRUE(seen.count(place)) << "a row the window does not show: " << r.Id << " (" << place << ")";
        EXPECT_TRUE(ids.insert(r.Id).second) << "id twice: " << r.Id;
    }
    EXPECT_EQ(plat::RepeatsWithinMenus(rows), std::vector<std::string>{});
}

// Every enabled item in turn, the way a user chooses it, with every box cancelled and any window it opens closed:
// nothing crashes, and each opens something or changes the state (or is listed quiet, with why); then each item of
// the menus filled at run time, and the two exits. No window outlives the main window.
TEST_F(VigiloCommandTable, EveryCommandRunsWithEveryBoxCancelled)
{
    const auto shownState = [this] { return state(); };
    ASSERT_GT(testing_support::EnabledCommands(menus()).size(), 30U);
    const testing_support::WalkReport walk = testing_support::WalkCommands(
        menus(), shownState, quietVigiloCommands(), exits(), [this] { showAgain(); },
        testing_support::DialogWindows(DialogFactory()));
    EXPECT_TRUE(walk.Silent.empty()) << "commands that did nothing:" << walk.Silent;
    EXPECT_TRUE(walk.WithoutDialogUnit.empty()) << "dialogs their rows do not name:" << walk.WithoutDialogUnit;
    EXPECT_TRUE(walk.OtherDialog.empty())
        << "commands that opened another window than their row's dialog:" << walk.OtherDialog;
    EXPECT_TRUE(walk.DialogByUnit.empty()) << "commands whose dialog their row names by a unit, not by its id:"
                                           << walk.DialogByUnit;

    // The filters, cameras and servers: choosing one other than the current one changes the profile or the camera.
    for (const std::string &id : filledMenus()) {
        QMenu *menu = menus().Action(id)->menu();
        ASSERT_TRUE(menu) << id;
        for (QAction *item : menu->actions()) {
            if (item->isChecked() || !item->isEnabled())
                continue;
            SCOPED_TRACE(id + ": " + item->text().toStdString());
            const std::string before = state();
            item->trigger();
            settle();
            EXPECT_NE(state(), before) << "the choice changed nothing";
        }
    }

    for (const std::string &id : exits()) {
        window->show();
        settle();
        const testing_support::CommandEffect exit = testing_support::RunCommandCancelling(menus(), id, shownState);
        EXPECT_TRUE(exit.StateChanged) << id;
        EXPECT_FALSE(window->isVisible()) << id << " closes the window";
    }
    joins = {};
    window.reset();
    std::string leaked;
    for (QWidget *w : testing_support::LiveWindows())
        if (!windowsBefore.count(w))
            leaked += "\n  " + testing_support::commandwalk::windowName(w);
    EXPECT_TRUE(leaked.empty()) << "windows left after the main window went:" << leaked;
}

// The walk holds a row to the dialog its id names: a row whose id names one dialog while its command opens another
// is reported, with the window it opened.
TEST_F(VigiloCommandTable, TheWalkRefusesARowWhoseIdOpensAnotherDialog)
{
    std::map<std::string, std::string> windows = testing_support::DialogWindows(DialogFactory());
    ASSERT_TRUE(windows.count("options.about") && windows.count("options.options"));
    // Only "About..." runs; its id is told to be the options dialog's.
    std::set<std::string> others;
    for (const plat::CommandRow &r : VigiloCommands().Rows)
        if (r.Id != "actHelpAbout")
            others.insert(r.Id);
    const auto walkAbout = [&] {
        return testing_support::WalkCommands(menus(), [this] { return state(); }, {}, others, {}, windows);
    };
    EXPECT_EQ(walkAbout().OtherDialog, "");
    windows["options.about"] = windows["options.options"];
    const std::string refused = walkAbout().OtherDialog;
    EXPECT_NE(refused.find("actHelpAbout names options.about (cam::TOptionsDlg) and opened"), std::string::npos)
        << refused;
}

// Every row names the function that runs it, as its binding names it (PM_CALLS or a handler given its name): none
// names the function that made the binding (a Build* or Join* of the window's parts), and each row repeating a
// command (a tool bar button, a pop-up item) names that command's handler. Each dialog id a row names is registered.
TEST_F(VigiloCommandTable, EveryRowNamesItsHandlerAndARegisteredDialog)
{
    const std::map<std::string, plat::HandlerSite> sites = menus().Handlers().Sites();
    std::string unnamed;
    for (const plat::CommandRow &r : VigiloCommands().Rows) {
        const auto site = sites.find(r.Id);
        if (site == sites.end() || !site->second.Named)
            unnamed += "\n  " + r.Id + ": " + (site == sites.end() ? "no handler" : site->second.Function);
    }
    EXPECT_EQ(unnamed, "") << "rows that name the function binding them, not their handler";
    const struct {
        const char *Row, *Command;
    } repeats[] = {{"tbn_actToolsSecurity", "actToolsSecurity"},
                   {"popTrayExitItem", "actFileExit"},
                   {"popGalleryFolderItem", "actViewGalleryFolder"},
                   {"popCapProDisconnectItem", "actFileDisconnectCamera"}};
    const auto bound = [&sites](const char *id) { return sites.at(id).File + " " + sites.at(id).Function; };
    for (const auto &[row, command] : repeats)
        EXPECT_EQ(bound(row), bound(command)) << row;
    EXPECT_EQ(testing_support::UnregisteredDialogIds(VigiloCommands(), DialogFactory()), "");
}

// The capture picture's pop-up with the camera connected: connect is off, disconnect and the device's video
// dialogs are on.
TEST_F(VigiloCommandTable, TheCapturePopupOffersTheVideoDialogs)
{
    QMenu *pop = menus().Popup("popCapPro");
    ASSERT_TRUE(pop);
    pop->popup(window->mapToGlobal(QPoint(40, 80)));
    settle();
    ASSERT_TRUE(pop->isVisible());
    std::map<std::string, bool> enabled;
    for (QAction *a : pop->actions())
        if (!a->isSeparator())
            enabled[a->objectName().toStdString()] = a->isEnabled();
    EXPECT_FALSE(enabled["popCapProConnectItem"]);
    EXPECT_TRUE(enabled["popCapProDisconnectItem"]);
    EXPECT_EQ(enabled.size(), 6U);
    SaveRendering(pop->grab().toImage(), "vigilo_capture_popup");
    pop->close();
}

// The menu bar with its Tools menu open, and the tray's menu, as pictures; the tray's items follow their commands.
TEST_F(VigiloCommandTable, TheMenuBarAndTheTrayMenuShowTheTable)
{
    QMenu *tools = window->MenuTitled("&Tools");
    ASSERT_TRUE(tools);
    window->menuBar()->setActiveAction(tools->menuAction());
    settle();
    ASSERT_TRUE(tools->isVisible());
    // The window with the open menu drawn where it shows, below its title in the menu bar.
    QImage shot = window->grab().toImage();
    {
        QPainter p(&shot);
        p.drawImage(window->mapFromGlobal(tools->pos()), tools->grab().toImage());
    }
    SaveRendering(shot, "vigilo_menu_bar_tools");
    tools->close();

    QMenu *tray = menus().Popup("popTray");
    ASSERT_TRUE(tray);
    std::vector<std::string> captions;
    for (const QAction *a : tray->actions())
        captions.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Upload Now", "Take Picture", "-", "&FTP On/Off", "-", "&Hide", "-", "E&xit"}));
    EXPECT_EQ(tray->defaultAction(), menus().Action("popTrayShow"));
    menus().Action("actToolsFTPToggle")->trigger();
    settle();
    EXPECT_EQ(menus().Action("popTrayFTPToggleItem")->isChecked(), menus().Action("actToolsFTPToggle")->isChecked());
    EXPECT_TRUE(menus().Action("popTrayFTPToggleItem")->isChecked());
    tray->popup(window->mapToGlobal(QPoint(60, 60)));
    settle();
    SaveRendering(tray->grab().toImage(), "vigilo_tray_menu");
    tray->close();
}

// The page's section is the table with the handlers the window binds and the folder and window of each dialog id,
// and each handler is in the source tree.
TEST_F(VigiloCommandTable, DocsCommandsHoldsTheTableAndTheBindings)
{
    testing_support::ExpectCommandsPageHolds(WithDialogRegistrations(VigiloCommands(), DialogFactory()),
                                             menus().Handlers());
    testing_support::ExpectHandlersInSource(menus().Handlers());
}

} // namespace
