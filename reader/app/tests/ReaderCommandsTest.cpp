// Glassleaf's command table against its real window: each item of the menus and tool bars is a row with its caption
// and shortcut and each row such an item; then every enabled command run once with every box cancelled opens a box
// or window or changes the window's state, and no window outlives the main window.
#include "reader/app/ReaderCommands.h"
#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/Services.h"
#include "reader/app/ReaderProgram.h"
#include "reader/app/u3MainFormReader.h"
#include "platform/DialogsById.h"
#include "testing/CommandWalk.h"
#include "testing/CommandsPage.h"
#include "testing/DialogIds.h"
#include "testing/DocumentBuilder.h"
#include "testing/MenuWalk.h"
#include "testing/TestEnv.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Commands that neither open anything nor change what the window shows on the walk's document, with the reason.
const std::map<std::string, std::string> &quietReaderCommands()
{
    static const std::map<std::string, std::string> quiet{
        {"ebook.cover", "the walk's document is on its cover already"},
        {"ebook.contents", "the walk's document has no contents page"},
        {"copy.copy", "nothing is selected: there is nothing to copy"},
        {"search.search-again-in-page", "no search was made yet: there is nothing to repeat"},
        {"search.search-again-in-the-ebook", "no search was made yet: there is nothing to repeat"},
    };
    static const std::map<std::string, std::string> withPopups = [] {
        std::map<std::string, std::string> all = quiet;
        for (const TReaderPopupMenu &menu : ReaderPopupSet())
            for (TReaderPopupItem item : menu.items) {
                const std::string id = ReaderPopupRowId(menu, item);
                if (item == TReaderPopupItem::Copy)
                    all[id] = "nothing is selected: there is nothing to copy";
                else if (item == TReaderPopupItem::CopyBackground)
                    all[id] = "the walk's pages have no background picture to copy";
                else if ((item == TReaderPopupItem::SelectAll || item == TReaderPopupItem::SelectTextInCell) &&
                         menu.kind != TFramePopup::Frame)
                    all[id] = "the Frame pop-up's \"&Select all\" came first: all is selected already";
                else if (item == TReaderPopupItem::FollowZoneLink || item == TReaderPopupItem::FollowButtonLink ||
                         item == TReaderPopupItem::FollowSpecialLink || item == TReaderPopupItem::PreviousFloating)
                    all[id] = "acts on the object the pop-up was shown over, and the walk shows it over none";
            }
        return all;
    }();
    return withPopups;
}

// The ways out: the File menu's and each pop-up's "E&xit"; each closes the window, so they run last.
std::set<std::string> readerExits()
{
    std::set<std::string> ids{"file.exit"};
    for (const TReaderPopupMenu &menu : ReaderPopupSet())
        ids.insert(ReaderPopupRowId(menu, TReaderPopupItem::Exit));
    return ids;
}

class ReaderCommandTable : public ::testing::Test {
protected:
    std::string book = testing_support::testRoot() + "/reader-walk.vek";
    std::set<QWidget *> windowsBefore;
    std::unique_ptr<testing_support::CancellingPrompter> prompts;
    std::unique_ptr<plat::ScopedPrompter> installed;
    std::unique_ptr<TMainFormReader> form;

    void SetUp() override
    {
        InstallReaderProgram(plat::services());
        testing_support::DocumentBuilder b;
        for (const char *title : {"Cover", "Second", "Third"})
            b.page(title, std::string("Words of ") + title + ".");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        windowsBefore = testing_support::LiveWindows();
        prompts = std::make_unique<testing_support::CancellingPrompter>();
        installed = std::make_unique<plat::ScopedPrompter>(*prompts);
        form = std::make_unique<TMainFormReader>();
        form->WindowStepDelay = 60000;
        form->resize(900, 600);
        form->show();
        form->Start({book}, false);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        form.reset();
        installed.reset();
        prompts.reset();
        SetIdentity(ProgramIdentity::writer());
    }

    std::string state() const { return testing_support::ShownState(*form, *form->Editor()); }
};

