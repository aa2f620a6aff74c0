/*
 * Tests the program options model without any widgets, following the path from stored text through
 * Load to the model's fields and back through Ok. The fixture supplies a host whose form limit is
 * a plain variable and whose speller is scripted, so a test can see both what was stored and what
 * took effect in the running program. Most edits wait for Ok, but deleting an extension and
 * resetting the window settings change the store at once.
 */
#include "writer/options/uProgramOptions.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/uOptionStore.h"
#include "testing/ScriptedPrompter.h"
#include "writer/options/tests/FakeSpeller.h"

#include <gtest/gtest.h>

using namespace writeroptions;
using testing_support::ScriptedPrompter;

namespace {

// The test framework builds a new fixture for each test, so the form limit and the scripted
// speller start from the same state every time. The identity is set in SetUp because the tests
// read and write the writer's keys.
struct Fixture : ::testing::Test {
    void SetUp() override { SetIdentity(ProgramIdentity::writer()); }
    int formLimValue = 3;
    FakeSpeller speller;
    // The callbacks capture this and the speller is passed by address, so the host and models made
    // from it may be used only while the fixture lives.
    ProgramOptionsHost host()
    {
        ProgramOptionsHost h;
        h.formLim = [this] { return formLimValue; };
        h.setFormLim = [this](int v) { formLimValue = v; };
        h.speller = &speller;
        return h;
    }
};

using ProgramOptionsTest = Fixture;

} // namespace

// Each value of the table: what a stored text shows, and what OK writes back from that.
TEST_F(ProgramOptionsTest, StoredValuesShowAndWriteBackByTheTable)
{
    struct Row {
        const char *name;
        const char *stored; // nullptr: missing
        bool isNumber;
        const char *shown;   // "1"/"0" for switches, the spin text for numbers
        const char *written; // nullptr: not written
    };
    // The rows show that unexpected text is not treated alike: "x" leaves "Bak" on, while "2"
    // turns "TipOfTheDay" off although it is on when missing. A number that cannot be read, such
    // as "lots", falls back to 20, and OK then stores that 20 over the bad text.
    const Row rows[] = {
        {"AtStartBlank", nullptr, false, "0", "0"},
        {"AtStartBlank", "1", false, "1", "1"},
        {"Bak", nullptr, false, "1", "1"},
        {"Bak", "0", false, "0", "0"},
        {"Bak", "x", false, "1", "1"},
        {"TipOfTheDay", nullptr, false, "1", "1"},
        {"TipOfTheDay", "2", false, "0", "0"},
        {"NotSaveTool", nullptr, false, "1", "1"},
        {"maxCacheImg", nullptr, true, "20", "20"},
        {"maxCacheImg", "150", true, "150", "150"},
        {"undoDeep", "lots", true, "20", "20"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + "=" + (r.stored ? r.stored : "<missing>"));
        // OK writes more options than the one in the row, so the whole key is removed first;
        // otherwise a row for a missing value would find what the previous row wrote.
        DeleteWriterKey("options");
        if (r.stored)
            WriteOption(r.name, r.stored);
        TProgramOptions m(host());
        m.Load();
        if (r.isNumber)
            EXPECT_EQ(m.numbers[r.name], r.shown);
        else
            EXPECT_EQ(m.switches[r.name] ? "1" : "0", std::string(r.shown));
        m.Ok();
        EXPECT_EQ(ReadOption(r.name), r.written ? r.written : "");
    }
}

TEST_F(ProgramOptionsTest, ANumberThatIsNotANumberIsNotWritten)
{
    WriteOption("TimeSave", "9");
    TProgramOptions m(host());
    m.Load();
    // Bad text is put into each of the three kinds of number field. Ok skips such a field and does
    // not erase it, so the stored "9" survives, the two missing values stay missing and the
    // window's limit stays 3.
    m.numbers["undoDeep"] = "abc";
    m.timeSave = "";
    m.formLim = "x";
    m.Ok();
    EXPECT_EQ(ReadOption("undoDeep"), "");
    EXPECT_EQ(ReadOption("TimeSave"), "9");
    EXPECT_EQ(ReadOption("formLim"), "");
    EXPECT_EQ(formLimValue, 3);
}

TEST_F(ProgramOptionsTest, FormLimShowsTheWindowsValueAndTakesEffectAtOnce)
{
    TProgramOptions m(host());
    m.Load();
    // The number comes from the host's callback, and Ok both stores the new one and hands it back
    // through the host, so no restart is needed.
    EXPECT_EQ(m.formLim, "3");
    m.formLim = "10";
    m.Ok();
    EXPECT_EQ(formLimValue, 10);
    EXPECT_EQ(ReadOption("FormLim"), "10"); // read at start under the other spelling
}

