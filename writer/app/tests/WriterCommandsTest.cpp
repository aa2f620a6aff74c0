// Penmoor's command table against its real main window, started as `main` starts it: each item a user can reach
// in the menus and tool bars is a row of the table with its caption and shortcut, each row is such an item, each
// item runs something, and docs/COMMANDS.md is the page the table makes.
#include "writer/app/WriterCommands.h"
#include "foundation/tests/Rendered.h"
#include "platform/CommandMenus.h"
#include "platform/CommandTable.h"
#include "platform/Services.h"
#include "testing/CommandsPage.h"
#include "testing/DialogIds.h"
#include "testing/MenuWalk.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/app/WriterDialogHost.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/RecordingDialogs.h"
#include "writer/app/u3MainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class WriterCommandTable : public ::testing::Test {
protected:
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TMainForm> form;
    std::vector<testing_support::LiveCommand> live;

    void SetUp() override
    {
        InstallWriterProgram(plat::services());
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        form = StartWriterWindow({});
        live = testing_support::LiveCommands(*form);
        // The pop-ups the table names, as the builder made them.
        std::set<std::string> popups;
        for (const plat::CommandRow &r : WriterCommands().Rows)
            if (r.Menu.rfind("Popup ", 0) == 0 && r.Menu.find(" > ") == std::string::npos)
                popups.insert(r.Menu);
        for (const std::string &path : popups)
            if (QMenu *menu = form->Menus->Menu(path))
                testing_support::menuwalk::walkMenu(*menu, path, live);
    }
    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
        prompts.reset();
    }
    static std::string quoted(const std::string &s)
    {
        std::string out = "\"";
        for (char c : s)
            out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
        return out + "\"";
    }
};

// Items a menu holds only while there is something to show, such as the recent pages ("<title> (@<number>)"):
// not commands of their own.
bool transient(const testing_support::LiveCommand &c)
{
    const std::size_t at = c.Caption.rfind(" (@");
    return c.Caption.empty() || (at != std::string::npos && c.Caption.back() == ')');
}

TEST_F(WriterCommandTable, EveryItemOfTheWindowIsARowAndEveryRowAnItem)
{
    const std::vector<plat::CommandRow> &rows = WriterCommands().Rows;
    std::map<std::pair<std::string, std::string>, const plat::CommandRow *> byPlace;
    for (const plat::CommandRow &r : rows)
        byPlace[{r.Menu, r.Caption}] = &r;
    std::set<std::pair<std::string, std::string>> seen;
    std::string missing;
    for (const testing_support::LiveCommand &c : live) {
        if (transient(c))
            continue;
        seen.insert({c.Menu, c.Caption});
        const auto it = byPlace.find({c.Menu, c.Caption});
        if (it == byPlace.end()) {
            missing += "    {\"\", " + quoted(c.Menu) + ", " + quoted(c.Caption) + ", " + quoted(c.Shortcut) +
                       ", \"\", \"\", \"\"},\n";
            continue;
        }
        EXPECT_EQ(it->second->Shortcut, c.Shortcut) << c.Menu << " > " << c.Caption;
    }
    EXPECT_TRUE(missing.empty()) << "items without a row:\n" << missing;
    for (const plat::CommandRow &r : rows)
        EXPECT_TRUE(seen.count({r.Menu, r.Caption})) << "the row " << r.Id << " names no item of the window";
}

TEST_F(WriterCommandTable, IdsAreUniqueAndNoCaptionOrShortcutRepeatsWithinAMenu)
{
    std::set<std::string> ids;
    for (const plat::CommandRow &r : WriterCommands().Rows) {
        EXPECT_FALSE(r.Id.empty()) << r.Menu << " > " << r.Caption;
        EXPECT_TRUE(ids.insert(r.Id).second) << "repeated id " << r.Id;
    }
    EXPECT_EQ(plat::RepeatsWithinMenus(WriterCommands().Rows), std::vector<std::string>{});
}

// The items that run nothing yet, each with its reason.
const std::map<std::string, std::string> &waitingItems()
{
    static const std::map<std::string, std::string> items{
        {"&Edit > &Redo", "no redo steps are recorded: the item stays disabled"},
        {"Toolbar Main > Redo", "no redo steps are recorded: the button stays disabled"},
        {"&Insert > Flash...", "Flash objects are not inserted in this program: the item stays disabled"},
    };
    return items;
}

TEST_F(WriterCommandTable, EveryItemRunsSomething)
{
    for (const testing_support::LiveCommand &c : live) {
        if (transient(c) || waitingItems().count(c.Menu + " > " + c.Caption))
            continue;
        EXPECT_TRUE(testing_support::HasHandler(*c.Action)) << "a dead command: " << c.Menu << " > " << c.Caption;
    }
}

