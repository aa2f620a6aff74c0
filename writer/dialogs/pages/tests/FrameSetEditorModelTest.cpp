// Ok's frame map step: a page losing all frames frees its map and forgets it, a page keeping frames keeps its
// slot, a page getting frames takes the first free slot, and nothing happens without frames before or after; and
// the template folder's ".frm" files.
#include "writer/dialogs/pages/FrameSetEditorModel.h"
#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "testing/DocumentBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testing_support::DocumentBuilder;

namespace {

// Makes a frame map that is not yet in any slot of the document. The caller owns it until it is
// moved into StoreEditedFrameMap.
std::unique_ptr<TVekoggetto> newMap(TVekset &doc)
{
    auto map = doc.Objects().NewObject(mappaFrame);
    map->InitNew();
    return map;
}

// Two maps fill slots 0 and 1, and the framed page uses slot 1. Slot 0 is taken but belongs to no
// page, so a test can tell the page's own slot from merely the first one.
struct FrameMapFixture : ::testing::Test {
    DocumentBuilder b;
    TVekoggetto *page = nullptr, *framed = nullptr;
    TVekoggetto *map0 = nullptr, *map1 = nullptr;

    void SetUp() override
    {
        page = b.page("Plain");
        framed = b.page("Framed");
        // -1 means that the page has no frame map; 0 would already name the first slot.
        vek::PageEdit(*page).SetFrameSet(-1);
        map0 = b.make(mappaFrame);
        map1 = b.make(mappaFrame);
        vek::PageEdit(*framed).SetFrameSet(map1->Number);
        // Both revisions start at 0, so another value found later was put there by the call under
        // test.
        page->SetRevision(0);
        framed->SetRevision(0);
    }
};

// A null map stands for "no frames left". The page's reference, the map's slot and the page's
// revision have to change together: a reference left at 1 would point to a freed slot.
TEST_F(FrameMapFixture, RemovingAllFramesFreesTheSlotAndForgetsIt)
{
    ASSERT_TRUE(StoreEditedFrameMap(b.doc, *framed, nullptr));
    EXPECT_EQ(vek::Page(*framed).FrameSet(), -1);
    EXPECT_TRUE(map1->IsFree());
    EXPECT_FALSE(map0->IsFree());
    EXPECT_EQ(framed->Revision(), b.doc.Header().saveCounter());
}

TEST_F(FrameMapFixture, AnEditedLayoutKeepsItsSlot)
{
    // The raw pointer is kept because the unique_ptr is null after the move; it proves that this
    // very object ends up in slot 1, in place of the old map.
    auto edited = newMap(b.doc);
    TVekoggetto *raw = edited.get();
    ASSERT_TRUE(StoreEditedFrameMap(b.doc, *framed, std::move(edited)));
    EXPECT_EQ(vek::Page(*framed).FrameSet(), 1);
    EXPECT_EQ(b.doc.Objects().GetObject(mappaFrame, 1), raw);
}

// With slot 0 freed and slot 1 taken, the new map goes into slot 0 rather than a third slot at the
// end.
TEST_F(FrameMapFixture, ANewMapTakesTheFirstFreeSlot)
{
    map0->Clear(); // slot 0 free again
    auto made = newMap(b.doc);
    TVekoggetto *raw = made.get();
    ASSERT_TRUE(StoreEditedFrameMap(b.doc, *page, std::move(made)));
    EXPECT_EQ(vek::Page(*page).FrameSet(), 0);
    EXPECT_EQ(b.doc.Objects().GetObject(mappaFrame, 0), raw);
    // The lookup by page must lead to the same object as the lookup by slot.
    EXPECT_EQ(b.doc.PageFrameSet(page->Number), raw);
}

// The false result tells the caller that nothing was stored, and the record has to stay equal as a
// whole.
TEST_F(FrameMapFixture, NoFramesBeforeOrAfterChangesNothing)
{
    const TVekRecord before = page->Record;
    EXPECT_FALSE(StoreEditedFrameMap(b.doc, *page, nullptr));
    EXPECT_TRUE(page->Record == before);
}

// The extension counts in either case, a folder whose name ends in ".frm" is left out, and a
// missing folder gives an empty list rather than an error. Folder names compare equal despite
// different case or a trailing slash.
TEST(FrameTemplateFolder, ListsLayoutFilesAndComparesFolders)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Each stream is a temporary, so its file is written and closed before the next one is opened.
    for (const char *name : {"two.frm", "One.FRM", "notes.txt"})
        std::ofstream(folder + "/" + name) << "x";
    std::filesystem::create_directory(folder + "/sub.frm");
    EXPECT_EQ(FrameTemplateFiles(folder), (std::vector<std::string>{"One.FRM", "two.frm"}));
    EXPECT_TRUE(FrameTemplateFiles(folder + "/missing").empty());
    EXPECT_TRUE(SameTemplateFolder("/Home/FrameTemplates", "/home/frametemplates/"));
    EXPECT_FALSE(SameTemplateFolder("/home/a", "/home/b"));
}

} // namespace
