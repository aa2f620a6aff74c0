/*
 * Drives the spelling dialog without a real window or dictionary: a scripted engine flags chosen
 * words, and a recording view counts what the dialog asks of its window. A test queues texts with
 * start(), which runs CheckSpelling; the checker pulls them through OnGetPar and stops at the
 * first flagged word. The test then presses buttons by calling the dialog's methods and reads the
 * outcome from the dialog's fields and from the strings the fixture records for changes and
 * misspellings. An empty queue ends the check, which shows in `ended`.
 */
#include "foundation/OxSpellerDialog.h"
#include "foundation/OxSpellers.h"
#include "testing/ScriptedPrompter.h"
#include "testing/SpellTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <deque>

namespace {

// A window that only counts what the dialog asked of it.
struct RecordingView : TOxSpellerDialogView {
    int shows = 0, hides = 0, refreshes = 0;
    bool lastModal = false;
    void Refresh() override { ++refreshes; }
    void Show(bool Modal) override
    {
        ++shows;
        lastModal = Modal;
    }
    void Hide() override { ++hides; }
};

// A host with a queue of texts, which records what the dialog told it.
class SpellingDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog gets ownership of the window; `view` only borrows it and stays null until a
        // dialog has asked for one.
        plat::services().Get<SpellDialogViews>().MakeView = [this](TOxSpellerDialog &) {
            auto v = std::make_unique<RecordingView>();
            view = v.get();
            return v;
        };
        // Installed before Open, since that is when the checker makes its engine. The flags go by
        // word, so "and" is reported as repeated wherever it stands, even without a twin before
        // it.
        engine = spelltest::InstallScriptedEngine();
        engine->Flags["teh"] = {SpellUnknownInputWord, {"the", "tea"}};
        engine->Flags["zork"] = {SpellUnknownInputWord, {}};
        engine->Flags["and"] = {SpellRepeatWord, {}};
        checker.Open();
        ASSERT_TRUE(checker.IsOpen());
        // Without the progress panel CheckSpelling begins checking at once, so start() returns
        // with the first error on display or with the check ended. The tests of the panel turn it
        // back on.
        checker.ShowProgressWin = false;
        checker.OnGetPar = [this](TOxSpellChecker &, std::string &text, int &start) {
            // Leaving `text` untouched is the sign that there are no more texts.
            if (texts.empty())
                return;
            text = texts.front().first;
            start = texts.front().second;
            texts.pop_front();
        };
        checker.OnChangeText = [this](TOxSpellChecker &, std::size_t pos, std::size_t len, const std::string &w,
                                      int ev) {
            // Written as position, length, new word, event type: "4,3,tea,0" replaces three
            // characters at 4. The type is 1 for Change All and 0 for the other changes.
            changes.push_back(std::to_string(pos) + "," + std::to_string(len) + "," + w + "," + std::to_string(ev));
        };
        checker.OnMisspelling = [this](TOxSpellChecker &, int src, std::size_t pos, std::size_t len) {
            // Written as status, position and length: "1@4+3" is an unknown word of three
            // characters at 4.
            misspellings.push_back(std::to_string(src) + "@" + std::to_string(pos) + "+" + std::to_string(len));
        };
        checker.OnEnd = [this](TOxSpellChecker &) { ++ended; };
    }
    // Needs a dialog that exists already, so a check must have been started; without one, tests
    // call EnsureDialog instead.
    TOxSpellerDialog &dialog() { return *checker.Dialog(); }
    void start(std::deque<std::pair<std::string, int>> t)
    {
        texts = std::move(t);
        checker.CheckSpelling();
    }

    spelltest::ScriptedEngine *engine = nullptr;
    RecordingView *view = nullptr;
    TOxSpellChecker checker;
    std::deque<std::pair<std::string, int>> texts;
    std::vector<std::string> changes, misspellings;
    int ended = 0;
};

// True only for a button that is both shown and enabled. A false result therefore does not tell a
// hidden button from a greyed one; tests that care look at Visible itself.
bool enabled(const TOxSpellerDialog &d, TSpellButtonId id)
{
    return d.Buttons[id].Visible && d.Buttons[id].Enabled;
}

} // namespace

