// Deleting 100 objects (links, pictures, pictures on pages, special links) from a document of 1,000 pages, each
// deletion removing every reference to what it deletes: one pass over the document per deletion, against all
// deletions in one pass. A growth measure with no peer: no outside program works on these documents, and a plainly
// written correct deletion of every reference kind would be the project's own index again. Each way is checked to
// end in the same document as deleting all in one pass.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "platform/ByteStream.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr int kLinks = 200;
constexpr int kPictures = 100;
constexpr int kJumps = 400;
constexpr int kTables = 100;
constexpr int kVictims = 100;

std::string tag(ObjectId id)
{
    return "<$" + IntToLowHex(static_cast<std::uint32_t>(id), 8) + ">";
}

std::string le32(std::int32_t v)
{
    std::string s(4, '\0');
    plat::putU32(reinterpret_cast<unsigned char *>(s.data()), static_cast<std::uint32_t>(v));
    return s;
}

struct Document {
    std::unique_ptr<TVekset> doc = std::make_unique<TVekset>();
    std::vector<ObjectId> victims;
    std::size_t textBytes = 0;
    std::size_t tags = 0;
};

TVekoggetto *make(TVekset &doc, TOggettiHel kind)
{
    auto o = doc.Objects().NewObject(kind);
    o->InitNew();
    return doc.Objects().Register(std::move(o));
}

// The same document on every call: pages of a few hundred bytes with several references each to links,
// pictures, their own picture on the page, special links (jumps to other pages) and tables with cell pictures.
Document build()
{
    // New pages are titled "Untitled N" from a count the process keeps; its tail stays in the record behind the
    // shorter names given below, so every build starts the count afresh to make the same bytes.
    Engine().UntitledCount = 0;
    Document d;
    TVekset &doc = *d.doc;
    std::mt19937 rng(2024);
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<TVekoggetto *> pages, links, pictures, jumps, tables;
    for (int i = 0; i < kPages; ++i) {
        TVekoggetto *p = make(doc, testoHtml);
        p->SetName("Page " + std::to_string(i));
        pages.push_back(p);
    }
    for (int i = 0; i < kLinks; ++i) {
        TVekoggetto *l = make(doc, internetLink);
        l->SetName("http://site" + std::to_string(i) + ".example/");
        links.push_back(l);
    }
    for (int i = 0; i < kPictures; ++i) {
        TVekoggetto *p = make(doc, immagine);
        p->SetName("picture " + std::to_string(i));
        pictures.push_back(p);
    }
    for (int i = 0; i < kJumps; ++i) {
        TVekoggetto *j = make(doc, speclink);
        vek::SpecialLinkEdit(*j).SetTarget(pages[static_cast<std::size_t>(below(kPages))]->Id());
        vek::SpecialLinkEdit(*j).SetMode(vek::WindowMode::Replace);
        jumps.push_back(j);
    }
    for (int i = 0; i < kTables; ++i) {
        TVekoggetto *t = make(doc, tabellaHtml);
        std::string cells;
        for (int c = 0; c < 12; ++c)
            cells += le32(c % 3 == 0 ? vek::Table::PictureBackground(below(kPictures)) : -1);
        t->SetPrimary(std::make_unique<plat::MemoryStream>(cells));
        tables.push_back(t);
    }
    std::vector<TVekoggetto *> placed;
    for (int i = 0; i < kPages; ++i) {
        TVekoggetto *q = make(doc, immagineNew);
        vek::PlacedPictureEdit(*q).SetPicture(below(kPictures));
        placed.push_back(q);
        const auto pick = [&](const std::vector<TVekoggetto *> &v) {
            return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
        };
        std::string text = "<Z S0 >";
        text += "A paragraph of ordinary words that runs on for a while, see " + tag(pick(links)->Id()) +
                "the site<%> or " + tag(pick(jumps)->Id()) + "the next part<%>.";
        text += "<Z S0 >" + tag(q->Id()) + " <Z S0 >More text about the picture " + tag(pick(pictures)->Id()) +
                " and the table " + tag(pick(tables)->Id()) + " with a link " + tag(pick(links)->Id()) +
                "here<%> and another jump " + tag(pick(jumps)->Id()) + "there<%>.<Z S0 >The end of the page.";
        text += '\0';
        d.textBytes += text.size();
        d.tags += 7;
        TVekoggetto *p = pages[static_cast<std::size_t>(i)];
        p->SetPrimary(std::make_unique<plat::MemoryStream>(std::move(text)));
        vek::PageEdit(*p).SetBackPicture(i % 10 == 0 ? below(kPictures) : -1);
        vek::PageEdit(*p).SetNextSlide(pick(pages)->Id());
    }
    for (int i = 0; i < kVictims; ++i) {
        switch (i % 4) {
        case 0: d.victims.push_back(links[static_cast<std::size_t>(i)]->Id()); break;
        case 1: d.victims.push_back(pictures[static_cast<std::size_t>(i)]->Id()); break;
        case 2: d.victims.push_back(placed[static_cast<std::size_t>(i * 7)]->Id()); break;
        default: d.victims.push_back(jumps[static_cast<std::size_t>(i * 3)]->Id()); break;
        }
    }
    return d;
}

