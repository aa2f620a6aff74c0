// The predefined page order and the print dialog's logic: the default order and its stored lines, edits that
// survive a store and a reload, damaged lines, the page list's rules and the printing loop over it.
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uOptionStore.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/u3printF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Gives each test a document with four pages, addressed by index: 0 Cover, 1 Alpha, 2 Beta, 3
// Gamma. The reference doc is bound to the builder's document, so b has to be declared before it.
class PageOrder : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    std::vector<TVekoggetto *> pages;

    void SetUp() override
    {
        for (const char *title : {"Cover", "Alpha", "Beta", "Gamma"})
            pages.push_back(b.page(title, std::string("Text of ") + title));
    }
    ObjectId id(int n) const { return pages[static_cast<std::size_t>(n)]->Id(); }
    // Both overloads turn a result into plain names, so that a single comparison checks content,
    // order and length and a failure prints readable lists.
    static std::vector<std::string> captions(const std::vector<TVekoggetto *> &objects)
    {
        std::vector<std::string> out;
        for (TVekoggetto *o : objects)
            out.push_back(o->DisplayName());
        return out;
    }
    static std::vector<std::string> captions(const std::vector<TPrintListItem> &items)
    {
        std::vector<std::string> out;
        for (const auto &i : items)
            out.push_back(i.Caption);
        return out;
    }
};

TEST_F(PageOrder, TheDefaultOrderListsLivePagesByNumberUnderTheDocumentAndIsStored)
{
    // A freed slot in the middle is no page.
    pages[2]->ResetRecord();
    TVekorderedTree tree(&doc);
    tree.Reload();
    ASSERT_EQ(tree.TopNodes().size(), 1u);
    EXPECT_EQ(tree.TopNodes()[0]->NodeType, TVekOrderNode::Type::Root);
    EXPECT_EQ(captions(tree.GetObjectsInOrder()), (std::vector<std::string>{"Cover", "Alpha", "Gamma"}));
    // A line is the letter a with the level, then an id, then a caption. The root is level 0 with
    // -2 and its real caption; pages are level 1 with their own id and a bare x, since their names
    // are read from the page itself.
    const std::string expected = "a0,-2," + tree.TopNodes()[0]->Caption + "\r\na1," + std::to_string(id(0)) +
                                 ",x\r\na1," + std::to_string(id(1)) + ",x\r\na1," + std::to_string(id(3)) + ",x\r\n";
    // Nothing here calls StoreOrder(): Reload() on a document without an order has already written
    // the default one.
    EXPECT_EQ(testing_support::text(doc.PageOrderObject()), expected);
}

// Chapters and pages added, moved and deleted come back the same after the order is stored and read again;
// the captions of pages follow the pages' current titles.
TEST_F(PageOrder, EditsRoundTripThroughTheStoredOrder)
{
    TVekorderedTree tree(&doc);
    // Set before the edits, because a tree that is not editable refuses them; AddChapter() then
    // returns null.
    tree.Editable = true;
    tree.Reload();
    TVekOrderNode *root = tree.TopNodes()[0].get();
    // The selection decides where a new node goes: with the root selected, the chapter is appended
    // after Gamma.
    tree.Select(root);
    TVekOrderNode *chapter = tree.AddChapter("Part, one");
    ASSERT_NE(chapter, nullptr);
    ASSERT_NE(tree.AddObjectNode(id(3)), nullptr);       // into the chapter
    ASSERT_NE(tree.AddObjectNode(id(1), true), nullptr); // right after Gamma
    tree.Select(chapter);
    tree.MoveSelectedUp(); // the chapter is last under the root: one place up, above Gamma
    // The second move takes the chapter above Beta as well. The root then holds Cover, Alpha, the
    // chapter with Gamma and Alpha, Beta and Gamma, which is the sequence expected below.
    tree.MoveSelectedUp();
    tree.Select(root->Children[0].get()); // Cover
    tree.MoveSelectedDown();
    tree.MoveSelectedUp();
    tree.MoveSelectedUp(); // first already: stays
    EXPECT_EQ(captions(tree.GetObjectsInOrder()),
              (std::vector<std::string>{"Cover", "Alpha", "Gamma", "Alpha", "Beta", "Gamma"}));
    tree.Select(root->Children[1].get());
    tree.DeleteNode(tree.Selected()); // the first Alpha
    int deleted = 0;
    // Installed after Alpha was deleted, so the counter sees only the attempt on the root and must
    // stay at 0.
    tree.OnAfterDel = [&] { ++deleted; };
    tree.DeleteNode(root); // the root stays
    EXPECT_EQ(deleted, 0);
    tree.StoreOrder();
    const std::string stored = testing_support::text(doc.PageOrderObject());

    // Gamma stands in the tree twice, inside the chapter and under the root, so both places must
    // show Delta after the reload.
    pages[3]->SetName("Delta"); // the caption is the page's, not the line's
    TVekorderedTree again(&doc);
    again.Reload();
    // Equal to the stored text in spite of the new title, because page lines carry no title.
    EXPECT_EQ(again.SaveToText(), stored);
    EXPECT_EQ(captions(again.GetObjectsInOrder()),
              (std::vector<std::string>{"Cover", "Delta", "Alpha", "Beta", "Delta"}));
    const auto nodes = again.Nodes();
    // The nodes come parents first: root, Cover, chapter, Delta, Alpha, Beta, Delta. That puts the
    // chapter at index 2 and its first page, at level 2, at index 3.
    ASSERT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes[2]->NodeType, TVekOrderNode::Type::Chapter);
    EXPECT_EQ(nodes[2]->Caption, "Part, one") << "a comma in a chapter's caption is kept";
    EXPECT_EQ(nodes[3]->Level(), 2);

    // Forgetting the stored order brings back all pages by number.
    again.ClearStoredOrder();
    again.Reload();
    EXPECT_EQ(captions(again.GetObjectsInOrder()), (std::vector<std::string>{"Cover", "Alpha", "Beta", "Delta"}));
}

