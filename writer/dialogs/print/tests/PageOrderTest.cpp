// The print dialog's logic: the page list's rules over the predefined page order, the printing loop over it and
// the dialog's switches.
#include "document/tests/TitledPages.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uOptionStore.h"
#include "testing/DocumentBuilder.h"
#include "writer/dialogs/print/PrintDialogModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PageOrder : public TitledPages {
protected:
    using TitledPages::captions;
    // An overload declared here would hide the base class's `captions`, so the using line above
    // keeps both callable.
    static std::vector<std::string> captions(const std::vector<TPrintListItem> &items)
    {
        std::vector<std::string> out;
        for (const auto &i : items)
            out.push_back(i.Caption);
        return out;
    }
};

TEST_F(PageOrder, ThePageListTakesEachLivePageOnceAndAllPagesInTheChosenOrder)
{
    TVekoggetto *link = b.link("http://example.org/");
    TFprintModel model(&doc);
    // The cases share one model, so their order counts: id(1) is taken the first time and refused
    // the second. A link is accepted though it is no page, which leaves three items: id(1), the
    // link and id(0).
    struct Case {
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
    // Beta is already in the tree, so this second node for it, under the new chapter, is the
    // duplicate that the list has to drop.
    tree.AddObjectNode(id(2));
    tree.StoreOrder();
    model.AddAllInDefaultOrder();
    EXPECT_EQ(captions(model.Items), (std::vector<std::string>{"Cover", "Alpha", "Beta", "Gamma"}))
        << "Beta comes once, where the tree has it first";
    model.Items.clear();
    tree.Select(tree.TopNodes()[0]->Children[0].get());
    tree.MoveSelectedDown();
    // No `StoreOrder` follows the move, yet the list takes Cover after Alpha.
    model.AddAllInDefaultOrder();
    EXPECT_EQ(captions(model.Items), (std::vector<std::string>{"Alpha", "Cover", "Beta", "Gamma"}));

    // The list still holds Alpha from the last call; once its record is reset, filling by number
    // must leave it out.
    pages[1]->ResetRecord();
    model.AddAllByNumber();
    EXPECT_EQ(captions(model.Items), (std::vector<std::string>{"Cover", "Beta", "Gamma"}));
    // A move returns the page's new index, and at either end of the list the index stays as it
    // was.
    EXPECT_EQ(model.MoveUp(0), 0);
    EXPECT_EQ(model.MoveDown(0), 1);
    EXPECT_EQ(model.SelectedIndex(), 1) << "the selection follows the moved page";
    EXPECT_EQ(model.MoveDown(2), 2);
    // Drops the selection left by the moves, so that just the two marks set next count. The list
    // is now Beta, Cover, Gamma, and deleting items 0 and 2 leaves Cover.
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
    // Recording the names here lets the loop run without a printer and checks that the model's
    // options reach each page.
    model.PrintOne = [&](TVekoggetto &page, const TPrintPageOptions &o) {
        EXPECT_TRUE(o.Background);
        EXPECT_EQ(o.ImageScale, 400);
        printed.push_back(page.DisplayName());
    };
    model.OnProgress = [&](int percent) { progress.push_back(percent); };

    // Nothing is listed, so the argument decides what prints: 2 gives Beta, and the result counts
    // one page.
    EXPECT_EQ(model.Print(2), 1);
    EXPECT_EQ(printed, (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(progress.back(), 100);

    // Identifiers of other kinds never print.
    printed.clear();
    model.Items.clear();
    model.AddPageToList(id(3));
    // Placed between two pages, the keyword shows that an object of another kind is passed over
    // without ending the run: the count is 2. The argument 2 has no effect now, as Beta is not
    // printed.
    model.AddPageToList(keywordObject->Id());
    model.AddPageToList(id(0));
    EXPECT_EQ(model.Print(2), 2);
    EXPECT_EQ(printed, (std::vector<std::string>{"Gamma", "Cover"}));
    EXPECT_FALSE(testing_support::text(doc.PageOrderObject()).empty()) << "printing stores the order";
}

TEST_F(PageOrder, SwitchesAndTheReaderBuild)
{
    // The null case has to come first, since the values written by the later ones stay in the
    // store. Just "0" turns the switch off; "yes" counts as on.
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
    // The loop left "yes" stored, so the "0" read back below can come only from closing the model.
    model.Close();
    EXPECT_EQ(ReadOption(ClickPreviewOption), "0");
    EXPECT_EQ(ReadOption(SelectPreviewOption), "1");

    model.PrintDialogMode = 1;
    EXPECT_EQ(model.Caption(), "Predefined page order; Chapters;");
    model.Tree.Select(model.Tree.TopNodes()[0]->Children[0].get());
    EXPECT_FALSE(model.CanAddChapter());
    EXPECT_TRUE(model.CanAddPage());

    // The identity is shared by the whole program, so it is put back at the end; otherwise later
    // tests would run as the reader.
    const ProgramIdentity saved = Identity();
    SetIdentity(ProgramIdentity::readerProgram());
    TFprintModel reader(&doc);
    reader.Show();
    EXPECT_FALSE(reader.OrderTabVisible());
    // The first test adds a chapter with this same node selected, so the refusal here comes from
    // the reader's identity and not from the selection.
    reader.Tree.Select(reader.Tree.TopNodes()[0].get());
    EXPECT_EQ(reader.Tree.AddChapter("x"), nullptr) << "the reader's tree is not editable";
    SetIdentity(saved);
}

} // namespace
