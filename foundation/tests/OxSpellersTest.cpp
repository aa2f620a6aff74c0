/*
 * Tests the spell checker below its dialog: how it finds its engine and dictionaries in the
 * registry, opens at once or in the background, and finds and corrects words. Two kinds of engine
 * serve here. A recording one keeps the setup it was opened with, for the tests of the registry
 * rules; the real hunspell engine runs on small dictionaries written by the tests. The language
 * tables are checked as well, as is the registration of dictionaries found in a folder. Registry
 * values must be in place before Open, which reads them.
 */
#include "foundation/OxSpellers.h"
#include "foundation/HunspellEngine.h"
#include "foundation/Langs.h"
#include "platform/Registry.h"
#include "testing/SpellTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>

using spelltest::RegisterSpeller;
using spelltest::WriteDictionary;

namespace {

// The small dictionary for the hunspell tests. It is single-byte text, \xE9 being e with acute
// accent. Words missing from it matter too: "a" and "zork" must be unknown, and "Paris" is there
// only with its capital.
const std::vector<std::string> Words = {"the",   "cat",   "sat",   "on",      "mat",  "and",
                                        "hello", "world", "Paris", "caf\xE9", "don't"};

std::string NormalKey(int lcid)
{
    return std::string(SpellingKey) + "\\" + std::to_string(lcid) + "\\Normal";
}

// An engine that only records what it was opened with.
struct RecordingEngine : spelltest::ScriptedEngine {};

// The returned setup is filled anew whenever the checker opens an engine, so read it only after an
// Open that succeeded; until then it holds the previous values. The engine is registered as
// "Recorder" while the tests ask for "recorder", so they also rely on a look-up that ignores case.
TSpellEngineSetup *InstallRecordingEngine()
{
    auto setup = std::make_shared<TSpellEngineSetup>();
    SpellEngines().Register("Recorder", [setup](const TSpellEngineSetup &s) -> std::unique_ptr<TSpellEngine> {
        *setup = s;
        return std::make_unique<RecordingEngine>();
    });
    // Keeps the setup alive for the caller's plain pointer even after another engine takes the
    // registered place. A second call lets go of the earlier setup, so a pointer from before
    // should not be used after it.
    static thread_local std::shared_ptr<TSpellEngineSetup> keep;
    keep = setup;
    return setup.get();
}

std::string UserDictionaryValue()
{
    plat::Registry hklm(plat::RegRoot::LocalMachine);
    const auto v = hklm.readValue(CustomDictionariesKey, "1");
    // A missing value and an empty one both come back as an empty string.
    return v ? v->data : std::string();
}

} // namespace

TEST(SpellCheckerOpen, TheLanguagesOwnKeyOrItsPrimaryFormsKeyIsUsed)
{
    const TSpellEngineSetup *setup = InstallRecordingEngine();
    RegisterSpeller(1033, "recorder", "/dic/en.dic");
    RegisterSpeller(1040, "recorder", "/dic/it.dic");

    // The low ten bits of a locale are its language and 0x400 marks the primary form: 2057 is
    // 0x809, which leaves 9 and leads to 0x409, or 1033. In the same way 2064, 0x810, leads to
    // 0x410, or 1040.
    struct Case {
        int language;
        bool opens;
        std::string dictionary;
    } cases[] = {
        {1033, true, "/dic/en.dic"},
        {2057, true, "/dic/en.dic"}, // English (United Kingdom) falls back to 1033
        {2064, true, "/dic/it.dic"}, // Italian (Switzerland) to 1040
        {1031, false, ""},           // German: nothing registered, closed without a word
    };
    for (const Case &c : cases) {
        TOxSpellChecker checker;
        checker.SetLanguage(c.language);
        ASSERT_EQ(checker.Language(), c.language);
        checker.Open();
        EXPECT_EQ(checker.IsOpen(), c.opens) << c.language;
        if (c.opens) {
            // Compared only when the checker opened, as the setup would otherwise still be that of
            // the case before.
            EXPECT_EQ(setup->MainDictionary, c.dictionary) << c.language;
            // The engine is told the language asked for, 2057 say, and not the 1033 whose key
            // supplied the dictionary.
            EXPECT_EQ(setup->Language, c.language);
        }
    }
}

