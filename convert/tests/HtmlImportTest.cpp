// The HTML reader: snippets to tagged text (blanks, entities, font sizes, lists, links, scripts, charsets), the
// head (title, keywords, attached HTML, page marker), tables and their repair, and the linked-file collection.
#include "HtmlImportFixture.h"
#include "convert/uVekexp.h"
#include "convert/uVekimp.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVektestoText.h"
#include "foundation/u3Utils.h"
#include "platform/Prompter.h"
#include "testing/DocumentBuilder.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace htmlimport;

namespace {

// A table of snippets compared byte for byte with the tagged text they must give. All cases run
// through one converter, so a setting changed for one would leak into the next.
TEST_F(HtmlImport, SnippetsBecomeTaggedText)
{
    // Results are windows-1252 bytes. Undeclared C3 A9 is read as UTF-8 and gives E9, while a
    // declared windows-1252 keeps both bytes and a lone E9, which is not valid UTF-8, stays as it
    // is. The euro sign (E2 82 AC) becomes 80, and a Chinese character, having no place in that
    // code page, becomes a question mark. The LINK case guards against matching LI by its first
    // letters.
    struct Case {
        const char *name;
        std::string html, text;
    } cases[] = {
        {"blanks collapse", "a   b \r\n c", para() + "a b c"},
        {"blanks stay in PRE", "<PRE>a   b\nc</PRE>",
         para() + run(8, 0, "Courier New") + "a   b<Z S0 A0 >" + run(8, 0, "Courier New") + "c" + run() + para()},
        {"entities", "x&amp;&lt;&gt;&eacute;&nbsp;y", para() + "x&amp;&lt;&gt;\xE9\xA0y"},
        {"font sizes", "<FONT SIZE=\"+1\">a</FONT><FONT SIZE=2>b</FONT><FONT SIZE=9>c</FONT>",
         "<Z S0 >" + run(14) + "<Z S0 A0 >" + run(14) + "a" + run() + run(10) + "b" + run() + run(12) + "c" + run()},
        {"headings", "<H1>T</H1>x", para() + run(27) + "T" + run() + para() + "x"},
        {"bold and sub", "<B>a<SUB>2</SUB></B>",
         "<Z S0 >" + run(10, 1) + "<Z S0 A0 >" + run(10, 1) + "a" + run(8, 1, "Arial", 1) + "2" + run(10, 1) + run()},
        {"list items", "<UL><LI>one<LI>two</UL>",
         para() + "<Z S0 A0 N10 >" + run() + "one" + "<Z S0 A0 N10 >" + run() + "two"},
        {"span starts no paragraph", "a<SPAN>b</SPAN>c", para() + "abc"},
        {"doctype and xml declaration", "<?xml version=\"1.0\"?><!DOCTYPE html>x", para() + "x"},
        {"whole tag names", "<LINK REL=x>a<LI>b", para() + "a<Z S0 A0 N10 >" + run() + "b"},
        {"utf-8", "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD", para() + "caf\xE9 \x80 ?"},
        {"utf-8 with a mark", "\xEF\xBB\xBF\xC3\xA9", para() + "\xE9"},
        {"declared windows-1252", "<META charset=\"windows-1252\">\xC3\xA9", para() + "\xC3\xA9"},
        {"plain windows-1252", "caf\xE9", para() + "caf\xE9"},
        {"stray brackets", "a > b", para() + "a b"},
    };
    for (const Case &c : cases) {
        const THtmlImportResult r = scan(c.html);
        // EXPECT rather than ASSERT, so one failing snippet does not hide the rest; the name tells
        // which one failed.
        EXPECT_EQ(r.Text, c.text) << c.name;
    }
}

TEST_F(HtmlImport, LongParagraphsAreCutAndPreviewStops)
{
    // 4000 letters without a blank offer no word boundary to cut at. With at most 1801 characters
    // to a paragraph they need three paragraphs, since two would hold only 3602.
    const std::string words(4000, 'a');
    const std::string text = scan(words).Text;
    EXPECT_EQ(countOf(text, "<Z S0"), 3);
    // Each ">a" is the end of a tag followed by text, so p marks the start of one piece. Its
    // length runs from p + 1 to the next "<", or to the end of the text for the last piece.
    for (std::size_t p = text.find(">a"); p != std::string::npos; p = text.find(">a", p + 1))
        EXPECT_LE(text.find('<', p + 1) == std::string::npos ? text.size() - p - 1 : text.find('<', p + 1) - p - 1,
                  1801u);
    // Set only after the first scan, because the flag stays on in the converter and would cut that
    // text too. The bounds are on the tagged text: it stops soon after 5000 characters, with under
    // 200 to spare for tags and the last piece.
    conv.ImpPreview = true;
    const std::string preview = scan(std::string(20000, 'b')).Text;
    EXPECT_GE(preview.size(), 5000u);
    EXPECT_LT(preview.size(), 5200u);
}

TEST_F(HtmlImport, LinksScriptsAndComments)
{
    // The four links and the two markup blocks give six object tags in source order, so the
    // indexes below follow this string.
    const THtmlImportResult r = scan("<A HREF=\"http://x.org/a\">w</A><A HREF='sub/next.htm#top'>p</A>"
                                     "<A HREF=\"pic.png\">f</A><A HREF=\" http://x.org/a\">again</A>"
                                     "<SCRIPT>if (a<b) go();</SCRIPT><!-- note -->");
    const std::vector<TVekoggetto *> o = objects(r.Text);
    ASSERT_EQ(o.size(), 6u);
    EXPECT_EQ(o[0]->Kind, internetLink);
    EXPECT_EQ(o[0]->DisplayName(), "http://x.org/a");
    EXPECT_EQ(o[1]->Kind, speclink);
    EXPECT_EQ(vek::SpecialLink(*o[1]).Subtype(), vek::SpecialAction::AutoImport);
    // The linked page has no number yet, so the target is -1 and the object's bytes hold the
    // file's full path instead. The "#top" part is dropped from it.
    EXPECT_EQ(vek::SpecialLink(*o[1]).Target(), -1);
    EXPECT_EQ(o[1]->PrimaryBytes(), path("sub/next.htm"));
    EXPECT_EQ(o[2]->Kind, internetLink) << "a link to a file that is no page";
    // Pointers are compared, so this is the very same object. The blank before the address in the
    // second link must be trimmed first, or the two would count as different.
    EXPECT_EQ(o[3], o[0]) << "an equal address is reused";
    EXPECT_EQ(o[4]->Kind, shortObj);
    // The "<" in "a<b" must not start a tag: the script is kept whole up to its closing tag.
    EXPECT_EQ(o[4]->PrimaryBytes(), "<SCRIPT>if (a<b) go();</SCRIPT>");
    EXPECT_EQ(o[5]->Kind, shortObj);
    // A comment is stored without its marks, behind a first line holding a name.
    EXPECT_EQ(o[5]->PrimaryBytes(), "n.n.\r\n note ");
    // One end mark for each of the four links; the script and comment objects have none.
    EXPECT_EQ(countOf(r.Text, "<%>"), 4);
}

TEST_F(HtmlImport, HeadGivesTitleKeywordsAndAttachedHtml)
{
    // Made before the import, so that "alpha" in the page has to be found again while "beta" has
    // to be created.
    TVekoggetto *existing = b.named(keyword, "alpha");
    const std::string file = write("head.htm", "<HTML><HEAD><TITLE>A &amp; B\r\n</TITLE>"
                                               "<META NAME=\"keywords\" CONTENT=\"alpha, beta;gamma\">"
                                               "<META NAME=\"author\" CONTENT=\"me\"><!-- kept -->"
                                               "<SCRIPT>var x=1;</SCRIPT></HEAD>"
                                               "<BODY BGCOLOR=\"#102030\" TEXT=red>Hi</BODY></HTML>");
    // The missing second file does not spoil the call: the result is still the number of a page
    // that was read.
    const int number = conv.ImportFiles({file, path("missing.htm")}, 0);
    ASSERT_GE(number, 0);
    TVekoggetto *page = doc.Objects().GetObject(testoHtml, number);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(vek::Page(*page).Title(), "A & B");
    EXPECT_EQ(vek::Page(*page).Keyword(0), existing->Number);
    TVekoggetto *beta = doc.Objects().GetObject(keyword, vek::Page(*page).Keyword(1));
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->DisplayName(), "beta");
    EXPECT_EQ(vek::Page(*page).BackColor(), static_cast<std::int32_t>(HtmlColorToColor("#102030")));
    EXPECT_EQ(vek::Page(*page).TextColor(), 0);
    // The stored text of a page ends with a zero byte, which has to be appended as a character
    // because a literal would stop before it.
    EXPECT_EQ(page->PrimaryBytes(), para() + "Hi" + std::string(1, '\0'));
    // Only the head parts with no field of their own are attached, each followed by a line break.
    // The title and the keywords are left out, as they went into the page itself.
    const std::string attached = "<META NAME=\"author\" CONTENT=\"me\">\r\n<!-- kept -->\r\n"
                                 "<SCRIPT>var x=1;</SCRIPT>\r\n";
    std::string expected;
    // Two 32-bit numbers, low byte first, precede the file name. The second is the length of the
    // name, the first is that plus the four bytes of the second. A name of 20 bytes gives 24 0 0 0
    // 20 0 0 0.
    for (std::int32_t v : {static_cast<std::int32_t>(file.size() + 4), static_cast<std::int32_t>(file.size())})
        for (int k = 0; k < 4; ++k)
            expected += static_cast<char>((v >> (8 * k)) & 0xFF);
    expected += file + attached;
    ASSERT_NE(page->Secondary(), nullptr);
    EXPECT_EQ(page->Secondary()->data(), expected);
}

