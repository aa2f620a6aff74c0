// The RTF writer: a golden file of a small document (styles, runs, numbering, a shaded bordered table, an
// annotation, a link, header and footer, two pages), the measures and escapes it writes, the clipboard form, and
// that what it writes is well formed and reads back, in pandoc, as the words of our plain-text export.
//
// The golden lives in tests/golden/rtf; the revision time of the information group is masked before comparing.
// Run with PM_UPDATE_GOLDENS=1 to write it again after a deliberate change, and read the difference first.
#include "HtmlTestSupport.h"
#include "RtfTestSupport.h"
#include "StoredSubtype.h"

#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "convert/uVektortfRead.h"
#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/PictureFixtures.h"
#include "foundation/tests/Rendered.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/StartedWithUmask.h"
#include "textbox/uVekattr.h"
#include "write/VeksetEditor.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <sys/stat.h>

using namespace testing_support;
using namespace htmltest;
using namespace rtftest;

namespace {

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

class RtfExport : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVektortf conv;
    QTemporaryDir dir;
    std::vector<std::string> exported;

    void SetUp() override
    {
        conv.LinkedVekset = &doc;
        conv.ExportPath = dir.path().toStdString();
        doc.Header().setTitle("Notes {draft}");
        doc.Header().setAuthors("A. Writer");
    }
    void TearDown() override
    {
        for (const std::string &file : exported)
            EXPECT_TRUE(bracesBalance(readFile(file))) << file;
    }
    TVekoggetto *style(const std::string &name, int numbering = 0)
    {
        TVekoggetto *s = b.paragraphStyle(name);
        vek::StyleEdit(*s).SetNumbering(numbering);
        if (numbering != 0)
            vek::StyleEdit(*s).SetLength(vek::StyleLength::FirstIndent, -20);
        return s;
    }
    static std::string z(TVekoggetto *style, const std::string &rest = {})
    {
        return "<Z S" + std::to_string(style->Number) + " " + rest + ">";
    }
    std::string exportPages(const std::vector<TVekoggetto *> &pages, const std::string &name)
    {
        conv.ExportFileName = dir.path().toStdString() + "/" + name;
        std::vector<int> numbers;
        for (TVekoggetto *p : pages)
            numbers.push_back(static_cast<int>(p->Number));
        conv.ExportPages(numbers);
        exported.push_back(conv.ExportFileName);
        return readFile(conv.ExportFileName);
    }
    std::string plainText(const std::vector<TVekoggetto *> &pages)
    {
        TVektoTxt txt;
        txt.LinkedVekset = &doc;
        txt.ExportFileName = dir.path().toStdString() + "/plain.txt";
        std::vector<int> numbers;
        for (TVekoggetto *p : pages)
            numbers.push_back(static_cast<int>(p->Number));
        txt.ExportPages(numbers);
        return readFile(txt.ExportFileName);
    }
    // Two pages: styled runs, a numbered list broken by a plain paragraph, bullets, a shaded bordered table of
    // two by two, an annotation, a web link, and a header and a footer page.
    std::vector<TVekoggetto *> twoPages()
    {
        TVekoggetto *body = style("Body");
        TVekoggetto *num = style("Numbered", 6);
        TVekoggetto *bul = style("Bullet", 10);
        TVekoggetto *table = b.gridTable(2, 2);
        vek::TableEdit(*table).SetBorder(1);
        DocumentBuilder::setData(table, std::string("\xcc\xcc\xff\x00", 4) + std::string(12, '\xff'));
        vek::TableEdit(*table).SetHasCells(1);
        TVekoggetto *note = b.make(shortObj, stored(vek::ElementType::TextElement));
        DocumentBuilder::setData(note, "Ann\r\nCheck {this} &amp; that");
        TVekoggetto *web = b.link("http://example.com/a?b=1&c");
        TVekoggetto *head = b.page("Head", "Running head");
        TVekoggetto *foot = b.page("Foot", "Page foot");
        TVekoggetto *one = b.page("One");
        DocumentBuilder::setData(
            one, z(body, "A2 ") + "Plain <Y y1 >bold<Y y2 >italic<Y cFF0000 F\"Courier New\" s14 >red" + z(num) +
                     "first" + z(num) + "second" + z(body) + "between" + z(num) + "again" + z(bul) + "dot" + z(body) +
                     "See <$" + hex(web->Id()) + ">the site<%>" + " and note<$" + hex(note->Id()) + ">." + z(body) +
                     "<$" + hex(table->Id()) + ">" + z(body) + "a1<T>" + z(body) + "b1<T>" + z(body) + "a2<T>" +
                     z(body) + "b2<T>" + z(body) + "After caf\xe9 {x} \\y" + std::string(1, '\0'));
        for (TVekoggetto *p : {one})
            vek::PageEdit(*p).SetHeaderPage(head->Number), vek::PageEdit(*p).SetFooterPage(foot->Number);
        TVekoggetto *two = b.page("Two", "Second page");
        vek::PageEdit(*two).SetHeaderPage(head->Number);
        vek::PageEdit(*two).SetFooterPage(foot->Number);
        return {one, two};
    }
};

