// Pages printed to PDF at 600 dpi and read back with poppler's tools: sheets, text, pictures, backgrounds.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "foundation/PageSetup.h"
#include "print/uVekboxP.h"
#include "print/uVekpageP.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/VekTableLayout.h"
#include "write/VeksetEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <tuple>
#include <vector>

using namespace testing_support;

namespace {

// Waits at most 60 seconds and returns standard output only. A tool that cannot start gives an
// empty string, so callers see missing text or no match rather than an error.
std::string run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput().toStdString();
}

// The upper end is left out: words(0, 3) gives "w0000 w0001 w0002 ". The four digits are what the
// tests' pattern for a word relies on, so counts must stay below 10000.
std::string words(int from, int to)
{
    std::string s;
    for (int i = from; i < to; ++i) {
        char w[16];
        std::snprintf(w, sizeof w, "w%04d ", i);
        s += w;
    }
    return s;
}

// Each test gets a fresh document, folder, printer and page setup. Within one test every print
// goes to the same PDF file, so the helpers read the result of the latest print.
class Printing : public ::testing::Test {
protected:
    DocumentBuilder b;
    QTemporaryDir dir;
    QString pdf;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<TPageSetupDialog> setup;

    void SetUp() override
    {
        b.doc.New();
        InstallPrintables();
        pdf = dir.path() + "/page.pdf";
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The pixel counts expected below hold at this resolution only: 2500 hundredths of a
        // millimetre are 2500 x 600 / 2540 = 591 printer pixels.
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(pdf);
        setup = std::make_unique<TPageSetupDialog>(&printer);
        // All four margins are 25 mm, given in hundredths of a millimetre. Tests that work out
        // positions on the paper count on this value.
        for (auto set : {&TPageSetupDialog::SetMarginLeft, &TPageSetupDialog::SetMarginTop,
                         &TPageSetupDialog::SetMarginRight, &TPageSetupDialog::SetMarginBottom})
            (setup.get()->*set)(2500);
    }

    // A test that wants to look at the printed page or its twins afterwards passes its own page
    // printer, because the local one frees them on return. The result is the sheet count, 0 when
    // the print was refused.
    int print(TVekoggetto *page, TVekpageP *printerPage = nullptr)
    {
        TVekpageP own;
        TVekpageP &p = printerPage ? *printerPage : own;
        p.Riempi(page, setup.get());
        return p.SheetCount;
    }
    // Gives -1 when pdfinfo reports no page count, as with a PDF that was not written, so a
    // comparison with a sheet count fails.
    int pdfPages()
    {
        const std::string info = run("pdfinfo", {pdf});
        std::smatch m;
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
    }
    // Page 0 means the whole document. The layout option keeps text that stands side by side on
    // one line, which lets a list number be matched together with its item.
    std::string pdfText(int page = 0)
    {
        QStringList args{"-layout"};
        if (page > 0)
            args << "-f" << QString::number(page) << "-l" << QString::number(page);
        return run("pdftotext", args << pdf << "-");
    }
    // Width and height of every picture in the PDF.
    std::vector<std::pair<int, int>> pdfImages()
    {
        std::vector<std::pair<int, int>> sizes;
        const std::string list = run("pdfimages", {"-list", pdf});
        // Matches the columns page, number, type, width and height. The two heading lines do not
        // start with a number and drop out, while a row of another type, such as a soft mask,
        // would count as a picture too.
        const std::regex row("^\\s*\\d+\\s+\\d+\\s+\\w+\\s+(\\d+)\\s+(\\d+)");
        std::istringstream in(list);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, row))
                sizes.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
        }
        return sizes;
    }
    // At 20 dots per inch an A4 sheet is only about 165 by 234 pixels, enough to judge colours but
    // not text. Each call overwrites the same file, and a sheet that cannot be read gives a null
    // image, which callers assert against.
    QImage sheetImage(int page)
    {
        const QString base = dir.path() + "/sheet";
        run("pdftoppm",
            {"-r", "20", "-png", "-f", QString::number(page), "-l", QString::number(page), "-singlefile", pdf, base});
        return QImage(base + ".png");
    }
};