TEST_F(ProgramOptionsTest, DeletingAnExtensionThenCancelLosesOnlyThatSubkey)
{
    for (const char *ext : {".bmp", ".doc", ".zip"})
        WriteWriterKeyInt(std::string("ext\\") + ext, "comp", 1);
    // Replaces the 1 the loop wrote with text, to show that an unreadable behaviour loads as 0 and
    // does not drop the row.
    WriteWriterKey("ext\\.doc", "comp", "many");
    TProgramOptions m(host());
    m.Load();
    ASSERT_EQ(m.extensions.size(), 3u);
    EXPECT_EQ(m.extensions[1].caption, ".doc");
    EXPECT_EQ(m.extensions[1].behaviour, 0); // not a number
    // Removes the subkey from the store immediately. Ok is never called here, and the other two
    // extensions have to remain as stored.
    m.DeleteExtension(1);
    // Cancel: nothing more is written.
    std::vector<std::string> left;
    ListWriterKeys("ext", left);
    EXPECT_EQ(left, (std::vector<std::string>{".bmp", ".zip"}));
    EXPECT_EQ(ReadWriterKey("ext\\.zip", "comp"), "1");
}

TEST_F(ProgramOptionsTest, BrowsersCutToOneWriteNumOneAndLeaveTheStaleSections)
{
    WriteWriterKeyInt("Browser", "num", 3);
    for (int i = 0; i < 3; ++i) {
        WriteWriterKey("Browser\\" + std::to_string(i), "Name", "B" + std::to_string(i));
        WriteWriterKey("Browser\\" + std::to_string(i), "appPath", "/usr/bin/b" + std::to_string(i));
    }
    TProgramOptions m(host());
    m.Load();
    ASSERT_EQ(m.browsers.size(), 3u);
    // Row 0 is deleted twice because the rows move up: B0, B1, B2 becomes B1, B2 and then B2
    // alone. Ok writes that survivor to section 0 and "num" as 1, leaving sections 1 and 2 with
    // their old contents.
    m.DeleteBrowser(0);
    m.DeleteBrowser(0);
    m.Ok();
    EXPECT_EQ(ReadWriterKey("Browser", "num"), "1");
    EXPECT_EQ(ReadWriterKey("Browser\\0", "Name"), "B2");
    EXPECT_EQ(ReadWriterKey("Browser\\2", "Name"), "B2"); // stale, ignored by "num"
    EXPECT_EQ(ReadWriterKey("Browser\\1", "Name"), "B1");
}

TEST_F(ProgramOptionsTest, AddedRowsOpenTheirCaptionAndBlockClosing)
{
    TProgramOptions m(host());
    m.Load();
    EXPECT_TRUE(m.CanClose());
    // The given caption is replaced by ".new", while the behaviour, path and name are taken over.
    // The returned row index is used below to finish the caption.
    const int row = m.AddExtension({"ignored", 3, "/usr/bin/gimp", "Pictures"});
    EXPECT_EQ(m.extensions[row].caption, ".new");
    EXPECT_EQ(m.extensions[row].behaviour, 3);
    EXPECT_FALSE(m.CanClose());
    // Does by hand what ending the caption edit means for the model; the flag is what makes
    // CanClose refuse.
    m.editingCaption = false;
    m.extensions[row].caption = ".png";
    m.Ok();
    EXPECT_EQ(ReadWriterKey("ext\\.png", "appPath"), "/usr/bin/gimp");
    EXPECT_EQ(ReadWriterKey("ext\\.png", "nam"), "Pictures");
    EXPECT_EQ(ReadWriterKey("ext\\.png", "comp"), "3");
}

TEST_F(ProgramOptionsTest, ResetDeletesTheKeptWindowPositionsOnlyOnYes)
{
    WriteWriterKey("forms\\TMainForm", "Left", "10");
    ScriptedPrompter prompter;
    // The answers are used in the order queued, so the first reset is declined and the second
    // accepted.
    prompter.expectMessage(ResetQuestion, plat::IdNo).expectMessage(ResetQuestion, plat::IdYes);
    TProgramOptions m(host());
    EXPECT_FALSE(m.ResetWindowSettings());
    EXPECT_EQ(ReadWriterKey("forms\\TMainForm", "Left"), "10");
    EXPECT_TRUE(m.ResetWindowSettings());
    // Filled beforehand so that the empty result proves the listing clears its output even when no
    // key is left.
    std::vector<std::string> forms{"x"};
    ListWriterKeys("forms", forms);
    EXPECT_TRUE(forms.empty());
}

