// Undo in the real penmoor window as an author reaches it: a step taken with the mouse, a dialog's buttons or an
// import is undone by Ctrl+Z, and each Ctrl+Z puts the page back exactly as it was before the step it names.
#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekCorniceEdit.h"
#include "foundation/OxSpellerDialog.h"
#include "foundation/OxSpellerDialogView.h"
#include "foundation/OxSpellers.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "platform/Services.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/dialogs/convert/ImportDialogView.h"

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::ScriptedPrompter;
using testing_support::SendMouse;

class UndoSteps : public StartedWriterTest {
protected:
    UndoSteps() : StartedWriterTest("undo.vek") {}

    // A cover page and Others after it, each with the tagged text given (its first paragraph tag added), opened in
    // edit mode on the cover, in the desktop's active window.
    void open(const std::string &cover, const std::vector<std::string> &others = {})
    {
        testing_support::DocumentBuilder b;
        testing_support::DocumentBuilder::setText(b.page("Cover"), cover);
        for (const std::string &text : others)
            testing_support::DocumentBuilder::setText(b.page("Page"), text);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartWriterWindow({book});
        form->SettleSteps = 0;
        // No word processor here: looking for one would start the office suite.
        plat::services().Get<writerapp::WordAutomationService>().Kind = 0;
        form->resize(900, 600);
        form->SetEditMode(true);
        form->Editing().ModeApplied(true);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->SpellChecker()->IsOpen(); }, 60000));
        box().setFocus();
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const auto &p : box().Model().Paragraphs)
            out.push_back(p->Text);
        return out;
    }
    // Ctrl+Z in the window, active again as the window manager makes it once a dialog over it has closed.
    void undo()
    {
        ASSERT_TRUE(testing_support::ShowActive(*form));
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : form.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    struct Click {
        std::string suggestion; // clicked in the list first
        TSpellButtonId button;
    };
    // Key (F7 or Ctrl+F7) from the start of the cover; at each stop of the speller's dialog AtStop acts in its
    // window, until it answers false and the dialog is closed with the mouse.
    void runSpeller(Qt::KeyboardModifiers key,
                    const std::function<bool(TOxSpellerDialog &, TOxSpellerDialogForm &)> &atStop)
    {
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            TOxSpellerDialog *dialog = form->SpellChecker()->Dialog();
            auto *window = dialog ? dynamic_cast<TOxSpellerDialogForm *>(dialog->View()) : nullptr;
            if (!window || !window->isVisible())
                return;
            if (!atStop(*dialog, *window))
                QTest::mouseClick(window->Buttons[sbClose], Qt::LeftButton);
        });
        driver.start();
        QTest::keyClick(&box(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&box(), Qt::Key_F7, key);
    }
    // At each stop the next Click is made, with the mouse. The words it stopped on; Pages gets the page on screen
    // at each stop.
    std::vector<std::string> spell(Qt::KeyboardModifiers key, const std::vector<Click> &clicks,
                                   std::vector<std::vector<std::string>> *pages = nullptr)
    {
        std::vector<std::string> flagged;
        runSpeller(key, [&](TOxSpellerDialog &dialog, TOxSpellerDialogForm &window) {
            flagged.push_back(dialog.EditedWord);
            if (flagged.size() > clicks.size())
                return false;
            if (pages)
                pages->push_back(page());
            const Click &click = clicks[flagged.size() - 1];
            const QList<QListWidgetItem *> found =
                window.Variants->findItems(QString::fromStdString(click.suggestion), Qt::MatchExactly);
            if (!found.isEmpty())
                QTest::mouseClick(window.Variants->viewport(), Qt::LeftButton, {},
                                  window.Variants->visualItemRect(found.front()).center());
            QTest::mouseClick(window.Buttons[click.button], Qt::LeftButton);
            return true;
        });
        return flagged;
    }
    // A point inside character Index of paragraph Para of the box.
    QPoint at(int para, int index) { return testing_support::PointInBox(box(), para, index); }
};

