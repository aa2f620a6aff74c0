/*
 * Drives the option dialogs as real widgets and checks what they leave in the option store, the
 * document and the kept window places. A test first selects the writer identity, then fills the
 * store or builds a document, shows the dialog, and acts through its click methods or through
 * simulated mouse and keys. Questions the dialogs ask are answered from a script that has to be
 * queued before the click that raises them. The speller test works on the options model without a
 * dialog, against a real spell checker.
 */
#include "writer/options/uDocumentOptionsView.h"
#include "writer/options/uProgramOptionsView.h"
#include "writer/options/uWindowsToolbarsView.h"

#include "document/uVekebookpass.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"
#include "testing/TestEnv.h"

#include "document/VekHeader.h"
#include "foundation/OxSpellers.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uFormPlace.h"
#include "foundation/uFormPlaceKeeper.h"
#include "foundation/uOptionStore.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace writeroptions;

namespace {
// Both callbacks keep a reference to the caller's variable, so formLim has to outlive the host and
// the dialog or model made from it. The host's other fields keep their defaults; a test that needs
// a speller or a reset callback adds it afterwards.
ProgramOptionsHost plainHost(int &formLim)
{
    ProgramOptionsHost h;
    h.formLim = [&formLim] { return formLim; };
    h.setFormLim = [&formLim](int v) { formLim = v; };
    return h;
}
} // namespace

TEST(ProgramOptionsView, ShowsTheStoredOptionsAndWritesThemOnOk)
{
    SetIdentity(ProgramIdentity::writer());
    WriteWriterKeyInt("ext\\.pdf", "comp", 2);
    WriteWriterKey("ext\\.pdf", "nam", "Documents");
    WriteOption("undoDeep", "40");
    int formLim = 3;
    TFopzProg dialog(plainHost(formLim), TFopzProg::Tab::Browser);
    dialog.resize(720, 420);
    dialog.show();
    // Lets Qt deliver the pending show and layout events, so that the rendering grabbed below has
    // its final size and contents.
    QApplication::processEvents();
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0); // the browser tab is never shown
    ASSERT_EQ(dialog.ListViewExt()->count(), 1);
    EXPECT_EQ(dialog.ListViewExt()->item(0)->text(), ".pdf");
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "program_options"));
    dialog.Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "program_options_extensions"));
    dialog.BOkClick();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(ReadOption("undoDeep"), "40");
    // "Bak" was not stored by this test: OK also writes options that were missing, with the
    // default the dialog showed.
    EXPECT_EQ(ReadOption("Bak"), "1");
    EXPECT_EQ(ReadWriterKey("ext\\.pdf", "nam"), "Documents");
}

TEST(ProgramOptionsView, ClosingIsRefusedWhileACaptionIsEdited)
{
    SetIdentity(ProgramIdentity::writer());
    int formLim = 3;
    TFopzProg dialog(plainHost(formLim));
    dialog.show();
    dialog.Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    // Adds a row whose caption is at once open for editing, which is the state that has to block
    // both ways of closing.
    dialog.BaggiungiClick();
    QApplication::processEvents();
    ASSERT_TRUE(dialog.CaptionEdited());
    // Cancel and OK are both tried while the caption is open. Neither may hide the dialog, and the
    // row stays at its first caption ".new".
    dialog.reject();
    dialog.BOkClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ListViewExt()->item(0)->text(), ".new");
    // A missing value reads as empty text, so this shows that the refused OK saved nothing for the
    // new row.
    EXPECT_EQ(ReadWriterKey("ext\\.new", "comp"), "");
}