TEST_F(SpellingDialog, ChangeOnAnUnknownWordChangesOnceThenTheNextTextsUntilTheEnd)
{
    start({{"say teh word", 0}, {"fine text", 0}, {"zork", 0}});
    TOxSpellerDialog &d = dialog();
    EXPECT_EQ(view->shows, 1);
    EXPECT_EQ(d.InfoMsg, "Unknown word:");
    EXPECT_EQ(d.Line, "say teh word");
    EXPECT_EQ(d.ErrorStart, 4u);
    EXPECT_EQ(d.ErrorLength, 3u);
    EXPECT_EQ(d.Variants, (std::vector<std::string>{"the", "tea"}));
    EXPECT_EQ(d.Label2, "Replace word in red, or choose a suggestion:");
    EXPECT_TRUE(d.FocusMisspelling);
    // Variants count from 0, so this picks "tea" over the preselected "the".
    d.SelectVariant(1);
    d.Change();
    EXPECT_EQ(engine->ChangedOnce.at("teh"), "tea");
    EXPECT_EQ(changes, (std::vector<std::string>{"4,3,tea,0"}));
    // On to the third text, past the clean second one.
    EXPECT_EQ(d.EditedWord, "zork");
    EXPECT_EQ(d.Label2, "Replace word in red.");
    // There is no suggestion and the word has not been edited, so Change has nothing to put in.
    EXPECT_FALSE(enabled(d, sbChange));
    EXPECT_FALSE(enabled(d, sbChangeAll));
    EXPECT_FALSE(d.VariantsEnabled);
    d.Skip();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(d.Shown);
    // The result is Cancel even for a check that ran to its end; Aborted is what tells the two
    // apart.
    EXPECT_EQ(d.ModalResult, TOxSpellerDialog::ModalResultCancel);
    EXPECT_EQ(view->hides, 1);
    EXPECT_EQ(misspellings, (std::vector<std::string>{"1@4+3", "1@0+4"}));
    EXPECT_FALSE(checker.Aborted);
}

TEST_F(SpellingDialog, ChangeAllReplacesLaterOccurrencesWithoutAsking)
{
    start({{"teh cat teh dog", 0}, {"a teh", 0}});
    TOxSpellerDialog &d = dialog();
    ASSERT_TRUE(enabled(d, sbChangeAll));
    d.ChangeAll();
    // Only the first change comes from the button and has type 1. The engine then returns the
    // recorded replacement for the "teh" at 8 and for the one at 2 in the next text, and these are
    // made with type 0. Both words have three letters, so the offsets do not shift.
    EXPECT_EQ(changes, (std::vector<std::string>{"0,3,the,1", "8,3,the,0", "2,3,the,0"}));
    EXPECT_EQ(misspellings, (std::vector<std::string>{"1@0+3"})); // automatic replacements are not reported
    EXPECT_EQ(ended, 1);
}

TEST_F(SpellingDialog, SkipSkipAllAndAddEachGoOnFromTheRightPlace)
{
    struct Case {
        void (TOxSpellerDialog::*action)();
        std::vector<std::string> misspellings; // after the action, to the end
        std::set<std::string> ignored, added;
    } cases[] = {
        {&TOxSpellerDialog::Skip, {"1@0+4", "1@5+4"}, {}, {}},
        {&TOxSpellerDialog::SkipAll, {"1@0+4"}, {"zork"}, {}},
        {&TOxSpellerDialog::Add, {"1@0+4"}, {}, {"zork"}},
    };
    for (const Case &c : cases) {
        // The engine lives through the whole loop. Words left in its sets would be accepted in the
        // next case and would spoil the comparison of the sets.
        engine->Ignored.clear();
        engine->Added.clear();
        misspellings.clear();
        start({{"zork zork", 0}});
        TOxSpellerDialog &d = dialog();
        ASSERT_TRUE(enabled(d, sbSkipAll));
        ASSERT_TRUE(enabled(d, sbAdd));
        (d.*c.action)();
        // Only after Skip is the second "zork", at 5, still on display; Skip All and Add have
        // already let it pass and ended the check.
        if (d.Shown)
            d.Skip();
        EXPECT_EQ(misspellings, c.misspellings);
        EXPECT_EQ(engine->Ignored, c.ignored);
        EXPECT_EQ(engine->Added, c.added);
        EXPECT_FALSE(d.Shown);
    }
}

