// The splitter bars and the margin panel offscreen: drags by the mouse resize the target within its limits, a
// filling target is refused, the striped bar keeps a sound step, and the margin panel paints only with a margin.
#include "foundation/WOxSplitView.h"
#include "foundation/ColorIdents.h"
#include "foundation/tests/Rendered.h"
#include "testing/WidgetEvents.h"

#include <gtest/gtest.h>

namespace {

using testing_support::SendMouse;

// A 400 x 300 panel with a left-aligned target of 100 pixels, the bar after it and a filling rest.
struct SplitFixture {
    TAlignedPanel parent;
    QWidget *target = new QWidget(&parent);
    TWOxSplit *bar = new TWOxSplit(&parent);
    QWidget *rest = new QWidget(&parent);
    SplitFixture()
    {
        parent.resize(400, 300);
        target->resize(100, 300);
        TAlignedPanel::SetAlign(target, TAlign::alLeft);
        bar->move(100, 0);
        bar->resize(5, 300);
        TAlignedPanel::SetAlign(rest, TAlign::alClient);
        bar->SetTargetControl(target);
        parent.show();
    }
    // Presses the bar at its left edge, moves the mouse to each offset in turn and releases it (the drag point is
    // the mouse's place in the bar).
    void drag(std::initializer_list<int> offsets)
    {
        SendMouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, {0, 10});
        int last = 0;
        for (int dx : offsets)
            SendMouse(bar, QEvent::MouseMove, Qt::LeftButton, {last = dx, 10});
        SendMouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, {last, 10});
    }
};

TEST(WOxSplitViewTest, ADragResizesTheTargetAndTheRestFollows)
{
    SplitFixture f;
    EXPECT_TRUE(f.bar->Vertical());
    EXPECT_EQ(TAlignedPanel::AlignOf(f.bar), TAlign::alLeft); // the bar takes its target's side
    f.drag({});
    EXPECT_EQ(f.target->width(), 100); // pressed and released without moving: unchanged
    f.drag({20, 60});
    EXPECT_EQ(f.target->width(), 160);
    EXPECT_EQ(f.bar->x(), 160);
    EXPECT_EQ(f.rest->geometry(), QRect(165, 0, 235, 300));
    EXPECT_FALSE(f.bar->Splitting());
    EXPECT_EQ(f.bar->DragPoint(), QPoint(0, 0));
}

TEST(WOxSplitViewTest, TheLimitsStopTheLineAndTheTargetGetsExactlyTheLimit)
{
    SplitFixture f;
    f.bar->SetMintargetlimit(30);
    std::vector<QRect> lines;
    f.bar->OnEndingSplit = [&](TWOxSplit *s) { lines.push_back(s->DragLineRect()); };
    f.drag({-20, -95}); // one jump past the minimum
    EXPECT_EQ(f.target->width(), 30);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].left(), 30); // the line stood at the limit

    f.bar->SetMaxTargetLimit(50);
    f.drag({400});
    EXPECT_EQ(f.target->width(), 350); // 400 pixels less 50
}

TEST(WOxSplitViewTest, EventsComeInTheirOrderAndShiftOrNoSizingMeansNoDrag)
{
    SplitFixture f;
    std::vector<std::string> log;
    f.bar->OnBeginSplit = [&](TWOxSplit *) { log.emplace_back("begin"); };
    f.bar->OnMoveSplit = [&](TWOxSplit *) { log.emplace_back("move"); };
    f.bar->OnEndingSplit = [&](TWOxSplit *) { log.emplace_back("ending"); };
    f.bar->OnEndSplit = [&](TWOxSplit *) { log.emplace_back("end"); };
    f.drag({10});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "move", "ending", "end"}));
    log.clear();
    SendMouse(f.bar, QEvent::MouseButtonPress, Qt::LeftButton, {2, 10}, Qt::ShiftModifier);
    EXPECT_FALSE(f.bar->Splitting());
    SendMouse(f.bar, QEvent::MouseButtonRelease, Qt::LeftButton, {2, 10});
    f.bar->SetSizeable(false);
    f.drag({30});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(f.target->width(), 110);
}

