// The reader's main window offscreen with scripted prompts: the ebook named on the command line on its cover page,
// read-only; the permissions an ebook sets; the full-screen mode worked out per ebook; the recent files; browsed
// pages; a "show" macro; dropped files; a missing file; the search commands, hidden items and pop-up menus; links.
#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "reader/app/u3MainFormReader.h"
#include "reader/app/u3ReaderPopups.h"
#include "reader/app/uNeedHelpServer.h"
#include "reader/app/uReaderInstall.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/shared/HelpFiles.h"
#include "writer/shared/SeparateWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

struct Flags {
    bool copyDisabled = false, printDisabled = false, openFullScreen = false, fullScreenOnly = false;
};

class ReaderWindow : public ::testing::Test {
protected:
    std::string dir;
    std::string book;
    ScriptedPrompter prompts;
    std::unique_ptr<TMainFormReader> form;

    void SetUp() override
    {
        SetIdentity(ProgramIdentity::readerProgram());
        InstallReaderServices();
        dir = testing_support::testRoot() + "/docs";
        fs::create_directories(dir);
        book = dir + "/book.vek";
        writeFixture(book);
    }
    void TearDown() override
    {
        form.reset();
        SetIdentity(ProgramIdentity::writer());
    }

    static void writeFixture(const std::string &path, Flags flags = {})
    {
        DocumentBuilder b;
        for (const char *t : {"Cover", "One", "Two", "Three"})
            b.page(t, std::string("The page called ") + t + ".");
        VekHeader &h = b.doc.Header();
        h.setCopyDisabled(flags.copyDisabled);
        h.setPrintDisabled(flags.printDisabled);
        h.setOpenFullScreen(flags.openFullScreen);
        h.setFullScreenOnly(flags.fullScreenOnly);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(path));
    }
    std::string fixture(const std::string &name, Flags flags = {})
    {
        const std::string path = dir + "/" + name;
        writeFixture(path, flags);
        return path;
    }

    void start(const std::vector<std::string> &args, bool cdMode = false)
    {
        form = std::make_unique<TMainFormReader>();
        form->WindowStepDelay = 60000; // the tests run the steps themselves
        form->resize(640, 480);
        form->show();
        form->Start(args, cdMode);
    }
    std::string shownTitle()
    {
        TVektesto *page = form->EditorHost()->MainPageObject();
        return page ? page->DisplayName() : std::string();
    }
};

} // namespace

// The ebook named by the arguments (an unquoted name with a blank, joined) opens read-only on its cover page, its
// name in the caption and the recent files.
TEST_F(ReaderWindow, ShowsTheCoverPageOfTheArgument)
{
    const std::string spaced = fixture("my book.vek");
    start({dir + "/my", "book.vek"});
    EXPECT_EQ(form->Document().VekFileName(), spaced);
    EXPECT_EQ(shownTitle(), "Cover");
    EXPECT_TRUE(form->EditorHost()->ReadOnly());
    EXPECT_EQ(form->windowTitle().toStdString(), "my book.vek - Glassleaf - www.corvane.example");
    EXPECT_EQ(form->RecentFiles().Items(), std::vector<std::string>{spaced});
    EXPECT_EQ(form->FullScreenMode(), 0);
    SaveRendering(form->grab().toImage(), "glassleaf_cover");
    const QImage page = form->EditorHost()->grab().toImage();
    EXPECT_GT(DarkPixels(page, page.rect()), 50) << "the page text is drawn";
}

// The print system is asked for its printers once the window is on screen, not while the window is made (which it
// held up); "Print current page" then prints through the window's printer.
TEST_F(ReaderWindow, ThePrinterIsMadeOnceTheWindowIsOnScreenAndThePagePrintsThroughIt)
{
    form = std::make_unique<TMainFormReader>();
    form->WindowStepDelay = 60000;
    EXPECT_EQ(form->EditorHost()->PageSetupDialog, nullptr) << "the printer was made before the window was on screen";
    form->resize(640, 480);
    form->show();
    form->Start({book}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->EditorHost()->PageSetupDialog != nullptr; }, 60000));
    EXPECT_EQ(form->EditorHost()->PageSetupDialog, form->PageSetupDialog());

    const std::string pdf = dir + "/cover page.pdf";
    prompts.expectFiles({pdf});
    form->PrintCurrentAction->trigger();
    EXPECT_TRUE(prompts.finished());
    EXPECT_TRUE(fs::exists(pdf));
}

