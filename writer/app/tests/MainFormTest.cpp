// The writer's main window offscreen with scripted prompts: a document opened from its argument, edited and saved
// and opened again; the close question; the save routes and the names they write; the recent files; links by kind
// and mode with the separate windows they open; "pellio:" addresses; program links asked first; printing refused.
#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "edit/uVekTextEdit.h"
#include "foundation/OxSpellers.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/CommandMenus.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/RecordingDialogs.h"
#include "writer/app/u3MainForm.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/print/PrintDialogView.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/shared/SeparateWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// The save dialog of the tests: answers from a queue and records what it was asked.
class ScriptedSaveDialog : public TSaveDialogPort {
public:
    std::vector<std::optional<TSaveChoice>> answers;
    std::vector<plat::FileRequest> asked;
    std::optional<TSaveChoice> Save(const plat::FileRequest &request) override
    {
        asked.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected save dialog";
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MainForm : public ::testing::Test {
protected:
    std::string dir;
    std::string book;
    ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form;
    ScriptedSaveDialog *saves = nullptr;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    std::vector<std::string> opened;

    void SetUp() override
    {
        dir = testing_support::testRoot() + "/docs";
        fs::create_directories(dir);
        book = dir + "/book.vek";
        writeFixture(book, {"Cover", "Second"});
        auto &shell = plat::services().Get<plat::ShellService>();
        shell.Start = [this](const std::string &program, const std::vector<std::string> &args) {
            started.emplace_back(program, args);
            return true;
        };
        shell.Open = [this](const std::string &address) {
            opened.push_back(address);
            return true;
        };
    }
    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
    }

    static void writeFixture(const std::string &path, const std::vector<std::string> &titles)
    {
        DocumentBuilder b;
        for (const std::string &t : titles)
            b.page(t, "The page called " + t + ".");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(path));
    }

    void open(std::vector<std::string> args)
    {
        form = CreateMainForm(args);
        form->SettleSteps = 0;
        auto dialog = std::make_unique<ScriptedSaveDialog>();
        saves = dialog.get();
        form->Files->SaveDialog = std::move(dialog);
        form->resize(640, 480);
        form->show();
    }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    std::string shownTitle()
    {
        TVektesto *page = host().MainPageObject();
        return page ? page->DisplayName() : std::string();
    }
    TVekbox *currentBox() { return testing_support::CurrentEditBox(host()); }
    static void select(TVekbox &box, int para, int from, int to) { testing_support::SelectInBox(box, para, from, to); }
    // Types Text at the end of the first paragraph of the current box.
    void type(const std::string &text)
    {
        TVekbox *box = currentBox();
        ASSERT_NE(box, nullptr);
        const int end = static_cast<int>(box->Model().Paragraphs[0]->Text.size());
        select(*box, 0, end, end);
        QTest::keyClicks(box, QString::fromStdString(text));
    }
    // Closes the window as the user does; true when it agreed.
    bool tryClose()
    {
        QCloseEvent event;
        QCoreApplication::sendEvent(form.get(), &event);
        return event.isAccepted();
    }
    static std::string saveQuestion(const std::string &name) { return "Save modifications to " + name + "?"; }
};

// The document named on the command line opens on its cover page, editable; typed text and a bold run survive a
// Save and come back when the file is opened again.
namespace {

// The window's modal dialogs are answered with OK; the error-list window's caption and rows are kept.
void catchErrorList(TMainForm &form, std::string &caption, int &rows)
{
    form.RunModal = [&caption, &rows](QDialog &dialog) {
        if (auto *list = dynamic_cast<TFlistErr *>(&dialog)) {
            caption = dialog.windowTitle().toStdString();
            rows = list->ListaErr->count();
        }
        dialog.accept();
        return dialog.result();
    };
}

} // namespace

TEST_F(MainForm, OpensTheArgumentEditsSavesAndShowsTheEditsAgain)
{
    open({book});
    EXPECT_EQ(form->DocumentName(), book);
    EXPECT_EQ(shownTitle(), "Cover");
    EXPECT_TRUE(form->EditMode());
    EXPECT_TRUE(form->windowTitle().startsWith("book.vek - Quillmere - "));
    EXPECT_FALSE(form->IsModified());

    type(" Typed words");
    TVekbox *box = currentBox();
    ASSERT_NE(box, nullptr);
    const std::string text = box->Model().Paragraphs[0]->Text;
    ASSERT_EQ(text, "The page called Cover. Typed words");
    select(*box, 0, 23, 28);
    TVekTextEditor(box->Model()).ChangeStyle({fsBold}, {});
    EXPECT_TRUE(form->IsModified());
    SaveRendering(form->grab().toImage(), "mainform_edited");

    form->SaveAction->trigger();
    EXPECT_TRUE(prompts.seen().empty()) << "a named document saves without a question";
    EXPECT_FALSE(form->IsModified());
    EXPECT_TRUE(form->Files->SavedOK());
    EXPECT_TRUE(fs::exists(dir + "/book.bak")) << "the old file is kept as the backup";

    form.reset();
    open({book});
    EXPECT_EQ(shownTitle(), "Cover");
    box = currentBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Model().Paragraphs[0]->Text, text);
    select(*box, 0, 23, 28);
    EXPECT_TRUE(TVekTextEditor(box->Model()).GetStyle().has(fsBold)) << "Typed is bold";
    select(*box, 0, 29, 34);
    EXPECT_FALSE(TVekTextEditor(box->Model()).GetStyle().has(fsBold)) << "words is not";
}