TEST(SpellCheckerOpen, WithoutADictionaryValueTheValuesAreWalkedFromTheLastForALexFile)
{
    const TSpellEngineSetup *setup = InstallRecordingEngine();
    // Case by case: the walk from the end meets b.LEX first, whatever the case of its ending; it
    // passes b.dic by and finds a.lex; without a lex file it is left with the first value, a.dic;
    // and a value named Dictionary wins over a lex file. The value that names the engine is found
    // as "ENGINE" too.
    struct Case {
        std::vector<std::pair<std::string, std::string>> values; // in writing order
        std::string dictionary;
    } cases[] = {
        {{{"Main", "/d/a.dic"}, {"Lexicon", "/d/b.LEX"}, {"Engine", "recorder"}}, "/d/b.LEX"},
        {{{"Main", "/d/a.lex"}, {"Other", "/d/b.dic"}, {"Engine", "recorder"}}, "/d/a.lex"},
        {{{"Main", "/d/a.dic"}, {"ENGINE", "recorder"}, {"Other", "/d/b.dic"}}, "/d/a.dic"},
        {{{"Engine", "recorder"}, {"Main", "/d/a.lex"}, {"Dictionary", "/d/c.dic"}}, "/d/c.dic"},
    };
    for (const Case &c : cases) {
        plat::Registry hklm(plat::RegRoot::LocalMachine);
        // Removes the values of the previous case, which would otherwise take part in the walk.
        // The new ones must be written in the listed order, since the order is what is tested.
        hklm.deleteKey(NormalKey(1033));
        for (const auto &[name, value] : c.values)
            hklm.writeString(NormalKey(1033), name, value);
        TOxSpellChecker checker;
        checker.Open();
        ASSERT_TRUE(checker.IsOpen());
        EXPECT_EQ(setup->MainDictionary, c.dictionary);
        EXPECT_EQ(checker.EnginePath(), "recorder");
    }
}

TEST(SpellCheckerOpen, AnEmptyCustomDictionaryBecomesCustomDicBesideTheMainDictionaryAndIsWritten)
{
    const TSpellEngineSetup *setup = InstallRecordingEngine();
    // No custom dictionary is named at this point, so Open derives one from the folder of the main
    // dictionary.
    RegisterSpeller(1033, "recorder", "/proof/main/en.dic");
    {
        TOxSpellChecker checker;
        checker.Open();
        EXPECT_EQ(setup->UserDictionary, "/proof/main/CUSTOM.DIC");
        // The derived path is also written to the registry, where the next Open finds it as an
        // ordinary value.
        EXPECT_EQ(UserDictionaryValue(), "/proof/main/CUSTOM.DIC");
    }
    // From here on a path is set, and Open must take it as it is instead of deriving one.
    plat::Registry(plat::RegRoot::LocalMachine).writeString(CustomDictionariesKey, "1", "/home/me/mine.dic");
    TOxSpellChecker checker;
    checker.Open();
    EXPECT_EQ(setup->UserDictionary, "/home/me/mine.dic");
    EXPECT_EQ(checker.UserDictionary(), "/home/me/mine.dic");
}