TEST_F(SpellingDialog, ARepeatedWordOffersDeleteWhichTakesTheBlankBeforeIt)
{
    start({{"cat and and dog", 0}});
    TOxSpellerDialog &d = dialog();
    EXPECT_EQ(d.InfoMsg, "Repeated word:");
    EXPECT_FALSE(d.Buttons[sbChange].Visible);
    EXPECT_TRUE(enabled(d, sbDelete));
    EXPECT_FALSE(enabled(d, sbChangeAll));
    EXPECT_FALSE(enabled(d, sbSkipAll));
    EXPECT_FALSE(enabled(d, sbAdd));
    EXPECT_TRUE(enabled(d, sbSkip));
    // The scripted engine flags every "and"; the first one is the one shown.
    d.Delete();
    // The first "and" is at 4 and three long; with the blank before it, the deletion starts at 3
    // and takes four characters.
    EXPECT_EQ(changes.front(), "3,4,,0");
    EXPECT_EQ(checker.CheckText().substr(0, 3), "cat");
}

TEST_F(SpellingDialog, CloseAbortsSkipPageDoesNot)
{
    // Skip Page is offered only when all pages are checked; the last part of this test turns the
    // option off and finds the button hidden.
    checker.CheckAllPages = true;
    start({{"zork", 0}});
    EXPECT_TRUE(enabled(dialog(), sbSkipPage));
    dialog().CloseClicked();
    EXPECT_TRUE(checker.Aborted);
    EXPECT_EQ(ended, 1);
    // Starting again clears Aborted, which is still set from the close above. `ended` goes on
    // counting over both checks.
    start({{"zork", 0}});
    dialog().SkipPage();
    EXPECT_FALSE(checker.Aborted);
    EXPECT_EQ(ended, 2);

    checker.CheckAllPages = false;
    start({{"zork", 0}});
    EXPECT_FALSE(dialog().Buttons[sbSkipPage].Visible);
}

TEST_F(SpellingDialog, AStartPositionBlanksTheTextUpToItAndPositionZeroStartsASentence)
{
    start({{"zork zork zork", 5}});
    // Positions 0 to 5 become six blanks, so the text keeps its length and the last "zork" is
    // still found at 10. The remaining "ork" is not in the engine's flags.
    EXPECT_EQ(checker.CheckText(), "      ork zork");
    EXPECT_EQ(dialog().ErrorStart, 10u);
    // One entry for the one call to the engine: a check that begins inside a text does not count
    // as the start of a sentence.
    EXPECT_EQ(engine->StartsSentence, (std::vector<bool>{false}));
    dialog().CloseClicked();

    engine->StartsSentence.clear();
    start({{"zork", 0}});
    EXPECT_EQ(engine->StartsSentence, (std::vector<bool>{true}));
}

TEST_F(SpellingDialog, EachStatusHasItsView)
{
    // `skipAll` also stands for Add, as the two are enabled together. The words are single-byte
    // text, where \xE8 and \xC8 are the small and the capital e with grave accent.
    struct Case {
        int status;
        const char *word;
        const char *info;
        std::vector<std::string> variants;
        bool changeAll, skipAll;
    } cases[] = {
        {SpellUnknownInputWord, "teh", "Unknown word:", {"the", "tea"}, true, true},
        {SpellInvalidHyphenation, "co-op", "Bad hypen:", {"coop"}, false, false},
        {SpellErrorCapitalization, "paris", "Caps error:", {"Paris"}, false, false},
        {SpellWordConsideredAbbreviation, "etc", "Short form:", {}, false, false},
        {SpellNoSentenceStartCap, "\xE8tude", "No sentence cap:", {"\xC8tude"}, false, false},
        {SpellExtraSpaces, "   b", "Extra spaces:", {" b"}, false, false},
        {SpellMissingSpace, ",b", "Missing space:", {}, false, false},
        {SpellInitialNumeral, "4you", "Initial numeral:", {}, false, false},
    };
    for (const Case &c : cases) {
        auto &flag = engine->Flags[c.word];
        flag.status = c.status;
        // "teh" keeps the suggestions SetUp gave it; the other words get theirs here.
        if (c.status != SpellUnknownInputWord)
            flag.suggestions = c.variants;
        // The word stands on a middle line, with a CR LF before it and a bare LF after it, so both
        // kinds of line end must bound the line shown.
        start({{std::string("x\r\n") + c.word + "\nz", 0}});
        TOxSpellerDialog &d = dialog();
        EXPECT_EQ(d.InfoMsg, c.info) << c.word;
        EXPECT_EQ(d.Variants, c.variants) << c.word;
        EXPECT_EQ(d.Line, c.word) << c.word; // the line only, without the lines around it
        EXPECT_EQ(enabled(d, sbChange), !c.variants.empty()) << c.word;
        EXPECT_EQ(enabled(d, sbChangeAll), c.changeAll) << c.word;
        EXPECT_EQ(enabled(d, sbSkipAll), c.skipAll) << c.word;
        EXPECT_EQ(enabled(d, sbAdd), c.skipAll) << c.word;
        EXPECT_TRUE(enabled(d, sbSkip)) << c.word;
        EXPECT_FALSE(d.Buttons[sbDelete].Visible) << c.word;
        EXPECT_FALSE(d.ProgressVisible) << c.word;
        // Ends this check before the next case starts a new one on the same checker.
        d.CloseClicked();
        engine->Flags.erase(c.word);
    }
}

