// A whole exported site as its users meet it: the exact list of files a fixture document gives, every page read
// by `tidy` without an error, every local link found by `linkchecker`, and a hostile document (names climbing out
// of the folder, quotes and comment ends in titles, comments and values) that writes nothing outside the folder
// and whose pages parse into no element or attribute the writer did not mean.
#include "HtmlTestSupport.h"
#include "StoredSubtype.h"

#include "convert/uVekexp.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uDatiFinestra.h"
#include "frames/uVekCorniceModel.h"
#include "platform/TextScan.h"
#include "testing/DocumentBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

using namespace testing_support;
using namespace htmltest;

namespace {

std::string frameRecord(std::int32_t own, std::int32_t parent, const std::string &name, std::uint8_t align,
                        std::int32_t page, std::uint8_t hasChildren)
{
    TFrameRecord r;
    r.OwnId = own;
    r.ParentId = parent;
    r.SetName(name);
    r.AlignKindValue = align;
    r.Page = page;
    r.HasChildren = hasChildren;
    r.SizePercent = 50;
    return r.Write();
}

// Builds the fixture site's document: a cover, a page of pictures, a frame-set page, a form page and a page with
// an alternative name.
class Site {
public:
    explicit Site(DocumentBuilder &builder, const std::string &hostile = {}) : b(builder), h(hostile)
    {
        TVekset &doc = b.doc;
        doc.SetExpPrefix("Site");
        TVekoggetto *cover = b.page("Welcome" + h);
        TVekoggetto *pictures = b.page("Pictures" + h);
        TVekoggetto *frames = b.page("Frames" + h);
        TVekoggetto *form = b.page("Form" + h);
        TVekoggetto *about = b.page("About" + h);
        vek::PageEdit(*about).SetExportName(h.empty() ? "about.htm" : "../" + h);
        doc.Header().setCoverPage(cover->Number);

        TVekoggetto *popup = b.jump(about->Id(), 4);
        vek::SpecialLinkEdit(*popup).SetWindowName("win" + h);
        DocumentBuilder::setData(popup, TDatiFinestraRec().toBytes());
        TVekoggetto *anchor = b.element(stored(vek::ElementType::Anchor), 1);
        TVekoggetto *comment = b.element(stored(vek::ElementType::TextElement), 0);
        DocumentBuilder::setData(comment, "note" + h);
        set(cover, "<Z S0 >Go to <$" + hex(pictures->Id()) + ">pictures<%> or <$" + hex(popup->Id()) + ">about<%><$" +
                       hex(anchor->Id()) + ">.<$" + hex(comment->Id()) + ">" + h + "<Z S0 >frames: <$" +
                       hex(frames->Id()) + ">here<%>, form: <$" + hex(form->Id()) + ">there<%>");

        TVekoggetto *sky = picture("sky", h.empty() ? "sky.gif" : "../../" + h + ".gif");
        TVekoggetto *over = picture("over", "over.gif");
        TVekoggetto *shown = b.placed(sky->Number);
        const vek::PlacedPictureEdit rollover(*shown);
        rollover.SetMouseOverPicture(over->Number);
        rollover.SetWidth(40);
        rollover.SetHeight(30);
        rollover.SetName("alt" + h);
        rollover.SetZoneTarget(0, cover->Id());
        auto zone = rollover.Zone(0);
        zone.Width = zone.Height = 10;
        rollover.SetZone(0, zone);
        TVekoggetto *file = b.file(h.empty() ? "notes.txt" : "..\\..\\" + h + ".class");
        DocumentBuilder::setData(file, "notes");
        TVekoggetto *table = b.gridTable(2, 2);
        set(pictures, "<Z S0 ><$" + hex(shown->Id()) + "> and <$" + hex(file->Id()) + ">a file<%><Z S0 ><$" +
                          hex(table->Id()) + "><Z S1 >a<T><Z S1 >b<T><Z S1 >c<T><Z S1 ><T><Z S0 >after");

        TVekoggetto *map = b.make(mappaFrame);
        vek::FrameSetEdit(*map).SetModelValue(58);
        DocumentBuilder::setData(map, frameRecord(1, -1, "top", 1, -1, 1) + frameRecord(2, 1, "left", 0, 1, 0) +
                                          frameRecord(3, 1, "right", 1, 3, 0));
        vek::PageEdit(*frames).SetFrameSet(map->Number);
        set(frames, "<Z S0 >without frames");

        TVekoggetto *start = b.make(inizioForm, 2);
        vek::FormStartEdit(*start).SetName("http://example.com/post?a=1&b=" + h);
        TVekoggetto *edit = b.make(inputStat, stored(vek::FieldType::Edit));
        edit->SetName("name" + h);
        const vek::FieldEdit field(*edit);
        field.SetValue("value" + h);
        field.SetValueSet(true);
        field.SetSize(20);
        TVekoggetto *list = b.make(inputStat, stored(vek::FieldType::Combo));
        list->SetName("choice");
        DocumentBuilder::setData(list, "One" + h + "\r\n1\r\nY\r\nTwo\r\n2" + h + "\r\nn\r\n");
        TVekoggetto *floating = b.make(inputStat, stored(vek::FieldType::Floating));
        floating->SetName("frame");
        const vek::FieldEdit frame(*floating);
        frame.SetFloatingPage(pictures->Id());
        frame.SetFloatingWidth(100);
        frame.SetFloatingHeight(50);
        frame.SetFloatingPercent(true);
        TVekoggetto *submit = b.make(bottoneCGI, stored(vek::ButtonType::Submit));
        vek::ButtonEdit(*submit).SetLabel("send");
        vek::ButtonEdit(*submit).SetCaption("Send" + h);
        set(form, "<Z S0 >Form<$" + hex(start->Id()) + "><Z S0 >Name: <$" + hex(edit->Id()) + "> <$" + hex(list->Id()) +
                      "><Z S0 ><$" + hex(floating->Id()) + "><Z S0 ><$" + hex(submit->Id()) + ">");
        set(about, "<Z S0 >About " + h);
    }