// An empty file still makes a page, holding one paragraph tag and the final zero byte. Only when
// no file at all could be read is the result -1.
TEST_F(HtmlImport, EmptyFileGivesAnEmptyPageAndNothingGivesMinusOne)
{
    const int number = conv.ImportFiles({write("empty.htm", "")}, 0);
    ASSERT_GE(number, 0);
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, number)->PrimaryBytes(), std::string("<Z S0 >") + '\0');
    EXPECT_EQ(conv.ImportFiles({path("none.htm")}, 0), -1);
}

TEST_F(HtmlImport, PageMarker)
{
    struct Case {
        std::string content;
        int page;
        std::string document;
    } cases[] = {
        {"<HTML>\n<!-- pagPellio=\"26;C:\\docs\\book.VEK\" -->\n", 26, "C:\\docs\\book.VEK"},
        {"<!--pagePellio=\"x;book.txt\"-->", 0, ""},
        {"<HTML><BODY>nothing</BODY>", 0, ""},
    };
    for (const Case &c : cases) {
        // Values no marker here gives, so the test sees that both are overwritten, with 0 and an
        // empty name, even when the file has no usable marker.
        int page = -5;
        std::string name = "old";
        conv.ReadPageMarker(write("m.htm", c.content), page, name);
        EXPECT_EQ(page, c.page) << c.content;
        EXPECT_EQ(name, c.document) << c.content;
    }
}

