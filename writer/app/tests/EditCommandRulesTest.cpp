// The editing commands' decisions without a window: the edit password, the items of each mode, what the edited
// control turns on, the window's own keys, search again by page and mode, browsing by number, the status texts
// and the formatting rules.
#include "writer/app/EditCommandRules.h"
#include "writer/app/FormatCommandRules.h"
#include "writer/app/PageBrowsingRules.h"
#include "writer/app/StatusBarTexts.h"

#include <gtest/gtest.h>

#include <set>

using namespace writerapp;

namespace {

// The lambda handed to EditModeAllowed stands in for the password prompt, and an empty optional
// from it means the prompt was cancelled. The comparison is exact: "secret" and "Secret " both
// fail against "Secret". A cancel is refused in the same way as a wrong answer.
TEST(EditMode, ThePasswordIsExactAndCancelCountsAsWrong)
{
    struct Case {
        const char *password;
        std::optional<std::string> answer;
        bool allowed, asked;
    };
    // The passwords "." and "" let the user in without a prompt, so their answer column is never
    // read and asked stays false.
    const Case cases[] = {
        {".", std::nullopt, true, false},
        {"", std::nullopt, true, false},
        {"Secret", std::string("Secret"), true, true},
        {"Secret", std::string("secret"), false, true},
        {"Secret", std::string("Secret "), false, true},
        {"Secret", std::string(""), false, true},
        {"Secret", std::nullopt, false, true},
    };
    for (const Case &c : cases) {
        // Set only inside the lambda, so it shows whether the rule called the prompt at all, apart
        // from the result it returned.
        bool asked = false;
        const bool allowed = EditModeAllowed(c.password, [&] {
            asked = true;
            return c.answer;
        });
        EXPECT_EQ(allowed, c.allowed) << c.password << " / " << c.answer.value_or("<cancel>");
        EXPECT_EQ(asked, c.asked) << c.password;
    }
}

TEST(EditMode, OnlyReloadIsAPreviewItemAndNoItemIsListedTwice)
{
    // insert() reports false in second when the name is already in the set, which is how a
    // duplicate item fails the test.
    std::set<std::string> seen;
    for (const TModeItem &item : EditModeItems()) {
        EXPECT_TRUE(seen.insert(item.name).second) << item.name;
        const bool reload = std::string(item.name) == "Reload pa&ge";
        // The two expectations are opposites, so each item must show in exactly one mode. The
        // second argument is true for edit mode and false for preview.
        EXPECT_EQ(VisibleInMode(item.rule, true), !reload) << item.name;
        EXPECT_EQ(VisibleInMode(item.rule, false), reload) << item.name;
    }
    EXPECT_TRUE(seen.count("ToolbarEdit"));
    EXPECT_TRUE(seen.count("&Undo"));
    EXPECT_FALSE(seen.count("&Copy")) << "copying changes nothing and stays in preview mode";
}

TEST(EditMode, TheEditedControlChoosesToolbarsRulerTextItemsAndObjectMenu)
{
    using K = TEditedKind;
    using M = TObjectMenu;
    // The toolbars are bit flags joined with |. An embedded text box gets this same set plus
    // tbTable, because its text sits in a table.
    const unsigned text = tbInsert | tbFormat | tbParagraph;
    const std::pair<K, TEditStart> table[] = {
        {K::Picture, {tbImage, false, false, M::Image, TRefresh::Image}},
        {K::Table, {tbTable, true, true, M::Table, TRefresh::Text}},
        {K::FloatingFrame, {tbFloating, false, false, M::Floating, TRefresh::Floating}},
        {K::TextBox, {text, true, true, M::None, TRefresh::Text}},
        {K::EmbeddedTextBox, {text | tbTable, true, true, M::Table, TRefresh::Text}},
        {K::FormButton, {0, false, false, M::Button, TRefresh::Object}},
        {K::OtherObject, {0, false, false, M::Object, TRefresh::Object}},
        {K::Other, {0, false, false, M::None, TRefresh::Object}},
    };
    for (const auto &[kind, row] : table)
        EXPECT_EQ(EditStartFor(kind), row) << static_cast<int>(kind);
}

// Ctrl+C gives Copy, but Ctrl+C with another modifier held, or C alone, gives None. Read-only does
// not block the Ctrl commands: Ctrl+Z still yields Undo there. Up and PageDown without Ctrl yield
// FocusHost when the host is read-only, while PageUp in an editable one yields None and is left to
// the control.
TEST(EditKeys, CtrlMustBeTheOnlyModifierAndPageKeysFocusAReadOnlyHost)
{
    using C = TKeyCommand;
    struct Case {
        TKey key;
        bool ctrl, other, readOnly;
        C expected;
    };
    const Case cases[] = {
        {TKey::C, true, false, false, C::Copy},       {TKey::V, true, false, false, C::Paste},
        {TKey::X, true, false, false, C::Cut},        {TKey::Z, true, false, true, C::Undo},
        {TKey::C, true, true, false, C::None},        {TKey::C, false, false, false, C::None},
        {TKey::Other, true, false, false, C::None},   {TKey::PageDown, false, false, true, C::FocusHost},
        {TKey::Up, false, false, true, C::FocusHost}, {TKey::PageUp, false, false, false, C::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyCommandFor(c.key, c.ctrl, c.other, c.readOnly), c.expected)
            << static_cast<int>(c.key) << c.ctrl << c.other << c.readOnly;
}

// The search window as the tests see it: what it was asked to do.
class FakeSearchDialog : public TSearchAgainPort {
public:
    bool open = false, replacePage = false, onTop = false;
    // Keeps the calls in the order they arrive, so a case can check sequence as well as content:
    // F4 on the replace page in preview must open the word page before it restores the main
    // window.
    std::vector<std::string> calls;
    bool DialogOpen() const override { return open; }
    bool OnReplacePage() const override { return replacePage; }
    bool StaysOnTop() const override { return onTop; }
    void OpenOnWordPage() override { calls.push_back("word page"); }
    void SearchAgainInPage() override { calls.push_back("in page"); }
    void ReplaceAgain() override { calls.push_back("replace"); }
    void ContinueInDocument() override { calls.push_back("document"); }
    void RestoreMainWindow() override { calls.push_back("restore"); }
};

TEST(SearchAgain, F3AndF4ByDialogPageAndMode)
{
    enum Page { Closed, Word, Replace };
    struct Case {
        Page page;
        bool edit, onTop;
        std::vector<std::string> f3, f4;
    };
    // The replace page is where mode matters. In edit mode F3 repeats the replacement and F4 does
    // nothing. In preview F3 does nothing and F4 goes to the word page, followed by a restore of
    // the main window unless the dialog stays on top.
    const Case cases[] = {
        {Closed, true, false, {"word page"}, {"word page"}},   {Word, true, false, {"in page"}, {"document"}},
        {Word, false, false, {"in page"}, {"document"}},       {Replace, true, false, {"replace"}, {}},
        {Replace, false, false, {}, {"word page", "restore"}}, {Replace, false, true, {}, {"word page"}},
    };
    for (const Case &c : cases) {
        FakeSearchDialog d;
        d.open = c.page != Closed;
        d.replacePage = c.page == Replace;
        d.onTop = c.onTop;
        // This function takes the preview flag, hence the negation, while SearchAgainInDocument
        // below takes the edit flag. Giving both the same value would test one of them in the
        // wrong mode.
        SearchAgainInPage(d, !c.edit);
        EXPECT_EQ(d.calls, c.f3) << "F3 page " << c.page << " edit " << c.edit;
        // Drops what F3 recorded; otherwise the F4 expectation would also see those calls.
        d.calls.clear();
        SearchAgainInDocument(d, c.edit);
        EXPECT_EQ(d.calls, c.f4) << "F4 page " << c.page << " edit " << c.edit;
    }
}

TEST(PageBrowse, TypedNumbers)
{
    // Ten slots, of which 1, 3, 4 and 7 are deleted.
    const auto isFree = [](int p) { return p == 1 || p == 3 || p == 4 || p == 7; };
    // The distance d is the typed number minus the current page, and a deleted target is left by
    // adding d again until a live page or an end is reached. Typing 1 from page 3 gives d = -2:
    // slot 1 is deleted, the next is -1, so the result is 0. With d = 0 no step could ever leave
    // the slot. The flag in the expected target marks a new page.
    struct Case {
        const char *typed;
        int current;
        TPageTarget expected;
    };
    const Case cases[] = {
        {"5", 2, {5, false}},   // a live page
        {"3", 2, {5, false}},   // a deleted slot skips upward by the distance moved: 3, 4, 5
        {"3", 1, {5, false}},   // by 2: 3, 5
        {"4", 6, {2, false}},   // downward by 2: 4, 2
        {"7", 8, {6, false}},   // downward by 1
        {"7", 5, {9, false}},   // by 2: 7, 9
        {"1", 3, {0, false}},   // by -2 stops at 0
        {"3", 3, {3, false}},   // d = 0 stays on the deleted slot
        {"10", 2, {10, true}},  // the end: red, a new page numbered by the slot count
        {"25", 2, {10, true}},  //
        {"abc", 4, {0, false}}, // not a number gives 0
        {"-3", 4, {0, false}},  //
        {" 6 ", 4, {6, false}}, //
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypedPageTarget(TypedPageValue(c.typed), c.current, 10, isFree), c.expected)
            << c.typed << " from " << c.current;
}

// The same skipping with a fixed step: from 2 by 1, slot 3 is deleted, so 4. With ten slots the
// last page is 9, and one more step gives 10, the number the new page would have.
TEST(PageBrowse, PageUpAndDownByOne)
{
    const auto isFree = [](int p) { return p == 3; };
    struct Case {
        int value, step;
        TPageTarget expected;
    };
    const Case cases[] = {
        {2, 1, {4, false}},  // over the deleted slot
        {4, -1, {2, false}}, //
        {0, -1, {0, false}}, // never below 0
        {9, 1, {10, true}},  // the last page: red and a new page
        {1, 1, {2, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SteppedPageTarget(c.value, c.step, 10, isFree), c.expected) << c.value << " " << c.step;
}

TEST(PageBrowse, RecentPagesOfAnOpenedDocument)
{
    // A long document is cut to its first 15 pages, numbered 0 to 14; one of three pages lists
    // them all.
    EXPECT_EQ(FirstRecentPages(40).size(), 15u);
    EXPECT_EQ(FirstRecentPages(40).front(), 0);
    EXPECT_EQ(FirstRecentPages(40).back(), 14);
    EXPECT_EQ(FirstRecentPages(3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(RecentPageCaption("Intro", 12), "Intro (@12)");
}

TEST(StatusTexts, ThePanelsForTextPicturesFloatingFramesAndObjects)
{
    // The page count is shown as the highest page number, so 10 pages print as "/9". Percentages
    // come from current over original size, 200 of 400 giving 50, and an original size of 0 gives
    // 0 instead of a division by zero. The original size is left out when it equals the current
    // one. Export progress is cut to a whole number: 3 of 8 is 37.5, shown as 37. Trailing spaces
    // are part of the expected text.
    const std::pair<std::string, std::string> cases[] = {
        {TextSelectionPanel({"Title", false, 3, 10, "Pag3", true}), "Text: \"Title\" @3/9; \"Pag3\""},
        {TextSelectionPanel({"Title", false, 3, 10, "left", false}), "Text: \"Title\" @3/9; Frame: \"left\""},
        {TextSelectionPanel({"Draft", true, 0, 10, "Pag3", true}), "Text: \"Draft\" (new page); \"Pag3\""},
        {PreviewTextPanel("Title"), "Text: \"Title\" "},
        {CaretPanel(2, 17), "2: 17"},
        {PictureSizePanel(200, 100, 400, 200, false), "200x100 (400x200)"},
        {PictureSizePanel(200, 100, 400, 200, true), "50x50 % (400x200)"},
        {PictureSizePanel(400, 200, 400, 200, false), "400x200"},
        {PictureSizePanel(30, 20, 0, 0, true), "0x0 % (0x0)"},
        {FloatingSizePanel(50, 40, true), "50x40 %"},
        {FloatingPanel(true, false, "", "Side"), "Independent frame. (non definita); \"Side\" "},
        {FloatingPanel(true, true, "Menu", "Side"), "Independent frame. Text: \"Menu\" ; \"Side\" "},
        {FloatingPanel(false, false, "", ""), "Independent frame. "},
        {ObjectPanel(20, false), "Elemento di modulo. "},
        {ObjectPanel(20, true), " "},
        {ObjectPanel(22, false), "Bottone di modulo. "},
        {ObjectPanel(24, false), "Oggetto multimediale. "},
        {ObjectPanel(3, false), " "},
        {DocModifiedPanel(true), "HY modified"},
        {PageModifiedPanel(false), ""},
        {ExportProgressText(2, 3, 8), "Exporting, phase 2: 37%"},
        {ExportProgressText(10, 0, 0), "Exporting, phase 10: 0%"},
    };
    for (const auto &[got, expected] : cases)
        EXPECT_EQ(got, expected);
}

TEST(FormatRules, FontSizeListButtonsIndentsRulerAndNames)
{
    // Numbers below 1 are raised to 1, while text that is no number, is empty or does not fit an
    // int falls back to 10.
    const std::pair<const char *, int> sizes[] = {{"0", 1}, {"-4", 1},  {"x", 10},
                                                  {"", 10}, {"14", 14}, {"99999999999", 10}};
    for (const auto &[text, size] : sizes)
        EXPECT_EQ(FontSizeFrom(text), size) << text;

    EXPECT_EQ(NumberingFromButtons(true, false), nbBullet);
    EXPECT_EQ(NumberingFromButtons(false, true), nbNumbered);
    EXPECT_EQ(NumberingFromButtons(false, false), nbNone);

    // Indents move in steps of 10 on the first value. From 5 a step down would go negative, so it
    // stops at 0 and the second value is cleared as well; from 25 it goes to 15 and the second
    // value stays. Increasing leaves the second value alone.
    EXPECT_EQ(ReduceIndent({5, 8}), (TIndents{0, 0}));
    EXPECT_EQ(ReduceIndent({25, 10}), (TIndents{15, 10}));
    EXPECT_EQ(ReduceIndent({10, 0}), (TIndents{0, 0}));
    EXPECT_EQ(IncreaseIndent({5, 8}), (TIndents{15, 8}));
    // The fraction is cut off, not rounded: 12.7 gives 12.
    EXPECT_EQ(RulerUnits(12.7), 12);

    // The lower-case "new style 0" checks that a name differing only in case counts as taken:
    // numbers 0 and 1 are both in use, so the proposal is 2.
    const std::set<std::string> styles = {"new style 0", "New style 1", "Heading"};
    const auto exists = [&](const std::string &name) {
        for (const std::string &s : styles)
            if (s.size() == name.size() && std::equal(s.begin(), s.end(), name.begin(), [](char a, char b) {
                    // std::tolower is undefined for negative values, which a plain char may hold
                    // for non-ASCII letters, hence the casts. The size check must come first,
                    // because std::equal reads as many characters from name as s has.
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return true;
        return false;
    };
    EXPECT_EQ(ProposedStyleName(exists), "New style 2");
}

TEST(FormatRules, AFontPickedInTheListAndConfirmedWithReturnAppliesOnce)
{
    // ReturnApplies changes state as well as answering: the first call after a pick returns false
    // and uses the pick up, so the next returns true. The order of these calls is therefore part
    // of the test.
    TFontNameReturn box;
    box.ListOpened();
    box.Picked();
    EXPECT_FALSE(box.ReturnApplies()) << "the pick already applied it";
    EXPECT_TRUE(box.ReturnApplies()) << "a later Return after typing applies";
    // Opening the list without picking must not hold Return back.
    box.ListOpened();
    EXPECT_TRUE(box.ReturnApplies());
}

} // namespace
