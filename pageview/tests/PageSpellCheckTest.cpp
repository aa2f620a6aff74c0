// The writer's spelling on a real page with a scripted engine: a background check run by a spelling thread marks
// what the engine flags, the interactive check walks on from the word at the caret and changes the text in its
// box, and the spelling menu of a misspelt word does what its items say.
#include "document/uVekset.h"
#include "foundation/OxSpellerDialog.h"
#include "pageview/uVekPageSpellCheck.h"
#include "pageview/uVekpage.h"
#include "platform/Timer.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "testing/SpellTestSupport.h"
#include "textbox/uVekboxView.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::FakeFrameSet;

namespace {

// Sets up a document with one page view over a real text box, a speller whose engine flags three
// chosen words, and a timer clock moved by hand. A test shows a body with show(), then starts the
// kind of checking it needs: a scheduled background check, CheckSpellingFrom with its dialog, or
// an item of the spelling menu. Results are read from the paragraphs' Text and SpellMarks, from
// the dialog's EditedWord and from what the engine recorded. Positions come from at() and are
// offsets into the current text, so an earlier replacement shifts those after it.
class PageSpellCheck : public ::testing::Test {
protected:
    DocumentBuilder b;
    FakeFrameSet fs{&b.doc};
    plat::TimerDriver &clock = plat::services().Get<plat::TimerDriver>();
    spelltest::ScriptedEngine *engine = nullptr;
    std::unique_ptr<TOxSpellChecker> checker;
    std::unique_ptr<TVekpage> page;

    void SetUp() override
    {
        // On the manual clock the page's spelling timer fires only when a test calls Advance.
        clock.SetManual(true);
        InstallTextBoxFactory();
        InstallBoxEditing();
        engine = spelltest::InstallScriptedEngine();
        engine->Flags["Helo"] = {SpellUnknownInputWord, {"Hello", "Help"}};
        engine->Flags["betta"] = {SpellUnknownInputWord, {"better", "beta"}};
        // No suggestions for this word: it gives the menu its "(no suggestions)" case.
        engine->Flags["wrld"] = {SpellUnknownInputWord, {}};
        checker = std::make_unique<TOxSpellChecker>();
        checker->ShowProgressWin = false; // the dialog checks at once, without a window
        checker->Open();
        ASSERT_TRUE(checker->IsOpen());
        InstallPageSpelling(*checker, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        // Both switches must be on, else the page's timer runs out without starting a check.
        fs.autoSpell = fs.spellerOpen = true;
        page = std::make_unique<TVekpage>(&b.doc, &fs); // the undo entries reach the frame set through it
        page->SetFrameSet(&fs);
        page->resize(400, 300);
    }
    // The page goes first, while the checker, the frame set and the document it works with still
    // exist.
    void TearDown() override { page.reset(); }
    void show(const std::string &body)
    {
        // Showing a page schedules a check by itself; left alone, it would fire at the test's
        // first Advance.
        page->ShowPage(static_cast<TVektesto *>(b.page("Spelt", body)));
        page->StopSpellCheck(); // each test starts what it needs itself
    }
    TVekboxModel &box() { return page->Box()->Model(); }
    TVekparag &para(int i) { return *box().Paragraphs[static_cast<std::size_t>(i)]; }
    // ResolvePosition completes the position from its two indexes; the right-click test relies on
    // the X and Y it gets this way.
    TVekTextPos at(int paragraph, int character)
    {
        TVekTextPos p;
        p.ParaIndex = paragraph;
        p.CharIndex = character;
        box().ResolvePosition(p);
        return p;
    }
};

TEST_F(PageSpellCheck, ABackgroundCheckMarksWhatTheEngineFlagsThroughTheSpellingThread)
{
    // The marks expected below are as long as their text, one character each: "betta" stands at 6
    // to 11 of "alpha betta", so six blanks come before its five "!".
    show("Helo world<P><Z S0 >fine text<P><Z S0 >alpha betta");
    page->ScheduleSpellCheck(0);
    clock.Advance(TVekpage::SpellDelay);
    ASSERT_TRUE(page->SpellRunning());
    // The manual clock only starts the check; the thread runs in real time. The wait keeps the
    // event loop going until the end is reported, for 60 seconds at the longest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->SpellEnded; }, 60000));
    EXPECT_EQ(para(0).SpellMarks, "!!!!      ");
    EXPECT_EQ(para(1).SpellMarks, "         ");
    EXPECT_EQ(para(2).SpellMarks, "      !!!!!");
    EXPECT_FALSE(page->SpellRunning());

    // A closed speller starts no thread.
    checker->Close();
    page->ScheduleSpellCheck(1);
    clock.Advance(TVekpage::SpellDelay);
    EXPECT_FALSE(page->SpellRunning());
}

TEST_F(PageSpellCheck, TheInteractiveCheckStartsAtTheWordOfTheCaretAndChangesTheTextInItsBox)
{
    show("Helo there<P><Z S0 >alpha betta wrld<P><Z S0 >Helo again");
    // From inside "betta": the earlier "Helo" is not visited, the word at the caret is.
    CheckSpellingFrom(*page, *page->Box(), at(1, 8), *checker);
    // The call returns with the dialog still open, so the test can look at the state during the
    // check and then press the dialog's buttons itself.
    EXPECT_FALSE(fs.autoSpell) << "no background check while the dialog runs";
    TOxSpellerDialog *dialog = checker->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->EditedWord, "betta");
    // Character 8 lies inside "betta", so the check goes back to the word's start at 6 and selects
    // up to 11.
    EXPECT_EQ(box().SelStart.ParaIndex, 1);
    EXPECT_EQ(box().SelStart.CharIndex, 6);
    EXPECT_EQ(box().SelEnd.CharIndex, 11);