// The marker an export writes names the document by its file name alone, whatever that name holds, and reads back
// as that name.
TEST_F(HtmlImport, AWrittenPageMarkerReadsBackAsTheDocumentsFileName)
{
    // Each name holds something that could break the marker: the comment's own "--", its quotes
    // and semicolon, a line break, letters outside ASCII. The last looks like an escape already
    // and must not come back as "A".
    const std::string names[] = {"book.vek",
                                 "my--book.vek",
                                 "50% \"off\"; -->.vek",
                                 "two\nlines.vek",
                                 "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1.vek",
                                 "%41.vek"};
    for (const std::string &name : names) {
        const std::string marker = htmlout::PageMarker(7, "/home/ann/private books/" + name);
        EXPECT_EQ(marker.find("private"), std::string::npos) << marker;
        // The search starts at 4 to pass the opening "<!--". The next "--" must be the one in the
        // closing "-->", three characters before the end; an earlier one would end the comment
        // inside the name.
        EXPECT_EQ(marker.find("--", 4), marker.size() - 3) << "the comment ends only at its end: " << marker;
        // Works whether char is signed or not: a byte from 128 up is either negative or above 127,
        // and fails both ways.
        EXPECT_TRUE(std::all_of(marker.begin(), marker.end(), [](char c) { return c > 0 && c < 127; }))
            << "ASCII, whatever code page the page declares: " << marker;
        int page = -5;
        std::string read;
        conv.ReadPageMarker(write("m.htm", "<HTML><HEAD>\r\n" + marker + "\r\n</HEAD>"), page, read);
        EXPECT_EQ(page, 7) << marker;
        EXPECT_EQ(read, name) << marker;
    }
}