// A missing argument falls back to the program folder's first ebook; with nothing there and "AtStartBlank" "1", an
// empty untitled document; a missing file asked for later is reported and the shown ebook stays.
TEST_F(ReaderWindow, StartFallbacksAndMissingFiles)
{
    const std::string folder = plat::programFolder("glassleaf");
    WriteOption("LastFile", book);
    WriteOption("AtStartBlank", "1");
    start({"nothere.vek"});
    EXPECT_EQ(form->windowTitle().toStdString(), "Untitled");
    EXPECT_TRUE(form->Document().VekFileName().empty());

    form.reset();
    writeFixture(folder + "first.vek");
    start({"nothere.vek", "/page=2"}, true);
    EXPECT_EQ(form->Document().VekFileName(), folder + "first.vek");
    EXPECT_FALSE(form->CdMode()) << "looking in the folder clears CD mode";
    EXPECT_EQ(shownTitle(), "Two");

    prompts.expectMessage("File not found: " + dir + "/gone.vek");
    form->OpenDocument(dir + "/gone.vek");
    EXPECT_TRUE(prompts.finished());
    EXPECT_EQ(form->Document().VekFileName(), folder + "first.vek");
}

// Copy and print follow the ebook's flags, afresh for each ebook opened.
TEST_F(ReaderWindow, PermissionsFollowTheEbook)
{
    const std::string locked = fixture("locked.vek", {.copyDisabled = true, .printDisabled = true});
    const std::string noPrint = fixture("noprint.vek", {.printDisabled = true});
    start({book});
    EXPECT_TRUE(form->CopyMenu->isEnabled());
    EXPECT_TRUE(form->PrintButton->isVisible());
    struct Case {
        std::string file;
        bool copy, print;
    };
    for (const Case &c : {Case{locked, false, false}, Case{noPrint, true, false}, Case{book, true, true}}) {
        form->OpenDocument(c.file);
        EXPECT_EQ(form->CopyMenu->isEnabled(), c.copy) << c.file;
        EXPECT_EQ(form->CopyAction->isEnabled(), c.copy) << c.file;
        EXPECT_EQ(form->PrintButton->isVisible(), c.print) << c.file;
        for (QAction *a : {form->PrintAction, form->PrinterSetupAction, form->MarginsAction, form->PrintCurrentAction,
                           form->PrintAllAction})
            EXPECT_EQ(a->isEnabled(), c.print) << c.file << " " << a->text().toStdString();
        EXPECT_EQ(form->PrintDisabled(), !c.print);
    }
}

// "Open in full screen" after "full screen only" gives 2, not 3; once the menu is gone the mode stays; "&Resize" is
// refused on a full-screen-only ebook and brings the normal window back otherwise.
TEST_F(ReaderWindow, FullScreenModePerEbook)
{
    const std::string only = fixture("only.vek", {.fullScreenOnly = true});
    const std::string full = fixture("full.vek", {.openFullScreen = true});
    start({only});
    EXPECT_EQ(form->FullScreenMode(), 1);
    EXPECT_EQ(form->PendingWindowStep(), 1);
    prompts.expectMessage("This function was disabled by the author.");
    form->Resize1Click();
    EXPECT_TRUE(prompts.finished());

    form->OpenDocument(full);
    EXPECT_EQ(form->FullScreenMode(), 2);
    form->RunWindowStep(form->PendingWindowStep());
    EXPECT_FALSE(form->menuBar()->isVisible());
    EXPECT_FALSE(form->ToolbarFile->isVisible());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(shownTitle(), "Cover") << "the page comes back after the change";

    form->OpenDocument(book);
    EXPECT_EQ(form->FullScreenMode(), 2) << "without its menu the window keeps the mode";
    form->Resize1Click();
    form->RunWindowStep(form->PendingWindowStep());
    EXPECT_TRUE(form->menuBar()->isVisible());
    EXPECT_TRUE(form->ToolbarFile->isVisible());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
}

