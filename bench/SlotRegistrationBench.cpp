// Adding objects one by one to a document: 5,000 and 50,000 links registered without a slot, every 97th
// registration followed by clearing an earlier link, so that some registrations reuse a freed slot. Ours: the
// document finds the lowest free slot from its marks of written slots. Peer: the same objects kept as a programmer
// keeping numbered slots would write it, in a vector of their own with an ordered set of the free slots (a clear
// adds its slot, a registration takes the lowest). Both sides make, fill, register and clear the same objects and
// must hand out the same numbers; the ratios are printed at the end.
#include "document/VekObjects.h"
#include "document/uVekset.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kClearEvery = 97;

// Ours: the document's own registration.
struct DocumentSlots {
    TVekset &doc;
    int add(std::unique_ptr<TVekoggetto> link)
    {
        return doc.Objects().RegisterObject(internetLink, -1, std::move(link));
    }
    int count() const { return doc.Objects().SlotCount(internetLink); }
    void clear(int n) { doc.Objects().GetObject(internetLink, n)->Clear(); }
};

// The peer: a vector of objects and the ordered set of its free slots.
struct PlainSlots {
    TVekset &doc; // makes the objects, as for ours
    std::vector<std::unique_ptr<TVekoggetto>> list;
    std::set<int> freed;
    int add(std::unique_ptr<TVekoggetto> link)
    {
        int n = static_cast<int>(list.size());
        if (!freed.empty()) {
            n = *freed.begin();
            freed.erase(freed.begin());
            list[static_cast<std::size_t>(n)] = std::move(link);
        } else {
            list.push_back(std::move(link));
        }
        list[static_cast<std::size_t>(n)]->Number = n;
        return n;
    }
    int count() const { return static_cast<int>(list.size()); }
    void clear(int n)
    {
        list[static_cast<std::size_t>(n)]->Clear();
        freed.insert(n);
    }
};

// Registers `count` links, clearing a link chosen by a fixed sequence after every kClearEvery-th; the numbers
// given, in order.
template <typename Slots> std::vector<int> addLinks(TVekset &doc, Slots &side, int count)
{
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    std::uint32_t seed = 2026;
    for (int i = 0; i < count; ++i) {
        auto link = doc.Objects().NewObject(internetLink);
        link->InitNew();
        vek::LinkEdit(*link).SetAddress("http://site.example/");
        numbers.push_back(side.add(std::move(link)));
        if (i % kClearEvery == kClearEvery - 1) {
            seed = seed * 1103515245u + 12345u;
            side.clear(static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(side.count())));
        }
    }
    return numbers;
}

// The numbers our registration hands out; each side's result is checked against them.
const std::vector<int> &oursNumbers(int count)
{
    static std::map<int, std::vector<int>> numbers;
    auto [at, added] = numbers.try_emplace(count);
    if (added) {
        TVekset doc;
        DocumentSlots side{doc};
        at->second = addLinks(doc, side, count);
    }
    return at->second;
}

template <typename Slots> void run(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<int> &expected = oursNumbers(count);
    std::vector<int> numbers;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<TVekset>();
        auto side = std::make_unique<Slots>(Slots{*doc});
        state.ResumeTiming();
        numbers = addLinks(*doc, *side, count);
        state.PauseTiming();
        side.reset(); // the objects go outside the timing on both sides
        doc.reset();
        state.ResumeTiming();
    }
    if (numbers != expected)
        state.SkipWithError("the two ways hand out different numbers");
    state.counters["objects"] = count;
}

void AddLinks_Ours(benchmark::State &state)
{
    run<DocumentSlots>(state);
}

void AddLinks_PeerPlainSet(benchmark::State &state)
{
    run<PlainSlots>(state);
}

} // namespace

BENCHMARK(AddLinks_Ours)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(AddLinks_PeerPlainSet)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

PM_BENCHMARK_MAIN_WITH_RATIOS()