TEST(SpellCheckerOpen, FailuresRaiseTheSpellErrorAndLeaveTheCheckerClosed)
{
    const std::string dic = WriteDictionary("words", Words);
    // Three ways to fail: an engine nobody registered, a main dictionary that does not exist, and
    // a user dictionary in a folder that does not exist. Each has its own message.
    struct Case {
        std::string engine, dictionary, userDictionary, message;
    } cases[] = {
        {"msspell.dll", dic, "", "Errore loading Spell DLL msspell.dll"},
        {"hunspell", testing_support::testRoot() + "/missing.dic", "", "Spelling error No 1"},
        {"hunspell", dic, testing_support::testRoot() + "/no/such/folder/CUSTOM.DIC", "Spelling error No 2"},
    };
    for (const Case &c : cases) {
        RegisterSpeller(1033, c.engine, c.dictionary);
        // Written in every case, also when empty, because Open may have stored a derived path here
        // in the case before.
        plat::Registry(plat::RegRoot::LocalMachine).writeString(CustomDictionariesKey, "1", c.userDictionary);
        TOxSpellChecker checker;
        int opened = 0;
        checker.OnOpen = [&](TOxSpellChecker &) { ++opened; };
        try {
            checker.Open();
            // Reached only when Open did not throw; without it a missing error would go unnoticed
            // until the checks below.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ESpellError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(checker.IsOpen());
        EXPECT_EQ(opened, 0);
    }
}

// Opened in the background, the checker counts as open at once; the first call that needs the dictionaries waits
// for them, and one that cannot be read leaves it closed: quietly once the reading ends, with the spell error when
// Open() is asked for it meanwhile.
TEST(SpellCheckerOpen, InTheBackgroundTheFirstUseWaitsAndAFailureLeavesItClosed)
{
    const std::string dic = WriteDictionary("words", Words);
    // The last two cases have the same missing file. They differ in whether somebody calls Open()
    // while the reading is under way, and only then is the error raised.
    struct Case {
        std::string dictionary;
        bool openAfter;
        std::string error; // of an Open() while reading; "": none
    } cases[] = {
        {dic, true, ""},
        {testing_support::testRoot() + "/missing.dic", false, ""},
        {testing_support::testRoot() + "/missing.dic", false, "Spelling error No 1"},
    };
    for (const Case &c : cases) {
        RegisterSpeller(1033, "hunspell", c.dictionary);
        TOxSpellChecker checker;
        int opened = 0;
        checker.OnOpen = [&](TOxSpellChecker &) { ++opened; };
        checker.OpenInBackground();
        // True even for the missing file, since the outcome of the reading is not known yet.
        EXPECT_TRUE(checker.IsOpen()) << c.dictionary;
        EXPECT_TRUE(checker.Loading());
        if (!c.error.empty()) {
            try {
                // Has to wait for the reading to end, as the error it raises comes from there.
                checker.Open();
                ADD_FAILURE() << "no error for " << c.error;
            } catch (const ESpellError &e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        } else if (c.openAfter) {
            std::vector<std::string> suggestions;
            // The suggestions can come only from a dictionary that has been read, so a correct
            // answer shows that the call waited.
            checker.GetSuggestions("wrold", suggestions);
            EXPECT_EQ(suggestions, std::vector<std::string>{"world"});
        }
        // Waits with the event loop running, for a minute at most. In the second case nothing has
        // asked for the dictionaries, so this is where the checker turns from open to closed
        // without an error.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !checker.Loading(); }, 60000));
        EXPECT_EQ(checker.IsOpen(), c.openAfter) << c.dictionary;
        // OnOpen reports a dictionary that was really read: once after success, never for the
        // missing file, although IsOpen was true for a while.
        EXPECT_EQ(opened, c.openAfter ? 1 : 0);
    }
    // Without a registered engine there is nothing to read.
    plat::Registry(plat::RegRoot::LocalMachine).deleteKey(std::string(SpellingKey));
    // The key of all the spellers is gone, so unlike a dictionary that cannot be read, this leaves
    // the checker closed from the start.
    TOxSpellChecker checker;
    checker.OpenInBackground();
    EXPECT_FALSE(checker.IsOpen());
}

// Opened in the background with a start of its own, the checker counts as open at once and reads nothing until
// the start comes, or until a call needs the dictionaries; the start then does nothing, as it does after Close.
TEST(SpellCheckerOpen, AReadingStartedLaterWaitsForItsStartOrTheFirstNeed)
{
    const std::string dic = WriteDictionary("words", Words);
    RegisterSpeller(1033, "hunspell", dic);
    // A copy, taken before the name is registered again. The counting factory below calls it, and
    // looking the name up there would find the counting factory itself.
    const TSpellEngineFactory hunspell = *SpellEngines().Find("hunspell");
    // Shared with the registered factory, which may outlast this scope, and atomic because the
    // reading can run on another thread than the checks here.
    auto reads = std::make_shared<std::atomic<int>>(0);
    SpellEngines().Register("hunspell", [reads, hunspell](const TSpellEngineSetup &setup) {
        ++*reads;
        return hunspell(setup);
    });
    struct Case {
        const char *first; // what comes before the start: "", "a need", "Close"
        int readsAfterStart;
        bool openAfter;
    };
    for (const Case &c : {Case{"", 1, true}, Case{"a need", 1, true}, Case{"Close", 0, false}}) {
        SCOPED_TRACE(c.first);
        *reads = 0;
        TOxSpellChecker checker;
        std::function<void()> start;
        // The start is only stored, not called, so the test decides when the reading may begin.
        checker.OpenInBackground([&](std::function<void()> read) { start = std::move(read); });
        ASSERT_TRUE(start);
        EXPECT_TRUE(checker.IsOpen());
        EXPECT_TRUE(checker.Loading());
        // Gives a reading that began too early time to show itself in the counter.
        QTest::qWait(50);
        EXPECT_EQ(*reads, 0) << "read before its start";
        if (std::string(c.first) == "a need") {
            std::vector<std::string> suggestions;
            checker.GetSuggestions("wrold", suggestions);
            EXPECT_EQ(suggestions, std::vector<std::string>{"world"});
            // The need itself caused the reading, with the start still uncalled.
            EXPECT_EQ(*reads, 1);
        } else if (std::string(c.first) == "Close") {
            checker.Close();
        }
        // Called in all three cases. After a need the count must stay at 1, as the dictionary is
        // read already, and after Close it must stay at 0 and the checker closed.
        start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !checker.Loading(); }, 60000));
        // Leaves time for a second, unwanted reading before the count is compared.
        QTest::qWait(50);
        EXPECT_EQ(*reads, c.readsAfterStart);
        EXPECT_EQ(checker.IsOpen(), c.openAfter);
    }
    // Puts the plain factory back, so that later users of the engine do not go through the
    // counter.
    SpellEngines().Register("hunspell", hunspell);
}