// A new window's tool bars stand in rows: the main bar alone, with every button it shows in view and in its order;
// the history beside the page bar; the formatting and object bars below.
TEST_F(MainForm, TheMainToolBarHasARowOfItsOwnWithItsButtonsInView)
{
    open({book});
    form->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->toolBarBreak(form->ToolbarHistory));
    EXPECT_FALSE(form->toolBarBreak(form->Menus->ToolBar("Page")));
    EXPECT_TRUE(form->toolBarBreak(form->Menus->ToolBar("Format")));
    std::vector<std::string> shown;
    for (QAction *action : form->ToolbarFile->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        shown.push_back(action->text().toStdString());
        const QWidget *button = form->ToolbarFile->widgetForAction(action);
        EXPECT_TRUE(button && button->isVisible()) << shown.back() << " is in the bar, not behind its extension";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"&New ebook", "&Open ebook", "&Save ebook", "&Print...", "Export",
                                               "Previous", "Next", "Search by keyword", "Cut", "Copy", "Paste", "Undo",
                                               "Undo list", "Edit / Preview", "Save SFX .exe ebook", "Show frames"}));
}

// "/HELP" opens the document read-only, without the commands that make or rename documents; a normal start makes
// the missing custom-component library.
TEST_F(MainForm, HelpModeAndTheCustomLibrary)
{
    open({"/HELP", book});
    EXPECT_TRUE(form->HelpMode());
    EXPECT_FALSE(form->EditMode());
    EXPECT_TRUE(host().ReadOnly());
    EXPECT_FALSE(form->NewAction->isVisible());
    EXPECT_FALSE(form->SaveAsAction->isVisible());
    EXPECT_FALSE(form->IsModified());
    form->Files->FileSave();
    EXPECT_TRUE(form->Files->RecentFiles().Items().empty());
    const std::string library = plat::programFolder("penmoor") + "Custom/default.cus";
    EXPECT_FALSE(fs::exists(library));
    form.reset();

    WriteOption("DefaultLib", dir + "/mine.vek");
    open({book});
    EXPECT_TRUE(fs::exists(library)) << "another extension than .cus: the default library, made empty";
    EXPECT_EQ(form->VeksetLib().VekFileName(), library);
}

// The options the window reads when it is made: the tool-window capacity and the save reminder, which asks on the
// test clock while the document is modified and saves it on Yes.
TEST_F(MainForm, OptionsReadAtCreationAndTheSaveReminder)
{
    plat::services().Get<plat::TimerDriver>().SetManual(true);
    WriteOption("FormLim", "2");
    WriteOption("PromemSave", "1");
    WriteOption("TimeSave", "10");
    open({book});
    EXPECT_EQ(form->FormLim(), 3);
    ASSERT_TRUE(form->Files->SaveReminder().Enabled());
    type(" more");
    const std::string before = readFile(book);
    prompts.expectMessage("Remember: do you want to save?", plat::IdYes);
    plat::services().Get<plat::TimerDriver>().Advance(10 * 60000);
    EXPECT_TRUE(prompts.finished());
    EXPECT_NE(readFile(book), before);
    EXPECT_FALSE(form->IsModified());
    plat::services().Get<plat::TimerDriver>().Advance(10 * 60000);
    EXPECT_EQ(prompts.seen().size(), 1u) << "saved: no question until the next change";
}

