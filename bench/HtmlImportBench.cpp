// HTML pages to plain text: our reader (the file read, its charset converted, scanned to tagged text and that
// written as plain text) against `w3m -dump`, `html2text` (one run each over all files) and `pandoc -f html -t
// plain` (one run per file) on the same files. Argument 0 is python3.11-doc's genindex-all.html (one large page), 1 the
// whole python3.11-doc and bash-doc tree. Every side's words are checked against ours: the same pages must give mostly
// the same words.
#include "RatioReporter.h"

#include "convert/tests/HtmlCorpus.h"
#include "convert/uVekimp.h"
#include "document/VekPlainText.h"

#include <QCoreApplication>
#include <QFile>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace htmlcorpus;

namespace {

// The word sets of two converters of the same pages share at least this much (measured: 0.99 and above; w3m,
// html2text and pandoc each show form buttons, images and tables in their own way).
constexpr double kWordFloor = 0.95;

std::vector<std::string> filesFor(std::int64_t arg)
{
    if (arg == 0)
        return {"/usr/share/doc/python3.11/html/genindex-all.html"};
    return corpusFiles();
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string oursToPlain(const std::vector<std::string> &files)
{
    TVektoHtml conv; // without a document: text only, as the other programs give
    std::string out;
    for (const std::string &f : files) {
        const THtmlImportResult r = ScanHtml(conv, HtmlBytesToCp1252(readFile(f)), f);
        out += TaggedToPlainText(r.Text, [](ObjectId) -> const TVekoggetto * { return nullptr; });
        out += "\r\n";
    }
    return out;
}

const std::set<std::string> &ourWords(std::int64_t arg)
{
    static std::set<std::string> words[2];
    std::set<std::string> &w = words[arg != 0];
    if (w.empty())
        w = wordSet(oursToPlain(filesFor(arg)));
    return w;
}

bool ready(benchmark::State &state, const char *program)
{
    const std::vector<std::string> files = filesFor(state.range(0));
    if (files.empty() || !QFile::exists(QString::fromStdString(files.front()))) {
        state.SkipWithError("python3.11-doc and bash-doc are not installed (scripts/setup)");
        return false;
    }
    if (program && !haveProgram(program)) {
        state.SkipWithError("a peer program is missing (scripts/setup)");
        return false;
    }
    return true;
}

void checkWords(benchmark::State &state, const std::string &text, bool utf8)
{
    const double s = similarity(ourWords(state.range(0)), wordSet(utf8 ? plat::utf8ToCp1252(text, '?') : text));
    state.counters["similarity"] = s;
    if (s < kWordFloor)
        state.SkipWithError("the words differ from ours");
}

QStringList fileArgs(std::int64_t arg)
{
    QStringList list;
    for (const std::string &f : filesFor(arg))
        list << QString::fromStdString(f);
    return list;
}

void HtmlToText_Ours(benchmark::State &state)
{
    if (!ready(state, nullptr))
        return;
    const std::vector<std::string> files = filesFor(state.range(0));
    std::string text;
    for (auto _ : state)
        benchmark::DoNotOptimize(text = oursToPlain(files));
    checkWords(state, text, false);
}

// A peer program on all the files: one run when it reads them one after the other, else one run per file (pandoc
// joins its inputs into one document, so that only the first page's body would count).
void runPeer(benchmark::State &state, const char *program, const QStringList &args, bool runPerFile)
{
    if (!ready(state, program))
        return;
    const QStringList files = fileArgs(state.range(0));
    std::string text;
    for (auto _ : state) {
        text.clear();
        if (runPerFile)
            for (const QString &f : files)
                text += runProgram(program, args + QStringList{f});
        else
            text = runProgram(program, args + files);
        benchmark::DoNotOptimize(text);
    }
    checkWords(state, text, true);
}

void HtmlToText_PeerW3m(benchmark::State &state)
{
    runPeer(state, "w3m", {"-dump", "-T", "text/html", "-cols", "200", "-O", "UTF-8"}, false);
}

void HtmlToText_PeerHtml2text(benchmark::State &state)
{
    runPeer(state, "html2text", {"-nobs", "-utf8", "-width", "200"}, false);
}

void HtmlToText_PeerPandoc(benchmark::State &state)
{
    runPeer(state, "pandoc", {"-f", "html", "-t", "plain", "--wrap=none"}, true);
}

BENCHMARK(HtmlToText_Ours)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlToText_PeerW3m)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlToText_PeerHtml2text)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlToText_PeerPandoc)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv);
}
