// Pictures an export writes as files of their own: the HTML site's pictures kept under their own names and the
// bitmaps help topics refer to. A name keeps the letters its book holds (the file is named in UTF-8), names that
// meet once the characters a file name cannot keep are replaced get numbers (the book's order decides which, so
// an export of other pages names each picture the same), and every reference a reader follows finds its picture.
// A kept name never takes the name of a file the export makes itself in the same folder.
#include "HtmlTestSupport.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/PictureFixtures.h"
#include "testing/DocumentBuilder.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using namespace testing_support;
using namespace htmltest;
namespace fs = std::filesystem;

namespace {

struct NameCase {
    const char *what;
    const char *charset;
    std::vector<std::string> stored;  // the pictures' file names as the book keeps them, in the book's order
    std::vector<std::string> site;    // the files the HTML site writes for them (UTF-8)
    std::vector<std::string> bitmaps; // the bitmaps help topics refer to
};

const NameCase kCases[] = {
    {"ASCII", "windows-1252", {"rose.gif"}, {"rose.gif"}, {"rose.bmp"}},
    {"Cyrillic, stored in windows-1251", "windows-1251", {"\xD0\xEE\xE7\xE0.gif"}, {"Роза.gif"}, {"Роза.bmp"}},
    {"Cyrillic, a file's UTF-8 name", "windows-1251", {"Роза.gif"}, {"Роза.gif"}, {"Роза.bmp"}},
    {"accented, stored in windows-1252", "windows-1252", {"Caf\xE9.gif"}, {"Café.gif"}, {"Café.bmp"}},
    // The name that needed no replacement keeps it, whichever comes first.
    {"meeting once a blank is replaced", "windows-1252", {"a b.gif", "a_b.gif"}, {"a_b_2.gif", "a_b.gif"},
     {"a_b_2.bmp", "a_b.bmp"}},
    {"meeting by case alone", "windows-1252", {"Sky.gif", "sky.GIF"}, {"Sky.gif", "sky_2.GIF"},
     {"Sky.bmp", "sky_2.bmp"}},
    // A numbered name never takes one a picture has as its own.
    {"a number some picture has", "windows-1252", {"x y.gif", "x_y.gif", "x_y_2.gif"},
     {"x_y_3.gif", "x_y.gif", "x_y_2.gif"}, {"x_y_3.bmp", "x_y.bmp", "x_y_2.bmp"}},
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.what;
}

// A GIF of one colour of the fixtures' palette: each picture of a case its own.
std::string gifOf(int colour)
{
    return picture_fixtures::gifBytes(
        4, 3,
        {picture_fixtures::FixtureFrame{4, 3, std::vector<unsigned char>(12, static_cast<unsigned char>(colour)),
                                        false, 0}});
}

// The file a link of the site names, as a browser asks for it: its "%" escapes are the UTF-8 bytes of the name.
fs::path linked(const fs::path &site, const std::string &link)
{
    return site / fs::u8path(htmlout::SiteFile(link));
}

// A book of pictures, each a GIF of its own colour, and the exports that write them as files.
class PictureExport : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    QTemporaryDir dir;
    std::vector<TVekoggetto *> pictures;
    std::vector<std::string> gifs;