    dialog->SelectVariant(0);
    dialog->Change(); // "better" replaces the word in the box
    // "better" is one character longer than "betta", which moves "wrld" from 12 to 13; the walk
    // has to go on from the changed text to find it.
    EXPECT_EQ(para(1).Text, "alpha better wrld");
    EXPECT_EQ(dialog->EditedWord, "wrld");
    dialog->Skip();
    EXPECT_EQ(dialog->EditedWord, "Helo");
    // Skip leaves "wrld" as it is, and the walk crosses into the next paragraph.
    EXPECT_EQ(box().SelStart.ParaIndex, 2);
    dialog->CloseClicked();

    EXPECT_TRUE(checker->Aborted);
    EXPECT_FALSE(box().SelectionExists) << "the end clears the selection shown";
    EXPECT_TRUE(fs.autoSpell) << "the switch comes back";
    EXPECT_EQ(page->SpellTimerTag(), 1) << "the page is checked again in the background";
    // Paragraph 0 lies before the starting word, so its "Helo" is never offered or changed.
    EXPECT_EQ(para(0).Text, "Helo there");

    // The change is one undoable edit of the box.
    EXPECT_TRUE(b.doc.UndoList().CanUndo());
}

TEST_F(PageSpellCheck, TheSpellingMenuOffersSuggestionsAndActsOnTheWholeRun)
{
    struct Case {
        const char *word;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {"Helo", {"Hello", "Help", "-", "&Ignore all", "&Add", "-", "&Spell check"}},
        {"wrld", {"(no suggestions)", "-", "&Ignore all", "&Add", "-", "&Spell check"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> captions;
        for (const TSpellMenuItem &item : SpellingMenuItems(*checker, c.word))
            captions.push_back(item.Caption);
        EXPECT_EQ(captions, c.captions) << c.word;
    }
    // The "(no suggestions)" line is there to be read, not chosen.
    EXPECT_FALSE(SpellingMenuItems(*checker, "wrld")[0].Enabled);

    show("Helo wrld end");
    // No background check has run here, so the marks are set by hand, one character for each of
    // the 13 in the text.
    para(0).SpellMarks = "!!!! !!!!    ";
    TVekbox &widget = *page->Box();
    SpellingMenuChosen(widget, at(0, 0), at(0, 4), {TSpellMenuItem::Suggestion, "Hello"}, *checker);
    EXPECT_EQ(para(0).Text, "Hello wrld end");
    EXPECT_TRUE(para(0).SpellMarks.empty()) << "the paragraph is checked again";
    EXPECT_EQ(page->SpellTimerTag(), 1);

    // "Hello" made the text one character longer, so "wrld" now runs from 6 to 10 instead of 5 to
    // 9.
    SpellingMenuChosen(widget, at(0, 6), at(0, 10), {TSpellMenuItem::IgnoreAll, "&Ignore all"}, *checker);
    SpellingMenuChosen(widget, at(0, 6), at(0, 10), {TSpellMenuItem::Add, "&Add"}, *checker);
    // The menu item carries only its caption; the word that reaches the engine comes from the two
    // positions.
    EXPECT_EQ(engine->Ignored, (std::set<std::string>{"wrld"}));
    EXPECT_EQ(engine->Added, (std::set<std::string>{"wrld"}));

    // "Spell check" starts the interactive check from the run.
    engine->Ignored.clear();
    engine->Added.clear();
    SpellingMenuChosen(widget, at(0, 6), at(0, 10), {TSpellMenuItem::SpellCheck, "&Spell check"}, *checker);
    ASSERT_NE(checker->Dialog(), nullptr);
    EXPECT_EQ(checker->Dialog()->EditedWord, "wrld");
    checker->Dialog()->CloseClicked();
}

TEST_F(PageSpellCheck, ARightClickOnAMarkedWordShowsTheSpellingMenuWhoseItemReplacesIt)
{
    show("alpha betta gamma");
    para(0).SpellMarks = "      !!!!!      ";
    TVekbox &widget = *page->Box();
    // Character 8 is in the middle of "betta"; the small offset below puts the click inside that
    // character rather than on its edge.
    const TVekTextPos p = at(0, 8);
    QTest::mouseClick(&widget, Qt::RightButton, {}, QPoint(p.X + 1, p.Y + 2));
    // The menu is a child of the box and is already open when the click returns, so it does not
    // block the test.
    QMenu *menu = widget.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    std::vector<QString> texts;
    for (QAction *a : menu->actions())
        texts.push_back(a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts, (std::vector<QString>{"better", "beta", "-", "&Ignore all", "&Add", "-", "&Spell check"}));
    EXPECT_EQ(menu->actions().back()->shortcut(), QKeySequence(Qt::Key_F7));
    // Action 1 is the second suggestion, "beta"; the run from 6 to 11 is replaced although the
    // click was at 8.
    menu->actions()[1]->trigger();
    EXPECT_EQ(para(0).Text, "alpha beta gamma");
    menu->close();
}

} // namespace