std::string maskTime(const std::string &rtf)
{
    return std::regex_replace(rtf, std::regex(R"(\\revtim[^}]*\})"), "\\revtim}");
}

TEST_F(RtfExport, TwoPagesMatchTheGoldenFile)
{
    const auto pages = twoPages();
    const std::string rtf = exportPages(pages, "two.rtf");
    expectGolden("two.rtf", maskTime(rtf));
    // What the golden shows, stated where a careless change would hide it.
    EXPECT_NE(rtf.find("{\\title Notes \\{draft\\}}"), std::string::npos);
    EXPECT_EQ(rtf.find("\\operator"), std::string::npos);
    EXPECT_NE(rtf.find("{\\pntext 1.\\tab}"), std::string::npos);
    EXPECT_EQ(rtf.find("{\\pntext 3.\\tab}"), std::string::npos) << "a plain paragraph restarts the count";
    EXPECT_NE(rtf.find("\\sect\\sectd "), std::string::npos);
}

TEST_F(RtfExport, PagesReadBackAsThePlainTextExport)
{
    if (!have("pandoc"))
        GTEST_SKIP() << "pandoc is not installed";
    auto pages = twoPages();
    exportPages(pages, "words.rtf");
    const ProgramRun run = htmltest::run("pandoc", {"-f", "rtf", "-t", "plain", QString::fromStdString(exported[0])});
    ASSERT_EQ(run.code, 0) << run.out;
    // Header, footer and the annotation are not page text.
    std::string text = run.out;
    for (const char *aside : {"Running head", "Page foot"})
        for (std::size_t at; (at = text.find(aside)) != std::string::npos;)
            text.erase(at, std::strlen(aside));
    // The plain-text export runs pages together; each page is its own export here.
    std::string expected;
    for (TVekoggetto *p : pages)
        expected += plainText({p}) + "\n";
    // pandoc turns list numbers and bullets into text of their own and reads the escaped é as UTF-8.
    std::vector<std::string> got;
    for (const std::string &w : words(text))
        if (w != "1." && w != "2." && w != "-" && w != "\xc2\xb7" && w != "----" &&
            w.find("Check") == std::string::npos && w.find("[") == std::string::npos)
            got.push_back(w);
    std::vector<std::string> want;
    for (const std::string &w : words(QString::fromLatin1(expected.c_str()).toStdString()))
        want.push_back(w);
    EXPECT_EQ(got, want) << run.out;
}

TEST_F(RtfExport, MeasuresAndEscapes)
{
    const struct {
        int pixels, twips;
    } measures[] = {{0, 0}, {1, 15}, {6, 90}, {-20, -300}, {10, 150}};
    for (const auto &m : measures)
        EXPECT_EQ(PixelsToTwips(m.pixels), m.twips) << m.pixels;

    const struct {
        const char *in, *out;
    } escapes[] = {
        {"a{b}c\\", "a\\{b\\}c\\\\"},
        {"caf\xe9", "caf\\'e9"},
        {"~", "\\'7e"},
        {"line\rnext\n\t", "line\\par \r\nnext"},
    };
    for (const auto &e : escapes)
        EXPECT_EQ(RtfEscape(e.in), e.out) << e.in;
}