// A sixth ebook drops the oldest; reopening one moves it to the end; the list and the last file are kept.
TEST_F(ReaderWindow, RecentFilesAndLastFile)
{
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(fixture("r" + std::to_string(i) + ".vek"));
    start({files[0]});
    for (int i = 1; i < 6; ++i)
        form->OpenDocument(files[static_cast<std::size_t>(i)]);
    form->OpenDocument(files[2]);
    const std::vector<std::string> expected = {files[1], files[3], files[4], files[5], files[2]};
    EXPECT_EQ(form->RecentFiles().Items(), expected);
    form.reset();
    EXPECT_EQ(ReadOption("LastFile"), files[2]);
    start({book});
    EXPECT_EQ(form->RecentFiles().Items().front(), files[3]) << "loaded, then the opened ebook moved to the end";
}

// Pages shown are recorded; going back and then to another page inserts it after the current entry.
TEST_F(ReaderWindow, BrowsedPages)
{
    start({book});
    form->OpenLinkAddress("pellio://" + book + "|1");
    form->OpenLinkAddress("pellio://" + book + "|2");
    ASSERT_EQ(form->History().Entries().size(), 3u);
    EXPECT_TRUE(form->PreviousAction->isEnabled());
    EXPECT_FALSE(form->NextAction->isEnabled());
    form->GoBack();
    EXPECT_EQ(shownTitle(), "One");
    EXPECT_TRUE(form->NextAction->isEnabled());
    EXPECT_EQ(form->History().Entries().size(), 3u) << "going back records nothing";
    form->OpenLinkAddress("pellio://" + book + "|3");
    const std::string base = "pellio://" + book + "|";
    EXPECT_EQ(form->History().Entries()[2], base + "3");
    EXPECT_EQ(form->History().Entries()[3], base + "2");
    EXPECT_EQ(form->History().Current(), 2);
    EXPECT_EQ(form->HistoryCombo->count(), 4);
}

// A "show" macro stores the address and the window step shows it; another command does nothing. Dropped files:
// only a first ".vek" opens.
TEST_F(ReaderWindow, ShowMacroAndDroppedFiles)
{
    const std::string other = fixture("other.vek");
    start({book});
    form->NeedHelpExecuteMacro("open " + book + "|3");
    EXPECT_EQ(shownTitle(), "Cover");
    form->NeedHelpExecuteMacro("show " + book + "|3\r\nshow " + book + "|1");
    EXPECT_EQ(shownTitle(), "Cover") << "shown from the event loop, not from the macro";
    form->RunWindowStep(form->PendingWindowStep());
    EXPECT_EQ(shownTitle(), "Three");

    form->EditorDropFile({dir + "/notes.txt", other});
    EXPECT_EQ(form->Document().VekFileName(), book);
    form->EditorDropFile({other});
    EXPECT_EQ(form->Document().VekFileName(), other);
}

// Through the socket: another program's "show" line shows page 3 from the event loop.
TEST_F(ReaderWindow, SocketRoundTripShowsThePage)
{
    start({book});
    form->WindowStepDelay = 0;
    readerapp::TNeedHelpServer server;
    server.OnMacro = [this](const std::string &macro) { form->NeedHelpExecuteMacro(macro); };
    const std::string path = testing_support::testRoot() + "/glassleaf-NeedHelp";
    ASSERT_TRUE(server.Listen(path));
    ASSERT_TRUE(readerapp::SendNeedHelpMacro(path, "SHOW " + book + "|3"));
    QElapsedTimer t;
    t.start();
    while (shownTitle() != "Three" && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shownTitle(), "Three");
}

