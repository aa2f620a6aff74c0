// The search window's logic on a scripted page host: the word criterion, the page search that completes and
// starts again, the search through following pages, the list of matching pages with protected pages asked for
// once, keywords, the fields that move into the main word, replacing with and without confirmation, the reader's
// missing replace page, the kept switches, and the page picker's list.
#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uOptionStore.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMainForm.h"
#include "testing/ReaderRunning.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/dialogs/choosers/PagePickerModel.h"
#include "writer/dialogs/search/SearchWindowModel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// A page host whose pages hold a number of occurrences of whatever is looked for; FindNext walks them.
class ScriptedHost : public TSearchHost {
public:
    // A page that is not in the map counts as having no occurrences, since operator[] gives 0 for
    // it.
    std::map<int, int> occurrences; // page -> occurrences
    // The hits already walked on the shown page; 0 stands for the page start.
    int page = 0, at = 0;
    std::uint8_t options = 0;
    bool readOnly = false;
    // The calls in order, for tests that compare the sequence. Setting options and asking for the
    // page number or the read-only state leave no entry.
    std::vector<std::string> log;

    int MainPageNumber() const override { return page; }
    // Showing a page also goes back to its start, so its hits are counted afresh.
    void ShowPage(int p) override
    {
        page = p;
        at = 0;
        log.push_back("show " + std::to_string(p));
    }
    void SetSearchOptions(std::uint8_t o) override { options = o; }
    // The text is logged but not compared. With one occurrence the first call moves from 0 to 1
    // and succeeds; the second finds 1 >= 1 and fails without moving.
    bool FindNext(const std::string &text) override
    {
        log.push_back("next " + text);
        if (at >= occurrences[page])
            return false;
        ++at;
        return true;
    }
    // Goes through FindNext, so one call leaves two log entries, "first cat" and then "next cat".
    bool FindFirst(const std::string &text) override
    {
        log.push_back("first " + text);
        at = 0;
        return FindNext(text);
    }
    // Unlike FindFirst this leaves a single log entry. With hits it steps onto the first (at
    // becomes 1); without any it returns false and stays at 0.
    bool FindFirstInMainPage(const std::string &text) override
    {
        log.push_back("main " + text);
        at = 0;
        return occurrences[page] > 0 && (++at, true);
    }
    void CaretToPageStart() override
    {
        at = 0;
        log.push_back("start");
    }
    bool ReadOnly() const override { return readOnly; }
    void NestedOff() override { log.push_back("nested off"); }
};

// Records the replacement texts and changes nothing on the host: a replaced hit still counts as an
// occurrence there, and a walk ends because the host's position moves on.
class Replacer : public TReplaceService {
public:
    std::vector<std::string> done;
    void ReplaceSelection(const std::string &with) override { done.push_back(with); }
};

using testing_support::ReaderRunning;

class Search : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    // Holds the status text and the ready state that the tests read back after a search; declared
    // after the document it points to.
    FakeMainForm main{&doc};
    ScriptedHost host;
    Replacer replacer;

    // Takes lists of page pointers as well as lists of entries held by value. The choice must be
    // made by if constexpr, because the branch for the other kind would not compile.
    template <typename Found> std::vector<int> numbers(const std::vector<Found> &pages)
    {
        std::vector<int> out;
        for (const Found &p : pages) {
            if constexpr (std::is_pointer_v<Found>)
                out.push_back(p->Number);
            else
                out.push_back(p.Number);
        }
        return out;
    }
};

