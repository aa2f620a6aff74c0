// Pictures an export writes as files of their own: the HTML site's pictures kept under their own names and the
// bitmaps help topics refer to. A name keeps the letters its book holds (the file is named in UTF-8), names that
// meet once the characters a file name cannot keep are replaced get numbers (the book's order decides which, so
// an export of other pages names each picture the same), and every reference a reader follows finds its picture.
#include "HtmlTestSupport.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/PictureFixtures.h"
#include "testing/DocumentBuilder.h"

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

class ExportPictureNames : public ::testing::TestWithParam<NameCase> {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    QTemporaryDir dir;
    std::vector<TVekoggetto *> pictures;
    std::vector<std::string> gifs;

    void SetUp() override
    {
        doc.SetCharSet(GetParam().charset);
        doc.SetExpPrefix("book");
        for (const std::string &stored : GetParam().stored) {
            gifs.push_back(gifOf(static_cast<int>(pictures.size()) + 1));
            TVekoggetto *p = b.picture("picture");
            vek::PictureEdit(*p).SetFileName(stored);
            DocumentBuilder::setData(p, gifs.back());
            pictures.push_back(p);
        }
    }
    // A page showing the pictures of Shown (indexes into the case's), in that order.
    TVekoggetto *pageShowing(const std::vector<std::size_t> &shown)
    {
        std::string text = "<Z S0 >";
        for (const std::size_t i : shown)
            text += "<$" + hex(b.placed(pictures[i]->Number)->Id()) + ">";
        return b.page("Pictures", text);
    }
    static std::vector<std::size_t> reversed(std::size_t n)
    {
        std::vector<std::size_t> order;
        for (std::size_t i = n; i-- > 0;)
            order.push_back(i);
        return order;
    }
    // The site of one page: the picture files its IMG elements name, in the page's order, each checked to be there
    // and to hold the picture shown at that place.
    std::vector<std::string> siteOf(const std::vector<std::size_t> &shown, const std::string &folder)
    {
        TVekoggetto *page = pageShowing(shown);
        TVektoHtml conv;
        conv.LinkedVekset = &doc;
        conv.ExpOrigName = true;
        conv.ExportPath = dir.filePath(QString::fromStdString(folder)).toStdString();
        conv.ExportPages({static_cast<int>(page->Number)});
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
        return names;
    }
    // The bitmaps a help topic of one page refers to, as pandoc reads the topic, each checked to be there and to
    // show the picture shown at that place.
    std::vector<std::string> bitmapsOf(const std::vector<std::size_t> &shown, const std::string &folder)
    {
        TVekoggetto *page = pageShowing(shown);
        const QString out = dir.filePath(QString::fromStdString(folder));
        QDir().mkpath(out);
        TVektortf conv;
        conv.LinkedVekset = &doc;
        conv.WinHelpMode = true;
        conv.ExportPath = out.toStdString();
        conv.ExportFileName = conv.ExportPath + "/topics.rtf";
        conv.ExportPages({static_cast<int>(page->Number)});
        const ProgramRun read = run("pandoc", {"-f", "rtf", "-t", "plain", "--wrap=none", "topics.rtf"}, out);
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

INSTANTIATE_TEST_SUITE_P(Names, ExportPictureNames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NameCase> &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