// Every slot of the document: its record and data, so that two ways of deleting can be checked to end alike.
std::vector<std::string> contents(const TVekset &doc)
{
    std::vector<std::string> out;
    for (int k = 0; k < KindCount; ++k)
        for (int n = 0; n < doc.Objects().SlotCount(k); ++n)
            if (const TVekoggetto *o = doc.Objects().GetObject(k, n))
                out.push_back(std::string(o->Record.view(0, TVekRecord::Size)) + o->PrimaryBytes());
            else
                out.emplace_back();
    return out;
}

// Where two documents' contents first differ: the slot (kind and number) and the byte; empty when equal.
std::string firstDifference(const TVekset &doc, const std::vector<std::string> &a, const std::vector<std::string> &b)
{
    std::size_t slot = 0;
    for (int k = 0; k < KindCount; ++k)
        for (int n = 0; n < doc.Objects().SlotCount(k); ++n, ++slot) {
            if (slot >= a.size() || slot >= b.size())
                return "slot counts differ";
            if (a[slot] == b[slot])
                continue;
            std::size_t at = 0;
            while (at < a[slot].size() && at < b[slot].size() && a[slot][at] == b[slot][at])
                ++at;
            return "kind " + std::to_string(k) + " slot " + std::to_string(n) + " byte " + std::to_string(at) +
                   (at < TVekRecord::Size ? " of the record" : " of the data");
        }
    return a.size() == b.size() ? std::string() : "slot counts differ";
}

// The document after all deletions in one pass, the result every way must reach.
const std::vector<std::string> &expectedContents()
{
    static const std::vector<std::string> expected = [] {
        Document d = build();
        TVeksetEditor(*d.doc).DeleteObjects(d.victims);
        return contents(*d.doc);
    }();
    return expected;
}

template <typename Delete> void runDeletion(benchmark::State &state, Delete deleteAll)
{
    {
        Document d = build();
        deleteAll(d);
        if (const std::string where = firstDifference(*d.doc, contents(*d.doc), expectedContents()); !where.empty()) {
            const std::string message = "this way ends in another document than deleting all in one pass: " + where;
            state.SkipWithError(message.c_str());
            return;
        }
        for (ObjectId id : d.victims)
            if (const TVekoggetto *o = d.doc->Objects().ObjectById(id); o && !o->IsFree()) {
                state.SkipWithError("an object to delete is still there");
                return;
            }
    }
    std::size_t textBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Document d = build();
        textBytes = d.textBytes;
        state.ResumeTiming();
        deleteAll(d);
        state.PauseTiming();
        d.doc.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = kPages;
    state.counters["text_kB"] = static_cast<double>(textBytes) / 1024.0;
    state.counters["deleted"] = kVictims;
}

void Delete100_OursOnePassEach(benchmark::State &state)
{
    runDeletion(state, [](Document &d) {
        for (ObjectId id : d.victims)
            TVeksetEditor(*d.doc).DeleteObject(id);
    });
}

void Delete100_OursOnePassForAll(benchmark::State &state)
{
    runDeletion(state, [](Document &d) { TVeksetEditor(*d.doc).DeleteObjects(d.victims); });
}

// Only the scan: one reference query of every live object for one identifier.
void ReferenceScan_Ours(benchmark::State &state)
{
    Document d = build();
    const ObjectId id = d.victims[1];
    for (auto _ : state) {
        int found = 0;
        d.doc->Objects().ForEachLive([&](TVekoggetto &o) { found += TVekoggettoEditor(o).ReferenceKindTo(id) != 0; });
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.textBytes));
}

} // namespace

BENCHMARK(Delete100_OursOnePassEach)->Unit(benchmark::kMillisecond);
BENCHMARK(Delete100_OursOnePassForAll)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceScan_Ours)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
