// Laying out 1 MB of text (plain paragraphs and paragraphs of mixed runs: bold, italic, sizes, two fonts) at a
// width of 600 pixels with the real fonts. First the cost a first layout pays: a fresh measurer measuring the
// character records and our layout, against building a QTextDocument of the same text and run formats and laying
// it out; then, as a second line, our layout over records measured already against QTextDocument laying out
// again at a new width.
#include "RatioReporter.h"

#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "platform/Win1252.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekbox.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTextBytes = 1u << 20;
constexpr int kWidth = 600;
constexpr int kMargin = 10; // the default paragraph style's left and right margins

struct Run {
    TMyFont font;
    std::string text;
};
struct Paragraph {
    std::vector<Run> runs;
};

TMyFont paragraphFont()
{
    TMyFont f;
    f.Name = "Arial";
    f.Size = 10;
    return f;
}

// The same document on every run: half plain paragraphs, half paragraphs of runs in other faces and sizes.
const std::vector<Paragraph> &document()
{
    static const std::vector<Paragraph> doc = [] {
        const std::vector<std::string> words = {
            "the",     "page",      "of",         "a",        "document", "caf\351", "na\357ve",  "fa\347ade",
            "with",    "and",       "tables",     "pictures", "links",    "written", "reader",    "paragraph",
            "margins", "justified", "characters", "width",    "AVATAR",   "WAVE",    "Stra\337e", "\223quoted\224",
            "lines",   "break",     "blanks",     "overflow", "to",       "in",      "is",        "typography",
        };
        std::vector<Paragraph> out;
        std::uint32_t seed = 2024;
        const auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        std::size_t total = 0;
        while (total < kTextBytes) {
            Paragraph p;
            const bool mixed = out.size() % 2 == 1;
            const std::size_t length = 100 + next() % 1900;
            std::size_t done = 0;
            while (done < length) {
                Run r;
                r.font = paragraphFont();
                if (mixed) {
                    switch (next() % 6) {
                    case 1: r.font.Style = TFontStyles{fsBold}; break;
                    case 2: r.font.Style = TFontStyles{fsItalic}; break;
                    case 3: r.font.Size = 14; break;
                    case 4: r.font.Name = "Times New Roman"; break;
                    case 5:
                        r.font.Name = "Times New Roman";
                        r.font.Size = 8;
                        r.font.Style = TFontStyles{fsBold, fsItalic};
                        break;
                    default: break;
                    }
                }
                const std::size_t runLength = mixed ? 15 + next() % 120 : length;
                while (r.text.size() < runLength && done + r.text.size() < length) {
                    r.text += words[next() % words.size()];
                    r.text += next() % 11 == 0 ? ", " : " ";
                }
                done += r.text.size();
                p.runs.push_back(std::move(r));
            }
            total += done;
            out.push_back(std::move(p));
        }
        return out;
    }();
    return doc;
}

std::size_t documentBytes()
{
    std::size_t n = 0;
    for (const auto &p : document())
        for (const auto &r : p.runs)
            n += r.text.size();
    return n;
}

// ---- ours

TVekoggetto &baseStyle()
{
    static TVekoggetto style;
    static const bool made = [] {
        style.Kind = stileParagrafo;
        style.ResetRecord(); // Arial 10, margins 10 and 10
        return true;
    }();
    (void)made;
    return style;
}

// Fills the box as the tagged-text reader does: per run a format, per character a record measured with the
// character before it in the same font.
void buildParagraphs(TVekboxModel &box, TextMeasurer &m)
{
    box.Paragraphs.clear();
    box.Paragraphs.reserve(document().size());
    const TMyFont base = paragraphFont();
    for (const Paragraph &source : document()) {
        auto p = std::make_unique<TVekparag>(&box);
        p->Style.SetBaseStyle(&baseStyle());
        p->Style.FontStyle.SetBaseStyle(&baseStyle());
        p->TextHeight = MeasureFont(m, base).Height;
        std::size_t length = 0;
        for (const Run &r : source.runs)
            length += r.text.size();
        p->Text.reserve(length);
        p->Chars.reserve(length + 1);
        for (const Run &r : source.runs) {
            int formatIndex = -1;
            if (!(r.font == base)) {
                auto format = std::make_unique<TVekFontStyle>();
                format->SetBaseStyle(&baseStyle());
                format->Assign(r.font);
                formatIndex = static_cast<int>(p->Formats.size());
                p->Formats.push_back(std::move(format));
            }
            const TextMetrics metrics = MeasureFont(m, r.font);
            int previous = -1;
            for (char ch : r.text) {
                const auto c = static_cast<unsigned char>(ch);
                TVekCharInfo info;
                info.Width = previous < 0 ? m.CharWidth(r.font, c)
                                          : m.PairWidth(r.font, static_cast<unsigned char>(previous), c) -
                                                m.CharWidth(r.font, static_cast<unsigned char>(previous));
                previous = c;
                info.DrawWidth = info.Width;
                info.Height = metrics.Height;
                info.Ascent = metrics.Ascent;
                info.FormatIndex = formatIndex;
                formatIndex = -1;
                p->Text.push_back(ch);
                p->Chars.push_back(info);
            }
        }
        p->Chars.emplace_back();
        box.Paragraphs.push_back(std::move(p));
    }
}