TEST(DocumentOptionsView, ShowsTheHeaderAndThePasswordTab)
{
    SetIdentity(ProgramIdentity::writer());
    TVekset doc;
    testing_support::DocumentBuilder build(doc);
    build.page("Cover", "welcome");
    build.page("Chapter one", "text");
    doc.Header().setTitle("A small book");
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(testing_support::testRoot() + "/small.vek"));
    // This single entry is the one row expected in the model. The last check reads it back under
    // the same store name, because OK without any edit has to leave the password as it was.
    SetPagePassword(3, doc.PrivateFolder().PasswordStoreName(), "gate");
    // The dialog is rendered first as it opens with true as third argument, for the password
    // picture, and only then switched to index 0.
    TFopzHyp dialog(doc, {}, true);
    dialog.resize(720, 460);
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(dialog.Model().rows.size(), 1u);
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "document_options_password"));
    dialog.Tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "document_options"));
    dialog.BOkClick();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(doc.Header().title(), "A small book");
    EXPECT_EQ(GetPagePassword(3, doc.PrivateFolder().PasswordStoreName()), "gate");
}

// The "Charset:" change through the dialog as its user makes it: the field typed over, "&Ok" clicked. In a book
// holding letters beyond A to Z the dialog asks first: Cancel leaves it open with nothing changed, Yes converts
// the text so every letter stays the same and closes it.
TEST(DocumentOptionsView, ACharsetChangeAsksAndCancelChangesNothing)
{
    SetIdentity(ProgramIdentity::writer());
    TVekset doc;
    testing_support::DocumentBuilder build(doc);
    doc.SetCharSet("windows-1250");
    // All four letters exist in both code pages but not all at the same byte: Ł is A3 in
    // windows-1250 and D9 in windows-1257, while ó is F3 in both. Changing only the charset name
    // would therefore alter the displayed text.
    const QString lodz = QString::fromUtf8("Łódź");
    // The page name goes in as bytes of the document's charset, which is why the charset is set
    // before the page is built.
    build.page(plat::TextCodec(1250).Encode(lodz).bytes, "welcome");
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(testing_support::testRoot() + "/town.vek"));
    TVekoggetto *page = nullptr; // the save may have moved it
    doc.Objects().ForEachLive([&](TVekoggetto &o) {
        if (o.Kind == testoHtml && !page)
            page = &o;
    });
    ASSERT_NE(page, nullptr);
    // Has to exist before the click on OK, since the dialog's question is answered from its queue.
    testing_support::ScriptedPrompter prompts;
    TFopzHyp dialog(doc, {});
    dialog.show();
    QApplication::processEvents();
    auto *field = dialog.findChild<QLineEdit *>("charset");
    ASSERT_NE(field, nullptr);
    QPushButton *ok = nullptr;
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text() == "&Ok")
            ok = button;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    // Selects the whole old value, so the typed name replaces it; without this step the field
    // would hold both names run together.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "windows-1257");

    // One dialog goes through both answers, and the order matters: Cancel leaves it open with the
    // typed charset still in the field, so the second click on the same button asks again and Yes
    // can finish the change.
    for (const int answer : {plat::IdCancel, plat::IdYes}) {
        prompts.expect({.result = answer});
        QTest::mouseClick(ok, Qt::LeftButton);
        // Proves that the click did raise the question and used up the queued answer; it also
        // guards the read of the last seen prompt below.
        ASSERT_TRUE(prompts.finished());
        EXPECT_NE(prompts.seen().back().text.find("Convert its text to windows-1257"), std::string::npos);
        if (answer == plat::IdCancel) {
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
            EXPECT_EQ(doc.GetCharSet(), "windows-1250");
            EXPECT_EQ(DisplayText(*page), lodz);
        }
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(doc.GetCharSet(), "windows-1257");
    EXPECT_EQ(DisplayText(*page), lodz) << "every letter stays the same";
}

