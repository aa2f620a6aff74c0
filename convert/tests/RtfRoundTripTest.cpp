// RTF written by other programs reads back: LibreOffice and pandoc turn one small HTML page (a heading, styled
// words, a table of two by two, a picture) into RTF; the import keeps the words pandoc reads from the same file,
// makes the table and the picture, and lets no header text (fonts, styles, information) into the page.
#include "HtmlTestSupport.h"

#include "convert/uVektortfRead.h"
#include "document/VekObjects.h"
#include "document/VekPlainText.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "write/StyleTableEditor.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace htmltest;

namespace {

// The words of a text: runs of ASCII letters.
std::vector<std::string> letterWords(const std::string &text)
{
    // A word ends at a letter beyond ASCII too, so "café" gives "caf". Digits, punctuation and
    // table rules drop out, which lets texts of different layout be compared by their words alone.
    std::vector<std::string> out;
    static const std::regex word("[A-Za-z]+");
    // A default-constructed iterator stands for the end. The expression is static because the
    // iterators keep a pointer to it.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// Each test gets a fixture of its own, and with it a fresh folder holding pic.png. The tests write
// a page there, have another program turn it into RTF and hand the result to expectReadBack.
struct RtfRoundTrip : ::testing::Test {
    // Declared first because the constructor already writes through path(). The folder and
    // everything in it go when the fixture is destroyed.
    QTemporaryDir dir;
    std::string png;

    RtfRoundTrip()
    {
        // 20 by 10 pixels, red on the left half and blue on the right. The page's width and height
        // attributes and the size checks in expectReadBack repeat these numbers, so they change
        // together.
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        png = bytes.toStdString();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // another program opens it.
        std::ofstream(path("pic.png"), std::ios::binary) << png;
    }

    std::string path(const std::string &name) const { return dir.path().toStdString() + "/" + name; }

    // The page; the picture named by Source.
    std::string writeHtml(const std::string &name, const std::string &source)
    {
        // The words here are the expected list in expectReadBack, in the same order. The empty alt
        // text keeps the picture from adding any.
        std::ofstream(path(name), std::ios::binary)
            << "<html><body><h1>Round trip heading</h1>"
               "<p>Alpha <b>bravo</b> <i>charlie</i> delta.</p>"
               "<table border=\"1\"><tr><td>one</td><td>two</td></tr><tr><td>three</td><td>four</td></tr></table>"
               "<p>After the table.</p><p><img src=\""
            << source << "\" width=\"20\" height=\"10\" alt=\"\"></p><p>Last words.</p></body></html>";
        return path(name);
    }

    // A failed ASSERT leaves only this function, not the test that called it, so callers make this
    // their last step.
    void expectReadBack(const std::string &rtfPath)
    {
        const std::string rtf = readFile(rtfPath);
        ASSERT_TRUE(rtf.starts_with("{\\rtf1")) << rtf.substr(0, 200);
        TVekset doc;
        std::string text;
        ASSERT_TRUE(RtfToTaggedText(rtf, text, nullptr, nullptr, &doc));

        // The search is case-sensitive and covers the tags as well: the page's own "heading" does
        // not match "Heading", but a run tagged with the font Arial would fail.
        for (const char *header : {"Normal", "Heading", "Times", "Liberation", "Arial", "Symbol", "Internet"})
            EXPECT_EQ(text.find(header), std::string::npos) << header << "\n" << text;

        // Stops here on a wrong count, since the lines below take slot 0 for granted.
        ASSERT_EQ(doc.Objects().SlotCount(tabellaHtml), 1) << text;
        TVekoggetto *table = doc.Objects().GetObject(tabellaHtml, 0);
        EXPECT_EQ(vek::Table(*table).RowCount(), 2);
        EXPECT_EQ(vek::Table(*table).ColCount(), 2);

        ASSERT_EQ(doc.Objects().SlotCount(immagineNew), 1) << text;
        TVekoggetto *placed = doc.Objects().GetObject(immagineNew, 0);
        // Two steps: the placed picture holds the size and the number of the picture object, which
        // is a separate object with the file name.
        TVekoggetto *picture = doc.Objects().GetObject(immagine, vek::PlacedPicture(*placed).Picture());
        ASSERT_NE(picture, nullptr);
        // The same name is expected from both converters, though one page names pic.png and the
        // other carries the picture inline.
        EXPECT_EQ(picture->FileName(), "p.gif");
        EXPECT_EQ(vek::PlacedPicture(*placed).Width(), 20);
        EXPECT_EQ(vek::PlacedPicture(*placed).Height(), 10);

        const std::string plain =
            TaggedToPlainText(text, [&](ObjectId id) -> const TVekoggetto * { return doc.Objects().ObjectById(id); });
        const ProgramRun peer = run("pandoc", {"-f", "rtf", "-t", "plain", QString::fromStdString(rtfPath)});
        ASSERT_EQ(peer.code, 0) << peer.out;
        // pandoc stands "[image]" for a picture.
        std::vector<std::string> peerWords = letterWords(peer.out);
        // Removes each "image"; the page has no such word of its own, so nothing real is lost.
        std::erase(peerWords, "image");
        EXPECT_EQ(letterWords(plain), peerWords) << plain << "\n---\n" << peer.out;
        // A fixed list besides pandoc's reading, so that a word lost by both readers is still
        // noticed.
        const std::vector<std::string> expected = {"Round", "trip",  "heading", "Alpha", "bravo", "charlie",
                                                   "delta", "one",   "two",     "three", "four",  "After",
                                                   "the",   "table", "Last",    "words"};
        EXPECT_EQ(letterWords(plain), expected) << plain;
        // With " >" in the pattern, the style bits must be the tag's last attribute: a colour,
        // font or size after them would fail.
        EXPECT_NE(text.find("y1 >bravo"), std::string::npos) << text;
        EXPECT_NE(text.find("y2 >charlie"), std::string::npos) << text;
    }
};

TEST_F(RtfRoundTrip, LibreOfficeRtf)
{
    // The picture travels inside the page as base64, so this conversion needs no second file.
    const std::string html =
        writeHtml("office.html", "data:image/png;base64," + QByteArray::fromStdString(png).toBase64().toStdString());
    // A profile inside the temporary folder keeps the run apart from the user's settings and from
    // an office already open. The output takes the input's base name, so office.html becomes
    // office.rtf.
    const ProgramRun made =
        run("soffice", {"-env:UserInstallation=file://" + dir.path() + "/profile", "--headless", "--convert-to",
                        "rtf:Rich Text Format", "--outdir", dir.path(), QString::fromStdString(html)});
    ASSERT_EQ(made.code, 0) << made.out;
    expectReadBack(path("office.rtf"));
}

TEST_F(RtfRoundTrip, PandocRtf)
{
    const std::string html = writeHtml("pandoc.html", "pic.png");
    // Runs in the temporary folder because pic.png is a relative name. Without "-s" pandoc writes
    // a fragment lacking the "{\rtf1" opening that expectReadBack asks for.
    const ProgramRun made = run(
        "pandoc", {"-f", "html", "-t", "rtf", "-s", "-o", QString::fromStdString(path("pandoc.rtf")), "pandoc.html"},
        dir.path());
    ASSERT_EQ(made.code, 0) << made.out;
    expectReadBack(path("pandoc.rtf"));
}

} // namespace

namespace {

// What our writer makes of two pages (the export tests' golden file) reads back with its words, styles, runs,
// table and annotation; its header and footer stay out of the page text.
TEST(RtfReadBack, OurOwnExport)
{
    TVekset doc;
    std::string text;
    TRtfHeader header;
    ASSERT_TRUE(RtfToTaggedText(readFile(std::string(PM_GOLDEN_DIR) + "/two.rtf"), text, nullptr, &header, &doc));
    const std::string plain =
        TaggedToPlainText(text, [&](ObjectId id) -> const TVekoggetto * { return doc.Objects().ObjectById(id); });
    // The page's runs follow one another without blanks: "bold", "italic" and "red" make one word.
    const std::vector<std::string> expected = {
        "Plain", "bolditalicred", "first", "second", "between", "again", "dot", "See",
        "the",   "site",          "and",   "note",   "a",       "b",     "a",   "b",
        "After", "caf",           "x",     "y",      "Second",  "page"};
    EXPECT_EQ(letterWords(plain), expected) << plain;
    EXPECT_EQ(text.find("Running head"), std::string::npos);

    for (const char *name : {"Body", "Numbered", "Bullet"})
        EXPECT_GE(TVekStyleTableEditor(doc.Styles()).IndexOfStyle(name), 0) << name;
    // The editor's index is also the number after "S" in a paragraph tag, which is how the text is
    // tied to the style.
    const int numbered = TVekStyleTableEditor(doc.Styles()).IndexOfStyle("Numbered");
    EXPECT_NE(text.find("<Z S" + std::to_string(numbered) + " >first"), std::string::npos) << text;
    for (const char *run : {"y1 >bold", "y2 >italic", "cFF0000 F\"Courier New\" s14 >red"})
        EXPECT_NE(text.find(run), std::string::npos) << run << "\n" << text;

    ASSERT_EQ(doc.Objects().SlotCount(tabellaHtml), 1);
    TVekoggetto *table = doc.Objects().GetObject(tabellaHtml, 0);
    EXPECT_EQ(vek::Table(*table).RowCount(), 2);
    EXPECT_EQ(vek::Table(*table).ColCount(), 2);
    const std::string cells = table->PrimaryBytes();
    // Four bytes for each of the 2 by 2 cells, 16 in all: the first four belong to the shaded
    // cell, the other twelve to the remaining three.
    ASSERT_EQ(cells.size(), 16u);
    // The length is given because the literal holds a zero byte; without it the string would end
    // after three bytes.
    EXPECT_EQ(cells.substr(0, 4), std::string("\xcc\xcc\xff\x00", 4)) << "the shaded cell keeps its colour";
    EXPECT_EQ(cells.substr(4), std::string(12, '\xff'));

    ASSERT_EQ(doc.Objects().SlotCount(shortObj), 1);
    // The braces, which are group signs in RTF, come back as plain characters, while the ampersand
    // is held in its escaped form.
    EXPECT_EQ(doc.Objects().GetObject(shortObj, 0)->PrimaryBytes(), "Ann\r\nCheck {this} &amp; that");
}

} // namespace