    std::vector<int> pages() const { return {0, 1, 2, 3, 4}; }

private:
    static void set(TVekoggetto *page, const std::string &text)
    {
        DocumentBuilder::setData(page, text + std::string(1, '\0'));
    }
    TVekoggetto *picture(const std::string &title, const std::string &file)
    {
        TVekoggetto *p = b.picture(title);
        vek::PictureEdit(*p).SetFileName(file);
        DocumentBuilder::setData(p, "GIF89a");
        return p;
    }
    DocumentBuilder &b;
    std::string h;
};

class HtmlSite : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVektoHtml conv;
    QTemporaryDir dir;
    std::string site;

    void SetUp() override
    {
        site = dir.path().toStdString() + "/site";
        conv.LinkedVekset = &b.doc;
        conv.ExportPath = site;
        conv.ExpTipoExt = 0;
    }
    std::vector<std::string> pageFiles() const
    {
        std::vector<std::string> out;
        for (const std::string &f : listFiles(site))
            if (f.ends_with(".htm") || f.ends_with(".html"))
                out.push_back(site + "/" + f);
        return out;
    }
};

TEST_F(HtmlSite, AFixtureSiteExportsItsExactFileListAndReadsCleanly)
{
    Site fixture(b);
    conv.ExportPages(fixture.pages());
    EXPECT_EQ(listFiles(site), (std::vector<std::string>{
                                   "about.htm",        // the redirect under the alternative name
                                   "index.htm",        // the cover, under the "index" setting
                                   "site-000001.htm",  // the pictures page alone: frame and floating frame
                                   "site-000003.htm",  // the form page alone: right frame
                                   "site-000004.htm",  // the about page alone: the pop-up window
                                   "site_000001.htm",  // pictures
                                   "site_000002.htm",  // the frame set
                                   "site_000003.htm",  // form
                                   "site_000004.htm",  // about
                                   "site_g000000.txt", // the linked file
                                   "site_i000000.gif", // the picture and its rollover
                                   "site_i000001.gif", //
                                   "site_index.htm",   // the redirect to the cover
                                   "site_style.css",   //
                               }));

    if (!have("tidy"))
        GTEST_SKIP() << "tidy is not installed (scripts/setup installs it)";
    for (const std::string &page : pageFiles()) {
        // Exit code 2 means errors; warnings (old presentational markup) are expected.
        const ProgramRun r = run("tidy", {"-e", "-q", "--show-warnings", "no", QString::fromStdString(page)});
        EXPECT_LT(r.code, 2) << page << "\n" << r.out;
        EXPECT_GE(r.code, 0) << page;
    }

    if (!have("linkchecker"))
        GTEST_SKIP() << "linkchecker is not installed (scripts/setup installs it)";
    // linkchecker started as root reads as "nobody": it gets a readable copy of the site.
    char pattern[] = "/tmp/pmsite-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path copy = pattern;
    std::filesystem::copy(site, copy, std::filesystem::copy_options::recursive);
    ASSERT_EQ(run("chmod", {"-R", "a+rX", QString::fromStdString(copy.string())}).code, 0);
    // The cart script comes from outside the export; the pop-up call is a script and the form posts to the web.
    const ProgramRun links =
        run("linkchecker",
            {"--no-status", "--no-warnings", "--recursion-level=10", "--ignore-url=_js\\.js$",
             "--ignore-url=^javascript:", "--ignore-url=^http", QString::fromStdString((copy / "index.htm").string())});
    std::filesystem::remove_all(copy);
    EXPECT_EQ(links.code, 0) << links.out;
}

