// The form controls' drawing onto an image, as the widgets, a printed page and an export draw them: a checked
// control shows its mark, an unchecked one none, and the captions and texts are there; the sheet is left in the
// build folder for a person to look at.
#include "foundation/tests/Rendered.h"
#include "objects/uMyyFormPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(FormPainter, CheckedControlsShowTheirMarkAndEveryControlItsText)
{
    QImage sheet(240, 150, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    const int m = 6;
    struct Checked {
        bool radio, checked;
        QPoint at;
    };
    const Checked controls[] = {
        {false, true, {10, 10}}, {false, false, {10, 35}}, {true, true, {120, 10}}, {true, false, {120, 35}}};
    for (const Checked &c : controls) {
        p.save();
        p.translate(c.at);
        PaintCheckedControl(p, c.radio, c.checked, false, m, c.checked ? "on" : "off");
        p.restore();
    }
    PaintEditField(p, QRect(10, 65, 150, 21), "Ada Lovelace", false);
    PaintEditField(p, QRect(10, 92, 150, 21), "secret", true);
    PaintPushButton(p, QRect(10, 120, 90, 24), "Send");
    p.end();
    ASSERT_TRUE(SaveRendering(sheet, "form_controls"));

    // The mark stands inside the box (the box's frame is left out of the count: its inner part only).
    for (const Checked &c : controls) {
        const QRect inner(c.at.x() + 3, c.at.y() + m - 2, 6, 4);
        if (c.checked)
            EXPECT_GT(DarkPixels(sheet, inner, 90), 3) << c.radio << " checked";
        else
            EXPECT_EQ(DarkPixels(sheet, inner, 90), 0) << c.radio << " unchecked";
    }
    EXPECT_GT(DarkPixels(sheet, QRect(14, 68, 120, 15), 90), 20) << "the edit's text";
    EXPECT_GT(DarkPixels(sheet, QRect(30, 124, 50, 16), 90), 10) << "the button's caption";
}

} // namespace