// The system's English dictionary (installed by scripts/setup), registered as the writer does at start, is the
// speller's en_US under 1033; a language without a dictionary gives way to it again.
TEST(ProgramOptionsSpeller, TheInstalledEnglishDictionaryListsAs1033)
{
    SetIdentity(ProgramIdentity::writer());
    // The returned list holds the language ids that were registered. The rest of the test depends
    // on 1033 being among them, hence the assertion that follows.
    const std::vector<int> registered =
        RegisterInstalledDictionaries(SystemDictionaryFolder, testing_support::testRoot() + "/CUSTOM.DIC");
    ASSERT_NE(std::find(registered.begin(), registered.end(), 1033), registered.end());
    TOxSpellChecker checker;
    // Starts the checker on a language other than the expected one, so that 1033 after Load is the
    // work of the options model and not the starting state.
    checker.SetLanguage(1040);
    TOxProgramSpeller speller(checker);
    int formLim = 3;
    ProgramOptionsHost host = plainHost(formLim);
    // The host holds only a pointer, so the speller and the checker below it are declared before
    // the model and outlive it.
    host.speller = &speller;
    TProgramOptions m(host);
    m.Load();
    ASSERT_TRUE(checker.IsOpen()) << "a closed speller is opened in the first language found";
    EXPECT_EQ(m.language, 1033);
    const auto english =
        std::find_if(m.languages.begin(), m.languages.end(), [](const auto &l) { return l.lcid == 1033; });
    ASSERT_NE(english, m.languages.end());
    EXPECT_EQ(english->name, "English (United States)");
    // The spelling mistake in this text is deliberate: finding it shows that the dictionary is
    // really consulted and not merely listed.
    EXPECT_EQ(checker.Verify("a mispelled word", 0, true).Status, SpellUnknownInputWord);

    m.language = 1041; // no Japanese dictionary
    m.Ok();
    // The store keeps the language the user chose, while the running checker goes back to one it
    // can open. The two values differ on purpose after this OK.
    EXPECT_EQ(ReadWriterKey("orto", "lang"), "1041");
    EXPECT_EQ(checker.Language(), 1033);
    EXPECT_TRUE(checker.IsOpen());
}

TEST(DocumentOptionsView, PageSettingsShowTheChosenPagesAndOnlyTheThreeTabs)
{
    SetIdentity(ProgramIdentity::writer());
    TVekset doc;
    testing_support::DocumentBuilder build(doc);
    TVekoggetto *cover = build.page("Cover", "welcome");
    TVekoggetto *chapter = build.page("Chapter one", "text");
    // Cover and contents share one page and the footer takes the other, so the label counts tell
    // the fields apart: "Cover" is expected twice and "Chapter one" once.
    doc.Header().setCoverPage(cover->Number);
    doc.Header().setContentsPage(cover->Number);
    doc.Header().setDefaultFooter(chapter->Number);
    doc.Header().setPageColor(0x00C0E0F0);
    DocumentOptionsHost host;
    // Stands in for the link dialog: whatever page it is given, the answer is the chapter.
    host.choosePage = [&](TVekoggetto *) { return chapter; };
    TFopzHyp dialog(doc, host);
    dialog.resize(720, 460);
    dialog.show();
    QTabWidget *tabs = dialog.Tabs();
    std::vector<QString> shown;
    // Hidden tabs still count in count() and keep their index, so the visible ones have to be
    // picked out one by one.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
            shown.push_back(tabs->tabText(i));
    EXPECT_EQ(shown, (std::vector<QString>{"Information", "Page settings, background", "Password"}));
    EXPECT_EQ(tabs->count(), 7) << "Internet, DB globali, Parameters - DB and Query and Cart are there, hidden";

    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    auto labelled = [&](const QString &text) {
        int n = 0;
        // The labels are searched anew on each call, so the same helper gives the counts before
        // and after a page is chosen. Each exact match adds one.
        for (QLabel *l : dialog.findChildren<QLabel *>())
            n += l->text() == text;
        return n;
    };
    EXPECT_EQ(labelled("Cover"), 2) << "the cover and the contents";
    EXPECT_EQ(labelled("Chapter one"), 1) << "the footer";
    const auto browse = dialog.findChildren<QPushButton *>();
    // Relies on the cover's button being the first "browse..." among the children. The click then
    // moves one label from "Cover" to "Chapter one", turning the counts 2 and 1 into 1 and 2.
    const auto first =
        std::find_if(browse.begin(), browse.end(), [](QPushButton *b) { return b->text() == "browse..."; });
    ASSERT_NE(first, browse.end());
    (*first)->click();
    EXPECT_EQ(labelled("Chapter one"), 2) << "the cover chosen through the link dialog";
    EXPECT_EQ(labelled("Cover"), 1);
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "document_options_pages"));
    // Up to here only the labels were checked; the header's cover page is checked after OK.
    dialog.BOkClick();
    EXPECT_EQ(doc.Header().coverPage(), chapter->Number);
}

