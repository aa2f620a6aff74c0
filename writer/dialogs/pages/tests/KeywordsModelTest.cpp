// The keywords window's logic over a small document: the page's places listed sorted, a full page refusing a
// 21st keyword, a global keyword deleted from every place of every page (twice on one page too), the search by
// prefix and by substring, and the pages carrying a keyword.
#include "writer/dialogs/pages/KeywordsModel.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

constexpr const char *kDeleteQuestion =
    "This will delete the selected global key and remove it from all pages. Are you sure?";

// Reads the raw number in a place: a keyword's slot, or -1 for an empty place. It does not tell
// whether that keyword still exists.
std::int32_t place(const TVekoggetto *page, int i)
{
    return vek::Page(*page).Keyword(i);
}
void setPlace(TVekoggetto *page, int i, std::int32_t v)
{
    vek::PageEdit(*page).SetKeyword(i, v);
}
// A page's places hold the low 24 bits of a keyword's id, so the mask drops the upper bits before
// the two are compared.
std::int32_t slotOf(const TVekoggetto *k)
{
    return static_cast<std::int32_t>(k->Id() & 0xFFFFFF);
}

// Three keywords made out of alphabetical order and two pages with empty places. The model is
// declared after the builder because it takes the address of the builder's document, and members
// are initialised in the order of their declaration.
struct KeywordsFixture : ::testing::Test {
    DocumentBuilder b;
    TVekoggetto *page = nullptr, *other = nullptr;
    TVekoggetto *zebra = nullptr, *apple = nullptr, *mango = nullptr;
    TFKeywordsModel model{&b.doc};
    int modified = 0;

    void SetUp() override
    {
        page = b.page("Home");
        other = b.page("Other");
        zebra = b.named(keyword, "zebra");
        apple = b.named(keyword, "apple");
        mango = b.named(keyword, "mango");
        // Empty is -1, not 0: a place holding 0 would name the keyword in slot 0.
        for (TVekoggetto *p : {page, other})
            for (int i = 0; i < TFKeywordsModel::kPlaces; ++i)
                setPlace(p, i, -1);
        model.PageModified = [this] { ++modified; };
    }
    // Turns a keyword into its row in the global list, which is a different number from its slot.
    // The list must have been filled by Reload before.
    int globalIndexOf(const TVekoggetto *k) { return model.Globals.IndexOfId(k->Id()); }
};

TEST_F(KeywordsFixture, PlacesThreeAndSeventeenAreListedSortedAndDeletedOneByOne)
{
    setPlace(page, 3, slotOf(zebra));
    setPlace(page, 17, slotOf(apple));
    setPlace(page, 5, 99); // a keyword that is gone: not listed, number kept
    model.Reload(page);
    ASSERT_EQ(model.KeyList.size(), 2u);
    EXPECT_EQ(model.KeyList[0].Caption, "apple");
    EXPECT_EQ(model.KeyList[0].Place, 17);
    EXPECT_EQ(model.KeyList[1].Caption, "zebra");
    EXPECT_EQ(model.KeyList[1].Place, 3);

    // This is a row of KeyList, not a place on the page: row 1 is "zebra", whose Place is 3, so
    // place 3 is the one that gets emptied.
    model.KeyListSelected = {1};
    model.DeleteSelectedPageKeywords();
    EXPECT_EQ(place(page, 3), -1);
    EXPECT_EQ(place(page, 17), slotOf(apple));
    EXPECT_EQ(place(page, 5), 99);
    EXPECT_EQ(modified, 1);
    ASSERT_EQ(model.KeyList.size(), 1u);
}

TEST_F(KeywordsFixture, AddingTakesTheFirstEmptyPlaceOnceAndAFullPageRefuses)
{
    model.Reload(page);
    // Written straight into the record after Reload. The keyword added next still goes to place 1,
    // so the search for an empty place must look at the record and not at the list read earlier.
    setPlace(page, 0, slotOf(zebra));
    model.GlobalIndex = globalIndexOf(apple);
    EXPECT_TRUE(model.AddSelectedToPage());
    EXPECT_EQ(place(page, 1), slotOf(apple));
    EXPECT_FALSE(model.AddSelectedToPage()); // already there
    // The refused second call sends no change notice, so the count stays at 1.
    EXPECT_EQ(modified, 1);

    // No keyword has the numbers 1000 to 1019, but they still take up the places: a page is full
    // when no place holds -1, whether or not the keywords exist.
    for (int i = 0; i < TFKeywordsModel::kPlaces; ++i)
        setPlace(page, i, 1000 + i);
    model.GlobalIndex = globalIndexOf(mango);
    EXPECT_FALSE(model.AddSelectedToPage());
    for (int i = 0; i < TFKeywordsModel::kPlaces; ++i)
        EXPECT_EQ(place(page, i), 1000 + i);
}

