// The real penmoor window started as `main` starts it (the program's one start-up function), offscreen with
// scripted prompts, on a small document: what a user sees of the features the start-up switches on.
#include "document/VekHeader.h"
#include "document/VekKinds.h"
#include "document/ProtectedOutput.h"
#include "document/VekObjects.h"
#include "document/uVekListView.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTree.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "edit/uVekboxEdit.h"
#include "foundation/FontcombView.h"
#include "foundation/OxSpellerDialog.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/OxSpellers.h"
#include "foundation/tests/Rendered.h"
#include "foundation/u3Utils.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyZoneModel.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "pageview/uVekpage.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/FileNameCases.h"
#include "testing/FileSizeLimit.h"
#include "testing/OfficeConvert.h"
#include "testing/ReaderRunning.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uUndoBox.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterFileCommands.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/ExportDriving.h"
#include "writer/app/tests/HelpTestSupport.h"
#include "writer/app/tests/LinkDialogDriving.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/ObjectCommands.h"
#include "writer/app/StatusBarTexts.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"
#include "writer/dialogs/convert/tests/FakeOffice.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/pictures/AlbumModel.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/tests/PictureFixtures.h"
#include "writer/options/uDocumentOptionsView.h"
#include "writer/shared/u3abouts.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Said by a save that protects a page its file held in clear.
constexpr const char *kNoBackupKept =
    "No backup of this document was kept: it would hold in clear the pages just protected with a password.";

} // namespace

namespace {

class WriterWindow : public StartedWriterTest {
protected:
    WriterWindow() : StartedWriterTest("program.vek") {}

    // One page per title, each with a line of its own, changed by Extra, opened in edit mode on the first.
    void open(const std::vector<std::string> &titles,
              const std::function<void(testing_support::DocumentBuilder &)> &extra = {})
    {
        testing_support::DocumentBuilder b;
        for (const std::string &title : titles)
            b.page(title, "Words of " + title + ".");
        if (extra)
            extra(b);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(form->SpellChecker()->IsOpen());
    }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    TVekset &doc() { return form->Document(); }
    static std::vector<std::string> livePages(const TVekset &document)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < document.Objects().SlotCount(testoHtml); ++i)
            if (TVekoggetto *page = document.Objects().GetObject(testoHtml, i); page && !page->IsFree())
                titles.push_back(page->DisplayName());
        return titles;
    }
    // Hypertext > "Pass&word..." clicked with the mouse; Drive works the dialog while it shows.
    void passwordDialog(const std::function<void(writeroptions::TFopzHyp &)> &drive)
    {
        ASSERT_TRUE(testing_support::ShowActive(*form));
        QMenuBar *bar = form->menuBar();
        QAction *hypertext = nullptr;
        for (QAction *a : bar->actions())
            if (a->text() == "&Hypertext" && a->isVisible())
                hypertext = a;
        ASSERT_TRUE(hypertext && hypertext->menu());
        int shown = 0;
        form->RunModal = [&](QDialog &dialog) {
            auto *options = dynamic_cast<writeroptions::TFopzHyp *>(&dialog);
            if (!options) {
                ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
                dialog.reject();
                return dialog.result();
            }
            ++shown;
            EXPECT_TRUE(testing_support::ShowActive(dialog));
            drive(*options);
            return dialog.result();
        };
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(hypertext).center());
        QMenu *menu = hypertext->menu();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 60000));
        QAction *password = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == "Pass&word...")
                password = a;
        ASSERT_NE(password, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(password).center());
        EXPECT_EQ(shown, 1);
        form->RunModal = nullptr;
    }
    // The page of the password tab's list titled Title: clicked, and its tick turned by the space bar.
    static void toggle(writeroptions::TFopzHyp &dialog, const QString &title)
    {
        auto *pages = dialog.findChild<QListWidget *>("pages");
        ASSERT_NE(pages, nullptr);
        const auto found = pages->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(found.front()).center());
        QTest::keyClick(pages, Qt::Key_Space);
    }
    // The dialog's button named Name, or captioned so, clicked.
    static void click(writeroptions::TFopzHyp &dialog, const QString &name)
    {
        int clicked = 0;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->objectName() == name || b->text() == name) {
                QTest::mouseClick(b, Qt::LeftButton);
                ++clicked;
            }
        EXPECT_EQ(clicked, 1) << name.toStdString();
    }
    // Ctrl+S in the window: the book saved.
    void save()
    {
        ASSERT_TRUE(testing_support::ShowActive(*form));
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(doc().Modified);
    }
    // The caption of the password row being edited typed, and "Apply this password to all pages?" answered.
    void typeCaption(const char *caption, int applyToAll)
    {
        prompts->expectMessage(writeroptions::ApplyToAllQuestion, applyToAll);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit *>(editor)) << "a row's caption is being edited";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, caption);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // "Add password" clicked and the new row named "sesame".
    void addSesame(writeroptions::TFopzHyp &dialog, int applyToAll)
    {
        click(dialog, "addPassword");
        typeCaption("sesame", applyToAll);
    }
};

// Hypertext > "&Delete pages..." on every page, the first one on screen: after the save no page is left in the
// file; the page on screen was let go before the deletion and not stored back after it.
TEST_F(WriterWindow, PagesDeletedWhileOneIsOnScreenStayDeletedInTheSavedFile)
{
    open({"Cover", "P1", "P2"});
    ASSERT_EQ(host().MainPageNumber(), 0);
    testing_support::SelectInBox(box(), 0, 0, 0);
    QTest::keyClicks(&box(), "Edited ");
    int albums = 0, deletions = 0;
    form->RunModal = [&](QDialog &dialog) {
        if (auto *album = dynamic_cast<TFalbum *>(&dialog)) {
            ++albums;
            album->Model.Selection = {0, 1, 2};
            album->Model.Delete(false);
            dialog.reject();
        } else if (auto *deleting = dynamic_cast<TFCancella *>(&dialog)) {
            ++deletions;
            deleting->BOk->click();
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
            dialog.reject();
        }
        return dialog.result();
    };
    form->Objects->Cancellapagine1->trigger();
    EXPECT_EQ(albums, 1);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(livePages(doc()), std::vector<std::string>{});
    form->Files->FileSave();
    form->SetModified(false);
    form.reset();
    TVekset saved;
    ASSERT_TRUE(saved.LoadFromFile(book));
    EXPECT_EQ(livePages(saved), std::vector<std::string>{});
}

// Deleting the page on screen alone: the others stay, the editor shows page 0, and the save keeps them.
TEST_F(WriterWindow, DeletingTheShownPageShowsTheFirstOneAndSavesTheRest)
{
    open({"Cover", "P1", "P2"});
    host().SetMainPageNumber(2);
    form->RunModal = [&](QDialog &dialog) {
        if (auto *album = dynamic_cast<TFalbum *>(&dialog)) {
            // The pages tab lists them in order; the last is the shown one.
            album->Model.Selection = {2};
            album->Model.Delete(false);
            dialog.reject();
        } else if (auto *deleting = dynamic_cast<TFCancella *>(&dialog)) {
            deleting->BOk->click();
        }
        return dialog.result();
    };
    form->Objects->Cancellapagine1->trigger();
    EXPECT_EQ(livePages(doc()), (std::vector<std::string>{"Cover", "P1"}));
    EXPECT_EQ(host().MainPageNumber(), 0);
    form->Files->FileSave();
    form->SetModified(false);
    form.reset();
    TVekset saved;
    ASSERT_TRUE(saved.LoadFromFile(book));
    EXPECT_EQ(livePages(saved), (std::vector<std::string>{"Cover", "P1"}));
}

// On a first run the speller takes the language of an installed dictionary (here the English one, as no other is
// installed); typing a misspelt word marks it in the background; its pop-up offers hunspell's suggestions; F7
// opens the speller on it, and so does Ctrl+F7 over the whole ebook.
TEST_F(WriterWindow, AMisspeltWordIsMarkedOffersSuggestionsAndF7OpensTheSpeller)
{
    ASSERT_EQ(ReadWriterKey("orto", "lang"), "") << "a first run";
    open({"Cover"});
    EXPECT_EQ(form->SpellChecker()->Language(), 1033);
    TVekbox &b = box();
    testing_support::SelectInBox(b, 0, 0, 0);
    QTest::keyClicks(&b, "Wrold ");
    TVekparag &para = *b.Model().Paragraphs.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return para.SpellMarks.rfind("!!!!!", 0) == 0; }, 10000)) << para.SpellMarks;

    TVekTextPos p;
    p.ParaIndex = 0;
    p.CharIndex = 2;
    b.Model().ResolvePosition(p);
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(p.X + 1, p.Y + 2));
    QMenu *menu = b.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> texts;
    for (QAction *a : menu->actions())
        texts.push_back(a->text().toStdString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "World"), texts.end());
    // The window with its marked word and the pop-up over it, as the user sees them.
    QImage shot = form->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawImage(form->mapFromGlobal(menu->pos()), menu->grab().toImage());
    }
    SaveRendering(shot, "penmoor_spelling_popup");
    menu->close();

    QAction *f7 = nullptr;
    for (QAction *a : form->findChildren<QAction *>())
        if (a->shortcut() == QKeySequence(Qt::Key_F7) && a->text() == "&Page spell check...")
            f7 = a;
    ASSERT_NE(f7, nullptr);
    testing_support::SelectInBox(b, 0, 1, 1);
    // The speller's dialog is modal: it is read and closed once it shows.
    std::string edited;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (TOxSpellerDialog *dialog = form->SpellChecker()->Dialog(); dialog && dialog->Shown) {
            closer.stop();
            edited = dialog->EditedWord;
            dialog->CloseClicked();
        }
    });
    closer.start();
    f7->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edited.empty(); }, 60000));
    EXPECT_EQ(edited, "Wrold");

    // Ctrl+F7 checks every page: the speller stops on the same word.
    QAction *ctrlF7 = nullptr;
    for (QAction *a : form->findChildren<QAction *>())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F7) && a->text() == "&Hypertext spell check...")
            ctrlF7 = a;
    ASSERT_NE(ctrlF7, nullptr);
    ASSERT_TRUE(ctrlF7->isEnabled());
    edited.clear();
    closer.start();
    ctrlF7->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edited.empty(); }, 60000));
    EXPECT_EQ(edited, "Wrold");
}