TEST_F(SpellingDialog, AChangeOnceWordComesBackWithItsReplacementFirst)
{
    // As if "teh" had been changed once to "ten" earlier: the engine now returns the change-once
    // status, not the unknown word, and the dialog puts the recorded word before the suggestions.
    engine->ChangedOnce["teh"] = "ten";
    start({{"teh", 0}});
    EXPECT_EQ(dialog().InfoMsg, "Unknown word:");
    EXPECT_EQ(dialog().Variants, (std::vector<std::string>{"ten", "the", "tea"}));
    EXPECT_FALSE(enabled(dialog(), sbChangeAll));
    dialog().Change(); // not status 1: a plain replacement, nothing recorded anew
    EXPECT_EQ(changes, (std::vector<std::string>{"0,3,ten,0"}));
}

TEST_F(SpellingDialog, EditingTheRedWordAndCancellingTheEdit)
{
    start({{"teh end", 0}});
    TOxSpellerDialog &d = dialog();
    const TSpellButtons before = d.Buttons;
    d.EditWord("th");
    EXPECT_TRUE(enabled(d, sbCancelEdit));
    EXPECT_TRUE(enabled(d, sbChange));
    EXPECT_FALSE(enabled(d, sbChangeAll));
    EXPECT_FALSE(enabled(d, sbSkipAll));
    EXPECT_FALSE(enabled(d, sbAdd));
    // Choosing a suggestion during an edit overwrites the typed text, yet CancelEdit still goes
    // back to the word as it was found.
    d.SelectVariant(1);
    EXPECT_EQ(d.EditedWord, "tea");
    d.CancelEdit();
    EXPECT_EQ(d.EditedWord, "teh");
    EXPECT_EQ(d.Buttons, before);

    d.EditWord("thee");
    d.Change();
    EXPECT_EQ(changes, (std::vector<std::string>{"0,3,thee,0"}));
    EXPECT_TRUE(engine->ChangedOnce.empty()); // an edited word is a plain replacement
}

TEST_F(SpellingDialog, WithTheProgressPanelCheckingStartsFromThePostedMessageOnceShown)
{
    checker.ShowProgressWin = true;
    start({{"zork", 0}});
    TOxSpellerDialog &d = dialog();
    EXPECT_TRUE(d.Shown);
    EXPECT_TRUE(view->lastModal);
    EXPECT_TRUE(d.ProgressVisible);
    // So far the dialog has only been shown and has posted itself the message that begins the
    // checking.
    EXPECT_EQ(engine->VerifyCalls, 0);
    // Delivers just this type of event to just this dialog, so no event loop has to run.
    QCoreApplication::sendPostedEvents(&d, TOxSpellerDialog::StartMessage);
    EXPECT_EQ(engine->VerifyCalls, 1);
    EXPECT_EQ(d.InfoMsg, "Unknown word:");
    EXPECT_FALSE(d.ProgressVisible);
    EXPECT_EQ(d.Progress, 1);
    // The same window turns from the progress panel to the error; it is not shown a second time.
    EXPECT_EQ(view->shows, 1);
    d.ProgressDoubleClicked();
    EXPECT_EQ(ended, 1);
}

