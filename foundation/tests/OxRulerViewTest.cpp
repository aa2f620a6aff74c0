/*
 * Puts real rulers and panels in windows and compares the model's positions, the widgets' geometry
 * and the pixels of grabbed images. The drag tests share one arrangement of a window, a ruler and
 * a page, and send press, moves and release in that order as synthetic mouse events. The tests of
 * ticks and numbers take the expected places from the ruler's own Scale and look for them in the
 * image. The panel tests compare a grabbed panel with its tile picture pixel by pixel.
 */
#include "foundation/OxRulerView.h"

#include "foundation/WOxSplitView.h"
#include "foundation/tests/Rendered.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kDownX = 5; // where the tests grab a marker

// A ruler 10 pixels in from the window's left, above a page that its guide line is drawn on. Both
// are children of the window, which deletes them. The ruler's band is 200 pixels long at first,
// with the right marker at its end.
struct Ruler {
    QWidget window;
    QWidget *page;
    TOxRuler *ruler;
    Ruler()
    {
        window.resize(320, 200);
        ruler = new TOxRuler(&window);
        ruler->setGeometry(10, 0, 300, 20);
        page = new QWidget(&window);
        page->setGeometry(0, 30, 320, 170);
        ruler->OnGetTarget = [this](QObject *, QWidget *&t) { t = page; };
        window.show();
        // EXPECT, as the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    TOxMarkerModel &model(TOxMarkerId id) { return ruler->Model().Marker(id); }
    void press(TOxMarkerId id) { QTest::mousePress(ruler->MarkerWidget(id), Qt::LeftButton, {}, QPoint(kDownX, 3)); }
    // A mouse move that asks the dragged marker for position V.
    void moveTo(TOxMarkerId id, int v)
    {
        QWidget *m = ruler->MarkerWidget(id);
        // The drag is relative to the point grabbed, so the wanted shift is added to kDownX: for a
        // marker at 200 asked to go to 230, x is 230 - 200 + 5 = 35. The current position is read
        // anew, so repeating a request that was refused asks for the same place again.
        const QPointF local(v - model(id).Position + kDownX, 3);
        // A move has no button of its own; the held left button goes into the buttons argument.
        // sendEvent delivers at once, so the result can be checked right after.
        QMouseEvent move(QEvent::MouseMove, local, m->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m, &move);
    }
    void release(TOxMarkerId id)
    {
        QTest::mouseRelease(ruler->MarkerWidget(id), Qt::LeftButton, {}, QPoint(kDownX, 3));
    }
};

} // namespace

TEST(Ruler, RightMarkerResistsThenGoesOutOfRangeAndComesBack)
{
    Ruler r;
    int stops = 0;
    r.ruler->OnRightChangedAfterMove = [&](QObject *) { ++stops; };
    TOxMarkerModel &right = r.model(mkRight);
    EXPECT_EQ(right.Position, 200);
    r.press(mkRight);
    EXPECT_TRUE(r.ruler->HintWindow()->isVisible());
    EXPECT_TRUE(r.ruler->GhostWidget(mkRight)->isVisible());
    // The first kResist moves past the end are swallowed; the next one lets the marker out.
    for (int move = 1; move <= TOxMarkerModel::kResist; ++move) {
        r.moveTo(mkRight, 230);
        EXPECT_EQ(right.Position, 200) << "move " << move;
        EXPECT_FALSE(right.OutOfRange());
        EXPECT_EQ(r.ruler->MarkerWidget(mkRight)->x(), 195) << "pressed against the end, 2 pixels beyond it";
    }
    r.moveTo(mkRight, 230);
    EXPECT_TRUE(right.OutOfRange());
    EXPECT_EQ(right.Position, 230);
    // The model holds 230, but the widget stands only 2 pixels past the 195 of the end position.
    EXPECT_EQ(r.ruler->MarkerWidget(mkRight)->x(), 197);
    // The margin is measured from the band's end, so 230 on a band of 200 makes it negative.
    EXPECT_LT(r.ruler->Model().MargRight(), 0.0f);
    r.release(mkRight);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(r.ruler->HintWindow()->isVisible());
    EXPECT_FALSE(r.ruler->GhostWidget(mkRight)->isVisible());

    QTest::mouseDClick(r.ruler->MarkerWidget(mkRight), Qt::LeftButton, {}, QPoint(kDownX, 3));
    EXPECT_FALSE(right.OutOfRange());
    EXPECT_EQ(right.Position, 200);
    EXPECT_EQ(r.ruler->Model().MargRight(), 0.0f);
    EXPECT_EQ(r.ruler->MarkerWidget(mkRight)->x(), 195);

    // A marker without an allowance stops at its limit at once.
    r.press(mkIndent);
    r.moveTo(mkIndent, 250);
    EXPECT_EQ(r.model(mkIndent).Position, 200);
    EXPECT_FALSE(r.model(mkIndent).OutOfRange());
    r.release(mkIndent);
}

