// The object list without widgets: which objects a reload lists, the column orders, the incremental search and
// the writer's renaming.
#include "document/VekRecords.h"
#include "document/uVekListViewModel.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Takes the captions in list order, so a comparison checks both which objects are listed and how
// they are ordered.
std::vector<std::string> captions(const TVekListViewModel &m)
{
    std::vector<std::string> out;
    for (const TVekListItem &i : m.Items)
        out.push_back(i.Caption);
    return out;
}

TEST(ListViewModel, AReloadListsTheLiveObjectsOfItsKind)
{
    // Of the five links only two are expected: the document link goes by its subtype, the cleared
    // one is free, and the filter drops "File.txt".
    DocumentBuilder b;
    TVekListViewModel m;
    m.LinkedVekset = &b.doc;
    m.Objects = internetLink;
    b.link("http://example.org/");
    TVekoggetto *other = b.link("other.vek|3");
    other->SetSubtype(rec::link::Document);
    b.link("mailto:someone@example.org");
    b.link("ftp.example.org")->Clear(); // freed
    b.link("File.txt");
    m.OnFilter = [](TVekoggetto &o) { return o.DisplayName() != "File.txt"; };
    m.Reload();
    EXPECT_EQ(captions(m), (std::vector<std::string>{"http://example.org/", "mailto:someone@example.org"}));
    EXPECT_EQ(m.Items[0].IconType, "i.htm");
    EXPECT_EQ(m.Items[1].IconType, "i.msg");

    // Adding directly puts in the document link that the reload left out. It goes to the end, at
    // index 2, without a new reload.
    m.AddObject(*other);
    EXPECT_EQ(m.Items.back().Caption, "other.vek") << "a document link shows its short part";
    EXPECT_EQ(m.Items.back().IconType, "i.vek");
    EXPECT_EQ(m.ItemObject(2), other);

    // Data sources are listed only when they are meant to be.
    TVekoggetto *listed = b.named(dbloc, "listed");
    listed->Record.setU8(rec::datasource::Use, rec::datasource::UseListed);
    b.named(dbloc, "settings")->Record.setU8(rec::datasource::Use, rec::datasource::UseSettings);
    m.Objects = dbloc;
    m.OnFilter = nullptr;
    m.Reload();
    EXPECT_EQ(captions(m), std::vector<std::string>{"listed"});
}

TEST(ListViewModel, ColumnsSortTheirOwnWay)
{
    // Pages are made from "page k" down to "page a", so caption order is the reverse of page
    // order. Eleven of them bring in page number 10, which as text would sort before 2.
    DocumentBuilder b;
    TVekListViewModel m;
    m.LinkedVekset = &b.doc;
    for (int i = 0; i < 11; ++i)
        b.page("page " + std::string(1, static_cast<char>('k' - i)));
    m.Reload();
    // Column 0 is the caption and column n is SubItems[n - 1], so column 3 is SubItems[2].
    m.Sort(3);
    ASSERT_EQ(m.Items.size(), 11u);
    EXPECT_EQ(m.Items[9].SubItems[2], "9");
    EXPECT_EQ(m.Items[10].SubItems[2], "10") << "page numbers sort as numbers";
    EXPECT_EQ(m.Items[10].SubItems[3], "00000A");
    // A descending sort is passed as -1 - column, here -4. The offset of one lets column 0 be
    // reversed too, as -1.
    m.Sort(-1 - 3);
    EXPECT_EQ(m.Items[0].SubItems[2], "10");
    m.Sort(0);
    EXPECT_EQ(m.Items[0].Caption, "page a");

    // Values chosen so that the rule decides the result: "B" sorts after "a" only when case is
    // ignored, and 5 comes before 40 only as a number. An item without the asked column compares
    // equal, as both do for column 3.
    const TVekListItem a{1, "B", {"5", "z.GIF"}, "", -1}, c{2, "a", {"40", "Y.gif"}, "", -1}, none{3, "c", {}, "", -1};
    const struct {
        int column;
        const TVekListItem &x, &y;
        int sign;
    } cases[] = {
        {0, a, c, 1}, {1, a, c, -1}, {2, a, c, 1}, {-1 - 2, a, c, -1}, {1, a, none, 0}, {3, a, c, 0},
    };
    for (const auto &k : cases) {
        const int r = CompareListViewItems(k.x, k.y, k.column);
        // Only the sign is checked, so the comparison may return any positive or negative number.
        EXPECT_EQ((r > 0) - (r < 0), k.sign) << "column " << k.column;
    }
}

TEST(ListViewModel, ShortTextsSearchByPrefixLongerOnesInside)
{
    // The search needs only Items, so no document is linked. It starts after the selected index,
    // with -1 for none: "Al" after 2 skips "Gamma ray" and finds 4, and after 4 it comes round to
    // 0.
    TVekListViewModel m;
    for (const char *c : {"Alpha", "Beta", "alphabet", "Gamma ray", "Al"})
        m.Items.push_back({0, c, {}, "", -1});
    const struct {
        const char *text;
        int selected, found;
    } cases[] = {
        {"Al", -1, 0},    {"aL", 0, 2},   {"Al", 2, 4},    {"Al", 4, 0}, // prefix without case, wrapping round
        {"al", -1, 0},    {"ray", -1, 3}, {"ALPHA", 0, 2},               // substring without case
        {"alpha", 2, -1},                                                // no wrapping
        {"zz", -1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m.Search(c.text, c.selected), c.found) << c.text << " after " << c.selected;
}

TEST(ListViewModel, RenamedKeywordsAndStylesKeepTheirNamesUnique)
{
    // "River" clashes with the existing "river" although the case differs, so the second keyword
    // must end up with some other name. An object doesn't clash with itself, which is why the
    // first can become "RIVER".
    DocumentBuilder b;
    TVekoggetto *first = b.named(keyword, "river");
    TVekoggetto *second = b.named(keyword, "lake");
    RenameListedObject(b.doc, *second, "River");
    EXPECT_NE(second->DisplayName(), "River");
    EXPECT_NE(second->DisplayName(), "river");
    RenameListedObject(b.doc, *first, "RIVER");
    EXPECT_EQ(first->DisplayName(), "RIVER") << "only its case changes";
    TVekoggetto *page = b.page("old");
    RenameListedObject(b.doc, *page, "new");
    EXPECT_EQ(page->DisplayName(), "new");
}

} // namespace