// Answering No must leave places, slot and list alone. Answering Yes has to empty the places on
// all pages, not just on the one loaded, and not stop at the first match within a page.
TEST_F(KeywordsFixture, DeletingAGlobalKeywordClearsEveryPlaceAndFreesTheSlot)
{
    setPlace(page, 2, slotOf(apple));
    setPlace(page, 9, slotOf(apple)); // a page read from a file may name it twice
    setPlace(page, 4, slotOf(zebra));
    setPlace(other, 0, slotOf(apple));
    model.Reload(page);
    model.GlobalIndex = globalIndexOf(apple);

    {
        ScriptedPrompter prompter;
        prompter.expectMessage(kDeleteQuestion, plat::IdNo);
        EXPECT_FALSE(model.DeleteGlobalKeyword());
    }
    EXPECT_EQ(place(page, 2), slotOf(apple));
    EXPECT_FALSE(apple->IsFree());
    EXPECT_EQ(model.Globals.Items.size(), 3u);

    // Kept from before the deletion, to compare with the slot that the next keyword receives.
    const std::int32_t freed = slotOf(apple);
    {
        ScriptedPrompter prompter;
        prompter.expectMessage(kDeleteQuestion, plat::IdYes);
        EXPECT_TRUE(model.DeleteGlobalKeyword());
    }
    EXPECT_EQ(place(page, 2), -1);
    EXPECT_EQ(place(page, 9), -1);
    EXPECT_EQ(place(other, 0), -1);
    EXPECT_EQ(place(page, 4), slotOf(zebra));
    // Deleting frees the slot but the object can still be asked, which is why the pointer is
    // usable here.
    EXPECT_TRUE(apple->IsFree());
    EXPECT_EQ(model.Globals.Items.size(), 2u);
    EXPECT_EQ(model.KeyList.size(), 1u);

    // The freed slot is taken by the next keyword, which no page carries.
    const ObjectId fresh = model.NewGlobalKeyword();
    // Slots are used again, and that is why the deletion has to empty each place: a leftover
    // number would silently put the new keyword on that page.
    EXPECT_EQ(static_cast<std::int32_t>(fresh & 0xFFFFFF), freed);
    EXPECT_EQ(b.doc.Objects().ObjectById(fresh)->DisplayName(), "New keyword");
    model.FillPageKeywords();
    EXPECT_EQ(model.KeyList.size(), 1u);
}

// The length of the text picks the rule. "ap" and "z" must begin the title, while "ngo" with three
// characters is found inside "mango" and "rap" inside "grape".
TEST_F(KeywordsFixture, SearchByPrefixUpToTwoCharactersThenBySubstring)
{
    b.named(keyword, "grape");
    model.Reload(page);
    struct Case {
        const char *text;
        const char *found;
    } cases[] = {{"ap", "apple"},  {"z", "zebra"},  {"ngo", "mango"},
                 {"rap", "grape"}, {"qq", nullptr}, {"xyz", nullptr}};
    for (const Case &c : cases) {
        // Clears the selection of the previous case, so a row found below comes from this search.
        model.GlobalIndex = -1;
        const bool found = model.Search(c.text);
        EXPECT_EQ(found, c.found != nullptr) << c.text;
        // Without a match there is no row to look at, and an index of -1 would read outside the
        // list.
        if (c.found) {
            EXPECT_EQ(model.Globals.Items[model.GlobalIndex].Caption, c.found) << c.text;
        }
    }
}

// GlobalClick does two things for the selected row: it writes the caption and fills the list of
// pages. Hiding the pages empties the list, while the caption goes on following the selection.
TEST_F(KeywordsFixture, PagesCarryingTheKeywordFollowTheCheckBox)
{
    setPlace(other, 7, slotOf(mango));
    model.Reload(page);
    model.GlobalIndex = globalIndexOf(mango);
    model.GlobalClick();
    EXPECT_EQ(model.PagesCaption, "Pages containing \"mango\"");
    ASSERT_EQ(model.Pages.Items.size(), 1u);
    EXPECT_EQ(model.Pages.Items[0].Id, other->Id());

    model.SetPagesShown(false);
    EXPECT_TRUE(model.Pages.Items.empty());
    model.GlobalIndex = globalIndexOf(zebra);
    model.GlobalClick();
    EXPECT_EQ(model.PagesCaption, "Pages containing \"zebra\"");
    EXPECT_TRUE(model.Pages.Items.empty());
}

} // namespace