TEST_F(RtfExport, RowDefinitionsShareTheWidthAndThickenBorders)
{
    const struct {
        const char *what;
        int border, paper;
        std::string expected;
    } cases[] = {
        // W = 1000 and 1001 twips: the remainders 33, 66, 99 never pass 100.
        {"W 1000", 0, 1000 + 2 * 1417, "\\trowd\\trleft0\\trgaph0\\cellx330\\cellx660\\cellx990 "},
        {"W 1001", 0, 1001 + 2 * 1417, "\\trowd\\trleft0\\trgaph0\\cellx330\\cellx660\\cellx990 "},
        {"6 px border", 6, 1000 + 2 * 1417, "\\brdrth\\brdrw45"},
        {"1 px border", 1, 1000 + 2 * 1417, "\\trbrdrt\\brdrs\\brdrw15\\trbrdrl"},
    };
    TVekoggetto *table = b.gridTable(1, 3);
    const vek::TableEdit grid(*table);
    grid.SetSpacing(0);
    for (int c = 0; c < 3; ++c)
        grid.SetColumnValue(c, 33);
    for (const auto &c : cases) {
        grid.SetBorder(c.border);
        conv.PaperWidth = c.paper;
        const std::string row = conv.WriteRowDefinition(*table, 0, 0, 0);
        if (c.border == 0)
            EXPECT_EQ(row, c.expected) << c.what;
        else
            EXPECT_NE(row.find(c.expected), std::string::npos) << c.what << ": " << row;
    }
}

TEST_F(RtfExport, TheClipboardFormHasNoInfoAndEndsInAZeroByte)
{
    TVekoggetto *body = style("Body");
    TVekoggetto *web = b.link("http://example.com");
    // A link left open at the text's end still closes (no field in clipboard mode), and fields close in files.
    const std::string tagged = z(body) + "abc <$" + hex(web->Id()) + ">open link" + std::string(1, '\0');
    plat::MemoryStream source(tagged);
    plat::MemoryStream dest;
    conv.ObjectToStream(source, dest);
    const std::string out = dest.data();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\0');
    const std::string rtf = out.substr(0, out.size() - 1);
    EXPECT_TRUE(bracesBalance(rtf));
    EXPECT_EQ(rtf.find("\\info"), std::string::npos);
    EXPECT_NE(rtf.find("\\s1 "), std::string::npos);
    EXPECT_TRUE(conv.FontList.empty()) << "the tables are cleared afterwards";

    TVekoggetto *page = b.page("Open");
    DocumentBuilder::setData(page, tagged);
    const std::string file = exportPages({page}, "open.rtf");
    EXPECT_NE(file.find("HYPERLINK \"http://example.com\"}}{\\fldrslt open link}}"), std::string::npos) << file;
}

TEST_F(RtfExport, AFileThatCannotBeWrittenIsReported)
{
    ScriptedPrompter prompter;
    TVekoggetto *page = b.page("P", "text");
    conv.ExportFileName = dir.path().toStdString() + "/missing/folder/x.rtf";
    prompter.expectMessage("Error writing file " + conv.ExportFileName);
    conv.ExportPages({static_cast<int>(page->Number)});
}

TEST_F(RtfExport, ALargeExportAsksOnceAndNoKeepsThePagesSoFar)
{
    const std::string question = "File greater than 5Mb: maybe slow to read with common wordprocessors. It may be "
                                 "better to export 2-3 page groups, insteadall-in-one. Continue anyway?";
    std::vector<TVekoggetto *> pages;
    for (const char *w : {"alpha", "beta", "gamma"})
        pages.push_back(b.page(w, w));
    conv.SizeWarningBytes = 10;
    {
        ScriptedPrompter prompter;
        prompter.expectMessage(question, plat::IdNo);
        const std::string rtf = exportPages(pages, "no.rtf");
        EXPECT_NE(rtf.find("alpha"), std::string::npos);
        EXPECT_EQ(rtf.find("beta"), std::string::npos);
    }
    {
        ScriptedPrompter prompter; // a second question would fail here
        prompter.expectMessage(question, plat::IdYes);
        const std::string rtf = exportPages(pages, "yes.rtf");
        EXPECT_NE(rtf.find("gamma"), std::string::npos);
    }
}

