// The delete dialog's reference scan: where each of 500 objects is used, over a document of 2,000 pages whose
// texts name links, pictures, pictures on pages and special links: every page and component read once into a
// reference index (ReferenceKindsOf), then the referrers of each object looked up. A growth measure with no peer:
// no outside program works on these documents. The naive scan (every page and component asked about every object
// on its own, ReferenceKindTo) is run once, untimed, to check that the index finds the same referrers with the same
// codes.
#include "testing/DocumentBuilder.h"
#include "writer/dialogs/pictures/DeleteObjectsModel.h"
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 2000;
constexpr int kObjects = 500;

struct Fixture {
    testing_support::DocumentBuilder b;
    std::vector<ObjectId> ids;
    Fixture()
    {
        std::mt19937 random(7);
        std::vector<TVekoggetto *> named;
        for (int i = 0; i < kObjects; ++i) {
            switch (i % 4) {
            case 0: named.push_back(b.link("http://site" + std::to_string(i) + ".example/")); break;
            case 1: named.push_back(b.picture("Picture " + std::to_string(i))); break;
            case 2: named.push_back(b.placed(named[static_cast<std::size_t>(i - 1)]->Number)); break;
            default: named.push_back(b.jump(named[static_cast<std::size_t>(i - 3)]->Id())); break;
            }
        }
        std::vector<TVekoggetto *> pages;
        for (int p = 0; p < kPages; ++p) {
            std::string body;
            for (int w = 0; w < 60; ++w) {
                body += "Some words of the page text that run on for a while ";
                if (w % 15 == 0 && random() % 3 == 0)
                    body += testing_support::tag(named[random() % named.size()]->Id());
            }
            pages.push_back(b.page("Page " + std::to_string(p), body));
        }
        for (int p = 0; p < kPages; p += 50)
            vek::PageEdit(*pages[static_cast<std::size_t>(p)])
                .SetNextSlide(pages[static_cast<std::size_t>(p + 1)]->Id());
        for (TVekoggetto *o : named)
            ids.push_back(o->Id());
        TReferenceIndex::PrepareDocument(b.doc);
    }
};

Fixture &Shared()
{
    static Fixture f;
    return f;
}

using Found = std::vector<std::vector<TReferrer>>;

Found ScanOurs(Fixture &f)
{
    TReferenceIndex index(f.b.doc);
    index.Build(f.ids);
    Found found;
    for (ObjectId id : f.ids)
        found.push_back(index.ReferrersOf(id));
    return found;
}

Found ScanNaive(Fixture &f)
{
    Found found;
    for (ObjectId id : f.ids)
        found.push_back(NaiveReferrers(f.b.doc, id));
    return found;
}

bool Same(const Found &a, const Found &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (std::size_t k = 0; k < a[i].size(); ++k)
            if (a[i][k].Object != b[i][k].Object || a[i][k].Code != b[i][k].Code)
                return false;
    }
    return true;
}

void Check(benchmark::State &state, const Found &mine)
{
    const Found other = ScanNaive(Shared());
    if (!Same(mine, other))
        state.SkipWithError("the two scans found different referrers");
    std::size_t lines = 0;
    for (const auto &referrers : mine)
        lines += referrers.size();
    state.counters["referrers"] = static_cast<double>(lines);
}

void ReferenceScan_Ours(benchmark::State &state)
{
    Found found;
    for (auto _ : state)
        found = ScanOurs(Shared());
    Check(state, found);
}

} // namespace

BENCHMARK(ReferenceScan_Ours)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