TEST(Ruler, LeftIndentKeepsTheFirstLineAndTheMarginCarriesIt)
{
    Ruler r;
    r.ruler->SetMargLeft(10);
    r.ruler->SetIndent(5);
    const int firstLine = r.model(mkIndent).Position;
    EXPECT_EQ(firstLine, r.ruler->Model().ToPixels(15));

    int indentAndLeft = 0;
    r.ruler->OnIAndLChangedAfterMove = [&](QObject *) { ++indentAndLeft; };
    r.press(mkLeftIndent);
    r.moveTo(mkLeftIndent, 20);
    EXPECT_EQ(r.model(mkLeftIndent).Position, 20);
    EXPECT_EQ(r.model(mkLeftMargin).Position, 20) << "the margin box follows the left indent";
    EXPECT_EQ(r.model(mkIndent).Position, firstLine) << "the first line keeps its place";
    // The left margin is now 20 pixels, about 5.29 millimetres, so the indent grew from 5 to about
    // 9.71 to keep the sum at 15.
    EXPECT_NEAR(r.ruler->Model().MargLeft() + r.ruler->Model().Indent(), 15.0f, 0.01f);
    r.release(mkLeftIndent);
    EXPECT_EQ(indentAndLeft, 1);

    // The margin box moves the left indent and the first line with it.
    const int indentPixels = firstLine - 20;
    r.press(mkLeftMargin);
    r.moveTo(mkLeftMargin, 40);
    EXPECT_EQ(r.model(mkLeftIndent).Position, 40);
    EXPECT_NEAR(r.model(mkIndent).Position, 40 + indentPixels, 1);
    r.release(mkLeftMargin);

    // The right marker cannot pass the indents; dragging below 0 is allowed only after resisting.
    r.press(mkRight);
    r.moveTo(mkRight, 10);
    // The limit is the further right of the two indents, here the first line.
    EXPECT_EQ(r.model(mkRight).Position, std::max(r.model(mkIndent).Position, r.model(mkLeftIndent).Position));
    r.release(mkRight);
}

TEST(Ruler, UnitChangeKeepsPositionsAndSizesAreChecked)
{
    Ruler r;
    r.ruler->SetMargLeft(10);
    r.ruler->SetIndent(5);
    r.ruler->SetMargRight(20);
    // Indexed by marker id, so mkIndent to mkRight have to be consecutive and stay within 0 to 3.
    int before[4];
    for (int id = mkIndent; id <= mkRight; ++id)
        before[id] = r.model(TOxMarkerId(id)).Position;
    r.ruler->SetUnitOfMeasure(umInches);
    EXPECT_EQ(r.ruler->Model().Divisions(), 12);
    for (int id = mkIndent; id <= mkRight; ++id)
        EXPECT_EQ(r.model(TOxMarkerId(id)).Position, before[id]) << id;
    // The margins are converted while the markers stay: 10 millimetres become 10 / 25.4 = 0.394
    // inches.
    EXPECT_NEAR(r.ruler->Model().MargLeft(), 10 / 25.4, 1e-4);
    r.ruler->SetUnitOfMeasure(umPoints);
    EXPECT_EQ(r.ruler->Model().Divisions(), 12);
    r.ruler->SetUnitOfMeasure(umCentimetres);
    EXPECT_EQ(r.ruler->Model().Divisions(), 10);
    EXPECT_NEAR(r.ruler->Model().MargLeft(), 1.0, 1e-3);

    r.ruler->SetWindowSize(-5);
    EXPECT_EQ(r.ruler->Model().WindowSize(), 200);
    r.ruler->SetWindowSize(300);
    EXPECT_EQ(r.model(mkRight).MaxPos(), 300);
    // The right margin is kept, not the position: the 2 is the 20 millimetres from above, in
    // centimetres by now.
    EXPECT_EQ(r.model(mkRight).Position, 300 - r.ruler->Model().ToPixels(2));
    r.ruler->SetWindowStartOfs(20);
    // The marker's widget begins 5 pixels left of the position it marks, which itself counts from
    // the band's start.
    EXPECT_EQ(r.ruler->MarkerWidget(mkRight)->x(), 20 + r.model(mkRight).Position - 5);
    r.ruler->SetShowControls(false);
    EXPECT_FALSE(r.ruler->MarkerWidget(mkIndent)->isVisible());
}