// While another program is the active one the writer is in the background: the status line says so, the save
// reminder stays quiet and Ready comes back with the writer. A command that ends while the writer is in the
// background leaves Ready given back, not cleared again by the return.
TEST_F(MainForm, InTheBackgroundNothingRemindsAndReadyComesBack)
{
    plat::services().Get<plat::TimerDriver>().SetManual(true);
    WriteOption("PromemSave", "1");
    WriteOption("TimeSave", "10");
    open({book});
    // The platform's report of a switch to another program and back.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const auto activate = [&] { emit app->applicationStateChanged(Qt::ApplicationActive); };
    const auto deactivate = [&] { emit app->applicationStateChanged(Qt::ApplicationInactive); };
    const auto statusShows = [&](const QString &text) {
        for (const QLabel *label : form->statusBar()->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
        return false;
    };
    activate();
    ASSERT_TRUE(form->Ready());
    type(" more");

    deactivate();
    EXPECT_TRUE(statusShows("Background..."));
    EXPECT_FALSE(form->Ready());
    plat::services().Get<plat::TimerDriver>().Advance(10 * 60000);
    EXPECT_TRUE(prompts.seen().empty()) << "no reminder in the background";

    activate();
    EXPECT_TRUE(form->Ready());
    prompts.expectMessage("Remember: do you want to save?", plat::IdNo);
    plat::services().Get<plat::TimerDriver>().Advance(10 * 60000);
    EXPECT_TRUE(prompts.finished());

    form->Command([&] { deactivate(); });
    EXPECT_TRUE(form->Ready()) << "the command gave Ready back";
    activate();
    EXPECT_TRUE(form->Ready());
}

// The speller follows the section "orto" outside help mode, and the page host checks through it; in help mode it
// keeps its designed options and the page host has none.
TEST_F(MainForm, TheSpellerFollowsItsOptionsOutsideHelpMode)
{
    WriteWriterKey("orto", "caps", "0");
    WriteWriterKey("orto", "repeat", "1");
    WriteWriterKey("orto", "lang", "1033");
    WriteWriterKey("orto", "auto", "0");
    open({book});
    TOxSpellChecker *speller = form->SpellChecker();
    ASSERT_NE(speller, nullptr);
    EXPECT_FALSE(speller->Options() & SpellOptionBit(spoIgnoreAllCaps));
    EXPECT_TRUE(speller->Options() & SpellOptionBit(spoFindRepeatWord));
    EXPECT_TRUE(speller->Options() & SpellOptionBit(spoIgnoreRomanNumerals)) << "left as designed";
    EXPECT_EQ(speller->Language(), 1033);
    EXPECT_FALSE(host().AutoSpellCheckOn);
    EXPECT_EQ(host().LinkedSpellChecker.data(), speller);
    form.reset();

    open({"/HELP", book});
    EXPECT_EQ(form->SpellChecker()->Options(), DefaultSpellOptions);
    EXPECT_EQ(form->SpellChecker()->Language(), 1040);
    EXPECT_EQ(host().LinkedSpellChecker.data(), nullptr);
}

// A dropped document opens; dropped text files all go to the import dialog.
TEST_F(MainForm, DroppedDocumentsOpen)
{
    const std::string other = dir + "/other.vek";
    writeFixture(other, {"Other"});
    open({book});
    form->Files->EditorDropFile({other});
    EXPECT_EQ(form->DocumentName(), other);
    EXPECT_EQ(shownTitle(), "Other");

    const std::vector<std::vector<std::string>> &imported = testing_support::RecordingDialogs::On(*form).imported;
    form->Files->EditorDropFile({dir + "/a.rtf", dir + "/b.rtf"});
    EXPECT_EQ(imported, (std::vector<std::vector<std::string>>{{dir + "/a.rtf", dir + "/b.rtf"}}));
    EXPECT_EQ(form->DocumentName(), other);
}

TEST_F(MainForm, StartsWithTheLastFileOrANewDocument)
{
    open({dir + "/missing.vek"});
    EXPECT_EQ(form->DocumentName(), "Untitled") << "no last file: a new document";
    EXPECT_TRUE(form->EditMode());
    form.reset();

    WriteOption("LastFile", book);
    open({});
    EXPECT_EQ(form->DocumentName(), book);
    form.reset();

    WriteOption("AtStartBlank", "1");
    open({});
    EXPECT_EQ(form->DocumentName(), "Untitled");
}

// The close question: Cancel keeps the window, No closes without saving, Yes saves; a save that fails keeps the
// window with the cover page shown and the page still to be saved; a broken page host closes without a question.
TEST_F(MainForm, TheCloseQuestion)
{
    struct Case {
        const char *name;
        int answer;
        bool closes, saved;
    };
    for (const Case c : {Case{"cancel", plat::IdCancel, false, false}, Case{"no", plat::IdNo, true, false},
                         Case{"yes", plat::IdYes, true, true}}) {
        SCOPED_TRACE(c.name);
        writeFixture(book, {"Cover", "Second"});
        const std::string before = readFile(book);
        open({book});
        type(" more");
        prompts.expectMessage(saveQuestion(book), c.answer);
        EXPECT_EQ(tryClose(), c.closes);
        EXPECT_EQ(readFile(book) != before, c.saved);
        EXPECT_EQ(Switches().ProgramClosing, c.closes);
        Switches().ProgramClosing = false;
        form.reset();
    }
}

TEST_F(MainForm, AFailedSaveKeepsTheWindowAndTheEdits)
{
    open({book});
    type(" more");
    // The document's folder becomes a file: nothing can be written there any more.
    fs::remove_all(dir);
    std::ofstream(dir) << "in the way";
    prompts.expectMessage(saveQuestion(book), plat::IdYes);
    prompts.expect({.kind = ScriptedPrompter::Kind::Message, .result = plat::IdNo}); // try again?
    // The save errors are listed in the error-list window under the failure's caption.
    std::string errorCaption;
    int errorRows = 0;
    catchErrorList(*form, errorCaption, errorRows);
    EXPECT_FALSE(tryClose());
    EXPECT_EQ(errorCaption, "Saving failed!"); // the Italian caption through the English table
    EXPECT_GT(errorRows, 0);
    EXPECT_FALSE(form->Files->SavedOK());
    EXPECT_EQ(shownTitle(), "Cover");
    EXPECT_TRUE(form->IsModified());
    EXPECT_TRUE(host().isEnabled());
    EXPECT_FALSE(Switches().ProgramClosing);
    form->SetModified(false);
}

TEST_F(MainForm, ABrokenPageHostClosesWithoutAQuestionAndSavesAnEmergencyCopy)
{
    open({book});
    type(" more");
    const std::string before = readFile(book);
    host().Broken = true;
    prompts.expect({.kind = ScriptedPrompter::Kind::Message,
                    .text = "Unknown error. File saved as " + dir + "/book-(EmergencySaving).vek" +
                            ". Please exit from the program! You might have to reboot."});
    form->Files->FileSave();
    EXPECT_EQ(readFile(book), before) << "the document's own file is untouched";
    EXPECT_TRUE(fs::exists(dir + "/book-(EmergencySaving).vek"));
    EXPECT_EQ(form->DocumentName(), dir + "/book-(EmergencySaving).vek");
    EXPECT_TRUE(tryClose());
}

// Save as: a name the file system would take badly (a control character) is made safe before anything is asked,
// so the overwrite question names the file really written; the export prefix follows the name.
TEST_F(MainForm, SaveAsMakesTheNameSafeBeforeAskingToReplace)
{
    writeFixture(dir + "/my_book.vek", {"Other"});
    const std::string other = readFile(dir + "/my_book.vek");
    open({book});
    saves->answers = {TSaveChoice{dir + "/my\tbook.vek", 1}, TSaveChoice{dir + "/my\tbook.vek", 1}};
    prompts.expectMessage("A file name cannot hold control characters: the file is saved as " + dir + "/my_book.vek");
    prompts.expectMessage(dir + "/my_book.vek already exists.\rDo you want to replace it?", plat::IdNo);
    form->SaveAsAction->trigger();
    EXPECT_EQ(readFile(dir + "/my_book.vek"), other) << "declined: the existing file stays";
    EXPECT_EQ(form->DocumentName(), book);
    EXPECT_EQ(shownTitle(), "Cover") << "the page comes back after the dialog";

    prompts.expectMessage("A file name cannot hold control characters: the file is saved as " + dir + "/my_book.vek");
    prompts.expectMessage(dir + "/my_book.vek already exists.\rDo you want to replace it?", plat::IdYes);
    form->SaveAsAction->trigger();
    EXPECT_NE(readFile(dir + "/my_book.vek"), other);
    EXPECT_EQ(form->DocumentName(), dir + "/my_book.vek");
    EXPECT_EQ(form->Document().ExpPrefix(), "my_book");
    EXPECT_EQ(form->Files->RecentFiles().Items().back(), dir + "/my_book.vek");
    EXPECT_EQ(saves->asked[0].fileName, "book");
    EXPECT_EQ(saves->asked[0].initialDir, dir);
}

// Save routes by name and type; only a complete native save counts as saved.
TEST_F(MainForm, SaveRoutesAndWhatCountsAsSaved)
{
    struct Case {
        std::string file;
        int type;
        bool native, written, modifiedAfter;
    };
    const Case cases[] = {
        {"/out/a.htm", 1, true, true, false},
        {"/out/a.vek", 2, true, true, false},
        {"/out/a.txt", 1, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        open({book});
        type(" more");
        const std::string target = dir + c.file;
        EXPECT_EQ(form->Files->SaveDocumentAs(target, c.type, true, false), c.native);
        EXPECT_EQ(form->Files->SavedOK(), c.native);
        EXPECT_EQ(fs::exists(target), c.written);
        EXPECT_EQ(form->IsModified(), c.modifiedAfter);
        form->SetModified(false);
        form.reset();
    }
}

// A text save writes only the page shown: it never counts as saved, the document stays modified even when it has
// one page and takes the text's name, and the next Save goes through Save as to a native file.
TEST_F(MainForm, ATextSaveNeverPassesForASavedDocument)
{
    writeFixture(book, {"Cover"});
    open({book});
    type(" more");
    EXPECT_FALSE(form->Files->SaveDocumentAs(dir + "/book.txt", 1, true, false));
    EXPECT_NE(readFile(dir + "/book.txt").find("The page called Cover. more"), std::string::npos);
    EXPECT_EQ(form->DocumentName(), dir + "/book.txt") << "one page: the document takes the name";
    EXPECT_TRUE(form->IsModified());
    EXPECT_FALSE(form->Files->SavedOK());

    // Closing asks; Yes goes through Save as, offering the native type under the same stem.
    saves->answers = {TSaveChoice{dir + "/book2.vek", 1}};
    prompts.expectMessage(saveQuestion(dir + "/book.txt"), plat::IdYes);
    EXPECT_TRUE(tryClose());
    ASSERT_EQ(saves->asked.size(), 1u);
    EXPECT_EQ(saves->asked[0].fileName, "book");
    EXPECT_EQ(saves->asked[0].defaultExt, "vek");
    EXPECT_TRUE(fs::exists(dir + "/book2.vek"));
}

TEST_F(MainForm, TheExportRouteOpensTheExportDialogAndNeverCountsAsSaved)
{
    open({book});
    const std::vector<std::string> &exported = testing_support::RecordingDialogs::On(*form).exported;
    EXPECT_FALSE(form->Files->SaveDocumentAs(dir + "/site.htm", 2, false, false));
    EXPECT_FALSE(form->Files->SavedOK());
    EXPECT_FALSE(form->Files->SaveDocumentAs(dir + "/page.htm", -1, false, false));
    EXPECT_EQ(exported, (std::vector<std::string>{dir + "/site.htm", dir + "/page.htm"}));
    EXPECT_FALSE(form->Files->SavedOK());
}

TEST_F(MainForm, RecentFilesFollowOpenedDocumentsAndAFailedOpenDropsItsEntry)
{
    open({book});
    const std::string other = dir + "/other.vek";
    writeFixture(other, {"Other"});
    EXPECT_TRUE(form->Files->RecentFiles().Items().empty()) << "the document opened at start is not listed";
    form->Files->OpenRecent(other);
    EXPECT_EQ(form->Files->RecentFiles().Items(), (std::vector<std::string>{other}));
    form->Files->OpenRecent(book);
    EXPECT_EQ(form->Files->RecentFiles().Items(), (std::vector<std::string>{other, book}));
    EXPECT_EQ(form->FileMenu->actions().back()->text().toStdString(), book);

    fs::remove(other);
    prompts.expect({.kind = ScriptedPrompter::Kind::Message}); // the load reports the missing file
    form->Files->OpenRecent(other);
    EXPECT_EQ(form->Files->RecentFiles().Items(), (std::vector<std::string>{book}));
    EXPECT_EQ(form->DocumentName(), "Untitled");
    while (!prompts.finished())
        prompts.expect({}); // keep the strict prompter quiet about a load that did not ask
}

// Opening another document asks first; Cancel stops the whole command.
TEST_F(MainForm, OpeningAnotherDocumentAsksFirstAndCancelStopsIt)
{
    const std::string other = dir + "/other.vek";
    writeFixture(other, {"Other"});
    open({book});
    type(" more");
    prompts.expectMessage(saveQuestion(book), plat::IdCancel);
    form->Files->OpenRecent(other);
    EXPECT_EQ(form->DocumentName(), book);
    EXPECT_TRUE(form->Ready());
    prompts.expectMessage(saveQuestion(book), plat::IdNo);
    form->Files->EditorDropFile({other});
    EXPECT_EQ(form->DocumentName(), other);
    EXPECT_EQ(shownTitle(), "Other");
}

// A "pellio:" address to another document offers to save the current one; when that save fails, the current
// document stays.
TEST_F(MainForm, LinkAddressesToPagesAndDocuments)
{
    const std::string other = dir + "/other.vek";
    writeFixture(other, {"Other", "Next"});
    open({book});
    form->SetEditMode(false); // in the reading view leaving a page commits nothing
    form->SetModified(false);
    form->OpenLinkAddress("pellio:" + book + "|1");
    EXPECT_EQ(shownTitle(), "Second");
    form->OpenLinkAddress("pellio:" + book + "|");
    EXPECT_EQ(shownTitle(), "Cover");
    form->SetModified(false); // nothing edited: no question before the other document
    form->OpenLinkAddress("pellio:" + other + "|1");
    EXPECT_EQ(form->DocumentName(), other);
    EXPECT_EQ(shownTitle(), "Next");

    form->SetModified(false); // leaving a page in edit mode commits it, which counts as a change
    form->OpenLinkAddress("pellio:" + book + "|");
    form->SetEditMode(true);
    type(" more");
    // A failing save: the document's name points into a folder that is a file.
    std::ofstream(dir + "/blocker") << "x";
    form->Files->SetDocumentTitle(dir + "/blocker/book.vek");
    prompts.expectMessage("I will load a new file. \rDo you want to save current one?", plat::IdYes);
    prompts.expect({.kind = ScriptedPrompter::Kind::Message, .result = plat::IdNo}); // try again?
    std::string errorCaption;
    int errorRows = 0;
    catchErrorList(*form, errorCaption, errorRows);
    form->OpenLinkAddress("pellio:" + other + "|");
    EXPECT_EQ(errorCaption, "Saving failed!"); // the Italian caption through the English table
    EXPECT_GT(errorRows, 0);
    EXPECT_EQ(form->DocumentName(), dir + "/blocker/book.vek") << "the unsaved document stays";
    EXPECT_TRUE(form->IsModified());
}

// Program links name what they start and start it only on Yes, as a program with its own argument list.
TEST_F(MainForm, ProgramLinksAskFirstAndStartAnArgumentList)
{
    open({book});
    DocumentBuilder b(form->Document());
    const std::string tool = dir + "/tool.sh";
    std::ofstream(tool) << "#!/bin/sh\n";
    fs::permissions(tool, fs::perms::owner_all);
    TVekoggetto *link = b.link("run:tool.sh");

    prompts.expectMessage(
        plat::utf8ToCp1252("This link wants to run or open \"" + tool + "\". Do you want to allow it?", '?'),
        plat::IdNo);
    form->RunProgramLink("run:tool.sh", link);
    EXPECT_TRUE(started.empty());

    const std::string odd = dir + "/tool.sh; rm -rf ~";
    prompts.expectMessage("This link wants to run or open \"" + odd + "\". Do you want to allow it?", plat::IdYes);
    form->RunProgramLink("run:tool.sh; rm -rf ~", link);
    EXPECT_TRUE(started.empty()) << "a name that is not the program does not start anything";
    EXPECT_EQ(opened, std::vector<std::string>{odd}) << "handed to the desktop as one argument";
    opened.clear();

    RegWriteString("\\SOFTWARE\\Maker\\App\\", "Path", tool);
    prompts.expectMessage("This link wants to run or open \"" + tool + "\". Do you want to allow it?", plat::IdYes);
    form->RunProgramLink("prog:\\SOFTWARE\\Maker\\App\\Path?a b", link);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, tool);
    ASSERT_EQ(started[0].second.size(), 2u);
    EXPECT_EQ(started[0].second[0], "a b");
    EXPECT_EQ(fs::path(started[0].second[1]).filename(), "params.txt");
    started.clear();

    // An empty registry value: the user is told, and only the link's own parameters file is opened.
    prompts.expectMessage("The registry key is empty! (prog:\\SOFTWARE\\Nobody\\Path)");
    form->RunProgramLink("prog:\\SOFTWARE\\Nobody\\Path", link);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).extension(), ".txt") << "a private file named after params.txt";
    EXPECT_TRUE(fs::exists(opened[0])) << "written with the link's attributes";
}

