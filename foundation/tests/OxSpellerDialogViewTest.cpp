/*
 * Tests the real Qt window of the spelling dialog, with a scripted engine behind it. A check is
 * started without modality or progress panel, so CheckSpelling returns with the window open and
 * the test can act on its widgets. What the window shows is compared with the dialog model, then
 * typing and mouse clicks are sent to it and must arrive in the model and in the checker's
 * call-backs. The second test follows the window's size to and from the registry.
 */
#include "foundation/OxSpellerDialogView.h"
#include "foundation/OxSpellers.h"
#include "foundation/tests/Rendered.h"
#include "testing/SpellTestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

TEST(SpellerDialogView, ShowsTheModelAndHandsClicksAndTypingBack)
{
    // Needed before the check starts, since the dialog asks the installed factory for its window.
    InstallSpellerDialogView();
    spelltest::ScriptedEngine *engine = spelltest::InstallScriptedEngine();
    engine->Flags["teh"] = {SpellUnknownInputWord, {"the", "tea", "ten"}};
    TOxSpellChecker checker;
    checker.Open();
    checker.ModalDialog = false;
    checker.ShowProgressWin = false;
    checker.CheckAllPages = true;
    std::vector<std::string> texts = {"Say teh word, please."};
    checker.OnGetPar = [&](TOxSpellChecker &, std::string &text, int &) {
        if (!texts.empty()) {
            text = texts.back();
            texts.pop_back();
        }
    };
    std::vector<std::string> changes;
    checker.OnChangeText = [&](TOxSpellChecker &, std::size_t, std::size_t, const std::string &w, int) {
        changes.push_back(w);
    };
    checker.CheckSpelling();

    auto *form = dynamic_cast<TOxSpellerDialogForm *>(checker.Dialog()->View());
    ASSERT_NE(form, nullptr);
    // isVisible() and the rendering below mean something only once the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->windowTitle(), "Spell check English (United States)");
    EXPECT_EQ(form->InfoMsg->text(), "Unknown word:");
    EXPECT_EQ(form->Misspelling->toPlainText(), "Say teh word, please.");
    EXPECT_EQ(form->Variants->count(), 3);
    EXPECT_EQ(form->Variants->currentRow(), 0);
    // In the order of TSpellButtonId, because the loop uses one index for the captions, the
    // widgets and the model's buttons.
    const char *expected[] = {"&Change", "Change &All",  "Ski&p",  "S&kip All", "A&dd",      "D&elete",
                              "C&lose",  "Cancel edi&t", "Sta&rt", "&Resume",   "&Skip page"};
    for (int i = 0; i < SpellButtonCount; ++i) {
        EXPECT_EQ(form->Buttons[i]->text(), expected[i]);
        EXPECT_EQ(form->Buttons[i]->isVisible(), checker.Dialog()->Buttons[i].Visible) << expected[i];
        EXPECT_EQ(form->Buttons[i]->isEnabled(), checker.Dialog()->Buttons[i].Enabled) << expected[i];
    }
    EXPECT_FALSE(form->Panel1->isVisible());
    // The flagged word is red, the rest in the window's text colour.
    QTextCursor c(form->Misspelling->document());
    // charFormat() describes the character before the cursor, so 5 reads the "t" of "teh", at 4,
    // and 2 reads the "a" of "Say".
    c.setPosition(5);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
    c.setPosition(2);
    EXPECT_NE(c.charFormat().foreground().color(), QColor(Qt::red));
    SaveRendering(form->grab().toImage(), "speller_dialog");

    // Typing over the red word makes it the one Change puts in; typing elsewhere is undone.
    QTextCursor edit(form->Misspelling->document());
    // Selects positions 4 to 7, the whole red word, so that the insertion replaces it.
    edit.setPosition(4);
    edit.setPosition(7, QTextCursor::KeepAnchor);
    edit.insertText("thee");
    EXPECT_TRUE(checker.Dialog()->Editing);
    EXPECT_EQ(checker.Dialog()->EditedWord, "thee");
    EXPECT_TRUE(form->Buttons[sbCancelEdit]->isVisible());
    EXPECT_FALSE(form->Buttons[sbChangeAll]->isEnabled());
    QTextCursor outside(form->Misspelling->document());
    outside.setPosition(0);
    outside.insertText("X");
    // The "X" is taken out only when control is back in the event loop, so the text may not be
    // compared before that.
    QTest::qWait(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Misspelling->toPlainText(), "Say thee word, please.");

    QTest::mouseClick(form->Buttons[sbChange], Qt::LeftButton);
    EXPECT_EQ(changes, (std::vector<std::string>{"thee"}));
    EXPECT_FALSE(form->isVisible()); // the only text is done
}

TEST(SpellerDialogView, ThePlacementIsRestoredAndKept)
{
    InstallSpellerDialogView();
    spelltest::ScriptedEngine *engine = spelltest::InstallScriptedEngine();
    engine->Flags["zork"] = {};
    TOxSpellChecker checker;
    checker.Open();
    checker.ModalDialog = false;
    checker.ShowProgressWin = false;
    checker.RegistryPathForWinPos = "\\SOFTWARE\\Corvane\\Quillmere_E\\forms\\Speller";
    bool given = false;
    checker.OnGetPar = [&](TOxSpellChecker &, std::string &text, int &) {
        // The text is given out once; on a second request it stays empty, which ends the check.
        if (!given)
            text = "zork";
        given = true;
    };
    // Stored before the check starts, because the window takes up its placement when it is shown.
    checker.EnsureDialog().SavePlacement(QRect(40, 50, 480, 320));
    checker.CheckSpelling();
    auto *form = dynamic_cast<TOxSpellerDialogForm *>(checker.Dialog()->View());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->geometry().size(), QSize(480, 320));
    form->resize(500, 330);
    // Closing stores the new size, which the last line reads back; 480 by 320 there would mean
    // that only the old placement was found.
    QTest::mouseClick(form->Buttons[sbClose], Qt::LeftButton);
    EXPECT_TRUE(checker.Aborted);
    EXPECT_EQ(checker.Dialog()->LoadPlacement()->size(), QSize(500, 330));
}
