// Adding objects one by one to a document: 5,000 and 50,000 links registered without a slot, every 97th
// registration followed by clearing an earlier link, so that some registrations reuse a freed slot. Ours: the
// document finds the lowest free slot from its marks of written slots. Peer: the lowest free slot found by asking
// every slot in turn (how registration worked before the marks), then registration into that slot. Both sides
// do the same registrations and clears and must hand out the same numbers; the ratios are printed at the end.
#include "document/VekRecords.h"
#include "document/uVekset.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kClearEvery = 97;

// The lowest slot holding a free object, else the next slot.
int lowestFreeByAskingEverySlot(const TVekset &doc, int kind)
{
    const int count = doc.SlotCount(kind);
    for (int i = 0; i < count; ++i)
        if (const TVekoggetto *o = doc.GetObject(kind, i); o && o->IsFree())
            return i;
    return count;
}

// Registers `count` links through `registerOne` (which answers the number given), clearing a link chosen by a
// fixed sequence after every kClearEvery-th; the numbers given, in order.
template <typename RegisterOne> std::vector<int> addLinks(TVekset &doc, int count, RegisterOne registerOne)
{
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    std::uint32_t seed = 2026;
    for (int i = 0; i < count; ++i) {
        auto link = doc.NewObject(internetLink);
        link->InitNew();
        link->Record.setStr(rec::link::Address, rec::link::AddressLen, "http://site.example/");
        numbers.push_back(registerOne(doc, std::move(link)));
        if (i % kClearEvery == kClearEvery - 1) {
            seed = seed * 1103515245u + 12345u;
            const auto slotCount = static_cast<std::uint32_t>(doc.SlotCount(internetLink));
            doc.GetObject(internetLink, static_cast<int>((seed >> 8) % slotCount))->Clear();
        }
    }
    return numbers;
}

int registerOurs(TVekset &doc, std::unique_ptr<TVekoggetto> link)
{
    return doc.RegisterObject(internetLink, -1, std::move(link));
}

int registerPeer(TVekset &doc, std::unique_ptr<TVekoggetto> link)
{
    return doc.RegisterObject(internetLink, lowestFreeByAskingEverySlot(doc, internetLink), std::move(link));
}

// The numbers our registration hands out; each side's result is checked against them, so the peer's check shows
// that both ways agree (asking every slot takes minutes at 50,000, too long to run once more only to compare).
const std::vector<int> &oursNumbers(int count)
{
    static std::map<int, std::vector<int>> numbers;
    auto [at, added] = numbers.try_emplace(count);
    if (added) {
        TVekset doc;
        at->second = addLinks(doc, count, registerOurs);
    }
    return at->second;
}

template <typename RegisterOne> void run(benchmark::State &state, RegisterOne registerOne)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<int> &expected = oursNumbers(count);
    std::vector<int> numbers;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<TVekset>();
        state.ResumeTiming();
        numbers = addLinks(*doc, count, registerOne);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    if (numbers != expected)
        state.SkipWithError("the two ways hand out different numbers");
    state.counters["objects"] = count;
}

void AddLinks_Ours(benchmark::State &state)
{
    run(state, registerOurs);
}

void AddLinks_PeerAskEverySlot(benchmark::State &state)
{
    run(state, registerPeer);
}

} // namespace

BENCHMARK(AddLinks_Ours)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(AddLinks_PeerAskEverySlot)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

PM_BENCHMARK_MAIN_WITH_RATIOS()
