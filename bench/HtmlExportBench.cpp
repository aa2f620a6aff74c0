// Exporting a document of 1,000 pages, each with a few paragraphs, bold and italic runs, a picture and a link to
// the next page: our site writer (one HTML file per page, the pictures copied) against a compiled writer of the
// same site written plainly in this file (it reads the same page texts from the same document in memory, turns
// their paragraph, bold, italic, picture and link tags into HTML, escapes the text and writes one file per page and
// the picture), and, as a second line, one run of `pandoc -f markdown -t html` on the same content written as
// Markdown (a user converting a whole book at once; pandoc has no library a C++ program could keep loaded).
// All results are checked to hold the same words in the same order and the same number of pictures.
#include "ExportBenchSupport.h"
#include "RatioReporter.h"

#include "convert/uVekexp.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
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
        auto pic = doc.Objects().NewObject(immagine);
        pic->InitNew();
        pic->SetName("picture");
        vek::PictureEdit(*pic).SetFileName("photo.gif");
        pic->SetPrimary(std::make_unique<plat::MemoryStream>(std::string("GIF89a") + std::string(2000, 'x')));
        TVekoggetto *picture = doc.Objects().Register(std::move(pic));
        for (int p = 0; p < kPages; ++p) {
            auto page = doc.Objects().NewObject(testoHtml);
            page->InitNew();
            page->SetName("Page " + std::to_string(p));
            doc.Objects().Register(std::move(page), p);
            pages.push_back(p);
        }
        for (int p = 0; p < kPages; ++p) {
            auto placed = doc.Objects().NewObject(immagineNew);
            placed->InitNew();
            vek::PlacedPictureEdit(*placed).SetPicture(picture->Number);
            vek::PlacedPictureEdit(*placed).SetWidth(120);
            vek::PlacedPictureEdit(*placed).SetHeight(80);
            TVekoggetto *shown = doc.Objects().Register(std::move(placed));
            const std::string next = IntToLowHex(static_cast<std::uint32_t>((p + 1) % kPages), 8);
            std::string text, md;
            text += "<Z S0 >" + sentence(p, 0, 6) + "<Z S0 >" + sentence(p, 1, 20) + " <Y y1 >" + sentence(p, 2, 3) +
                    "<Y y0 > " + sentence(p, 3, 12) + " <Y y2 >" + sentence(p, 4, 2) + "<Y y0 > " + sentence(p, 5, 10);
            text += "<Z S0 ><$" + IntToLowHex(static_cast<std::uint32_t>(shown->Id()), 8) + ">";
            text += "<Z S0 >" + sentence(p, 6, 30) + "<Z S0 ><$" + next + ">" + sentence(p, 7, 2) + "<%>";
            text.push_back('\0');
            doc.Objects().GetObject(testoHtml, p)->SetPrimary(std::make_unique<plat::MemoryStream>(text));
            md += sentence(p, 0, 6) + "\n\n" + sentence(p, 1, 20) + " **" + sentence(p, 2, 3) + "** " +
                  sentence(p, 3, 12) + " *" + sentence(p, 4, 2) + "* " + sentence(p, 5, 10) + "\n\n";
            md += "![](book_i000000.gif){width=120 height=80}\n\n" + sentence(p, 6, 30) + "\n\n[" + sentence(p, 7, 2) +
                  "](book_" + IntToLowHex(static_cast<std::uint32_t>((p + 1) % kPages), 6) + ".html)\n\n";
            markdown += md;
        }
        doc.SetExpPrefix("book");
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The words of an HTML text (markup and entities dropped) and its number of IMG elements.
struct Content {
    std::vector<std::string> words;
    int images = 0;
    bool operator==(const Content &) const = default;
};

void addContent(Content &c, const std::string &html)
{
    std::string word;
    bool inTag = false, inHead = false;
    const auto flush = [&] {
        if (!word.empty() && !inHead)
            c.words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char ch = html[i];
        if (inTag) {
            if (ch == '>')
                inTag = false;
            continue;
        }
        if (ch == '<') {
            flush();
            inTag = true;
            const std::string tag = html.substr(i, 8);
            if (tag.rfind("<IMG", 0) == 0 || tag.rfind("<img", 0) == 0)
                ++c.images;
            if (tag.rfind("<HEAD>", 0) == 0 || tag.rfind("<head>", 0) == 0)
                inHead = true;
            if (tag.rfind("</HEAD>", 0) == 0 || tag.rfind("</head>", 0) == 0)
                inHead = false;
            continue;
        }
        if (ch == '&') {
            flush();
            const std::size_t semi = html.find(';', i);
            i = semi == std::string::npos ? i : semi;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(ch)))
            word += ch;
        else
            flush();
    }
    flush();
}

Content ourContent(TVektoHtml &conv)
{
    Content c;
    for (int p = 0; p < kPages; ++p) {
        std::ifstream in(conv.ExportPath + "/" +
                         conv.ObjectFileName(conv.LinkedVekset->Objects().GetObject(testoHtml, p), 0));
        std::stringstream s;
        s << in.rdbuf();
        addContent(c, s.str());
    }
    return c;
}