TEST_F(Search, TheWordCriterionPairsAndOrWordsAndMindsCaseOnlyWhenAsked)
{
    TVekoggetto *both = b.page("p", "The cat met the dog.");
    TVekoggetto *cat = b.page("q", "Only a Cat here.");
    TVekoggetto *mouse = b.page("r", "A mouse.");
    // The expected result is the word to look for on the page, and an empty string means that the
    // page does not match. "cat" and "dog" form one pair, "mouse" and the fourth word the other;
    // both words of a pair must be present, and either pair is enough.
    struct Case {
        TVekoggetto *page;
        const char *w1, *w2, *w3, *w4;
        bool matchCase;
        const char *result;
    } cases[] = {
        {both, "cat", "dog", "", "", false, "cat"},
        {cat, "cat", "dog", "", "", false, ""},
        {mouse, "cat", "dog", "mouse", "", false, "mouse"},
        {cat, "cat", "dog", "mouse", "", false, ""},
        {cat, "cat", "", "", "", false, "cat"},       // an empty second word: the first decides
        {cat, "", "cat", "", "", false, "cat"},       // an empty first word: the second takes its place
        {mouse, "", "", "mouse", "", false, "mouse"}, // an empty first pair: the second pair decides
        {mouse, "", "", "", "mouse", false, "mouse"},
        {cat, "", "", "", "", false, ""},
        {cat, "Cat", "", "", "", false, "cat"},
        {cat, "cat", "", "", "", true, ""},
        {cat, "Cat", "", "", "", true, "Cat"},
    };
    // Without match case the result comes back in lower case, so "Cat" gives "cat"; with it the
    // word keeps its spelling, and "cat" no longer matches "Cat".
    for (const Case &c : cases)
        EXPECT_EQ(WordCriterion(*c.page, c.w1, c.w2, c.w3, c.w4, c.matchCase), c.result)
            << c.w1 << "/" << c.w2 << "/" << c.w3 << "/" << c.w4 << " case " << c.matchCase;
}

TEST_F(Search, ThePageSearchReportsCompletionAtTheLastHitAndStartsAgainFromThePageStart)
{
    b.page("p", "x");
    host.occurrences[0] = 1;
    TFcercaModel model(&doc, &host, &replacer);
    model.Word = "cat";
    // IgnoreCaps is the opposite of the host's match-case option, so false here is what switches
    // that option on.
    model.IgnoreCaps = false;
    model.WholeWord = true;

    model.PageSearch();
    EXPECT_EQ(model.PageSearchCaption, TFcercaModel::PageSearchFound);
    EXPECT_TRUE(model.PageSearchEnabled);
    EXPECT_EQ(host.options, 3) << "whole words and match case";
    EXPECT_TRUE(main.ready) << "ready again after the search";

    // The single hit is used up, so this search fails and completes.
    model.PageSearch();
    EXPECT_EQ(main.status, "Page search complete");
    EXPECT_EQ(model.PageSearchCaption, "Page search complete");
    EXPECT_FALSE(model.PageSearchEnabled);
    // Completion puts the caret back at the page start. That is why the search after the next
    // typing finds the first hit again instead of failing once more.
    EXPECT_EQ(host.log.back(), "start");
    model.FieldChanged(TFcercaModel::Field::Word);
    EXPECT_TRUE(model.PageSearchEnabled) << "typing enables the button again";
    model.PageSearch();
    EXPECT_EQ(model.PageSearchCaption, TFcercaModel::PageSearchFound) << "the first hit again";
    // Several searches for the same word leave one history entry.
    EXPECT_EQ(model.WordHistory, (std::vector<std::string>{"cat"}));

    model.Word.clear();
    // Emptied so that an empty log afterwards proves that the host was not asked for anything.
    host.log.clear();
    model.PageSearch();
    EXPECT_TRUE(host.log.empty()) << "an empty word searches nothing";
}

TEST_F(Search, TheSearchThroughPagesShowsTheNextMatchingPageAndEndsOnPageZero)
{
    b.page("p0", "cat");
    b.page("p1", "nothing");
    b.page("p2", "a cat and a dog");
    b.page("p3", "cat");
    // The page's text held "cat", so a search that failed to pass over freed slots would stop
    // here.
    doc.Objects().GetObject(testoHtml, 3)->ResetRecord(); // a freed slot
    TFcercaModel model(&doc, &host, &replacer);
    model.Word = "cat";
    model.And1 = "dog";
    // The host has no occurrences scripted although the document text matches, so the look into
    // the main page fails and the fallback below is taken. Page 0 has no "dog" and page 1 neither
    // word, which leaves page 2.
    host.page = 0;
    model.HypertextSearch();
    EXPECT_EQ(host.page, 2);
    // The word lies in no main page: nested frames go off and it is looked for in the current box's page.
    EXPECT_EQ(host.log, (std::vector<std::string>{"show 2", "main cat", "nested off", "first cat", "next cat"}));

    host.log.clear();
    // After page 2 there is only the freed slot, so nothing more matches and the search ends by
    // showing page 0.
    model.HypertextSearch();
    EXPECT_EQ(host.log, (std::vector<std::string>{"show 0"}));
    EXPECT_EQ(main.status, "Hypertext search complete");
    EXPECT_EQ(model.PageSearchCaption, TFcercaModel::PageSearchIdle);
    EXPECT_EQ(model.And1History, (std::vector<std::string>{"dog"}));

    // The search begins with the page after the current one: from -1 that is page 0, which matches
    // once "dog" is no longer asked for.
    host.page = -1; // no page shown: page 0 is reached
    model.And1.clear();
    model.HypertextSearch();
    EXPECT_EQ(host.page, 0);

    // The list covers the whole document and not just the pages after the current one: pages 0 and
    // 2 hold "cat", page 1 does not, and slot 3 is free.
    model.ListPagesMeetingCriteria();
    EXPECT_EQ(numbers(model.Results), (std::vector<int>{0, 2}));
}