TEST_F(Printing, AShortPagePrintsOneSheetWithItsText)
{
    EXPECT_EQ(print(b.page("Short", "Hello printed world")), 1);
    EXPECT_EQ(pdfPages(), 1);
    EXPECT_NE(pdfText().find("Hello printed world"), std::string::npos);
}

// A paragraph longer than a sheet: every word is printed once, in order, each sheet carries text, and the last
// sheet is the last one with text (no blank sheet follows).
TEST_F(Printing, AParagraphAcrossSheetsPrintsEveryLineOnceWithoutATrailingBlankSheet)
{
    const int count = 3000;
    const int sheets = print(b.page("Long", words(0, count)));
    ASSERT_GE(sheets, 2);
    EXPECT_EQ(pdfPages(), sheets);
    std::string all;
    // Reading sheet by sheet shows a blank one anywhere in the run, since every word of the text
    // contains a "w". The pieces joined in order are then checked as one text.
    for (int s = 1; s <= sheets; ++s) {
        const std::string text = pdfText(s);
        EXPECT_NE(text.find('w'), std::string::npos) << "sheet " << s << " is blank";
        all += text;
    }
    std::regex word("w(\\d{4})");
    // The counter catches both kinds of error: if word 42 were lost, 43 would meet 42, and if it
    // were printed twice, 42 would meet 43. The check after the loop covers words missing at the
    // end.
    int expected = 0;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), word); it != std::sregex_iterator(); ++it)
        ASSERT_EQ(std::stoi((*it)[1]), expected++) << "a word lost or repeated at a band's edge";
    EXPECT_EQ(expected, count);
}

// Header, body and footer flow as one text through the sheets, so the header belongs to the first
// sheet and the footer to the last. The totals of one show that neither is repeated on the sheets
// between.
TEST_F(Printing, HeaderAndFooterPrintOnceAroundABodyOfSeveralSheets)
{
    TVekoggetto *header = b.page("Header", "HEADERLINE");
    TVekoggetto *footer = b.page("Footer", "FOOTERLINE");
    TVekoggetto *page = b.page("Long", words(0, 3000));
    const vek::PageEdit pageFields(*page);
    pageFields.SetHeaderPage(header->Number);
    pageFields.SetFooterPage(footer->Number);
    const int sheets = print(page);
    ASSERT_GE(sheets, 2);
    // Counts by searching again from one character after each hit, so a word found twice on one
    // sheet is noticed as well.
    const auto occurrences = [](const std::string &text, const std::string &what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(occurrences(pdfText(), "HEADERLINE"), 1);
    EXPECT_EQ(occurrences(pdfText(), "FOOTERLINE"), 1);
    EXPECT_EQ(occurrences(pdfText(1), "HEADERLINE"), 1);
    EXPECT_EQ(occurrences(pdfText(sheets), "FOOTERLINE"), 1);
}

TEST_F(Printing, NumbersRestartAfterAPlainParagraphAndBulletsPrint)
{
    // With the code put in front below, this makes three numbered paragraphs, a plain one and two
    // more numbered ones. The plain paragraph breaks the run, so the numbers read 1, 2, 3, 1, 2.
    const std::string body = "one<Z S0 N6 >two<Z S0 N6 >three<Z S0 >plain<Z S0 N6 >four<Z S0 N6 >five";
    TVekoggetto *page = b.make(testoHtml);
    DocumentBuilder::setData(page, "<Z S0 N6 >" + body + std::string(1, '\0'));
    print(page);
    const std::string text = pdfText();
    // Only a digit, a period and one of the list's own words in a row are taken, so "plain" adds
    // nothing to the string of numbers.
    std::regex numbered("(\\d)\\.\\s+(one|two|three|four|five)");
    std::string seen;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), numbered); it != std::sregex_iterator(); ++it)
        seen += (*it)[1].str();
    EXPECT_EQ(seen, "12312");
}