TEST_F(PageOrder, DamagedLinesAreReportedAndSkipped)
{
    // The levels are those of the nodes that survive loading. In the second text a line at level 3
    // follows one at level 0, so it has no parent to hang on and is dropped, while the line after
    // it still loads.
    struct Case {
        const char *lines;
        std::vector<std::string> errors;
        std::vector<int> levels;
    } cases[] = {
        {"a0,-2,doc\r\nzzz\r\na1,-3,ch\r\n", {"error decoding nodes"}, {0, 1}},
        {"a0,-2,doc\r\na3,-3,deep\r\na1,-3,ch\r\n", {"error loading nodes"}, {0, 1}},
        // A level that is no number counts as 1; back to the top from a deep node.
        {"a0,-2,doc\r\nax,-3,ch\r\na2,-3,sub\r\na0,-3,top\r\n", {}, {0, 1, 2, 0}},
    };
    for (const Case &c : cases) {
        // The prompter is made anew for each text and told its messages before loading, since they
        // appear during LoadFromText().
        ScriptedPrompter prompts;
        for (const auto &e : c.errors)
            prompts.expectMessage(e);
        TVekorderedTree tree(&doc);
        tree.LoadFromText(c.lines);
        std::vector<int> levels;
        for (const TVekOrderNode *n : tree.Nodes())
            levels.push_back(n->Level());
        EXPECT_EQ(levels, c.levels) << c.lines;
    }
}

TEST_F(PageOrder, ThePageListTakesEachLivePageOnceAndAllPagesInTheChosenOrder)
{
    TVekoggetto *link = b.link("http://example.org/");
    TFprintModel model(&doc);
    struct Case {
        // A repeated id, -1 and an id that belongs to no object are refused. The link object is
        // accepted like a page, so three entries remain: Alpha, the link and Cover.
        std::int64_t id;
        bool added;
    } cases[] = {{id(1), true}, {id(1), false}, {-1, false}, {999, false}, {link->Id(), true}, {id(0), true}};
    for (const Case &c : cases)
        EXPECT_EQ(model.AddPageToList(c.id), c.added) << c.id;
    EXPECT_EQ(captions(model.Items).size(), 3u);

    // The default order skips chapters and follows the tree.
    model.Show();
    TVekorderedTree &tree = model.Tree;
    tree.Select(tree.TopNodes()[0].get());
    tree.AddChapter("First chapter");
    // Beta now stands in the tree twice, under the root and in the new chapter at the end.
    tree.AddObjectNode(id(2));
    tree.StoreOrder();
    // The three entries added by hand, the link among them, are gone afterwards: the call refills
    // the list instead of adding to it.
    model.AddAllInDefaultOrder();
    EXPECT_EQ(captions(model.Items), (std::vector<std::string>{"Cover", "Alpha", "Beta", "Gamma"}))
        << "Beta comes once, where the tree has it first";
    model.Items.clear();
    tree.Select(tree.TopNodes()[0]->Children[0].get());
    tree.MoveSelectedDown();
    // The swap of Cover and Alpha counts although the test has not called StoreOrder() again; the
    // list is taken from the tree as it stands.
    model.AddAllInDefaultOrder();
    EXPECT_EQ(captions(model.Items), (std::vector<std::string>{"Alpha", "Cover", "Beta", "Gamma"}));

    pages[1]->ResetRecord();
    // Goes by page number and ignores the swap made in the tree. Alpha has just been freed and
    // drops out.
    model.AddAllByNumber();
    EXPECT_EQ(captions(model.Items), (std::vector<std::string>{"Cover", "Beta", "Gamma"}));
    EXPECT_EQ(model.MoveUp(0), 0);
    // The moves return the page's new index. Here Cover goes from 0 to 1 and the list becomes
    // Beta, Cover, Gamma; at either end the index comes back unchanged.
    EXPECT_EQ(model.MoveDown(0), 1);
    EXPECT_EQ(model.SelectedIndex(), 1) << "the selection follows the moved page";
    EXPECT_EQ(model.MoveDown(2), 2);
    // Cover is still selected from its move and would be deleted with the others, so the selection
    // is dropped before Beta and Gamma are marked.
    model.Select(-1);
    model.Items[0].Selected = model.Items[2].Selected = true;
    model.DeleteSelected();
    EXPECT_EQ(captions(model.Items), (std::vector<std::string>{"Cover"}));
}

