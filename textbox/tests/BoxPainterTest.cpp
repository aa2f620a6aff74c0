// A box without a widget: it lays out, finds the text under a point and paints onto any QPainter with the
// measurer it was laid out with, at the screen's resolution or a printer's.
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekbox.h"
#include "textbox/uVekboxPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class WidgetFreeBox : public ::testing::Test {
protected:
    TVekset doc;

    // Loads the text as the body, without header or footer, and lays it out at a width counted in
    // the measurer's pixels. The box takes the measurer by reference and painting relies on it
    // later, so a test declares the measurer before the box to make it live longer.
    std::unique_ptr<TVekboxModel> makeBox(TextMeasurer &m, const std::string &text, int width)
    {
        auto box = std::make_unique<TVekboxModel>(&doc, m);
        // The zero byte is appended by hand because std::string does not count its own terminator
        // in its size.
        plat::MemoryStream body(text + '\0');
        box->LoadText(0, &body, nullptr, nullptr);
        box->LayoutAll(width);
        return box;
    }

    static QImage paint(const TVekboxModel &box, QSize size, int dotsPerInch)
    {
        QImage image(size, QImage::Format_RGB32);
        // QImage keeps its resolution in dots per metre: 96 per inch becomes 3780 and 600 per inch
        // becomes 23622. It is set before the painter starts, since Qt turns point sizes into
        // pixels by the resolution of the paint device.
        image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
        QPainter painter(&image);
        TVekboxPainter(box).Paint(painter, image.rect(), TVekboxPaintOptions::Plain(size.width(), size.height()));
        return image;
    }

    // All three channels must be low, so neither pale antialiased edges nor a strong colour such
    // as pure red count as ink.
    static bool dark(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }

    // The columns from the first to the last dark pixel within rows top..bottom; {-1, -1} without any.
    static std::pair<int, int> inkSpan(const QImage &img, int top, int bottom)
    {
        int first = -1, last = -1;
        // Rows outside the picture are cut off, so the range may run past an edge. A range that
        // lies wholly outside gives no pass through the loop and yields {-1, -1}.
        for (int y = std::max(top, 0); y <= std::min(bottom, img.height() - 1); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (dark(img.pixel(x, y))) {
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
};

TEST_F(WidgetFreeBox, HitTestingFindsParagraphLineAndCharacter)
{
    FixedTextMeasurer m; // every character as wide as its font size
    auto box = makeBox(m, "<Z S0 >aaaa bbbb cccc<Z S0 >dd", 120);
    const TVekparag &first = *box->Paragraphs[0];
    const TVekparag &second = *box->Paragraphs[1];
    ASSERT_EQ(first.Lines.size(), 2u) << "the first paragraph wraps once";
    const int w = first.Chars[0].DrawWidth;
    const TVekline &line0 = first.Lines[0], &line1 = first.Lines[1];
    const int top0 = first.Top + first.Style.GetTopMargin();
    // A line's Top counts from the paragraph's content, below its top margin, not from the top of
    // the box.
    const int top1 = top0 + line1.Top;
    const int topSecond = second.Top + second.Style.GetTopMargin();
    // The blank a line wraps at stays on that line as its last character, and a hit far to the
    // right of the line has to return it.
    const int wrapBlank = line0.Start + line0.Count - 1;
    ASSERT_EQ(first.Text[static_cast<std::size_t>(wrapBlank)], ' ');

    struct Case {
        const char *what;
        int mode, x, y;
        bool found;
        int para, ch, line;
    };
    // Pixel 2 * w - 1 is the last one of character 1, so rounding to the nearest gap between
    // characters would wrongly give 2. The x values 1000 and -30 lie outside the 120-pixel box on
    // purpose. The unknown mode is tried at the height of the first line, where mode 0 does find
    // text, so the mode alone makes it fail.
    const Case cases[] = {
        {"the first character", 0, line0.Left + 1, top0 + 1, true, 0, 0, 0},
        {"the second half of a character is still that character", 0, line0.Left + 2 * w - 1, top0 + 1, true, 0, 1, 0},
        {"past the end of a wrapped line: its last character", 0, 1000, top0 + 1, true, 0, wrapBlank, 0},
        {"the second line", 0, line1.Left + w + 1, top1 + 1, true, 0, line1.Start + 1, 1},
        {"past the end of the last line: the paragraph end", 0, 1000, top1 + 1, true, 0, first.Length(), 1},
        {"left of the text: the line's first character", 0, -30, top1 + 1, true, 0, line1.Start, 1},
        {"above the first paragraph: the first", 5, line0.Left + 1, -50, true, 0, 0, 0},
        {"below the last paragraph: the last", 4, second.Lines[0].Left + 1, 100000, true, 1, 0, 0},
        {"the second paragraph", 3, second.Lines[0].Left + w + 1, topSecond + 1, true, 1, 1, 0},
        {"an unknown mode finds nothing", 1, 1, top0 + 1, false, -1, 0, -1},
    };
    for (const Case &c : cases) {
        TVekTextPos pos;
        EXPECT_EQ(box->HitTest(c.mode, c.x, c.y, pos), c.found) << c.what;
        EXPECT_EQ(pos.ParaIndex, c.para) << c.what;
        // A miss is expected to leave -1 as the paragraph; the character and line then have no
        // meaning to compare.
        if (!c.found)
            continue;
        EXPECT_EQ(pos.CharIndex, c.ch) << c.what;
        EXPECT_EQ(pos.LineIndex, c.line) << c.what;
        // The hit agrees with the resolved position of the same place.
        TVekTextPos resolved;
        resolved.ParaIndex = c.para;
        resolved.CharIndex = c.ch;
        box->ResolvePosition(resolved);
        EXPECT_EQ(pos.X, resolved.X) << c.what;
        EXPECT_EQ(pos.Y, resolved.Y) << c.what;
        EXPECT_EQ(pos.Height, resolved.Height) << c.what;
    }
}

TEST_F(WidgetFreeBox, HeaderAndFooterAreHitOnlyInModeFive)
{
    FixedTextMeasurer m;
    auto box = std::make_unique<TVekboxModel>(&doc, m);
    plat::MemoryStream body(std::string("<Z S0 >body") + '\0');
    plat::MemoryStream header(std::string("<Z S0 >head") + '\0');
    box->LoadText(0, &body, &header, nullptr);
    box->LayoutAll(300);
    ASSERT_EQ(box->HeaderCount, 1);
    TVekTextPos pos;
    // Header paragraphs stand before the body in Paragraphs. The same point therefore gives index
    // 0 when the header is in reach and index 1, the first body paragraph, when it is not.
    ASSERT_TRUE(box->HitTest(5, 1, 0, pos));
    EXPECT_EQ(pos.ParaIndex, 0) << "mode 5 reaches the header";
    ASSERT_TRUE(box->HitTest(0, 1, 0, pos));
    EXPECT_EQ(pos.ParaIndex, 1) << "mode 0 keeps to the body";
}

TEST_F(WidgetFreeBox, LaysOutAndPaintsOntoAPictureWithoutAWidget)
{
    QtTextMeasurer screen;
    auto box = makeBox(screen, "<Z S0 >Painted without a widget<Z S0 N6 l40 >one<Z S0 N6 l40 >two", 300);
    EXPECT_EQ(box->Paragraphs[1]->Number, 1) << "numbered by the layout";
    EXPECT_EQ(box->Paragraphs[2]->Number, 2);
    const QImage img = paint(*box, QSize(300, 120), 96);
    const TVekparag &p = *box->Paragraphs[0];
    const TVekline &line = p.Lines[0];
    const int top = p.Top + p.Style.GetTopMargin() + line.Top;
    const auto [first, last] = inkSpan(img, top, top + line.Height - 1);
    EXPECT_NEAR(first, line.Left, 3);
    // The span ends on the last dark column itself, so the edge to compare is one further. The 3
    // pixels leave room for the empty space that glyphs carry at their sides.
    EXPECT_NEAR(last + 1, line.Left + line.UsedWidth, 3) << "the text ends where it was measured to end";
    EXPECT_EQ(inkSpan(img, box->Paragraphs.back()->Bottom + 2, img.height() - 1).first, -1) << "nothing below";
}

TEST_F(WidgetFreeBox, AtPrinterResolutionLinesBreakAndEndWhereThePrinterMeasurerSays)
{
    const std::string text = "<Z S0 >Printed text breaks where the printer's fonts say it does, and every line is "
                             "drawn as wide as the printer measured it, word after word after word.";
    QtTextMeasurer screen;
    QtTextMeasurer printer(600);
    const int width96 = 260;
    // 260 * 600 / 96 is exactly 1625. Dividing first would truncate 600 / 96 to 6 and give 1560.
    const int width600 = width96 * 600 / 96;
    auto onScreen = makeBox(screen, text, width96);
    auto onPaper = makeBox(printer, text, width600);
    const TVekparag &p = *onPaper->Paragraphs[0];
    ASSERT_GE(p.Lines.size(), 3u);

    // The printer's layout: each line holds what the printer measurer fits, and the next word would not fit.
    const int usable = width600 - p.LeftMargin() - p.RightMargin();
    // The last line is left out because it ends with the text, not because another word did not
    // fit.
    for (std::size_t i = 0; i + 1 < p.Lines.size(); ++i) {
        const TVekline &line = p.Lines[i];
        EXPECT_LE(line.UsedWidth, usable) << i;
        int nextWord = 0;
        for (int k = line.Start + line.Count; k < p.Length() && p.Text[static_cast<std::size_t>(k)] != ' '; ++k)
            nextWord += p.Chars[static_cast<std::size_t>(k)].Width;
        // The limit is lowered by the width of the line's first character, so a line that breaks
        // up to about one character early still passes.
        EXPECT_GT(line.UsedWidth + nextWord, usable - p.Chars[static_cast<std::size_t>(line.Start)].Width) << i;
    }
    // Characters are measured at 600 dpi: about 6.25 times their screen widths.
    const TVekparag &s = *onScreen->Paragraphs[0];
    // Whole sums are compared because rounding to whole pixels can push the ratio of a single
    // character well away from 600 / 96 = 6.25.
    int screenSum = 0, paperSum = 0;
    for (int k = 0; k < s.Length(); ++k) {
        screenSum += s.Chars[static_cast<std::size_t>(k)].Width;
        paperSum += p.Chars[static_cast<std::size_t>(k)].Width;
    }
    EXPECT_NEAR(static_cast<double>(paperSum) / screenSum, 6.25, 0.4);

    // Painted at 600 dpi, every line's ink starts and ends where the printer measurer put it.
    const QImage img = paint(*onPaper, QSize(width600, onPaper->ContentHeight() + 20), 600);
    const int contentTop = p.Top + p.Style.GetTopMargin();
    for (std::size_t i = 0; i < p.Lines.size(); ++i) {
        const TVekline &line = p.Lines[i];
        int end = line.Start + line.Count;
        // Starts as the measured width and loses the DrawWidth of each blank at the end, since the
        // ink stops before them. The loop below lowers end before it indexes, so the blank tested
        // is the blank subtracted.
        int used = line.UsedWidth;
        // A trailing blank takes room but shows no ink.
        while (end > line.Start && p.Text[static_cast<std::size_t>(end - 1)] == ' ')
            used -= p.Chars[static_cast<std::size_t>(--end)].DrawWidth;
        const int top = contentTop + line.Top;
        const auto [first, last] = inkSpan(img, top, top + line.Height - 1);
        // The 12 pixels are 0.02 inch at 600 dpi, about 2 pixels on a 96 dpi screen. AlignOffset
        // is added because a line need not begin at its Left.
        EXPECT_NEAR(first, line.Left + line.AlignOffset, 12) << "line " << i;
        EXPECT_NEAR(last + 1, line.Left + line.AlignOffset + used, 12) << "line " << i;
    }
    const QString path = QStringLiteral(PM_RENDER_DIR) + "/box-600dpi.png";
    // The picture is kept for looking at. The result of the save is not checked, so a failed write
    // does not fail the test.
    img.save(path);
}

} // namespace
