// Reading and writing tagged page text: 5 MB of generated paragraphs (plain ones, and ones with runs, links and
// escapes) read into a box with the real font measurer and written back. The box is an embedded one, so the
// reading is timed without the layout (the layout has a benchmark of its own).
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekbox.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

// 5u << 20 is 5,242,880 bytes and a lower bound: the length is tested only before a paragraph
// starts, so the last paragraph runs past it.
constexpr std::size_t kTextBytes = 5u << 20;

// The fixed seed and the plain modulo on mt19937 give the same text on each run, which keeps
// results comparable. Adding, removing or reordering a pick call changes all the text after it.
std::string generateText()
{
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const char *const words[] = {"the",    "tagged", "page",  "text",   "of",    "a",     "document",
                                        "reader", "writer", "links", "tables", "runs",  "fonts", "paragraph",
                                        "line",   "width",  "box",   "layout", "Quill", "mere",  "characters"};
    // The draw below is a literal pick(6), so it has to follow this table: a seventh entry would
    // never be drawn, and with one fewer the index could run past the end.
    static const char *const runs[] = {"<Y c0000FF >", "<Y s14 y1 >",     "<Y F\"Times New Roman\" s12 >",
                                       "<Y y2 >",      "<Y c008000 s9 >", "<Y >"};
    std::string text;
    text.reserve(kTextBytes + 1024);
    while (text.size() < kTextBytes) {
        const bool mixed = pick(3) != 0;
        text += pick(4) == 0 ? "<Z S1 A3 l20 >" : "<Z S0 >";
        const int wordCount = 30 + pick(70);
        bool inLink = false;
        for (int w = 0; w < wordCount; ++w) {
            if (mixed) {
                // One draw of 20 per word: 0 to 3 put a tag or an escape before it, 4 to 19 leave
                // it bare. A 1 inside a link, or a 2 outside one, adds nothing, so links never
                // nest.
                const int r = pick(20);
                if (r == 0)
                    text += runs[pick(6)];
                else if (r == 1 && !inLink) {
                    // Seven zeros and one digit from 1 to 8 make eight digits, as in <$00000003>;
                    // a number of two digits would make nine.
                    text += "<$0000000" + std::to_string(1 + pick(8)) + ">";
                    inLink = true;
                } else if (r == 2 && inLink) {
                    text += "<%>";
                    inLink = false;
                } else if (r == 3) {
                    text += "&amp;";
                }
            }
            text += words[pick(static_cast<int>(std::size(words)))];
            text += w + 1 < wordCount ? (pick(12) == 0 ? ", " : " ") : ".";
        }
        // A link still open after the last word is closed here, so none reaches into the next
        // paragraph.
        if (inLink)
            text += "<%>";
    }
    // The closing zero becomes part of the string and is counted in its size.
    text += '\0';
    return text;
}

const std::string &benchText()
{
    static const std::string text = generateText();
    return text;
}

TVekset &benchDocument()
{
    // Static, so it outlives the boxes of both benchmarks, which hold its address.
    static TVekset doc;
    return doc;
}

void BM_TaggedTextRead(benchmark::State &state)
{
    const std::string &text = benchText();
    TextMeasurer &m = ScreenMeasurer();
    for (auto _ : state) {
        // Box and stream are new in each iteration, so no read starts from what the last one left;
        // making and destroying them is timed too.
        TVekboxModel box(&benchDocument(), m, nullptr, true);
        plat::MemoryStream in(text);
        box.LoadText(0, &in, nullptr, nullptr);
        benchmark::DoNotOptimize(box.Paragraphs.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TaggedTextRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TaggedTextWrite(benchmark::State &state)
{
    const std::string &text = benchText();
    TVekboxModel box(&benchDocument(), ScreenMeasurer(), nullptr, true);
    plat::MemoryStream in(text);
    box.LoadText(0, &in, nullptr, nullptr);
    // Throughput is counted on the bytes written, not on those read in. Each iteration writes the
    // same unchanged box, so the last size stands for all.
    std::size_t written = 0;
    for (auto _ : state) {
        plat::MemoryStream out;
        box.WriteBodyText(out);
        written = out.data().size();
        benchmark::DoNotOptimize(out.data().data());
    }
    state.counters["paragraphs"] = static_cast<double>(box.Paragraphs.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(written));
}
BENCHMARK(BM_TaggedTextWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform plugin while this object is built, so the variable has to be set
    // before it.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
