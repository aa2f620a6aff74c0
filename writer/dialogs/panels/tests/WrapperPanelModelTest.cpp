// The raw-HTML panel's logic: the stream an object keeps (kept byte for byte when untouched, prefixes skipped,
// a prefix running past the end loading nothing), the template patterns and the folder's list, the template
// choices and what they ask, the references the buttons insert and their properties, what the menus offer, and
// the floating list of the prototype kind.
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using testing_support::ScriptedPrompter;
using namespace wrapper;

namespace {

// Builds a string that can hold zero bytes, which a plain literal would end at. Each value is cut
// to one byte, so 0xff works too. As the result is a std::string, adding '\0' to it appends a real
// zero byte.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

class WrapperPanel : public ::testing::Test {
protected:
    // Declared before the model, whose constructor takes this path; members are built in order of
    // declaration and destroyed in reverse, so the folder also outlives the model.
    QTemporaryDir program;
    TWrapperPanelModel model{program.path().toStdString()};
    // Ends in a slash, so a file name is simply appended. The tests expect the same spelling back
    // in the model's file labels.
    std::string folder() const { return program.path().toStdString() + "/HtmlTemplates/"; }
    void writeTemplate(const std::string &name, const std::string &text) const
    {
        std::filesystem::create_directories(folder());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the model reads it. Binary mode keeps its bytes as given.
        std::ofstream(folder() + name, std::ios::binary) << text;
    }
};

// The first four bytes, lowest first, say how many bytes to skip; the text runs from there to the
// first zero byte or the end. With prefix 12 the text starts at 4 + 12 = 16, which is where "kept"
// stands.
TEST(WrapperStream, ReadsPastThePrefixAndRefusesOneThatRunsPastTheEnd)
{
    struct Case {
        const char *what;
        std::string stream;
        // No value means the stream was refused, which differs from an empty text. With three
        // bytes after the prefix, 3 lands exactly on the end and gives "", while 4 is refused.
        std::optional<std::string> text;
    } cases[] = {
        {"prefix 0", bytes({0, 0, 0, 0}) + "<b>!" + '\0', "<b>!"},
        {"prefix 12 skipped", bytes({12, 0, 0, 0}) + "ignored here" + "kept" + '\0' + "after", "kept"},
        {"no zero byte", bytes({0, 0, 0, 0}) + "to the end", "to the end"},
        {"prefix exactly to the end", bytes({3, 0, 0, 0}) + "abc", ""},
        {"prefix one past the end", bytes({4, 0, 0, 0}) + "abc", std::nullopt},
        {"huge prefix", bytes({0xff, 0xff, 0xff, 0xff}) + "abc", std::nullopt},
        {"shorter than a prefix", bytes({1, 0}), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadStream(c.stream), c.text) << c.what;
    // Writing uses prefix 0 and adds one closing zero byte.
    EXPECT_EQ(WriteStream("a!RefI:ffffffff"), bytes({0, 0, 0, 0}) + "a!RefI:ffffffff" + '\0');
}

TEST_F(WrapperPanel, AnUntouchedTextLeavesTheHostsStreamAsItWas)
{
    // An old stream with a prefix and bytes after the zero: rewriting it would lose both.
    const std::string original = bytes({2, 0, 0, 0}) + "xy" + "href=\"a\"" + '\0' + "tail";
    // The second stream asks to skip 0x40 = 64 bytes but has only five. Even a stream that yields
    // no text must be left as it was.
    for (const std::string &stream : {original, bytes({0x40, 0, 0, 0}) + "short"}) {
        model.LoadFromStream(&stream);
        std::optional<std::string> kept = stream;
        // A result of 0 means that nothing was written; the host's stream is then still the valid
        // one.
        EXPECT_EQ(model.SaveToStream(kept), 0u);
        EXPECT_EQ(kept, stream);
    }
    // A readable stream is loaded first, so the empty text after the next load shows that the old
    // text was really dropped.
    model.LoadFromStream(&original);
    EXPECT_EQ(model.Editor().Text(), "href=\"a\"");
    const std::string hostile = bytes({0x40, 0, 0, 0}) + "short";
    model.LoadFromStream(&hostile);
    EXPECT_EQ(model.Editor().Text(), "") << "a prefix past the end loads an empty text";
    model.LoadFromStream(nullptr);
    EXPECT_EQ(model.Editor().Text(), "");
}

TEST_F(WrapperPanel, AnEditedTextIsWrittenWithPrefixZeroIntoANewStreamWhenThereWasNone)
{
    const std::string original = bytes({12, 0, 0, 0}) + "twelve bytes" + "old" + '\0';
    model.LoadFromStream(&original);
    ASSERT_EQ(model.Editor().Text(), "old");
    // A model built without an editor of the caller's uses a TStringWrapperEditor, which is what
    // makes this cast valid here and in the tests below. SetText counts as an edit.
    static_cast<TStringWrapperEditor &>(model.Editor()).SetText("new text");
    std::optional<std::string> stream;
    // Four prefix bytes, eight letters and the closing zero make 13. The twelve skipped bytes of
    // the loaded stream are not carried over.
    EXPECT_EQ(model.SaveToStream(stream), 4u + 8 + 1);
    EXPECT_EQ(stream, bytes({0, 0, 0, 0}) + "new text" + '\0');
}

// A mask is cut at its semicolons, and one at the end adds no empty pattern. The default extension
// is the first pattern without its star, so "*.*" gives ".*" and no patterns give an empty string.
TEST(WrapperMask, PatternsExtensionsAndMatching)
{
    struct Case {
        const char *mask;
        std::vector<std::string> patterns;
        const char *extension;
    } cases[] = {
        {"*.lk_txt;", {"*.lk_txt"}, ".lk_txt"},
        {"*.ogg_txt;*.jav_txt;*.ocx_txt", {"*.ogg_txt", "*.jav_txt", "*.ocx_txt"}, ".ogg_txt"},
        {"*.js", {"*.js"}, ".js"},
        {"*.*;", {"*.*"}, ".*"},
        {"", {}, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SplitMask(c.mask), c.patterns) << c.mask;
        EXPECT_EQ(DefaultExtension(c.patterns), c.extension) << c.mask;
    }
    // Letter case is ignored, a star also runs across dots, and a question mark takes exactly one
    // character. The pattern has to cover the whole name, which is why a further ".bak" fails.
    EXPECT_TRUE(MatchesPattern("Link.LK_TXT", "*.lk_txt"));
    EXPECT_TRUE(MatchesPattern("a.b.c", "*.*"));
    EXPECT_TRUE(MatchesPattern("ab", "a?"));
    EXPECT_FALSE(MatchesPattern("a.lk_txt.bak", "*.lk_txt"));
    EXPECT_FALSE(MatchesPattern("abc", "a?"));
}

TEST_F(WrapperPanel, TheTemplateListFollowsTheMask)
{
    writeTemplate("one.ogg_txt", "1");
    writeTemplate("two.jav_txt", "2");
    writeTemplate("three.ocx_txt", "3");
    writeTemplate("other.lk_txt", "4");

    EXPECT_TRUE(model.Templates().empty()) << "the default mask never fills the list: no \"None\"";
    // The model starts with this very mask, so the call finds nothing to change. Only a different
    // mask fills the list from the folder.
    model.SetMask("*.*;");
    EXPECT_TRUE(model.Templates().empty()) << "setting the same mask changes nothing";

    model.SetMask("*.ogg_txt;*.jav_txt;*.ocx_txt");
    // "None" stands first and is left out of the sort. The files are sorted because the test does
    // not rely on the order the folder gives them in.
    std::vector<std::string> listed(model.Templates().begin() + 1, model.Templates().end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(model.Templates().front(), "None");
    EXPECT_EQ(listed, (std::vector<std::string>{"one.ogg_txt", "three.ocx_txt", "two.jav_txt"}));

    model.SetMask("*.lk_txt;");
    // A new mask replaces the list instead of adding to it, and the choice goes back to "None".
    EXPECT_EQ(model.Templates(), (std::vector<std::string>{"None", "other.lk_txt"}));
    EXPECT_EQ(model.TemplateIndex(), 0);
}

TEST_F(WrapperPanel, SavingGivesTheFirstPatternsExtensionAndRefillsTheList)
{
    // The mask comes first because its first pattern supplies the extension that SaveAs adds.
    model.SetMask("*.lk_txt;");
    static_cast<TStringWrapperEditor &>(model.Editor()).SetText("target=\"_top\"");
    ScriptedPrompter prompter;
    // The scripted answer has no extension, so "mine" has to become "mine.lk_txt".
    prompter.expect(
        {.kind = ScriptedPrompter::Kind::Files, .text = "Save template", .filesAnswer = {folder() + "mine"}});
    // This test has written no template, so the template folder has to be made by the model before
    // the file can be stored.
    model.SaveAs();
    EXPECT_EQ(model.CurrentTemplate(), folder() + "mine.lk_txt");
    EXPECT_TRUE(model.SaveVisible());
    EXPECT_EQ(model.Templates(), (std::vector<std::string>{"None", "mine.lk_txt"}));
    // Read back as raw bytes, so a prefix or a closing zero written into the template would make
    // the comparison fail.
    std::ifstream in(folder() + "mine.lk_txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "target=\"_top\"") << "no prefix in a template";
}

TEST_F(WrapperPanel, TemplateChoicesAskOnlyWhenTheyShould)
{
    // Written before the mask is set, since setting the mask is what reads the folder.
    writeTemplate("a.lk_txt", "from a");
    model.Confirm = true;
    model.SetMask("*.lk_txt;");
    ASSERT_EQ(model.Templates().size(), 2u);
    auto &editor = static_cast<TStringWrapperEditor &>(model.Editor());

    {
        // Each step has a prompter of its own in its own scope, so an answer meant for one step
        // cannot serve another.
        ScriptedPrompter prompter;
        prompter.expectMessage("By loading new model, current modifications will be lost. Are you sure?", plat::IdNo);
        model.ChooseTemplate(1);
        // The single space is also what choosing "None" leaves in the editor, as a later step
        // shows.
        EXPECT_EQ(editor.Text(), " ") << "refused: the text stays";
    }
    {
        ScriptedPrompter prompter; // the same choice again asks nothing
        // The load was refused, yet row 1 already counts as the choice made, so no second question
        // comes.
        model.ChooseTemplate(1);
    }
    {
        ScriptedPrompter prompter; // "None" clears without asking
        editor.SetText("typed");
        model.ChooseTemplate(0);
        EXPECT_EQ(editor.Text(), " ");
        // Clearing through "None" does not count as an edit, even though typed text was lost.
        EXPECT_FALSE(editor.Modified());
    }
    {
        ScriptedPrompter prompter;
        // The editor is unmodified at this point and the question still comes: it depends on
        // Confirm and on a new choice, not on whether the text was edited.
        prompter.expectMessage("By loading new model, current modifications will be lost. Are you sure?", plat::IdYes);
        model.ChooseTemplate(1);
        EXPECT_EQ(editor.Text(), "from a");
        EXPECT_EQ(model.FileLabel(), folder() + "a.lk_txt");
        std::optional<std::string> stream;
        model.SaveToStream(stream);
        EXPECT_EQ(stream, bytes({0, 0, 0, 0}) + "from a" + '\0') << "a loaded template is an edit the host keeps";
    }
    {
        ScriptedPrompter prompter; // "&Load..." never asks the question
        prompter.expect(
            {.kind = ScriptedPrompter::Kind::Files, .text = "Load template", .filesAnswer = {folder() + "a.lk_txt"}});
        editor.SetText("typed");
        // Typed text is replaced although Confirm is on, and the prompter expects only the file
        // dialog.
        model.Load();
        EXPECT_EQ(editor.Text(), "from a");
    }
}

TEST_F(WrapperPanel, ReferenceButtonsInsertWhatThePickGivesAndNothingWhenCancelled)
{
    std::vector<std::pair<int, std::int32_t>> asked;
    std::int32_t answer = -1;
    // The pick answers by changing the value in place. Leaving it at the -1 it was given is how a
    // cancelled pick looks to the model.
    model.OnGetRif = [&](int subtype, std::int32_t &value) {
        asked.emplace_back(subtype, value);
        if (answer >= 0)
            value = answer;
    };
    auto &editor = static_cast<TStringWrapperEditor &>(model.Editor());
    model.LoadFromStream(nullptr);

    // With false as second argument the pick is asked for an object; with true a generic reference
    // goes in without asking.
    EXPECT_FALSE(model.InsertReference(RefImage, false)) << "cancelled pick";
    EXPECT_EQ(editor.Text(), "");
    EXPECT_FALSE(editor.Modified());

    answer = 0x1234;
    EXPECT_TRUE(model.InsertReference(RefImage, false));
    EXPECT_TRUE(model.InsertReference(RefImage, true));
    EXPECT_TRUE(model.InsertReference(RefLink, true));
    EXPECT_TRUE(model.InsertReference(RefTextPage, false));
    answer = 7;
    EXPECT_TRUE(model.InsertReference(RefMainObject, false));
    answer = -1;
    // The pick leaves the value alone as in a cancel, but this time it was given 7, the last main
    // object. The value is still not negative, so the reference is inserted.
    EXPECT_TRUE(model.InsertReference(RefMainObject, false)) << "the last main object is offered again";
    EXPECT_TRUE(model.InsertReference(RefSizeX, true));
    EXPECT_TRUE(model.InsertReference(RefSizeY, true));
    // Five questions for nine calls: the generic image and link and the two sizes never ask. The
    // last entry starts at 7 where the others start at -1.
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::int32_t>>{{21, -1}, {21, -1}, {23, -1}, {24, -1}, {24, 7}}));

    std::optional<std::string> stream;
    ASSERT_GT(model.SaveToStream(stream), 0u);
    // A code is "!Ref", a letter for the kind, a colon and the value as eight hexadecimal digits:
    // 0x1234 becomes 00001234 and the generic -1 becomes ffffffff.
    EXPECT_EQ(*stream, bytes({0, 0, 0, 0}) +
                           "!RefI:00001234!RefI:ffffffff!RefL:ffffffff!RefP:00001234"
                           "!RefF:00000007!RefF:00000007!RefX:ffffffff!RefY:ffffffff" +
                           '\0');
}

TEST_F(WrapperPanel, PrototypeReferencesCarryTheirEntry)
{
    model.Parameters = {"width", "height"};
    model.Files = {"a.class"};
    EXPECT_TRUE(model.InsertParameter(1));
    EXPECT_TRUE(model.InsertFile(0));
    // There is one file, so index 1 is out of range and adds nothing to the text.
    EXPECT_FALSE(model.InsertFile(1));
    // A parameter is written by its name, a file by its index in eight hexadecimal digits; both
    // codes end in a further exclamation mark.
    EXPECT_EQ(model.Editor().Text(), "!ReCP:height!!ReCF:00000000");
}

TEST_F(WrapperPanel, AReferenceTheEditorCannotPlaceTellsTheUserAndDesignModeInsertsNothing)
{
    // An editor that refuses every reference. It is declared before the model that holds a pointer
    // to it, so it is destroyed after it.
    struct NoBox : TStringWrapperEditor {
        bool InsertReference(const TReference &) override { return false; }
    } editor;
    TWrapperPanelModel boxless(program.path().toStdString(), &editor);
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("The reference could not be inserted: there is no text to insert it in. Please report "
                               "this fault to the maker of the program.");
        // A generic reference skips the pick, so the message can only come from the failed
        // insertion.
        EXPECT_FALSE(boxless.InsertReference(RefImage, true));
    }
    int asked = 0;
    // The pick would give a valid value, so a count of 0 shows that design mode stops before it is
    // asked. The size reference, which needs no pick, is held back as well.
    model.OnGetRif = [&](int, std::int32_t &value) { ++asked, value = 3; };
    model.DesignMode = true;
    EXPECT_FALSE(model.InsertReference(RefImage, false));
    EXPECT_FALSE(model.InsertReference(RefSizeX, true));
    EXPECT_EQ(asked, 0) << "design mode never asks for an object";
    EXPECT_EQ(model.Editor().Text(), "");
}