TEST(Ruler, GuideLineFollowsTheMarkerOverThePage)
{
    Ruler r;
    EXPECT_EQ(r.ruler->GuideLine(), nullptr);
    r.press(mkLeftMargin);
    r.moveTo(mkLeftMargin, 50);
    QWidget *guide = r.ruler->GuideLine();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->parentWidget(), r.page);
    EXPECT_TRUE(guide->isVisible());
    // Through global coordinates, since marker and page have different parents and the ruler
    // begins 10 pixels right of the page.
    const int expected = r.page->mapFromGlobal(r.ruler->MarkerWidget(mkLeftMargin)->mapToGlobal(QPoint(4, 0))).x();
    EXPECT_EQ(guide->x(), expected);
    EXPECT_EQ(guide->height(), r.page->height());
    EXPECT_TRUE(guide->testAttribute(Qt::WA_TransparentForMouseEvents));
    r.release(mkLeftMargin);
    // Hidden, not deleted: the pointer taken during the drag is still used here.
    EXPECT_FALSE(guide->isVisible());
}

TEST(Ruler, Rendered)
{
    Ruler r;
    r.ruler->SetWindowStartOfs(20);
    r.ruler->SetWindowSize(260);
    r.ruler->SetMargLeft(10);
    r.ruler->SetIndent(5);
    r.ruler->SetMargRight(15);
    const QImage image = r.ruler->grab().toImage();
    EXPECT_TRUE(SaveRendering(image, "ruler"));
    EXPECT_GT(DarkPixels(image, QRect(20, 3, 260, 14)), 50) << "ticks, numbers and markers are drawn";
    r.ruler->SetShowControls(false);
    const QImage plain = r.ruler->grab().toImage();
    // The scale goes along with the markers, so the whole image has to be free of dark pixels.
    EXPECT_EQ(DarkPixels(plain, plain.rect()), 0) << "without controls only the background";
}

TEST(Ruler, TicksAndNumbersStandOnTheSideTheMarkKindSays)
{
    for (const TMarkKind kind : {posA, posB}) {
        SCOPED_TRACE(kind == posA ? "posA" : "posB");
        Ruler r;
        for (int id = mkIndent; id <= mkRight; ++id)
            r.ruler->MarkerWidget(TOxMarkerId(id))->hide();
        r.ruler->SetMarkKind(kind);
        const TOxRulerScale scale = r.ruler->Scale(); // the markers are hidden: the scale alone
        // Two numbers, ten ticks apart, also guarantee the ticks 0, 4 and 9 used below.
        ASSERT_GE(scale.Numbers.size(), 2u);
        const QImage image = r.ruler->grab().toImage();
        EXPECT_TRUE(SaveRendering(image, kind == posA ? "ruler-posA" : "ruler-posB"));
        const auto colourOf = [](const TOxRulerTick &t) {
            return t.Dark ? qRgb(0, 0, 0) : ToQColor(clBtnShadow).rgb();
        };
        // Every tick starts on the side the kind says.
        for (const TOxRulerTick &t : scale.Ticks)
            EXPECT_EQ(image.pixel(t.Pos, t.From), colourOf(t)) << "tick at " << t.Pos;
        // The first plain, half and whole ticks are lines of their lengths; a whole tick ends on the band's edge,
        // which the bevel draws over.
        for (const int i : {0, 4, 9}) {
            const TOxRulerTick &t = scale.Ticks[i];
            // Ticks run up for posA and down for posB, hence the signed step; the loop stops one
            // step after the last pixel compared. A whole tick from 15 to 3 is compared from 15 to
            // 4.
            const int step = t.To > t.From ? 1 : -1, end = i == 9 ? t.To - step : t.To;
            for (int y = t.From; y != end + step; y += step)
                EXPECT_EQ(image.pixel(t.Pos, y), colourOf(t)) << "tick at " << t.Pos << ", y " << y;
            if (i != 9) {
                EXPECT_NE(image.pixel(t.Pos, t.To + step), colourOf(t)) << "tick at " << t.Pos << " ends at " << t.To;
            }
        }
        // Numbers beside their ticks: along the top for posA, along the bottom for posB.
        const int h = r.ruler->height(), text = r.ruler->fontMetrics().height();
        for (const TOxRulerNumber &n : scale.Numbers) {
            EXPECT_EQ(n.Across, kind == posA ? 3 : h - text - 5);
            // Both boxes start 2 pixels right of the tick, so the dark tick itself is not counted.
            // At a height of 20 the upper one takes the rows 3 to 9 and the lower one 10 to 16.
            const QRect upper(n.Pos + 2, 3, 8, h / 2 - 3), lower(n.Pos + 2, h / 2, 8, h / 2 - 3);
            EXPECT_GT(DarkPixels(image, kind == posA ? upper : lower), 0) << "number at " << n.Pos;
        }
    }
}