// Pages of one password slot are asked for once per search; a cancelled prompt passes those pages over and the
// search goes on.
TEST_F(Search, ProtectedPagesAreAskedForOncePerSearchAndCancelSkipsThem)
{
    // Keeps the reader's identity for the length of this test.
    ReaderRunning reader;
    doc.PrivateFolder().SetPasswordStoreName(testing_support::testRoot() + "/book.kvx");
    // Encodes the page's bytes with the password "open", stores the result back into the page, and
    // then marks the page with password slot 3. Both locked pages share that slot and that
    // password.
    const auto addProtected = [&](const std::string &body) {
        TVekoggetto *p = b.page("locked", body);
        plat::MemoryStream s(p->PrimaryBytes());
        EXPECT_TRUE(EncodePageStream(s, "open"));
        DocumentBuilder::setData(p, s.data());
        vek::PageEdit(*p).SetProtection(3);
        return p;
    };
    b.page("plain", "a cat");
    addProtected("a hidden cat");
    addProtected("another hidden cat");
    TFcercaModel model(&doc, &host, nullptr);
    model.Word = "cat";
    {
        // One prompt is scripted for two locked pages. It has no answer, which stands for Cancel,
        // and the plain page must still be listed.
        ScriptedPrompter prompts;
        prompts.expect({.kind = ScriptedPrompter::Kind::Input, .text = "Please insert password #3"});
        model.ListPagesMeetingCriteria();
        EXPECT_EQ(numbers(model.Results), (std::vector<int>{0}));
    }
    {
        // The cancelled prompt holds for its own search only, so this second search asks again.
        ScriptedPrompter prompts;
        prompts.expect({.kind = ScriptedPrompter::Kind::Input, .inputAnswer = "open"});
        model.ListPagesMeetingCriteria();
        EXPECT_EQ(numbers(model.Results), (std::vector<int>{0, 1, 2})) << "one answer opens both pages";
    }
}

TEST_F(Search, KeywordsListThePagesThatCarryThem)
{
    TFcercaModel model(&doc, &host, nullptr);
    model.Show();
    // There is no keyword yet, so the search gives the message and returns -1 instead of a row.
    model.Keyword = "x";
    {
        ScriptedPrompter prompts;
        prompts.expectMessage("No keywords defined. Please use \"Hypertext >Keywords\" to define keywords.");
        EXPECT_EQ(model.SearchKeyword(), -1);
    }
    // In the list these become the rows 0, 1 and 2, in the order they are made.
    TVekoggetto *animals = b.named(keyword, "Animals");
    b.named(keyword, "Plants");
    TVekoggetto *apes = b.named(keyword, "Apes");
    b.page("none");
    TVekoggetto *zoo = b.page("zoo");
    // The keyword sits in place 5 of the page, so the page is found only if more than the first
    // place is looked at.
    vek::PageEdit(*zoo).SetKeyword(5, apes->Number);
    // Leaves no keyword selected, so that the next search starts at the top of the list.
    model.ClearResults();
    EXPECT_EQ(model.SelectedKeyword, -1);
    model.Keyword = "a";
    // SearchKeyword returns a row of the list, while SelectedKeyword holds the keyword's record
    // number.
    EXPECT_EQ(model.SearchKeyword(), 0);
    EXPECT_EQ(model.KeywordPagesCaption, "Pages containing \"Animals\"");
    EXPECT_TRUE(model.KeywordPages.empty());
    // "Plants" in row 1 contains an "a" but does not begin with one, so the search goes from row 0
    // to "Apes" in row 2.
    EXPECT_EQ(model.SearchKeyword(), 2) << "the next one from the selected";
    EXPECT_EQ(model.SelectedKeyword, apes->Number);
    EXPECT_EQ(numbers(model.KeywordPages), (std::vector<int>{zoo->Number}));
    EXPECT_EQ(model.SearchKeyword(), 0) << "wrapping";
    (void)animals;
    // Both calls take rows: row 2 of the keywords is "Apes", and row 0 of its pages is the zoo
    // page, which the host then shows.
    model.KeywordSelected(2);
    model.KeywordPageSelected(0);
    EXPECT_EQ(host.page, zoo->Number);
}