TEST_F(WrapperPanel, PropertiesOfAReferenceAskWhatItsSubtypeNeeds)
{
    model.Parameters = {"width", "height", "src"};
    model.Files = {"a.class", "b.jar"};
    std::int32_t pick = -1; // the pick's answer; -1 leaves the value as it was
    std::vector<std::pair<int, std::int32_t>> picked;
    model.OnGetRif = [&](int subtype, std::int32_t &value) {
        // The value is recorded before it is changed, so the list shows what the pick was offered.
        picked.emplace_back(subtype, value);
        // Only -1 means no answer here, so that another negative value such as -7 can be passed on
        // to the model.
        if (pick != -1)
            value = pick;
    };
    // The choice list's answer: nothing (cancel), or the row selected when OK is pressed (-1 for none).
    std::optional<int> choice;
    std::vector<std::pair<std::vector<std::string>, int>> shown;
    model.OnChooseFromList = [&](TFlistModel &list) {
        // Recorded before the answer moves ItemIndex, so it holds the row the model preselected.
        shown.emplace_back(list.Items, list.ItemIndex);
        if (!choice)
            return false;
        // The row is set before Ok is called, as when a user selects an entry and then presses the
        // button. Returning false without touching the list is a cancel.
        list.ItemIndex = *choice;
        list.Ok();
        return true;
    };
    struct Case {
        const char *what;
        TReference before;
        std::int32_t pick;
        std::optional<int> choice;
        bool changed;
        TReference after;
    } cases[] = {
        {"image: the pick's answer", {RefImage, 5, ""}, 9, {}, true, {RefImage, 9, ""}},
        {"page: a cancelled pick keeps the value", {RefLink, 5, ""}, -1, {}, true, {RefLink, 5, ""}},
        {"main object: a negative answer is taken too", {RefMainObject, 5, ""}, -7, {}, true, {RefMainObject, -7, ""}},
        {"size references have no properties", {RefSizeX, -1, ""}, 9, {}, false, {RefSizeX, -1, ""}},
        {"parameter: the chosen entry", {RefParameter, 0, "height"}, -1, 2, true, {RefParameter, 2, "src"}},
        {"parameter: OK with nothing chosen", {RefParameter, 1, "height"}, -1, -1, true, {RefParameter, -1, "Undef"}},
        {"parameter: cancelled", {RefParameter, 1, "height"}, -1, {}, false, {RefParameter, 1, "height"}},
        {"file: the chosen entry", {RefFile, 0, "a.class"}, -1, 1, true, {RefFile, 1, "b.jar"}},
    };
    for (const Case &c : cases) {
        pick = c.pick;
        choice = c.choice;
        TReference reference = c.before;
        // The result tells whether the reference was taken over, not whether it differs: a
        // cancelled pick gives true with the old value, while a cancelled list gives false. OK
        // with no row selected stores index -1 and the text "Undef".
        EXPECT_EQ(model.EditReference(reference), c.changed) << c.what;
        EXPECT_EQ(reference, c.after) << c.what;
    }
    EXPECT_EQ(picked, (std::vector<std::pair<int, std::int32_t>>{{21, 5}, {22, 5}, {24, 5}}))
        << "the pick starts at the reference's value";
    // What the list preselected: the parameter equal to the stored text, the file at the stored index.
    ASSERT_EQ(shown.size(), 4u);
    // The reference stored index 0 with the text "height", which stands at row 1: for a parameter
    // the text decides, not the index.
    EXPECT_EQ(shown[0], (std::pair{model.Parameters, 1}));
    EXPECT_EQ(shown[3], (std::pair{model.Files, 0}));
    TReference unknown{RefParameter, 0, "gone"};
    // The last case left a choice of 1 behind; without the reset the list would be accepted
    // instead of cancelled.
    choice.reset();
    model.EditReference(unknown);
    // The stored index 0 would be a valid row, but it is not used as a fallback.
    EXPECT_EQ(shown.back().second, -1) << "a text no longer in the list preselects nothing";
}