// "&Reset passwords" forgets the ebook's store after the question; No keeps it.
TEST_F(ReaderWindow, ResetPasswordsDeletesTheStore)
{
    start({book});
    const std::string kvx = dir + "/book.kvx";
    EXPECT_EQ(PagePasswordStoreName(book), kvx);
    prompts.expectInput("secret");
    EXPECT_EQ(GetPagePassword(130, book), "secret");
    ASSERT_TRUE(fs::exists(kvx));
    EXPECT_EQ(fs::status(kvx).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(GetPagePassword(2, book), "secret") << "byte 130 and slot 2 share the kept password";

    prompts.expectMessage("Are you sure?\rYou will not undo.", plat::IdNo);
    form->ResetPasswordsAction->trigger();
    EXPECT_TRUE(fs::exists(kvx));
    prompts.expectMessage("Are you sure?\rYou will not undo.", plat::IdYes);
    form->ResetPasswordsAction->trigger();
    EXPECT_FALSE(fs::exists(kvx));
    prompts.expectInput(std::nullopt);
    EXPECT_EQ(GetPagePassword(2, book), "") << "asked again; Cancel gives nothing";
    EXPECT_TRUE(prompts.finished());
}

// Program links through a fake shell: a relative "run:" path lies beside the ebook and starts only after Yes, with
// exactly its arguments; "prog:" with an empty registry value says so and opens only the parameters file; web
// addresses open without a question, other addresses are asked for.
TEST_F(ReaderWindow, ProgramLinksAreAskedFirst)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    std::vector<std::string> opened;
    auto &shell = plat::services().Get<plat::ShellService>();
    shell.Start = [&](const std::string &program, const std::vector<std::string> &args) {
        started.emplace_back(program, args);
        return true;
    };
    shell.Open = [&](const std::string &address) {
        opened.push_back(address);
        return true;
    };
    const std::string tool = dir + "/tools/run me.sh";
    fs::create_directories(dir + "/tools");
    std::ofstream(tool) << "#!/bin/sh\n";
    fs::permissions(tool, fs::perms::owner_all);
    start({book});

    const std::string question = "This link wants to run or open \"" + tool + "\". Do you want to allow it?";
    prompts.expectMessage(question, plat::IdNo);
    form->RunProgramLink("run:tools/run me.sh", nullptr);
    EXPECT_TRUE(started.empty()) << "No starts nothing";
    prompts.expectMessage(question, plat::IdYes);
    form->RunProgramLink("run:tools\\run me.sh", nullptr);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, tool);
    EXPECT_TRUE(started[0].second.empty());

    prompts.expectMessage("The registry key is empty! (prog:\\SOFTWARE\\Nobody\\Tool?x)");
    form->RunProgramLink("prog:\\SOFTWARE\\Nobody\\Tool?x", nullptr);
    EXPECT_EQ(started.size(), 1u) << "no program from an empty value";
    EXPECT_TRUE(prompts.finished());
}

// A "cddrive:" address while the remembered folder is gone forgets it; an existing folder stands in for the drive.
TEST_F(ReaderWindow, CdDriveFolders)
{
    const char *key = "\\SOFTWARE\\Corvane\\PellioRD\\";
    start({book});
    RegWriteString(key, "cddrive", dir + "/gone");
    form->OpenLinkAddress("pellio://cddrive:book.vek|1");
    EXPECT_EQ(RegReadString(key, "cddrive"), "");

    form.reset();
    RegWriteString(key, "cddrive", dir + "/");
    start({fixture("other.vek")});
    form->OpenLinkAddress("pellio://cddrive:book.vek|2");
    EXPECT_EQ(RegReadString(key, "cddrive"), dir + "/");
    EXPECT_EQ(form->Document().VekFileName(), book);
    EXPECT_EQ(shownTitle(), "Two");
}

namespace {

std::vector<std::string> captions(const QMenu *menu)
{
    std::vector<std::string> out;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            out.push_back(a->text().toStdString());
    return out;
}

} // namespace