// The File menu's export items open the export dialog for the document's name with their format's extension.
TEST_F(WriterCommandTable, TheExportItemsExportTheDocumentUnderTheirFormatsExtension)
{
    const std::vector<std::string> &exported = testing_support::RecordingDialogs::On(*form).exported;
    const std::string name = form->DocumentName();
    // An unsaved document's name has no folder: the dialog offers the file in the current one.
    const std::string stem = QDir::current()
                                 .absoluteFilePath(QString::fromStdString(name.substr(
                                     0, name.rfind('.') == std::string::npos ? name.size() : name.rfind('.'))))
                                 .toStdString();
    for (const char *id :
         {"file.save-other-formats-export-pages", "file.export-html", "file.export-winhelp", "file.export-html-help"})
        form->Menus->Action(id)->trigger();
    EXPECT_EQ(exported, (std::vector<std::string>{stem + ".htm", stem + ".htm", stem + ".rtf", stem + ".hhp"}));
}

// The menu bar holds the table's menus in the table's order, each once; the window with its Edit menu open is
// rendered for a look.
TEST_F(WriterCommandTable, TheMenuBarHoldsTheTablesMenusInItsOrder)
{
    std::vector<std::string> expected;
    for (const plat::CommandRow &r : WriterCommands().Rows) {
        const std::string top = r.Menu.substr(0, r.Menu.find(" > "));
        if (top.rfind("Toolbar ", 0) != 0 && top.rfind("Popup ", 0) != 0 &&
            std::find(expected.begin(), expected.end(), top) == expected.end())
            expected.push_back(top);
    }
    std::vector<std::string> bar;
    for (QAction *a : form->menuBar()->actions())
        if (a->menu())
            bar.push_back(a->text().toStdString());
    EXPECT_EQ(bar, expected);

    form->resize(900, 600);
    form->show();
    QMenu *edit = form->Menus->Menu("&Edit");
    const QRect item = form->menuBar()->actionGeometry(edit->menuAction());
    edit->popup(form->menuBar()->mapToGlobal(item.bottomLeft()));
    QCoreApplication::processEvents();
    QImage shot = form->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawImage(form->mapFromGlobal(edit->pos()), edit->grab().toImage());
    }
    edit->close();
    EXPECT_TRUE(SaveRendering(shot, "penmoor_menus"));
}

// The page's section is the table with the handlers the window binds and the dialogs the factory registers, and each
// handler is in the source tree.
TEST_F(WriterCommandTable, DocsCommandsIsThePageTheTableAndTheBindingsMake)
{
    testing_support::ExpectCommandsPageHolds(WithDialogRegistrations(WriterCommands(), DialogFactory()),
                                             form->Menus->Handlers());
    testing_support::ExpectHandlersInSource(form->Menus->Handlers());
}

// Each row names the function that runs it, so the page of the commands sends a reader there: a lambda bound with no
// name shows as the function that binds it (buildMenus, a build function of a part, a constructor, `Install...`).
TEST_F(WriterCommandTable, NoRowNamesTheFunctionThatBindsItsHandler)
{
    testing_support::ExpectRowsNameTheirHandlers(form->Menus->Handlers());
}

// Each row that opens a dialog names it by an id the program's factory holds, so the walk and the page can show
// which dialog it is; no row names a dialog by its unit.
TEST_F(WriterCommandTable, EveryDialogARowNamesIsRegistered)
{
    const std::string unregistered = testing_support::UnregisteredDialogIds(WriterCommands(), DialogFactory());
    EXPECT_TRUE(unregistered.empty()) << "dialog ids no registration gives:" << unregistered;
    std::string byUnit;
    for (const plat::CommandRow &r : WriterCommands().Rows)
        if (!r.DialogUnit.empty() && !IsDialogId(r.DialogUnit))
            byUnit += "\n  " + r.Id + ": " + r.DialogUnit;
    EXPECT_TRUE(byUnit.empty()) << "rows naming a dialog's unit in place of its id:" << byUnit;
}

} // namespace

// The rows the window binds to one named handler open one dialog: they all name it, the menu's item and the pop-up's
// and the tool bar's alike (the page of the commands shows it on each), or none of them does. The walk of the
// commands cannot hold every such row to its dialog: a floating frame's items have no frame to act on there.
TEST_F(WriterCommandTable, TheRowsOfOneHandlerNameOneDialog)
{
    std::map<std::string, std::map<std::string, std::vector<std::string>>> dialogsOf; // handler, dialog, rows
    const std::map<std::string, plat::HandlerSite> sites = form->Menus->Handlers().Sites();
    for (const plat::CommandRow &r : WriterCommands().Rows)
        if (const auto site = sites.find(r.Id); site != sites.end() && site->second.Named)
            dialogsOf[site->second.File + " " + site->second.Function][r.DialogUnit].push_back(r.Id);
    std::string differing;
    for (const auto &[handler, dialogs] : dialogsOf) {
        if (dialogs.size() < 2)
            continue;
        differing += "\n  " + handler + ":";
        for (const auto &[dialog, rows] : dialogs)
            for (const std::string &row : rows)
                differing += " " + row + " (" + (dialog.empty() ? "none" : dialog) + ")";
    }
    EXPECT_TRUE(differing.empty()) << "rows of one handler naming different dialogs:" << differing;
}