// A first start on a full disk: the program registers the installed dictionaries as it starts (which used to end
// it there), the window opens a document from the File menu, and closing it writes the recent files and its place.
// Nothing can be written; the user is told once, in a box, and the program goes on.
TEST(WriterOnAFullDisk, AFirstStartIsToldOnceAndTheProgramGoesOn)
{
    const std::string book = testing_support::testRoot() + "/book.vek";
    const std::string other = testing_support::testRoot() + "/other.vek";
    for (const std::string &path : {book, other}) {
        testing_support::DocumentBuilder b;
        b.page("Cover", "Words of the cover.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(path));
    }
    const testing_support::FileSizeLimit full(16);
    // Each box the program shows is read and answered with a click on its OK button.
    QStringList boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->button(QMessageBox::Ok))
            return;
        boxes << box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    answer.start(20);
    InstallWriterProgram(plat::services());
    answer.stop();
    ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
    EXPECT_TRUE(boxes.front().startsWith("The settings could not be saved: ")) << boxes.front().toStdString();

    // Nothing more is said: the scripted prompter fails on any other box.
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form = StartEditingWriter(book);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    prompts.expectFiles({other});
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "&Open ebook"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->DocumentName() == other; }, 60000));
    EXPECT_EQ(form->Files->RecentFiles().Items(), (std::vector<std::string>{other}));
    form->close();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prompts.finished());
}

// The dictionaries are read on a thread of their own while the window comes up, not before it: a misspelt word
// typed before they are in gets its mark once they are.
TEST_F(WriterWindow, TheDictionariesAreReadBesideTheWindowAndMarkWhatWasTypedMeanwhile)
{
    // The installed engine, held back until the test lets it go (or two minutes went by: only against a test that
    // ends without letting it go; a busy machine can spend seconds between the open and the release), noting the
    // thread it is made on.
    const TSpellEngineFactory hunspell = *SpellEngines().Find("hunspell");
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
        std::atomic<bool> made{false}, onGuiThread{false};
    };
    auto gate = std::make_shared<Gate>();
    SpellEngines().Register("hunspell", [gate, hunspell](const TSpellEngineSetup &setup) {
        gate->onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->cv.wait_for(lock, std::chrono::seconds(120), [&] { return gate->open; });
        }
        std::unique_ptr<TSpellEngine> engine = hunspell(setup);
        gate->made = true;
        return engine;
    });
    const auto release = [gate] {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
        gate->cv.notify_all();
    };

    open({"Cover"});
    EXPECT_FALSE(gate->made) << "the window came up before the dictionaries were in";
    EXPECT_TRUE(form->SpellChecker()->Loading());
    TVekbox &b = box();
    testing_support::SelectInBox(b, 0, 0, 0);
    QTest::keyClicks(&b, "Wrold ");
    QTest::qWait(500);
    TVekparag &para = *b.Model().Paragraphs.front();
    EXPECT_EQ(para.SpellMarks.find('!'), std::string::npos) << "nothing marked without the dictionaries";
    release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return para.SpellMarks.rfind("!!!!!", 0) == 0; }, 10000)) << para.SpellMarks;
    EXPECT_FALSE(gate->onGuiThread);
    EXPECT_FALSE(form->SpellChecker()->Loading());
}

// The print system is asked for its printers once the window is on screen, not while the window is made (which it
// held up); the page's own print, which the page host answers, then prints through the window's printer.
// The dictionaries are read once the window is on screen, not beside its making; a window that is not painted (a
// start minimised) has them read all the same.
TEST_F(WriterWindow, TheDictionariesAreReadOnceTheWindowIsOnScreen)
{
    const TSpellEngineFactory hunspell = *SpellEngines().Find("hunspell");
    auto reads = std::make_shared<std::atomic<int>>(0);
    SpellEngines().Register("hunspell", [reads, hunspell](const TSpellEngineSetup &setup) {
        ++*reads;
        return hunspell(setup);
    });
    testing_support::DocumentBuilder b;
    b.page("Cover", "Words of the cover.");
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "not shown");
        *reads = 0;
        form = StartWriterWindow({book});
        form->SettleSteps = 0;
        QTest::qWait(100);
        EXPECT_EQ(*reads, 0) << "the dictionaries were read before the window was on screen";
        EXPECT_TRUE(form->SpellChecker()->IsOpen());
        if (shown)
            form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->SpellChecker()->Loading(); }, 60000));
        EXPECT_EQ(*reads, 1);
        EXPECT_TRUE(form->SpellChecker()->IsOpen());
        form->SetModified(false);
        form.reset();
    }
    SpellEngines().Register("hunspell", hunspell);
}

TEST_F(WriterWindow, ThePrinterIsMadeOnceTheWindowIsOnScreenAndThePagePrintsThroughIt)
{
    testing_support::DocumentBuilder b;
    b.page("Cover", "Words of the cover.");
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    form = StartWriterWindow({book});
    EXPECT_EQ(host().PageSetupDialog, nullptr) << "the printer was made before the window was on screen";
    form->SettleSteps = 0;
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host().PageSetupDialog != nullptr; }, 60000));
    EXPECT_EQ(host().PageSetupDialog, form->PageSetupDialog());

    const std::string pdf = testing_support::testRoot() + "/cover page.pdf";
    prompts->expectFiles({pdf});
    host().PrintPage(false, &box());
    EXPECT_TRUE(prompts->finished());
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

// The tool bar's font box lists the machine's fonts once the window is on screen (resolving them all held the
// first paint back), with the caret's font selected; a click opens it on every font.
TEST_F(WriterWindow, TheFontBoxListsTheFontsOnceTheWindowIsOnScreen)
{
    testing_support::DocumentBuilder b;
    b.page("Cover", "Words of the cover.");
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    form = StartWriterWindow({book});
    TFFontComboBox &fonts = *form->Editing().FontName;
    EXPECT_EQ(fonts.count(), 0) << "the fonts were listed before the window was on screen";
    form->SettleSteps = 0;
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fonts.count() > 0; }, 60000));
    TFFontComboBox atOnce;
    EXPECT_EQ(fonts.List().Items(), atOnce.List().Items());
    ASSERT_GE(fonts.currentIndex(), 0) << fonts.FontName();
    EXPECT_EQ(plat::fromQString(fonts.currentText(), '?'), fonts.FontName());

    ASSERT_TRUE(testing_support::ShowActive(*form));
    testing_support::ClickInWindow(fonts, Qt::LeftButton, fonts.rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fonts.view()->isVisible(); }, 60000));
    EXPECT_EQ(fonts.view()->model()->rowCount(), atOnce.count());
    fonts.hidePopup();
}

// A new page's title comes from its first words once its text is stored.
TEST_F(WriterWindow, ANewPagesTitleComesFromItsFirstWords)
{
    testing_support::DocumentBuilder b;
    b.page("Cover", "Words.");
    b.page("Untitled 1", "");
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    form = StartWriterWindow({book});
    form->SettleSteps = 0;
    form->show();
    form->SetEditMode(true);
    form->Editing().ModeApplied(true);
    host().SetMainPageNumber(1);
    testing_support::SelectInBox(box(), 0, 0, 0);
    QTest::keyClicks(&box(), "Harbour lights at dusk");
    host().SetMainPageNumber(0);
    EXPECT_EQ(doc().Objects().GetObject(testoHtml, 1)->DisplayName().rfind("Harbour lights at dusk", 0), 0u)
        << doc().Objects().GetObject(testoHtml, 1)->DisplayName();
}

// "penmoor story.rtf" in the story's folder: the story is imported into a new book named after the file, whose
// first page is on screen in edit mode with the links to the imported pages; the book keeps the file's whole path.
TEST_F(WriterWindow, ARichTextFileNamedAtStartOpensImported)
{
    const QString folder = QString::fromStdString(testing_support::testRoot() + "/stories");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile f(folder + "/story.rtf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0\\fs24 Once upon a harbour.\\par The boats slept.\\par}");
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    prompts->expect({}); // the import says where its links went
    form = StartWriterWindow({"story.rtf"});
    QDir::setCurrent(before);
    form->resize(900, 600);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    EXPECT_TRUE(prompts->finished());

    EXPECT_EQ(form->DocumentName(), (folder + "/story.rtf").toStdString());
    EXPECT_TRUE(form->windowTitle().startsWith("story.rtf - ")) << form->windowTitle().toStdString();
    ASSERT_EQ(host().MainPageNumber(), 0) << "a page is on screen";
    EXPECT_FALSE(host().ReadOnly());
    std::string shown;
    for (const auto &paragraph : box().Model().Paragraphs)
        shown += paragraph->Text + "\n";
    EXPECT_NE(shown.find("Once upon a harbour."), std::string::npos) << shown;
    const std::vector<std::string> titles = livePages(doc());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Once upon a harbour."), titles.end());
}

