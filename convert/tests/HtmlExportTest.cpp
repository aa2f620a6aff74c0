// The HTML site writer and page writer: the naming rule, the style sheet, redirect and frame-set pages, the page
// text (FONT runs, blanks, numbering, links and anchors, pictures, maps, forms, media), the window features and
// special links, and the escaping of every text that comes from the document.
//
// Goldens live in tests/golden/html. Each was written by the exporter from the fixture beside its test, then read
// line by line against the rules it shows and checked with `tidy -e -q` (no errors). Run the test with
// PM_UPDATE_GOLDENS=1 to write them again after a deliberate change, and read the difference before committing.
#include "HtmlTestSupport.h"
#include "StoredSubtype.h"

#include "convert/uVekexp.h"
#include "convert/uVekexpList.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "foundation/uDatiFinestra.h"
#include "frames/uVekCorniceModel.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;
using namespace htmltest;

namespace {

// Builds small documents in memory, exports them into a temporary folder and compares the file
// names, the folder listing and the bytes read back with expected strings or golden files. The
// fixture owns one document and one converter linked to it; a test adds objects through the
// builder, sets the converter's options, exports, and then asks the same converter for the names.
// Pages and pictures are numbered from 0 in the order they are made, and the expected file names
// hold those numbers, so moving a line that makes an object changes the names a test expects.
// Tests that need a clean listing rely on each test having its own folder.
class HtmlExport : public ::testing::Test {
protected:
    // The order of these members matters: doc refers into b, and conv keeps a pointer to that
    // document, so b comes first. Members are destroyed in reverse, so the folder goes first, then
    // the converter, and the builder's document last.
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVektoHtml conv;
    QTemporaryDir dir;

    void SetUp() override
    {
        conv.LinkedVekset = &doc;
        conv.ExportPath = dir.path().toStdString();
        // The prefix has a capital on purpose: the files come out as "book_...", which shows that
        // the exporter puts it in lower case.
        doc.SetExpPrefix("Book");
        doc.Header().setAuthors("A. Writer");
    }
    std::string path(const std::string &name) const { return dir.path().toStdString() + "/" + name; }
    // The whole file of a page, written into the folder.
    std::string exportOne(TVekoggetto *page)
    {
        // ExportPage takes a page's number, not its id. The name is asked after the export,
        // because exporting is what settles the prefix, and with the options still as they were,
        // or it would lead to a different file. Pass 0 is the page's normal file; pass 1 would
        // name the page alone.
        conv.ExportPage(static_cast<int>(page->Number));
        return readFile(path(conv.ObjectFileName(page, 0)));
    }
    TVekoggetto *style(const std::string &name) { return b.paragraphStyle(name); }
    // Gives a picture a stored file name and bytes that differ by title. The bytes begin like a
    // GIF whatever the name says, so the exported extension can only come from the name:
    // "back.jpg" is exported as "book_i000000.jpg".
    TVekoggetto *pictureFile(const std::string &title, const std::string &file)
    {
        TVekoggetto *p = b.picture(title);
        vek::PictureEdit(*p).SetFileName(file);
        DocumentBuilder::setData(p, "GIF89a-" + title);
        return p;
    }
    // Head becomes a page heading a frame set of columns, one per page.
    void frameSet(TVekoggetto *head, const std::vector<std::pair<std::string, TVekoggetto *>> &frames)
    {
        // The frame set is a flat run of records tied together by ids: the top record has id 1 and
        // says it has children, and each frame names 1 as its parent. Frame ids therefore start at
        // 2 and go up by one.
        TVekoggetto *map = b.make(mappaFrame);
        vek::FrameSetEdit(*map).SetModelValue(58);
        TFrameRecord top;
        top.OwnId = 1;
        top.HasChildren = 1;
        top.AlignKindValue = TFrameRecord::FirstColumn;
        std::string records = top.Write();
        std::int32_t id = 2;
        for (const auto &[name, page] : frames) {
            TFrameRecord frame;
            frame.OwnId = id++;
            frame.ParentId = 1;
            // Frames, like the page's link to its frame set below, refer to objects by number,
            // while links in a page's text use ids.
            frame.Page = page->Number;
            // The division drops the remainder: two frames get 50 each, three would get 33 each
            // and leave 1 percent over. With no frames the loop body does not run, so nothing is
            // divided by zero.
            frame.SizePercent = 100 / static_cast<std::int32_t>(frames.size());
            frame.SetName(name);
            records += frame.Write();
        }
        DocumentBuilder::setData(map, records);
        vek::PageEdit(*head).SetFrameSet(map->Number);
    }
    TVekoggetto *fileObject(const std::string &name)
    {
        TVekoggetto *f = b.file(name);
        DocumentBuilder::setData(f, "data of " + name);
        return f;
    }
};

// Asks for names without exporting anything, as ObjectFileName works from the document and the
// converter's options alone.
TEST_F(HtmlExport, EveryObjectIsNamedByTheRule)
{
    TVekoggetto *cover = b.page("cover");
    TVekoggetto *other = b.page("other");
    for (int i = 0; i < 24; ++i)
        b.page("filler");
    // Cover and other are pages 0 and 1 and the fillers take 2 to 25, so this is page 26. Its name
    // ends in 00001a, which shows that numbers are written as six hexadecimal digits; a number
    // below 10 would look the same in decimal.
    TVekoggetto *page26 = b.page("twenty-six");
    ASSERT_EQ(page26->Number, 26);
    doc.Header().setCoverPage(cover->Number);
    TVekoggetto *gif = pictureFile("sky", "C:\\pics\\Sky.GIF");
    TVekoggetto *onPage = b.placed(gif->Number);
    TVekoggetto *doc1 = fileObject("Report.PDF");
    TVekoggetto *applet = fileObject("applet.class");
    TVekoggetto *movie = fileObject("movie.MOV");
    TVekoggetto *web = b.link("http://example.com/a?b=1");
    TVekoggetto *table = b.make(tabellaHtml);

    struct Case {
        const char *what;
        TVekoggetto *object;
        int pass;
        bool coverAsIndex, origName, sepImage;
        int ext;
        std::string name;
    };
    // Pass 0 joins prefix and number with "_", pass 1 with "-", so a page and its stand-alone copy
    // can lie side by side; pass 2 is used here for pictures and files. The cover is index.htm
    // only in pass 0 with the flag on, and then ignores the chosen extension. Extensions 1 to 3
    // give .html, .asp and .shtml, and the out-of-range values 7 and -1 fall back to .htm. A
    // placed picture takes the name of the picture it shows.
    const Case cases[] = {
        {"cover as index, pass 0", cover, 0, true, false, false, 1, "index.htm"},
        {"cover as index, pass 1", cover, 1, true, false, false, 1, "book-index.html"},
        {"cover without the flag", cover, 0, false, false, false, 1, "book_index.html"},
        {"other page", other, 0, true, false, false, 1, "book_000001.html"},
        {"page 26, pass 0", page26, 0, true, false, false, 1, "book_00001a.html"},
        {"page 26, pass 1", page26, 1, true, false, false, 1, "book-00001a.html"},
        {"extension 2", page26, 0, true, false, false, 2, "book_00001a.asp"},
        {"extension 3", page26, 0, true, false, false, 3, "book_00001a.shtml"},
        {"extension out of range", page26, 0, true, false, false, 7, "book_00001a.htm"},
        {"negative extension", page26, 0, true, false, false, -1, "book_00001a.htm"},
        {"picture", gif, 2, true, false, false, 1, "book_i000000.gif"},
        {"picture, original name", gif, 2, true, true, false, 1, "Sky.GIF"},
        {"picture in the images folder", gif, 2, true, false, true, 1, "images/book_i000000.gif"},
        {"picture on a page", onPage, 2, true, false, false, 1, "book_i000000.gif"},
        {"file", doc1, 2, true, false, false, 1, "book_g000000.pdf"},
        {"file, original name", doc1, 2, true, true, true, 1, "images/Report.PDF"},
        {"java class keeps its name", applet, 2, true, false, false, 1, "applet.class"},
        {"movie keeps its name", movie, 2, true, false, false, 1, "movie.MOV"},
        {"web address", web, 0, true, false, false, 1, "http://example.com/a?b=1"},
        {"a kind without a file", table, 0, true, false, false, 1, ""},
    };
    // Each round sets all four options again, so a case does not depend on the one before it and
    // rows can be added or moved freely.
    for (const Case &c : cases) {
        doc.Header().setCoverAsIndex(c.coverAsIndex);
        conv.ExpOrigName = c.origName;
        conv.ExpSepImage = c.sepImage;
        conv.ExpTipoExt = c.ext;
        ASSERT_NE(c.object, nullptr) << c.what;
        EXPECT_EQ(conv.ObjectFileName(c.object, c.pass), c.name) << c.what;
    }

    // Another document beside this one: its pages are named by its own header, in lower case.
    QDir(dir.path()).mkpath("doc/other");
    {
        TVekset second;
        second.SetExpPrefix("Far");
        ASSERT_TRUE(TVeksetEditor(second).SaveToFile(path("doc/other/far.vek")));
    }
    // Both documents have to be on disk before the names are asked. The link gives far.vek
    // relative to the folder this document is saved in, and the prefix "Far" is found only in the
    // other file.
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("doc/this.vek")));
    conv.ExpTipoExt = 1;
    // The number after the bar is a decimal page number, written in hexadecimal in the name: 26
    // becomes 00001a. The backslash of the link becomes a slash, and the extension is the one set
    // on this converter.
    EXPECT_EQ(conv.ObjectFileName(b.link("pellio://other\\far.vek|26"), 0), "other/far_00001a.html");
    EXPECT_EQ(conv.ObjectFileName(b.link("pellio://other\\far.vek|0"), 0), "other/far_index.html");
}

