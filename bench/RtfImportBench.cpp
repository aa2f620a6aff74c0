// Reading a multi-page RTF file (styles, bold and italic runs, tables, page breaks) to plain text: our reader
// (RtfToTaggedText, then TaggedToPlainText) against `unrtf --text` and `pandoc -f rtf -t plain` on the same
// file, one run each; the words of every side are checked equal.
#include "RatioReporter.h"

#include "convert/uVektortfRead.h"
#include "document/VekPlainText.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

// The file: about Megabytes of text in pages of paragraphs, each page with a table of three by two.
std::string makeRtf(int megabytes)
{
    // The outer group opened here is closed by the brace added at the return, so what is appended
    // in between must keep its own braces balanced.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}\n"
                      "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green220\\blue240;}\n"
                      "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\f1\\fs32\\b heading 1;}}\n";
    static const char *const words[] = {"alpha", "bravo", "charlie", "delta", "echo",   "foxtrot", "golf",
                                        "hotel", "india", "juliet",  "kilo",  "lima",   "mike",    "november",
                                        "oscar", "papa",  "quebec",  "romeo", "sierra", "tango",   "uniform"};
    // Shifting by 20 multiplies by 1,048,576, so 4 gives 4,194,304 bytes. The size is tested only
    // before a page begins, so the last page is always whole and the text ends slightly past the
    // target.
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    for (int page = 0; rtf.size() < target; ++page) {
        rtf += "\\pard\\plain\\s1\\f1\\fs32\\b Chapter " + std::string(words[page % 21]) + "\\par\n";
        for (int p = 0; p < 30; ++p) {
            rtf += "\\pard\\plain\\s0\\f0\\fs24 ";
            for (int w = 0; w < 40; ++w) {
                // The sum shifts the vocabulary from page to page and paragraph to paragraph: page
                // 1, paragraph 2, word 4 gives 7 + 6 + 4 = 17, "romeo". The modulus must stay
                // equal to the 21 entries of the list.
                const char *word = words[(page * 7 + p * 3 + w) % 21];
                // In 40 words this makes words 4, 13, 22 and 31 bold and 7, 18 and 29 italic. The
                // braces end the style with the word, and the space after them keeps neighbouring
                // words apart.
                if (w % 9 == 4)
                    rtf += "{\\b " + std::string(word) + "} ";
                else if (w % 11 == 7)
                    rtf += "{\\i " + std::string(word) + "} ";
                else
                    rtf += std::string(word) + " ";
            }
            rtf += "\\par\n";
        }
        for (int row = 0; row < 3; ++row) {
            // The shading stands before the first \cellx and so belongs to the first cell only.
            // Colour 2 is the light blue, because the empty entry before the first semicolon of
            // the colour table is number 0.
            rtf += "\\trowd\\trgaph108\\clcbpat2\\cellx3000\\cellx6000\n";
            for (int cell = 0; cell < 2; ++cell)
                rtf += "\\pard\\plain\\intbl " + std::string(words[(row * 2 + cell + page) % 21]) + "\\cell\n";
            rtf += "\\row\n";
        }
        rtf += "\\pard\\plain\\s0 end of page\\par\\page\n";
    }
    return rtf + "}";
}

// Holds the same RTF in memory for our reader and on disk for the other programs. The directory is
// deleted with its QTemporaryDir, so the fixture must outlive every run that uses the path.
struct Fixture {
    QTemporaryDir dir;
    std::string path, rtf;
    Fixture()
    {
        rtf = makeRtf(4);
        path = dir.path().toStdString() + "/bench.rtf";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before another program opens it.
        std::ofstream(path, std::ios::binary) << rtf;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Reduces text to its runs of ASCII letters, so differences in wrapping, table layout and
// punctuation do not count: "end of\npage 2" gives end, of, page. The space added to the text
// flushes a word that ends it.
std::vector<std::string> letterWords(const std::string &text)
{
    std::vector<std::string> out;
    std::string word;
    for (char ch : text + " ") {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            word += ch;
        } else if (!word.empty()) {
            out.push_back(std::move(word));
            word.clear();
        }
    }
    return out;
}

std::string ourText(const std::string &rtf)
{
    // The document must live until the plain text is made, since the lookup passed to the second
    // step finds objects in it by id.
    TVekset doc;
    std::string tagged;
    RtfToTaggedText(rtf, tagged, nullptr, nullptr, &doc);
    return TaggedToPlainText(tagged, [&](ObjectId id) -> const TVekoggetto * { return doc.Objects().ObjectById(id); });
}

std::string runPeer(const QString &program, const QStringList &args, bool &started)
{
    QProcess p;
    p.start(program, args);
    started = p.waitForStarted();
    if (!started)
        return {};
    // Waits without a time limit, as the default limit of 30 seconds could cut off a slow
    // conversion.
    p.waitForFinished(-1);
    return p.readAllStandardOutput().toStdString();
}

// unrtf writes a banner of its own before the text.
std::string withoutBanner(const std::string &text)
{
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (!line.starts_with("###") && !line.starts_with("-----"))
            out += line + "\n";
    return out;
}

void Import_OursPlainText(benchmark::State &state)
{
    Fixture &f = fixture();
    std::string text;
    for (auto _ : state)
        text = ourText(f.rtf);
    bool started = false;
    const std::string peer = runPeer("pandoc", {"-f", "rtf", "-t", "plain", QString::fromStdString(f.path)}, started);
    if (!started || letterWords(text) != letterWords(peer))
        state.SkipWithError("our words differ from pandoc's");
    state.counters["MB"] = double(f.rtf.size()) / (1 << 20);
}

void Import_PeerUnrtf(benchmark::State &state)
{
    Fixture &f = fixture();
    std::string text;
    bool started = false;
    for (auto _ : state)
        text = runPeer("unrtf", {"--text", QString::fromStdString(f.path)}, started);
    if (!started) {
        state.SkipWithError("unrtf is not installed (scripts/setup installs it)");
        return;
    }
    // Our text is made again here, after the timing, so this check does not depend on which other
    // benchmarks ran.
    if (letterWords(withoutBanner(text)) != letterWords(ourText(f.rtf)))
        state.SkipWithError("unrtf's words differ from ours");
}

void Import_PeerPandoc(benchmark::State &state)
{
    Fixture &f = fixture();
    std::string text;
    bool started = false;
    for (auto _ : state)
        text = runPeer("pandoc", {"-f", "rtf", "-t", "plain", QString::fromStdString(f.path)}, started);
    if (!started) {
        state.SkipWithError("pandoc is not installed (scripts/setup installs it)");
        return;
    }
    if (letterWords(text) != letterWords(ourText(f.rtf)))
        state.SkipWithError("pandoc's words differ from ours");
}

BENCHMARK(Import_OursPlainText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Import_PeerUnrtf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Import_PeerPandoc)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

PM_BENCHMARK_MAIN_WITH_RATIOS()