// The search commands with their keys; "Show frames" is down at start and switches the page host's frames, the
// hidden "&Show frames" item following it.
TEST_F(ReaderWindow, SearchCommandsAndShowFramesToggles)
{
    start({book});
    EXPECT_EQ(captions(form->SearchMenu),
              (std::vector<std::string>{"&Search...", "&Search again in page", "Search again in the ebook...",
                                        "Search by keyword...", "&Boolean search..."}));
    EXPECT_EQ(form->SearchAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(form->SearchMenu->isEnabled());
    EXPECT_TRUE(form->CercaKeyButton->isEnabled());
    EXPECT_EQ(form->CercaKeyButton->text().toStdString(), "Search");

    ASSERT_TRUE(form->NestedButton->isChecked());
    EXPECT_TRUE(form->EditorHost()->ShowNested);
    for (bool shown : {false, true}) {
        form->NestedButton->trigger();
        EXPECT_EQ(form->NestedButton->isChecked(), shown);
        EXPECT_EQ(form->EditorHost()->ShowNested, shown);
        EXPECT_EQ(form->ShowFramesAction->isChecked(), shown);
    }
}

// Which page of the search window each command opens: the toolbar button of an ebook without keywords has nothing
// to pick and opens on the word page, the menu's keyword item opens on the keyword page regardless. The window is
// made once and kept; it has no replace page in the reader.
TEST_F(ReaderWindow, SearchCommandsOpenTheirPageOfOneKeptWindow)
{
    start({book});
    ASSERT_EQ(form->SearchDialog(), nullptr);
    const auto searchItem = [&](int index) { return form->SearchMenu->actions().at(index); };
    struct Case {
        std::function<void()> command;
        TFcercaModel::Tab page;
    };
    const Case cases[] = {
        {[&] { form->SearchAction->trigger(); }, TFcercaModel::Tab::Word},
        {[&] { searchItem(4)->trigger(); }, TFcercaModel::Tab::Keyword},     // "Search by keyword..."
        {[&] { form->CercaKeyButton->trigger(); }, TFcercaModel::Tab::Word}, // no keywords in the ebook
        {[&] { searchItem(5)->trigger(); }, TFcercaModel::Tab::Word},        // "&Boolean search..."
    };
    TFcerca *made = nullptr;
    for (const Case &c : cases) {
        c.command();
        ASSERT_NE(form->SearchDialog(), nullptr);
        if (!made)
            made = form->SearchDialog();
        EXPECT_EQ(form->SearchDialog(), made) << "one window, kept";
        EXPECT_TRUE(made->isVisible());
        EXPECT_EQ(made->ActiveTab(), c.page);
        made->hide();
    }
    EXPECT_FALSE(made->PageControl1->isTabVisible(made->PageControl1->indexOf(made->TSsost)));
}

// A word with a letter a windows-1251 ebook cannot hold, typed into the search window, is refused where it is typed
// and named; the reader is not told to change the hypertext's character set, which only its author can (the
// refusal read "To write them, set the hypertext's character set ... (Hypertext > Current hypertext properties"),
// a menu this program does not have.
TEST_F(ReaderWindow, AWordTheEbookCannotHoldIsRefusedWithoutTheAuthorsAdvice)
{
    DocumentBuilder b;
    b.page("Cover", "\xCC\xEE\xE9 \xF1\xE0\xE4"); // Мой сад
    b.doc.SetCharSet("windows-1251");
    const std::string russian = dir + "/russian.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(russian));
    start({russian});
    form->SearchAction->trigger();
    TFcerca *search = form->SearchDialog();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([search] { return search->isVisible(); }, 30000));

    prompts.expect({.kind = ScriptedPrompter::Kind::Message});
    QTest::sendKeyEvent(QTest::Click, search->Edit2->lineEdit(), Qt::Key_unknown, QString::fromUtf8("Ł"),
                        Qt::NoModifier);
    ASSERT_TRUE(prompts.finished());
    const std::string said = prompts.seen().back().text;
    EXPECT_EQ(said.rfind("The word searched for cannot hold these letters: \xC5\x81.\nIts code page, windows-1251", 0),
              0u)
        << said;
    EXPECT_EQ(said.find("character set"), std::string::npos) << said;
    EXPECT_EQ(search->Edit2->currentText(), "");
}