// The first Edit > "&Import pages..." of a run offers the word processor's formats when the office suite is
// installed, which is looked for on the search path and not started: its start held the window still, the menu
// drawn, for the better part of a minute.
TEST_F(WriterWindow, TheImportDialogOffersTheWordProcessorWithoutStartingIt)
{
    const QString bin = QString::fromStdString(testing_support::testRoot() + "/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const FakeOffice office(bin);
    struct SearchPath {
        QByteArray before = qgetenv("PATH");
        explicit SearchPath(const QString &first) { qputenv("PATH", first.toUtf8() + ":" + before); }
        ~SearchPath() { qputenv("PATH", before); }
    } path(bin);
    open({"Cover"});
    QStringList formats;
    testing_support::WhenModalShown<TFimp>(form.get(), [&](TFimp &dialog) {
        for (int i = 0; i < dialog.FormatList->count(); ++i)
            formats << dialog.FormatList->item(i)->text();
        QTest::mouseClick(dialog.BCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(testing_support::ShowActive(*form));
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Edit", "&Import pages..."));
    EXPECT_TRUE(formats.contains(".Doc .Wri .Mcw .Wpd .Wps: more pages")) << formats.join(" | ").toStdString();
    EXPECT_EQ(office.Runs(), std::vector<std::string>{}) << "the office suite was started";
}

// The form fields of a page take their sizes from the window's font, here a large one: an edit of 12 characters is
// 12 letters "h" wide and as high as the paragraph-style box; a list of three rows is higher and wider than it
// would be in a small font.
TEST_F(WriterWindow, FormFieldsTakeTheirSizesFromTheWindowsFont)
{
    const testing_support::ApplicationFontSize large(24);
    open({"Cover"}, [](testing_support::DocumentBuilder &b) {
        TVekoggetto *edit = b.formField(static_cast<int>(vek::FieldType::Edit), "name", 12);
        TVekoggetto *list = b.formField(static_cast<int>(vek::FieldType::List), "choice", 3);
        testing_support::DocumentBuilder::setData(list, "One\n1\nn\nTwo\n2\nn\n");
        testing_support::DocumentBuilder::setText(b.doc.Objects().GetObject(testoHtml, 0),
                                                  testing_support::tag(edit->Id()) + " " +
                                                      testing_support::tag(list->Id()));
    });
    const QList<TMyyEdit *> edits = host().findChildren<TMyyEdit *>();
    const QList<TMyyListBox *> lists = host().findChildren<TMyyListBox *>();
    ASSERT_EQ(edits.size(), 1);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(edits[0]->width(), 12 * QFontMetrics(form->font()).horizontalAdvance('h'));
    EXPECT_EQ(edits[0]->height(), form->Editing().ParStyle->sizeHint().height());
    EXPECT_GT(lists[0]->height(), 3 * 16 + 4);
    EXPECT_GT(lists[0]->width(), 170);
}

// A click on the undo list's tool bar button opens the steps taken, latest first, in a box that hangs under the
// button (not at the pointer); Escape closes it undoing nothing and leaves the button enabled for the steps left.
TEST_F(WriterWindow, TheUndoListOpensUnderItsButtonWithTheSteps)
{
    open({"Cover"});
    testing_support::SelectInBox(box(), 0, 0, 0);
    QTest::keyClicks(&box(), "One ");
    testing_support::SelectInBox(box(), 0, 0, 4);
    QTest::keyClick(&box(), Qt::Key_Delete);
    QAction *drop = form->Editing().UndoDropButton;
    QWidget *button = form->ToolbarFile->widgetForAction(drop);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    const std::size_t steps = doc().UndoList().UndoStack().size();
    std::vector<std::string> shown;
    QPoint boxAt;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *list = qobject_cast<TUndoBox *>(w); list && list->isVisible()) {
                for (int i = 0; i < list->count(); ++i)
                    shown.push_back(list->item(i)->text().toStdString());
                boxAt = list->pos();
                QTest::keyClick(list, Qt::Key_Escape);
            }
    });
    // The pointer stands at the button's centre while it is clicked.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Selection deletion");
    EXPECT_EQ(boxAt, button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_EQ(doc().UndoList().UndoStack().size(), steps) << "Escape undoes nothing";
    EXPECT_TRUE(drop->isEnabled());
    EXPECT_TRUE(button->isEnabled());
}

// The captions the window takes as it is made, and Help > "&Support", which opens the help as "&Help..." does.
TEST_F(WriterWindow, TheMenusCarryTheEbookCaptionsAndSupportOpensTheHelp)
{
    ::setenv("PM_RESOURCES", PM_SHIPPED_DIR, 1);
    WriteOption("demoShown", "1"); // the installed demo is not offered at this first start
    open({"Cover"});
    ASSERT_TRUE(testing_support::ShowActive(*form));
    const auto captions = [this](const QString &title) {
        std::vector<std::string> all;
        for (QAction *menu : form->menuBar()->actions())
            if (menu->text() == title && menu->menu())
                for (QAction *a : menu->menu()->actions())
                    all.push_back(a->text().toStdString());
        return all;
    };
    const auto holds = [](const std::vector<std::string> &all, const std::string &caption) {
        return std::find(all.begin(), all.end(), caption) != all.end();
    };
    EXPECT_TRUE(holds(captions("&Search"), "Repeat in to the eboo&k"));
    EXPECT_FALSE(holds(captions("&Search"), "Search again in the &hypertext"));
    std::vector<std::string> opened;
    plat::services().Get<plat::ShellService>().Open = [&opened](const std::string &address) {
        opened.push_back(address);
        return true;
    };
    EXPECT_TRUE(
        testing_support::ChooseFromMenuBar(*form->menuBar(), "&Help", "Other programs from Corvane (online)..."));
    plat::services().Get<plat::ShellService>().Open = nullptr;
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(helptest::WindowNamed(form->SeparateWindows(), appshared::HelpWindowName), nullptr);
    EXPECT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Help", "&Support"));
    EXPECT_NE(helptest::WindowNamed(form->SeparateWindows(), appshared::HelpWindowName), nullptr);
    ::unsetenv("PM_RESOURCES");
}

// The Insert menu as it opens under the mouse shows none of the items the window hides as it is made: the link to
// a shopping cart and the custom component.
TEST_F(WriterWindow, TheInsertMenuShowsNoItemHiddenAtItsMaking)
{
    open({"Cover"});
    ASSERT_TRUE(testing_support::ShowActive(*form));
    QMenu *insert = nullptr;
    for (QAction *title : form->menuBar()->actions())
        if (title->text() == "&Insert")
            insert = title->menu();
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(form->menuBar(), Qt::LeftButton, {},
                      form->menuBar()->actionGeometry(insert->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return insert->isVisible(); }, 60000));
    std::vector<std::string> shown;
    for (QAction *a : insert->actions())
        if (a->isVisible() && !a->isSeparator() && insert->actionGeometry(a).height() > 0)
            shown.push_back(a->text().toStdString());
    insert->close();
    const auto holds = [&](const char *caption) {
        return std::find(shown.begin(), shown.end(), caption) != shown.end();
    };
    EXPECT_TRUE(holds("&Special link..."));
    EXPECT_FALSE(holds("Lin&k to shopping cart..."));
    EXPECT_FALSE(holds("&Custom component..."));
}

// Insert > "Image/map..." (Ctrl+I): a picture's path typed into the "From disk" tab and Enter show the picture
// chosen, and OK turns on and inserts it; the next insert's "From disk" shows that folder again.
TEST_F(WriterWindow, ThePictureDialogTakesATypedPathAndKeepsItsFolder)
{
    open({"Cover"});
    ASSERT_TRUE(testing_support::ShowActive(*form));
    const std::string folder = testing_support::testRoot() + "/photos";
    std::filesystem::create_directories(folder);
    const std::string rose = pictures_test::writeGif(folder + "/rose.gif");
    pictures_test::writeGif(folder + "/tulip.gif");
    TVekbox *page = testing_support::CurrentEditBox(host());
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton, {}, testing_support::PointInBox(*page, 0, 3));
    // The "From disk" tab as a click on its tab shows it.
    const auto diskTab = [](TFimmagini &dialog) {
        QTabBar *bar = dialog.Tabs->tabBar();
        const int index = dialog.Tabs->indexOf(dialog.TSfile);
        if (index >= 0)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        return dialog.Tabs->currentWidget() == dialog.TSfile;
    };
    const auto listed = [](TFimmagini &dialog) {
        std::vector<std::string> names;
        for (int i = 0; i < dialog.FileList->count(); ++i)
            names.push_back(dialog.FileList->item(i)->text().toStdString());
        return names;
    };
    bool okAfterEnter = false;
    std::vector<std::string> selected;
    auto ran = testing_support::WhenModalShown<TFimmagini>(form.get(), [&](TFimmagini &dialog) {
        EXPECT_TRUE(diskTab(dialog));
        QTest::mouseClick(dialog.Folder, Qt::LeftButton);
        dialog.Folder->selectAll();
        QTest::keyClicks(dialog.Folder, QString::fromStdString(rose));
        QTest::keyClick(dialog.Folder, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter in the path box goes to the path, it does not close the dialog";
        okAfterEnter = dialog.BOk->isEnabled();
        for (QListWidgetItem *item : dialog.FileList->selectedItems())
            selected.push_back(item->text().toStdString());
        QTest::mouseClick(okAfterEnter ? dialog.BOk : dialog.BCancel, Qt::LeftButton);
    });
    QTest::keyClick(page, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(ran, 60000));
    EXPECT_TRUE(okAfterEnter) << "OK stays grey after the typed path";
    EXPECT_EQ(selected, std::vector<std::string>{"rose.gif"});
    EXPECT_EQ(form->findChildren<TMyyImage *>().size(), 1) << "the picture is on the page";

    std::string shownFolder;
    std::vector<std::string> shownFiles;
    ran = testing_support::WhenModalShown<TFimmagini>(form.get(), [&](TFimmagini &dialog) {
        EXPECT_TRUE(diskTab(dialog));
        shownFolder = dialog.Folder->text().toStdString();
        shownFiles = listed(dialog);
        QTest::mouseClick(dialog.BCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(testing_support::ShowActive(*form));
    QTest::keyClick(form->focusWidget(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(ran, 60000));
    EXPECT_EQ(std::filesystem::path(shownFolder), std::filesystem::path(folder));
    EXPECT_EQ(shownFiles, (std::vector<std::string>{"rose.gif", "tulip.gif"}));
}

// File > "Save &as..." of a new book opens the file dialog in the home folder.
TEST_F(WriterWindow, SaveAsOfANewBookStartsInTheHomeFolder)
{
    open({"Cover"});
    ASSERT_TRUE(testing_support::ShowActive(*form));
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "&New ebook"));
    QString started;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            poll.stop();
            started = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    poll.start(10);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "Save &as..."));
    EXPECT_EQ(started.toStdString(), QDir::homePath().toStdString());
}

// Help > "&Info...": the about box's "Loading in progress..." stands out from what is behind it.
TEST_F(WriterWindow, TheAboutBoxsLoadingTextCanBeRead)
{
    open({"Cover"});
    ASSERT_TRUE(testing_support::ShowActive(*form));
    int inked = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *about = qobject_cast<TFabout *>(QApplication::activeModalWidget());
        if (!about)
            return;
        poll.stop();
        if (about->ImageSS->isVisible()) {
            const QImage shot = about->grab().toImage();
            const QRect text = about->ImageSS->geometry();
            const QColor behind = shot.pixelColor(text.topLeft());
            inked = 0;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (std::abs(c.lightness() - behind.lightness()) > 80)
                        ++inked;
                }
        }
        about->reject();
    });
    poll.start(10);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Help", "&Info..."));
    EXPECT_GT(inked, 30) << "the text is drawn in the colour of what is behind it (-1: not shown)";
}

} // namespace