TEST(SpellCheckerProperties, LanguageOnlyWhileClosedAndOnlyAKnownLocaleUseMSCloses)
{
    spelltest::InstallScriptedEngine();
    TOxSpellChecker checker;
    // Not a known locale, so the call has no effect and the default, 1033, stays.
    checker.SetLanguage(0x7777);
    EXPECT_EQ(checker.Language(), 1033);
    checker.SetLanguage(1040);
    EXPECT_EQ(checker.Language(), 1040);
    checker.SetLanguage(1033);
    checker.Open();
    ASSERT_TRUE(checker.IsOpen());
    // Ignored without an error because the checker is open; the caption keeps its language as
    // well.
    checker.SetLanguage(1040);
    EXPECT_EQ(checker.Language(), 1033);
    EXPECT_EQ(checker.DialogCaption(), "Spell check English (United States)");

    int closed = 0;
    checker.OnClose = [&](TOxSpellChecker &) { ++closed; };
    // The value is true already, and setting the same value must not close the checker. The real
    // change below does, and OnClose is called once.
    checker.SetUseMS(true); // no change
    EXPECT_TRUE(checker.IsOpen());
    checker.SetUseMS(false);
    EXPECT_FALSE(checker.IsOpen());
    EXPECT_EQ(closed, 1);
}