// Dragging selected text with the mouse: a move (and a copy, Ctrl held as the drag starts) is one step, and one
// Ctrl+Z gives the page back as it was before the drag.
TEST_F(UndoSteps, ADragOfTextIsOneStep)
{
    struct Case {
        const char *what;
        int from, to;           // the selection, in the first paragraph
        int dropPara, dropChar; // where the mouse lets go
        Qt::KeyboardModifiers mods;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"a word moved on in its paragraph", 6, 11, 0, 17, Qt::NoModifier, {"Alpha gamma beta delta", "Epsilon zeta"}},
        {"a word moved into the next paragraph",
         0,
         6,
         1,
         8,
         Qt::NoModifier,
         {"beta gamma delta", "Epsilon Alpha zeta"}},
        {"a word copied", 6, 11, 1, 0, Qt::ControlModifier, {"Alpha beta gamma delta", "beta Epsilon zeta"}},
    };
    open("Alpha beta gamma delta<Z S0 >Epsilon zeta");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SendMouse(&box(), QEvent::MouseButtonPress, Qt::LeftButton, at(1, 11));
        SendMouse(&box(), QEvent::MouseButtonRelease, Qt::LeftButton, at(1, 11));
        const std::vector<std::string> before = page();
        // The selection made with the mouse, then dragged from its middle to the drop point.
        SendMouse(&box(), QEvent::MouseButtonPress, Qt::LeftButton, at(0, c.from));
        SendMouse(&box(), QEvent::MouseMove, Qt::LeftButton, at(0, c.to));
        SendMouse(&box(), QEvent::MouseButtonRelease, Qt::LeftButton, at(0, c.to));
        ASSERT_TRUE(box().Model().SelectionExists);
        const QPoint grip = at(0, (c.from + c.to) / 2);
        SendMouse(&box(), QEvent::MouseButtonPress, Qt::LeftButton, grip, c.mods);
        SendMouse(&box(), QEvent::MouseMove, Qt::LeftButton, grip + QPoint(3, 0), c.mods);
        SendMouse(&box(), QEvent::MouseMove, Qt::LeftButton, grip + QPoint(12, 0), c.mods);
        const QPoint drop = at(c.dropPara, c.dropChar) - QPoint(1, 0);
        SendMouse(&box(), QEvent::MouseMove, Qt::LeftButton, drop, c.mods);
        SendMouse(&box(), QEvent::MouseButtonRelease, Qt::LeftButton, drop, c.mods);
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(captions(), std::vector<std::string>{"Drop insertion"});
        undo();
        EXPECT_EQ(page(), before);
        EXPECT_FALSE(form->Document().UndoList().CanUndo());
    }
}

// Tools > "&Page spell check..." (F7) driven through its dialog's buttons: each correction, and a "Change All" with
// the repeat it corrects further on, is one step under a caption that names it; Ctrl+Z takes them back one by one.
TEST_F(UndoSteps, EachSpellingCorrectionIsOneStep)
{
    open("Wrold news<Z S0 >Boats hav sails and hav masts.");
    std::vector<std::vector<std::string>> pages;
    prompts->expectMessage(SpellCheckCompleteText);
    const std::vector<std::string> flagged =
        spell(Qt::NoModifier, {{"World", sbChange}, {"have", sbChangeAll}}, &pages);
    EXPECT_EQ(flagged, (std::vector<std::string>{"Wrold", "hav"})) << "the repeat corrected without a stop";
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(), (std::vector<std::string>{"World news", "Boats have sails and have masts."}));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Correct spelling: World", "Correct spelling everywhere: have"}));
    undo();
    EXPECT_EQ(page(), pages[1]) << "the change all, both words";
    undo();
    EXPECT_EQ(page(), pages[0]);
    EXPECT_FALSE(form->Document().UndoList().CanUndo());
}

// In the speller's window the author types the correction over the red word and presses Return: Return there is
// "&Change", the dialog's default button, and puts no line break into the word.
TEST_F(UndoSteps, ReturnInTheSpellersWordBoxChangesTheWord)
{
    open("Wrold news");
    prompts->expectMessage(SpellCheckCompleteText);
    int stops = 0;
    runSpeller({}, [&](TOxSpellerDialog &, TOxSpellerDialogForm &window) {
        if (++stops > 1)
            return false;
        // The red word double-clicked with the mouse, the correction typed over it.
        QTextEdit *word = window.Misspelling;
        QTextCursor inside(word->document());
        inside.setPosition(2);
        QTest::mouseDClick(word->viewport(), Qt::LeftButton, {}, word->cursorRect(inside).center());
        EXPECT_EQ(word->textCursor().selectedText(), "Wrold");
        QTest::keyClicks(word, "World");
        QTest::keyClick(word, Qt::Key_Return);
        return true;
    });
    EXPECT_EQ(stops, 1) << "the check went on after Return";
    EXPECT_EQ(texts(), std::vector<std::string>{"World news"});
    EXPECT_EQ(captions(), std::vector<std::string>{"Correct spelling: World"});
}

