// RTF files imported as pages: splits by paragraph count with their links, page breaks, files that fail.
#include "convert/uVekconv.h"
#include "convert/uVektortfRead.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace std::literals;

namespace {

class Importer : public TVekconv {
public:
    void ObjectToStream(plat::MemoryStream &, plat::Stream &) override {}
    void ExportPages(const std::vector<int> &) override {}
    void ExportPage(int) override {}
    int ImportFiles(const std::vector<std::string> &, std::uint8_t) override { return -1; }
    void ImportStream(const std::string &, plat::Stream &, std::uint8_t, int) override {}
};

// Fixture with an empty document per test and an importer linked to it. The document is declared
// before the importer, so it is built first and destroyed last, and the link stays valid for the
// importer's whole life. A test may point LinkedVekset at another document, but pageText goes on
// reading this one.
struct RtfImport : ::testing::Test {
    TVekset doc;
    Importer importer;
    RtfImport() { importer.LinkedVekset = &doc; }

    // The paragraph tag of the default style, as the import registers it in a document.
    static std::string z(TVekset &document) { return "<Z S" + std::to_string(RegisterRtfStyle(document, {})) + " >"; }

    // Binary mode keeps the RTF bytes as given. The stream is a temporary, closed at the end of
    // its statement, so the file is complete on disk before its path is returned. Writing the same
    // name again replaces the file.
    std::string write(const std::string &name, const std::string &bytes)
    {
        const std::string path = testing_support::testRoot() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Takes the slot number of a page, counted from 0. A missing page or one without text gives an
    // empty string, so that a wrong page count shows up as a failed comparison and not as a null
    // dereference.
    std::string pageText(int number)
    {
        TVekoggetto *page = doc.Objects().GetObject(testoHtml, number);
        return page && page->PrimaryMemory() ? page->PrimaryMemory()->data() : std::string();
    }
    // Both ends are included: paragraphs(1, 3) gives p1, p2 and p3, each followed by \par. The
    // space after \par ends the control word and is no part of the text.
    static std::string paragraphs(int from, int to)
    {
        std::string out;
        for (int i = from; i <= to; ++i)
            out += "p" + std::to_string(i) + "\\par ";
        return out;
    }
};

// Six digits that follow a literal "$00" in the expected links: page 1 becomes $00000001. The
// buffer holds seven digits and the terminating zero; snprintf would cut a longer number.
std::string hex6(int n)
{
    char d[8];
    std::snprintf(d, sizeof d, "%06x", n);
    return d;
}

// The whole 32-bit Id of an object as a link writes it, eight digits padded with zeros.
std::string hex8(std::uint32_t n)
{
    char d[12];
    std::snprintf(d, sizeof d, "%08x", n);
    return d;
}

// With a limit of 10, 25 paragraphs make three pages. The first holds p1 to p10, the second starts
// at p11 and the third at p22, so the middle page takes eleven paragraphs and the last keeps the
// remaining four. The expected link texts fix both the wording and the target slots.
TEST_F(RtfImport, LongTextsSplitByParagraphCountWithLinks)
{
    const std::string file = write("long.rtf", "{\\rtf1 " + paragraphs(1, 25) + "}");
    const int first = ImportRtfFiles(importer, {file}, false, 10);
    ASSERT_EQ(doc.Objects().SlotCount(testoHtml), 3);
    EXPECT_EQ(first, 0);
    // The tail of the first page: a link on to slot 1, the second page, and a Contents link to
    // slot 0, the first. The lambda is called on the spot with the target number.
    const std::string forward = [&](int to) {
        return "<Z S0 ><Z S0 ><$00" + hex6(to) + ">(continue...)<%> <$00000000>(Contents)<%><Z S0 >";
    }(1);
    const std::string p1 = pageText(0), p2 = pageText(1), p3 = pageText(2);
    // Asked for after the import, so the comparisons below hold only if registering the default
    // style again gives back the number the import used.
    const std::string n = z(doc);
    EXPECT_TRUE(p1.starts_with(n + "p1" + n + "p2")) << p1;
    EXPECT_NE(p1.find("p10"), std::string::npos);
    EXPECT_EQ(p1.find("p11"), std::string::npos);
    EXPECT_TRUE(p1.ends_with(forward + '\0')) << p1;
    EXPECT_TRUE(p2.starts_with("<Z S0 ><$00000000>(...continue)<%><Z S0 >" + n + "p11")) << p2;
    EXPECT_TRUE(p3.starts_with("<Z S0 ><$00000001>(...continue)<%><Z S0 >" + n + "p22")) << p3;
    // The s suffix keeps the zero byte that ends the page text; as a plain literal the string
    // would stop before it. Ending right after p25 also shows that the last page has no link
    // onwards.
    EXPECT_TRUE(p3.ends_with("p25\0"s)) << p3;
}

// The same file is imported twice: with the page-break flag set, its two \page marks give three
// pages; without it, everything lands in one page. A paragraph limit of 0 leaves the text
// undivided by count.
TEST_F(RtfImport, PageBreaksMakePagesWhenAsked)
{
    const std::string file = write("pages.rtf", "{\\rtf1 one\\page two\\page three}");
    EXPECT_EQ(ImportRtfFiles(importer, {file}, true, 0), 0);
    ASSERT_EQ(doc.Objects().SlotCount(testoHtml), 3);
    EXPECT_NE(pageText(2).find("three"), std::string::npos);

    // A second, empty document makes the slot count and the style numbers start afresh, which is
    // why the expected tag is also taken from joinedDoc.
    TVekset joinedDoc;
    importer.LinkedVekset = &joinedDoc;
    EXPECT_EQ(ImportRtfFiles(importer, {file}, false, 0), 0);
    ASSERT_EQ(joinedDoc.Objects().SlotCount(testoHtml), 1);
    const std::string text = joinedDoc.Objects().GetObject(testoHtml, 0)->PrimaryMemory()->data();
    const std::string n = z(joinedDoc);
    // An unsplit page break comes out as a run tag without attributes followed by a new paragraph
    // of the default style. The comparison is exact, so an extra tag or a lost closing zero fails
    // too.
    EXPECT_EQ(text, n + "one<Y >" + n + "two<Y >" + n + "three" + '\0');
}

// The unreadable file stands between two good ones, to show that the import carries on after it.
// It takes no slot: b.rtf becomes page 1 directly after a.rtf, and the result is still 0, the
// first page made.
TEST_F(RtfImport, MissingFilesAreNamedAndOthersImported)
{
    const std::string good = write("a.rtf", "{\\rtf1 a}"), other = write("b.rtf", "{\\rtf1 b}");
    const std::string missing = testing_support::testRoot() + "/gone.rtf";
    testing_support::ScriptedPrompter prompter;
    prompter.expect(
        {.text = "Problems reading files to import. Be sure they aren't in use by another application.\r\n" + missing});
    EXPECT_EQ(ImportRtfFiles(importer, {good, missing, other}, false, 0), 0);
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), 2);
    EXPECT_EQ(pageText(1), z(doc) + "b" + '\0');
}

