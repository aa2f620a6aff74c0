#include "foundation/OxRulerView.h"

#include "foundation/tests/Rendered.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kDownX = 5; // where the tests grab a marker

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
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    TOxMarkerModel &model(TOxMarkerId id) { return ruler->Model().Marker(id); }
    void press(TOxMarkerId id) { QTest::mousePress(ruler->MarkerWidget(id), Qt::LeftButton, {}, QPoint(kDownX, 3)); }
    // A mouse move that asks the dragged marker for position V.
    void moveTo(TOxMarkerId id, int v)
    {
        QWidget *m = ruler->MarkerWidget(id);
        const QPointF local(v - model(id).Position + kDownX, 3);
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
    for (int move = 1; move <= TOxMarkerModel::kResist; ++move) {
        r.moveTo(mkRight, 230);
        EXPECT_EQ(right.Position, 200) << "move " << move;
        EXPECT_FALSE(right.OutOfRange());
        EXPECT_EQ(r.ruler->MarkerWidget(mkRight)->x(), 195) << "pressed against the end, 2 pixels beyond it";
    }
    r.moveTo(mkRight, 230);
    EXPECT_TRUE(right.OutOfRange());
    EXPECT_EQ(right.Position, 230);
    EXPECT_EQ(r.ruler->MarkerWidget(mkRight)->x(), 197);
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
    EXPECT_EQ(r.model(mkRight).Position, std::max(r.model(mkIndent).Position, r.model(mkLeftIndent).Position));
    r.release(mkRight);
}

TEST(Ruler, UnitChangeKeepsPositionsAndSizesAreChecked)
{
    Ruler r;
    r.ruler->SetMargLeft(10);
    r.ruler->SetIndent(5);
    r.ruler->SetMargRight(20);
    int before[4];
    for (int id = mkIndent; id <= mkRight; ++id)
        before[id] = r.model(TOxMarkerId(id)).Position;
    r.ruler->SetUnitOfMeasure(umInches);
    EXPECT_EQ(r.ruler->Model().Divisions(), 12);
    for (int id = mkIndent; id <= mkRight; ++id)
        EXPECT_EQ(r.model(TOxMarkerId(id)).Position, before[id]) << id;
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
    EXPECT_EQ(r.model(mkRight).Position, 300 - r.ruler->Model().ToPixels(2));
    r.ruler->SetWindowStartOfs(20);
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
    const int expected = r.page->mapFromGlobal(r.ruler->MarkerWidget(mkLeftMargin)->mapToGlobal(QPoint(4, 0))).x();
    EXPECT_EQ(guide->x(), expected);
    EXPECT_EQ(guide->height(), r.page->height());
    EXPECT_TRUE(guide->testAttribute(Qt::WA_TransparentForMouseEvents));
    r.release(mkLeftMargin);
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
    EXPECT_EQ(DarkPixels(plain, plain.rect()), 0) << "without controls only the background";
}
