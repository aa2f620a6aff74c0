// Exporting a document of 1,000 pages, each with a few paragraphs and bold and italic runs, as one RTF file: our
// RTF writer against a compiled writer of the same RTF written plainly in this file (one pass over each page's
// tagged text from the same document in memory: paragraphs, bold and italic runs and page breaks turned into RTF,
// the text escaped, one file written) and, as a second line, one run of `pandoc -f markdown -t rtf` on the same
// content written as Markdown (a user converting a whole book at once; pandoc has no library a C++ program could
// keep loaded). All results are checked to hold the same words in the same order.
#include "ExportBenchSupport.h"
#include "RatioReporter.h"

#include "convert/uVekrtf.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 1000;

using bench_support::sentence;

struct Fixture {
    TVekset doc;
    std::string markdown;
    std::vector<int> pages;

    Fixture()
    {
        for (int p = 0; p < kPages; ++p) {
            auto page = doc.Objects().NewObject(testoHtml);
            page->InitNew();
            page->SetName("Page " + std::to_string(p));
            std::string text = "<Z S0 >" + sentence(p, 0, 6) + "<Z S0 >" + sentence(p, 1, 20) + " <Y y1 >" +
                               sentence(p, 2, 3) + "<Y y0 > " + sentence(p, 3, 12) + " <Y y2 >" + sentence(p, 4, 2) +
                               "<Y y0 > " + sentence(p, 5, 10) + "<Z S0 >" + sentence(p, 6, 30);
            text.push_back('\0');
            page->SetPrimary(std::make_unique<plat::MemoryStream>(text));
            doc.Objects().Register(std::move(page), p);
            pages.push_back(p);
            markdown += sentence(p, 0, 6) + "\n\n" + sentence(p, 1, 20) + " **" + sentence(p, 2, 3) + "** " +
                        sentence(p, 3, 12) + " *" + sentence(p, 4, 2) + "* " + sentence(p, 5, 10) + "\n\n" +
                        sentence(p, 6, 30) + "\n\n";
        }
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The words of an RTF text: control words, the tables of the header and the information group left out.
std::vector<std::string> rtfWords(const std::string &rtf)
{
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        if (ch == '{') {
            flush();
            const std::string head = rtf.substr(i + 1, 12);
            if (head.rfind("\\fonttbl", 0) == 0 || head.rfind("\\colortbl", 0) == 0 ||
                head.rfind("\\stylesheet", 0) == 0 || head.rfind("\\info", 0) == 0 || head.rfind("\\*", 0) == 0) {
                int depth = 0;
                for (; i < rtf.size(); ++i) {
                    if (rtf[i] == '\\')
                        ++i;
                    else if (rtf[i] == '{')
                        ++depth;
                    else if (rtf[i] == '}' && --depth == 0)
                        break;
                }
            }
            continue;
        }
        if (ch == '\\') {
            flush();
            if (i + 1 < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
                ++i;
                while (i + 1 < rtf.size() && std::isalnum(static_cast<unsigned char>(rtf[i + 1])))
                    ++i;
                if (i + 1 < rtf.size() && rtf[i + 1] == '-')
                    for (++i; i + 1 < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i + 1]));)
                        ++i;
                if (i + 1 < rtf.size() && rtf[i + 1] == ' ')
                    ++i;
            } else {
                ++i;
            }
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(ch)))
            word += ch;
        else
            flush();
    }
    flush();
    return words;
}

