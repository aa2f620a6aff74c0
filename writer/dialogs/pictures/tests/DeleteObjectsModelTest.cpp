// Deleting objects after the reference scan: the referrer lines, the scan on its worker thread, the one-pass
// reference index against asking every referrer about every object, unused-only deletion, the editor's page,
// and Cancel while the scan runs.
#include "writer/dialogs/pictures/DeleteObjectsModel.h"
#include "document/VekObjects.h"
#include "platform/WorkerThreads.h"
#include "testing/DocumentBuilder.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Keeps the event loop running for up to ten seconds while the scan works, which a plain sleep
// would not do. False means that the scan is still going, so callers assert on it before they read
// results.
bool waitForScan(const TFCancellaModel &m)
{
    return QTest::qWaitFor([&] { return !m.Searching(); }, 10000);
}

// One picture is named by two pages and the other by none, so the report shows both kinds of
// entry.
TEST(DeleteObjectsModel, TwoReferrersGiveTwoLinesAndUnusedObjectsAreCounted)
{
    DocumentBuilder b;
    TVekoggetto *picture = b.picture("Sunset");
    TVekoggetto *lonely = b.picture("Lonely");
    b.page("First", "see " + tag(picture->Id()));
    b.page("Second", tag(picture->Id()) + " again");
    TFCancellaModel m(b.doc);
    // The nil entry is skipped: three pointers go in, two names come out.
    m.SetObjects({picture, nullptr, lonely});
    EXPECT_EQ(m.Names.size(), 2u);
    m.Show();
    ASSERT_TRUE(waitForScan(m));
    // A used object gets a heading and a line per referrer, an unused one a single line. The 1
    // after the dashes is the number of unused objects, here "Lonely".
    const std::vector<std::string> expected = {
        "+ \"SUNSET\" is present in/ linked from/ used by:",
        "    - First   {in text}",
        "    - Second   {in text}",
        "- \"LONELY\" seems unused",
        "---",
        "1",
    };
    EXPECT_EQ(m.Lines, expected);
    EXPECT_EQ(m.Unused(), std::vector<ObjectId>{lonely->Id()});
    EXPECT_EQ(m.Progress, 20);
    EXPECT_EQ(m.SelectedCaption, "Selected");
}

// Home's text refers to one of the two links, so in unused-only mode OK must free the spare link
// and leave both the used one and its page.
TEST(DeleteObjectsModel, UnusedOnlyKeepsReferencedObjects)
{
    DocumentBuilder b;
    TVekoggetto *used = b.link("http://used.example/");
    TVekoggetto *spare = b.link("http://spare.example/");
    TVekoggetto *page = b.page("Home", tag(used->Id()));
    TFCancellaModel m(b.doc);
    m.UnusedOnly = true;
    m.SetObjects({used, spare});
    EXPECT_EQ(m.Explanation(), "Scegli OK per cancellare gli oggetti che sembrano inutilizzati.");
    m.Show();
    ASSERT_TRUE(waitForScan(m));
    EXPECT_EQ(m.SelectedCaption, "Unused");
    // Two objects give three entries once the scan is done, because "--" parts the unused from the
    // used.
    ASSERT_EQ(m.Names.size(), 3u);
    EXPECT_EQ(m.Names[1], "--");
    EXPECT_EQ(m.Names[2].substr(0, 2), "2(");
    ASSERT_TRUE(m.Ok());
    EXPECT_FALSE(used->IsFree());
    EXPECT_TRUE(spare->IsFree());
    // Looking the page up by its id must still find the same object, so the referrer has survived
    // too.
    EXPECT_EQ(b.doc.Objects().ObjectById(page->Id()), page);
    // Entry 0 is the spare link: it carries the mark of the deleted object, and the spare link is
    // what was freed.
    EXPECT_NE(m.Names[0].find("[X] Deleted"), std::string::npos);
}

TEST(DeleteObjectsModel, DeletingTheShownPageLeavesPageZeroAndRemovesReferences)
{
    DocumentBuilder b;
    TVekoggetto *home = b.page("Home");
    TVekoggetto *shown = b.page("Shown");
    TVekoggetto *other = b.page("Other", "go " + tag(shown->Id()));
    std::vector<int> pages;
    // Other goes first, while Shown is still there to return to. The second round deletes Shown
    // itself, so the order cannot be turned round.
    for (const bool deleteShown : {false, true}) {
        SCOPED_TRACE(deleteShown);
        pages.clear();
        TFCancellaModel m(b.doc);
        m.ShownPage = [&] { return shown->Number; };
        m.ShowPage = [&](int p) { pages.push_back(p); };
        m.SetObjects({deleteShown ? shown : other});
        m.Show();
        ASSERT_TRUE(waitForScan(m));
        ASSERT_TRUE(m.Ok());
        // The -1 comes first in both rounds, as the editor lets go of its page before the
        // deletion; then its own page is shown again, or page 0 when that page was deleted.
        EXPECT_EQ(pages, (std::vector<int>{-1, deleteShown ? 0 : shown->Number}));
    }
    EXPECT_TRUE(shown->IsFree());
    EXPECT_FALSE(home->IsFree());
}