namespace {

// The editor's page split into two frames and saved: the save stores the page's frame map, and the map read back
// keeps its frame-set block, a frame set with a frame for each half. A page without frames has no map.
TEST_F(WriterWindow, AFrameMapSavedAndLoadedKeepsItsFrameSetBlock)
{
    open({"Cover", "P1"});
    ASSERT_TRUE(host().TopFrame);
    ASSERT_TRUE(FrameSetEditing().StoreFrameMap);
    EXPECT_EQ(FrameSetEditing().StoreFrameMap(host()), -1) << "one frame: nothing to map";
    host().TopFrame->SplitFrame(1, 90);
    form->Files->FileSave();
    form->SetModified(false);
    form.reset();
    TVekset saved;
    ASSERT_TRUE(saved.LoadFromFile(book));
    const TVekoggetto *map = saved.PageFrameSet(0);
    ASSERT_NE(map, nullptr) << "the cover names its frame map";
    EXPECT_NE(map->FrameSetBlock.find("<FRAMESET COLS="), std::string::npos) << map->FrameSetBlock;
    const std::string &block = map->FrameSetBlock;
    std::size_t frames = 0;
    for (std::size_t at = block.find("<FRAME "); at != std::string::npos; at = block.find("<FRAME ", at + 1))
        ++frames;
    EXPECT_EQ(frames, 2u) << block;
    EXPECT_EQ(saved.PageFrameSet(1), nullptr);
}

} // namespace

namespace {

// Tools > "&Link diagram..." opens the link explorer on the editor's page: the pages it leads to and the pages
// that lead to it; choosing one of them shows it in the editor.
TEST_F(WriterWindow, TheLinkExplorerShowsThePagesLinksInAndOut)
{
    open({"Cover", "Harbour", "Quay"}, [](testing_support::DocumentBuilder &b) {
        TVekoggetto *cover = b.doc.Objects().GetObject(testoHtml, 0);
        TVekoggetto *harbour = b.doc.Objects().GetObject(testoHtml, 1);
        TVekoggetto *quay = b.doc.Objects().GetObject(testoHtml, 2);
        testing_support::DocumentBuilder::setText(cover, "To the " + testing_support::tag(b.jump(harbour->Id())->Id()));
        testing_support::DocumentBuilder::setText(quay, "Back " + testing_support::tag(b.jump(cover->Id())->Id()));
    });
    QAction *diagram = nullptr;
    for (QAction *a : form->findChildren<QAction *>())
        if (a->text() == "&Link diagram...")
            diagram = a;
    ASSERT_NE(diagram, nullptr);
    diagram->trigger();
    auto *explorer = form->findChild<TFricerca *>();
    ASSERT_NE(explorer, nullptr);
    ASSERT_TRUE(explorer->isVisible());
    explorer->Explore();
    const auto captions = [](QListWidget *list) {
        std::vector<std::string> all;
        for (int i = 0; i < list->count(); ++i)
            all.push_back(list->item(i)->text().toStdString());
        return all;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer->VekListViewPer->count() > 0; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return explorer->VekListViewDa->count() > 0; }, 60000));
    const std::vector<std::string> out = captions(explorer->VekListViewPer);
    const std::vector<std::string> in = captions(explorer->VekListViewDa);
    EXPECT_NE(std::find(out.begin(), out.end(), "Harbour"), out.end()) << out.size();
    EXPECT_NE(std::find(in.begin(), in.end(), "Quay"), in.end()) << in.size();
    explorer->Model.Walk(doc().Objects().GetObject(testoHtml, 1)->Id());
    EXPECT_EQ(host().MainPageNumber(), 1);
    explorer->close();
}

} // namespace