TEST_F(HtmlImport, TablesGetTheirShapeAndCells)
{
    // The first row fixes the number of columns, a span counting for as many as it covers. A
    // shorter later row is filled up, a longer one does not widen the table, and a table without
    // cells becomes 1 by 1.
    struct Case {
        const char *name;
        std::string html;
        int rows, cols;
    } cases[] = {
        {"ragged rows", "<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>after", 2, 2},
        {"column span", "<TABLE><TR><TD COLSPAN=2>a</TD></TR><TR><TD>b</TD><TD>c</TD></TR></TABLE>", 2, 2},
        {"empty table", "x<TABLE></TABLE>y", 1, 1},
        {"unclosed cells and table", "<TABLE><TR><TD>a<TD>b<TR><TD>c", 2, 2},
        {"cells beyond the first row", "<TABLE><TR><TD>a</TD></TR><TR><TD>b</TD><TD>c</TD></TR></TABLE>", 2, 1},
    };
    for (const Case &c : cases) {
        std::string text = scan(c.html).Text;
        // The repair works in place on the scanned text, so the shape is checked only after it.
        conv.RepairTableText(text);
        const std::vector<TVekoggetto *> o = objects(text);
        ASSERT_EQ(o.size(), 1u) << c.name;
        EXPECT_EQ(vek::Table(*o[0]).RowCount(), c.rows) << c.name;
        EXPECT_EQ(vek::Table(*o[0]).ColCount(), c.cols) << c.name;
        expectWellFormedTables(text);
    }
}

TEST_F(HtmlImport, NestedTablesAndStraySeparators)
{
    std::string text = scan("<TABLE><TR><TD>a<TABLE><TR><TD>x</TD><TD>y</TD></TR></TABLE></TD>"
                            "<TD>b</TD></TR></TABLE>tail")
                           .Text;
    conv.RepairTableText(text);
    const std::vector<TVekoggetto *> o = objects(text);
    // The outer table's tag comes before the inner one's in the text, so o[0] is the outer table.
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(vek::Table(*o[0]).ColCount(), 2);
    EXPECT_EQ(vek::Table(*o[1]).ColCount(), 2);
    expectWellFormedTables(text);
    EXPECT_NE(text.find("tail"), std::string::npos);

    // A cell separator with no table around it is removed, and the text on both sides joins up.
    std::string stray = "<Z S0 >a<T>b";
    conv.RepairTableText(stray);
    EXPECT_EQ(stray, "<Z S0 >ab");
}

TEST_F(HtmlImport, PicturesAreReadOnlyInsideTheFolderTree)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A real, readable picture, so that its place outside the start folder is the only reason for
    // refusing it.
    ASSERT_TRUE(image.save(dir.path() + "/outside.jpg"));
    QDir().mkpath(dir.path() + "/site/img");
    ASSERT_TRUE(image.save(dir.path() + "/site/img/in.jpg"));
    const std::string start = write("site/page.htm", "<BODY BACKGROUND=\"img/in.jpg\">"
                                                     "<IMG SRC=\"img/in.jpg\" WIDTH=40 ALT=\"red\" ALIGN=middle>"
                                                     "<IMG SRC=\"../outside.jpg\"><IMG SRC=\"" +
                                                         path("outside.jpg") + "\"><IMG SRC=\"img/none.jpg\">");
    const int number = conv.ImportFiles({start}, 0);
    TVekoggetto *page = doc.Objects().GetObject(testoHtml, number);
    ASSERT_NE(page, nullptr);
    const std::string text = page->PrimaryBytes();
    const std::vector<TVekoggetto *> o = objects(text);
    // The background gives no tag in the text. It is the page's own property and shares the stored
    // picture with the first image, as checked below.
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0]->Kind, immagineNew);
    EXPECT_EQ(vek::PlacedPicture(*o[0]).Width(), 40);
    EXPECT_EQ(vek::PlacedPicture(*o[0]).Align(), vek::VerticalAlign::Middle);
    EXPECT_EQ(vek::PlacedPicture(*o[0]).Name(), "red");
    EXPECT_EQ(vek::Page(*page).BackPicture(), vek::PlacedPicture(*o[0]).Picture());
    EXPECT_EQ(countOf(text, "[i] "), 3) << "outside the folder tree, by a relative or an absolute path, and missing";
}