// What the user exports is made with the user's umask, as any program of the desktop makes its files.
TEST_F(RtfExport, TheExportedFileTakesTheUsersUmask)
{
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        {
            const testing_support::StartedWithUmask started(mask);
            exportPages(twoPages(), "mask" + std::to_string(mask) + ".rtf");
        }
        struct stat st {};
        ASSERT_EQ(::stat(exported.back().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
}

// What the word processors people open our files with make of them: LibreOffice and unrtf read the pages as the
// words of our plain-text export, LibreOffice's PDF of a page with a picture holds that picture, and a help topic
// file loads. LibreOffice is slow to start: one run converts all files, with a profile of its own.
TEST_F(RtfExport, WordProcessorsReadThePagesBack)
{
    auto pages = twoPages();
    exportPages(pages, "words.rtf");
    QImage image = picture_fixtures::colourfulImage(48, 32);
    const std::string bmpPath = dir.path().toStdString() + "/sky.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(bmpPath)));
    TVekoggetto *picture = TVeksetEditor(doc).AddImageFile(bmpPath);
    ASSERT_NE(picture, nullptr);
    TVekoggetto *placed = b.placed(picture->Number);
    TVekoggetto *withPicture = b.page("Picture", "");
    DocumentBuilder::setData(withPicture, z(style("Body")) + "Sky <$" + hex(placed->Id()) + "> above" + '\0');
    exportPages({withPicture}, "picture.rtf");
    conv.WinHelpMode = true;
    exportPages(pages, "topics.rtf");
    conv.WinHelpMode = false;

    const QString out = dir.path() + "/out";
    const QStringList profile{"--headless", "-env:UserInstallation=file://" + dir.path() + "/profile"};
    QStringList files;
    for (const std::string &f : exported)
        files << QString::fromStdString(f);
    ProgramRun txt =
        run("soffice", profile + QStringList{"--convert-to", "txt:Text (encoded):UTF8", "--outdir", out} + files);
    ASSERT_EQ(txt.code, 0) << txt.out;
    ProgramRun pdf = run("soffice", profile + QStringList{"--convert-to", "pdf", "--outdir", out, files[0], files[1]});
    ASSERT_EQ(pdf.code, 0) << pdf.out;

    // Our words, and a reader's with what it adds of its own (list numbers, bullets, the note) left out.
    std::vector<std::string> want;
    for (TVekoggetto *p : pages)
        for (const std::string &w : words(QString::fromLatin1(plainText({p}).c_str()).toStdString()))
            want.push_back(w);
    // LibreOffice writes a byte-order mark and counts a list on across a plain paragraph (its numbers are its
    // own); unrtf shows the title and author of the information group and writes Latin-1.
    const auto pageWords = [](std::string text) {
        if (text.rfind("\xef\xbb\xbf", 0) == 0)
            text.erase(0, 3);
        std::string kept;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("###", 0) != 0 && line.rfind("TITLE:", 0) != 0 && line.rfind("AUTHOR:", 0) != 0 &&
                line.find_first_not_of("-\r") != std::string::npos)
                kept += line + "\n";
        for (const char *aside : {"Running head", "Page foot"})
            for (std::size_t at; (at = kept.find(aside)) != std::string::npos;)
                kept.erase(at, std::strlen(aside));
        std::vector<std::string> got;
        for (const std::string &w : words(kept))
            if (!std::regex_match(w, std::regex("[0-9]+\\.")) && w != "-" && w != "\"" && w != "\xc2\xb7" &&
                w != "\xe2\x80\xa2" && w.find("Check") == std::string::npos)
                got.push_back(w);
        return got;
    };
    const std::string office = readFile(out.toStdString() + "/words.txt");
    EXPECT_EQ(pageWords(office), want) << office;
    EXPECT_TRUE(QFile::exists(out + "/topics.txt")) << "the help topics load";
    EXPECT_NE(readFile(out.toStdString() + "/picture.txt").find("Sky"), std::string::npos);

    const ProgramRun unrtf = run("unrtf", {"--text", files[0]});
    ASSERT_EQ(unrtf.code, 0) << unrtf.out;
    EXPECT_EQ(pageWords(QString::fromLatin1(unrtf.out.c_str()).toStdString()), want) << unrtf.out;

    // The table's first cell shows its light blue background, not a black block.
    const ProgramRun shown =
        run("pdftoppm", {"-r", "60", "-f", "1", "-l", "1", "-png", out + "/words.pdf", out + "/words"});
    ASSERT_EQ(shown.code, 0) << shown.out;
    const QImage sheet(out + "/words-1.png");
    ASSERT_FALSE(sheet.isNull());
    int blue = 0, black = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QColor c = sheet.pixelColor(x, y);
            blue += std::abs(c.red() - 204) < 8 && std::abs(c.green() - 204) < 8 && c.blue() > 245;
            black += c.red() < 40 && c.green() < 40 && c.blue() < 40;
        }
    SaveRendering(sheet, "rtf_table_in_libreoffice");
    EXPECT_GT(blue, 400) << "the cell's background colour";
    EXPECT_LT(black, sheet.width() * sheet.height() / 50) << "no solid black cell";

    const ProgramRun images = run("pdfimages", {"-list", out + "/picture.pdf"});
    ASSERT_EQ(images.code, 0) << images.out;
    std::istringstream lines(images.out);
    int found = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find("image") != std::string::npos)
            ++found;
    EXPECT_EQ(found, 1) << images.out;
}