TEST_F(PageOrder, PrintingGoesThroughTheListAndTakesThePreviewPageWhenItIsEmpty)
{
    TVekoggetto *keywordObject = b.named(keyword, "kw");
    TFprintModel model(&doc);
    model.Show();
    model.Options = {true, false, 400};
    std::vector<std::string> printed;
    std::vector<int> progress;
    // Takes the place of the real printing and records the order of the pages. It also checks that
    // the options set above arrive unchanged.
    model.PrintOne = [&](TVekoggetto &page, const TPrintPageOptions &o) {
        EXPECT_TRUE(o.Background);
        EXPECT_EQ(o.ImageScale, 400);
        printed.push_back(page.DisplayName());
    };
    model.OnProgress = [&](int percent) { progress.push_back(percent); };

    // The list is still empty, so the page given as the preview page, Beta, is printed and counts
    // as one.
    EXPECT_EQ(model.Print(2), 1);
    EXPECT_EQ(printed, (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(progress.back(), 100);

    // Identifiers of other kinds never print.
    printed.clear();
    model.Items.clear();
    model.AddPageToList(id(3));
    model.AddPageToList(keywordObject->Id());
    model.AddPageToList(id(0));
    // With entries in the list the preview page is left out: Gamma and Cover are printed in list
    // order, and the keyword adds nothing to the count.
    EXPECT_EQ(model.Print(2), 2);
    EXPECT_EQ(printed, (std::vector<std::string>{"Gamma", "Cover"}));
    EXPECT_FALSE(testing_support::text(doc.PageOrderObject()).empty()) << "printing stores the order";
}

TEST_F(PageOrder, SwitchesAndTheReaderBuild)
{
    // Only a stored "0" turns the switch off; a missing value and other text leave it on. The
    // missing case has to stay first, because the later ones write the option and it remains set.
    struct Case {
        const char *stored;
        bool on;
    } cases[] = {{nullptr, true}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case &c : cases) {
        if (c.stored)
            WriteOption(ClickPreviewOption, c.stored);
        TFprintModel model(&doc);
        model.Show();
        EXPECT_EQ(model.PreviewOnListClick, c.on) << (c.stored ? c.stored : "(absent)");
    }
    TFprintModel model(&doc);
    model.Show();
    model.PreviewOnListClick = false;
    model.PreviewOnNodeSelect = true;
    // Close() writes both switches back, as "0" and "1"; Show() is where a new model reads them.
    model.Close();
    EXPECT_EQ(ReadOption(ClickPreviewOption), "0");
    EXPECT_EQ(ReadOption(SelectPreviewOption), "1");

    model.PrintDialogMode = 1;
    EXPECT_EQ(model.Caption(), "Predefined page order; Chapters;");
    // With a page selected no chapter can be added, but another page can.
    model.Tree.Select(model.Tree.TopNodes()[0]->Children[0].get());
    EXPECT_FALSE(model.CanAddChapter());
    EXPECT_TRUE(model.CanAddPage());

    // The identity is global to the program, so it is put back at the end for the tests that
    // follow. An ASSERT between here and there would return early and skip that.
    const ProgramIdentity saved = Identity();
    SetIdentity(ProgramIdentity::readerProgram());
    TFprintModel reader(&doc);
    reader.Show();
    EXPECT_FALSE(reader.OrderTabVisible());
    // The root is selected because the editable tree accepts a chapter there; the null below is
    // then due to the reader and not to the place.
    reader.Tree.Select(reader.Tree.TopNodes()[0].get());
    EXPECT_EQ(reader.Tree.AddChapter("x"), nullptr) << "the reader's tree is not editable";
    SetIdentity(saved);
}

} // namespace