TEST_F(HtmlImport, LinksOutOfTheFolderTreeAreNotFollowed)
{
    // A linked file or folder inside the site that leads outside it reads as outside; a link within the site is
    // read as its target.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QDir().mkpath(dir.path() + "/private");
    QDir().mkpath(dir.path() + "/site/img");
    ASSERT_TRUE(image.save(dir.path() + "/private/secret.jpg"));
    ASSERT_TRUE(image.save(dir.path() + "/site/img/in.jpg"));
    // If this sheet were read through the linked folder, its rule would add a paragraph style,
    // which the slot count taken before the import would show.
    write("private/evil.css", "/* x */\n/* Evil */\nDIV.s5 { font-size:40pt }\n");
    write("private/away.htm", "x");
    namespace fs = std::filesystem;
    fs::create_symlink(path("private/secret.jpg"), path("site/img/file.jpg"));
    fs::create_symlink(path("private"), path("site/folder"));
    // A relative target is resolved from the link's own folder, so this one leads to
    // site/img/in.jpg and stays inside.
    fs::create_symlink("in.jpg", path("site/img/alias.jpg"));
    fs::create_symlink(path("private/away.htm"), path("site/away.htm"));
    const int stylesBefore = doc.Objects().SlotCount(stileParagrafo);
    const std::string start = write("site/page.htm", "<HEAD><LINK REL=stylesheet HREF=\"folder/evil.css\"></HEAD>"
                                                     "<IMG SRC=\"img/file.jpg\"><IMG SRC=\"folder/secret.jpg\">"
                                                     "<IMG SRC=\"img/alias.jpg\"><A HREF=\"away.htm\">a</A>"
                                                     "<A HREF=\"folder/away.htm\">b</A>");
    const int number = conv.ImportFiles({start}, 0);
    TVekoggetto *page = doc.Objects().GetObject(testoHtml, number);
    ASSERT_NE(page, nullptr);
    const std::string text = page->PrimaryBytes();
    // The picture linked within the site, and the two links as addresses (never read: see the list below).
    EXPECT_EQ(objects(text).size(), 3u);
    EXPECT_EQ(countOf(text, "[i] "), 2) << "the two pictures outside the site are not embedded";
    EXPECT_EQ(doc.Objects().SlotCount(stileParagrafo), stylesBefore) << "the linked sheet is not read";
    EXPECT_TRUE(conv.CollectLinkedFiles(start, 3, {}).empty());
}

// The fuzz target's seeds: unclosed quotes and tags, deep nesting, zero bytes, huge attributes. The first byte
// holds the options.