// Word boxes of sheet 1 in points: (x min, x max, word).
std::vector<std::tuple<double, double, std::string>> wordBoxes(const QString &pdf)
{
    std::vector<std::tuple<double, double, std::string>> boxes;
    // The bbox option gives each word's box in points, 72 to the inch, measured from the paper's
    // left edge, so the tests convert their millimetres and pixels to points.
    const std::string html = run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        boxes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3].str());
    return boxes;
}

TEST_F(Printing, AJustifiedParagraphFillsItsLinesButTheLast)
{
    TVekoggetto *page = b.make(testoHtml);
    DocumentBuilder::setData(page, "<Z S0 A3 >" + words(0, 200) + "LAST" + std::string(1, '\0'));
    print(page);
    // The page's box runs from the left margin (25 mm) for the printable width less the style's margins.
    const double right = printer.width() * 72.0 / 600 - 25 / 25.4 * 72;
    // Holds the furthest right end seen since w0010. The first ten words are left out, and the
    // maximum over the rest is the end of a stretched line, as the last line stops short.
    double lineEnd = 0;
    for (const auto &[from, to, w] : wordBoxes(pdf)) {
        if (w == "w0010")
            lineEnd = 0; // inner lines: the last word of some line ends at the right edge
        lineEnd = std::max(lineEnd, to);
        if (w == "LAST") {
            // The final line must end at least one inch, 72 points, before the right margin, which
            // it would not do if it were justified like the others.
            EXPECT_LT(to, right - 72) << "the last line is not stretched";
        }
    }
    // The style's right margin of 10 screen pixels is 7.5 points, at 0.75 points for each pixel of
    // 1/96 inch. Three points of tolerance absorb the space between a glyph and its box.
    EXPECT_NEAR(lineEnd, right - 10 * 0.75, 3) << "inner lines reach the right margin";
}

TEST_F(Printing, BulletsStandBeforeTheLeftMarginOrAtIt)
{
    struct Case {
        int indent;
        double x; // points from the paper's edge
    } cases[] = {
        {0, 25 / 25.4 * 72},              // the style's left margin (10) less 10 screen pixels
        {20, 25 / 25.4 * 72 + 10 * 0.75}, // an indent above 9: at the left margin
    };
    for (const Case &c : cases) {
        TVekoggetto *page = b.make(testoHtml);
        DocumentBuilder::setData(page, "<Z S0 N10 I" + std::to_string(c.indent) + " >bulleted" + std::string(1, '\0'));
        print(page);
        bool found = false;
        // The bullet comes out as a word of its own, so the first box that is not "bulleted" gives
        // its left edge. The two expected places are 70.9 and 78.4 points.
        for (const auto &[from, to, w] : wordBoxes(pdf))
            if (w != "bulleted" && !found) {
                EXPECT_NEAR(from, c.x, 1.0) << c.indent;
                found = true;
            }
        EXPECT_TRUE(found) << c.indent;
    }
}

TEST_F(Printing, APicturePrintsAtTheScaleAndShrinksToThePrintableWidth)
{
    const QString file = dir.path() + "/pic.bmp";
    // The paper less 50 mm of margins (1181 pixels).
    const int room = printer.width() - 1181;
    // The second picture would be 2000 x 591 / 100 = 11820 pixels wide, far more than an A4 sheet
    // has. Shrinking keeps the ratio of 5 to 1, hence a fifth of the room for the height.
    struct Case {
        QSize size;
        std::pair<int, int> printed;
    } cases[] = {
        // 2500 x 600 / 2540 = 591 printer pixels per 100 screen pixels.
        {{100, 50}, {591, 295}},
        // Shrunk to the printable width, the height in proportion.
        {{2000, 400}, {room, room / 5}},
    };
    for (const Case &c : cases) {
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        ASSERT_TRUE(image.save(file, "BMP"));
        TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(file.toStdString());
        ASSERT_NE(picture, nullptr);
        TVekoggetto *placed = b.placed(picture->Number);
        // The page's text names the placed object by its id in hexadecimal, and the placed object
        // in turn names the picture by number.
        print(b.page("Picture", "<$" + hex(placed->Id()) + "> after"));
        const auto images = pdfImages();
        // One entry also shows that the picture went out as a single opaque bitmap, without a mask
        // beside it.
        ASSERT_EQ(images.size(), 1u) << c.size.width();
        EXPECT_NEAR(images[0].first, c.printed.first, 1);
        EXPECT_NEAR(images[0].second, c.printed.second, 2);
    }
}

