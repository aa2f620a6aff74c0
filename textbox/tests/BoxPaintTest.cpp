// The text box on screen: background, selection, numbering, the caret and its timer, links, embedded controls
// and the redraw of runs measured otherwise than laid out, checked on the pixels the box paints offscreen.
#include "document/EngineServices.h"
#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "platform/ByteStream.h"
#include "platform/Timer.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekboxPainter.h"
#include "textbox/uVekboxView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef PM_RENDER_DIR
// A relative path, so unless the build defines its own folder the picture saved by the last test
// lands under the working directory of the test run.
#define PM_RENDER_DIR "rendered"
#endif

namespace {

using testing_support::FakePageView;

// ---- the page view the box lives in: testing/FakePageView.h (embedded objects 30 by 20 pixels)

// A box that records what it invalidates and paints.
class Box : public TVekbox {
public:
    using TVekbox::TVekbox;
    // Both lists just grow. A test clears a list right before the step it examines when entries
    // from earlier steps would mix in.
    std::vector<QRect> invalidated, painted;
    void InvalidateWindowRect(const QRect &rect, bool now) override
    {
        invalidated.push_back(rect);
        TVekbox::InvalidateWindowRect(rect, now);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // Qt may merge several pending updates into one event, whose rectangle is then the
        // bounding one; tests therefore look for a painted rectangle that contains the area, not
        // for an equal one.
        painted.push_back(e->rect());
        TVekbox::paintEvent(e);
    }
};

// Strings are as wide as their characters (10 pixels each) plus `extra`.
class SkewedMeasurer : public FixedTextMeasurer {
public:
    // Added once per string, not once per character: with 5, "abcdef" measures 65 while its six
    // laid-out characters add up to 60. That gap is what the run-splitting test feeds on.
    int extra = 0;
    int TextWidth(const TMyFont &, std::string_view text) override
    {
        return static_cast<int>(text.size()) * 10 + extra;
    }
};

// Colours as the 8-bit values painted (a palette colour may carry more precision than a pixel keeps).
QColor pixel(const QImage &img, int x, int y)
{
    return QColor(img.pixel(x, y));
}
// QColor compares its components at 16 bits, so a palette colour has to be cut down to 8 bits
// before == against a grabbed pixel can hold.
QColor rgb(const QColor &c)
{
    return QColor(c.rgb());
}

// The tolerance is for the sum over the three channels, not for each one: (10, 10, 10) and (25,
// 20, 20) differ by 15 + 10 + 10 = 35 and still count as near.
bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

// Callers may pass areas that reach past the picture, for example 300 pixels wide from the middle
// of a line; the intersection cuts them off. QRect's right and bottom are inclusive, hence the <=
// in the loops. An area wholly outside gives 0.
int countPixels(const QImage &img, const QRect &area, const std::function<bool(const QColor &)> &test)
{
    int n = 0;
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(QColor(img.pixel(x, y)));
    return n;
}

// Requires all three channels to be low, so plain text counts while saturated red, green or
// magenta does not. The lighter, blended edges of glyphs are left out too, which is why the
// expected minimum counts are small.
bool dark(const QColor &c)
{
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}

// Blank areas are compared with this exactly, so a change of the default background has to be made
// here as well.
const QColor kBack(240, 240, 240); // the box's default background

// Boxes are locals of the test bodies, so they are destroyed before the page and the document they
// point to. A box is also a child widget of the page; being deleted first, it leaves the page's
// child list and is not deleted twice.
class BoxPaint : public ::testing::Test {
protected:
    TVekset doc;
    QtTextMeasurer measurer;
    FakePageView page;
    FakePageView &host = page;

    // The widget gets the size that the page reports as its client area. A test that changes
    // clientW or clientH later has to resize the page itself if the real widget matters to it.
    void SetUp() override { page.resize(page.clientW, page.clientH); }