TEST_F(SpellingDialog, WaitingForStartPostsNothingUntilStartIsClicked)
{
    checker.WaitUserStartToBegin = true;
    checker.ModalDialog = false;
    start({{"zork", 0}});
    TOxSpellerDialog &d = dialog();
    EXPECT_TRUE(d.Shown);
    EXPECT_FALSE(view->lastModal);
    EXPECT_FALSE(d.ProgressVisible);
    EXPECT_TRUE(enabled(d, sbStart));
    // Would deliver a start message if one had been posted, so the zero calls below prove that
    // none was.
    QCoreApplication::sendPostedEvents(&d, TOxSpellerDialog::StartMessage);
    EXPECT_EQ(engine->VerifyCalls, 0);
    d.StartClicked();
    EXPECT_EQ(engine->VerifyCalls, 1);
    EXPECT_EQ(d.InfoMsg, "Unknown word:");
    EXPECT_FALSE(d.Buttons[sbStart].Visible);
}

TEST_F(SpellingDialog, AModelessDialogThatLosesTheFocusResumes)
{
    checker.ModalDialog = false;
    int resumed = 0;
    checker.OnResume = [&](TOxSpellChecker &) { ++resumed; };
    start({{"zork", 0}});
    TOxSpellerDialog &d = dialog();
    // Losing the focus clears the line and the suggestions and leaves Resume in place of the other
    // actions; Resume brings the same error back.
    d.Deactivated();
    EXPECT_TRUE(enabled(d, sbResume));
    EXPECT_FALSE(enabled(d, sbSkip));
    EXPECT_FALSE(enabled(d, sbChange));
    EXPECT_TRUE(d.Variants.empty());
    EXPECT_TRUE(d.Line.empty());
    d.Resume();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(d.Line, "zork");
    EXPECT_FALSE(d.Buttons[sbResume].Visible);
    EXPECT_TRUE(enabled(d, sbSkip));

    // A modal dialog ignores both.
    d.CloseClicked();
    // The dialog object outlives a check, so `d` still refers to the one the next start uses.
    checker.ModalDialog = true;
    start({{"zork", 0}});
    d.Deactivated();
    EXPECT_FALSE(d.Buttons[sbResume].Visible);
    EXPECT_TRUE(enabled(d, sbSkip));
}

TEST_F(SpellingDialog, AnEngineFailureIsReportedAndEndsTheCheck)
{
    testing_support::ScriptedPrompter prompter;
    // Has to be set up before start(), because the failure and its message come from within that
    // call.
    prompter.expectMessage("Spelling error No 2");
    engine->FailSuggestions = true;
    start({{"teh", 0}});
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(dialog().Shown);
}

TEST_F(SpellingDialog, ThePlacementIsKeptUnderTheRegistryPath)
{
    start({});
    EXPECT_EQ(ended, 1); // no text at all: finished at once
    TOxSpellerDialog &d = checker.EnsureDialog();
    // No registry path is set yet, so nothing is stored. The second LoadPlacement, made with a
    // path, still finds nothing.
    d.SavePlacement(QRect(10, 20, 300, 200));
    EXPECT_FALSE(d.LoadPlacement());
    checker.RegistryPathForWinPos = "\\SOFTWARE\\Corvane\\Quillmere_E\\forms\\Speller";
    EXPECT_FALSE(d.LoadPlacement());
    // The negative left edge must survive the way through the registry.
    d.SavePlacement(QRect(-10, 20, 300, 200));
    EXPECT_EQ(d.LoadPlacement(), QRect(-10, 20, 300, 200));
}

TEST_F(SpellingDialog, TheTitleFollowsTheLanguage)
{
    TOxSpellerDialog &d = checker.EnsureDialog();
    EXPECT_EQ(d.Title, "Spell check English (United States)");
    // The language can be set only while the checker is closed, and SetUp opened it. The existing
    // dialog takes over the new title and character set.
    checker.Close();
    checker.SetLanguage(1040);
    EXPECT_EQ(d.Title, "Spell check Italian (Italy)");
    checker.SetLanguage(1049);
    EXPECT_EQ(d.Charset, 204);
}