void RtfExport_OursPages(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir dir;
    TVektortf conv;
    conv.LinkedVekset = &f.doc;
    conv.ExportPath = dir.path().toStdString();
    conv.ExportFileName = conv.ExportPath + "/book.rtf";
    conv.SizeWarningBytes = std::size_t(-1); // no question in a benchmark
    for (auto _ : state)
        conv.ExportPages(f.pages);
    std::ifstream in(conv.ExportFileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    bool started = false;
    const std::vector<std::string> ours = rtfWords(s.str());
    const std::vector<std::string> peer = rtfWords(bench_support::pandocFromMarkdown(f.markdown, "rtf", started));
    if (!started)
        state.SkipWithError("pandoc is not installed (scripts/setup installs it)");
    else if (ours != peer)
        state.SkipWithError("our RTF and pandoc's hold different words");
    state.counters["pages"] = kPages;
    state.counters["words"] = double(ours.size());
    state.counters["bytes"] = double(s.str().size());
}

// The plainly written writer: one string for the document, one pass over each page's tagged text, one write. It
// writes the format a word processor needs, as ours does: every paragraph opens with its style's whole format
// (made once from the style's record), the first run of a paragraph with the whole font and each later run with
// its styles; pages are sections.
const char *styleWords(unsigned bits)
{
    static std::string words[16];
    if (words[bits].empty())
        words[bits] = std::string(bits & 2 ? "\\i" : "\\i0") + (bits & 1 ? "\\b" : "\\b0") +
                      (bits & 4 ? "\\ul" : "\\ul0") + (bits & 8 ? "\\strike" : "\\strike0");
    return words[bits].c_str();
}

void writePlainRtf(const TVekset &doc, const std::string &file)
{
    const vek::Style style(*doc.Objects().GetObject(stileParagrafo, 0));
    const auto twips = [](int pixels) { return std::to_string(pixels * 15); }; // 96 pixels an inch
    const std::string font = "\\f0\\fs" + std::to_string(style.Size() * 2) + "\\cf1";
    const unsigned paraBits = style.FontStyle() & 15;
    static const char *const aligns[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    std::string paragraph =
        "\\pard\\plain \\s1" + font + styleWords(paraBits) + "\\up0" + aligns[style.Alignment() & 3];
    if (style.Length(vek::StyleLength::LineHeight) > -20000)
        paragraph += "\\sl" + twips(style.Length(vek::StyleLength::LineHeight));
    paragraph += "\\fi" + twips(style.Length(vek::StyleLength::FirstIndent)) + "\\li" +
                 twips(style.Length(vek::StyleLength::Left)) + "\\ri" + twips(style.Length(vek::StyleLength::Right)) +
                 "\\sb" + twips(style.Length(vek::StyleLength::Top)) + "\\sa" +
                 twips(style.Length(vek::StyleLength::Bottom)) + " ";

    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss " + style.FontName() +
                      ";}}{\\colortbl;\\red0\\green0\\blue0;}{\\header }{\\footer }";
    static const char *const hex = "0123456789abcdef";
    for (int p = 0; p < kPages; ++p) {
        if (p > 0)
            rtf += "\\sect\\sectd ";
        const std::string_view text = doc.Objects().GetObject(testoHtml, p)->PrimaryMemory()->view();
        bool firstParagraph = true, fontWritten = false;
        unsigned bits = paraBits;
        for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
            const char c = text[i];
            if (c == '<') {
                const std::size_t end = text.find('>', i);
                const std::string_view tag = text.substr(i + 1, end - i - 1);
                i = end;
                if (tag.rfind("Z ", 0) == 0) {
                    if (!firstParagraph)
                        rtf += "\\par \r\n";
                    firstParagraph = fontWritten = false;
                    bits = paraBits;
                    rtf += paragraph;
                } else if (tag.size() >= 4 && tag.rfind("Y y", 0) == 0) {
                    const unsigned now = static_cast<unsigned>(tag[3] - '0') & 15;
                    if (!fontWritten)
                        rtf += font;
                    if (!fontWritten || now != bits)
                        rtf += styleWords(now);
                    if (!fontWritten)
                        rtf += "\\up0";
                    rtf += ' ';
                    bits = now;
                    fontWritten = true;
                }
            } else if (c == '\\' || c == '{' || c == '}') {
                rtf += '\\';
                rtf += c;
            } else if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 126) {
                rtf += "\\'";
                rtf += hex[static_cast<unsigned char>(c) >> 4];
                rtf += hex[static_cast<unsigned char>(c) & 15];
            } else {
                rtf += c;
            }
        }
        rtf += "\\par \r\n";
    }
    rtf += "}";
    std::ofstream(file, std::ios::binary).write(rtf.data(), std::streamsize(rtf.size()));
}

// The document's body, from its first header group on: the part of the file that does not depend on how each
// writer lists its fonts, colours and styles.
std::string body(const std::string &rtf)
{
    const std::size_t at = rtf.find("{\\header }");
    return at == std::string::npos ? std::string() : rtf.substr(at);
}

void RtfExport_PeerPlainWriter(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/book.rtf";
    for (auto _ : state)
        writePlainRtf(f.doc, file);
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // Checked against our file, written once more after the timing.
    TVektortf conv;
    conv.LinkedVekset = &f.doc;
    conv.ExportPath = dir.path().toStdString();
    conv.ExportFileName = conv.ExportPath + "/ours.rtf";
    conv.SizeWarningBytes = std::size_t(-1);
    conv.ExportPages(f.pages);
    std::ifstream oursIn(conv.ExportFileName, std::ios::binary);
    std::stringstream ours;
    ours << oursIn.rdbuf();
    if (rtfWords(s.str()) != rtfWords(ours.str()))
        state.SkipWithError("the plain writer's RTF and ours hold different words");
    else if (body(s.str()).empty() || body(s.str()) != body(ours.str()))
        state.SkipWithError("the plain writer's RTF body and ours differ");
    state.counters["bytes"] = double(s.str().size());
}

void RtfExport_PeerPandoc(benchmark::State &state)
{
    Fixture &f = fixture();
    std::string out;
    bool started = false;
    for (auto _ : state)
        out = bench_support::pandocFromMarkdown(f.markdown, "rtf", started);
    if (!started)
        state.SkipWithError("pandoc is not installed (scripts/setup installs it)");
    state.counters["bytes"] = double(out.size());
}

BENCHMARK(RtfExport_OursPages)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RtfExport_PeerPlainWriter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RtfExport_PeerPandoc)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    fixture();
    return bench_support::runWithRatios(argc, argv);
}
