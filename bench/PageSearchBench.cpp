// A word looked for in every page of a 2,000-page document of 5 KB pages ("All pages that meet criteria", letter
// case ignored) against a plain case-folding scan of the same page texts in memory (each text without its tags,
// folded with a table, then one search): the cost of the search's own wrapping over the work itself. Both must name
// the same pages; the document and the peer's copies of its texts are made once, before timing.
#include "PlainScan.h"
#include "RatioReporter.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"
#include "writer/dialogs/search/SearchWindowModel.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 2000;
constexpr std::size_t kPageBytes = 5000;

struct Corpus {
    testing_support::DocumentBuilder builder;
    std::vector<std::string> texts; // the stored page texts, as the peer holds them
};

// Words of a small vocabulary; about one page in eight holds the word looked for, in varying case.
Corpus &corpus()
{
    // Made once for the whole benchmark run: measuring starts after it.
    static Corpus *c = [] { // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
        auto *out = new Corpus;
        const std::vector<std::string> words = {"the", "page", "of",    "a",     "document", "reader", "with",
                                                "and", "text", "words", "found", "written",  "lines",  "needles"};
        std::uint32_t seed = 7;
        const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        for (int p = 0; p < kPages; ++p) {
            std::string body;
            const bool holds = next() % 8 == 0;
            const std::size_t at = next() % (kPageBytes - 100);
            while (body.size() < kPageBytes) {
                if (holds && body.size() >= at && body.find("Haystack") == std::string::npos)
                    body += (p % 2 ? "HAYSTACK " : "Haystack ");
                body += words[next() % words.size()];
                body += ' ';
            }
            TVekoggetto *page = out->builder.page("Page " + std::to_string(p), body);
            out->texts.emplace_back(page->PrimaryMemory()->view());
        }
        return out;
    }();
    return *c;
}

std::set<int> ours()
{
    TFcercaModel model(&corpus().builder.doc, nullptr, nullptr);
    model.Word = "haystack";
    model.ListPagesMeetingCriteria();
    std::set<int> pages;
    for (const TFcercaModel::Found &p : model.Results)
        pages.insert(p.Number);
    return pages;
}

std::set<int> peer()
{
    const std::string word = plainscan::folded("haystack");
    std::string scratch;
    std::set<int> pages;
    for (std::size_t p = 0; p < corpus().texts.size(); ++p)
        if (plainscan::holds(corpus().texts[p], word, scratch))
            pages.insert(static_cast<int>(p));
    return pages;
}

void PageSearch_Ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ours());
}

void PageSearch_Peer(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(peer());
}

BENCHMARK(PageSearch_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(PageSearch_Peer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::set<int> a = ours(), b = peer();
    std::printf("pages holding the word: ours %zu, plain scan %zu\n", a.size(), b.size());
    if (a != b || a.empty()) {
        std::fprintf(stderr, "the two sides found different pages\n");
        return 1;
    }
    return bench_support::runWithRatios(argc, argv);
}