namespace {

std::string readAll(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// A copy in the writer puts rich text on the clipboard that LibreOffice reads; LibreOffice's rich text on the
// clipboard pastes into the writer as rich text (not as the plain text beside it).
TEST_F(WriterWindow, CopiedTextIsRichTextThatLibreOfficeReadsAndItsRichTextPastesBack)
{
    open({"Cover"});
    TVekbox &b = box();
    testing_support::SelectInBox(b, 0, 0, 14);
    b.CopyToClipboard();
    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(held && held->hasFormat("text/rtf"));
    const std::string rtf = held->data("text/rtf").toStdString();
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf.substr(0, 40);
    const std::string folder = testing_support::testRoot();
    {
        QFile f(QString::fromStdString(folder + "/copied.rtf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(held->data("text/rtf"));
    }
    const std::string text = testing_support::OfficeConvert(folder + "/copied.rtf", "txt:Text (encoded):UTF8", folder);
    ASSERT_FALSE(text.empty()) << "soffice could not convert the clipboard's rich text";
    EXPECT_NE(readAll(text).find("Words of Cover"), std::string::npos) << readAll(text);

    {
        QFile f(QString::fromStdString(folder + "/office.html"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p><b>Bold harbour</b> and quay</p></body></html>");
    }
    const std::string office = testing_support::OfficeConvert(folder + "/office.html", "rtf:Rich Text Format", folder);
    ASSERT_FALSE(office.empty());
    auto *mime = new QMimeData;
    mime->setData("text/rtf", QByteArray::fromStdString(readAll(office)));
    mime->setText("plain words");
    QGuiApplication::clipboard()->setMimeData(mime);
    testing_support::SelectInBox(b, 0, 0, 0);
    PasteFromClipboard(b);
    const std::string pasted = b.Model().Paragraphs.front()->Text;
    EXPECT_EQ(pasted.find("plain words"), std::string::npos) << pasted;
    bool found = false;
    for (const auto &para : b.Model().Paragraphs)
        found = found || para->Text.find("Bold harbour and quay") != std::string::npos;
    EXPECT_TRUE(found);
}

} // namespace

namespace {

// A short sine tone as a 16-bit mono PCM WAV file.
void writeTone(const std::string &path)
{
    const int rate = 8000, samples = 4000;
    QByteArray wav;
    const auto u32 = [&wav](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto u16 = [&wav](std::uint16_t v) {
        wav.append(static_cast<char>(v & 0xFF));
        wav.append(static_cast<char>(v >> 8));
    };
    wav.append("RIFF");
    u32(36 + samples * 2);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(samples * 2);
    for (int i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav);
}

// A sound object on the page plays its file through the program's media player when its Play button is pressed
// (through Qt Multimedia's GStreamer elements; without a sound card the automatic audio sink falls back to a fake
// one that keeps the clock's pace).
TEST_F(WriterWindow, ASoundObjectPlaysThroughTheMediaPlayer)
{
    const std::string tone = testing_support::testRoot() + "/tone.wav";
    writeTone(tone);
    open({"Cover"}, [&tone](testing_support::DocumentBuilder &b) {
        TVekoggetto *file = TVeksetEditor(b.doc).AddFileObject(tone);
        TVekoggetto *sound = b.make(multiMedia, static_cast<int>(vek::MediaType::Sound));
        vek::MediaEdit(*sound).SetPlayed(file->Id());
        vek::MediaEdit(*sound).SetLoops(1);
        vek::MediaEdit(*sound).SetWidth(160);
        vek::MediaEdit(*sound).SetHeight(120);
        testing_support::DocumentBuilder::setText(b.doc.Objects().GetObject(testoHtml, 0),
                                                  "Hear " + testing_support::tag(sound->Id()));
    });
    form->SetEditMode(false);
    form->Editing().ModeApplied(false);
    QApplication::processEvents();
    const auto controls = host().findChildren<TMyyMultimedia *>();
    ASSERT_EQ(controls.size(), 1);
    TMyyMultimedia &sound = *controls.front();
    ASSERT_TRUE(sound.Player);
    ASSERT_TRUE(sound.Media.Player) << "the program's media player was made";
    const auto buttons = sound.Player->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 4);
    buttons[1]->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound.Media.Player->Position() > 0; }, 60000))
        << static_cast<int>(sound.Media.Player->State());
}

} // namespace

namespace {

using testing_support::ReaderRunning;

class PagePasswords : public WriterWindow {
protected:
    // What a reader that never opened the saved book before shows of its page Number, answering "sesame" when it
    // asks for the password of slot 1; "asked " heads the text when it asked.
    std::string readerShows(int number)
    {
        ReaderRunning reader;
        std::filesystem::remove(PagePasswordStoreName(book));
        testing_support::ScriptedPrompter asks;
        TVekset read;
        EXPECT_TRUE(read.LoadFromFile(book));
        TVekoggetto *page = read.Objects().GetObject(testoHtml, number);
        if (!page)
            return "no page";
        const bool protectedPage = IsEncodedProtection(vek::Page(*page).Protection());
        if (protectedPage)
            asks.expect({.kind = testing_support::ScriptedPrompter::Kind::Input,
                         .caption = "Quillmere",
                         .text = "Please insert password #1",
                         .inputAnswer = "sesame"});
        const auto copy = page->CreateWorkingPage(0, true, nullptr, nullptr);
        EXPECT_TRUE(asks.finished());
        return (protectedPage ? "asked " : "") + (copy ? testing_support::text(copy.get()) : std::string());
    }
};

// Every route of the Password tab that changes the protection of the page open in the editor (typed into just
// before) changes it as it changes a page that is not on screen: after OK and Ctrl+S a protected page's words are
// nowhere in the file in clear and the reader asks for the password before it shows them; an unprotected page is
// stored plain and read without a question.
TEST_F(PagePasswords, TheOpenPageGetsTheProtectionThePasswordTabGivesIt)
{
    using writeroptions::TFopzHyp;
    const auto selectRow = [](TFopzHyp &dialog) {
        auto *rows = dialog.findChild<QListWidget *>("passwords");
        ASSERT_TRUE(rows && rows->count() == 1);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
    };
    // A button whose "Are you sure?" is answered Yes.
    const auto surely = [this](TFopzHyp &dialog, const QString &button) {
        prompts->expectMessage(writeroptions::SureQuestion, plat::IdYes);
        click(dialog, button);
    };
    struct Case {
        const char *what;
        bool protectedBefore; // Cover and Quay under password 1, "sesame"
        std::function<void(TFopzHyp &)> gesture;
        std::vector<bool> protectedAfter; // Cover, Harbour, Quay, Lighthouse
        const char *closeWith = "&Ok";
    };
    const Case cases[] = {
        {"a new password, not for all pages, ticked on the open page and on one more",
         false,
         [&](TFopzHyp &dialog) {
             addSesame(dialog, plat::IdNo);
             toggle(dialog, "Cover");
             toggle(dialog, "Quay");
         },
         {true, false, true, false}},
        {"a new password for all pages",
         false,
         [&](TFopzHyp &dialog) { addSesame(dialog, plat::IdYes); },
         {true, true, true, true}},
        {"pages ticked, then the password renamed (F2)",
         false,
         [&](TFopzHyp &dialog) {
             click(dialog, "addPassword");
             typeCaption("draft", plat::IdNo);
             toggle(dialog, "Cover");
             toggle(dialog, "Quay");
             auto *rows = dialog.findChild<QListWidget *>("passwords");
             QTest::keyClick(rows, Qt::Key_F2);
             typeCaption("sesame", plat::IdNo);
         },
         {true, false, true, false}},
        {"the open page unticked under its password",
         true,
         [&](TFopzHyp &dialog) {
             selectRow(dialog);
             toggle(dialog, "Cover");
         },
         {false, false, true, false}},
        {"a new password applied to all pages by its button",
         false,
         [&](TFopzHyp &dialog) {
             addSesame(dialog, plat::IdNo);
             surely(dialog, "applyAll");
         },
         {true, true, true, true}},
        {"the password deleted",
         true,
         [&](TFopzHyp &dialog) {
             selectRow(dialog);
             surely(dialog, "deletePassword");
         },
         {false, false, false, false}},
        {"pages unticked, another row chosen, then Cancel",
         true,
         [&](TFopzHyp &dialog) {
             selectRow(dialog);
             toggle(dialog, "Cover");
             toggle(dialog, "Quay");
             click(dialog, "withoutPass");
         },
         {true, false, true, false},
         "&Cancel"},
    };
    const std::vector<std::string> titles = {"Cover", "Harbour", "Quay", "Lighthouse"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (form)
            form->SetModified(false);
        form.reset();
        std::filesystem::remove(PagePasswordStoreName(book));
        open(titles, [&](testing_support::DocumentBuilder &b) {
            if (!c.protectedBefore)
                return;
            SetPagePassword(1, book, "sesame");
            b.doc.PrivateFolder().SetPasswordStoreName(PagePasswordStoreName(book));
            for (int page : {0, 2})
                vek::PageEdit(*b.doc.Objects().GetObject(testoHtml, page)).SetProtection(129);
        });
        ASSERT_EQ(host().MainPageNumber(), 0);
        testing_support::SelectInBox(box(), 0, 0, 0);
        QTest::keyClicks(&box(), "Typed ");
        passwordDialog([&](TFopzHyp &dialog) {
            c.gesture(dialog);
            click(dialog, c.closeWith);
        });
        EXPECT_TRUE(prompts->finished());
        EXPECT_EQ(host().MainPageNumber(), 0) << "the page is shown again";
        // A page the file held in clear and this save protects leaves no backup, and the author is told.
        bool newlyProtected = false;
        for (std::size_t i = 0; i < titles.size(); ++i)
            newlyProtected = newlyProtected || (c.protectedAfter[i] && !(c.protectedBefore && (i == 0 || i == 2)));
        if (newlyProtected)
            prompts->expectMessage(kNoBackupKept);
        save();

        const std::string bytes = readAll(book);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const std::string words = (i == 0 ? "Typed Words of " : "Words of ") + titles[i] + ".";
            SCOPED_TRACE(words);
            EXPECT_EQ(bytes.find(words) == std::string::npos, c.protectedAfter[i]) << "the file holds it in clear";
            const std::string shown = readerShows(static_cast<int>(i));
            EXPECT_EQ(shown.rfind("asked ", 0) == 0, c.protectedAfter[i]) << "the reader asks for the password";
            EXPECT_NE(shown.find(words), std::string::npos) << shown;
        }
    }
}

// OK in the hypertext options marks the page on screen modified as well as the book, and the status bar says so.
TEST_F(PagePasswords, OkInTheHypertextOptionsMarksThePageModified)
{
    open({"Cover", "Quay"});
    form->Editing().ShowModifiedState();
    ASSERT_EQ(form->Editing().PanelText(writerapp::spPageModified), "");
    passwordDialog([](writeroptions::TFopzHyp &dialog) { click(dialog, "&Ok"); });
    EXPECT_TRUE(host().Modified);
    EXPECT_EQ(form->Editing().PanelText(writerapp::spPageModified), writerapp::PageModifiedPanel(true));
    EXPECT_EQ(form->Editing().PanelText(writerapp::spDocModified), writerapp::DocModifiedPanel(true));
}

} // namespace

// ---- exporting: File > "Save other formats / e&xport pages...", the Export dialog used with the mouse and the
// keyboard, and what it wrote read with the programs a reader has (pandoc for the RTF, the w3m browser for the HTML)
// and opened again in the writer.

namespace {

namespace fs = std::filesystem;

using exportdriving::clickFormat;
using exportdriving::clickTab;
using exportdriving::runTool;
using exportdriving::typeFolder;

class ExportPages : public WriterWindow {
protected:
    // The author's own folder, which a published site must not show.
    std::string folder = testing_support::testRoot() + "/home/ann/private books";