// A book's own export reads back into it byte for byte, whatever its code page: every byte of its page text and of
// an annotation, written as "\'" escapes with the code page named (or, in a Western book, named by none).
TEST_F(RtfExport, EveryByteComesBackIntoTheBookItWasWrittenFrom)
{
    std::string bytes;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != '<' && c != '>' && c != '&')
            bytes += static_cast<char>(c);
    TVekoggetto *body = style("Body");
    TVekoggetto *note = b.make(shortObj, stored(vek::ElementType::TextElement));
    const std::string noted = "Ann\r\n" + bytes.substr(bytes.find('\x80'));
    DocumentBuilder::setData(note, noted);
    TVekoggetto *page = b.page("Bytes", "");
    DocumentBuilder::setData(page, z(body) + bytes + "<$" + hex(note->Id()) + ">" + '\0');
    for (const char *charset : {"", "windows-1250", "windows-1251", "windows-1253", "windows-1256"}) {
        SCOPED_TRACE(charset);
        doc.SetCharSet(charset);
        exportPages({page}, "bytes.rtf");
        const int notes = doc.Objects().SlotCount(shortObj);
        const int first = conv.ImportFiles({exported.back()}, 0);
        ASSERT_GE(first, 0);
        EXPECT_TRUE(conv.LackingLetters.isEmpty()) << conv.LackingLetters.toStdString();
        const std::string text = doc.Objects().GetObject(testoHtml, first)->PrimaryBytes();
        EXPECT_NE(std::regex_replace(text, std::regex("<[^>]*>"), "").find(bytes), std::string::npos) << text;
        ASSERT_EQ(doc.Objects().SlotCount(shortObj), notes + 1);
        EXPECT_EQ(doc.Objects().GetObject(shortObj, notes)->PrimaryBytes(), noted);
    }
}

// Importing goes through the reader: a file exported here comes back as a page with its words and its bold run,
// a missing file is named in the warning, and clipboard RTF becomes a transfer stream (the empty one for bytes
// that are no RTF).
TEST_F(RtfExport, FilesAndClipboardRtfImportThroughTheReader)
{
    TVekoggetto *page = b.page("Round", "");
    DocumentBuilder::setData(page,
                             z(style("Body")) + "Plain <Y y1 >strong<Y y0 > end" + z(style("Body")) + "Next" + '\0');
    exportPages({page}, "round.rtf");
    const std::string missing = dir.path().toStdString() + "/missing.rtf";
    ScriptedPrompter prompter;
    prompter.expectMessage("Problems reading files to import. Be sure they aren't in use by another application.\r\n" +
                           missing);
    conv.WinHelpMode = true;
    const int first = conv.ImportFiles({exported[0], missing}, 0);
    ASSERT_GE(first, 0);
    EXPECT_FALSE(conv.ClipboardMode);
    TVekoggetto *imported = doc.Objects().GetObject(testoHtml, first);
    ASSERT_NE(imported, nullptr);
    const std::string text = imported->PrimaryBytes();
    const std::size_t strong = text.find("strong");
    ASSERT_NE(strong, std::string::npos) << text;
    const std::size_t run = text.rfind("<Y", strong);
    ASSERT_NE(run, std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text.substr(run, strong - run), std::regex("(y[13579]|g1)[ >]"))) << text;
    EXPECT_NE(text.find("Next"), std::string::npos);

    plat::MemoryStream stream;
    conv.ImportStream(readFile(exported[0]), stream, 0, 0);
    EXPECT_TRUE(conv.ClipboardMode);
    EXPECT_FALSE(conv.WinHelpMode);
    EXPECT_NE(stream.data().find("strong"), std::string::npos);
    plat::MemoryStream none;
    conv.ImportStream("{\\rtf2 not ours}", none, 0, 0);
    EXPECT_EQ(none.data(), EmptyTransferStream());
}

} // namespace