    void addPictures(const char *charset, const std::vector<std::string> &stored)
    {
        doc.SetCharSet(charset);
        doc.SetExpPrefix("book");
        for (const std::string &name : stored) {
            gifs.push_back(gifOf(static_cast<int>(pictures.size()) + 1));
            TVekoggetto *p = b.picture("picture");
            vek::PictureEdit(*p).SetFileName(name);
            DocumentBuilder::setData(p, gifs.back());
            pictures.push_back(p);
        }
    }
    // The page text showing the pictures of Shown (indexes into the case's), in that order.
    std::string showing(const std::vector<std::size_t> &shown)
    {
        std::string text;
        for (const std::size_t i : shown)
            text += "<$" + hex(b.placed(pictures[i]->Number)->Id()) + ">";
        return text;
    }
    TVekoggetto *pageShowing(const std::vector<std::size_t> &shown) { return b.page("Pictures", showing(shown)); }
    static std::vector<std::size_t> reversed(std::size_t n)
    {
        std::vector<std::size_t> order;
        for (std::size_t i = n; i-- > 0;)
            order.push_back(i);
        return order;
    }
    // The picture files the IMG elements of Page's file in Site name, in the page's order, each checked to be there
    // and to hold the picture shown at that place.
    std::vector<std::string> picturesOf(TVektoHtml &conv, TVekoggetto *page, const std::vector<std::size_t> &shown)
    {
        const fs::path site = fs::u8path(conv.ExportPath);
        const std::string html = readFile((site / fs::u8path(htmlout::SiteFile(conv.ObjectFileName(page, 0)))).string());
        std::vector<std::string> names;
        const std::regex src(R"re(<IMG[^>]* SRC="([^"]*)")re", std::regex::icase);
        for (auto m = std::sregex_iterator(html.begin(), html.end(), src); m != std::sregex_iterator(); ++m) {
            const std::string link = (*m)[1];
            EXPECT_TRUE(std::all_of(link.begin(), link.end(), [](char c) { return (c & 0x80) == 0; })) << link;
            const fs::path file = linked(site, link);
            const std::size_t at = names.size();
            if (at < shown.size()) {
                EXPECT_EQ(readFile(file.string()), gifs[shown[at]]) << link << " shows another picture";
            }
            names.push_back(file.filename().string());
        }
        EXPECT_EQ(names.size(), shown.size()) << html;
        return names;
    }
    // The site of one page showing the pictures of Shown: the picture files its IMG elements name.
    std::vector<std::string> siteOf(const std::vector<std::size_t> &shown, const std::string &folder)
    {
        TVekoggetto *page = pageShowing(shown);
        TVektoHtml conv;
        conv.LinkedVekset = &doc;
        conv.ExpOrigName = true;
        conv.ExportPath = dir.filePath(QString::fromStdString(folder)).toStdString();
        conv.ExportPages({static_cast<int>(page->Number)});
        return picturesOf(conv, page, shown);
    }
    // The bitmaps the help topics of Pages (in the topic file Topics) refer to, as pandoc reads the topics, each
    // checked to be there and to show the picture shown at that place.
    std::vector<std::string> bitmapsOf(const std::vector<int> &pages, const std::vector<std::size_t> &shown,
                                       const std::string &folder, const std::string &topics = "topics.rtf")
    {
        const QString out = dir.filePath(QString::fromStdString(folder));
        QDir().mkpath(out);
        TVektortf conv;
        conv.LinkedVekset = &doc;
        conv.WinHelpMode = true;
        conv.ExportPath = out.toStdString();
        conv.ExportFileName = conv.ExportPath + "/" + topics;
        conv.ExportPages(pages);
        const ProgramRun read =
            run("pandoc", {"-f", "rtf", "-t", "plain", "--wrap=none", QString::fromStdString(topics)}, out);
        EXPECT_EQ(read.code, 0) << read.out;
        std::vector<std::string> names;
        const std::regex bmc(R"(\{bmc ([^}]*)\})");
        for (auto m = std::sregex_iterator(read.out.begin(), read.out.end(), bmc); m != std::sregex_iterator();
             ++m) {
            const std::string name = (*m)[1];
            const std::size_t at = names.size();
            const QImage bitmap(out + "/" + QString::fromStdString(name));
            EXPECT_FALSE(bitmap.isNull()) << name << " is not beside the topics";
            if (at < shown.size() && !bitmap.isNull()) {
                EXPECT_EQ(bitmap.pixel(0, 0),
                          QImage::fromData(QByteArray::fromStdString(gifs[shown[at]])).pixel(0, 0))
                    << name << " shows another picture";
            }
            names.push_back(name);
        }
        EXPECT_EQ(names.size(), shown.size()) << "pandoc read:\n" << read.out;
        return names;
    }
    std::vector<std::string> bitmapsOf(const std::vector<std::size_t> &shown, const std::string &folder)
    {
        return bitmapsOf({static_cast<int>(pageShowing(shown)->Number)}, shown, folder);
    }
};

class ExportPictureNames : public PictureExport, public ::testing::WithParamInterface<NameCase> {
protected:
    void SetUp() override { addPictures(GetParam().charset, GetParam().stored); }
};

// Each exporter names the case's pictures as the table says, on disk and in what its reader follows; a page that
// shows them in the other order (exported alone) gets the same names.
TEST_P(ExportPictureNames, EveryPictureHasAFileOfItsOwnThatItsReferenceFinds)
{
    if (!have("pandoc"))
        GTEST_SKIP() << "pandoc reads the help topics (scripts/setup installs it)";
    const NameCase &c = GetParam();
    std::vector<std::size_t> inOrder;
    for (std::size_t i = 0; i < c.stored.size(); ++i)
        inOrder.push_back(i);
    const std::vector<std::size_t> backwards = reversed(c.stored.size());
    const auto inReverse = [](std::vector<std::string> names) {
        std::reverse(names.begin(), names.end());
        return names;
    };

    EXPECT_EQ(siteOf(inOrder, "site"), c.site);
    EXPECT_EQ(inReverse(siteOf(backwards, "again")), c.site) << "another export names each picture the same";
    std::vector<std::string> written; // no picture overwrote another
    for (const std::string &file : listFiles(dir.filePath("site").toStdString()))
        if (file.ends_with(".gif") || file.ends_with(".GIF"))
            written.push_back(file);
    EXPECT_EQ(written.size(), c.site.size());

    EXPECT_EQ(bitmapsOf(inOrder, "help"), c.bitmaps);
    EXPECT_EQ(inReverse(bitmapsOf(backwards, "help-again")), c.bitmaps);
}

template <class Case> std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name;
    for (const char *p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Names, ExportPictureNames, ::testing::ValuesIn(kCases), caseName<NameCase>);

// A picture kept under its own name in a folder where the export writes files of its own making.
struct MeetingCase {
    const char *what;
    std::string stored;        // the picture's file name as the book keeps it
    std::string site;          // the file the HTML site writes for it, below the site's folder
    std::string topics;        // the help topics' file
    std::string bitmap;        // the bitmap the help topics refer to (empty: they show no picture of that name)
    bool imagesFolder = false; // the site's pictures in a folder of their own
};

const MeetingCase kMeetings[] = {
    // The pages' names: help topics draw no picture of such a name (a picture is read by its extension).
    {"the cover under the index setting", "index.htm", "index_2.htm", "topics.rtf", ""},
    {"the cover's redirect", "book_index.htm", "book_index_2.htm", "topics.rtf", ""},
    {"a page's file", "book_000001.htm", "book_000001_2.htm", "topics.rtf", ""},
    {"a page opened alone", "book-000001.htm", "book-000001_2.htm", "topics.rtf", ""},
    {"a page's export name by case alone", "rose.HTM", "rose_2.HTM", "topics.rtf", ""},
    {"the style sheet by case alone", "Book_Style.css", "Book_Style_2.css", "topics.rtf", ""},
    {"the script the pages include", "book_js.js", "book_js_2.js", "topics.rtf", ""},
    {"a page's file, the pictures in their folder", "index.htm", "images/index.htm", "topics.rtf", "", true},
    // The help topics' file: the site has no file of that name.
    {"the topic file by case alone", "Pictures.gif", "Pictures.gif", "pictures.BMP", "Pictures_2.bmp"},
    {"nothing", "garden.gif", "garden.gif", "topics.rtf", "garden.bmp"},
};

// The site: the cover (under the "index" setting, with its redirect) shows the picture, opens the page "Rose"
// alone in a window of its own and has a cart link (so it includes the cart's script); "Rose" has its export name
// and so a redirect too. Page files end in ".htm".
class KeptNamesMeetingTheExports : public PictureExport, public ::testing::WithParamInterface<MeetingCase> {
protected:
    TVekoggetto *cover = nullptr, *rose = nullptr;

    void SetUp() override
    {
        addPictures("windows-1252", {GetParam().stored});
        cover = b.page("Cover");
        rose = b.page("Rose");
        doc.Header().setCoverPage(cover->Number);
        doc.Header().setCoverAsIndex(true);
        vek::PageEdit(*rose).SetExportName("Rose.htm");
        TVekoggetto *alone = b.jump(rose->Id(), static_cast<int>(vek::WindowMode::NewBrowser));
        TVekoggetto *cart = b.make(speclink, static_cast<int>(vek::SpecialAction::ShoppingCart));
        b.setText(cover, showing({0}) + "<$" + hex(alone->Id()) + ">Rose<%><$" + hex(cart->Id()) + ">Buy<%>");
    }
};

// Every file of the folder holds what its name promises: generated names keep their form whatever a picture is
// called, the picture yields with a number, and the references lead to the right bytes.
TEST_P(KeptNamesMeetingTheExports, EveryFileOfTheFolderIsWrittenOnceUnderItsOwnName)
{
    const MeetingCase &c = GetParam();
    TVektoHtml conv;
    conv.LinkedVekset = &doc;
    conv.ExpOrigName = true;
    conv.ExpTipoExt = 0;
    conv.ExpSepImage = c.imagesFolder;
    conv.ExportPath = dir.filePath("site").toStdString();
    conv.ExportPages({static_cast<int>(cover->Number), static_cast<int>(rose->Number)});
    EXPECT_EQ(picturesOf(conv, cover, {0}), std::vector<std::string>{fs::path(c.site).filename().string()});

    const std::string site = conv.ExportPath + "/";
    const auto marker = [](const TVekoggetto *page) { return "pagPellio=\"" + std::to_string(page->Number) + ";"; };
    const struct {
        std::string file;
        std::string holds;   // a text only that file has
        std::string leadsTo; // a redirect's target, empty for a page
    } generated[] = {
        {"index.htm", marker(cover), ""},
        {"book_index.htm", marker(cover), "index.htm"},
        {"book_000001.htm", marker(rose), ""},
        {"book-000001.htm", marker(rose), ""},
        {"Rose.htm", marker(rose), "book_000001.htm"},
        {"book_style.css", "/* Corvane Pellio CSS */", ""},
    };
    std::vector<std::string> expected{c.site};
    for (const auto &g : generated) {
        const std::string bytes = readFile(site + g.file);
        EXPECT_NE(bytes.find(g.holds), std::string::npos) << g.file << " holds another file's bytes";
        const bool redirect = bytes.find("CONTENT=\"0;URL=") != std::string::npos;
        EXPECT_EQ(redirect, !g.leadsTo.empty()) << g.file;
        if (redirect) {
            EXPECT_NE(bytes.find("CONTENT=\"0;URL=" + g.leadsTo + "\""), std::string::npos) << g.file;
        }
        expected.push_back(g.file);
    }
    const std::string page = readFile(site + "index.htm");
    for (const char *link :
         {"HREF=\"book_style.css\"", "HREF=\"book-000001.htm\" TARGET=_new", "<SCRIPT SRC=\"book_js.js\">"})
        EXPECT_NE(page.find(link), std::string::npos) << link << " is not on the cover:\n" << page;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listFiles(conv.ExportPath), expected) << "a file was written twice, or under another name";

    if (c.bitmap.empty())
        return;
    if (!have("pandoc"))
        GTEST_SKIP() << "pandoc reads the help topics (scripts/setup installs it)";
    const std::string topics = dir.filePath("help").toStdString() + "/" + c.topics;
    EXPECT_EQ(bitmapsOf({static_cast<int>(cover->Number)}, {0}, "help", c.topics), std::vector<std::string>{c.bitmap});
    EXPECT_EQ(readFile(topics).rfind("{\\rtf1", 0), 0u) << "a bitmap overwrote the topics";
    std::vector<std::string> help{c.topics, c.bitmap};
    std::sort(help.begin(), help.end());
    EXPECT_EQ(listFiles(dir.filePath("help").toStdString()), help);
}

INSTANTIATE_TEST_SUITE_P(Names, KeptNamesMeetingTheExports, ::testing::ValuesIn(kMeetings), caseName<MeetingCase>);

} // namespace