// A picture kept outside the document prints from the file its attribute names in the document's temporary
// folder; a missing file, or one elsewhere, prints nothing.
TEST_F(Printing, APictureKeptOutsideTheDocumentPrintsFromItsFile)
{
    const QString file = QString::fromStdString(b.doc.PrivateFolder().TempFileName("outside.bmp"));
    const QString elsewhere = dir.path() + "/elsewhere.bmp";
    QImage image(QSize(100, 40), QImage::Format_RGB32);
    image.fill(QColor(0, 128, 0));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(image.save(file, "BMP"));
    ASSERT_TRUE(image.save(elsewhere, "BMP"));
    // The three names cover a file in the right folder, one in that folder that was never written,
    // and a readable picture outside it. The last differs from the first only in its place, so
    // only the place can keep it from printing.
    for (const QString &name :
         {file, QString::fromStdString(b.doc.PrivateFolder().TempFileName("gone.bmp")), elsewhere}) {
        SCOPED_TRACE(name.toStdString());
        // With -1 as its picture the object has nothing stored in the document, which leaves the
        // attribute as the only source.
        TVekoggetto *placed = b.placed(-1);
        vek::PlacedPictureEdit(*placed).SetPicture(-1);
        placed->SetAttribute("externalfile", name.toStdString());
        print(b.page("Outside", "<$" + hex(placed->Id()) + "> after"));
        const auto images = pdfImages();
        if (name != file) {
            EXPECT_TRUE(images.empty());
            continue;
        }
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NEAR(images[0].first, 591, 1);
        // The height of 40 screen pixels becomes 40 x 591 / 100 = 236 printer pixels.
        EXPECT_NEAR(images[0].second, 236, 2);
    }
}

TEST_F(Printing, ATablePrintsItsCellsArrangedByThePrintingRules)
{
    TVekoggetto *t = b.make(tabellaHtml);
    vek::TableEdit(*t).SetRowCount(1);
    vek::TableEdit(*t).SetColCount(2);
    // Without spacing and padding the columns share the whole width, which keeps the sums below
    // simple. The two columns ask for 60 percent each, 120 together, on purpose.
    vek::TableEdit(*t).SetSpacing(0);
    vek::TableEdit(*t).SetPadding(0);
    for (int c = 0; c < 2; ++c) {
        vek::TableEdit(*t).SetColumnKind(c, ckPercent);
        vek::TableEdit(*t).SetColumnValue(c, 60);
    }
    // Kept outside the print helper so that the working page and the table's twin are still there
    // to be arranged by hand.
    TVekpageP p;
    print(b.page("Table", "<$" + hex(t->Id()) + "><Z S0 >alpha<T><Z S0 >beta<T><Z S0 >after"), &p);
    const std::string text = pdfText();
    for (const char *w : {"alpha", "beta", "after"})
        EXPECT_NE(text.find(w), std::string::npos) << w;

    auto *page = dynamic_cast<TVektesto *>(p.PrintedPage);
    ASSERT_NE(page, nullptr);
    auto *twin = dynamic_cast<TMyyTableP *>(page->PrintableAt(0)->Printable());
    ASSERT_NE(twin, nullptr);
    // The remainders of the percent columns are counted against 100, not against their sum.
    // (Cells are never narrower than their words and margins, so the table is wide.)
    twin->Arrange(1001);
    // Of 1001 pixels, 60 percent is 600 with a remainder of 60. The second column brings the
    // remainders to 120, which passes 100, and so gets one pixel more.
    EXPECT_EQ(twin->Cell(0, 0).BoxWidth, 600);
    EXPECT_EQ(twin->Cell(0, 1).BoxWidth, 601);
    // A rest column takes what the other cells leave of the table's width.
    t = page->PrintableAt(0);
    // The edits go to the object the twin stands for, because Arrange reads the format from that
    // object's record each time.
    vek::TableEdit(*t).SetColumnKind(0, ckPixels);
    vek::TableEdit(*t).SetColumnValue(0, 100);
    vek::TableEdit(*t).SetColumnKind(1, ckRest);
    twin->Arrange(2000);
    // A column of 100 screen pixels is exactly ScaleX printer pixels, and the rest column gets
    // 2000 less that.
    EXPECT_EQ(twin->Cell(0, 0).BoxWidth, p.ScaleX);
    EXPECT_EQ(twin->Cell(0, 1).BoxWidth, 2000 - p.ScaleX);
}