// Every picture Qt reads comes in: PNG as it is; other formats as a GIF when that loses nothing (few colours,
// transparency kept), else as a JPEG.
TEST_F(HtmlImport, PicturesOfEveryFormatQtReadsAreKeptOrConvertedWithoutLoss)
{
    // Red grows with x and green with y, so all 3072 pixels differ, far more than the 256 colours
    // a GIF can hold. The first eight columns are transparent.
    QImage photo(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) % 256, x < 8 ? 0 : 255));
    ASSERT_TRUE(photo.save(dir.path() + "/photo.png"));
    // Two colours alternating on a transparent ground: few enough for a GIF without loss.
    QImage few(20, 10, QImage::Format_ARGB32);
    few.fill(qRgba(0, 0, 0, 0));
    for (int x = 0; x < 20; ++x)
        few.setPixel(x, 5, x % 2 ? qRgb(10, 200, 30) : qRgb(250, 250, 0));
    ASSERT_TRUE(few.save(dir.path() + "/few.xpm"));
    QImage many = photo.convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(many.save(dir.path() + "/many.ppm"));
    const std::string start = write("page.htm", "<IMG SRC=\"photo.png\"><IMG SRC=\"few.xpm\"><IMG SRC=\"many.ppm\">");
    const int number = conv.ImportFiles({start}, 0);
    TVekoggetto *page = doc.Objects().GetObject(testoHtml, number);
    ASSERT_NE(page, nullptr);
    const std::string text = page->PrimaryBytes();
    EXPECT_EQ(countOf(text, "[i] "), 0) << text;
    const std::vector<TVekoggetto *> placed = objects(text);
    ASSERT_EQ(placed.size(), 3u);
    // A placed picture holds only the number of the stored one, where the file name and the bytes
    // are.
    const auto picture = [&](int i) {
        TVekoggetto *o =
            doc.Objects().GetObject(immagine, vek::PlacedPicture(*placed[static_cast<std::size_t>(i)]).Picture());
        EXPECT_NE(o, nullptr);
        return o;
    };
    const auto decoded = [](TVekoggetto *o) {
        const std::string bytes = o->PrimaryBytes();
        // The format is found from the bytes themselves. Premultiplied pixels make every fully
        // transparent one equal, whatever colour lies beneath it.
        return QImage::fromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    struct Case {
        const char *file, *stored;
        QImage expected; // null: a JPEG, compared by size only
    };
    const Case cases[] = {
        {"photo.png", "photo.png", photo},
        {"few.xpm", "few.gif", few},
        {"many.ppm", "many.jpg", QImage()},
    };
    for (int i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.file);
        TVekoggetto *o = picture(i);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->FileName(), c.stored);
        const QImage shown = decoded(o);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.size(), QSize(c.file[0] == 'f' ? 20 : 64, c.file[0] == 'f' ? 10 : 48));
        if (!c.expected.isNull()) {
            EXPECT_EQ(shown, c.expected.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << "no pixel changed";
        }
    }
    EXPECT_EQ(vek::Picture(*picture(1)).Transparency(), vek::Transparency::Transparent)
        << "the GIF keeps the transparent pixels";
}

// The fuzz target's seeds: unclosed quotes and tags, deep nesting, zero bytes, huge attributes. The first byte
// holds the options.
TEST_F(HtmlImport, HostileFilesEndWithWellFormedTables)
{
    // Damaged style definitions may show their box: answered without a window.
    plat::QuietPrompter quiet;
    plat::ScopedPrompter answers(quiet);
    int files = 0;
    for (const auto &e : std::filesystem::directory_iterator(PM_HTML_SEEDS)) {
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The first byte is read as options: bit 0 turns on the preview, bit 1 skips tables, so 3
        // sets both. An empty seed would have none.
        ASSERT_FALSE(bytes.empty());
        conv.ImpPreview = (bytes[0] & 1) != 0;
        conv.ImpSkipTable = (bytes[0] & 2) != 0;
        THtmlImportResult r = scan(bytes.substr(1));
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the text begins with a paragraph tag.
        EXPECT_EQ(r.Text.rfind("<Z S", 0), 0u) << e.path();
        conv.RepairTableText(r.Text);
        expectWellFormedTables(r.Text);
        ++files;
    }
    // Without this an empty seed folder would pass with nothing checked.
    EXPECT_GT(files, 0);
}

TEST_F(HtmlImport, LinkedFilesStayInsideTheStartFolder)
{
    write("outside.htm", "x");
    const std::string start = write("site/index.htm", "<A HREF=\"a.htm\">a</A><A HREF=\"../outside.htm\">o</A>"
                                                      "<A HREF=\"/etc/passwd.txt\">p</A><IMG SRC=\"x.png\">");
    // The base address moves both links into sub, so "b.html" means site/sub/b.html. That page
    // links back to the start and to this one, a circle that must neither loop nor list a file
    // twice.
    write("site/a.htm", "<BASE HREF=\"sub/\"><A HREF=\"b.html\">b</A><A HREF=\"c.txt\">c</A>");
    write("site/sub/b.html", "<A HREF=\"../index.htm\">back</A><A HREF=\"../a.htm\">a</A>");
    int steps = 0;
    const std::vector<std::string> files = conv.CollectLinkedFiles(path("site/index.htm"), 3, [&] { ++steps; });
    const std::string site = QFileInfo(QString::fromStdString(start)).absolutePath().toStdString();
    // The start file is not in its own list. Of its links only a.htm stays: the other two pages
    // lie outside the folder, and an image is no linked page.
    EXPECT_EQ(files, (std::vector<std::string>{site + "/a.htm", site + "/sub/b.html", site + "/sub/c.txt"}));
    // Four steps match the start file and the three files collected.
    EXPECT_EQ(steps, 4);
}

} // namespace
