// The ordered tree of pages and custom components: the default order and its stored lines, edits that survive a
// store and a reload, damaged and stale lines, moving, dragging, renaming and deleting under the tree's rules.
#include "document/VekHeader.h"
#include "document/tests/TitledPages.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTree.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ScriptedPrompter;

namespace {

class OrderedTree : public TitledPages {
protected:
    using TitledPages::captions;
    static std::vector<std::string> captions(const std::vector<TVekOrderNode *> &nodes)
    {
        std::vector<std::string> out;
        for (const TVekOrderNode *n : nodes)
            out.push_back(n->Caption);
        return out;
    }
    // An editable tree read from `lines`.
    void load(TVekorderedTree &tree, const std::string &lines)
    {
        tree.Editable = true;
        tree.LoadFromText(lines);
    }
    // The node captioned `caption`.
    static TVekOrderNode *node(const TVekorderedTree &tree, const std::string &caption)
    {
        for (TVekOrderNode *n : tree.Nodes())
            if (n->Caption == caption)
                return n;
        ADD_FAILURE() << "no node " << caption;
        return nullptr;
    }
};

// Reading the default order leaves the document as it was (no order holder made, nothing marked modified), for
// pages and custom components alike; only StoreOrder writes it.
TEST_F(OrderedTree, TheDefaultOrderListsLivePagesByNumberUnderTheDocumentAndIsStoredOnlyOnRequest)
{
    // A freed slot in the middle is no page.
    pages[2]->ResetRecord();
    b.named(custom, "Gallery");
    for (const TOggettiHel kind : {testoHtml, custom}) {
        SCOPED_TRACE(kind);
        doc.Modified = false;
        TVekorderedTree tree(&doc);
        tree.Objects = kind;
        tree.Reload();
        ASSERT_EQ(tree.TopNodes().size(), 1u);
        EXPECT_EQ(tree.TopNodes()[0]->NodeType, TVekOrderNode::Type::Root);
        EXPECT_FALSE(doc.Modified);
        EXPECT_EQ(FindOrderHolder(doc, testoHtml), nullptr);
        EXPECT_EQ(FindOrderHolder(doc, custom), nullptr);
        tree.ClearStoredOrder();
        EXPECT_FALSE(doc.Modified) << "nothing stored, nothing to clear";
    }
    TVekorderedTree tree(&doc);
    tree.Reload();
    EXPECT_EQ(captions(tree.GetObjectsInOrder()), (std::vector<std::string>{"Cover", "Alpha", "Gamma"}));
    EXPECT_EQ(StoredPageOrder(doc), "");
    tree.StoreOrder();
    EXPECT_TRUE(doc.Modified);
    const std::string expected = "a0,-2," + tree.TopNodes()[0]->Caption + "\r\na1," + std::to_string(id(0)) +
                                 ",x\r\na1," + std::to_string(id(1)) + ",x\r\na1," + std::to_string(id(3)) + ",x\r\n";
    EXPECT_EQ(testing_support::text(FindOrderHolder(doc, testoHtml)), expected);
    EXPECT_EQ(StoredPageOrder(doc), expected);
}

// Chapters and pages added, moved and deleted come back the same after the order is stored and read again;
// the captions of pages follow the pages' current titles.
TEST_F(OrderedTree, EditsRoundTripThroughTheStoredOrder)
{
    TVekorderedTree tree(&doc);
    tree.Editable = true;
    tree.Reload();
    TVekOrderNode *root = tree.TopNodes()[0].get();
    tree.Select(root);
    TVekOrderNode *chapter = tree.AddChapter("Part, one");
    ASSERT_NE(chapter, nullptr);
    ASSERT_NE(tree.AddObjectNode(id(3)), nullptr);                                        // into the chapter
    ASSERT_NE(tree.AddObjectNode(id(1), TVekorderedTree::Place::AfterSelected), nullptr); // right after Gamma
    tree.Select(chapter);
    tree.MoveSelectedUp(); // the chapter is last under the root: one place up, above Gamma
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
    tree.OnAfterDel = [&] { ++deleted; };
    tree.DeleteNode(root); // the root stays
    EXPECT_EQ(deleted, 0);
    tree.StoreOrder();
    const std::string stored = testing_support::text(doc.PageOrderObject());

    pages[3]->SetName("Delta"); // the caption is the page's, not the line's
    TVekorderedTree again(&doc);
    again.Reload();
    EXPECT_EQ(again.SaveToText(), stored);
    EXPECT_EQ(captions(again.GetObjectsInOrder()),
              (std::vector<std::string>{"Cover", "Delta", "Alpha", "Beta", "Delta"}));
    const auto nodes = again.Nodes();
    ASSERT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes[2]->NodeType, TVekOrderNode::Type::Chapter);
    EXPECT_EQ(nodes[2]->Caption, "Part, one") << "a comma in a chapter's caption is kept";
    EXPECT_EQ(nodes[3]->Level(), 2);