// A result of -1 means that no page was made; 0 could not say so, since it is a valid page number.
TEST_F(RtfImport, NoRtfMakesNoPage)
{
    const std::string file = write("plain.rtf", "just text");
    EXPECT_EQ(ImportRtfFiles(importer, {file}, true, 0), -1);
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), 0);
}

} // namespace

namespace {

// Joins the names of a page's keywords in slot order, each followed by a semicolon. A negative
// number marks an unused slot and is skipped, as is a number that leads to no object.
std::string keywordsOf(TVekset &doc, TVekoggetto &page)
{
    std::string out;
    for (int k = 0; k < vek::Page::KeywordCount; ++k) {
        const std::int32_t n = vek::Page(page).Keyword(k);
        if (TVekoggetto *word = n >= 0 ? doc.Objects().GetObject(keyword, n) : nullptr)
            out += word->DisplayName() + ";";
    }
    return out;
}

// The header and footer groups take slots 0 and 1 and the body follows in slot 2. Both notes are
// written in the middle of the body's sentence but must come out after its last words, in the
// order of their marks.
TEST_F(RtfImport, HeadersAndFootersBecomePagesAndFootnotesEndThePage)
{
    const std::string file =
        write("parts.rtf", "{\\rtf1{\\header \\pard\\plain Head text\\par}{\\footer \\pard Foot text\\par}"
                           "Body{\\super\\chftn}{\\footnote \\pard\\plain{\\super\\chftn} The note.}"
                           " goes on{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} Second.}\\par}");
    EXPECT_GE(ImportRtfFiles(importer, {file}, false, 0), 0);
    ASSERT_EQ(doc.Objects().SlotCount(testoHtml), 3);
    EXPECT_NE(pageText(0).find("Head text"), std::string::npos) << pageText(0);
    EXPECT_NE(pageText(1).find("Foot text"), std::string::npos) << pageText(1);
    const std::string body = pageText(2);
    EXPECT_EQ(body.find("Head text"), std::string::npos) << body;
    // The number 1 stands twice in the body, as the mark in the text and before the note itself.
    // Searching for the number together with the note's words finds the second place.
    const std::size_t text = body.find("Body"), first = body.find(">1<Y > The note."),
                      second = body.find(">2<Y > Second.");
    // These must stop the test: npos is the largest value, so with a note missing the "less than"
    // checks below would pass.
    ASSERT_NE(first, std::string::npos) << body;
    ASSERT_NE(second, std::string::npos) << body;
    EXPECT_LT(body.find("goes on"), first) << "footnotes come after the text";
    EXPECT_LT(text, first);
    EXPECT_LT(first, second);
    EXPECT_NE(body.find("Body<Y p2 >1"), std::string::npos) << "the mark is numbered in the text: " << body;
}

// Headings of levels 1 and 2 start pages, and level 3, above MaxHeadingLevel, stays in the page of
// the heading before it. The text before the first heading gets a page of its own.
TEST_F(RtfImport, HeadingsSplitPagesListedOnAContentsPage)
{
    std::string rtf = "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}{\\s2\\b\\fs28 heading 2;}"
                      "{\\s3\\i heading 3;}}\\pard intro\\par";
    for (const char *part : {"\\pard\\s1 One\\par\\pard a\\par", "\\pard\\s2 Two\\par\\pard b\\par",
                             "\\pard\\s3 Three\\par\\pard c\\par", "\\pard\\s1 Four\\par\\pard d\\par"})
        rtf += part;
    const std::string file = write("headings.rtf", rtf + "}");
    TRtfReadOptions options;
    options.SplitAtHeadings = true;
    options.MaxHeadingLevel = 2;
    const int result = ImportRtfFiles(importer, {file}, false, options);

    // The contents page first, then intro, One, Two (with Three), Four.
    ASSERT_EQ(doc.Objects().SlotCount(testoHtml), 5);
    EXPECT_EQ(result, 0) << "the contents page";
    const std::string contents = pageText(0);
    EXPECT_TRUE(contents.starts_with("<Z S0 >Contents<Z S0 >")) << contents;
    // The entries are labelled with the page number, not the heading's words, and the intro is
    // listed although it has no heading.
    EXPECT_NE(contents.find("<Z S0 ><$00000001>Page 1<%>"), std::string::npos) << contents;
    EXPECT_NE(contents.find("<Z S0 ><$00000002>Page 2<%>"), std::string::npos) << contents;
    EXPECT_NE(contents.find("<Z S0 >. <$00000003>Page 3<%>"), std::string::npos) << "indented one level";
    EXPECT_NE(contents.find("<$00000004>Page 4<%>"), std::string::npos) << contents;
    EXPECT_NE(pageText(1).find("intro"), std::string::npos);
    EXPECT_NE(pageText(2).find(">One"), std::string::npos) << pageText(2);
    const std::string two = pageText(3);
    EXPECT_NE(two.find("Three"), std::string::npos) << "heading 3 does not split";
    EXPECT_NE(two.find("<$00000000>Contents<%>"), std::string::npos) << two;
    EXPECT_NE(pageText(4).find("Four"), std::string::npos);
}

// Topic names, titles and keywords come from the footnotes marked #, $ and K, and the hidden text
// after a hotspot names its target. TOPIC1 links to TOPIC2 before that topic is read, and the
// total of four pages shows that the linked page is the one later filled, not a second one.
TEST_F(RtfImport, HelpTopicsNameTitleIndexAndLinkPages)
{
    // A topic file as help authors write it: footnotes before each topic, a hotspot followed by its hidden target.
    const std::string file = write(
        "topics.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}"
                      "#{\\footnote # TOPIC1}${\\footnote $ First topic}K{\\footnote K alpha;beta}"
                      "\\pard First text with a {\\uldb jump}{\\v TOPIC2} in it.\\par\\page "
                      "#{\\footnote # TOPIC2}${\\footnote $ Second topic}\\pard Second text \\{bmc shot.bmp\\} and "
                      "\\{bmc ../shot.bmp\\}.\\par\\page "
                      "#{\\footnote # TOPIC3}\\pard See {\\uldb the third}{\\v TOPIC9}.\\par}");
    // The picture must be on disk, in the topic file's folder, before the import runs.
    QImage shot(4, 3, QImage::Format_RGB32);
    shot.fill(Qt::green);
    ASSERT_TRUE(shot.save(QString::fromStdString(testing_support::testRoot() + "/shot.bmp"), "BMP"));
    TRtfReadOptions options;
    options.WinHelp = true;
    TRtfImportReport report;
    const int result = ImportRtfFiles(importer, {file}, true, options, &report);
    // Counts the topics read; the empty page made for TOPIC9 is not among them, though it does
    // take a slot.
    EXPECT_EQ(report.Pages.size(), 3u);
    EXPECT_EQ(report.Keywords, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(report.Links, std::vector<std::string>{"TOPIC9"}) << "no source defines it: its page stays empty";
    // Finds a page by its topic name, because a link can create a page before its topic is read
    // and slot numbers need not follow the order in the file. If two pages had the same topic, the
    // last one visited would be returned.
    const auto byTopic = [&](const std::string &topic) -> TVekoggetto * {
        TVekoggetto *found = nullptr;
        doc.Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind == testoHtml && vek::Page(o).ImportTopic() == topic)
                found = &o;
        });
        return found;
    };
    TVekoggetto *one = byTopic("TOPIC1"), *two = byTopic("TOPIC2"), *nine = byTopic("TOPIC9");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(nine, nullptr) << "a target not yet read makes an empty page" << [&] {
        // Evaluated only when the assertion fails; it then prints the text of all pages.
        std::string all;
        for (int i = 0; i < doc.Objects().SlotCount(testoHtml); ++i)
            all += pageText(i) + "\n";
        return all;
    }();
    ASSERT_NE(byTopic("TOPIC3"), nullptr);
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), 4);
    EXPECT_EQ(result, one->Number) << "the first topic read";
    EXPECT_EQ(vek::Page(*one).Title(), "First topic");
    EXPECT_EQ(vek::Page(*two).Title(), "Second topic");
    EXPECT_EQ(keywordsOf(doc, *one), "alpha;beta;");
    const std::string text = one->PrimaryMemory()->data();
    EXPECT_EQ(text.find('#'), std::string::npos) << "footnote marks leave the text: " << text;
    EXPECT_EQ(text.find("TOPIC"), std::string::npos) << text;
    EXPECT_NE(text.find("<$" + hex8(two->Id()) + ">jump<Y ><%>"), std::string::npos) << text;
    const std::string second = two->PrimaryMemory()->data();
    // Stops the test unless there is exactly one picture, since slot 0 is dereferenced in the next
    // check.
    ASSERT_EQ(doc.Objects().SlotCount(immagineNew), 1) << second;
    EXPECT_NE(
        second.find("Second text <$" + hex8(doc.Objects().GetObject(immagineNew, 0)->Id()) + "> and {bmc ../shot.bmp}"),
        std::string::npos)
        << "a picture beside the topic file is placed, one elsewhere stays text: " << second;
    EXPECT_NE(pageText(static_cast<int>(byTopic("TOPIC3")->Number)).find("<$" + hex8(nine->Id()) + ">the third<Y ><%>"),
              std::string::npos);
}

// The limit of 3 is reached inside the first row, as two paragraphs precede the table and a cell
// holds a \par of its own. The split has to wait for the table's end: six rows of two cells give
// the 12 cell marks expected on the first page.
TEST_F(RtfImport, AParagraphCountSplitKeepsATableWhole)
{
    std::string rtf = "{\\rtf1 a\\par b\\par ";
    for (int i = 0; i < 6; ++i)
        rtf += "\\trowd\\cellx1000\\cellx2000 \\intbl x\\par y\\cell z\\cell\\row ";
    const std::string file = write("table.rtf", rtf + "\\pard after\\par more\\par}");
    EXPECT_EQ(ImportRtfFiles(importer, {file}, false, 3), 0);
    ASSERT_EQ(doc.Objects().SlotCount(testoHtml), 2);
    const std::string first = pageText(0);
    std::size_t cells = 0;
    for (std::size_t at = first.find("<T>"); at != std::string::npos; at = first.find("<T>", at + 1))
        ++cells;
    EXPECT_EQ(cells, 12u) << first;
    EXPECT_NE(first.find("after"), std::string::npos) << "the paragraph that ends the table";
    EXPECT_NE(pageText(1).find("more"), std::string::npos);
}

} // namespace