// F3 and F4 open the window on its word page when it is not there yet; then F3 walks the hits of the page and F4
// goes on through the ebook to the page holding the word. Opening another ebook clears what was found.
TEST_F(ReaderWindow, SearchAgainWalksThePageAndTheEbook)
{
    start({book});
    QAction *again = form->SearchMenu->actions().at(1), *onward = form->SearchMenu->actions().at(2);
    EXPECT_EQ(again->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(onward->shortcut(), QKeySequence(Qt::Key_F4));
    onward->trigger();
    TFcerca *dialog = form->SearchDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ActiveTab(), TFcercaModel::Tab::Word);
    EXPECT_EQ(shownTitle(), "Cover") << "the first F4 only opens the window";

    dialog->Edit2->setEditText("called");
    for (const char *expected : {"&Continue in page  F3", "Page search complete"}) {
        again->trigger();
        EXPECT_EQ(dialog->BCNellaPagina->text().toStdString(), expected);
    }
    dialog->Edit2->setEditText("Three");
    onward->trigger();
    EXPECT_EQ(shownTitle(), "Three");
    EXPECT_EQ(dialog->BCNellaPagina->text().toStdString(), "&Search in page  F3")
        << "a page change starts the page search over";

    // An ebook with keywords: the window's list follows the ebook opened, and the toolbar button now has a keyword
    // to offer.
    const std::string withKeywords = dir + "/keywords.vek";
    {
        DocumentBuilder b;
        b.page("Cover", "Animals and plants.");
        b.named(keyword, "Animals");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(withKeywords));
    }
    ASSERT_EQ(dialog->VekListViewKW->count(), 0);
    form->OpenDocument(withKeywords);
    ASSERT_EQ(dialog->VekListViewKW->count(), 1);
    EXPECT_EQ(dialog->VekListViewKW->item(0)->text().toStdString(), "Animals");
    form->CercaKeyButton->trigger();
    EXPECT_EQ(dialog->ActiveTab(), TFcercaModel::Tab::Keyword);
}

// The items the reader keeps but never shows stay hidden after an ebook is opened (the viewer set-up runs then).
TEST_F(ReaderWindow, HiddenItemsAreNeverShown)
{
    start({book});
    form->OpenDocument(fixture("second.vek"));
    std::vector<std::string> hidden;
    for (const QAction *a : form->HiddenActions) {
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
        hidden.push_back(a->text().toStdString());
    }
    EXPECT_EQ(hidden, (std::vector<std::string>{"&Tools", "&Help index...", "&Search help...", "&Skin",
                                                "&Email options...", "Program &options...",
                                                "&Current hypertext properties...", "&Show frames", "&Go to page..."}));
}