    // Forgetting the stored order brings back all pages by number.
    again.ClearStoredOrder();
    again.Reload();
    EXPECT_EQ(captions(again.GetObjectsInOrder()), (std::vector<std::string>{"Cover", "Alpha", "Beta", "Delta"}));
}

TEST_F(OrderedTree, DamagedLinesAreReportedAndSkipped)
{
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

TEST_F(OrderedTree, AStoredLineForAMissingObjectKeepsItsCaptionWithoutObject)
{
    pages[1]->ResetRecord();
    TVekorderedTree tree(&doc);
    tree.LoadFromText("a0,-2,doc\r\na1," + std::to_string(id(1)) + ",x\r\na1," + std::to_string(id(2)) + ",x\r\n");
    const auto nodes = tree.Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1]->Caption, "x");
    EXPECT_EQ(tree.ObjectOf(nodes[1]), nullptr);
    EXPECT_FALSE(tree.HasData(nodes[1]));
    EXPECT_EQ(nodes[2]->Caption, "Beta");
    EXPECT_EQ(captions(tree.GetObjectsInOrder()), (std::vector<std::string>{"Beta"}));
    // Stored back, the line holds no identifier any more.
    EXPECT_EQ(tree.SaveToText(), "a0,-2,doc\r\na1,-1,x\r\na1," + std::to_string(id(2)) + ",x\r\n");
}

// Each case selects one node, moves it and reads the captions under the root.
TEST_F(OrderedTree, MovingStepsOnePlaceAndStopsAtTheEnds)
{
    struct Case {
        const char *select;
        bool up;
        std::vector<std::string> after;
    } cases[] = {
        {"Alpha", true, {"Alpha", "Cover", "Beta", "Gamma"}},  // the second becomes the first
        {"Cover", true, {"Cover", "Alpha", "Beta", "Gamma"}},  // the first stays
        {"Gamma", false, {"Cover", "Alpha", "Beta", "Gamma"}}, // the last stays
        {"Beta", false, {"Cover", "Alpha", "Gamma", "Beta"}},  // the one before the last becomes the last
        {"Cover", false, {"Alpha", "Cover", "Beta", "Gamma"}},
    };
    for (const Case &c : cases) {
        TVekorderedTree tree(&doc);
        tree.Editable = true;
        tree.ClearStoredOrder();
        tree.Reload();
        tree.Select(node(tree, c.select));
        c.up ? tree.MoveSelectedUp() : tree.MoveSelectedDown();
        std::vector<TVekOrderNode *> children;
        for (const auto &n : tree.TopNodes()[0]->Children)
            children.push_back(n.get());
        EXPECT_EQ(captions(children), c.after) << c.select << (c.up ? " up" : " down");
        EXPECT_EQ(tree.Selected()->Caption, c.select) << "the moved node stays selected";
    }
}