// Feeds names with parent folders in them through each way a document can name a file: the index
// setting, the prefix, a picture's or file's original name, and a page's export name. Only the
// last part of a path may remain, otherwise an export could write outside its folder.
TEST_F(HtmlExport, NamesFromTheDocumentStayInsideTheSite)
{
    TVekoggetto *cover = b.page("cover");
    doc.Header().setCoverPage(cover->Number);
    doc.Header().setCoverAsIndex(true);
    // The folders are dropped and the blank becomes "_", giving "evil_index.htm". The setting
    // replaces index.htm in pass 0 only; pass 1 still builds its name from the prefix.
    doc.SettingsObject()->SetSetting("index", "..\\..\\evil index.htm");
    doc.SetExpPrefix("../Up");
    conv.ExpOrigName = true;
    TVekoggetto *pic = pictureFile("p", "../../../etc/passwd");
    TVekoggetto *applet = fileObject("..\\x\\..\\run.class");
    // A name made only of dots has nothing left once the dots are stripped, so the fixed name
    // "file" takes its place.
    TVekoggetto *dots = fileObject("...");
    TVekoggetto *page = b.page("alt");
    vek::PageEdit(*page).SetExportName("../../outside.htm");

    conv.ExportPage(static_cast<int>(cover->Number)); // sets the prefix of this export
    const struct {
        TVekoggetto *object;
        int pass;
        std::string name;
    } cases[] = {
        {cover, 0, "evil_index.htm"}, {cover, 1, "up-index.html"}, {pic, 2, "passwd"},
        {applet, 2, "run.class"},     {dots, 2, "file"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(conv.ObjectFileName(c.object, c.pass), c.name);
    EXPECT_EQ(conv.AlternativeFileName(page), "outside.htm");
}

// Names keep their letters: an export name in the book's code page, the prefix (Windows-1252, as the hypertext's
// properties keep it) and a picture's own file name (the file system's UTF-8, letters beyond the code page too)
// name files as the file system spells them, and the pages link to those files with the UTF-8 bytes escaped.
// Export names an older version stored with "?" for letters the code page lacked still give one file per page.
TEST_F(HtmlExport, SiteFilesKeepTheLettersOfTheirNames)
{
    // The character set governs export names but not the prefix. Byte E9 is "й" in windows-1251
    // and "é" in Windows-1252, so the expected "café" shows that the prefix is still read as
    // Windows-1252.
    doc.SetCharSet("windows-1251");
    doc.SetExpPrefix("Caf\xE9");
    conv.ExpOrigName = true;
    conv.ExpTipoExt = 0;
    TVekoggetto *cover = b.page("cover");
    doc.Header().setCoverPage(cover->Number);
    doc.Header().setCoverAsIndex(true);
    // The literal is split because a hexadecimal escape takes in every hex digit after it: without
    // the break, the "a" of "a.gif" would be read as part of the \xBC escape.
    TVekoggetto *rose = pictureFile("rose", "R\xC3\xB3\xC5\xBC"
                                            "a.gif"); // "Róża.gif"
    const vek::PageEdit garden(*b.page("garden"));
    garden.SetExportName("\xCC\xEE\xE9 \xF1\xE0\xE4.htm"); // "Мой сад.htm" in windows-1251
    const vek::PageEdit tokyo(*b.page("tokyo"));
    // Both question marks become "_", so this page and the next ask for the same "__.htm". The
    // first keeps it, and the second, page 3, gets its number added: "__-000003.htm".
    tokyo.SetExportName("??.htm");
    const vek::PageEdit osaka(*b.page("osaka"));
    osaka.SetExportName("??.htm");
    b.setText(cover, "<$" + hex(b.placed(rose->Number)->Id()) + "><$" +
                         hex(doc.Objects().GetObject(testoHtml, 1)->Id()) + ">garden<%>");
    conv.ExportPages({0, 1, 2, 3});
    // The listing is in byte order: capitals first, then "_", then small letters, then the
    // Cyrillic name, whose first byte is D0. Each page gives one file of its own; café_index.htm,
    // the two "__" names and the Cyrillic one are redirects.
    EXPECT_EQ(listFiles(dir.path().toStdString()),
              (std::vector<std::string>{"R\xC3\xB3\xC5\xBC"
                                        "a.gif",
                                        "__-000003.htm", "__.htm", "caf\xC3\xA9_000001.htm", "caf\xC3\xA9_000002.htm",
                                        "caf\xC3\xA9_000003.htm", "caf\xC3\xA9_index.htm", "caf\xC3\xA9_style.css",
                                        "index.htm", "\xD0\x9C\xD0\xBE\xD0\xB9_\xD1\x81\xD0\xB0\xD0\xB4.htm"}));
    // ObjectFileName gives the form used inside links, with bytes beyond ASCII escaped, while the
    // file on disk carries the raw UTF-8 bytes. The two agree only for plain ASCII names, so a
    // name like this one cannot be used to open the file.
    EXPECT_EQ(conv.ObjectFileName(rose, 2), "R%C3%B3%C5%BCa.gif");
    const std::string page = readFile(path("index.htm"));
    EXPECT_NE(page.find("SRC=\"R%C3%B3%C5%BCa.gif\""), std::string::npos) << page;
    EXPECT_NE(page.find("HREF=\"caf%C3%A9_style.css\""), std::string::npos) << page;
    EXPECT_NE(readFile(path("__-000003.htm")).find("URL=caf%C3%A9_000003.htm"), std::string::npos);
    // Imported again, the site's links lead to its files.
    EXPECT_EQ(conv.CollectLinkedFiles(path("index.htm"), 2),
              (std::vector<std::string>{path("caf\xC3\xA9_000001.htm")}));
}

// The middle one of three styles is deleted after the third is made, so the hole lies between two
// living styles. Pages refer to styles by number, so the later style has to keep its own rather
// than move down.
TEST_F(HtmlExport, TheStyleSheetLeavesAGapForADeletedStyle)
{
    // The name holds quotes, the end of a CSS comment and a tag, so that a name written out raw
    // would show up in the golden file.
    TVekoggetto *title = style("Title \"big\" */ <b>");
    const vek::StyleEdit big(*title);
    big.SetSize(20);
    big.SetFontStyle(1 | 2 | 8);
    big.SetAlignment(2);
    big.SetMeasureUnit(3);
    big.SetLength(vek::StyleLength::LineHeight, 32);
    big.SetLength(vek::StyleLength::Top, 16);
    big.SetNumbering(6);
    big.SetLinkStyle(4 | 8 | 1);
    big.SetLinkSize(14);
    TVekoggetto *gone = style("gone");
    TVekoggetto *list = style("List");
    vek::StyleEdit(*list).SetNumbering(10);
    vek::StyleEdit(*list).SetLinkStyle(2);
    TVeksetEditor(doc).DeleteObject(gone->Id());
    doc.SetExpPrefix("MiXed");
    conv.WriteStyleSheet(); // before any export: the prefix is still the document's, in lower case
    expectGolden("style.css", readFile(path("mixed_style.css")));
    // This check needs a file system that tells capitals from small letters; elsewhere the
    // lower-case file would answer to this name too.
    EXPECT_FALSE(std::filesystem::exists(path("MiXed_style.css")));
}

TEST_F(HtmlExport, RedirectPagesLeadToTheCoverAndToAlternativeNames)
{
    TVekoggetto *cover = b.page("{hidden}Welcome & \"hello\"");
    doc.Header().setCoverPage(cover->Number);
    doc.Header().setCoverAsIndex(true);
    TVekoggetto *alt = b.page("Second");
    vek::PageEdit(*alt).SetExportName("second.htm");
    TVekoggetto *plain = b.page("Third");
    TVekoggetto *back = pictureFile("back", "back.jpg");
    // The picture is used nowhere but as this page's background, and still has to appear in the
    // listing below as book_i000000.jpg.
    vek::PageEdit(*alt).SetBackPicture(back->Number);
    conv.ExpTipoExt = 0;
    conv.ExportPages({0, 1, 2});
    expectGolden("redirect-cover.htm", readFile(path("book_index.htm")));
    expectGolden("redirect-alternative.htm", readFile(path("second.htm")));
    // A page without an export name has nothing to redirect from, so the result is an empty name
    // and no file is added to the listing checked next.
    EXPECT_EQ(conv.WriteRedirectPage(plain, conv.ExportPath), "");
    EXPECT_EQ(listFiles(dir.path().toStdString()),
              (std::vector<std::string>{"book_000001.htm", "book_000002.htm", "book_i000000.jpg", "book_index.htm",
                                        "book_style.css", "index.htm", "second.htm"}));
}

// A page's export name that meets a file of the site (another page's file, the page's own file opened alone, the
// style sheet), in any case, gives its redirect the page's number; one that is its own page's file gives none.
TEST_F(HtmlExport, ARedirectNeverReplacesAnotherFileOfTheSite)
{
    TVekoggetto *cover = b.page("Cover");
    doc.Header().setCoverPage(cover->Number);
    doc.Header().setCoverAsIndex(true);
    TVekoggetto *second = b.page("Second");
    TVekoggetto *third = b.page("Third");
    conv.ExpTipoExt = 0;
    // A clash is found without regard to case, and the page number goes in before the extension:
    // "Index.htm" meets index.htm and becomes "Index-000001.htm". The name book-000001.htm counts
    // as taken although this export does not write that file. "Book_000001.HTM" is the page's own
    // file in other letters, so a redirect there would only lead to itself.
    const struct {
        std::string exportName, redirect; // empty redirect: none is written
    } cases[] = {
        {"book_000002.htm", "book_000002-000001.htm"}, // a page written after it
        {"Index.htm", "Index-000001.htm"},             // the cover's file
        {"BOOK_STYLE.CSS", "BOOK_STYLE-000001.CSS"},
        {"book-000001.htm", "book-000001-000001.htm"}, // the page alone, for its frames and windows
        {"Book_000001.HTM", ""},
        {"second.htm", "second.htm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exportName);
        // This removes the folder as well as its files, so that redirects of the previous case
        // cannot slip into the listing; the export has to make the folder again.
        QDir(dir.path()).removeRecursively();
        vek::PageEdit(*second).SetExportName(c.exportName);
        conv.ExportPages({0, 1, 2});
        std::vector<std::string> files{"book_000001.htm", "book_000002.htm", "book_index.htm", "book_style.css",
                                       "index.htm"};
        if (!c.redirect.empty())
            files.push_back(c.redirect);
        // The redirect's place depends on its first letters, as capitals sort before small ones,
        // so the expected list is sorted again to match the order of the listing.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(listFiles(dir.path().toStdString()), files);
        const std::pair<const char *, TVekoggetto *> pages[] = {
            {"index.htm", cover}, {"book_000001.htm", second}, {"book_000002.htm", third}};
        for (const auto &[file, page] : pages) {
            const std::string bytes = readFile(path(file));
            // The marker begins with the page's number, which shows whose content the file holds.
            // Checking that the file exists would not be enough, since a redirect written over it
            // would leave the listing unchanged.
            EXPECT_NE(bytes.find("pagPellio=\"" + std::to_string(page->Number) + ";"), std::string::npos) << file;
            EXPECT_EQ(bytes.find("0;URL="), std::string::npos) << file << " became a redirect";
        }
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the sheet still begins with its own first line.
        EXPECT_EQ(readFile(path("book_style.css")).rfind("/* Corvane Pellio CSS */", 0), 0u);
        if (!c.redirect.empty()) {
            EXPECT_NE(readFile(path(c.redirect)).find("CONTENT=\"0;URL=book_000001.htm\""), std::string::npos);
        }
    }
}

// Pages and redirect pages open their head with the encoding of their bytes: the document's character set, else
// the engine's own Windows-1252.
TEST_F(HtmlExport, EveryPageOpensItsHeadWithTheEncodingOfItsBytes)
{
    TVekoggetto *cover = b.page("Cover");
    doc.Header().setCoverPage(cover->Number);
    doc.Header().setCoverAsIndex(true);
    for (const std::string charset : {"", "iso-8859-7"}) {
        doc.SetCharSet(charset);
        conv.ExpTipoExt = 0;
        conv.ExportPages({0});
        const std::string head = "<HTML><HEAD>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=" +
                                 (charset.empty() ? std::string("windows-1252") : charset) + "\">\n";
        // The first file is the real cover page and the second its redirect, so both writers are
        // held to the same opening bytes. The second round overwrites the files of the first.
        for (const char *file : {"index.htm", "book_index.htm"})
            EXPECT_EQ(readFile(path(file)).rfind(head, 0), 0u) << file << ":\n" << readFile(path(file));
    }
}

// A page of a windows-1251 book whose file is named in Russian: every byte of the page is the code page it declares
// (the marker names the file in ASCII escapes, not in the name's UTF-8 bytes), and the marker reads back as the
// file's name.
TEST_F(HtmlExport, APageHoldsOnlyTheBytesOfTheCodePageItDeclares)
{
    const std::string name = "\xD0\x9C\xD0\xBE\xD0\xB9 \xD1\x81\xD0\xB0\xD0\xB4.vek"; // "Мой сад.vek" in UTF-8
    doc.SetCharSet("windows-1251");
    TVekoggetto *page = b.page("\xCC\xEE\xE9 \xF1\xE0\xE4", "\xEB\xF3\xEA"); // "Мой сад", "лук" in windows-1251
    // The document is saved before the export so that it has a file name for the page marker to
    // carry.
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path(name)));
    const std::string html = exportOne(page);
    ASSERT_NE(html.find("charset=windows-1251"), std::string::npos);
    const QString read = plat::toQString(html, 1251);
    EXPECT_TRUE(read.contains(QString::fromUtf8("<TITLE>Мой сад"))) << html;
    EXPECT_TRUE(read.contains(QString::fromUtf8("лук"))) << html;
    // Looks for the first two letters of the file name in UTF-8. A page declared as windows-1251
    // would show those four bytes as four wrong characters.
    EXPECT_EQ(html.find("\xD0\x9C\xD0\xBE"), std::string::npos) << "the file name's UTF-8 bytes: " << html;
    // The page is number 0, so the variable starts at -1: if the marker were not read at all, the
    // check of the number would fail instead of passing by chance.
    int number = -1;
    std::string marked;
    conv.ReadPageMarker(path(conv.ObjectFileName(page, 0)), number, marked);
    EXPECT_EQ(marked, name) << html;
    EXPECT_EQ(number, static_cast<int>(page->Number));
}

TEST_F(HtmlExport, FontRunsBlanksNumberingAndAnchorsInsideLinks)
{
    style("Body"); // 0 is the document's own first style; these follow
    TVekoggetto *numbered = style("Numbered");
    vek::StyleEdit(*numbered).SetNumbering(6);
    TVekoggetto *bullet = style("Bullet");
    vek::StyleEdit(*bullet).SetNumbering(10);
    const int body = 2, num = static_cast<int>(numbered->Number), bul = static_cast<int>(bullet->Number);
    // Writes a paragraph mark for style n. Any extra codes bring their own closing blank: z(2, "y4
    // ") gives "<Z S2 y4 >".
    const auto z = [](int n, const std::string &rest = {}) { return "<Z S" + std::to_string(n) + " " + rest + ">"; };
    TVekoggetto *target = b.page("Target");
    TVekoggetto *anchor = b.element(stored(vek::ElementType::Anchor), 3);
    // One text covers several rules at once: runs that change font, style bits and position,
    // several blanks in a row, entities already in the text, and an anchor set inside an open
    // link. The numbered paragraphs are broken once by a bullet and once by a plain paragraph, to
    // show how the count goes on after each kind of break.
    const std::string text =
        z(body, "A2 l20 ") +
        "plain <Y cFF0000 F\"Verdana\" s14 >red verdana<Y y1 >bold<Y y3 >both<Y y0 p2 >up<Y p1 >down<Y p0 >x" +
        z(body) + "a   three&amp; &amp; b &lt;c&gt;" + z(num) + "one" + z(num) + "two" + z(bul) + "dot" + z(num) +
        "one again" + z(body) + "plain" + z(num) + "one after plain" + z(body) + "<$" + hex(target->Id()) + ">link <$" +
        hex(anchor->Id()) + ">text<%>" + z(body, "y4 ") + "underlined paragraph";
    TVekoggetto *page = b.page("Runs");
    // Page text ends with a zero byte. It is added as a one-character string because a "\0" inside
    // the literal would end the literal there when it is turned into a std::string.
    DocumentBuilder::setData(page, text + std::string(1, '\0'));
    expectGolden("runs.html", exportOne(page));
}

TEST_F(HtmlExport, FontTagsForOldBrowsers)
{
    const TMyFont arial12{"Arial", {}, 0, 12, 0};
    // Colours keep red in the lowest byte, the reverse of HTML, so 0x0000FF has to come out as
    // #FF0000.
    const TMyFont verdana14{"Verdana", {}, 0x0000FF, 14, 0};
    const TMyFont bold{"Arial", {fsBold}, 0, 12, 0};
    const TMyFont boldUnder{"Arial", {fsUnderline, fsStrikeOut}, 0, 12, 0};
    const TMyFont struck{"Arial", {fsStrikeOut}, 0, 12, 0};
    // A tag holds only what differs from the base font, and equal fonts give no tag. A style the
    // base has and the font lacks must be switched off explicitly, hence "font-weight:normal".
    // With compatible on, the SIZE, COLOR and FACE attributes are added for the values that
    // changed. Quotes in a font name are dropped in the style but escaped in FACE.
    const struct {
        const char *what;
        TMyFont base, font;
        bool force, compatible;
        std::string tag;
    } cases[] = {
        {"same", arial12, arial12, false, true, ""},
        {"red verdana 14", arial12, verdana14, false, true,
         "<FONT style='color:#FF0000;font-family:\"Verdana\";font-size:14pt;' SIZE=+1 COLOR=#FF0000 "
         "FACE=\"Verdana\">"},
        {"red verdana 14, new browsers", arial12, verdana14, false, false,
         "<FONT style='color:#FF0000;font-family:\"Verdana\";font-size:14pt;'>"},
        {"bold dropped", bold, arial12, false, false, "<FONT style='font-weight:normal;'>"},
        {"underline and strikeout to strikeout", boldUnder, struck, false, false,
         "<FONT style='text-decoration:line-through;'>"},
        {"lines dropped", struck, arial12, false, false, "<FONT style='text-decoration:normal;'>"},
        {"quote in a name", arial12, TMyFont{"A'b\"c", {}, 0, 12, 0}, false, true,
         "<FONT style='font-family:\"Abc\";' FACE=\"A&#39;b&quot;c\">"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FontTag(c.base, c.font, c.force, c.compatible), c.tag) << c.what;

    // The values sit on both sides of the steps: 8 gives -2 and 9 gives -1, 12 gives +0 and 13
    // gives +1, 19 gives +2 and 20 gives +3. Beyond the ends the result stays at -2 and +4, as 1
    // and 200 show.
    const struct {
        int points;
        const char *size;
    } sizes[] = {{1, "-2"},  {8, "-2"},  {9, "-1"},  {12, "+0"}, {13, "+1"},
                 {19, "+2"}, {20, "+3"}, {34, "+4"}, {35, "+4"}, {200, "+4"}};
    for (const auto &s : sizes)
        EXPECT_EQ(HtmlFontSize(s.points), s.size) << s.points;
}

TEST_F(HtmlExport, WindowFeaturesKeyEachPairOnItsFirstField)
{
    // Only the first field of each pair varies; Top, Height and ScreenY always hold real values.
    // That way a missing "top" or "height" in the result can only be due to its partner.
    const auto record = [](std::int16_t left, std::int16_t width, std::int16_t screenX) {
        TDatiFinestraRec r;
        r.Left = left;
        r.Top = 7;
        r.Width = width;
        r.Height = 300;
        r.ScreenX = screenX;
        r.ScreenY = 9;
        r.Resizable = 1;
        r.Toolbar = 1;
        return r.toBytes();
    };
    const std::string flags =
        "dependent=0,fullscreen=0,location=0,menubar=0,resizable=1,scrollbars=0,status=0,toolbar=1";
    const std::string all = record(5, 400, 6), none = record(-20000, -20000, -20000);
    // The value -20000 means not set. In noSize, Width is unset, so the height of 300 is left out
    // too, while Left keeps its pair: "left=5,top=7". A record cut to 21 bytes is treated like no
    // record and gives empty features, without even the flags.
    const std::string noSize = record(5, -20000, -20000), shortRecord = all.substr(0, 21);
    EXPECT_EQ(WindowFeatures(nullptr), ",''");
    EXPECT_EQ(WindowFeatures(&shortRecord), ",''");
    EXPECT_EQ(WindowFeatures(&all), ",'height=300,width=400,screenX=6,left=5,screenY=9,top=7," + flags + "'");
    EXPECT_EQ(WindowFeatures(&none), ",'" + flags + "'");
    EXPECT_EQ(WindowFeatures(&noSize), ",'left=5,top=7," + flags + "'");
}

TEST_F(HtmlExport, SpecialLinksByKindAndWindow)
{
    TVekoggetto *target = b.page("Target");
    TVekoggetto *page = b.page("Links");
    // There is no page 99, so no page counts as the cover and page 0 keeps its numbered name
    // instead of the index name.
    doc.Header().setCoverPage(99);
    TVekoggetto *next = b.page("Next");
    // The browse sequence: Links, then Next.
    for (auto [p, order] : {std::pair{target, -1}, {page, 1}, {next, 2}}) {
        // The three pages share a group. Target has order -1 and so stands outside the sequence,
        // which leaves Next, page 2, as the page after Links.
        vek::PageEdit(*p).SetGroup(0);
        vek::PageEdit(*p).SetOrder(order);
    }
    // Makes a jump to Target and then changes its subtype, so that each kind of special link
    // starts from the same record. An anchor of -1 means none.
    const auto special = [&](int subtype, int mode, const std::string &name, int anchor = -1) {
        TVekoggetto *s = b.jump(target->Id(), mode);
        s->SetSubtype(static_cast<std::uint8_t>(subtype));
        vek::SpecialLinkEdit(*s).SetWindowName(name);
        vek::SpecialLinkEdit(*s).SetAnchor(anchor);
        return s;
    };
    TVekoggetto *popup = special(1, 4, "pop'up");
    TDatiFinestraRec window;
    // With Left and ScreenX unset, both position pairs drop out of the features. The height of 300
    // and width of 400 in the expected text are the defaults of a new record.
    window.Left = -20000;
    window.ScreenX = -20000;
    DocumentBuilder::setData(popup, window.toBytes());
    TVekoggetto *cart = special(7, 0, "");
    // The four lines become the first four arguments of the cart call, in this order. The last one
    // holds both kinds of quote, which need escaping for the script first and then for the
    // attribute around it.
    DocumentBuilder::setData(cart, "P1\r\n9.50\r\nEUR\r\nA 'quoted' \"thing\"\r\n");
    struct Case {
        const char *what;
        TVekoggetto *link;
        std::string html;
    };
    // A jump leads to the page alone, "book-000000.html", unless its target is the frame set,
    // which leads to "book_000000.html". Names from the document are made fit for where they land:
    // the apostrophe of "pop'up" becomes the curly quote \x92, and the angle brackets of "w<1>"
    // become blanks. The keywords window has an empty expectation, which below means an A tag with
    // no HREF.
    const Case cases[] = {
        {"same window", special(1, 0, "x"), "TARGET=_self HREF=\"book-000000.html\""},
        {"same window, frame set",
         [&] {
             TVekoggetto *s = special(1, 0, "x", 4);
             vek::SpecialLinkEdit(*s).SetTargetIs(vek::TargetKind::FrameSet);
             return s;
         }(),
         "TARGET=_self HREF=\"book_000000.html#an4\""},
        {"named frame", special(1, 1, "main\"frame"), "TARGET=\"main&quot;frame\" HREF=\"book-000000.html\""},
        {"pop-up", popup,
         "HREF=\"javascript:PellioF_open(&#39;book-000000.html&#39;,&#39;pop\x92"
         "up&#39;,&#39;height=300,width=400,"
         "dependent=0,fullscreen=0,location=0,menubar=0,resizable=0,scrollbars=0,status=0,toolbar=0&#39;,&#39;Pag1&#39;"
         ");\""},
        {"new window", special(1, 3, "x"), "HREF=\"book-000000.html\" TARGET=_new "},
        {"anchor on this page", special(1, 6, "x", 2), "HREF=\"#an2\" TARGET=_self"},
        {"close window", special(2, 0, "w<1>"), "HREF=\"javascript:PellioF_close(&#39;w 1 &#39;);\""},
        {"next page", special(5, 0, ""), "HREF=\"book_000002.html\""},
        {"cart", cart,
         "HREF=\"javascript:MyAddAndShowCart(&#39;P1&#39;,&#39;9.50&#39;,&#39;EUR&#39;,&#39;A \\&#39;quoted\\&#39; "
         "\\x22thing\\x22&#39;,colpari,coldisp)\""},
        {"keywords window", special(3, 0, ""), ""},
    };
    std::string text;
    // Each link stands in a paragraph of its own around the single letter x, so the search below
    // can match a whole tag from "<A class=s0 " to "</A>" and cannot be satisfied by a
    // neighbouring link.
    for (const Case &c : cases)
        text += "<Z S0 ><$" + hex(c.link->Id()) + ">x<%>";
    DocumentBuilder::setData(page, text + std::string(1, '\0'));
    // Only Links is exported by name; the stand-alone file of Target checked at the end is written
    // because the links on this page open it.
    const std::string html = exportOne(page);
    for (const Case &c : cases)
        EXPECT_NE(html.find("<A class=s0 " + c.html + ">x</A>"), std::string::npos) << c.what << "\n" << html;
    EXPECT_NE(html.find("function PellioF_open"), std::string::npos);
    EXPECT_NE(html.find("function PellioF_close"), std::string::npos);
    EXPECT_NE(html.find("<SCRIPT SRC=\"book_js.js\"></SCRIPT>"), std::string::npos) << "the cart's script file";
    EXPECT_TRUE(std::filesystem::exists(path("book-000000.html"))) << "the page alone, for its windows";
}

} // namespace

namespace {

// Adds a small book with a page order, keywords and a frame set to the fixture above, and exports
// its pages once, so that a test finds the site in the folder and writes only the help files.
class HtmlHelp : public HtmlExport {
protected:
    std::vector<int> pages;
    void SetUp() override
    {
        // The base has to run first: it links the converter and sets the export path that the
        // export at the end of this method uses.
        HtmlExport::SetUp();
        doc.Header().setTitle("Help <Book> = \"one\"");
        doc.Header().setLanguage(1033);
        TVekoggetto *cover = b.page("Cover");
        TVekoggetto *intro = b.page("Intro & more");
        TVekoggetto *deep = b.page("Deep \"one\"");
        TVekoggetto *deeper = b.page("Deep two");
        TVekoggetto *framed = b.page("Framed");
        // This is page 5, which the list of exported pages, 0 to 4, leaves out.
        b.page("Not exported");
        frameSet(framed, {{"left", deep}});
        // One keyword is attached to two pages, in a different slot of each, while "Beta" belongs
        // to no page. The index therefore meets a word with several targets and a word with none.
        TVekoggetto *key = b.named(keyword, "alpha \"key\"");
        b.named(keyword, "Beta");
        vek::PageEdit(*intro).SetKeyword(0, key->Number);
        vek::PageEdit(*deeper).SetKeyword(1, key->Number);
        doc.Header().setCoverPage(cover->Number);
        // Each line holds a level, a code and a caption. Entries for pages carry the page's id and
        // an empty caption; entries that are only text carry a negative code and their caption.
        const auto line = [](int level, std::int64_t code, const std::string &caption) {
            return EncodeTreeNodeLine({level, code, caption}) + "\r\n";
        };
        // The levels go down to 3 and back up to 1, so nested lists have to be opened and closed
        // more than once. The last line is not a valid entry and shows what the writers do with
        // damaged data.
        const std::string order = line(1, -2, "Book") + line(1, cover->Id(), "") + line(1, intro->Id(), "") +
                                  line(2, deep->Id(), "") + line(2, -3, "Chapter \"A\" <b>") +
                                  line(3, deeper->Id(), "") + line(2, framed->Id(), "") + line(1, -1, "plain") +
                                  "bad line\r\n";
        DocumentBuilder::setData(doc.PageOrderObject(), order);
        pages = {0, 1, 2, 3, 4};
        conv.ExportPages(pages);
    }
};

TEST_F(HtmlHelp, ContentsIndexAndProjectFiles)
{
    conv.WriteHelpContents(path("book.hhc"), pages);
    conv.WriteHelpIndex(path("book.hhk"), pages, true);
    conv.WriteHelpProject(path("book.hhp"), pages);
    expectGolden("book.hhc", readFile(path("book.hhc")));
    expectGolden("book.hhk", readFile(path("book.hhk")));
    expectGolden("book.hhp", readFile(path("book.hhp")));

    // Without a page order there is no contents file; the other two are written.
    DocumentBuilder::setData(doc.PageOrderObject(), "");
    // A new name is used because book.hhc is already in the folder and would hide the result.
    conv.WriteHelpContents(path("none.hhc"), pages);
    EXPECT_FALSE(std::filesystem::exists(path("none.hhc")));

    // The golden comparisons come before this, so they count even where the help compiler is
    // missing; only the compiling below is skipped.
    if (!have("chmcmd") || !have("chmls"))
        GTEST_SKIP() << "chmcmd and chmls are not installed (scripts/setup installs fp-utils)";
    // Runs inside the export folder, because the project is passed by its bare name and the
    // compiled book.chm is then looked for in the same place.
    const ProgramRun compiled = run("chmcmd", {"book.hhp"}, dir.path());
    ASSERT_EQ(compiled.code, 0) << compiled.out;
    const ProgramRun listing = run("chmls", {"list", "book.chm"}, dir.path());
    ASSERT_EQ(listing.code, 0) << listing.out;
    for (int n : pages) {
        TVekoggetto *page = doc.Objects().GetObject(testoHtml, n);
        EXPECT_NE(listing.out.find("/" + conv.ObjectFileName(page, 0)), std::string::npos)
            << conv.ObjectFileName(page, 0) << "\n"
            << listing.out;
    }
}

} // namespace

namespace {

TEST_F(HtmlExport, PicturesMapsAndRollovers)
{
    TVekoggetto *target = b.page("Target");
    TVekoggetto *page = b.page("Pictures");
    doc.Header().setCoverPage(99);
    TVekoggetto *sky = pictureFile("sky", "sky.gif");
    TVekoggetto *over = pictureFile("over", "over.gif");
    TVekoggetto *low = pictureFile("low", "low.jpg");
    TVekoggetto *shown = b.placed(sky->Number);
    const vek::PlacedPictureEdit rollover(*shown);
    rollover.SetMouseOverPicture(over->Number);
    rollover.SetSecondPicture(low->Number);
    rollover.SetWidth(64);
    rollover.SetHeight(48);
    rollover.SetAlign(vek::VerticalAlign::Right);
    rollover.SetName("A \"sky\"");
    // The zones are emptied first, so only the two set below can turn into areas of the map: zone
    // 0 leads to a page and zone 1 to a web address, whose "&" has to be escaped.
    for (int z = 0; z < vek::PlacedPicture::ZoneCount; ++z)
        rollover.SetZoneTarget(z, -1);
    rollover.SetZoneTarget(0, target->Id());
    rollover.SetZone(0, {1, 2, 30, 20});
    DocumentBuilder::setZone(shown, 1, b.link("http://example.com/?a=1&b=2")->Id());
    TVekoggetto *plain = b.placed(sky->Number);
    vek::PlacedPictureEdit(*plain).SetWidth(10);
    vek::PlacedPictureEdit(*plain).SetHeight(10);
    TVekoggetto *table = b.gridTable(1, 2);
    // The picture's number shares this field with a top byte of 03. The picture low is number 2,
    // so the stored value is 0x03000002, and the number has to be separated from that byte before
    // the picture can be found.
    vek::TableEdit(*table).SetBackPicture(static_cast<std::int32_t>(0x03000000u | low->Number));
    conv.ExpAlt = true;
    // The placed pictures and the table stand in the text as ids. The table's two cells follow its
    // mark, each closed by <T>, and the second is left empty on purpose.
    DocumentBuilder::setData(page, "<Z S0 ><$" + hex(shown->Id()) + "> and <$" + hex(plain->Id()) + "><Z S0 ><$" +
                                       hex(table->Id()) + "><Z S1 >cell<T><Z S1 ><T><Z S0 >after" +
                                       std::string(1, '\0'));
    expectGolden("pictures.html", exportOne(page));
    EXPECT_EQ(listFiles(dir.path().toStdString()), (std::vector<std::string>{"book_000001.html", "book_style.css"}))
        << "ExportPage leaves the pictures to its caller";
}

TEST_F(HtmlExport, FormsAndTheirFields)
{
    TVekoggetto *page = b.page("Form");
    TVekoggetto *start = b.make(inizioForm, 4);
    vek::FormStartEdit(*start).SetName("me@example.com");
    // Every field gets the same settings, including ones that make no sense for its type, such as
    // rows on a hidden field. The golden file thus also shows which settings each type leaves out.
    const auto field = [&](vek::FieldType subtype, const std::string &name, const std::string &value) {
        TVekoggetto *f = b.make(inputStat, stored(subtype));
        f->SetName(name);
        const vek::FieldEdit edit(*f);
        edit.SetValue(value);
        edit.SetValueSet(true);
        edit.SetSize(12);
        edit.SetRows(3);
        edit.SetChecked(true);
        edit.SetMultiple(true);
        return f;
    };
    TVekoggetto *memo = field(vek::FieldType::Memo, "memo", "");
    // The memo's text comes from its data, not from its value. It contains a closing TEXTAREA tag,
    // which would end the field early if it were written unescaped.
    DocumentBuilder::setData(memo, "first line\r\n</TEXTAREA><b>");
    TVekoggetto *list = field(vek::FieldType::List, "list", "");
    // Options are stored three lines at a time: text, value, and Y or n. "One <1>" has value 1 and
    // Y, "Two" has a value with quotes and n, and the final group stops after two lines.
    DocumentBuilder::setData(list, "One <1>\r\n1\r\nY\r\nTwo\r\n\"2\"\r\nn\r\nlast\r\nincomplete\r\n");
    TVekoggetto *reset = b.make(bottoneCGI, stored(vek::ButtonType::Reset));
    const vek::ButtonEdit resetButton(*reset);
    resetButton.SetPicture(pictureFile("reset", "reset.gif")->Number);
    resetButton.SetShownWidth(20);
    resetButton.SetShownHeight(10);
    TVekoggetto *send = b.make(bottoneCGI, stored(vek::ButtonType::Submit));
    vek::ButtonEdit(*send).SetLabel("go");
    vek::ButtonEdit(*send).SetCaption("Send \"now\"");
    std::string text = "<Z S0 >Before<Z S0 >Fields <$" + hex(start->Id()) + ">";
    for (TVekoggetto *f : {field(vek::FieldType::Edit, "name", "a \"b\""), field(vek::FieldType::Password, "pw", "x"),
                           field(vek::FieldType::Hidden, "h", "<v>"), field(vek::FieldType::Radio, "r", "1"),
                           field(vek::FieldType::Check, "c", "on"), memo, list, reset, send})
        text += "<$" + hex(f->Id()) + ">";
    DocumentBuilder::setData(page, text + std::string(1, '\0'));
    expectGolden("forms.html", exportOne(page));
}

TEST_F(HtmlExport, MediaComponentsAndAttachedHtml)
{
    TVekoggetto *page = b.page("Media");
    TVekoggetto *sound = fileObject("tune.mid");
    TVekoggetto *movie = fileObject("clip.MOV");
    movie->SetName("clip.MOV");
    TVekoggetto *poster = pictureFile("Poster \"one\"", "poster.gif");
    // A null played object is stored as -1, which means that nothing is played. The sound or film
    // is referred to by id, while the picture set on the video below is referred to by number.
    const auto media = [&](vek::MediaType subtype, TVekoggetto *played, bool autostart, int loops) {
        TVekoggetto *m = b.make(multiMedia, stored(subtype));
        const vek::MediaEdit edit(*m);
        edit.SetPlayed(played ? played->Id() : -1);
        edit.SetAutostart(autostart);
        edit.SetLoops(loops);
        edit.SetWidth(50);
        edit.SetHeight(40);
        edit.SetPercent(false);
        return m;
    };
    TVekoggetto *video = media(vek::MediaType::Video, movie, false, 0);
    vek::MediaEdit(*video).SetPicture(poster->Number);
    TVekoggetto *plugin = media(vek::MediaType::Plugin, nullptr, false, 0);
    // The notes mix a placeholder that carries an object's id in hexadecimal, two for the width
    // and height, and "!Ref" followed by text that is no code.
    DocumentBuilder::setNotes(plugin,
                              "<APPLET CODE=\"!RefF:" + hex(sound->Id()) +
                                  "\" WIDTH=!RefX:00000000 HEIGHT=!RefY:00000000>!Refnot a code</APPLET>",
                              "skipped block");
    // The component lists two files, at positions 0 and 1, so "!ReCF:00000009!" points past the
    // end. "!ReCP:back!" differs from the parameter "Back" in case only. The instance gives the
    // Page parameter as an id in decimal text.
    TVekoggetto *component = b.component("Player", {poster->Id(), sound->Id()},
                                         {{"Back", "3"}, {"Page", "6"}, {"Title", "2"}, {"Hidden", "0"}});
    DocumentBuilder::setNotes(component, "<div style='background:#!ReCP:back!'><a href='!ReCP:Page!'>!ReCP:Title!"
                                         "</a><img src='!ReCF:00000000'>!ReCF:00000009!ReCP:Hidden!!Rex</div>");
    TVekoggetto *instance = b.instance(
        component->Id(),
        {{"Back", "#00FF80"}, {"Page", std::to_string(page->Id())}, {"Title", "Play"}, {"Hidden", "secret"}});
    TVekoggetto *comment = b.element(stored(vek::ElementType::TextElement), 0);
    // The text contains "--" and "-->", either of which would damage or end an HTML comment if
    // copied as it stands.
    DocumentBuilder::setData(comment, "a -- b -->");
    TVekoggetto *raw = b.element(stored(vek::ElementType::RawHtml), 0);
    DocumentBuilder::setNotes(raw, "<MARQUEE>raw &amp; kept</MARQUEE>");
    DocumentBuilder::setData(page, "<Z S0 ><$" + hex(media(vek::MediaType::Sound, sound, true, -1)->Id()) + "><$" +
                                       hex(media(vek::MediaType::Sound2, sound, false, 0)->Id()) + "><$" +
                                       hex(video->Id()) + "><$" + hex(plugin->Id()) + "><$" + hex(instance->Id()) +
                                       "><$" + hex(comment->Id()) + "><$" + hex(raw->Id()) + ">" +
                                       std::string(1, '\0'));
    expectGolden("media.html", exportOne(page));
}

TEST_F(HtmlExport, AFrameSetPageAndItsFramesOwnFiles)
{
    TVekoggetto *framed = b.page("Framed");
    TVekoggetto *left = b.page("Left");
    TVekoggetto *right = b.page("Right");
    doc.Header().setCoverPage(99);
    vek::PageEdit(*right).SetNoSingleFrame(true);
    frameSet(framed, {{"nav", left}, {"main", right}});
    // Only the page with the frame set is asked for, yet both framed pages are written too, under
    // their stand-alone names with "-". Their normal files, with "_", must not appear in the
    // listing.
    conv.ExportPages({static_cast<int>(framed->Number)});
    expectGolden("frameset.html", readFile(path("book_000000.html")));
    expectGolden("frame-alone.html", readFile(path("book-000002.html")));
    EXPECT_EQ(listFiles(dir.path().toStdString()),
              (std::vector<std::string>{"book-000001.html", "book-000002.html", "book_000000.html", "book_style.css"}));
}

// Uses one converter for two documents in the same folder. Both export their page 0, so only the
// prefix keeps the files apart, and a prefix remembered from the first export would overwrite the
// first site.
TEST_F(HtmlExport, ThePrefixIsTheLinkedDocumentsAtEveryExport)
{
    TVekoggetto *page = b.page("One");
    doc.Header().setCoverPage(99);
    conv.ExportPage(static_cast<int>(page->Number));
    EXPECT_TRUE(std::filesystem::exists(path("book_000000.html")));

    DocumentBuilder other;
    other.doc.SetExpPrefix("Other");
    other.doc.Header().setCoverPage(99);
    other.page("Two");
    conv.LinkedVekset = &other.doc;
    conv.ExportPages({0});
    EXPECT_TRUE(std::filesystem::exists(path("other_000000.html")));
    EXPECT_TRUE(std::filesystem::exists(path("other_style.css")));
    EXPECT_EQ(readFile(path("book_000000.html")).find("Two"), std::string::npos) << "the first site is untouched";
    EXPECT_NE(readFile(path("other_000000.html")).find("HREF=\"other_style.css\""), std::string::npos);
}

// Each row pairs an escaping function with an input. A comment must not begin with ">" or end in
// "-", since either could close it, so a blank is put in. In script text "<" becomes \x3C, so
// "</script>" cannot end the script. A file name loses its folders and leading dots, and becomes
// "file" when nothing is left.
TEST(HtmlEscapes, EachTextIsEscapedForWhereItLands)
{
    const struct {
        std::string (*escape)(std::string_view);
        std::string in, out;
    } cases[] = {
        {htmlout::Attr, "a&b<c>\"d'e", "a&amp;b&lt;c&gt;&quot;d&#39;e"},
        {htmlout::Comment, "a--b", "a- -b"},
        {htmlout::Comment, "-->x---", "- ->x- - - "},
        {htmlout::Comment, ">x", " >x"},
        {htmlout::JsString, "it's \\ \"q\" </script>\r\n", "it\\'s \\\\ \\x22q\\x22 \\x3C/script\\x3E\\x0D\\x0A"},
        {htmlout::JsIdentifier, "my win-1", "my_win_1"},
        {htmlout::JsIdentifier, "1st", "_1st"},
        {htmlout::JsIdentifier, "", "_"},
        {htmlout::SafeFileName, "..\\dir/../a b?.GIF", "a_b_.GIF"},
        {htmlout::SafeFileName, "..", "file"},
        {htmlout::SafeFileName, ".hidden", "hidden"},
        {htmlout::SafeFileName, "C:\\pics\\", "file"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.escape(c.in), c.out) << c.in;
}

} // namespace

namespace {

TEST_F(HtmlExport, TheFileListShowsWhatAnExportProducesAndSorts)
{
    TVekoggetto *cover = b.page("cover");
    TVekoggetto *framed = b.page("Zeta");
    TVekoggetto *shown = b.page("alpha");
    b.page("Gone");
    // Takes page 3 away, so that the numbers contain a deleted page, which must not get a row.
    TVeksetEditor(doc).DeleteObject(doc.Objects().GetObject(testoHtml, 3)->Id());
    doc.Header().setCoverPage(cover->Number);
    shown->SetRevision(7);
    frameSet(framed, {{"frame", shown}});

    TVekListHtmlToTx list;
    int reloads = 0;
    list.OnReload = [&] { ++reloads; };
    // Without a converter the list is empty, but the reload is still reported: this call and the
    // next one together make the two that are counted below.
    list.FillList();
    EXPECT_TRUE(list.Rows().empty()) << "no converter linked";
    list.LinkedVektoHtml = &conv;
    conv.ExportPages({1, 2}); // the cover is not exported
    // Set after the export and before the list is filled, so that the names show where the list
    // takes its prefix from.
    conv.ExpPrefixOverride = "stale";
    list.FileSortType = TVekListHtmlToTx::fsName;
    list.FillList();
    EXPECT_EQ(reloads, 2);
    const auto captions = [&] {
        std::vector<std::string> c;
        for (const auto &row : list.Rows())
            c.push_back(row.Caption);
        return c;
    };
    // Sorting by name ignores case: "Text styles" stands between "cover" and "Zeta".
    EXPECT_EQ(captions(), (std::vector<std::string>{"alpha", "cover", "Text styles", "Zeta"}));
    const auto &rows = list.Rows();
    // Returns a copy of the row, so alpha below stays as it was when the list is sorted again. The
    // caption must be in the list, because the result of the search is used without a check.
    const auto row = [&](const std::string &caption) {
        return *std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.Caption == caption; });
    };
    EXPECT_EQ(row("Text styles").SubItems[2], "book_style.css") << "the document's prefix, not a stale one";
    EXPECT_EQ(row("Text styles").Data, -1);
    // The cover was not exported, so its first column is empty, though its file name is still
    // given. The last column is compared with itself, which leaves its value open.
    EXPECT_EQ(row("cover").SubItems,
              (std::vector<std::string>{"", "Page", "index.htm", "", "", row("cover").SubItems[5]}));
    const auto alpha = row("alpha");
    EXPECT_EQ(alpha.SubItems[2], "book_000002.html");
    EXPECT_FALSE(alpha.SubItems[0].empty());
    EXPECT_EQ(alpha.SubItems[4], "book-000002.html") << "shown in a frame";
    EXPECT_FALSE(alpha.SubItems[3].empty());
    EXPECT_EQ(alpha.SubItems[5], "7");
    EXPECT_EQ(alpha.Data, shown->Id());

    // Clicked columns count the caption as 0, so column n sorts by SubItems[n - 1].
    list.ColumnClick(1); // by size: empty sizes count as 0 and come first
    EXPECT_EQ(captions().front(), "cover");
    EXPECT_EQ(list.FileSortType, TVekListHtmlToTx::fsName) << "a column click leaves the stored order";
    list.ColumnClick(2); // by type, then caption
    // Here "Zeta" comes before "alpha", the other way round from the order by name above.
    EXPECT_EQ(captions(), (std::vector<std::string>{"Text styles", "Zeta", "alpha", "cover"}));

    list.ListType = ltOneFile;
    list.FillList();
    EXPECT_EQ(list.Rows().size(), 3u) << "no style sheet row";
    EXPECT_EQ(list.Rows()[0].SubItems[2], "");

    // The edit reaches the document through the id in the row's Data, so the object itself is
    // renamed and not just the row.
    list.ItemEdited(0, "Renamed");
    EXPECT_EQ(doc.Objects().ObjectById(list.Rows()[0].Data)->DisplayName(), "Renamed");
    // Passing the converter makes the list let go of it, as it must before the converter is
    // destroyed, and with it the list loses its document.
    list.Notification(&conv);
    EXPECT_EQ(list.LinkedDocument(), nullptr);
}

} // namespace