// Tools > "&Hypertext spell check..." (Ctrl+F7) checks the other pages, then the page on screen, which stays on
// screen: the corrections made there are undone like any other edit of it.
TEST_F(UndoSteps, TheHypertextCheckLeavesThePageOnScreenWithItsCorrectionsUndoable)
{
    open("Wrold news", {"Boats hav sails."});
    const std::vector<std::string> before = page();
    prompts->expectMessage(SpellCheckCompleteText);
    const std::vector<std::string> flagged = spell(Qt::ControlModifier, {{"have", sbChange}, {"World", sbChange}});
    EXPECT_EQ(flagged, (std::vector<std::string>{"hav", "Wrold"}));
    EXPECT_EQ(form->EditorHost()->MainPageNumber(), 0);
    EXPECT_EQ(texts(), std::vector<std::string>{"World news"});
    EXPECT_NE(form->Document().Objects().GetObject(testoHtml, 1)->PrimaryBytes().find("Boats have sails."),
              std::string::npos);
    EXPECT_EQ(captions(), std::vector<std::string>{"Correct spelling: World"});
    undo();
    EXPECT_EQ(page(), before);
}

// A suggestion chosen from a misspelt word's pop-up menu is a step named as the correction.
TEST_F(UndoSteps, ASuggestionFromTheWordsMenuIsOneStep)
{
    open("Wrold news");
    const std::vector<std::string> before = page();
    TVekparag &para = *box().Model().Paragraphs.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return para.SpellMarks.rfind("!!!!!", 0) == 0; }, 10000)) << para.SpellMarks;
    QTest::mouseClick(&box(), Qt::RightButton, {}, at(0, 2));
    QMenu *menu = box().findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QAction *world = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == "World")
            world = a;
    ASSERT_NE(world, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(world).center());
    EXPECT_EQ(texts(), std::vector<std::string>{"World news"});
    EXPECT_EQ(captions(), std::vector<std::string>{"Correct spelling: World"});
    undo();
    EXPECT_EQ(page(), before);
}

// A split RTF import dropped at the start of the cover's heading lists the new pages there, after a paragraph
// break at the drop point. Ctrl+Z takes the list away, then the break, and the cover is as it was, its heading
// once.
TEST_F(UndoSteps, TheLinksASplitImportAddsAreUndoneToTheCoverAsItWas)
{
    open("Harbour guide<Z S0 >Words of the cover.");
    const std::string rtf = testing_support::testRoot() + "/guide.rtf";
    std::ofstream(rtf, std::ios::binary) << "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}"
                                            "\\pard\\s1 Quay\\par\\pard\\s0 Boats at the quay.\\par"
                                            "\\pard\\s1 Lighthouse\\par\\pard\\s0 The light at night.\\par}";
    const std::vector<std::string> before = page();
    form->RunModal = [&](QDialog &dialog) {
        auto *import = dynamic_cast<TFimp *>(&dialog);
        if (!import) {
            ADD_FAILURE() << "an unexpected window";
            return int(QDialog::Rejected);
        }
        QTest::mouseClick(import->BImport, Qt::LeftButton);
        return import->result();
    };
    prompts->expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Information});
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(rtf))});
    const QPoint start = at(0, 0) - QPoint(1, 0);
    QDragEnterEvent enter(start, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box(), &enter);
    QDropEvent dropped(start, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box(), &dropped);
    ASSERT_TRUE(prompts->finished());
    const std::vector<std::string> listed = texts();
    ASSERT_GE(listed.size(), 5u) << "link lines to the new pages between the halves";
    EXPECT_EQ(listed.front(), "");
    EXPECT_EQ(listed[listed.size() - 2], "Harbour guide");
    EXPECT_EQ(listed.back(), "Words of the cover.");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Paragraph insertion", "Paragraph insertion"}));
    undo();
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "Harbour guide", "Words of the cover."})) << "the list taken away";
    undo();
    EXPECT_EQ(page(), before) << "the break taken away";
    EXPECT_FALSE(form->Document().UndoList().CanUndo());
}

} // namespace