// doc ─ One ─ Sub ─ Alpha ; Beta ; Two (a chapter with no children)
TEST_F(OrderedTree, DropsFollowTheTreeRules)
{
    const std::string lines = "a0,-2,doc\r\na1,-3,One\r\na2,-3,Sub\r\na3," + std::to_string(id(1)) + ",x\r\na1," +
                              std::to_string(id(2)) + ",x\r\na1,-3,Two\r\na1,-1,plain\r\n";
    struct Case {
        const char *dragged, *target;
        bool accepted;
        std::vector<std::string> order; // depth first, after the drop
        std::vector<int> levels;
    } cases[] = {
        {"One", "Sub", false, {}, {}},    // into its own branch
        {"One", "One", false, {}, {}},    // onto itself
        {"doc", "Two", false, {}, {}},    // the root stays
        {"Beta", "plain", false, {}, {}}, // a node without data takes nothing
        {"Sub", "Two", true, {"doc", "One", "Beta", "Two", "Sub", "Alpha", "plain"}, {0, 1, 1, 1, 2, 3, 1}},
        {"Beta", "Alpha", true, {"doc", "One", "Sub", "Beta", "Alpha", "Two", "plain"}, {0, 1, 2, 3, 3, 1, 1}},
        {"Alpha", "doc", true, {"doc", "Alpha", "One", "Sub", "Beta", "Two", "plain"}, {0, 1, 1, 2, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        TVekorderedTree tree(&doc);
        load(tree, lines);
        TVekOrderNode *dragged = node(tree, c.dragged);
        TVekOrderNode *target = node(tree, c.target);
        EXPECT_EQ(tree.CanDrop(dragged, target), c.accepted) << c.dragged << " onto " << c.target;
        EXPECT_EQ(tree.Drop(dragged, target), c.accepted) << c.dragged << " onto " << c.target;
        if (!c.accepted)
            continue;
        std::vector<int> levels;
        for (const TVekOrderNode *n : tree.Nodes())
            levels.push_back(n->Level());
        EXPECT_EQ(captions(tree.Nodes()), c.order) << c.dragged << " onto " << c.target;
        EXPECT_EQ(levels, c.levels) << c.dragged << " onto " << c.target;
    }
    TVekorderedTree locked(&doc);
    locked.LoadFromText(lines);
    EXPECT_FALSE(locked.CanDrop(node(locked, "Beta"), node(locked, "Two"))) << "a tree that is not editable";
}

TEST_F(OrderedTree, TheOutlineListsChaptersAndObjectsWithTheirLevels)
{
    TVekorderedTree tree(&doc);
    tree.LoadFromText("a0,-2,doc\r\na1,-3,One\r\na2," + std::to_string(id(1)) + ",x\r\na1,-1,plain\r\na1," +
                      std::to_string(id(3)) + ",x\r\n");
    const auto outline = tree.GetOutline();
    std::vector<std::string> texts;
    std::vector<TVekoggetto *> objects;
    for (const auto &line : outline) {
        texts.push_back(line.Text);
        objects.push_back(line.Object);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1.One", "2.Alpha", "1.Gamma"}));
    EXPECT_EQ(objects, (std::vector<TVekoggetto *>{nullptr, pages[1], pages[3]}));
}

// First or last child of the selected chapter, or of the parent of a selected object node; never under a plain node.
TEST_F(OrderedTree, NewNodesGoFirstOrLastUnderTheirParent)
{
    TVekorderedTree tree(&doc);
    load(tree, "a0,-2,doc\r\na1,-3,One\r\na2," + std::to_string(id(1)) + ",x\r\na1,-1,plain\r\n");
    tree.Select(node(tree, "Alpha"));
    ASSERT_NE(tree.AddChapter("Front", TVekorderedTree::Place::First), nullptr);
    EXPECT_EQ(tree.SelectedChapterName(), "Front");
    tree.Select(node(tree, "One"));
    ASSERT_NE(tree.AddObjectNode(id(3)), nullptr);
    EXPECT_EQ(tree.SelectedChapterName(), "") << "an object node is selected";
    EXPECT_EQ(tree.SelectedObject(), pages[3]);
    EXPECT_EQ(tree.AddObjectNode(doc.PageOrderObject()->Id()), nullptr) << "not a page";
    tree.Select(node(tree, "plain"));
    EXPECT_EQ(tree.AddChapter("Lost"), nullptr);
    EXPECT_EQ(captions(tree.Nodes()), (std::vector<std::string>{"doc", "One", "Front", "Alpha", "Gamma", "plain"}));
}

TEST_F(OrderedTree, CaptionsAreEditedByTheRulesOfTheirNode)
{
    TVekoggetto *component = b.named(custom, "Gallery");
    TVekorderedTree pagesTree(&doc);
    pagesTree.Reload();
    TVekOrderNode *root = pagesTree.TopNodes()[0].get();
    EXPECT_TRUE(pagesTree.Rename(root, "My book")) << "the root's caption is always editable";
    EXPECT_EQ(root->Caption, "My book");
    pagesTree.Editable = true;
    EXPECT_FALSE(pagesTree.Rename(root->Children[0].get(), "Renamed")) << "a page's caption is its title";
    EXPECT_EQ(pages[0]->DisplayName(), "Cover");

    TVekorderedTree components(&doc);
    components.Objects = custom;
    components.Reload();
    ASSERT_EQ(components.Nodes().size(), 2u);
    TVekOrderNode *item = components.Nodes()[1];
    EXPECT_FALSE(components.Rename(item, "Slides")) << "not editable";
    components.Editable = true;
    std::vector<TVekOrderNode *> renamed;
    components.OnRenameItem = [&](TVekOrderNode *n) { renamed.push_back(n); };
    EXPECT_TRUE(components.Rename(item, "Slides"));
    EXPECT_EQ(component->DisplayName(), "Slides");
    EXPECT_EQ(item->Caption, "Slides");
    EXPECT_EQ(renamed, (std::vector<TVekOrderNode *>{item}));
}

// A custom-component tree keeps its order in its own object, never in the pages' one, and deletes a node only
// when the owner agrees.
TEST_F(OrderedTree, ACustomComponentTreeUsesItsOwnOrderAndAsksBeforeDeleting)
{
    TVekoggetto *first = b.named(custom, "First");
    TVekoggetto *second = b.named(custom, "Second");
    TVekorderedTree tree(&doc);
    tree.Objects = custom;
    tree.Editable = true;
    tree.Reload();
    tree.StoreOrder();
    EXPECT_EQ(testing_support::text(doc.PageOrderObject()), "");
    const std::string stored = testing_support::text(doc.CustomOrderObject());
    EXPECT_NE(stored.find("a1," + std::to_string(first->Id()) + ",x\r\na1," + std::to_string(second->Id()) + ",x"),
              std::string::npos)
        << stored;
    EXPECT_EQ(tree.IconName(tree.Nodes()[1]), "i.ini");

    std::vector<bool> answers{false, true};
    int asked = 0, deleted = 0;
    tree.OnDel = [&](TVekOrderNode *) { return answers[static_cast<std::size_t>(asked++)]; };
    tree.OnAfterDel = [&] { ++deleted; };
    tree.DeleteNode(tree.Nodes()[1]);
    EXPECT_EQ(tree.Nodes().size(), 3u) << "refused";
    tree.DeleteNode(tree.Nodes()[1]);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(captions(tree.GetObjectsInOrder()), (std::vector<std::string>{"Second"}));

    TVekorderedTree other(&doc);
    other.Objects = immagine;
    other.Reload();
    EXPECT_TRUE(other.TopNodes().empty()) << "pictures have no order";
}

// A book read through: the pages the stored order names in its order (chapters, stale and foreign lines give
// nothing, a page named twice counts where it comes first), then the others, the cover first, then by number.
TEST_F(OrderedTree, PagesInBookOrderFollowTheStoredOrderThenTheCoverThenTheNumbers)
{
    const auto line = [this](int level, int page) {
        return "a" + std::to_string(level) + "," + std::to_string(id(page)) + ",x\r\n";
    };
    struct Case {
        const char *name;
        int cover;
        std::string order; // the stored lines; none: no stored order
        std::vector<int> pages, expected;
    } cases[] = {
        {"no order, cover first", 0, "", {3, 1, 0, 2}, {0, 1, 2, 3}},
        {"no order, a cover made last", 3, "", {0, 1, 2, 3}, {3, 0, 1, 2}},
        {"the order, then the rest",
         0,
         "a0,-2,book\r\n" + line(1, 2) + "a1,-3,Part\r\n" + line(2, 1),
         {0, 1, 2, 3},
         {2, 1, 0, 3}},
        {"stale, foreign and repeated lines",
         2,
         "a0,-2,book\r\n" + line(1, 3) + "a1," + std::to_string(MakeObjectId(immagine, 1)) + ",x\r\nbroken\r\n" +
             line(1, 3) + line(1, 1) + "a1," + std::to_string(MakeObjectId(testoHtml, 40)) + ",x\r\n",
         {0, 1, 2, 3},
         {3, 1, 2, 0}},
        {"only the pages asked for", 0, "a0,-2,book\r\n" + line(1, 3) + line(1, 0), {1, 0}, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc.Header().setI32(VekHeader::OfsCoverPage, c.cover);
        if (c.order.empty()) {
            if (TVekoggetto *holder = FindOrderHolder(doc, testoHtml))
                holder->ClearPrimary();
        } else {
            doc.PageOrderObject()->NewPrimary().data() = c.order;
        }
        EXPECT_EQ(InBookOrder(doc, c.pages), c.expected);
    }
}

} // namespace