TEST(WOxSplitViewTest, AFillingTargetIsRefusedAndATargetGoneMidDragEndsTheDrag)
{
    SplitFixture f;
    f.bar->SetTargetControl(f.rest);
    EXPECT_EQ(f.bar->TargetControl(), nullptr);
    EXPECT_EQ(TAlignedPanel::AlignOf(f.bar), TAlign::alNone);
    f.drag({30});
    EXPECT_EQ(f.target->width(), 100);

    f.bar->SetTargetControl(f.target);
    SendMouse(f.bar, QEvent::MouseButtonPress, Qt::LeftButton, {2, 10});
    ASSERT_TRUE(f.bar->Splitting());
    delete f.target;
    EXPECT_FALSE(f.bar->Splitting());
    EXPECT_EQ(f.bar->TargetControl(), nullptr);
    SendMouse(f.bar, QEvent::MouseButtonRelease, Qt::LeftButton, {20, 10});
}

TEST(WOxSplitViewTest, TheFrameBarStandsAtItsTargetsFarEdge)
{
    TAlignedPanel parent;
    parent.resize(200, 200);
    auto *target = new QWidget(&parent);
    target->setGeometry(0, 0, 200, 70);
    TAlignedPanel::SetAlign(target, TAlign::alTop);
    auto *bar = new TVekSplit(&parent);
    EXPECT_EQ(bar->size(), QSize(3, 3));
    bar->SetTargetControl(target);
    EXPECT_FALSE(bar->Vertical());
    EXPECT_EQ(bar->y(), 70);
}

TEST(WOxSplitViewTest, TheStripedBarIgnoresUnsoundStepsAndPaintsItsStripes)
{
    TAlignedPanel parent;
    parent.resize(200, 100);
    auto *edge = new QWidget(&parent);
    edge->resize(200, 0);
    TAlignedPanel::SetAlign(edge, TAlign::alTop);
    auto *bar = new TTigerSplit(&parent);
    bar->resize(200, 9);
    bar->SetTargetControl(edge);
    bar->SetTigerBevel(TPanelBevel::bvRaised);
    for (int bad : {0, -4})
        bar->SetLineStep(bad);
    EXPECT_EQ(bar->LineStep(), 10);
    bar->SetLineStep(20);
    EXPECT_EQ(bar->LineStep(), 20);
    const QImage image = bar->grab().toImage();
    SaveRendering(image, "tiger_split");
    EXPECT_EQ(image.pixelColor(40, 4), ToQColor(clBtnHighlight)); // stripe at 2 x 20
    EXPECT_EQ(image.pixelColor(41, 4), ToQColor(clBtnShadow));
    EXPECT_EQ(image.pixelColor(50, 4), ToQColor(clBtnFace));
}

TEST(WOxSplitViewTest, TheMarginPanelIsOpaqueOnlyWithAMarginAndItsChildrenStayInside)
{
    QWidget back;
    back.resize(120, 80);
    back.setAutoFillBackground(true);
    QPalette pal = back.palette();
    pal.setColor(QPalette::Window, Qt::white);
    back.setPalette(pal);
    auto *panel = new TNoBgPaintPanel(&back);
    panel->resize(120, 80);
    panel->SetCaption("Frame1");
    auto *child = new QWidget(panel);
    TAlignedPanel::SetAlign(child, TAlign::alClient);
    int paints = 0;
    panel->OnPaint = [&](TNoBgPaintPanel *) { ++paints; };

    EXPECT_TRUE(panel->Transparent());
    EXPECT_EQ(child->geometry(), QRect(0, 0, 120, 80));
    QImage bare = back.grab().toImage();
    EXPECT_EQ(DarkPixels(bare, bare.rect()), 0); // draws nothing of its own
    EXPECT_GT(paints, 0);

    panel->SetMargin(10);
    EXPECT_FALSE(panel->Transparent());
    EXPECT_EQ(child->geometry(), QRect(10, 10, 100, 60));
    child->hide();
    const QImage framed = back.grab().toImage();
    SaveRendering(framed, "margin_panel");
    EXPECT_EQ(framed.pixelColor(0, 0), QColor(Qt::black));    // the outline
    EXPECT_EQ(framed.pixelColor(5, 5), ToQColor(clBtnFace));  // the colour in the margin
    EXPECT_GT(DarkPixels(framed, QRect(30, 30, 60, 20)), 10); // the caption
}

} // namespace