TEST_F(WrapperPanel, TheMenusFollowTheKindTheInsertionSwitchesAndTheEditorsState)
{
    struct Case {
        const char *what;
        TWrapperKind kind;
        bool obj, dim, text;
        bool objectSelected, textSelected, canUndo;
        // The cases name only the commands that should be on. Fields left out take their defaults,
        // so a command offered by mistake fails the comparison as well.
        TWrapperCommands expected;
    } cases[] = {
        {"plain host",
         TWrapperKind::wkNormal,
         false,
         false,
         false,
         false,
         false,
         false,
         {.InsertMenu = true, .ReferenceBar = true, .TemplateBar = true}},
        {"multimedia host",
         TWrapperKind::wkNormal,
         true,
         true,
         true,
         false,
         false,
         false,
         {.InsertMenu = true,
          .TextPage = true,
          .SizeRefs = true,
          .MainObject = true,
          .ReferenceBar = true,
          .TemplateBar = true}},
        {"album host with a text selection",
         TWrapperKind::wkNormal,
         false,
         false,
         true,
         false,
         true,
         false,
         {.InsertMenu = true, .TextPage = true, .ReferenceBar = true, .TemplateBar = true, .Cut = true, .Copy = true}},
        {"a selected reference",
         TWrapperKind::wkNormal,
         false,
         false,
         false,
         true,
         false,
         true,
         {.InsertMenu = true, .ReferenceBar = true, .TemplateBar = true, .Cut = true, .Copy = true, .Undo = true}},
        {"prototype",
         TWrapperKind::wkPrototype,
         false,
         true,
         false,
         false,
         false,
         true,
         {.SizeRefs = true, .ParameterBar = true, .Undo = true}},
    };
    for (const Case &c : cases) {
        model.Kind = c.kind;
        model.CanInsObj = c.obj, model.CanInsDim = c.dim, model.CanInsText = c.text;
        // Cut and copy come with either kind of selection, and undo follows canUndo alone. The
        // prototype kind drops the insert menu and both normal bars for the parameter bar, but
        // still follows CanInsDim.
        EXPECT_EQ(model.Commands(c.objectSelected, c.textSelected, c.canUndo), c.expected) << c.what;
    }
}