// A prefix beyond ASCII ("Café") names every page, frame page, pop-up page, picture and style sheet of the site in
// UTF-8; every link the pages hold, escaped, still finds its file as w3m resolves it. (linkchecker reads "%"
// escapes in the page's charset where browsers take them as the UTF-8 bytes of the name: it is no judge here.)
TEST_F(HtmlSite, ASiteNamedBeyondAsciiHasEveryLinkFindItsFile)
{
    Site fixture(b);
    b.doc.SetCharSet("windows-1251");
    b.doc.SetExpPrefix("Caf\xE9");
    conv.ExportPages(fixture.pages());
    for (const char *name :
         {"caf\xC3\xA9_000002.htm", "caf\xC3\xA9-000001.htm", "caf\xC3\xA9_i000000.gif", "caf\xC3\xA9_style.css"})
        EXPECT_TRUE(std::filesystem::is_regular_file(site + "/" + name)) << name;
    if (!have("w3m"))
        GTEST_SKIP() << "w3m is not installed (scripts/setup installs it)";
    std::size_t followed = 0;
    for (const std::string &page : pageFiles()) {
        const ProgramRun r =
            run("w3m", {"-dump", "-o", "display_link_number=1", "-o", "display_image=0", QString::fromStdString(page)});
        ASSERT_EQ(r.code, 0) << r.out;
        const std::string prefix = "file://";
        for (std::size_t at = r.out.find(prefix); at != std::string::npos; at = r.out.find(prefix, at + 1)) {
            std::string url = r.out.substr(at + prefix.size(), r.out.find_first_of("\n#", at) - at - prefix.size());
            const std::string file = plat::percentDecoded(url);
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << page << " links to " << url;
            ++followed;
        }
    }
    EXPECT_GE(followed, 8u);
}

// Reports every element and attribute of the pages that the writer never writes, and comments that do not
// stay whole, one per line.
constexpr const char *kParseCheck = R"PY(
import sys, os
from html.parser import HTMLParser
elements = set('html head title meta link script body base div font b i sub sup a img map area table tr td form '
               'input textarea select option iframe embed frameset frame noframes p center li'.split())
attributes = set('href name target class style src border align alt usemap lowsrc width height onmouseover '
                 'onmouseout onclick coords title http-equiv content rel type language background bgproperties '
                 'text link vlink bgcolor cellpadding cellspacing valign method action enctype value size checked '
                 'rows cols multiple selected frameborder scrolling bordercolor cols rows framespacing noresize '
                 'marginheight marginwidth id'.split())
class P(HTMLParser):
    def handle_starttag(self, tag, attrs):
        if tag not in elements: print('element', tag, self.file)
        for k, v in attrs:
            if k not in attributes: print('attribute', k, 'of', tag, self.file)
    def handle_comment(self, data):
        if '--' in data: print('comment', repr(data), self.file)
    def handle_decl(self, decl): pass
    def unknown_decl(self, data): pass
for root, _, files in os.walk(sys.argv[1]):
    for f in files:
        if f.endswith(('.htm', '.html')):
            p = P(); p.file = f
            p.feed(open(os.path.join(root, f), encoding='latin-1').read()); p.close()
)PY";

TEST_F(HtmlSite, AHostileDocumentStaysInsideTheFolderAndInsideItsAttributes)
{
    const std::string hostile = "\"'><b onload=x>--><!--<script>alert(1)</script>-";
    Site fixture(b, hostile);
    b.doc.SetExpPrefix("../../up");
    b.doc.SettingsObject()->SetSetting("index", "../../../index.htm");
    conv.ExpOrigName = true;
    conv.ExportPages(fixture.pages());
    EXPECT_EQ(listFiles(dir.path().toStdString()).size(), listFiles(site).size()) << "nothing outside the site";
    for (const std::string &f : listFiles(site))
        EXPECT_EQ(f.find('/'), std::string::npos) << f;

    const ProgramRun r = run("python3", {"-c", kParseCheck, QString::fromStdString(site)});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "");
    // The texts are all there, escaped: the title and a field's value.
    const std::string form = readFile(site + "/" + conv.ObjectFileName(b.doc.Objects().GetObject(testoHtml, 3), 0));
    EXPECT_NE(form.find("<TITLE>Form&quot;&#39;&gt;&lt;b onload=x&gt;--&gt;&lt;!--&lt;script&gt;"), std::string::npos)
        << form;
}

} // namespace