void Layout_Ours(benchmark::State &state)
{
    QtTextMeasurer measurer;
    TVekboxModel box(nullptr, measurer);
    buildParagraphs(box, measurer);
    std::size_t lines = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(box.LayoutAll(kWidth));
        lines = 0;
        for (const auto &p : box.Paragraphs)
            lines += p->Lines.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentBytes()));
}

// The cost a first layout pays: a fresh measurer (no character widths cached yet) measures the records and the
// paragraphs are laid out.
void LayoutFresh_Ours(benchmark::State &state)
{
    std::size_t characters = 0;
    for (auto _ : state) {
        QtTextMeasurer measurer;
        TVekboxModel box(nullptr, measurer);
        buildParagraphs(box, measurer);
        benchmark::DoNotOptimize(box.LayoutAll(kWidth));
        characters = 0;
        for (const auto &p : box.Paragraphs)
            characters += p->Text.size();
    }
    if (characters != documentBytes())
        state.SkipWithError("the box does not hold the text");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentBytes()));
}

// ---- QTextDocument

QFont qfontOf(const TMyFont &f)
{
    QFont q(plat::toQString(f.Name));
    q.setPixelSize((f.Size * 96 + 36) / 72);
    q.setBold(f.Style.has(fsBold));
    q.setItalic(f.Style.has(fsItalic));
    q.setKerning(true);
    return q;
}

// The same paragraphs and run formats as a QTextDocument at the same width.
void buildQTextDocument(QTextDocument &doc)
{
    doc.setDocumentMargin(0);
    doc.setDefaultFont(qfontOf(paragraphFont()));
    doc.setTextWidth(kWidth);
    QTextCursor cursor(&doc);
    QTextBlockFormat block;
    block.setLeftMargin(kMargin);
    block.setRightMargin(kMargin);
    bool first = true;
    for (const Paragraph &p : document()) {
        if (!first)
            cursor.insertBlock(block);
        else
            cursor.setBlockFormat(block);
        first = false;
        for (const Run &r : p.runs) {
            QTextCharFormat format;
            format.setFont(qfontOf(r.font));
            cursor.insertText(plat::toQString(r.text), format);
        }
    }
}

// Both hold every character of the text and one paragraph break less than paragraphs.
bool sameText(const QTextDocument &doc)
{
    return static_cast<std::size_t>(doc.characterCount()) == documentBytes() + document().size();
}

// Laying out again at a new width, the fonts and the text already known.
void Layout_PeerQTextDocument(benchmark::State &state)
{
    QTextDocument doc;
    buildQTextDocument(doc);
    doc.size(); // the first layout
    std::size_t lines = 0;
    for (auto _ : state) {
        // A new page width drops every block's layout; the size asks for the whole document laid out again.
        doc.setTextWidth(kWidth);
        benchmark::DoNotOptimize(doc.size());
    }
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines += static_cast<std::size_t>(b.layout()->lineCount());
    if (!sameText(doc))
        state.SkipWithError("the document does not hold the text");
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentBytes()));
}

// The first layout's peer: a QTextDocument built from the text and laid out.
void LayoutFresh_PeerQTextDocument(benchmark::State &state)
{
    bool same = true;
    for (auto _ : state) {
        QTextDocument doc;
        buildQTextDocument(doc);
        benchmark::DoNotOptimize(doc.size());
        same = sameText(doc);
    }
    if (!same)
        state.SkipWithError("the document does not hold the text");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentBytes()));
}

} // namespace

BENCHMARK(LayoutFresh_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutFresh_PeerQTextDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(Layout_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Layout_PeerQTextDocument)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv);
}