TEST_F(Search, WordsTypedIntoOtherFieldsMoveIntoTheMainWordWhileItIsEmpty)
{
    using F = TFcercaModel::Field;
    TFcercaModel model(&doc, &host, nullptr);
    model.Or = "mouse";
    // The return value is the field in which the text now stands, which differs from the field
    // typed into when the text has moved.
    EXPECT_EQ(model.FieldChanged(F::Or), F::Word);
    EXPECT_EQ(model.Word, "mouse");
    EXPECT_EQ(model.Or, "");
    model.And1 = "dog";
    EXPECT_EQ(model.FieldChanged(F::And1), F::And1) << "the main word is there: it stays";
    // The main word is taken but the third is empty, so the fourth word moves up to the third
    // instead of the first.
    model.And2 = "rat";
    EXPECT_EQ(model.FieldChanged(F::And2), F::Or);
    EXPECT_EQ(model.Or, "rat");
    model.ClearWords();
    EXPECT_TRUE(model.Word.empty() && model.And1.empty() && model.Or.empty() && model.And2.empty());
}

TEST_F(Search, ReplacingAsksAsToldAndCancelStopsWithoutTheCompletionText)
{
    b.page("p0", "cat cat cat");
    b.page("p1", "dog");
    b.page("p2", "cat");
    // Kept in step with the texts above: the document's text decides which pages match, and the
    // host's counts decide how many hits are walked.
    host.occurrences = {{0, 3}, {1, 0}, {2, 1}};
    TFcercaModel model(&doc, &host, &replacer);
    ASSERT_TRUE(model.ReplaceVisible());
    model.Source = "cat";
    model.Target = "lion";
    {
        ScriptedPrompter prompts;
        // Yes replaces the first hit and Cancel stops at the second, so one replacement is
        // recorded and the call returns false.
        prompts.expectMessage("Replace cat?", plat::IdYes).expectMessage("Replace cat?", plat::IdCancel);
        EXPECT_FALSE(model.ReplaceAllInPage());
        EXPECT_EQ(replacer.done.size(), 1u);
        EXPECT_EQ(main.status, "") << "cancelled: no completion text";
    }
    {
        ScriptedPrompter prompts;
        prompts.expectMessage("Replace cat?", plat::IdCancel);
        // The cancelled run left the host beyond the page start, so it is set back for a run that
        // begins at the first hit.
        host.at = 0;
        replacer.done.clear();
        EXPECT_FALSE(model.ReplaceAllInPage());
        EXPECT_TRUE(replacer.done.empty()) << "Cancel at the first question changes nothing";
        EXPECT_EQ(main.status, "");
    }
    // Without confirmation every occurrence of every page from page 0 on; the page without the word is passed.
    model.ConfirmAll = false;
    // 0 starts from page 0. The host stands on page 2, so a run that began at the shown page would
    // miss the three hits of page 0.
    model.StartFrom = 0;
    host.page = 2;
    model.ReplaceAllInHypertext();
    // Three hits on page 0, none on page 1 and one on page 2 make four.
    EXPECT_EQ(replacer.done.size(), 4u);
    EXPECT_EQ(main.status, "Hypertext replace complete");
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "show 1"), 0);

    // One at a time, asked only with "ask confirmation to replace one".
    replacer.done.clear();
    // Goes back to the start of a page with hits left; the run over the document has used them up.
    host.ShowPage(0);
    model.ConfirmOne = true;
    {
        ScriptedPrompter prompts;
        prompts.expectMessage("Replace cat?", plat::IdNo);
        model.ReplaceNext();
        EXPECT_TRUE(replacer.done.empty());
    }
    model.ConfirmOne = false;
    // F3 on the replace page does a single replacement, so one "lion" is recorded although the
    // page has three hits.
    model.F3(TFcercaModel::Tab::Replace);
    EXPECT_EQ(replacer.done, (std::vector<std::string>{"lion"}));
}