TEST(WrapperFloatList, KeysAndClicksAcceptAndAnythingElseClosesWithoutAChoice)
{
    using E = TFloatListModel::Event;
    struct Step {
        E event;
        // Only clicks carry a row; the other events leave it at -1.
        int row = -1;
    };
    struct Case {
        const char *what;
        std::vector<std::string> items;
        // Setting -1 removes the row a new list starts on, which shows that Enter then falls back
        // to entry 0.
        int current; // the row made current before the events
        std::vector<Step> steps;
        bool open;
        std::optional<int> chosen;
    } cases[] = {
        {"Enter takes the first entry", {"a", "b"}, -1, {{E::Enter}}, false, 0},
        {"Enter takes the current entry", {"a", "b"}, 1, {{E::Enter}}, false, 1},
        {"a click takes the entry clicked", {"a", "b", "c"}, -1, {{E::Click, 2}}, false, 2},
        {"a double click too", {"a", "b"}, -1, {{E::DoubleClick, 1}}, false, 1},
        {"a click beside the entries keeps it open", {"a"}, -1, {{E::Click, 5}}, true, std::nullopt},
        {"Escape", {"a"}, -1, {{E::Escape}}, false, std::nullopt},
        {"leaving the list", {"a"}, -1, {{E::FocusLost}}, false, std::nullopt},
        {"the program deactivated", {"a"}, -1, {{E::Deactivated}}, false, std::nullopt},
        {"nothing after closing", {"a", "b"}, -1, {{E::Escape}, {E::Click, 1}}, false, std::nullopt},
        {"Enter on an empty list", {}, -1, {{E::Enter}}, false, std::nullopt},
    };
    for (const Case &c : cases) {
        TFloatListModel list(c.items);
        // Checked before SetCurrent puts the case's own row in its place.
        EXPECT_EQ(list.Current(), c.items.empty() ? -1 : 0) << c.what;
        list.SetCurrent(c.current);
        // Steps go on after the list has closed: a click on row 1 after Escape must not turn into
        // a choice. A click on row 5 of a one-entry list is out of range and leaves it open.
        for (const Step &s : c.steps)
            list.Handle(s.event, s.row);
        EXPECT_EQ(list.Open(), c.open) << c.what;
        EXPECT_EQ(list.Chosen(), c.chosen) << c.what;
    }
}