TEST_F(ReaderCommandTable, EveryItemOfTheWindowIsARowAndEveryRowAnItem)
{
    std::set<std::pair<std::string, std::string>> rows, seen;
    for (const plat::CommandRow &r : ReaderCommands().Rows)
        rows.insert({r.Menu, r.Caption});
    std::string missing;
    for (const testing_support::LiveCommand &c : testing_support::LiveCommands(*form)) {
        // The recent files are no commands of their own.
        if (c.Menu == "&File" && c.Action->text().contains('/'))
            continue;
        seen.insert({c.Menu, c.Caption});
        if (!rows.count({c.Menu, c.Caption}))
            missing += "\n  " + c.Menu + " > " + c.Caption;
    }
    // The page host's pop-ups.
    for (const TReaderPopupMenu &menu : ReaderPopupSet()) {
        QMenu *pop = form->Menus->Popup(menu.name);
        ASSERT_NE(pop, nullptr) << menu.name;
        EXPECT_EQ(form->EditorHost()->Menus.Popup(menu.kind), pop) << menu.name;
        std::vector<testing_support::LiveCommand> items;
        testing_support::menuwalk::walkMenu(*pop, "Popup " + menu.name, items);
        for (const testing_support::LiveCommand &c : items) {
            seen.insert({c.Menu, c.Caption});
            if (!rows.count({c.Menu, c.Caption}))
                missing += "\n  " + c.Menu + " > " + c.Caption;
        }
    }
    EXPECT_TRUE(missing.empty()) << "items without a row:" << missing;
    for (const plat::CommandRow &r : ReaderCommands().Rows) {
        EXPECT_TRUE(seen.count({r.Menu, r.Caption})) << "the row " << r.Id << " names no item of the window";
        EXPECT_EQ(form->Menus->Action(r.Id)->shortcut().toString(QKeySequence::PortableText).toStdString(), r.Shortcut)
            << r.Id;
    }
}

// The main tool bar's buttons left to right: the history, open and print, the cover and contents, search, frames.
TEST_F(ReaderCommandTable, TheMainToolBarShowsItsButtonsInTheirOrder)
{
    std::vector<std::string> captions;
    for (QAction *action : form->ToolbarFile->actions())
        if (!action->isSeparator())
            captions.push_back(action->iconText().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Previous", "Next", "Open", "Print", "Cover", "Contents", "Search",
                                                  "Show frames"}));
}

TEST_F(ReaderCommandTable, IdsAreUniqueAndNoCaptionOrShortcutRepeatsWithinAMenu)
{
    std::set<std::string> ids;
    for (const plat::CommandRow &r : ReaderCommands().Rows) {
        EXPECT_TRUE(ids.insert(r.Id).second) << "repeated id " << r.Id;
        EXPECT_TRUE(form->Commands.Has(r.Id)) << r.Id << " has no handler";
    }
    EXPECT_EQ(plat::RepeatsWithinMenus(ReaderCommands().Rows), std::vector<std::string>{});
}

// The page's section is the table with the handlers the window binds and the dialogs the factory registers, and
// each handler is in the source tree.
TEST_F(ReaderCommandTable, DocsCommandsIsThePageTheTableAndTheBindingsMake)
{
    testing_support::ExpectCommandsPageHolds(WithDialogRegistrations(ReaderCommands(), DialogFactory()), form->Commands);
    testing_support::ExpectHandlersInSource(form->Commands);
}

// Each row names the function that runs it, not the one that binds it (buildMenus, buildHiddenItems, the pop-ups'
// constructor).
TEST_F(ReaderCommandTable, NoRowNamesTheFunctionThatBindsItsHandler)
{
    testing_support::ExpectRowsNameTheirHandlers(form->Commands);
}