// The hunspell back-end's verdicts, ours and the dictionary's, each found at its place.
TEST(HunspellEngine, StatusesOffsetsAndLengthsUnderTheOptions)
{
    const std::string dic = WriteDictionary("words", Words);
    // The empty second value means that this engine works without a user dictionary.
    auto engine = OpenHunspellEngine({dic, "", 1033});
    const TSpellOptions defaults = DefaultSpellOptions;
    auto with = [&](TSpellOption o) { return defaults | SpellOptionBit(o); };
    // Stands alone, without the defaults, because those let words in capitals pass and would hide
    // what this option does.
    const TSpellOptions roman = SpellOptionBit(spoIgnoreRomanNumerals);
    struct Case {
        const char *text;
        TSpellOptions options;
        bool startsSentence;
        // Where the check begins. Offsets in the result still count from the start of the text,
        // not from here.
        std::size_t from;
        // Empty braces mean no error; otherwise status, offset and length. Three blanks in "the
        // cat" give 3 and 4, the blanks and the letter after them. "cat,sat" gives 7 and 2, the
        // comma and the letter after it. After a full stop a space is missed only before a
        // capital, so "cat.the" passes. In "'the' cat's" the outer quotes are dropped and the
        // inner apostrophe stays, which puts the unknown word at 6 with five characters.
        TSpellVerifyResult expected;
    } cases[] = {
        {"the cat sat on the mat", defaults, false, 0, {}},
        {"the cst sat", defaults, false, 0, {SpellUnknownInputWord, 4, 3, {}}},
        {"the cst sat", defaults, false, 8, {}}, // what stands before the position is not looked at again
        {"the cat paris", defaults, false, 0, {SpellErrorCapitalization, 8, 5, {}}},
        {"the the cat", defaults, false, 0, {}},
        {"the the cat", with(spoFindRepeatWord), false, 0, {SpellRepeatWord, 4, 3, {}}},
        {"the the cat", with(spoFindRepeatWord), false, 4, {SpellRepeatWord, 4, 3, {}}}, // looks back
        {"the, the cat", with(spoFindRepeatWord), false, 0, {}},
        {"the  cat", defaults, false, 0, {}},
        {"the   cat", with(spoFindExtraSpaces), false, 0, {SpellExtraSpaces, 3, 4, {}}},
        {"the cat,sat", with(spoFindMissingSpaces), false, 0, {SpellMissingSpace, 7, 2, {}}},
        {"the cat.The mat", with(spoFindMissingSpaces), false, 0, {SpellMissingSpace, 7, 2, {}}},
        {"the cat.the mat", with(spoFindMissingSpaces), false, 0, {}},
        {"the cat", with(spoFindUncappedSentences), true, 0, {SpellNoSentenceStartCap, 0, 3, {}}},
        {"the cat", with(spoFindUncappedSentences), false, 0, {}},
        {"Hello world. the cat", with(spoFindUncappedSentences), true, 0, {SpellNoSentenceStartCap, 13, 3, {}}},
        {"Hello world. the cat", with(spoFindUncappedSentences), false, 13, {SpellNoSentenceStartCap, 13, 3, {}}},
        {"NATO cat", defaults, false, 0, {}},
        {"NATO cat", 0, false, 0, {SpellUnknownInputWord, 0, 4, {}}},
        {"cat XIV MMXXIV", roman, false, 0, {}},
        {"cat XIIII", roman, false, 0, {SpellUnknownInputWord, 4, 5, {}}},
        {"cat xiv", roman, false, 0, {SpellUnknownInputWord, 4, 3, {}}},
        {"cat XIIII", defaults, false, 0, {}}, // in capitals, so ignored all the same
        {"cat 4x4", defaults, false, 0, {}},
        {"cat 4x4", 0, false, 0, {SpellUnknownInputWord, 4, 3, {}}},
        {"cat 2020", 0, false, 0, {}},
        {"4cats on", with(spoFindInitialNumerals), false, 0, {SpellInitialNumeral, 0, 5, {}}},
        {"caf\xE9 don't world-cat", defaults, false, 0, {}},
        {"caf\xE8", defaults, false, 0, {SpellUnknownInputWord, 0, 4, {}}},
        {"'the' cat's", defaults, false, 0, {SpellUnknownInputWord, 6, 5, {}}},
    };
    for (const Case &c : cases) {
        // Set anew for each text, since the one engine serves the whole table.
        engine->SetOptions(c.options);
        const TSpellVerifyResult r = engine->Verify(c.text, c.from, c.startsSentence);
        EXPECT_EQ(r.Status, c.expected.Status) << c.text;
        // Without an error the offset and length carry no meaning and are not compared.
        if (c.expected.Status != SpellNoErrors) {
            EXPECT_EQ(r.ErrorOffset, c.expected.ErrorOffset) << c.text;
            EXPECT_EQ(r.ErrorLength, c.expected.ErrorLength) << c.text;
        }
    }
}

TEST(HunspellEngine, ALatin1DictionaryAndSuggestionsComeBackAsEngineText)
{
    // The same words are written in two encodings, but the texts and suggestions on the engine's
    // side are single-byte in both, so \xE9 has to be converted on its way in and out.
    for (const char *charset : {"UTF-8", "ISO8859-1"}) {
        const std::string dic = WriteDictionary(std::string("latin-") + charset, Words, charset);
        auto engine = OpenHunspellEngine({dic, "", 1033});
        EXPECT_EQ(engine->Verify("caf\xE9", 0, false).Status, SpellNoErrors) << charset;
        // A letter the dictionary's character set does not have is an unknown word, not a failure.
        EXPECT_EQ(engine
                      ->Verify("\x9C"
                               "cat",
                               0, false)
                      .Status,
                  SpellUnknownInputWord)
            << charset;
        const auto s = engine->Suggest("cafe");
        // Looks for the word among the suggestions instead of comparing the list, whose other
        // entries and order are left to hunspell.
        EXPECT_NE(std::find(s.begin(), s.end(), "caf\xE9"), s.end()) << charset;
    }
    // The affix file is what names the character set, so this pair is well formed except for a set
    // that the engine refuses.
    std::ofstream(testing_support::testRoot() + "/odd.aff") << "SET KOI8-R\n";
    std::ofstream(testing_support::testRoot() + "/odd.dic") << "1\ncat\n";
    try {
        OpenHunspellEngine({testing_support::testRoot() + "/odd.dic", "", 1033});
        // Opened directly, the engine reports by its own exception with a code; ESpellError is
        // what the checker raises from its Open.
        ADD_FAILURE() << "a character set we cannot convert to was taken";
    } catch (const TSpellEngineFailure &e) {
        EXPECT_EQ(e.Code, SpellErrEncoding);
    }
}