    // A page's main box on the page, filled with the text and laid out for the page's width.
    std::unique_ptr<Box> makeBox(const std::string &text, const std::string &header = {}, TextMeasurer *m = nullptr)
    {
        // The fourth argument is false for a page's main box and true for the boxes that tests
        // embed in another one; the last argument is the parent widget.
        auto box = std::make_unique<Box>(&doc, m ? *m : measurer, &page, false, &page);
        // Set before the text is loaded, so that its lines are broken for this width from the
        // start.
        box->Model().LayoutWidth = page.clientW;
        plat::MemoryStream body(text);
        std::unique_ptr<plat::MemoryStream> head;
        if (!header.empty())
            head = std::make_unique<plat::MemoryStream>(header);
        // Without a header the stream pointer stays null, which is different from handing over an
        // empty stream. Header paragraphs, if there are any, come first in the model's list and
        // the body follows them.
        box->Model().LoadText(0, &body, head.get(), nullptr);
        // A request rather than the final size: the box extends itself to the height of its
        // content when that is taller than the page.
        box->SetBounds(0, 0, page.clientW, page.clientH);
        return box;
    }
    // Just the two indices are given; ResolvePosition fills in the line and the X, Y and Height
    // that the pixel checks use, in the box's own coordinates. The result is a snapshot, so it has
    // to be taken again after anything is laid out anew.
    static TVekTextPos at(TVekbox &box, int para, int ch)
    {
        TVekTextPos p;
        p.ParaIndex = para;
        p.CharIndex = ch;
        box.Model().ResolvePosition(p);
        return p;
    }
    // A widget gets the keyboard focus only in an active window, so tests that rely on focus call
    // this first. The ASSERT leaves this helper alone, not the calling test.
    void showActive()
    {
        page.show();
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }
    // Child widgets are drawn into the picture too. The common format matters because two QImages
    // of different formats never compare equal, whatever their pixels.
    static QImage grab(QWidget &w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// ---- background

TEST_F(BoxPaint, TheBackgroundIsTheBoxColourOrTheParentWhenTransparent)
{
    // The lone letter stands at the top left, so the pixel at (290, 190) shows nothing but
    // background.
    auto box = makeBox("<Z S0 >x");
    box->SetBackColor(RGBColor(200, 230, 255));
    EXPECT_EQ(pixel(grab(*box), 290, 190), QColor(200, 230, 255));
    EXPECT_TRUE(box->IsOpaque());

    // A transparent box paints no background: the page shows through.
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    page.setPalette(pal);
    page.setAutoFillBackground(true);
    box->Model().Transparent = true;
    EXPECT_FALSE(box->IsOpaque());
    // The page is grabbed instead of the box, so that the parent paints first and the box on top
    // of it. The box sits at (0, 0), so the coordinates are the same in both.
    EXPECT_EQ(pixel(grab(page), 290, 190), QColor(255, 0, 0));
}

TEST_F(BoxPaint, ALockedEditableBoxIsHatchedAndAReadOnlyOneIsNot)
{
    auto box = makeBox("<Z S0 >x");
    // Well below and to the right of the letter. The area holds 80 x 60 = 4800 pixels, so the
    // limit of 100 asks for a visible pattern without fixing how dense it is.
    const QRect blank(100, 120, 80, 60);
    EXPECT_EQ(countPixels(grab(*box), blank, [](const QColor &c) { return c != kBack; }), 0);
    box->SetLocked(true);
    const QImage hatched = grab(*box);
    const QColor light = rgb(box->palette().color(QPalette::Light)), shade = rgb(box->palette().color(QPalette::Dark));
    EXPECT_GT(countPixels(hatched, blank, [&](const QColor &c) { return c == shade; }), 100);
    EXPECT_GT(countPixels(hatched, blank, [&](const QColor &c) { return c == kBack; }), 100);
    // With some palettes the light colour equals the background, and then the light lines of the
    // hatch cannot be told from it.
    if (light != kBack) {
        EXPECT_GT(countPixels(hatched, blank, [&](const QColor &c) { return c == light; }), 100);
    }
    // The box is still locked here: being read-only outweighs the lock and removes the hatch.
    box->SetReadOnly(true);
    EXPECT_EQ(countPixels(grab(*box), blank, [](const QColor &c) { return c != kBack; }), 0);
}

// A 10 x 10 tile, its left half red and its right half blue; with `alpha` the right half is transparent.
TVekoggetto *tilePicture(TVekset &doc, bool alpha = false, bool recordSize = true)
{
    // The format with an alpha channel is needed for the transparent half; RGB32 would store it as
    // opaque black.
    QImage tile(10, 10, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            tile.setPixelColor(x, y, x < 5 ? QColor(255, 0, 0) : (alpha ? QColor(0, 0, 0, 0) : QColor(0, 0, 255)));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // PNG loses nothing, so the decoded tile has exactly the colours set above and the tests can
    // compare with ==.
    tile.save(&buffer, "PNG");
    auto o = doc.Objects().NewObject(immagine);
    o->InitNew();
    // Left out, the record has no size of its own and the box has to take it from the decoded
    // picture.
    if (recordSize) {
        vek::PictureEdit(*o).SetWidth(10);
        vek::PictureEdit(*o).SetHeight(10);
    }
    o->NewPrimary().write(png.constData(), static_cast<std::size_t>(png.size()));
    // Ownership passes to the document; the caller gets a plain pointer that it must not delete
    // and that serves no longer than the document does.
    return doc.Objects().Register(std::move(o));
}

// Exact comparison works because the tile is drawn unscaled; scaling would blend the colours where
// the halves meet.
bool isRed(const QColor &c)
{
    return c == QColor(255, 0, 0);
}
bool isBlue(const QColor &c)
{
    return c == QColor(0, 0, 255);
}

TEST_F(BoxPaint, PicturesAreTiledFromTheBoxCornerOrTheScrollPosition)
{
    auto box = makeBox("<Z S0 >");
    box->SetBackPicture(tilePicture(doc));
    QImage img = grab(*box);
    // A pixel is red where x % 10 is below 5: 280 leaves 0 and is red, 285 leaves 5 and is blue.
    // The rows of the tile are identical, so the choice of y does not matter.
    for (int x : {0, 4, 10, 14, 280})
        EXPECT_TRUE(isRed(pixel(img, x, 150))) << x;
    for (int x : {5, 9, 15, 285})
        EXPECT_TRUE(isBlue(pixel(img, x, 150))) << x;

    // A fixed background stands still in the page: its grid starts at the scroll position.
    page.hpos = 4;
    // With the grid starting at 4, x = 4 is column 0 of a tile (red), x = 9 is column 5 (blue) and
    // x = 3 is column 9 of the tile before it (blue). Counted from the box's corner, 4 and 9 would
    // look the same; x = 3 tells the two apart.
    box->SetFixedBackground(true);
    img = grab(*box);
    EXPECT_TRUE(isRed(pixel(img, 4, 150)));
    EXPECT_TRUE(isBlue(pixel(img, 9, 150)));
    EXPECT_TRUE(isBlue(pixel(img, 3, 150)));

    // A record without a size tiles at the picture's own size; a picture that cannot be decoded leaves the colour.
    box->SetFixedBackground(false);
    box->SetBackPicture(tilePicture(doc, false, false));
    // x = 12 falls in column 2 of the second tile, so red there shows that the picture repeats
    // after its own 10 pixels.
    img = grab(*box);
    EXPECT_TRUE(isRed(pixel(img, 12, 150)));
    auto junk = doc.Objects().NewObject(immagine);
    junk->InitNew();
    junk->NewPrimary().write("not a picture", 13);
    box->SetBackPicture(doc.Objects().Register(std::move(junk)));
    EXPECT_EQ(pixel(grab(*box), 12, 150), kBack);
    // The plain colour covers the whole box when no picture can be drawn, so nothing behind the
    // box shows.
    EXPECT_TRUE(box->IsOpaque());
}

TEST_F(BoxPaint, ATransparentPictureShowsTheColourOfAPagesBoxBelowIt)
{
    auto box = makeBox("<Z S0 >");
    box->SetBackColor(RGBColor(0, 200, 0));
    box->SetBackPicture(tilePicture(doc, true));
    // A picture with transparent parts makes the box count as not opaque, even though its colour
    // is painted underneath.
    EXPECT_FALSE(box->IsOpaque());
    const QImage img = grab(*box);
    EXPECT_TRUE(isRed(pixel(img, 2, 150)));
    // Column 7 lies in the transparent half of the tile.
    EXPECT_EQ(pixel(img, 7, 150), QColor(0, 200, 0));
}

TEST_F(BoxPaint, ABoxInATableContinuesThePagesTilingUnlessCellsStartAtTheirCorner)
{
    auto box = makeBox("<Z S0 >");
    TVekoggetto *picture = tilePicture(doc);
    box->SetBackPicture(picture);
    // Declared after the box so that it is destroyed first: a parent widget deletes the children
    // it still has, which must not happen to one on the stack.
    TVekbox cell(&doc, measurer, nullptr, true, box.get());
    cell.SetPage(&page);
    cell.SetBackPicture(picture);
    // 15 is no multiple of the tile width, so the two ways of tiling give different colours at the
    // same pixel.
    cell.setGeometry(15, 40, 40, 30);
    cell.show();
    // The check begins at x = 15, on the cell's left edge, where the dotted boundary would cover
    // the tile.
    page.frameSet().boundaries = false;

    // Seamless: inside the cell the page's pattern goes on.
    doc.Header().setCellPicturesAtOrigin(false);
    QImage img = grab(*box);
    for (int x = 15; x < 55; ++x)
        EXPECT_EQ(pixel(img, x, 50), ((x % 10) < 5 ? QColor(255, 0, 0) : QColor(0, 0, 255))) << x;

    doc.Header().setCellPicturesAtOrigin(true);
    // Now the grid counts from 15: x = 15 is column 0 (red) and x = 20 is column 5 (blue). In the
    // page's own grid both would be the other way round.
    img = grab(*box);
    EXPECT_TRUE(isRed(pixel(img, 15, 50))) << "the cell's own corner starts a tile";
    EXPECT_TRUE(isBlue(pixel(img, 20, 50)));
}

TEST_F(BoxPaint, EmbeddedBoxesShowTheirBoundariesAsTheFrameSetSays)
{
    auto box = makeBox("<Z S0 >");
    TVekbox cell(&doc, measurer, nullptr, true, box.get());
    cell.SetPage(&page);
    cell.setGeometry(20, 100, 60, 40);
    cell.show();
    const QPalette &pal = cell.palette();

    QImage img = grab(*box);
    // The corner is black while its right and lower neighbours keep the background, so the dots
    // leave gaps along both edges.
    EXPECT_EQ(pixel(img, 20, 100), QColor(Qt::black)) << "dotted rectangle along the edges";
    EXPECT_EQ(pixel(img, 21, 100), kBack);
    EXPECT_EQ(pixel(img, 20, 101), kBack);

    cell.Model().FrameWidth = 2;
    // The cell covers x 20 to 79 and y 100 to 139. A frame of 2 pixels is dark at the top and left
    // and light at the bottom and right, and (22, 102) is the first pixel inside it.
    img = grab(*box);
    EXPECT_EQ(pixel(img, 20, 100), rgb(pal.color(QPalette::Dark))) << "sunken";
    EXPECT_EQ(pixel(img, 21, 101), rgb(pal.color(QPalette::Dark)));
    EXPECT_EQ(pixel(img, 79, 139), rgb(pal.color(QPalette::Light)));
    EXPECT_EQ(pixel(img, 22, 102), kBack);

    page.frameSet().readOnly = true; // a read-only frame set keeps the sunken frames only
    EXPECT_EQ(pixel(grab(*box), 20, 100), rgb(pal.color(QPalette::Dark)));
    // Without a frame width there would be just the dotted boundary, and a read-only frame set
    // does not show that.
    cell.Model().FrameWidth = 0;
    EXPECT_EQ(pixel(grab(*box), 20, 100), kBack);
    page.frameSet().readOnly = false;
    // In an editable frame set the dotted boundary can also be switched off on its own.
    page.frameSet().boundaries = false;
    EXPECT_EQ(pixel(grab(*box), 20, 100), kBack);
    EXPECT_EQ(pixel(grab(*box), 0, 0), kBack) << "a page's main box has no frame";
}

TEST_F(BoxPaint, HeaderParagraphsOfAnEditableBoxLieOnAHatch)
{
    auto box = makeBox("<Z S0 >body", "<Z S0 >head");
    ASSERT_EQ(box->Model().HeaderCount, 1);
    // The header paragraph stands at index 0 of the same list as the body, whose first paragraph
    // is then at HeaderCount.
    const TVekparag &head = *box->Model().Paragraphs[0];
    // The strip starts at x = 200, far right of the word, so what differs from the background
    // there is the hatch and not text.
    const QRect right(200, head.Top, 80, head.Bottom - head.Top);
    EXPECT_GT(countPixels(grab(*box), right, [](const QColor &c) { return c != kBack; }), 50);
    box->SetReadOnly(true);
    EXPECT_EQ(countPixels(grab(*box), right, [](const QColor &c) { return c != kBack; }), 0);
}

// ---- text, links, numbering

TEST_F(BoxPaint, SelectedCharactersAreDrawnOnTheHighlight)
{
    auto box = makeBox("<Z S0 >Hello world");
    // The end is exclusive: positions 0 to 5 cover "Hello", and the X of position 5 is the left
    // edge of the space behind it. So the last highlighted column is to.X - 1.
    box->SetSelection(at(*box, 0, 0), at(*box, 0, 5));
    EXPECT_TRUE(box->Model().SelectionShown);
    const QImage img = grab(*box);
    const TVekTextPos from = at(*box, 0, 0), to = at(*box, 0, 5), end = at(*box, 0, 11);
    const QColor highlight = rgb(box->palette().color(QPalette::Highlight));
    const QColor highlightText = rgb(box->palette().color(QPalette::HighlightedText));
    EXPECT_EQ(pixel(img, from.X + 1, from.Y), highlight);
    EXPECT_EQ(pixel(img, to.X - 1, from.Y + from.Height - 1), highlight);
    EXPECT_EQ(pixel(img, to.X + 2, from.Y), kBack) << "the unselected part";
    const QRect selected(from.X, from.Y, to.X - from.X, from.Height);
    // Glyph edges are blended with the highlight, so the text colour is matched with a tolerance.
    EXPECT_GT(countPixels(img, selected, [&](const QColor &c) { return near(c, highlightText); }), 10);
    // No unselected text colour may be left in the selection. This relies on a highlight colour
    // that does not count as dark itself.
    EXPECT_EQ(countPixels(img, selected, dark), 0);
    EXPECT_GT(countPixels(img, QRect(to.X + 2, to.Y, end.X - to.X - 2, to.Height), dark), 10);

    // Clears the flag for showing and leaves the selection in the model, so it can be drawn again
    // later.
    box->HideSelection();
    EXPECT_EQ(pixel(grab(*box), from.X + 1, from.Y), kBack);
    EXPECT_TRUE(box->Model().SelectionExists) << "hidden, not gone";
}

TEST_F(BoxPaint, NumberedParagraphsCountRunsAndDrawTheirNumbers)
{
    auto box = makeBox("<Z S0 N6 l40 >one<Z S0 N6 l40 >two<Z S0 l40 >plain<Z S0 N6 l40 >alpha<Z S0 N6 l40 >beta"
                       "<Z S0 N6 l40 >gamma<Z S0 N10 l40 >bullet");
    const QImage img = grab(*box);
    std::vector<int> numbers;
    for (int i : {0, 1, 3, 4, 5})
        numbers.push_back(box->Model().Paragraphs[static_cast<std::size_t>(i)]->Number);
    // The paragraph without a number at index 2 ends the first run, so "alpha" begins at 1 again:
    // 1, 2, then 1, 2, 3.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 1, 2, 3}));

    // Cuts out the 40 pixels left of the text, the margin that l40 sets, over the height of the
    // first line. A line's Top counts from below the paragraph's top margin, which is why that
    // margin is added.
    const auto marker = [&](int i) {
        const TVekparag &p = *box->Model().Paragraphs[static_cast<std::size_t>(i)];
        return img.copy(QRect(0, p.Top + p.Style.GetTopMargin() + p.Lines[0].Top, 40, p.Lines[0].Height));
    };
    EXPECT_EQ(marker(0), marker(3)) << "1. and 1.";
    EXPECT_EQ(marker(1), marker(4)) << "2. and 2.";
    EXPECT_NE(marker(0), marker(1));
    EXPECT_NE(marker(4), marker(5));
    EXPECT_EQ(countPixels(marker(2), marker(2).rect(), [](const QColor &c) { return c != kBack; }), 0)
        << "a plain paragraph has no marker";
    for (int i : {0, 1, 3, 4, 5})
        EXPECT_GT(countPixels(marker(i), marker(i).rect(), dark), 5) << i;
    // The bullet stands 10 pixels left of the margin.
    const QImage bullet = marker(6);
    // Dark pixels are expected in columns 30 to 39, which is 10 pixels before the margin at 40,
    // and none in columns 0 to 27.
    EXPECT_GT(countPixels(bullet, QRect(30, 0, 10, bullet.height()), dark), 3);
    EXPECT_EQ(countPixels(bullet, QRect(0, 0, 28, bullet.height()), dark), 0);
}

TEST_F(BoxPaint, LinksAreDrawnInTheLinkColourWithTheLinkStyle)
{
    auto box = makeBox("<Z S0 C00C000 Y4 >aaa<$00000005>link<%>bbb");
    const QImage img = grab(*box);
    // The tags around the link take no character positions: "aaa" is 0 to 2, "link" 3 to 6 and
    // "bbb" 7 to 9, with 10 as the end of the text.
    const TVekTextPos a = at(*box, 0, 0), l = at(*box, 0, 3), b = at(*box, 0, 7), e = at(*box, 0, 10);
    // The limits are looser than the link colour 00C000, so that partly blended pixels of the
    // glyphs count as well.
    const auto green = [](const QColor &c) { return c.green() > 120 && c.red() < 100 && c.blue() < 100; };
    EXPECT_GT(countPixels(img, QRect(l.X, l.Y, b.X - l.X, l.Height), green), 10);
    EXPECT_EQ(countPixels(img, QRect(a.X, a.Y, l.X - a.X, a.Height), green), 0);
    EXPECT_EQ(countPixels(img, QRect(b.X, b.Y, e.X - b.X, b.Height), green), 0);
    EXPECT_GT(countPixels(img, QRect(b.X, b.Y, e.X - b.X, b.Height), dark), 10);
    // Underlined by the link style: one row is green almost all along the link.
    int longest = 0;
    // Strokes of letters colour just parts of a row, so a row that is green over nearly the whole
    // width has to be the underline. Three pixels of slack are allowed at its ends.
    for (int y = l.Y; y < l.Y + l.Height; ++y)
        longest = std::max(longest, countPixels(img, QRect(l.X, y, b.X - l.X, 1), green));
    EXPECT_GE(longest, b.X - l.X - 3);
}

TEST_F(BoxPaint, RunsMeasuredMoreThanFourPixelsOffAreDrawnCharacterByCharacterAtTheirPlaces)
{
    using Piece = TVekboxPainter::Piece;
    // A piece is a first character, the character after its last and the X where it is drawn: one
    // piece for the whole run, or six that stand 10 pixels apart.
    const std::vector<Piece> whole{{0, 6, 0}};
    const std::vector<Piece> single{{0, 1, 0}, {1, 2, 10}, {2, 3, 20}, {3, 4, 30}, {4, 5, 40}, {5, 6, 50}};
    struct Case {
        int extra;
        const std::vector<Piece> *pieces;
    };
    // The run is laid out 60 wide. Measured as 65 or 55 it is off by 5 and gets split; at 64 or 56
    // it is off by exactly 4 and stays whole. Both signs are tried because the size of the
    // difference decides.
    for (const Case &c : std::vector<Case>{{5, &single}, {-5, &single}, {4, &whole}, {-4, &whole}, {0, &whole}}) {
        // Declared before the box, so that it is still there when the box is destroyed.
        SkewedMeasurer m;
        m.extra = c.extra;
        auto box = makeBox("<Z S0 >abcdef", {}, &m);
        const TVekline &line = box->Model().Paragraphs[0]->Lines[0];
        std::vector<Piece> pieces = TVekboxPainter(box->Model()).LinePieces(0, line);
        // Pieces are placed in the box's coordinates; taking off the line's start and its
        // alignment offset makes the first one begin at 0.
        for (Piece &p : pieces)
            p.X -= line.Left + line.AlignOffset;
        EXPECT_EQ(pieces, *c.pieces) << c.extra;
        // Painting leaves the laid-out widths as they are.
        grab(*box);
        // The skewed width belongs to measuring the whole string; it must not find its way into
        // the stored widths, from which positions are worked out.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(box->Model().Paragraphs[0]->Chars[static_cast<std::size_t>(i)].DrawWidth, 10) << c.extra;
    }
}

TEST_F(BoxPaint, SpellingMarksUnderlineTheMarkedRunInRed)
{
    auto box = makeBox("<Z S0 >good wrod here");
    // One mark for each of the 14 characters of the text: 5 blanks for "good ", 4 marks for
    // "wrod", 5 blanks for " here". A string of another length would no longer line up with the
    // text.
    box->Model().Paragraphs[0]->SpellMarks = "     !!!!     ";
    const QImage img = grab(*box);
    const TVekTextPos w = at(*box, 0, 5), after = at(*box, 0, 9);
    const auto red = [](const QColor &c) { return c == QColor(255, 0, 0); };
    // The two lowest rows of the line, where the underline is looked for.
    const QRect band(0, w.Y + w.Height - 2, 300, 2);
    EXPECT_GT(countPixels(img, QRect(w.X, band.y(), after.X - w.X, 2), red), 6);
    EXPECT_EQ(countPixels(img, QRect(0, band.y(), w.X, 2), red), 0);
    EXPECT_EQ(countPixels(img, QRect(after.X + 1, band.y(), 300, 2), red), 0);
}

// ---- embedded controls

class Block : public TDragObjectControl {
public:
    using TDragObjectControl::TDragObjectControl;

protected:
    // Draws magenta, which does not count as dark, so the control cannot be mistaken for text. The
    // base class does not paint here, so the tests ask the border group for its state instead of
    // looking for handles in the picture.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(255, 0, 255)); }
};

TEST_F(BoxPaint, EmbeddedControlsArePlacedAtTheirCharacters)
{
    // The hook belongs to the engine and not to this test. The lambda captures nothing, so it does
    // not depend on anything that ends with the test body.
    Engine().Controls = [](ControlClass, TVekoggetto &, TVekPageModel &p) -> QObject * {
        auto *b = new Block(qobject_cast<QWidget *>(p.PageObject()));
        b->resize(30, 20);
        return b;
    };
    const auto field = [&] {
        auto o = doc.Objects().NewObject(inputStat);
        o->InitNew();
        o->SetSubtype(1);
        return doc.Objects().Register(std::move(o));
    };
    TVekoggetto *shown = field();
    shown->CreateControl(&page);
    TVekoggetto *without = field(); // no control
    // The tags in the text pick objects by their place in this list: <$FF000000> the first,
    // <$FF000001> the second. It has to be filled before the box is made, because the layout
    // already looks the objects up.
    host.objects = {shown, without};
    auto *control = dynamic_cast<Block *>(shown->Control());
    ASSERT_NE(control, nullptr);

    auto box = makeBox("<Z S0 >ab<$FF000000>cd<Z S0 >x<$FF000001>WWWW");
    // Placed by the layout, before anything is painted.
    const TVekparag &p = *box->Model().Paragraphs[0];
    const TVekline &line = p.Lines[0];
    // The object is character 2, so it starts after the widths of "a" and "b".
    const int x = line.Left + p.Chars[0].DrawWidth + p.Chars[1].DrawWidth;
    // The line's ascent leads down to the baseline and the object's own ascent back up from it, so
    // the control stands on the same baseline as the text.
    const int y = p.Top + p.Style.GetTopMargin() + line.Top + line.Ascent - p.Chars[2].Ascent;
    // The control was created with the page as its parent; the layout has moved it into the box,
    // so its geometry counts from the box's corner.
    EXPECT_EQ(control->parentWidget(), box.get());
    EXPECT_EQ(control->geometry(), QRect(x, y, 30, 20));
    EXPECT_TRUE(IsVisibleFlag(control));
    EXPECT_FALSE(control->BorderGroup()->SelectedLocked());
    const QImage img = grab(*box);
    EXPECT_EQ(control->geometry(), QRect(x, y, 30, 20)) << "painting moves nothing";

    // An object without a control ends what its line shows.
    const TVekTextPos w = at(*box, 1, 2), end = at(*box, 1, 6);
    // The text "WWWW" follows the object that has no control, and not one dark pixel of it
    // appears. The 20 extra pixels catch glyphs that would be drawn shifted.
    EXPECT_EQ(countPixels(img, QRect(w.X, w.Y, end.X - w.X + 20, w.Height), dark), 0);

    // Inside the selection the control shows grey handles.
    box->SetSelection(at(*box, 0, 1), at(*box, 0, 4));
    grab(*box);
    EXPECT_TRUE(control->BorderGroup()->SelectedLocked());
    box->ClearSelection();
    grab(*box);
    EXPECT_FALSE(control->BorderGroup()->SelectedLocked());
    // The list holds plain pointers to the document's objects, so it is emptied before the
    // teardown begins.
    host.objects.clear();
}

TEST_F(BoxPaint, ControlsMoveWithTheirCharactersWhenTheParagraphsAboveThemMove)
{
    Engine().Controls = [](ControlClass, TVekoggetto &, TVekPageModel &p) -> QObject * {
        auto *b = new Block(qobject_cast<QWidget *>(p.PageObject()));
        b->resize(30, 20);
        return b;
    };
    auto o = doc.Objects().NewObject(inputStat);
    o->InitNew();
    o->SetSubtype(1);
    TVekoggetto *field = doc.Objects().Register(std::move(o));
    field->CreateControl(&page);
    host.objects = {field};
    auto *control = dynamic_cast<Block *>(field->Control());
    ASSERT_NE(control, nullptr);

    auto box = makeBox("<Z S0 >above<Z S0 >x<$FF000000>y");
    const int before = control->y();
    TVekparag &above = *box->Model().Paragraphs[0];
    const int oldBottom = above.Bottom;
    // This changes the style alone; positions stay as they were until the paragraph is laid out
    // again by the next call. That call takes the first and the last paragraph, both included.
    above.Style.SetLineHeight(70);
    box->Model().RelayoutParagraphsOnly(0, 0);
    // Taken from the layout rather than written as a number, because the paragraph's old height
    // depends on the font.
    const int delta = above.Bottom - oldBottom;
    ASSERT_GT(delta, 0);
    EXPECT_EQ(control->y(), before + delta) << "the control stands at its character again";
    host.objects.clear();
}

// ---- caret

TEST_F(BoxPaint, ACaretAtAWrapPointIsDrawnAtTheStartOfTheNextLine)
{
    page.clientW = 150;
    page.resize(150, 200);
    auto box = makeBox("<Z S0 >alpha beta gamma delta epsilon zeta eta theta");
    const TVekparag &p = *box->Model().Paragraphs[0];
    ASSERT_GE(p.Lines.size(), 2u);
    const int wrap = p.Lines[1].Start;
    const TVekTextPos pos = at(*box, 0, wrap);
    EXPECT_EQ(pos.LineIndex, 1);
    EXPECT_EQ(pos.X, p.Lines[1].Left + p.Lines[1].AlignOffset);
    EXPECT_EQ(pos.Y, p.Top + p.Style.GetTopMargin() + p.Lines[1].Top);

    showActive();
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    // Equal ends make no selection: the call just places the caret there, and in a focused box it
    // is drawn at once.
    box->SetSelection(pos, pos);
    TVekcursor *caret = box->CaretMark();
    ASSERT_TRUE(caret->Drawn());
    EXPECT_TRUE(caret->Blinking());
    EXPECT_EQ(caret->geometry(), QRect(pos.X, pos.Y, 3, pos.Height));
    const QImage on = grab(*box);
    caret->HideCaret();
    const QImage off = grab(*box);
    // The caret inverts what is below it: over the background (240, 240, 240) it shows (15, 15,
    // 15). So each pixel under it must be the complement of the same pixel with the caret hidden.
    for (int y = pos.Y; y < pos.Y + pos.Height; ++y)
        for (int x = pos.X; x < pos.X + 3; ++x) {
            const QColor a = pixel(on, x, y), b = pixel(off, x, y);
            ASSERT_EQ(a, QColor(255 - b.red(), 255 - b.green(), 255 - b.blue())) << x << "," << y;
        }
    // Nothing at the end of the first line.
    const TVekTextPos lineEnd = at(*box, 0, wrap - 1);
    EXPECT_EQ(on.copy(QRect(lineEnd.X, lineEnd.Y, 12, lineEnd.Height)),
              off.copy(QRect(lineEnd.X, lineEnd.Y, 12, lineEnd.Height)));
    page.hide();
}

TEST_F(BoxPaint, HidingTheCaretRepaintsWhatItCovered)
{
    auto box = makeBox("<Z S0 >some text");
    showActive();
    box->setFocus();
    box->SetSelection(at(*box, 0, 4), at(*box, 0, 4));
    TVekcursor *caret = box->CaretMark();
    ASSERT_TRUE(caret->Drawn());
    // Paints still pending from showing and placing the caret are done first, so that the list
    // cleared next receives just the ones caused by hiding it.
    QApplication::processEvents();
    box->painted.clear();
    // Stopping the blinking also hides the caret, so that none is left standing on the page.
    caret->SetBlinking(false);
    EXPECT_FALSE(caret->Drawn());
    QApplication::processEvents();
    bool covered = false;
    for (const QRect &r : box->painted)
        covered = covered || r.contains(caret->geometry());
    EXPECT_TRUE(covered);
    page.hide();
}

TEST_F(BoxPaint, OneBlinkTimerServesTheCaretStartedLast)
{
    auto a = makeBox("<Z S0 >a");
    auto b = makeBox("<Z S0 >b");
    TVekcursor *ca = a->CaretMark(), *cb = b->CaretMark();
    ca->SetBlinking(true);
    plat::Timer *timer = TVekcursor::BlinkTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(timer->running());
    EXPECT_TRUE(ca->OwnsTimer());
    // The second caret takes the timer over without the first being switched off, and the first
    // loses it at that moment.
    cb->SetBlinking(true);
    EXPECT_EQ(TVekcursor::BlinkTimer(), timer) << "one timer for all carets";
    EXPECT_TRUE(cb->OwnsTimer());
    EXPECT_FALSE(ca->OwnsTimer());

    // Only the caret the timer serves toggles.
    cb->StorePosition(at(*b, 0, 0));
    ca->StorePosition(at(*a, 0, 0));
    // The first caret has a valid position and still ignores the toggle, because the timer is not
    // its own.
    ca->Toggle();
    EXPECT_FALSE(ca->Drawn());
    cb->Toggle();
    EXPECT_TRUE(cb->Drawn());
    cb->Toggle();
    EXPECT_FALSE(cb->Drawn());

    // Switching off a caret the timer does not serve leaves the other blinking.
    ca->SetBlinking(false);
    EXPECT_TRUE(timer->running());
    // The pointer cb dangles from here on. The timer stops because its caret is gone; it is not
    // handed back to the first one.
    b.reset(); // the caret it serves goes: the timer stops
    EXPECT_FALSE(timer->running());
    EXPECT_FALSE(ca->OwnsTimer());
    a->CaretMark()->SetBlinking(false);
}

TEST_F(BoxPaint, KeepInViewScrollsOnTheLastThreeTicks)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "<Z S0 >line";
    // Thirty lines in a view 50 pixels high leave the caret in paragraph 25 far below what is
    // visible, so scrolling is really needed.
    page.clientH = 50;
    auto box = makeBox(text);
    TVekcursor *caret = box->CaretMark();
    caret->SetBlinking(true);
    caret->StorePosition(at(*box, 25, 0));
    page.frozen = true;
    // The counter goes down by one with each tick. At 5 and 4 nothing is asked for, at 3, 2 and 1
    // the page is asked to scroll, and at 0 it is over: 0, 0, 1, 1, 1, 0.
    caret->KeepInView = 5;
    std::vector<int> requests;
    for (int tick = 0; tick < 6; ++tick) {
        page.scrollRequests = 0;
        caret->BlinkTick();
        requests.push_back(page.scrollRequests);
    }
    EXPECT_EQ(requests, (std::vector<int>{0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(caret->KeepInView, 0);
    // Starts the counter at 3, so scrolling begins with the very next tick, without the idle ticks
    // seen above.
    caret->EnsureVisible();
    EXPECT_EQ(caret->KeepInView, 3);
    caret->SetBlinking(false);
    EXPECT_EQ(caret->KeepInView, 0);
}

TEST_F(BoxPaint, CaretPositionsAreKeptWithinTheText)
{
    auto box = makeBox("<Z S0 >one<Z S0 >two");
    TVekTextPos p;
    p.ParaIndex = -1;
    p.CharIndex = -2;
    p.Height = -1;
    TVekcursor *caret = box->CaretMark();
    // Negative indices are raised to 0, but the negative height still marks the position as not
    // worked out, so there is no place to draw the caret at.
    caret->SetPosition(p, false);
    EXPECT_EQ(caret->Position().ParaIndex, 0);
    EXPECT_EQ(caret->Position().CharIndex, 0);
    EXPECT_EQ(caret->Position().Paragraph, box->Model().Paragraphs[0].get());
    EXPECT_FALSE(caret->Drawn()) << "not placed";
    caret->StorePosition(at(*box, 1, 2));
    EXPECT_EQ(caret->GetPosition(), std::make_pair(1, 2));
    EXPECT_EQ(box->Model().Caret.CharIndex, 2) << "the caret's position is the model's";
    TVekTextPos q;
    q.ParaIndex = 1;
    q.CharIndex = 3;
    // The position is passed by reference: the call works out its coordinates and the caller can
    // read them from q afterwards.
    caret->MoveToPos(q);
    EXPECT_GE(q.Height, 0) << "resolved and handed back";
    EXPECT_EQ(caret->geometry(), QRect(q.X, q.Y, 3, q.Height));
}

TEST_F(BoxPaint, ScrollRectIntoViewMovesTheLeastToShowTheRectangle)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "<Z S0 >line";
    page.clientW = 100;
    page.clientH = 50;
    auto box = makeBox(text);
    // Much larger than the view of 100 x 50, so there is room to scroll in both directions.
    box->resize(600, 900);
    struct Case {
        QRect rect;
        int hpos, vpos;
    };
    // The view shows x 100 to 199 and y 100 to 149. A rectangle before it is brought to its left
    // or top edge: 50 or 20. One behind it is brought to the far edge: 250 + 3 - 100 = 153 across
    // and 200 + 10 - 50 = 160 down.
    const std::vector<Case> cases = {
        {QRect(120, 120, 3, 10), 100, 100}, // inside: nothing moves
        {QRect(50, 120, 3, 10), 50, 100},   {QRect(250, 120, 3, 10), 153, 100},
        {QRect(120, 20, 3, 10), 100, 20},   {QRect(120, 200, 3, 10), 100, 160},
    };
    for (const Case &c : cases) {
        // Set back for each case, since the expected values all start from the same view.
        page.hpos = page.vpos = 100;
        box->ScrollRectIntoView(box.get(), c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height());
        EXPECT_EQ(page.hpos, c.hpos) << c.rect.x() << "," << c.rect.y();
        EXPECT_EQ(page.vpos, c.vpos) << c.rect.x() << "," << c.rect.y();
    }
    // A control inside the box counts from its own corner.
    QWidget inner(box.get());
    inner.move(30, 400);
    page.hpos = page.vpos = 0;
    box->ScrollRectIntoView(&inner, 0, 0, 3, 10);
    // The corner of the inner widget is at y = 400 in the box, so 400 + 10 - 50 = 360 just shows
    // the rectangle at the bottom of the view.
    EXPECT_EQ(page.vpos, 360);
}

TEST_F(BoxPaint, CaretToStartGoesToTheFirstBodyParagraphAndFocuses)
{
    // Takes the focus so that the box starts without it. The page is its parent and deletes it.
    auto other = new QWidget(&page);
    other->setFocusPolicy(Qt::StrongFocus);
    auto box = makeBox("<Z S0 >body one<Z S0 >body two", "<Z S0 >head");
    showActive();
    other->setFocus();
    box->SetSelection(at(*box, 1, 1), at(*box, 2, 2));
    // Clears the selection and moves the caret, but leaves the focus where it was, so the caret
    // does not start to blink.
    EXPECT_EQ(box->CaretToStartNoFocus(), nullptr);
    EXPECT_FALSE(box->hasFocus());
    EXPECT_FALSE(box->Model().SelectionExists);
    // Paragraph 0 is the header, so the start of the body is paragraph 1.
    EXPECT_EQ(box->CaretMark()->GetPosition(), std::make_pair(1, 0));
    EXPECT_FALSE(box->CaretMark()->Blinking());

    box->CaretToStart();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->CaretMark()->GetPosition(), std::make_pair(1, 0));
    EXPECT_TRUE(box->CaretMark()->Blinking());
    EXPECT_TRUE(box->CaretMark()->Drawn());
    page.hide();
}

TEST_F(BoxPaint, FocusActivatesTheBoxWithItsFrameSetAndTheCaret)
{
    auto other = new QWidget(&page);
    other->setFocusPolicy(Qt::StrongFocus);
    auto box = makeBox("<Z S0 >text");
    showActive();
    // Emptied first, so that the comparison below sees just the calls made by taking the focus, in
    // their order.
    page.frameSet().log.clear();
    box->setFocus();
    EXPECT_EQ(page.frameSet().log, (std::vector<std::string>{"ruler", "selected", "current"}));
    EXPECT_EQ(page.frameSet().current, box.get());
    EXPECT_TRUE(box->CaretMark()->Blinking());
    EXPECT_FALSE(box->BorderGroup()->HasHandles()) << "a text box shows no sizing handles";
    other->setFocus();
    EXPECT_EQ(page.frameSet().log.back(), "deselected");
    EXPECT_FALSE(box->CaretMark()->Blinking());

    // A selection stops the caret; clearing it in a focused box starts it again.
    box->setFocus();
    box->SetSelection(at(*box, 0, 0), at(*box, 0, 2));
    EXPECT_FALSE(box->CaretMark()->Blinking());
    box->SetSelection(at(*box, 0, 1), at(*box, 0, 1));
    EXPECT_TRUE(box->CaretMark()->Blinking());
    page.hide();
}

// ---- the widget follows the model

TEST_F(BoxPaint, ATallerParagraphRepaintsItsRowsAndGrowsTheRange)
{
    auto box = makeBox("<Z S0 >one<Z S0 >two<Z S0 >three");
    EXPECT_EQ(page.vrange, box->Model().ContentHeight());
    const int oldRange = page.vrange;
    page.vpos = 10;
    box->invalidated.clear();
    TVekparag &p = *box->Model().Paragraphs[1];
    const int top = p.Top;
    p.Style.SetLineHeight(60);
    box->Model().RelayoutParagraphsOnly(1, 1);
    EXPECT_GT(page.vrange, oldRange);
    EXPECT_EQ(page.vrange, box->Model().ContentHeight());
    // The range grows by what the paragraph gained and the scroll position moves by the same
    // amount, so range minus position stays oldRange - 10.
    EXPECT_EQ(page.vpos, page.vrange - (oldRange - 10)) << "the same distance from the end";
    bool rows = false;
    // A single rectangle has to span the full width from the old top to the new bottom; the top is
    // unchanged because nothing above the paragraph was laid out again.
    for (const QRect &r : box->invalidated)
        rows = rows || (r.top() <= top && r.bottom() >= p.Bottom && r.left() == 0 && r.width() == box->width());
    EXPECT_TRUE(rows);
    EXPECT_GE(box->height(), box->Model().ContentHeight());

    // An embedded box takes the height of its content.
    TVekbox cell(&doc, measurer, nullptr, true, box.get());
    cell.Model().LayoutWidth = 100;
    plat::MemoryStream text("<Z S0 >a<Z S0 >b");
    cell.Model().LoadText(0, &text, nullptr, nullptr);
    cell.Model().ReformatAt(0, 0);
    cell.setGeometry(0, 0, cell.Model().BoxWidth, cell.Model().BoxHeight);
    cell.Model().Paragraphs[0]->Style.SetLineHeight(50);
    cell.Model().RelayoutParagraphsOnly(0, 0);
    // The bottom of the last paragraph counts as a row of the box, hence the one added to get a
    // height.
    EXPECT_EQ(cell.height(), cell.Model().Paragraphs.back()->Bottom + 1);
}

TEST_F(BoxPaint, ANarrowerPageLaysTheTextOutAgain)
{
    auto box = makeBox("<Z S0 >alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    EXPECT_EQ(box->Model().LayoutWidth, 300);
    const std::size_t wide = box->Model().Paragraphs[0]->Lines.size();
    const int oldRange = page.vrange;
    page.vpos = 3;
    page.clientW = 120;
    box->SetBounds(0, 0, 120, 200);
    EXPECT_EQ(box->Model().LayoutWidth, 120);
    EXPECT_GT(box->Model().Paragraphs[0]->Lines.size(), wide);
    EXPECT_GT(page.vrange, oldRange);
    // The same rule as for a taller paragraph: the distance to the end of the text is kept,
    // although the whole text was laid out again.
    EXPECT_EQ(page.vpos, page.vrange + 3 - oldRange);
    EXPECT_GE(box->height(), box->Model().ContentHeight());
    box->SetBounds(0, 0, 5, 200);
    EXPECT_EQ(box->width(), 120) << "never narrower than the page's client width";
}

// A page whose view gets shorter or taller (tool bars come and go, the window is resized) keeps its box over the
// whole text, as wide and as tall as the text was laid out, and lays no paragraph out again for it (each layout of
// a paragraph stops the page's background spelling first: the page counts the stops).
TEST_F(BoxPaint, AShorterOrTallerPageKeepsTheWholeTextWithoutLayingItOut)
{
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "<Z S0 >line";
    // The second ending is a word of 60 letters with nowhere to break, for the case where the text
    // is wider than the page and its width decides the box's.
    for (const std::string &last : {std::string("words"), std::string(60, 'w')}) {
        SCOPED_TRACE(last);
        // The loop below leaves the height at 40, so it is set back before the next box is made.
        page.clientH = 200;
        auto box = makeBox(lines + "<Z S0 >" + last);
        const int content = box->Model().ContentHeight();
        const int wide = std::max(box->Model().ContentWidth, page.clientW);
        ASSERT_GT(content, 400);
        // Read after the box is made, because loading the text lays it out and counts as well.
        const int stops = page.spellStops;
        for (const int h : {150, 50, 2000, 40}) {
            page.clientH = h;
            box->SetBounds(box->x(), box->y(), page.clientW, h);
            EXPECT_EQ(box->height(), std::max(content, h)) << h;
            EXPECT_EQ(box->width(), wide) << h;
        }
        EXPECT_EQ(page.spellStops, stops) << "nothing laid out again";
    }
}

TEST_F(BoxPaint, TheReaderNeverDrawsTheCaret)
{
    auto box = makeBox("<Z S0 >text");
    showActive();
    box->setFocus();
    // The identity holds for the whole program, so it has to be set back. The checks in between
    // are EXPECTs, which go on after a failure, so the line that restores it is reached.
    SetIdentity(ProgramIdentity::readerProgram());
    box->SetSelection(at(*box, 0, 2), at(*box, 0, 2));
    EXPECT_FALSE(box->CaretMark()->Drawn());
    // Neither way of switching the caret on, by toggling or by a timer tick, may get past the
    // identity.
    box->CaretMark()->Toggle();
    box->CaretMark()->BlinkTick();
    EXPECT_FALSE(box->CaretMark()->Drawn());
    SetIdentity(ProgramIdentity::writer());
    box->SetSelection(at(*box, 0, 3), at(*box, 0, 3));
    EXPECT_TRUE(box->CaretMark()->Drawn());
    page.hide();
}

// ---- the selection's repaint

TEST_F(BoxPaint, ChangingTheSelectionRepaintsTheRectanglesItSpans)
{
    auto box = makeBox("<Z S0 >first line<Z S0 >second line");
    const TVekTextPos a1 = at(*box, 0, 1), a4 = at(*box, 0, 4);
    box->SetSelection(a4, a1); // made backwards: the ends are ordered
    ASSERT_EQ(box->invalidated.size(), 1u);
    // The highlight is widened by a pixel on each side: from 10 to 40 it would give x = 9 and a
    // width of 32.
    EXPECT_EQ(box->invalidated[0], QRect(a1.X - 1, a1.Y, a4.X - a1.X + 2, a1.Height));
    EXPECT_EQ(page.refreshes, 1) << "the frame sets in the page are repainted";

    box->invalidated.clear();
    const TVekTextPos b2 = at(*box, 0, 2), c3 = at(*box, 1, 3);
    box->SetSelection(b2, c3);
    ASSERT_GE(box->invalidated.size(), 3u);
    EXPECT_EQ(box->invalidated[0], QRect(a1.X - 1, a1.Y, a4.X - a1.X + 2, a1.Height)) << "the old highlight";
    // In a selection over several lines the first line is repainted to the right edge of the box,
    // and the last one from the left edge up to the selection's end. How many rectangles lie
    // between them is left open, so the last is taken with back().
    EXPECT_EQ(box->invalidated[1], QRect(b2.X - 1, b2.Y, box->width() - b2.X + 2, b2.Height));
    EXPECT_EQ(box->invalidated.back(), QRect(-1, c3.Y, c3.X + 2, c3.Height));

    box->invalidated.clear();
    box->ClearSelection();
    EXPECT_FALSE(box->invalidated.empty());
    EXPECT_FALSE(box->Model().SelectionShown);
    EXPECT_FALSE(box->Model().SelectionExists);
}

// ---- the document's factory

TEST_F(BoxPaint, TheDocumentMakesThePagesBoxThroughTheInstalledFactory)
{
    InstallTextBoxFactory();
    auto stored = doc.Objects().NewObject(testoHtml);
    stored->InitNew();
    stored->NewPrimary().write("<Z S0 >Page text", 16);
    // Version 2 is needed for the text to load; the box refuses version 1.
    vek::PageEdit(*stored).SetTextVersion(2);
    vek::PageEdit(*stored).SetBackColor(RGBColor(1, 2, 3));
    vek::PageEdit(*stored).SetFixedBackground(true);
    TVekoggetto *registered = doc.Objects().Register(std::move(stored));
    std::unique_ptr<TVektesto> copy = registered->CreateWorkingPage(0, false, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    // An empty entry takes index 0, so the index 1 expected below shows that the box keeps the
    // number it was registered under and not a default of zero.
    page.registry.Add(nullptr); // index 0 taken by something else on the page
    auto *box = qobject_cast<TVekbox *>(copy->CreateControl(&page));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &page);
    EXPECT_EQ(box->Page(), &page);
    // The box works on the copy made for the page, not on the stored object.
    EXPECT_EQ(box->Model().PageText, copy.get());
    EXPECT_EQ(box->Model().RegistryIndex, 1);
    EXPECT_EQ(box->GetUndoIndex(), 1);
    EXPECT_EQ(box->Model().BackColor, RGBColor(1, 2, 3));
    EXPECT_TRUE(box->Model().FixedBackground);
    EXPECT_TRUE(box->Model().TextLoaded);
    ASSERT_EQ(box->Model().Paragraphs.size(), 1u);
    EXPECT_EQ(box->Model().Paragraphs[0]->Text, "Page text");
    EXPECT_EQ(box->width(), page.clientW);
    EXPECT_EQ(page.frameSet().current, box);

    // A view whose page is no widget gets no box.
    struct NoWidget : TVekPageModel {
        // A plain QObject, so a cast to QWidget fails and there is no parent to put a box in.
        QObject page;
        int RegisterControl(QObject *) override { return 0; }
        bool IsReadOnly() const override { return false; }
        QObject *PageObject() override { return &page; }
        QPointer<QObject> GuardedPageObject() override { return &page; }
    } noWidget;
    EXPECT_EQ(CreateTextBoxFor(*copy, noWidget), nullptr);
    // The box's model points to the copy, so the box is released while the copy still exists. The
    // pointer to the box must not be used afterwards.
    copy->FreeControl();
}

TEST_F(BoxPaint, AVersionOneTextIsRefusedAndTheBoxStaysEmpty)
{
    testing_support::ScriptedPrompter prompter;
    // Announced before the load, which is what brings up the message.
    prompter.expectMessage("baco; testo ver 1 ancora pres in vekBox!");
    auto text = std::make_unique<TVektesto>();
    text->NewPrimary().write("<Z S0 >old", 10);
    vek::PageEdit(*text).SetTextVersion(1);
    Box box(&doc, measurer, &host, false, &page);
    box.SetPage(&page);
    // A plain pointer to the text, which is declared before the box and therefore outlives it.
    box.Model().PageText = text.get();
    box.LoadFromPage();
    EXPECT_TRUE(box.Model().Paragraphs.empty());
    EXPECT_FALSE(box.Model().TextLoaded);
}

// ---- one painter for the widget and any other device

TEST_F(BoxPaint, TheWidgetAndThePainterOnAPicturePaintTheSamePixels)
{
    auto box = makeBox("<Z S0 c2050C0 s16 y1 >Title<Z S0 >Body text that wraps over more than one line of the box, "
                       "with a <$00000005>link<%> and <Y g1 >bold<Y > words.<Z S0 N6 l40 >one<Z S0 N6 l40 >two");
    // Given to the model directly, without going through the box, so that the selection is there
    // for both paintings and nothing else of the widget changes.
    box->Model().SetSelectionEnds(at(*box, 1, 5), at(*box, 1, 12));
    box->Model().SelectionShown = true;
    box->SetBackColor(RGBColor(250, 250, 235));
    const QImage fromWidget = grab(*box);

    // The pixels of a new QImage are undefined, so the comparison also shows that the painter
    // fills the whole area. The format has to be the one grab() converts to.
    QImage onPicture(box->size(), QImage::Format_RGB32);
    {
        // The inner block ends the painter before the picture is read.
        QPainter painter(&onPicture);
        TVekboxPainter(box->Model()).Paint(painter, onPicture.rect(), box->PaintOptions());
    }
    EXPECT_EQ(fromWidget, onPicture);
}

// ---- the rendered page, for a person to look at

TEST_F(BoxPaint, RendersTheFixturePageToAPicture)
{
    page.clientW = 520;
    page.clientH = 420;
    page.resize(520, 420);
    auto box = makeBox("<Z S0 c2050C0 s16 y1 >Quillmere sample page"
                       "<Z S0 C0000FF Y4 >This paragraph is plain body text that wraps across more than one line, so "
                       "the layout shows its line breaks, with a <$00000005>link to another page<%> in the middle."
                       "<Z S0 N6 l40 >First numbered item<Z S0 N6 l40 >Second numbered item"
                       "<Z S0 N6 l40 >Third numbered item<Z S0 N10 l40 >A bulleted item"
                       "<Z S0 N10 l40 >Another bulleted item<Z S0 A2 >Centred text<Z S0 A1 >Right-aligned text"
                       "<Z S0 >Mixed <Y g1 >bold<Y > and <Y i1 >italic<Y > and <Y c00A000 >green<Y > runs, with a "
                       "mispelled wrod.<Z S0 >The caret blinks after this word here.");
    box->SetBackColor(RGBColor(255, 253, 240));
    // Paragraphs count from the title at 0; the three numbered, two bulleted and two aligned ones
    // bring the mixed paragraph to 9 and the last one to 10.
    TVekparag &mixed = *box->Model().Paragraphs[9];
    mixed.SpellMarks = std::string(mixed.Text.size(), ' ');
    const std::size_t typo = mixed.Text.find("mispelled");
    ASSERT_NE(typo, std::string::npos);
    // The 9 letters of "mispelled" are marked; the blank after them stays unmarked and the 4
    // letters of "wrod" follow from offset 10, without the full stop.
    for (std::size_t i = typo; i < typo + 9; ++i)
        mixed.SpellMarks[i] = '!';
    for (std::size_t i = typo + 10; i < typo + 14; ++i)
        mixed.SpellMarks[i] = '!';

    showActive();
    box->setFocus();
    const int bar = static_cast<int>(box->Model().Paragraphs[10]->Text.find(" here"));
    box->SetSelection(at(*box, 10, bar), at(*box, 10, bar));
    ASSERT_TRUE(box->CaretMark()->Drawn());
    // The highlight and the caret together: the selection is given to the model alone, so the caret stays on.
    const std::string &body = box->Model().Paragraphs[1]->Text;
    const int from = static_cast<int>(body.find("plain body"));
    // 15 characters make up "plain body text". Going through SetSelection would stop the caret's
    // blinking and take it off the picture.
    box->Model().SetSelectionEnds(at(*box, 1, from), at(*box, 1, from + 15));
    box->Model().SelectionShown = true;

    const QImage img = grab(*box);
    // Saving a picture does not create folders, so the path has to exist first.
    QDir().mkpath(PM_RENDER_DIR);
    const QString path = QString(PM_RENDER_DIR) + "/box.png";
    ASSERT_TRUE(img.save(path));
    // A low limit that just rules out an empty page; the look itself is left to the person who
    // opens the picture.
    EXPECT_GT(countPixels(img, img.rect(), dark), 500) << "text was drawn";
    EXPECT_GT(countPixels(img, img.rect(),
                          [&](const QColor &c) { return c == rgb(box->palette().color(QPalette::Highlight)); }),
              100);
    page.hide();
}

} // namespace
