// Printing a page that fills about 100 A4 sheets to a PDF printer at 600 dpi: our page printer (the text laid out
// again with the printer's fonts and painted in bands) against QTextDocument::print of the same paragraphs in the
// same font and margins. Before timing, both PDFs are read back with pdftotext and must hold the whole text in its
// order (the peer's also holds the lines its page edges cut, twice). The peak memory of each side is measured in a
// process of its own (the program runs itself with --memory-of ours|peer): that side's page made and printed once,
// the peak taken from the start of that work.
#include "RatioReporter.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "print/uVekpageP.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kParagraphs = 1500;
constexpr int kMarginMm = 25;

// The same paragraphs on every run: words of a small vocabulary, about 60 words a paragraph.
const std::vector<std::string> &paragraphs()
{
    static const std::vector<std::string> out = [] {
        const std::vector<std::string> words = {"the",    "page",    "of",     "a",     "document", "printed",
                                                "with",   "and",     "tables", "bands", "sheets",   "written",
                                                "reader", "margins", "lines",  "width", "paper",    "typography"};
        std::vector<std::string> ps;
        std::uint32_t seed = 2024;
        for (int p = 0; p < kParagraphs; ++p) {
            std::string s;
            const int count = 40 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 8) % 40;
            for (int w = 0; w < count; ++w) {
                seed = seed * 1103515245u + 12345u;
                s += words[(seed >> 8) % words.size()];
                s += ' ';
            }
            ps.push_back(s);
        }
        return ps;
    }();
    return out;
}

void setUpPrinter(QPrinter &printer, const QString &file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(file);
}

struct OurSide {
    TVekset doc;
    TVekoggetto *page = nullptr;
    OurSide()
    {
        doc.New();
        InstallPrintables();
        std::string text;
        for (const std::string &p : paragraphs())
            text += "<Z S0 >" + p;
        text += '\0';
        auto made = doc.Objects().NewObject(testoHtml);
        made->InitNew();
        made->SetPrimary(std::make_unique<plat::MemoryStream>(text));
        page = doc.Objects().Register(std::move(made));
    }
    int print(const QString &file)
    {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, file);
        TPageSetupDialog setup(&printer);
        for (auto set : {&TPageSetupDialog::SetMarginLeft, &TPageSetupDialog::SetMarginTop,
                         &TPageSetupDialog::SetMarginRight, &TPageSetupDialog::SetMarginBottom})
            (setup.*set)(kMarginMm * 100);
        TVekpageP printerPage;
        printerPage.Riempi(page, &setup);
        return printerPage.SheetCount;
    }
};

struct PeerSide {
    QTextDocument doc;
    PeerSide()
    {
        QString text;
        for (const std::string &p : paragraphs())
            text += QString::fromStdString(p) + '\n';
        text.chop(1);
        doc.setPlainText(text);
        doc.setDefaultFont(QFont("Arial", 10));
        doc.setDocumentMargin(0);
    }
    void print(const QString &file)
    {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, file);
        printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        doc.print(&printer);
    }
};

// The text of a PDF without blanks and page numbers (text extraction may join two short words).
std::string pdfLetters(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {file, "-"});
    p.waitForFinished(120000);
    std::istringstream in(p.readAllStandardOutput().toStdString());
    std::string letters;
    for (std::string w; in >> w;)
        if (w.find_first_not_of("0123456789") != std::string::npos)
            letters += w;
    return letters;
}

std::string sourceLetters()
{
    std::string letters;
    for (const std::string &p : paragraphs())
        for (char c : p)
            if (c != ' ')
                letters += c;
    return letters;
}

// True when every character of Text comes in Printed in the same order (a line cut by a page edge is drawn on
// both sheets, clipped, and its text extracted twice).
bool inOrder(const std::string &text, const std::string &printed)
{
    std::size_t at = 0;
    for (char c : printed)
        if (at < text.size() && text[at] == c)
            ++at;
    return at == text.size();
}

// The peak resident memory of this process since the last reset, in kB (VmHWM).
long residentPeakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// One side alone in this process: made, printed once, and the peak resident memory printed in kB. The peak is
// reset after the application's start (its font database and platform plugin), so it is the side's own.
int memoryOf(const std::string &side, const QString &folderPath)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    if (side == "ours") {
        OurSide o;
        o.print(folderPath + "/ours-alone.pdf");
    } else {
        PeerSide p;
        p.print(folderPath + "/peer-alone.pdf");
    }
    std::printf("%ld\n", residentPeakKb());
    return 0;
}

long memoryProcess(const char *program, const char *side)
{
    QProcess p;
    p.start(program, {"--memory-of", side});
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toLong() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("PM_BENCH_KEEP"));
    if (argc == 3 && std::string(argv[1]) == "--memory-of")
        return memoryOf(argv[2], dir.path());
    OurSide o;
    PeerSide p;

    const int sheets = o.print(dir.path() + "/ours.pdf");
    p.print(dir.path() + "/peer.pdf");
    const std::string source = sourceLetters();
    const std::string ourText = pdfLetters(dir.path() + "/ours.pdf");
    const std::string peerText = pdfLetters(dir.path() + "/peer.pdf");
    std::printf("sheets: ours %d; characters: text %zu, our PDF %zu, the peer's %zu\n", sheets, source.size(),
                ourText.size(), peerText.size());
    if (ourText != source || !inOrder(source, peerText)) {
        std::fprintf(stderr, "the two PDFs do not hold the same text (%s)\n", qPrintable(dir.path()));
        return 1;
    }
    const long oursKb = memoryProcess(argv[0], "ours"), peerKb = memoryProcess(argv[0], "peer");
    std::printf("peak memory, each side in a process of its own: ours %ld kB, the peer's %ld kB (ours / peer %.2f)\n",
                oursKb, peerKb, peerKb > 0 ? static_cast<double>(oursKb) / static_cast<double>(peerKb) : 0.0);
    benchmark::RegisterBenchmark("Print_Ours", [&](benchmark::State &state) {
        int printed = 0;
        for (auto _ : state)
            printed = o.print(dir.path() + "/ours.pdf");
        state.counters["sheets"] = printed;
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Print_PeerQTextDocument", [&](benchmark::State &state) {
        for (auto _ : state)
            p.print(dir.path() + "/peer.pdf");
    })->Unit(benchmark::kMillisecond);
    return bench_support::runWithRatios(argc, argv);
}