// A cell's colour prints only when the caller asks for table backgrounds.
TEST_F(Printing, TableCellBackgroundsPrintWhenAskedFor)
{
    // The run without backgrounds proves that nothing else on the sheet is red, which gives the
    // count in the other run its meaning.
    for (const bool backgrounds : {false, true}) {
        SCOPED_TRACE(backgrounds);
        TVekoggetto *t = b.gridTable(1, 1);
        const std::int32_t red = 0x0000FF; // a record colour: blue in the high byte, red in the low
        // The data of this table of one cell is just the four raw bytes of its colour.
        DocumentBuilder::setData(t, std::string(reinterpret_cast<const char *>(&red), 4));
        TVekpageP p;
        p.PrintTableBackgrounds = backgrounds;
        print(b.page("Table", "<$" + hex(t->Id()) + "><Z S0 >inside a red cell<Z S0 ><T>after"), &p);
        const QImage sheet = sheetImage(1).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(sheet.isNull());
        int reds = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) {
                const QColor c = sheet.pixelColor(x, y);
                // White paper fails on its high green and blue and black text on its low red, so
                // only the cell's colour is counted.
                reds += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        if (backgrounds)
            EXPECT_GT(reds, 20);
        else
            EXPECT_EQ(reds, 0);
    }
}

TEST_F(Printing, MarginsAsLargeAsThePaperAreRefused)
{
    // Top and bottom together are 300 mm, more than the 297 mm of an A4 sheet. The refusal comes
    // before the painter opens the printer, so no file may appear.
    setup->SetMarginTop(15000);
    setup->SetMarginBottom(15000);
    ScriptedPrompter prompter;
    prompter.expectMessage("The margins leave no room on the paper: nothing was printed.");
    EXPECT_EQ(print(b.page("Page", "text")), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Printing, EverySheetGetsTheBackgroundIncludingTheFirst)
{
    TVekoggetto *page = b.page("Long", words(0, 3000));
    vek::PageEdit(*page).SetBackColor(0x00FF00); // blue in the record's 0x00BBGGRR
    TVekpageP p;
    p.PrintBackground = true;
    const int sheets = print(page, &p);
    ASSERT_GE(sheets, 2);
    for (int s = 1; s <= sheets; ++s) {
        const QImage image = sheetImage(s);
        ASSERT_FALSE(image.isNull());
        // At 20 dots per inch this pixel lies about 2 mm from the corner, well inside the 25 mm
        // margins. It is green only if the background covers the whole sheet and not just the band
        // of text.
        const QColor corner = image.pixelColor(1, 1);
        EXPECT_GT(corner.green(), 200) << "sheet " << s;
        EXPECT_LT(corner.red(), 50) << "sheet " << s;
    }
}

TEST_F(Printing, ANoPageSetupOrNoPageIsRefusedWithItsMessage)
{
    ScriptedPrompter prompter;
    // The messages are listed in the order of the two calls below. A missing page setup is refused
    // before the page is looked at.
    prompter.expectMessage("pagesetupdialog=NIL").expectMessage("Invalid use of TVekpageP.Riempi");
    TVekpageP p;
    p.Riempi(b.page("Page", "text"), nullptr);
    p.Riempi(nullptr, setup.get());
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