// Every pop-up the page host shows holds only reader items; the five "&Resize" items are one action, so their check
// marks go together; an ebook that forbids copying disables every copy and select item of the pop-ups too.
TEST_F(ReaderWindow, PopupMenusHoldOnlyReaderItems)
{
    const std::string locked = fixture("locked.vek", {.copyDisabled = true});
    start({book});
    const std::set<std::string> allowed = {"&Copy",           "Copy &background in clipboard",
                                           "&Select all",     "&Select text in cell",
                                           "&Follow link",    "Follo&w link",
                                           "&Follow link...", "P&revious...",
                                           "&Resize",         "E&xit",
                                           "&Info...",        "Corvane"};
    int resizeMenus = 0;
    for (const TReaderPopupMenu &spec : ReaderPopupSet()) {
        QMenu *menu = form->EditorHost()->Menus.Popup(spec.kind);
        ASSERT_NE(menu, nullptr) << static_cast<int>(spec.kind);
        EXPECT_EQ(menu, form->Popups()->Menu(spec.kind));
        for (const std::string &caption : captions(menu))
            EXPECT_TRUE(allowed.count(caption)) << caption;
        const std::vector<std::string> shown = captions(menu);
        resizeMenus += std::count(shown.begin(), shown.end(), "&Resize");
        EXPECT_EQ(captions(menu).back(), "Corvane");
    }
    EXPECT_EQ(resizeMenus, 5);

    // The special-link menu follows the link it was shown for, through its text box.
    DocumentBuilder b(form->Document());
    TVekoggetto *jump = b.jump(form->Document().Objects().GetObject(testoHtml, 3)->Id(), 5);
    QObject *box = form->EditorHost()->CurrentBox();
    ASSERT_NE(box, nullptr);
    form->Popups()->PopupLink(box, jump->Id(), QPoint(10, 10));
    QMenu *links = form->Popups()->Menu(TFramePopup::SpecLink);
    EXPECT_TRUE(links->isVisible());
    links->hide();
    form->Popups()->Items(TReaderPopupItem::FollowSpecialLink).front()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTitle(), "Three");

    const std::vector<TReaderPopupItem> copying = {TReaderPopupItem::Copy, TReaderPopupItem::CopyBackground,
                                                   TReaderPopupItem::SelectAll, TReaderPopupItem::SelectTextInCell};
    for (const auto &[file, allowedCopy] : {std::pair{locked, false}, std::pair{book, true}}) {
        form->OpenDocument(file);
        for (TReaderPopupItem item : copying) {
            ASSERT_FALSE(form->Popups()->Items(item).empty());
            for (QAction *a : form->Popups()->Items(item))
                EXPECT_EQ(a->isEnabled(), allowedCopy) << file << " " << a->text().toStdString();
        }
    }

    // "E&xit" of a pop-up closes the window.
    form->Popups()->Items(TReaderPopupItem::Exit).front()->trigger();
    EXPECT_FALSE(form->isVisible());
}

// Links the page host reports, followed by the same code as the writer's reading view: a special link showing its
// target as a link opens the page; an unknown kind of link is told; "close window" with anchor -2 ends the window.
TEST_F(ReaderWindow, FollowsLinksTheHostReports)
{
    start({book});
    QObject *box = form->EditorHost()->CurrentBox();
    ASSERT_NE(box, nullptr);
    DocumentBuilder b(form->Document());
    TVekoggetto *target = form->Document().Objects().GetObject(testoHtml, 2);
    ASSERT_NE(target, nullptr);
    form->EditorDoLink(form->EditorHost(), box, b.jump(target->Id(), 5));
    EXPECT_EQ(shownTitle(), "Two");
    EXPECT_TRUE(form->EditorHost()->isEnabled()) << "the page host is enabled again";

    // The new page has boxes of its own.
    box = form->EditorHost()->CurrentBox();
    ASSERT_NE(box, nullptr);
    prompts.expectMessage("Undefined or unsupported.");
    form->EditorDoLink(form->EditorHost(), box, b.picture("a picture"));
    EXPECT_TRUE(prompts.finished());

    TVekoggetto *close = b.jump(0, 0);
    vek::SpecialLinkEdit(*close).SetSubtype(vek::SpecialAction::CloseWindow);
    vek::SpecialLinkEdit(*close).SetAnchor(-2);
    form->EditorDoLink(form->EditorHost(), box, close);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

// The status bar: the viewer set-up leaves it on its simple panel, its second panel narrowed and the maker's line in
// the last one (none in CD mode); a menu hint shows in the simple panel and an empty one brings the panels back.
TEST_F(ReaderWindow, StatusBarPanelsAndHints)
{
    struct Case {
        bool cdMode;
        const char *lastPanel;
    };
    for (const Case c : {Case{false, "Corvane ebooks - www.corvane.example"}, Case{true, ""}}) {
        SCOPED_TRACE(c.cdMode);
        start({book}, c.cdMode);
        EXPECT_TRUE(form->StatusSimpleMode());
        EXPECT_EQ(form->StatusPanels[0]->width(), 75);
        EXPECT_EQ(form->StatusPanels[1]->width(), 30);
        EXPECT_EQ(form->StatusPanels[2]->text().toStdString(), c.lastPanel);

        QStatusTipEvent hint(QStringLiteral("Opens an ebook"));
        QCoreApplication::sendEvent(form.get(), &hint);
        EXPECT_TRUE(form->StatusSimpleMode());
        EXPECT_EQ(form->StatusSimple->text().toStdString(), "Opens an ebook");

        QStatusTipEvent none{QString()};
        QCoreApplication::sendEvent(form.get(), &none);
        EXPECT_FALSE(form->StatusSimpleMode());
        EXPECT_TRUE(form->StatusPanels[2]->isVisible());
    }
}

// A page holding a form button shows it as a button the reader can press.
TEST_F(ReaderWindow, FormFieldsShowAsControls)
{
    DocumentBuilder b;
    TVekoggetto *button = b.make(bottoneCGI, static_cast<int>(vek::ButtonType::Submit));
    const vek::ButtonEdit buttonFields(*button);
    buttonFields.SetCaption("Send it");
    buttonFields.SetPicture(-1);
    buttonFields.SetTarget(-1);
    b.page("Cover", "Press " + testing_support::tag(button->Id()) + " now.");
    const std::string path = dir + "/form.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(path));
    start({path});
    bool found = false;
    for (const QPushButton *shown : form->EditorHost()->findChildren<QPushButton *>())
        found = found || shown->text() == "Send it";
    EXPECT_TRUE(found);
}

// A form field takes its size from the window's font, here a large one: an edit of 12 characters is 12 letters "h"
// wide and higher than in a small font.
TEST_F(ReaderWindow, FormFieldsTakeTheirSizesFromTheWindowsFont)
{
    const testing_support::ApplicationFontSize large(24);
    DocumentBuilder b;
    TVekoggetto *edit = b.formField(static_cast<int>(vek::FieldType::Edit), "name", 12);
    b.page("Cover", "Name: " + testing_support::tag(edit->Id()));
    const std::string path = dir + "/form.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(path));
    start({path});
    const QList<QLineEdit *> edits = form->EditorHost()->findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0]->width(), 12 * QFontMetrics(form->font()).horizontalAdvance('h'));
    EXPECT_GT(edits[0]->height(), 21);
}