TEST(Ruler, MarkersMoveAndStopAlikeForBothMarkKinds)
{
    for (const TMarkKind kind : {posA, posB}) {
        SCOPED_TRACE(kind == posA ? "posA" : "posB");
        Ruler r;
        r.ruler->SetMarkKind(kind);
        r.ruler->SetMargRight(10);
        const int right = r.model(mkRight).Position;
        r.press(mkIndent);
        r.moveTo(mkIndent, 60);
        EXPECT_EQ(r.model(mkIndent).Position, 60);
        r.moveTo(mkIndent, right + 40);
        EXPECT_EQ(r.model(mkIndent).Position, right) << "the first line stops at the right margin";
        r.release(mkIndent);
        r.press(mkRight);
        // The first line stands at the right margin since the move above, so there is no room to
        // the left.
        r.moveTo(mkRight, 5);
        EXPECT_EQ(r.model(mkRight).Position, right) << "the right margin stops at the first line";
        r.release(mkRight);
        EXPECT_EQ(r.ruler->MarkerWidget(mkIndent)->y(), 0);
        EXPECT_EQ(r.ruler->MarkerWidget(mkLeftIndent)->y(), 20 - 3 - 11);
        EXPECT_EQ(r.ruler->MarkerWidget(mkLeftMargin)->y(), 20 - 3 - 4);
    }
}

TEST(Ruler, VerticalRulerPaintsItsScaleDownwards)
{
    QWidget window;
    window.resize(200, 320);
    auto *panel = new TAlignedPanel(&window);
    panel->setGeometry(0, 0, 200, 320);
    auto *ruler = new TOxRuler(panel);
    ruler->SetRulerKind(rbVertical);
    EXPECT_EQ(ruler->size(), QSize(20, 200)) << "width and height exchanged";
    ruler->resize(20, 300);
    ruler->SetAlignRuler(TAlign::alTop);
    EXPECT_EQ(ruler->AlignRuler(), TAlign::alNone) << "a vertical ruler does not lie along the top";
    ruler->SetAlignRuler(TAlign::alRight);
    EXPECT_EQ(ruler->AlignRuler(), TAlign::alRight);
    // The panel's width of 200 less the ruler's 20 gives 180; the ruler's length of 300 gives way
    // to the panel's 320.
    EXPECT_EQ(ruler->geometry(), QRect(180, 0, 20, 320)) << "along the right side of its panel";
    ruler->SetWindowSize(280);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(ruler->MarkerWidget(mkIndent)->isVisible()) << "the markers belong to a horizontal ruler";

    const QImage image = ruler->grab().toImage();
    EXPECT_TRUE(SaveRendering(image, "ruler-vertical"));
    const TOxRulerScale scale = ruler->Scale();
    // Numbers 10 to 60: a number needs room for the next one, and 70 at 264 is still inside the
    // 280 pixels, but 80 at 302 is not.
    ASSERT_EQ(scale.Numbers.size(), 6u);
    const TOxRulerTick whole = scale.Ticks[9];
    ASSERT_EQ(whole.Pos, scale.Numbers[0].Pos);
    // On a vertical ruler Pos is the row, and From and To are columns.
    for (int x = whole.To + 1; x <= whole.From; ++x) // its far end lies on the band's edge, under the bevel
        EXPECT_EQ(image.pixel(x, whole.Pos), qRgb(0, 0, 0)) << "the tick runs across at " << x;
    // The number is centred across the ruler, just below its tick.
    const int text = ruler->fontMetrics().height();
    EXPECT_GT(DarkPixels(image, QRect(3, whole.Pos + 1, 14, text - 1)), 0);
    EXPECT_EQ(DarkPixels(image, QRect(3, whole.Pos - text, 14, text - 1)), 0);

    ruler->SetRulerKind(rbHorizontal);
    // The right side does not suit a horizontal ruler, so the alignment is dropped when width and
    // height are exchanged back.
    EXPECT_EQ(ruler->AlignRuler(), TAlign::alNone);
    EXPECT_EQ(ruler->size(), QSize(320, 20));
    EXPECT_TRUE(ruler->MarkerWidget(mkIndent)->isVisible());
}