// Runs the checker's word operations on the real hunspell engine, with a user dictionary in a
// folder of its own and the text changes recorded. Records and ignored words belong to the open
// engine, so they last over several texts of one test but not beyond it; added words go to the
// file.
class SpellWordOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSpeller(1033, "hunspell", WriteDictionary("words", Words));
        userDic = testing_support::testRoot() + "/user/CUSTOM.DIC";
        // The folder must exist before the checker opens; a user dictionary in a missing folder
        // makes Open fail.
        std::filesystem::create_directories(testing_support::testRoot() + "/user");
        plat::Registry(plat::RegRoot::LocalMachine).writeString(CustomDictionariesKey, "1", userDic);
        open(checker);
    }
    void open(TOxSpellChecker &c)
    {
        // Repeated words are not looked for by default, and the test of DeleteWord needs them
        // found.
        c.SetOptions(DefaultSpellOptions | SpellOptionBit(spoFindRepeatWord));
        c.Open();
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(c.IsOpen());
        c.OnChangeText = [this](TOxSpellChecker &, std::size_t pos, std::size_t len, const std::string &w, int ev) {
            changes.push_back({pos, len, w, ev});
        };
    }
    struct Change {
        std::size_t pos, len;
        std::string word;
        int eventType;
        bool operator==(const Change &) const = default;
    };
    std::string userDic;
    TOxSpellChecker checker;
    std::vector<Change> changes;
};

// A change is recorded in the engine: a later occurrence comes back with its replacement, to be made without
// asking (change-always, status 2) or offered first (change-once, status 3).
TEST_F(SpellWordOps, ChangesComeBackWithTheirReplacementLaterOn)
{
    struct Case {
        void (TOxSpellChecker::*change)(const std::string &);
        const char *text, *replacement;
        int eventType, laterStatus;
    } cases[] = {
        {&TOxSpellChecker::ChangeAlways, "the cst and cst", "cat", 1, SpellReturningChangeAlways},
        {&TOxSpellChecker::ChangeOnce, "the mta and mta", "mat", 0, SpellReturningChangeOnce},
    };
    for (const Case &c : cases) {
        changes.clear();
        // A new text starts from its beginning, while the engine keeps what the earlier case
        // recorded; the two cases use different words for that reason.
        checker.SetCheckText(c.text);
        ASSERT_EQ(checker.CheckNext(), SpellUnknownInputWord);
        (checker.*c.change)(c.replacement);
        EXPECT_EQ(changes, (std::vector<Change>{{4, 3, c.replacement, c.eventType}}));
        // The checker's own text is changed too, not only the host told of it, so the search goes
        // on in the corrected text.
        EXPECT_EQ(checker.CheckText().substr(0, 7), std::string("the ") + c.replacement);
        ASSERT_EQ(checker.CheckNext(), c.laterStatus);
        // "the cat and " is twelve characters long, as is "the mat and ". Both replacements have
        // the length of the word they replace, so the second occurrence has not moved.
        EXPECT_EQ(checker.ErrorPos(), 12u);
        EXPECT_EQ(checker.Replacement(), c.replacement);
    }
}

TEST_F(SpellWordOps, SkipPassesOnceSkipAlwaysForTheSessionDeleteTakesTheBlankBefore)
{
    checker.SetCheckText("zork the the zork");
    ASSERT_EQ(checker.CheckNext(), SpellUnknownInputWord);
    // Passes this one occurrence only: the same word at the end of the text is flagged again
    // below.
    checker.SkipWord();
    ASSERT_EQ(checker.CheckNext(), SpellRepeatWord);
    EXPECT_EQ(checker.ErrorPos(), 9u);
    checker.DeleteWord();
    // The second "the" is at 9; the blank at 8 goes with it, so four characters are removed and no
    // double blank is left.
    EXPECT_EQ(changes, (std::vector<Change>{{8, 4, "", 0}}));
    EXPECT_EQ(checker.CheckText(), "zork the zork");
    ASSERT_EQ(checker.CheckNext(), SpellUnknownInputWord);
    // The last word stood at 13 and has moved by the four deleted characters.
    EXPECT_EQ(checker.ErrorPos(), 9u);
    checker.SkipAlways();
    EXPECT_EQ(checker.CheckNext(), SpellNoErrors);
    // The same word in a new text passes, so SkipAlways holds beyond the text in which it was
    // called.
    checker.SetCheckText("zork");
    EXPECT_EQ(checker.CheckNext(), SpellNoErrors);
}

