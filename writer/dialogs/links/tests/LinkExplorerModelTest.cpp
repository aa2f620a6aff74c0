// The link explorer over a fake document of 12 pages linking to one page: deliveries in batches of 5, 5 and 2;
// exploring again mid-run keeps only the new results; a walk explores the page walked to; the reference search
// stopped half way keeps what it found.
#include "writer/dialogs/links/LinkExplorerModel.h"
#include "document/uVekogge.h"
#include "testing/DocumentBuilder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

using testing_support::DocumentBuilder;

namespace {

// Waits for the exploration's workers and their last deliveries.
void settle(TFricercaModel &model)
{
    QDeadlineTimer deadline(5000);
    while (model.Running() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

struct ExplorerFixture : ::testing::Test {
    DocumentBuilder b;
    TVekoggetto *target = nullptr, *other = nullptr;
    std::vector<TVekoggetto *> referrers;
    TFricercaModel model{&b.doc};
    std::vector<std::pair<bool, int>> batches;
    std::vector<ObjectId> snapshotsTaken;

    void SetUp() override
    {
        target = b.page("Target");
        other = b.page("Other");
        for (int i = 0; i < 12; ++i)
            referrers.push_back(b.page("Referrer " + std::to_string(i)));
        // The fake document: every referrer leads to the target, the target to the other page and a link.
        model.TakeSnapshot = [this](ObjectId page) {
            snapshotsTaken.push_back(page);
            TExploreSnapshot s;
            s.Explored = page;
            for (TVekoggetto *r : referrers)
                s.Pages.push_back({r->Id(), r->DisplayName(), {target->Id()}});
            s.Pages.push_back({target->Id(), "Target", {other->Id()}});
            if (page == target->Id())
                s.Outgoing = {{other->Id(), "Other"}};
            return s;
        };
        model.OnBatch = [this](bool incoming, int count) { batches.emplace_back(incoming, count); };
    }
    std::vector<int> incomingBatches() const
    {
        std::vector<int> out;
        for (const auto &[incoming, count] : batches)
            if (incoming)
                out.push_back(count);
        return out;
    }
};

TEST_F(ExplorerFixture, TwelveReferrersArriveInBatchesOfFiveFiveAndTwo)
{
    model.Explore(target->Id());
    EXPECT_EQ(model.CurrentTitle, "Target");
    EXPECT_FALSE(model.ExploreTabStale);
    settle(model);
    EXPECT_EQ(incomingBatches(), (std::vector<int>{5, 5, 2}));
    ASSERT_EQ(model.Incoming.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(model.Incoming[i].Id, referrers[i]->Id()); // in page-number order
    ASSERT_EQ(model.Outgoing.size(), 1u);
    EXPECT_EQ(model.Outgoing[0].Caption, "Other");
}

TEST_F(ExplorerFixture, ExploringAgainMidRunShowsOnlyTheNewResults)
{
    model.Explore(target->Id());
    const std::uint64_t first = model.Generation();
    model.Explore(target->Id()); // "Update" before anything was delivered
    EXPECT_GT(model.Generation(), first);
    settle(model);
    EXPECT_EQ(model.Incoming.size(), 12u);
    EXPECT_EQ(incomingBatches(), (std::vector<int>{5, 5, 2}));

    model.Explore(target->Id());
    model.StopThreads(); // stopped: whatever comes later is dropped
    settle(model);
    EXPECT_TRUE(model.Incoming.empty());
    EXPECT_FALSE(model.Running());
}

TEST_F(ExplorerFixture, AWalkShowsThePageAndExploresIt)
{
    std::vector<ObjectId> shown;
    model.ShowPage = [&](ObjectId id) { shown.push_back(id); };
    model.Explore(target->Id());
    settle(model);
    model.Walk(referrers[3]->Id());
    settle(model);
    EXPECT_EQ(shown, (std::vector<ObjectId>{referrers[3]->Id()}));
    EXPECT_EQ(model.CurrentPage, referrers[3]->Id());
    EXPECT_EQ(model.CurrentTitle, "Referrer 3");
    EXPECT_EQ(snapshotsTaken.back(), referrers[3]->Id());
    EXPECT_TRUE(model.Incoming.empty()); // nothing leads to a referrer

    // An address link goes to the main window's link following; a page address then explores the editor's page.
    TVekoggetto *inDocument = b.link("pellio:#2");
    TVekoggetto *web = b.link("http://example.org/");
    std::vector<std::string> followed;
    model.FollowLink = [&](TVekoggetto &link) { followed.push_back(link.DisplayName()); };
    model.EditorPage = [&] { return target->Id(); };
    model.Walk(web->Id());
    EXPECT_EQ(model.CurrentPage, referrers[3]->Id());
    model.Walk(inDocument->Id());
    settle(model);
    EXPECT_EQ(followed, (std::vector<std::string>{"http://example.org/", "pellio:#2"}));
    EXPECT_EQ(model.CurrentPage, target->Id());
    EXPECT_EQ(model.Incoming.size(), 12u);
}

TEST_F(ExplorerFixture, StoppingTheReferenceSearchKeepsThePagesFoundSoFar)
{
    int scanned = 0;
    model.ReferenceScan = [&](TVekoggetto &page, ObjectId id) {
        ++scanned;
        EXPECT_EQ(id, target->Id());
        return page.DisplayName().rfind("Referrer", 0) == 0 ? 1 : 0;
    };
    model.ProcessEvents = [&] {
        if (scanned == 6) // "&Stop" pressed while the sixth page is done
            model.Stop();
    };
    model.SetSearchKind(0);
    ASSERT_TRUE(model.Search(target->Id()));
    EXPECT_EQ(scanned, 6);
    ASSERT_EQ(model.Found.size(), 4u); // the target and the other page refer to nothing
    EXPECT_EQ(model.Found[0], referrers[0]->Id());
    EXPECT_TRUE(model.StopRequested);

    model.ProcessEvents = nullptr;
    ASSERT_TRUE(model.Search(target->Id()));
    EXPECT_EQ(model.Found.size(), 12u);
    EXPECT_FALSE(model.Search(NoObject));
}

TEST(LinkExplorerSnapshot, TakenFromTheDocumentsLinks)
{
    DocumentBuilder b;
    TVekoggetto *a = b.page("A");
    TVekoggetto *c = b.page("C");
    TVekoggetto *jump = b.jump(c->Id());
    DocumentBuilder::setText(a, "see " + testing_support::tag(jump->Id()));
    const TExploreSnapshot s = TakeExploreSnapshot(b.doc, a->Id());
    ASSERT_EQ(s.Pages.size(), 2u);
    EXPECT_EQ(s.Pages[0].Id, a->Id());
    EXPECT_NE(std::find(s.Pages[0].LeadsTo.begin(), s.Pages[0].LeadsTo.end(), c->Id()), s.Pages[0].LeadsTo.end());
    ASSERT_FALSE(s.Outgoing.empty());
}

} // namespace