namespace {

// An 8 x 6 picture in which every pixel differs, its bottom-left one green.
QImage tilePicture()
{
    QImage picture(8, 6, QImage::Format_RGB32);
    // The largest values are 30 * 7 = 210 and 40 * 5 = 200, so no colour channel overflows and a
    // shift by a single pixel shows.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, qRgb(30 * x, 40 * y, 200));
    // The bottom-left pixel is the key colour that a transparent background replaces.
    picture.setPixel(0, 5, qRgb(0, 255, 0));
    return picture;
}

// The first pixel of Image that is not the tile picture's pixel on a grid through -AlignTo, or (-1, -1).
QPoint firstMismatch(const QImage &image, const QImage &tile, QPoint alignTo)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The remainder of a negative number is negative in C++, so the width is added and the
            // remainder taken again. With alignTo 12 and a width of 8, x 0 falls on column 4.
            const int tx = ((x + alignTo.x()) % tile.width() + tile.width()) % tile.width();
            const int ty = ((y + alignTo.y()) % tile.height() + tile.height()) % tile.height();
            if (image.pixel(x, y) != tile.pixel(tx, ty))
                return {x, y};
        }
    return {-1, -1};
}

} // namespace

TEST(Panel, TilesItsPictureAcrossItsWholeAreaWhenItGrows)
{
    struct Case {
        bool trick;
        QPoint alignTo; // the panel at (5, 3) in a box at (7, 11) of the window
    };
    // Aligned with the parent, the offset is the panel's own (5, 3); aligned with the parent's
    // parent, the box's is added: 7 + 5 = 12 and 11 + 3 = 14.
    for (const Case c : {Case{false, {5, 3}}, Case{true, {12, 14}}}) {
        SCOPED_TRACE(c.trick ? "aligned with the parent's parent" : "aligned with the parent");
        QWidget window;
        window.resize(300, 200);
        auto *box = new QWidget(&window);
        box->setGeometry(7, 11, 280, 180);
        auto *panel = new TOxPanel(box);
        panel->move(5, 3);
        EXPECT_EQ(panel->size(), QSize(100, 40));
        panel->SetBackgroundTrick(c.trick);
        panel->SetBackground(tilePicture());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(firstMismatch(panel->grab().toImage(), tilePicture(), c.alignTo), QPoint(-1, -1));
        // No multiple of the 8 x 6 tile, so cut tiles at the right and bottom edges are compared
        // too.
        panel->resize(173, 95);
        const QImage grown = panel->grab().toImage();
        EXPECT_EQ(firstMismatch(grown, tilePicture(), c.alignTo), QPoint(-1, -1));
        if (c.trick) {
            EXPECT_TRUE(SaveRendering(grown, "panel-tiled"));
        }
    }
}

TEST(Panel, TransparentPictureLetsThePanelColourThroughItsKeyColour)
{
    QWidget window;
    window.resize(200, 100);
    auto *panel = new TOxPanel(&window);
    panel->SetBackgroundTrick(false);
    EXPECT_EQ(panel->grab().toImage().pixel(10, 10), ToQColor(clBtnFace).rgb()) << "no picture: the colour";
    panel->SetBackground(tilePicture());
    panel->SetBackgroundTransparent(true);
    panel->SetColor(clRed);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QImage expected = tilePicture();
    expected.setPixel(0, 5, qRgb(255, 0, 0));
    EXPECT_EQ(firstMismatch(panel->grab().toImage(), expected, {}), QPoint(-1, -1));
    panel->SetColor(clYellow);
    // The picture is not set again: a tile made for red has to be replaced when the colour
    // changes.
    expected.setPixel(0, 5, qRgb(255, 255, 0));
    EXPECT_EQ(firstMismatch(panel->grab().toImage(), expected, {}), QPoint(-1, -1)) << "the new colour shows";
    panel->SetBackgroundTransparent(false);
    EXPECT_EQ(firstMismatch(panel->grab().toImage(), tilePicture(), {}), QPoint(-1, -1));
}