TEST_F(SpellWordOps, AddedWordsAreKeptInTheUserDictionaryFile)
{
    checker.SetCheckText("a zork and the cat");
    ASSERT_EQ(checker.CheckNext(), SpellUnknownInputWord); // "a" is not in the small dictionary
    checker.AddAndRecheck();
    ASSERT_EQ(checker.CheckNext(), SpellUnknownInputWord);
    EXPECT_EQ(checker.FlaggedWord(), "zork");
    checker.AddAndRecheck();
    EXPECT_EQ(checker.CheckNext(), SpellNoErrors);
    // Adds a word without a flagged one. It is given as single-byte text, and the file below holds
    // it as the two UTF-8 bytes C3 A8.
    checker.AddWord("caf\xE8");

    // The file is read while the checker is still open, so the words must be written as they are
    // added and not at Close. They stand one to a line, in the order of adding.
    std::ifstream in(userDic);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "a\nzork\ncaf\xC3\xA8\n");

    // A second checker on the same registry values knows the words only by way of the file.
    TOxSpellChecker again;
    open(again);
    again.SetCheckText("zork caf\xE8 a");
    EXPECT_EQ(again.CheckNext(), SpellNoErrors);
}

TEST(Langs, NamesCodePagesAndCharsets)
{
    // The last row is an unknown locale: its names are empty, and code page 1252 with character
    // set 0 serves as the fallback. Character set 0 alone does not show a Western language, as the
    // Japanese row has it too.
    struct Case {
        int lcid;
        const char *name;
        const char *abbreviation;
        int codePage, charset;
    } cases[] = {
        {1033, "English (United States)", "ENU", 1252, 0},
        {2057, "English (United Kingdom)", "ENG", 1252, 0},
        {1040, "Italian (Italy)", "ITA", 1252, 0},
        {1045, "Polish (Poland)", "PLK", 1250, 238},
        {1049, "Russian (Russia)", "RUS", 1251, 204},
        {1032, "Greek (Greece)", "ELL", 1253, 161},
        {1055, "Turkish (Turkey)", "TRK", 1254, 162},
        {1037, "Hebrew (Israel)", "HEB", 1255, 177},
        {1025, "Arabic (Saudi Arabia)", "ARA", 1256, 178},
        {1062, "Latvian (Latvia)", "LVI", 1257, 186},
        {1066, "Vietnamese (Vietnam)", "VIT", 1258, 163},
        {1041, "Japanese (Japan)", "JPN", 932, 0},
        {0x7777, "", "", 1252, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LanguageName(c.lcid), c.name) << c.lcid;
        EXPECT_EQ(LanguageNameOfKind(c.lcid, 3), c.abbreviation) << c.lcid;
        EXPECT_EQ(LanguageCodePage(c.lcid), c.codePage) << c.lcid;
        EXPECT_EQ(LanguageCharset(c.lcid), c.charset) << c.lcid;
        // A locale counts as installed exactly when the table gives it a name.
        EXPECT_EQ(IsLocaleInstalled(c.lcid), c.name[0] != 0) << c.lcid;
    }
    // The second argument selects the form of the name: 1 is the language in English, 2 the
    // language in its own words, and 3, used above, the abbreviation.
    EXPECT_EQ(LanguageNameOfKind(1040, 1), "Italian");
    EXPECT_EQ(LanguageNameOfKind(1040, 2), "italiano");
}

TEST(Langs, SpellerLanguagesAreTheNumericSubkeys)
{
    // Registered with the higher number first, so that the ascending order of the list cannot come
    // from the order of writing.
    RegisterSpeller(1040, "hunspell", "/d/it.dic");
    RegisterSpeller(1033, "hunspell", "/d/en.dic");
    // A subkey whose name is not a number must not show up as a language.
    plat::Registry(plat::RegRoot::LocalMachine).createKey(std::string(SpellingKey) + "\\Settings");
    const auto list = GetSpellerLanguages(3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Lcid, 1033);
    EXPECT_EQ(list[0].Name, "ENU");
    EXPECT_EQ(list[1].Lcid, 1040);
    EXPECT_EQ(list[1].Name, "ITA");
    EXPECT_EQ(GetSpellerLanguages(0)[1].Name, "Italian (Italy)");
}