// Cancels right after Show and then waits for the worker to finish, so that a late result would
// have had its chance to arrive.
TEST(DeleteObjectsModel, CancelWhileScanningChangesNothing)
{
    DocumentBuilder b;
    std::vector<TVekoggetto *> objects;
    std::string body;
    for (int i = 0; i < 300; ++i)
        objects.push_back(b.link("http://site" + std::to_string(i) + ".example/"));
    // Page i refers to link i, which gives the scan 300 links to look for in 300 pages.
    for (int i = 0; i < 300; ++i)
        b.page("Page " + std::to_string(i), tag(objects[static_cast<std::size_t>(i)]->Id()));
    // Cleared after the building, so the last check speaks for the cancelled dialog alone.
    b.doc.Modified = false;
    int changes = 0;
    {
        TFCancellaModel m(b.doc);
        m.SetObjects(objects);
        m.Changed = [&] { ++changes; };
        m.Show();
        m.Cancel();
        // The model counts as idle at once, even though its worker thread may not have ended.
        EXPECT_FALSE(m.Searching());
        QCoreApplication::processEvents();
        // The model must still be alive here: results queued by the worker are delivered by the
        // next call, and the counter would show them.
        EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, 0); // nothing the stopped scan found reaches the dialog
        EXPECT_TRUE(m.Lines.empty());
    }
    for (TVekoggetto *o : objects)
        EXPECT_FALSE(o->IsFree());
    EXPECT_FALSE(b.doc.Modified);
}

// Every kind of reference the scan names, answered by the one-pass index and by the single test alike.
TEST(ReferenceIndex, AnswersAsTheSingleTestDoes)
{
    DocumentBuilder b;
    TVekoggetto *picture = b.picture("Pic");
    TVekoggetto *other = b.picture("Other pic");
    TVekoggetto *link = b.link("http://x.example/");
    TVekoggetto *file = b.file("data.zip");
    TVekoggetto *header = b.page("Header");
    TVekoggetto *target = b.page("Target");
    // The placed object stands between page and picture: it points to the picture by number, and
    // the text below holds the tag of the placed object.
    TVekoggetto *placed = b.placed(picture->Number);
    DocumentBuilder::setZone(placed, 2, link->Id());
    TVekoggetto *jump = b.jump(target->Id());
    TVekoggetto *kw = b.named(keyword, "word");
    TVekoggetto *text = b.page("Text", tag(placed->Id()) + tag(jump->Id()) + tag(other->Id()));
    vek::PageEdit(*text).SetHeaderPage(header->Id());
    vek::PageEdit(*text).SetNextSlide(target->Id());
    // "Other pic" is now used twice by the same page, as its background and by a tag in its text.
    vek::PageEdit(*text).SetBackPicture(other->Number);
    vek::PageEdit(*text).SetKeyword(0, kw->Number);
    TVekoggetto *noted = b.page("Noted");
    // Notes name an object by its id in hex after "!RefI:", a form of reference separate from the
    // tags in a text.
    DocumentBuilder::setNotes(noted, "see !RefI:" + hex(file->Id()));
    b.component("Player", {file->Id()}, {{"a", "1"}});

    std::vector<ObjectId> ids;
    // Takes in all live objects, so those without a referrer are compared as well.
    b.doc.Objects().ForEachLive([&](TVekoggetto &o) { ids.push_back(o.Id()); });
    TReferenceIndex::PrepareDocument(b.doc);
    TReferenceIndex index(b.doc);
    index.Build(ids);
    int referenced = 0;
    for (const ObjectId id : ids) {
        const auto naive = NaiveReferrers(b.doc, id);
        const auto &indexed = index.ReferrersOf(id);
        // Asserted before the loop, which uses the length of one list to index both. The entries
        // are compared place by place, so the order of the referrers has to agree too.
        ASSERT_EQ(indexed.size(), naive.size()) << std::hex << id;
        for (std::size_t i = 0; i < naive.size(); ++i) {
            EXPECT_EQ(indexed[i].Object, naive[i].Object) << std::hex << id;
            EXPECT_EQ(indexed[i].Code, naive[i].Code) << std::hex << id;
        }
        referenced += naive.empty() ? 0 : 1;
    }
    // Guards against empty agreement: the loop would also pass if both ways found nothing at all.
    EXPECT_GE(referenced, 8);
    // A few of them by name.
    const auto codeIn = [&](TVekoggetto *of, TVekoggetto *in) {
        // Gives the code of the first entry for that page, or 0 when there is none, so for an
        // object used twice by one page the order of the entries decides.
        for (const TReferrer &r : index.ReferrersOf(of->Id()))
            if (r.Object == in)
                return r.Code;
        return 0;
    };
    // The text never names the picture itself; it is found through the placed object.
    EXPECT_EQ(codeIn(picture, text), 1);
    EXPECT_EQ(codeIn(other, text), 2); // the background comes before the text
    EXPECT_EQ(codeIn(header, text), 4);
    // The page reaches Target twice, as its next slide and through the jump in its text; the first
    // entry has code 5.
    EXPECT_EQ(codeIn(target, text), 5);
    // The link sits in a zone of the placed object, so it too is found through that object's tag.
    EXPECT_EQ(codeIn(link, text), 11);
    EXPECT_EQ(codeIn(file, noted), 6);
    // A heading and one referrer line, for the page that holds this keyword.
    EXPECT_EQ(ReferenceLines(*kw, index.ReferrersOf(kw->Id())).size(), 2u);
}

} // namespace