void Export_OursSite(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir dir;
    TVektoHtml conv;
    conv.LinkedVekset = &f.doc;
    conv.ExportPath = dir.path().toStdString();
    for (auto _ : state)
        conv.ExportPages(f.pages);
    Content c = ourContent(conv);
    Content peer;
    bool started = false;
    addContent(peer, bench_support::pandocFromMarkdown(f.markdown, "html", started));
    if (!(c == peer))
        state.SkipWithError("the site and pandoc's page hold different words or pictures");
    state.counters["pages"] = kPages;
    state.counters["files"] = double(
        std::distance(std::filesystem::directory_iterator(conv.ExportPath), std::filesystem::directory_iterator()));
}

// The plainly written writer: one pass over each page's tagged text, one string per page, one file write.
void writePlainSite(const TVekset &doc, const std::string &folder)
{
    const TVekoggetto *picture = doc.Objects().GetObject(immagine, 0);
    {
        const std::string_view bytes = picture->PrimaryMemory()->view();
        std::ofstream(folder + "/book_i000000.gif", std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string html;
    char name[32];
    for (int p = 0; p < kPages; ++p) {
        const TVekoggetto *page = doc.Objects().GetObject(testoHtml, p);
        const std::string_view text = page->PrimaryMemory()->view();
        html.assign("<HTML><HEAD><TITLE>");
        html += vek::Page(*page).Title();
        html += "</TITLE></HEAD><BODY>\n";
        bool inParagraph = false, inLink = false;
        const char *closeRun = "";
        for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
            const char c = text[i];
            if (c != '<') {
                if (c == '&')
                    html += "&amp;";
                else if (c == '>')
                    html += "&gt;";
                else if (static_cast<unsigned char>(c) >= 0x80)
                    html += "&#" + std::to_string(static_cast<unsigned char>(c)) + ';';
                else
                    html += c;
                continue;
            }
            const std::size_t end = text.find('>', i);
            const std::string_view tag = text.substr(i + 1, end - i - 1);
            i = end;
            if (tag.rfind("Z ", 0) == 0) { // a paragraph
                html += inParagraph ? "</P>\n<P>" : "<P>";
                inParagraph = true;
            } else if (tag == "Y y1 " || tag == "Y y2 ") { // bold, italic
                html += tag == "Y y1 " ? "<B>" : "<I>";
                closeRun = tag == "Y y1 " ? "</B>" : "</I>";
            } else if (tag == "Y y0 ") {
                html += closeRun;
                closeRun = "";
            } else if (tag.front() == '$') { // a picture on the page, or a link to a page
                const auto id = static_cast<ObjectId>(std::stoul(std::string(tag.substr(1)), nullptr, 16));
                const TVekoggetto *o = doc.Objects().ObjectById(id);
                if (KindOfId(id) == testoHtml) {
                    std::snprintf(name, sizeof name, "book_%06x.html", static_cast<unsigned>(NumberOfId(id)));
                    html += std::string("<A HREF=\"") + name + "\">";
                    inLink = true;
                } else {
                    html += "<IMG SRC=\"book_i000000.gif\" WIDTH=" + std::to_string(vek::PlacedPicture(*o).Width()) +
                            " HEIGHT=" + std::to_string(vek::PlacedPicture(*o).Height()) + ">";
                }
            } else if (tag == "%" && inLink) {
                html += "</A>";
                inLink = false;
            }
        }
        html += inParagraph ? "</P>\n</BODY></HTML>\n" : "</BODY></HTML>\n";
        std::snprintf(name, sizeof name, "/book_%06x.html", static_cast<unsigned>(p));
        std::ofstream(folder + name, std::ios::binary).write(html.data(), std::streamsize(html.size()));
    }
}

void Export_PeerPlainWriter(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    for (auto _ : state)
        writePlainSite(f.doc, folder);
    Content c;
    for (int p = 0; p < kPages; ++p) {
        char name[32];
        std::snprintf(name, sizeof name, "/book_%06x.html", static_cast<unsigned>(p));
        std::ifstream in(folder + name);
        std::stringstream s;
        s << in.rdbuf();
        addContent(c, s.str());
    }
    // Checked against our site, written once more after the timing.
    QTemporaryDir ourDir;
    TVektoHtml conv;
    conv.LinkedVekset = &f.doc;
    conv.ExportPath = ourDir.path().toStdString();
    conv.ExportPages(f.pages);
    if (!(c == ourContent(conv)))
        state.SkipWithError("the plain writer's site and ours hold different words or pictures");
    state.counters["pages"] = kPages;
}

void Export_PeerPandoc(benchmark::State &state)
{
    Fixture &f = fixture();
    std::string out;
    bool started = false;
    for (auto _ : state) {
        out = bench_support::pandocFromMarkdown(f.markdown, "html", started);
        if (!started) {
            state.SkipWithError("pandoc is not installed (scripts/setup installs it)");
            return;
        }
    }
    state.counters["bytes"] = double(out.size());
}

BENCHMARK(Export_OursSite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Export_PeerPlainWriter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Export_PeerPandoc)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    fixture();
    return bench_support::runWithRatios(argc, argv);
}