// The one test on the system's own dictionary (installed by scripts/setup).
TEST(SpellCheckerSmoke, TheInstalledEnglishDictionary)
{
    // Open raises an error when this file is missing, so the test fails on a system without the
    // dictionary; it does not skip itself.
    RegisterSpeller(1033, "hunspell", "/usr/share/hunspell/en_US.dic");
    TOxSpellChecker checker;
    checker.Open();
    ASSERT_TRUE(checker.IsOpen());
    // \x92 is the curly apostrophe in Windows-1252. The word around it has to be taken as one, or
    // its parts could be flagged; the last check expects nothing after "mispelled".
    checker.SetCheckText("This sentence has a mispelled word, and don\x92t worry about it.");
    ASSERT_EQ(checker.CheckNext(), SpellUnknownInputWord);
    EXPECT_EQ(checker.FlaggedWord(), "mispelled");
    std::vector<std::string> suggestions;
    checker.GetSuggestions(checker.FlaggedWord(), suggestions);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "misspelled"), suggestions.end());
    checker.SkipWord();
    EXPECT_EQ(checker.CheckNext(), SpellNoErrors);
}

TEST(Langs, LocaleNamesOfDictionariesGiveTheirIdentifiers)
{
    // Underscore and hyphen both separate language and country, a further part such as "frami" is
    // ignored, and a language alone gives its primary form. The result is 0 for a name without an
    // identifier, also for "hyph_en_US", where the locale does not come first.
    const std::pair<const char *, int> rows[] = {
        {"en_US", 1033}, {"en-GB", 2057}, {"de_DE_frami", 1031}, {"it_IT", 1040}, {"pt_BR", 1046},
        {"it", 1040},    {"en_ZA", 0},    {"xx_YY", 0},          {"", 0},         {"hyph_en_US", 0},
    };
    for (const auto &[name, lcid] : rows)
        EXPECT_EQ(LcidOfLocaleName(name), lcid) << name;
}

// The dictionaries found in a folder become the spellers of their locales; what is registered already stays.
TEST(InstalledDictionaries, EachKnownDictionaryIsRegisteredOnce)
{
    namespace fs = std::filesystem;
    const std::string folder = testing_support::testRoot() + "/dicts";
    fs::create_directories(folder);
    auto touch = [&](const std::string &name) { std::ofstream(folder + "/" + name) << "1\nword\n"; };
    // The list mixes the cases: complete pairs, two dictionaries for German, it_IT without its
    // affix file, xx_YY with a name that is no known locale, and a file that is no dictionary.
    for (const char *name : {"en_US.dic", "en_US.aff", "en_GB.dic", "en_GB.aff", "de_DE_frami.dic", "de_DE_frami.aff",
                             "de_DE.dic", "de_DE.aff", "it_IT.dic", "xx_YY.dic", "xx_YY.aff", "README"})
        touch(name);
    // Registered before the scan and with another path, so that an overwritten entry would show.
    RegisterSpeller(2057, "recorder", "/mine/en_GB.dic");
    const std::string user = testing_support::testRoot() + "/home/CUSTOM.DIC";

    const std::vector<int> registered = RegisterInstalledDictionaries(folder, user);
    EXPECT_EQ(registered, (std::vector<int>{1031, 1033})) << "it_IT has no affix file; en_GB was registered";
    plat::Registry hklm(plat::RegRoot::LocalMachine);
    const auto dictionary = [&](int lcid) {
        const auto v =
            hklm.readValue(std::string(SpellingKey) + "\\" + std::to_string(lcid) + "\\Normal", "Dictionary");
        return v ? v->data : std::string();
    };
    // "de_DE.dic" sorts before "de_DE_frami.dic" because the full stop comes before the
    // underscore; the second one finds 1031 taken.
    EXPECT_EQ(dictionary(1031), folder + "/de_DE.dic") << "the first name in order wins";
    EXPECT_EQ(dictionary(2057), "/mine/en_GB.dic");
    EXPECT_EQ(hklm.readValue(CustomDictionariesKey, "1")->data, user);

    // Stands for a path the user has chosen since; the second run must leave it alone although it
    // is given another.
    hklm.writeString(CustomDictionariesKey, "1", "/elsewhere/USER.DIC");
    EXPECT_TRUE(RegisterInstalledDictionaries(folder, user).empty()) << "a second start changes nothing";
    EXPECT_EQ(hklm.readValue(CustomDictionariesKey, "1")->data, "/elsewhere/USER.DIC");
    // A folder that does not exist gives an empty list and no exception.
    EXPECT_TRUE(RegisterInstalledDictionaries(folder + "/missing", user).empty());
}