// Rectangles are left, top, width, height. The list is 200 wide and 16 high for each entry, plus
// 2; rows stop at ten, so 25 entries give 10 * 16 + 2 = 162.
TEST(WrapperFloatList, DropsBelowTheButtonUnlessTheScreenEndsThere)
{
    const TFloatListRect screen{0, 0, 800, 600};
    struct Case {
        const char *what;
        TFloatListRect button;
        int count;
        // A button at 414 ends at 438, and 438 + 162 = 600 just fits the screen. One at 500 would
        // need 524 + 162 = 686, so the list goes above it, at 338. At the right, 700 + 200 passes
        // 800, so the left edge moves to 600.
        TFloatListRect expected;
    } cases[] = {
        {"below", {100, 100, 80, 24}, 3, {100, 124, 200, 3 * 16 + 2}},
        {"ten entries at most", {100, 100, 80, 24}, 25, {100, 124, 200, 10 * 16 + 2}},
        {"empty", {100, 100, 80, 24}, 0, {100, 124, 200, 2}},
        {"above at the bottom", {100, 500, 80, 24}, 10, {100, 500 - 162, 200, 162}},
        {"exactly to the bottom stays below", {100, 414, 80, 24}, 10, {100, 438, 200, 162}},
        {"shifted left at the right", {700, 100, 80, 24}, 1, {600, 124, 200, 18}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceFloatList(c.button, screen, 16, c.count), c.expected) << c.what;
}

} // namespace