// Each dialog comes back where it was when it was last closed; after a reset neither the dialog nor the main
// window writes its place again.
TEST(OptionDialogPlaces, EachDialogComesBackWhereItWasClosed)
{
    SetIdentity(ProgramIdentity::writer());
    TVekset doc;
    testing_support::DocumentBuilder(doc).page("One");
    QMainWindow main;
    int formLim = 3;
    // Pairs the name a place is kept under with a function that makes the dialog, because each
    // dialog has to be built twice: once to be closed and once to come back.
    const std::pair<const char *, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"FopzProg", [&] { return std::make_unique<TFopzProg>(plainHost(formLim)); }},
        {"FopzHyp", [&] { return std::make_unique<TFopzHyp>(doc, DocumentOptionsHost{}); }},
        {"FFinestre", [&] { return std::make_unique<TFFinestre>(&main); }},
        {"Ftoolbar", [&] { return std::make_unique<TFtoolbar>(main); }},
    };
    int shift = 0;
    for (const auto &[name, make] : dialogs) {
        SCOPED_TRACE(name);
        // Each dialog gets its own rectangle, the first at 30, 40 and the second at 37, 47, so a
        // place kept under the wrong name cannot pass for the right one.
        const QRect place(30 + shift, 40 + shift, 900 + shift, 640 + shift);
        shift += 7;
        {
            auto dialog = make();
            dialog->show();
            // Set after show, so the rectangle checked later is one the dialog was moved to while
            // open.
            dialog->setGeometry(place);
            // Leaves by Cancel: the place has to be kept even when the options are not accepted.
            dialog->reject();
        }
        EXPECT_EQ(ReadFormPlace(name), place);
        auto again = make();
        again->show();
        EXPECT_EQ(again->geometry(), place);
    }
}

TEST(OptionDialogPlaces, AResetStopsTheDialogAndTheMainWindowKeepingTheirPlaces)
{
    SetIdentity(ProgramIdentity::writer());
    QMainWindow main;
    // No pointer is kept here, because the reset callback below finds the keeper again through the
    // window it was made for.
    new TFormPlaceKeeper(main, "MainForm");
    main.show();
    int formLim = 3;
    ProgramOptionsHost host = plainHost(formLim);
    // The main window's keeper is a separate object from the dialog, so the reset reaches it
    // through this callback. Without it, closing the main window below would write "MainForm"
    // again.
    host.placesReset = [&main] { TFormPlaceKeeper::Of(main)->Keep = false; };
    TFopzProg dialog(host);
    dialog.show();
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage(ResetQuestion, plat::IdYes);
    const auto buttons = dialog.findChildren<QPushButton *>();
    const auto reset = std::find_if(buttons.begin(), buttons.end(),
                                    [](QPushButton *b) { return b->text() == "Reset program windows settings"; });
    ASSERT_NE(reset, buttons.end());
    (*reset)->click();
    // Both windows are closed after the reset because closing is the moment a place is written;
    // checking earlier would prove nothing about later writes.
    dialog.reject();
    main.close();
    EXPECT_FALSE(ReadFormPlace("FopzProg"));
    EXPECT_FALSE(ReadFormPlace("MainForm"));
}