// "&Contents..." and F1 open the reader's own help, read-only, in a window of the running reader beside the ebook.
TEST_F(ReaderWindow, ContentsOpensTheReadersHelpBesideTheEbook)
{
    ::setenv("PM_RESOURCES", PM_SHIPPED_DIR, 1);
    start({book});
    const auto helpWindow = []() -> TFseparato * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TFseparato *>(w); s && s->WindowName == appshared::HelpWindowName)
                return s;
        return nullptr;
    };
    form->HelpContentsAction->trigger();
    TFseparato *help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    TVekset *document = help->Preview->LinkedVekset();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->VekFileName().find("/help/glassleaf.vek") != std::string::npos) << document->VekFileName();
    EXPECT_EQ(help->Preview->MainPageNumber(), document->CoverPage());
    TVekoggetto *cover = document->Objects().GetObject(testoHtml, document->CoverPage());
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->DisplayName(), "Glassleaf Help");
    help->resize(640, 480);
    QCoreApplication::processEvents();
    SaveRendering(help->grab().toImage(), "glassleaf-help-contents");
    EXPECT_EQ(shownTitle(), "Cover") << "the ebook stays where it was";

    // Without the help installed the reader says so.
    ::setenv("PM_RESOURCES", (testing_support::testRoot() + "/none").c_str(), 1);
    prompts.expectMessage(appshared::MissingHelpText(testing_support::testRoot() + "/none/help/glassleaf.vek"));
    form->HelpContentsAction->trigger();
    EXPECT_TRUE(prompts.finished());

    // A reader that came with an ebook package, run from the folder packages install their reader into, says in
    // words that the package has no help, rather than naming where the help lay on the machine it was built on.
    const char *home = std::getenv("GLASSLEAF_HOME");
    const std::string oldHome = home ? home : "";
    ::setenv("GLASSLEAF_HOME", QCoreApplication::applicationDirPath().toStdString().c_str(), 1);
    prompts.expectMessage(readerapp::kNoHelpInPackage);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_TRUE(prompts.finished());
    if (home)
        ::setenv("GLASSLEAF_HOME", oldHome.c_str(), 1);
    else
        ::unsetenv("GLASSLEAF_HOME");
}