TEST(ProgramOptionsCursors, TheValueChoosesTheSetAndTheTextCursor)
{
    struct Row {
        const char *option, *hand, *linkHandZ, *textEdit;
    };
    // Values 1, 2 and 3 choose the names beginning with B, S and G. Anything else, including "0",
    // "7" and empty text, gives the names without that letter and no text cursor.
    const Row rows[] = {
        {"1", "BHANDPNT", "BDEFMANOZ", "BEDIT"}, {"2", "SHANDPNT", "SDEFMANOZ", "SEDIT"},
        {"3", "GHANDPNT", "GDEFMANOZ", "GEDIT"}, {"0", "HANDPNT", "DEFMANOZ", ""},
        {"7", "HANDPNT", "DEFMANOZ", ""},        {"", "HANDPNT", "DEFMANOZ", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.option);
        const TCursorSet s = CursorSetFor(r.option);
        EXPECT_EQ(s.hand, r.hand);
        EXPECT_EQ(s.linkHandZ, r.linkHandZ);
        EXPECT_EQ(s.textEdit, r.textEdit);
    }
}

TEST_F(ProgramOptionsTest, SpellerLanguagesSortAndAFailingLanguageFallsBack)
{
    // The stored choice and the running language part here: Ok stores 1040, tries it, fails, and
    // reopens 1033. The two entries in reopened also show that Load did not reopen a speller that
    // was already open.
    speller.failing = {1040};
    TProgramOptions m(host());
    m.Load();
    ASSERT_TRUE(m.spellerShown());
    ASSERT_EQ(m.languages.size(), 2u);
    EXPECT_EQ(m.languages[0].name, "English");
    EXPECT_EQ(m.language, 1033);
    m.language = 1040;
    m.orto["repeat"] = true;
    m.Ok();
    EXPECT_EQ(ReadWriterKey("orto", "lang"), "1040");
    EXPECT_EQ(speller.reopened, (std::vector<int>{1040, 1033}));
    EXPECT_EQ(speller.lang, 1033);
    EXPECT_TRUE(speller.open);
    EXPECT_TRUE(speller.options & SpellOptionBit(spoFindRepeatWord));
    EXPECT_EQ(ReadWriterKey("orto", "repeat"), "1");
}

TEST_F(ProgramOptionsTest, WithoutASpellerTheOrtoValuesAreNotWritten)
{
    speller.langs.clear();
    speller.open = false;
    // The default language has to fail as well; otherwise Load would open the speller in 1033 and
    // this would no longer be the case without one.
    speller.failing = {1033};
    // Starts at a different language, so 1033 afterwards can only have come through the callback.
    int documentLanguage = 1040;
    ProgramOptionsHost h = host();
    h.setDocumentLanguage = [&](int lcid) { documentLanguage = lcid; };
    TProgramOptions m(h);
    m.Load();
    EXPECT_EQ(speller.reopened, (std::vector<int>{1033})); // the default language when none is installed
    EXPECT_EQ(documentLanguage, 1033) << "the document takes the default language too";
    EXPECT_FALSE(m.spellerShown());
    m.Ok();
    EXPECT_EQ(ReadWriterKey("orto", "userDic"), "");
    EXPECT_EQ(ReadWriterKey("orto", "lang"), "");
}

TEST_F(ProgramOptionsTest, FileViewSwitchesShowTheRunningOnesWhenMissingAndAreSetAtOnce)
{
    ProgramSwitches &running = plat::services().Get<ProgramSwitches>();
    // The running switch is set but this test stores no value for it, whereas "SuppressDrive" is
    // stored; the two therefore cover both sources Load can take a switch from.
    running.FolderMonitor = 0;
    WriteOption("SuppressDrive", "0");
    TProgramOptions m(host());
    m.Load();
    EXPECT_FALSE(m.folderMonitor);
    EXPECT_FALSE(m.suppressDrive);
    m.folderMonitor = true;
    m.Ok();
    EXPECT_EQ(running.FolderMonitor, 1);
    EXPECT_EQ(running.SuppressDrive, 0);
    EXPECT_EQ(ReadOption("FolderMonitor"), "1");
}