    void SetUp() override
    {
        WriterWindow::SetUp();
        book = folder + "/book.vek";
        fs::create_directories(folder);
    }
    // The page file the export wrote into the book's folder (or into In) that holds Words; empty when none does.
    std::string exportedFileHolding(const std::string &words, const std::string &in = {}) const
    {
        for (const auto &entry : fs::directory_iterator(in.empty() ? folder : in))
            if (entry.is_regular_file() && entry.path().extension() != ".vek" &&
                readAll(entry.path().string()).find(words) != std::string::npos)
                return entry.path().string();
        return {};
    }
    // File > "Save other formats / e&xport pages...", where Choose sets the dialog up and presses "&Export".
    void exportPages(const std::function<void(TFexp &)> &choose) { exportdriving::exportPages(*form, choose); }
    // The row of the page titled Title in the dialog's page list, and its tick turned by a click and the space bar.
    static QTreeWidgetItem *exportRow(TFexp &dialog, const std::string &title)
    {
        const auto found = dialog.PageList->findItems(QString::fromStdString(title), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << title;
        return found.empty() ? nullptr : found.front();
    }
    static void toggleExportRow(TFexp &dialog, const std::string &title)
    {
        QTreeWidgetItem *row = exportRow(dialog, title);
        ASSERT_NE(row, nullptr);
        QTreeWidget &list = *dialog.PageList;
        list.scrollToItem(row);
        // On the title, in the first column, which holds the tick.
        const QPoint onTitle(list.header()->sectionViewportPosition(0) + list.header()->sectionSize(0) / 2,
                           list.visualItemRect(row).center().y());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onTitle);
        QTest::keyClick(&list, Qt::Key_Space);
        ASSERT_EQ(row->checkState(0), Qt::Checked);
    }
    // The name the HTML export gives page Number of the book (other than the cover).
    static std::string exportedPageName(int number)
    {
        return "book_" + IntToLowHex(static_cast<std::uint32_t>(number), 6) + ".htm";
    }
};

// "RTF ... one file only" writes the book as the author ordered it, not as the page list sorts the titles: the
// stored page order (the pages it leaves out after it), else the cover first and then the page numbers.
TEST_F(ExportPages, AnRtfFileOfTheBookKeepsTheBooksOrder)
{
    // Sorted by title the pages read Chapter one, Chapter two, Cover, Preface.
    const std::vector<std::string> titles = {"Preface", "Chapter one", "Chapter two", "Cover"};
    struct Case {
        const char *name;
        std::string storedOrder; // the tree's lines, "%1" ... standing for the identifiers of pages 0 ...
        std::vector<int> expected;
    } cases[] = {
        {"no stored order, a cover made last", "", {3, 0, 1, 2}},
        {"a stored order that leaves the preface out",
         "a0,-2,book.vek\r\na1,%3,x\r\na1,-3,The story\r\na2,%1,x\r\na2,%2,x\r\n",
         {3, 1, 2, 0}},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(titles, [&c](testing_support::DocumentBuilder &b) {
            b.doc.Header().setCoverPage(3);
            if (c.storedOrder.empty())
                return;
            std::string text = c.storedOrder;
            for (int n = 0; n < 4; ++n)
                for (std::size_t at; (at = text.find("%" + std::to_string(n))) != std::string::npos;)
                    text.replace(at, 2, std::to_string(MakeObjectId(testoHtml, static_cast<std::uint32_t>(n))));
            TVekorderedTree tree(&b.doc);
            tree.LoadFromText(text);
            tree.StoreOrder();
        });
        const std::string out = testing_support::testRoot() + "/exported rtf " + std::to_string(++run);
        exportPages([&](TFexp &dialog) {
            clickFormat(dialog, "RTF (Word, Word Perfect, Publisher, ...): one file only");
            typeFolder(dialog, out);
            ASSERT_EQ(dialog.EMainFile->text().toStdString(), "book.rtf");
            QTest::mouseClick(dialog.BExport, Qt::LeftButton);
        });
        ASSERT_TRUE(fs::exists(out + "/book.rtf"));
        const std::string text =
            runTool("pandoc", {"-f", "rtf", "-t", "plain", QString::fromStdString(out + "/book.rtf")});
        std::vector<std::pair<std::size_t, int>> found;
        for (int n = 0; n < 4; ++n) {
            const std::string words = "Words of " + titles[static_cast<std::size_t>(n)] + ".";
            const std::size_t at = text.find(words);
            EXPECT_NE(at, std::string::npos) << words << " in\n" << text;
            found.emplace_back(at, n);
        }
        std::sort(found.begin(), found.end());
        std::vector<int> order;
        for (const auto &[at, n] : found)
            order.push_back(n);
        EXPECT_EQ(order, c.expected) << text;
        form->SetModified(false);
        form.reset();
    }
}

// "HTML" into the document's folder: no exported file holds the author's folders, a browser reads the euro sign and
// the typographic quotes the pages are written in, and a page opened again with File > "&Open ebook" (its ".html"
// among the other formats) still finds its hypertext, beside it, and opens it on that page.
TEST_F(ExportPages, ExportedHtmlHoldsNoPrivatePathAndSaysItsCharset)
{
    open({"Cover", "Prices"}, [](testing_support::DocumentBuilder &b) {
        testing_support::DocumentBuilder::setText(b.doc.Objects().GetObject(testoHtml, 1), "Tea costs 3 \x80, \x93"
                                                                                           "fresh\x94 every day.");
    });
    const std::string vek = fs::path(book).filename().string();
    exportPages([&](TFexp &dialog) {
        ASSERT_EQ(dialog.FormatList->currentItem()->text(), "HTML");
        ASSERT_EQ(fs::path(dialog.EFolder->text().toStdString()), fs::path(folder + "/"));
        QTest::mouseClick(dialog.BExport, Qt::LeftButton);
    });
    std::string prices;
    int exported = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() == vek || !entry.is_regular_file())
            continue;
        ++exported;
        const std::string bytes = readAll(entry.path().string());
        EXPECT_EQ(bytes.find(folder), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("/home/ann"), std::string::npos) << entry.path();
        if (bytes.find("Tea costs") != std::string::npos && bytes.find("pagPellio") != std::string::npos)
            prices = entry.path().string();
    }
    EXPECT_GE(exported, 3) << "the style sheet and both pages";
    ASSERT_FALSE(prices.empty());
    const std::string shown = runTool("w3m", {"-O", "UTF-8", "-dump", QString::fromStdString(prices)});
    EXPECT_NE(shown.find("Tea costs 3 \xE2\x82\xAC, \xE2\x80\x9C"
                         "fresh\xE2\x80\x9D every day."),
              std::string::npos)
        << shown;

    // File > "&Open ebook" in the window system's own file dialog, the other formats chosen: the page's marker
    // names its hypertext, found beside it.
    prompts.reset();
    testing_support::WhenModalShown<QFileDialog>(form.get(), [&](QFileDialog &open) {
        auto *types = open.findChild<QComboBox *>("fileTypeCombo");
        auto *name = open.findChild<QLineEdit *>("fileNameEdit");
        ASSERT_TRUE(types && name);
        QTest::keyClick(types, Qt::Key_Down);
        ASSERT_TRUE(types->currentText().startsWith("Import other formats")) << types->currentText().toStdString();
        // It opens in the hypertext's folder, where the site went; the author types the page's name once the
        // dialog has read the folder (in the background) and lists what fits the filter.
        ASSERT_EQ(fs::path(open.directory().absolutePath().toStdString()), fs::path(folder));
        auto *files = open.findChild<QListView *>("listView");
        ASSERT_TRUE(files);
        ASSERT_TRUE(QTest::qWaitFor([files] { return files->model()->rowCount(files->rootIndex()) > 1; }, 60000));
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, QString::fromStdString(fs::path(prices).filename().string()));
        auto *buttons = open.findChild<QDialogButtonBox *>("buttonBox");
        ASSERT_TRUE(buttons);
        QPushButton *accept = buttons->button(QDialogButtonBox::Open);
        ASSERT_TRUE(accept);
        // The name's completion list goes first, as a click beside it would close it.
        if (QWidget *completion = QApplication::activePopupWidget())
            QTest::keyClick(completion, Qt::Key_Escape);
        QTest::mouseClick(accept, Qt::LeftButton);
        if (open.isVisible()) {
            ADD_FAILURE() << "the file dialog does not take the exported page";
            open.reject();
        }
    });
    std::string said;
    testing_support::WhenModalShown<TFScegliApriHtml>(form.get(), [&](TFScegliApriHtml &choice) {
        said = choice.Label1->text().toStdString();
        QAbstractButton *native = choice.VekGroup->button(0);
        QTest::mouseClick(native, Qt::LeftButton, {}, QPoint(4, native->height() / 2));
        QTest::mouseClick(choice.Button1, Qt::LeftButton);
    });
    ASSERT_TRUE(testing_support::ShowActive(*form));
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "&Open ebook"));
    EXPECT_NE(said.find("comes from the hypertext  \"" + book + "\":"), std::string::npos) << said;
    EXPECT_EQ(form->DocumentName(), book);
    EXPECT_EQ(form->Editor()->MainPageNumber(), 1) << "the exported page is shown";
}