TEST_F(Search, TheReaderAndAReadOnlyHostHaveNoReplacePage)
{
    b.page("p0", "cat");
    host.occurrences[0] = 1;
    {
        ReaderRunning reader;
        TFcercaModel model(&doc, &host, &replacer);
        EXPECT_FALSE(model.ReplaceVisible()) << "a replace service handed to the reader is not used";
        // The words are filled in and the host has a hit, so the identity is what keeps the three
        // calls below from replacing.
        model.Source = "cat";
        model.Target = "dog";
        model.ReplaceNext();
        model.ReplaceAllInPage();
        model.ReplaceAllInHypertext();
        EXPECT_TRUE(replacer.done.empty());
        EXPECT_TRUE(main.ready);
    }
    // The reader's identity ended with the block above, so here the read-only host alone takes the
    // replace page away.
    host.readOnly = true;
    TFcercaModel model(&doc, &host, &replacer);
    EXPECT_FALSE(model.ReplaceVisible());
}

TEST_F(Search, SwitchesAreKeptUnderFindsAndOddValuesLeaveThemAlone)
{
    // Written before Show, which reads them. "0" is a proper value and switches IgnoreCaps off;
    // "maybe" and "x" are not, so WholeWord stays false and StartFrom stays 1.
    WriteWriterKey("finds", "ignorecaps", "0");
    WriteWriterKey("finds", "wholeword", "maybe");
    WriteWriterKey("finds", "startFrom", "x");
    TFcercaModel model(&doc, &host, nullptr);
    model.Show();
    EXPECT_FALSE(model.IgnoreCaps);
    EXPECT_FALSE(model.WholeWord);
    EXPECT_EQ(model.StartFrom, 1);
    model.StartFrom = 0;
    model.ConfirmOne = true;
    model.SaveSearchOptions();
    // A second model shares nothing with the first but the stored keys, so what it shows must have
    // been saved.
    TFcercaModel again(&doc, &host, nullptr);
    again.Show();
    EXPECT_EQ(again.StartFrom, 0);
    EXPECT_TRUE(again.ConfirmOne);
    EXPECT_TRUE(again.ConfirmAll);
    // Saving writes the unchanged switches back in the same form they were read in.
    EXPECT_EQ(ReadWriterKey("finds", "ignorecaps"), "0");
}

TEST(PagePicker, KeepsEachPageOnceAndItsListWhenUsedAgain)
{
    DocumentBuilder b;
    for (const char *title : {"Intro", "Index", "Appendix", "Notes on index"})
        b.page(title);
    TFscegliPagModel picker(&b.doc);
    picker.Show();
    ASSERT_EQ(picker.Available.size(), 4u);
    // "Intro" (0) and "Index" (1) begin with "in". "Notes on index" merely contains it and is
    // passed over, so the third search wraps to row 0.
    picker.SearchText = "in"; // short: captions beginning with it, wrapping
    EXPECT_EQ(picker.Search(), 0);
    EXPECT_TRUE(picker.AddCurrentPage());
    EXPECT_FALSE(picker.AddCurrentPage()) << "no duplicates";
    EXPECT_EQ(picker.Search(), 1);
    picker.AddCurrentPage();
    EXPECT_EQ(picker.Search(), 0) << "wrapped";
    // The search goes on from row 0: rows 1 and 3 contain "index", and after row 3 it gives -1
    // instead of returning to row 1.
    picker.SearchText = "index"; // longer: captions holding it, no wrap
    EXPECT_EQ(picker.Search(), 1);
    EXPECT_EQ(picker.Search(), 3);
    EXPECT_EQ(picker.Search(), -1);
    // With this set, a page browsed to joins the chosen ones without AddCurrentPage. Page 2,
    // "Appendix", becomes the third after "Intro" and "Index".
    picker.AddBrowsed = true;
    picker.PageBrowsed(b.doc.Objects().GetObject(testoHtml, 2)->Id());
    picker.Ok();
    EXPECT_EQ(picker.ChosenIds().size(), 3u);

    picker.Show(); // used again
    EXPECT_FALSE(picker.Accepted);
    EXPECT_EQ(picker.ChosenIds().size(), 3u);
    // Row 1 is "Index"; once it is deleted, "Appendix" moves up into its place.
    picker.Chosen[1].Selected = true;
    picker.DeleteSelected();
    ASSERT_EQ(picker.Chosen.size(), 2u);
    EXPECT_EQ(picker.Chosen[1].Caption, "Appendix");
}

} // namespace