// Web addresses open at once in the reading view; other addresses ask first.
TEST_F(MainForm, AddressesOtherThanWebAndMailAskFirst)
{
    open({book});
    form->SetEditMode(false);
    DocumentBuilder b(form->Document());
    form->FollowObjectLink(b.link("https://example.org/"), -1, nullptr);
    form->FollowObjectLink(b.link("mailto:a@example.org"), -1, nullptr);
    prompts.expectMessage("This link wants to run or open \"file:///etc/passwd\". Do you want to allow it?",
                          plat::IdNo);
    form->FollowObjectLink(b.link("file:///etc/passwd"), -1, nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/", "mailto:a@example.org"}));
}

// Special links by show mode: a named window is found again, "<<<new" and "<<<pop" never are.
TEST_F(MainForm, SpecialLinksOpenSeparateWindowsByMode)
{
    struct Case {
        int mode;
        std::string name;
        std::size_t windowsAfterTwo;
        std::string mainShows;
    };
    for (const Case &c : {Case{1, "side", 1, "Cover"}, Case{2, "side", 1, "Cover"}, Case{3, "", 2, "Cover"},
                          Case{4, "", 2, "Cover"}, Case{5, "", 0, "Second"}, Case{6, "", 0, "Cover"}}) {
        SCOPED_TRACE(c.mode);
        open({book});
        form->SetEditMode(false);
        DocumentBuilder b(form->Document());
        TVekoggetto *target = form->Document().Objects().GetObject(testoHtml, 1);
        TVekoggetto *link = b.jump(target->Id(), c.mode);
        vek::SpecialLinkEdit(*link).SetWindowName(c.name);
        TVekbox *box = currentBox();
        ASSERT_NE(box, nullptr);
        form->FollowSpecialLink(link, box);
        form->FollowSpecialLink(link, box);
        EXPECT_EQ(form->SeparateWindows().size(), c.windowsAfterTwo);
        EXPECT_EQ(shownTitle(), c.mainShows);
        form.reset();
    }
    open({book});
    DocumentBuilder b(form->Document());
    TVekoggetto *hide = b.jump(0, 0);
    vek::SpecialLinkEdit(*hide).SetSubtype(vek::SpecialAction::CloseWindow);
    vek::SpecialLinkEdit(*hide).SetAnchor(-2);
    form->FollowSpecialLink(hide, nullptr);
    EXPECT_FALSE(form->isVisible()) << "closing the window -2 hides the main window";
}

TEST_F(MainForm, PrintingIsRefusedOnlyForAProtectedReadOnlyDocument)
{
    struct Case {
        std::string password;
        bool readOnlyView, printDisabled, refused;
    };
    for (const Case &c : {Case{"secret", true, true, true}, Case{"secret", false, true, false},
                          Case{"secret", true, false, false}, Case{".", true, true, false}}) {
        SCOPED_TRACE(c.password + (c.readOnlyView ? " ro" : " edit"));
        open({book});
        VekHeader &h = form->Document().Header();
        h.setReadOnly(true);
        h.setEditPassword(c.password);
        h.setPrintDisabled(c.printDisabled);
        form->SetEditMode(!c.readOnlyView);
        if (c.refused)
            prompts.expectMessage("Print disabled!");
        EXPECT_EQ(form->PrintDisabled(), c.refused);
        form.reset();
    }
}

// Moving between pages in edit mode stores every page left; a page nobody changed leaves the document unmodified,
// so closing asks nothing. A typed word still counts once its page is left.
TEST_F(MainForm, MovingBetweenUnchangedPagesLeavesTheDocumentUnmodified)
{
    open({book});
    ASSERT_TRUE(form->EditMode());
    for (int page : {1, 0, 1, 0})
        host().SetMainPageNumber(page);
    EXPECT_EQ(shownTitle(), "Cover");
    EXPECT_FALSE(form->IsModified());
    EXPECT_FALSE(form->Document().Modified);
    EXPECT_TRUE(tryClose()) << "nothing to save: no question";
    EXPECT_TRUE(prompts.seen().empty());
    form.reset();

    open({book});
    type(" more");
    host().SetMainPageNumber(1);
    host().SetMainPageNumber(0);
    EXPECT_TRUE(form->IsModified());
    EXPECT_EQ(currentBox()->Model().Paragraphs[0]->Text, "The page called Cover. more");
    prompts.expectMessage(saveQuestion(book), plat::IdNo);
    EXPECT_TRUE(tryClose());
}

// Every page shown joins the history after the selected entry; Previous and Next walk it without adding to it,
// and an entry of a document opened earlier opens that document again.
TEST_F(MainForm, TheHistoryOfPagesShown)
{
    writeFixture(book, {"Cover", "Second", "Third"});
    const std::string other = dir + "/other.vek";
    writeFixture(other, {"Other"});
    open({book});
    const auto entry = [&](const std::string &file, int page) {
        return "pellio://" + file + "|" + std::to_string(page);
    };
    const auto entries = [&] { return form->History().Entries(); };
    host().SetMainPageNumber(1);
    ASSERT_EQ(entries(), (std::vector<std::string>{entry(book, 0), entry(book, 1)}));
    EXPECT_EQ(form->HistoryCombo->count(), 2);
    EXPECT_EQ(form->HistoryCombo->currentIndex(), 1);
    EXPECT_TRUE(form->BPrecedente->isEnabled());
    EXPECT_FALSE(form->Bseguente->isEnabled());

    form->BPrecedente->trigger();
    EXPECT_EQ(shownTitle(), "Cover");
    EXPECT_EQ(entries().size(), 2u) << "going back records nothing";
    EXPECT_EQ(form->History().Index(), 0);
    EXPECT_FALSE(form->Indietro1->isEnabled());
    EXPECT_TRUE(form->Avanti1->isEnabled());

    host().SetMainPageNumber(2);
    EXPECT_EQ(entries(), (std::vector<std::string>{entry(book, 0), entry(book, 2), entry(book, 1)}))
        << "inserted after the selected entry, the later ones kept";
    form->Avanti1->trigger();
    EXPECT_EQ(shownTitle(), "Second");

    form->Files->EditorDropFile({other});
    ASSERT_EQ(form->DocumentName(), other);
    EXPECT_EQ(entries().back(), entry(other, 0));
    emit form->HistoryCombo->activated(0);
    EXPECT_EQ(form->DocumentName(), book) << "the entry's document opens again";
    EXPECT_EQ(shownTitle(), "Cover");
    EXPECT_EQ(form->History().Index(), 0);
    EXPECT_EQ(entries().size(), 4u);
}

// The keyword search opens the search window on the keyword page, except from the keyword button of a document
// that has no keywords; the window is made once.
TEST_F(MainForm, KeywordSearchOpensTheSearchWindowOnItsPage)
{
    struct Case {
        const char *name;
        bool keywords, fromButton, keywordPage;
    };
    for (const Case &c : {Case{"button, keywords", true, true, true}, Case{"button, none", false, true, false},
                          Case{"menu, none", false, false, true}, Case{"special link, none", false, false, true}}) {
        SCOPED_TRACE(c.name);
        open({book});
        if (c.keywords)
            DocumentBuilder(form->Document()).named(keyword, "birds");
        QObject *sender = c.fromButton ? static_cast<QObject *>(form->CercaKeyButton) : form->CercaKeyItem;
        if (std::string(c.name).starts_with("special"))
            sender = &host();
        form->CercaKeyButtonClick(sender);
        TFcerca *search = form->SearchDialog();
        ASSERT_NE(search, nullptr);
        EXPECT_TRUE(search->isVisible());
        EXPECT_EQ(search->PageControl1->currentWidget() == search->TSkey, c.keywordPage);
        form->CercaKeyButtonClick(sender);
        EXPECT_EQ(form->SearchDialog(), search) << "one search window";
        form.reset();
    }

    // The program options hide the window and set whether it stays on top.
    open({book});
    form->CercaKeyButtonClick(form->CercaKeyItem);
    for (const char *top : {"1", "0"}) {
        WriteOption("CercaTop", top);
        form->LoadProgramOptions();
        EXPECT_FALSE(form->SearchDialog()->isVisible());
        EXPECT_EQ(form->SearchDialog()->windowFlags().testFlag(Qt::WindowStaysOnTopHint), top == std::string("1"));
    }
}

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    static const QRegularExpression pages("Pages:\\s+(\\d+)");
    const auto m = pages.match(runTool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// "Print all" prints every page in the contents order, "Print current page" the main page with its edits; without
// a printer both say so and print nothing. The page order opens the print dialog in its order mode.
TEST_F(MainForm, PrintAllCurrentPageAndThePageOrder)
{
    writeFixture(book, {"Cover", "Second", "Third"});
    open({book});
    const QString pdf = QString::fromStdString(dir + "/out.pdf");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(150);
    printer->setOutputFileName(pdf);
    form->SetPrinter(std::move(printer));

    form->PrintAllAction->trigger();
    EXPECT_EQ(pdfPages(pdf), 3);
    const QString all = runTool("pdftotext", {pdf, "-"});
    EXPECT_LT(all.indexOf("Cover."), all.indexOf("Second."));
    EXPECT_LT(all.indexOf("Second."), all.indexOf("Third."));

    host().SetMainPageNumber(1);
    type(" Edited");
    QFile::remove(pdf);
    form->PrintPageAction->trigger();
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_TRUE(runTool("pdftotext", {pdf, "-"}).contains("The page called Second. Edited"))
        << "the edits not yet stored are printed";
    EXPECT_EQ(shownTitle(), "Second");

    int mode = -1;
    form->RunModal = [&](QDialog &dialog) {
        mode = static_cast<TFprint &>(dialog).PrintDialogMode;
        return 0;
    };
    form->PageOrderAction->trigger();
    EXPECT_EQ(mode, 1);

    form->SetPrinter(nullptr);
    const std::string noPrinter =
        "No printer is available.\rAdd a printer in the system's printer settings, or print to a PDF file.";
    prompts.expectMessage(noPrinter);
    form->PrintAllAction->trigger();
    prompts.expectMessage(noPrinter); // the same one message, without an error text that adds nothing
    form->PrintPageAction->trigger();
    EXPECT_TRUE(prompts.finished());
}

// The toolbars come back where they were left only when the options ask for it ("NotSaveTool" = "0").
TEST_F(MainForm, ToolbarPositionsAreKeptWhenAsked)
{
    open({book});
    form->addToolBar(Qt::LeftToolBarArea, form->ToolbarHistory);
    form.reset();
    struct Case {
        const char *notSaveTool;
        Qt::ToolBarArea area;
    };
    for (const Case &c :
         {Case{"0", Qt::LeftToolBarArea}, Case{"1", Qt::TopToolBarArea}, Case{"", Qt::TopToolBarArea}}) {
        SCOPED_TRACE(c.notSaveTool);
        WriteOption("NotSaveTool", c.notSaveTool);
        open({book});
        EXPECT_EQ(form->toolBarArea(form->ToolbarHistory), c.area);
        form.reset();
    }
}

// "/HELP" alone shows the examples, read-only and without the history bar.
TEST_F(MainForm, HelpWithoutADocumentShowsTheExamples)
{
    const std::string examples = plat::programFolder("penmoor") + "es_vek";
    fs::create_directories(examples);
    writeFixture(examples + "/indexE.vek", {"Examples"});
    open({"/HELP"});
    EXPECT_TRUE(form->HelpMode());
    EXPECT_EQ(shownTitle(), "Examples");
    EXPECT_TRUE(host().ReadOnly());
    EXPECT_FALSE(form->ToolbarHistory->isVisible());

    struct NeverAsked : writerapp::TWordProcessor {
        bool Connect() override
        {
            ADD_FAILURE() << "help mode looks for no word processor";
            return true;
        }
    };
    plat::services().Get<writerapp::WordAutomationService>().Processor = std::make_unique<NeverAsked>();
    EXPECT_FALSE(form->DetectWordAutomation());
}

} // namespace