// A page exported to HTML and opened again with File > "&Open ebook", "edit this page in his own hypertext": the
// book is as it was saved, shown on that page, unmodified, in the mode its edit password allows.
TEST_F(ExportPages, ABookReopenedThroughItsExportedPageIsAsItWasSaved)
{
    const struct Case {
        const char *name;
        std::string password;
        bool edit;
    } cases[] = {{"no edit password", ".", true}, {"an edit password", "Secret", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open({"Cover", "Harbour"}, [&c](testing_support::DocumentBuilder &b) {
            b.doc.Header().setReadOnly(true);
            b.doc.Header().setEditPassword(c.password);
        });
        exportPages([&](TFexp &dialog) { QTest::mouseClick(dialog.BExport, Qt::LeftButton); });
        const std::string page = exportedFileHolding("Words of Harbour.");
        ASSERT_FALSE(page.empty());

        prompts->expectFiles({page});
        testing_support::WhenModalShown<TFScegliApriHtml>(form.get(), [](TFScegliApriHtml &choice) {
            ASSERT_TRUE(choice.VekGroup->button(0)->isChecked());
            QTest::mouseClick(choice.Button1, Qt::LeftButton);
        });
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "&Open ebook"));
        EXPECT_TRUE(prompts->finished());
        EXPECT_EQ(form->DocumentName(), book);
        EXPECT_EQ(host().MainPageNumber(), 1);
        EXPECT_EQ(form->EditMode(), c.edit);
        EXPECT_EQ(host().ReadOnly(), !c.edit);
        EXPECT_FALSE(form->IsModified());
        EXPECT_EQ(form->Editing().PanelText(1), "");
        form.reset();
    }
}

// What "htmlexp" holds is what the export writes: with nothing stored ".htm" pages whose picture zones name where
// they lead (ALT and TITLE), with an extension stored and ALT texts off, pages of that extension without them.
TEST_F(ExportPages, TheStoredHtmlOptionsAreTheExports)
{
    const struct Case {
        const char *name;
        std::vector<std::pair<const char *, const char *>> stored;
        const char *extension;
        bool alt;
    } cases[] = {
        {"nothing stored", {}, ".htm", true},
        {"an extension and no ALT texts", {{"expTipoExt", "3"}, {"expAlt", "0"}}, ".shtml", false},
    };
    const QString sky = QString::fromStdString(folder + "/sky.bmp");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 220));
    ASSERT_TRUE(image.save(sky, "BMP"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[name, value] : c.stored)
            WriteWriterKey("htmlexp", name, value);
        // The cover shows a picture whose zone leads to the second page.
        open({"Cover", "Harbour"}, [&sky](testing_support::DocumentBuilder &b) {
            TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(sky.toStdString());
            ASSERT_NE(picture, nullptr);
            TVekoggetto *shown = b.placed(static_cast<std::int32_t>(picture->Number));
            for (int z = 0; z < vek::PlacedPicture::ZoneCount; ++z)
                testing_support::DocumentBuilder::setZone(shown, static_cast<std::size_t>(z), -1);
            testing_support::DocumentBuilder::setZone(shown, 0, b.doc.Objects().GetObject(testoHtml, 1)->Id());
            ClickZoneRecord first = ClickZoneRecord::FromBytes(vek::PlacedPicture(*shown).ZoneBytes());
            first.Width = 20;
            first.Height = 10;
            vek::PlacedPictureEdit(*shown).SetZoneBytes(first.Bytes());
            testing_support::DocumentBuilder::setText(b.doc.Objects().GetObject(testoHtml, 0),
                                                      "Words of Cover. <$" + testing_support::hex(shown->Id()) + ">");
        });
        exportPages([&](TFexp &dialog) { QTest::mouseClick(dialog.BExport, Qt::LeftButton); });
        const std::string harbour = exportedFileHolding("Words of Harbour.");
        EXPECT_EQ(fs::path(harbour).extension(), c.extension) << harbour;
        const std::string cover = readAll(exportedFileHolding("Words of Cover."));
        EXPECT_NE(cover.find("<AREA"), std::string::npos) << cover;
        EXPECT_EQ(cover.find("ALT=\"Harbour\" TITLE=\"Harbour\"") != std::string::npos, c.alt) << cover;
        form.reset();
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.path().extension() != ".vek" && entry.path().extension() != ".bmp")
                fs::remove_all(entry.path());
    }
}

// ---- protected pages: neither their words nor the title their words would give leave the program in clear, and
// an export writes such a page only when the author gives its password.

class ProtectedPages : public ExportPages {
protected:
    const std::string secret = "Secret tips: water the roses at dawn";