TEST_F(ReaderCommandTable, EveryEnabledCommandOpensABoxOrAWindowOrChangesTheStateAndNoWindowOutlivesTheProgram)
{
    ASSERT_GT(testing_support::EnabledCommands(*form->Menus).size(), 10U);
    const testing_support::WalkReport walk = testing_support::WalkCommands(
        *form->Menus, [this] { return state(); }, quietReaderCommands(), readerExits(), {},
        testing_support::DialogWindows(DialogFactory()));
    EXPECT_TRUE(walk.Silent.empty()) << "commands that did nothing:" << walk.Silent;
    EXPECT_TRUE(walk.WithoutDialogUnit.empty()) << "dialogs their rows do not name:" << walk.WithoutDialogUnit;
    EXPECT_TRUE(walk.OtherDialog.empty())
        << "commands that opened another window than their row's dialog:" << walk.OtherDialog;
    EXPECT_TRUE(walk.DialogByUnit.empty()) << "commands whose dialog their row names by a unit, not by its id:"
                                           << walk.DialogByUnit;
    const testing_support::CommandEffect exit =
        testing_support::RunCommandCancelling(*form->Menus, "file.exit", [this] { return state(); });
    EXPECT_TRUE(exit.StateChanged) << "the window closes";
    form.reset();
    std::string leaked;
    for (QWidget *w : testing_support::LiveWindows())
        if (!windowsBefore.count(w))
            leaked += "\n  " + testing_support::commandwalk::windowName(w);
    EXPECT_TRUE(leaked.empty()) << "windows left after the main window went:" << leaked;
}

// Each row that opens a dialog of the reader's own names it by an id the program's factory holds; a row naming a
// unit opens none.
TEST_F(ReaderCommandTable, EveryDialogARowNamesIsRegistered)
{
    const std::string unregistered = testing_support::UnregisteredDialogIds(ReaderCommands(), DialogFactory());
    EXPECT_TRUE(unregistered.empty()) << "dialog ids no registration gives:" << unregistered;
    const std::map<std::string, std::string> noDialogOfOurs{
        {"platform/Prompter files", "the desktop's file box"},
        {"foundation/PageSetup printer", "the desktop's printer box"},
        {"foundation/PageSetup", "the desktop's page set-up box"},
        {"writer/shared/HelpWindow", "the help document in a window of its own"},
    };
    std::string byUnit;
    for (const plat::CommandRow &r : ReaderCommands().Rows)
        if (!r.DialogUnit.empty() && !IsDialogId(r.DialogUnit) && !noDialogOfOurs.count(r.DialogUnit))
            byUnit += "\n  " + r.Id + ": " + r.DialogUnit;
    EXPECT_TRUE(byUnit.empty()) << "rows naming a dialog's unit in place of its id:" << byUnit;
}

} // namespace

namespace {

// The texts of the bold runs of an HTML fragment, spaces joined.
std::vector<std::string> boldRuns(const QString &html)
{
    std::vector<std::string> runs;
    static const QRegularExpression bold("<b>(.*?)</b>", QRegularExpression::DotMatchesEverythingOption);
    for (auto m = bold.globalMatch(html); m.hasNext();)
        runs.push_back(m.next().captured(1).simplified().toStdString());
    return runs;
}

// A caption as a page names it: without its "&".
std::string plainCaption(const QString &caption)
{
    return QString(caption).remove('&').toStdString();
}

} // namespace

// The help page on the menus names each menu of the window's menu bar by its caption, and in its row, in bold, each
// item the menu shows: a page that speaks of a menu the window does not have, or leaves out an item, fails.
TEST_F(ReaderCommandTable, TheHelpPageOnTheMenusNamesEachMenuAndItsItems)
{
    QFile file(QString::fromStdString(testing_support::sourceDir() + "/help/glassleaf/menus.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    std::map<std::string, std::vector<std::string>> named; // menu, its items as the page names them
    static const QRegularExpression row("<tr>\\s*<td[^>]*>(.*?)</td>\\s*<td[^>]*>(.*?)</td>\\s*</tr>",
                                        QRegularExpression::DotMatchesEverythingOption);
    for (auto m = row.globalMatch(page); m.hasNext();) {
        const QRegularExpressionMatch r = m.next();
        const std::vector<std::string> menu = boldRuns(r.captured(1));
        if (menu.size() == 1 && menu.front() != "Tool bar")
            named[menu.front()] = boldRuns(r.captured(2));
    }
    std::map<std::string, std::vector<std::string>> shown;
    for (QAction *title : form->menuBar()->actions()) {
        QMenu *menu = title->menu();
        if (!menu || !title->isVisible())
            continue;
        std::vector<std::string> &items = shown[plainCaption(title->text())];
        for (QAction *a : menu->actions())
            // The books opened last are no items of their own.
            if (a->isVisible() && !a->isSeparator() && !a->text().contains('/'))
                items.push_back(plainCaption(a->text()));
    }
    EXPECT_EQ(named, shown);
}