    // Page Number of the book being built goes under password 1, "sesame", kept beside the book as the author's.
    void protectWithSesame(testing_support::DocumentBuilder &b, int number)
    {
        SetPagePassword(1, book, "sesame");
        b.doc.PrivateFolder().SetPasswordStoreName(PagePasswordStoreName(book));
        vek::PageEdit(*b.doc.Objects().GetObject(testoHtml, number)).SetProtection(129);
    }
    std::string storedTitle(int number) { return vek::Page(*doc().Objects().GetObject(testoHtml, number)).Title(); }
    // The page titles Hypertext > "All hypertext pages..." lists.
    std::vector<std::string> linkDialogTitles()
    {
        std::vector<std::string> titles;
        EXPECT_TRUE(linkdialog_driving::WithLinkDialog(
            [&] {
                ASSERT_TRUE(
                    testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext", "All h&ypertext pages..."));
            },
            [&](TFCollega &dialog) {
                for (int i = 0; i < dialog.VekListView1->topLevelItemCount(); ++i)
                    titles.push_back(dialog.VekListView1->topLevelItem(i)->text(0).toStdString());
            }));
        return titles;
    }
    // The question an export asks of a protected page titled Title, answered with Answer (nothing: Cancel), and
    // the message that follows an answer.
    void expectPasswordQuestion(const std::string &title, const std::optional<std::string> &answer)
    {
        prompts->expect({.kind = testing_support::ScriptedPrompter::Kind::Input,
                         .caption = ProtectedPageCaption,
                         .text = ProtectedPagePrompt(title, TProtectedOutput::Use::Export),
                         .inputAnswer = answer});
        if (!answer)
            return;
        prompts->expectMessage(PageKey(*answer) == PageKey("sesame")
                                   ? ProtectedPagesPublicText(TProtectedOutput::Use::Export)
                                   : std::string(ProtectedPageWrongPassword));
    }
};

// A page is protected through the Password tab (or was before): the title its words gave is not kept, neither when
// it is taken as the page leaves the screen nor when it was taken before; a title the author typed stays. The title
// the book keeps is the one stored, listed by the page dialog and written by an export; the saved file holds neither
// the words nor the title they gave.
TEST_F(ProtectedPages, ATitleItsWordsGaveIsNotKeptInClear)
{
    using writeroptions::TFopzHyp;
    struct Case {
        const char *what;
        std::string title, words; // the page's as the book is opened
        bool typeWords;           // the words typed on screen before the page leaves it
        bool protectedBefore;     // under "sesame" already (a book of an older program)
        bool titleKept;
    };
    const Case cases[] = {
        {"protected on screen just after the words were typed", "Untitled 1", "", true, false, false},
        {"a title the author typed", "Garden notes", "", true, false, true},
        {"a title an older program took from the words", secret, secret, false, false, false},
        {"protected before, typed on and saved", "Untitled 1", "", true, true, true},
        {"protected before with a title its words gave, saved", secret, secret, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (form)
            form->SetModified(false);
        form.reset();
        fs::remove(PagePasswordStoreName(book));
        open({c.title, "Harbour"}, [&](testing_support::DocumentBuilder &b) {
            testing_support::DocumentBuilder::setText(b.doc.Objects().GetObject(testoHtml, 0), c.words);
            if (c.protectedBefore)
                protectWithSesame(b, 0);
        });
        ASSERT_EQ(host().MainPageNumber(), 0);
        if (c.typeWords) {
            testing_support::SelectInBox(box(), 0, 0, 0);
            QTest::keyClicks(&box(), QString::fromStdString(secret));
        }
        if (!c.protectedBefore)
            passwordDialog([&](TFopzHyp &dialog) {
                addSesame(dialog, plat::IdNo);
                toggle(dialog, QString::fromStdString(c.title));
                click(dialog, "&Ok");
            });
        EXPECT_TRUE(prompts->finished());
        if (!c.protectedBefore)
            prompts->expectMessage(kNoBackupKept); // the file held the page in clear
        save();

        const std::string title = storedTitle(0);
        if (c.titleKept)
            EXPECT_EQ(title, c.title);
        else
            EXPECT_TRUE(title.starts_with("Untitled ") && title.find("Secret") == std::string::npos) << title;
        const std::vector<std::string> listed = linkDialogTitles();
        EXPECT_NE(std::find(listed.begin(), listed.end(), title), listed.end()) << title;
        for (const std::string &row : listed)
            EXPECT_EQ(row.find("Secret"), std::string::npos) << row;
        const std::string bytes = readAll(book);
        for (const char *part : {"Secret", "roses at dawn"})
            EXPECT_EQ(bytes.find(part), std::string::npos) << part << ": the saved file holds the words or the title";
        TVekset saved;
        ASSERT_TRUE(saved.LoadFromFile(book));
        EXPECT_EQ(vek::Page(*saved.Objects().GetObject(testoHtml, 0)).Title(), title);
    }

    // Exported with its password, the page is public: its words are written, under the title the book keeps.
    const std::string title = storedTitle(0);
    const std::string out = testing_support::testRoot() + "/site";
    exportPages([&](TFexp &dialog) {
        typeFolder(dialog, out);
        clickTab(*dialog.Tabs, "Pages to export");
        toggleExportRow(dialog, title);
        expectPasswordQuestion(title, "sesame");
        QTest::mouseClick(dialog.BExport, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts->finished());
    const std::string written = exportedFileHolding(secret, out);
    ASSERT_FALSE(written.empty()) << "the page's words in a file of the site";
    const std::string page = readAll(written);
    EXPECT_NE(page.find("<TITLE>" + title + "\r\n</TITLE>"), std::string::npos) << page;
    EXPECT_NE(page.find("<META NAME=\"title\" CONTENT=\"" + title + "\">"), std::string::npos) << page;
}

// File > export: a protected page is not ticked by itself; ticked, it is written only when the author gives its
// password, in the site, the one-file RTF and the plain text alike, and never as its encoded bytes.
TEST_F(ProtectedPages, AnExportWritesAProtectedPageOnlyWithItsPassword)
{
    open({"Cover", "Untitled 4", "Harbour"}, [&](testing_support::DocumentBuilder &b) {
        testing_support::DocumentBuilder::setText(b.doc.Objects().GetObject(testoHtml, 1), secret);
        protectWithSesame(b, 1);
    });
    struct Case {
        const char *format;
        bool tick;                          // the protected page's row ticked by the author
        std::optional<std::string> answer;  // to the password question (nothing: Cancel)
        bool published;
    };
    const char *const html = "HTML";
    const char *const rtf = "RTF (Word, Word Perfect, Publisher, ...): one file only";
    const char *const ascii = "ASCII (Notes,...)";
    const Case cases[] = {
        {html, false, std::nullopt, false},  {html, true, std::nullopt, false}, {html, true, "open sesame", false},
        {html, true, "SESAME", true},        {rtf, false, std::nullopt, false}, {rtf, true, "sesame", true},
        {ascii, false, std::nullopt, false}, {ascii, true, "sesame", true},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.tick ? ", ticked, answered " + c.answer.value_or("Cancel") : ""));
        const std::string out = testing_support::testRoot() + "/export " + std::to_string(++run);
        bool tickedAtFirst = true;
        exportPages([&](TFexp &dialog) {
            clickFormat(dialog, c.format);
            typeFolder(dialog, out);
            clickTab(*dialog.Tabs, "Pages to export");
            tickedAtFirst = exportRow(dialog, "Untitled 4")->checkState(0) == Qt::Checked;
            if (c.tick) {
                toggleExportRow(dialog, "Untitled 4");
                expectPasswordQuestion("Untitled 4", c.answer);
            }
            QTest::mouseClick(dialog.BExport, Qt::LeftButton);
        });
        EXPECT_TRUE(prompts->finished());
        EXPECT_FALSE(tickedAtFirst);

        // What the export wrote, as a reader of each format reads it.
        std::string text;
        if (std::string_view(c.format) == html) {
            EXPECT_EQ(fs::exists(out + "/" + exportedPageName(1)), c.published);
            for (const auto &entry : fs::directory_iterator(out))
                text += readAll(entry.path().string());
            EXPECT_NE(text.find("Words of Cover."), std::string::npos);
        } else if (std::string_view(c.format) == rtf) {
            text = runTool("pandoc", {"-f", "rtf", "-t", "plain", QString::fromStdString(out + "/book.rtf")});
        } else {
            text = readAll(out + "/book.txt");
        }
        EXPECT_EQ(text.find(secret) != std::string::npos, c.published) << text;
        if (std::string_view(c.format) != html && !c.published) {
            // Nothing but the other pages' words: no encoded bytes in their place.
            for (const char *words : {"Words of Cover.", "Words of Harbour."}) {
                const std::size_t at = text.find(words);
                ASSERT_NE(at, std::string::npos) << words << " in " << text;
                text.erase(at, std::strlen(words));
            }
            EXPECT_EQ(text.find_first_not_of(" \r\n\t\f"), std::string::npos) << text;
        }
    }
}

} // namespace

namespace {

namespace fs = std::filesystem;

class OneChoiceSaveDialog : public TSaveDialogPort {
public:
    std::string file;
    std::optional<TSaveChoice> Save(const plat::FileRequest &) override { return TSaveChoice{file, 1}; }
};

QString shown(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

class WriterFileNames : public WriterWindow {
protected:
    int page() { return host().MainPageNumber(); }
    bool titleNames(const std::string &file)
    {
        return form->windowTitle().startsWith(shown(fs::path(file).filename().string() + " - "));
    }
    // The link dialog as the author answers it: the other hypertext chosen in its folder, its page Page, no jump.
    void linkToOtherBook(const std::string &other, int page)
    {
        form->RunModal = [&](QDialog &dialog) {
            auto *d = dynamic_cast<TFCollega *>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            d->show();
            d->ActivateTab(collega::Tab::AltroIpertesto);
            d->FileListAI->SetDirectory(fs::path(other).parent_path().string() + "/");
            for (int i = 0; i < d->FileListAI->topLevelItemCount(); ++i)
                if (d->FileListAI->topLevelItem(i)->text(0) == shown(fs::path(other).filename().string()))
                    d->FileListAI->setCurrentItem(d->FileListAI->topLevelItem(i));
            d->VekListViewAI->SelectObjectId(page);
            EXPECT_EQ(d->ElinkAI->text(), shown("pellio://" + fs::path(other).filename().string() + "|" +
                                                std::to_string(page)))
                << "the link shows the name as it is";
            QTest::mouseClick(d->BNoJump, Qt::LeftButton);
            return dialog.result();
        };
        form->Editing().LinkButton->trigger();
        form->RunModal = nullptr;
    }
};

// Books whose file and folder names the Windows code page cannot hold, or holds with accents, blanks or an "&": the
// window's title, a link to another book made in the link dialog and followed with F2, Previous clicked on the tool
// bar, the address box walked with the arrow key, the recent files, Save as and the save question all keep the name
// as it is.
TEST_F(WriterFileNames, EveryStepKeepsTheBooksNameAsItIs)
{
    for (const testing_support::FileNameCase &c : testing_support::kFileNameCases) {
        SCOPED_TRACE(c.kind);
        const std::string folder = testing_support::testRoot() + "/" + c.name;
        fs::create_directories(folder);
        book = folder + "/" + c.name + ".vek";
        const std::string other = folder + "/other " + c.name + ".vek";
        {
            testing_support::DocumentBuilder b;
            for (const char *title : {"Other cover", "Other one", "Other two"})
                b.page(title, "Words.");
            ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(other));
        }
        open({"Cover", "One"});
        EXPECT_TRUE(titleNames(book)) << form->windowTitle().toStdString();
        EXPECT_EQ(form->HistoryCombo->currentText(), shown("pellio://" + book + "|0"));

        // "Cover" in "Words of Cover." linked to the other book's third page, then followed with F2.
        testing_support::SelectInBox(box(), 0, 9, 14);
        linkToOtherBook(other, 2);
        testing_support::SelectInBox(box(), 0, 11, 11);
        TVekoggetto *link = TVekTextEditor(box().Model()).GetLink();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(vek::Link(*link).Address(), std::string("pellio://other ") + c.stored + ".vek|2");
        prompts->expectMessage("I will load a new file. \rDo you want to save current one?", plat::IdYes);
        QTest::keyClick(&box(), Qt::Key_F2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page() == 2; }, 60000));
        ASSERT_TRUE(prompts->finished());
        EXPECT_EQ(form->DocumentName(), other);
        EXPECT_TRUE(titleNames(other)) << form->windowTitle().toStdString();
        EXPECT_EQ(form->HistoryCombo->currentText(), shown("pellio://" + other + "|2"));

        // Previous on the tool bar back past the other book's cover, then Next by the arrow key in the address box.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(form->ToolbarFile->widgetForAction(form->BPrecedente), Qt::LeftButton);
        EXPECT_EQ(form->DocumentName(), book);
        EXPECT_EQ(page(), 0);
        EXPECT_TRUE(form->Bseguente->isEnabled());
        form->HistoryCombo->setFocus();
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(form->HistoryCombo, Qt::Key_Down);
        EXPECT_EQ(form->DocumentName(), other);
        EXPECT_EQ(page(), 2);

        // Both books are recent files, listed by their names as they are.
        QStringList listed;
        for (const QAction *a : form->FileMenu->actions())
            listed << a->text();
        for (const std::string &file : {book, other})
            EXPECT_TRUE(listed.contains(shown(file).replace('&', "&&"))) << file;

        // Save as a copy beside them.
        const std::string copy = folder + "/copy of " + c.name + ".vek";
        auto dialog = std::make_unique<OneChoiceSaveDialog>();
        dialog->file = copy;
        form->Files->SaveDialog = std::move(dialog);
        form->SaveAsAction->trigger();
        EXPECT_TRUE(fs::is_regular_file(copy));
        EXPECT_EQ(form->DocumentName(), copy);
        EXPECT_TRUE(titleNames(copy)) << form->windowTitle().toStdString();

        // Closing with a change asks about the book by its name.
        QTest::keyClicks(&box(), "x");
        prompts->expectMessage("Save modifications to " + copy + "?", plat::IdNo);
        form->close();
        EXPECT_TRUE(prompts->finished());
        form.reset();
    }
}

} // namespace
