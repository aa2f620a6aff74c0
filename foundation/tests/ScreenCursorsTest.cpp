// The pointer sets: which shipped images each "Cursors" value puts into the cursor table, the edit cursor they
// choose, and that every image the sets name is shipped and sized for its set.
#include "foundation/ProgramSwitches.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uScreenCursors.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// The cursor shows the shipped image of that name.
bool shows(const QCursor &cursor, const std::string &name)
{
    // Both images are brought to one format, so the comparison is of pixels and not of storage. A
    // name that yields no image never matches.
    const QImage expected = CursorImage(name).convertToFormat(QImage::Format_ARGB32);
    return cursor.shape() == Qt::BitmapCursor && !expected.isNull() &&
           cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32) == expected;
}

// Opaque dark pixels: the outline (see-through pixels are black too, but carry no alpha).
int outlinePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) == 255 && qGray(image.pixel(x, y)) < 80;
    return n;
}

} // namespace

TEST(ScreenCursors, EachValueLoadsItsSetAndItsTextCursor)
{
    // textEdit is read just where editCursor is not 0; side is the expected width in pixels of the
    // hand image.
    struct Row {
        const char *option, *hand, *editHand, *linkHand, *zoneHand, *textEdit;
        int editCursor;
        int side;
    };
    // A number without a set, such as "7", and text that is no number, such as "x", must give the
    // same cursors as "0".
    const Row rows[] = {
        {"1", "BHANDPNT", "BEDITHAND", "BDEFMANO", "BDEFMANOZ", "BEDIT", crs::EditText, 16},
        {"2", "SHANDPNT", "SEDITHAND", "SDEFMANO", "SDEFMANOZ", "SEDIT", crs::EditText, 32},
        {"3", "GHANDPNT", "GEDITHAND", "GDEFMANO", "GDEFMANOZ", "GEDIT", crs::EditText, 32},
        {"0", "HANDPNT", "EDITHAND", "DEFMANO", "DEFMANOZ", "", 0, 16},
        {"7", "HANDPNT", "EDITHAND", "DEFMANO", "DEFMANOZ", "", 0, 16},
        {"x", "HANDPNT", "EDITHAND", "DEFMANO", "DEFMANOZ", "", 0, 16},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.option);
        // The cursor table and the switches outlive each pass, so a row also checks that the set
        // before it was replaced: "0" comes after "3" and must drop its text cursor.
        LoadCursorSet(r.option);
        EXPECT_TRUE(shows(ScreenCursor(crs::HandPoint), r.hand));
        EXPECT_TRUE(shows(ScreenCursor(crs::EditHand), r.editHand));
        EXPECT_TRUE(shows(ScreenCursor(crs::LinkHand), r.linkHand));
        EXPECT_TRUE(shows(ScreenCursor(crs::ZoneHand), r.zoneHand));
        EXPECT_TRUE(shows(ScreenCursor(crs::Grab), GrabCursor)) << "the same grab hand in every set";
        EXPECT_TRUE(shows(ScreenCursor(crs::Fist), FistCursor));
        EXPECT_EQ(Switches().EditCursor, r.editCursor);
        if (r.editCursor == 0)
            EXPECT_EQ(EditTextCursor().shape(), Qt::IBeamCursor) << "the system I-beam";
        else
            EXPECT_TRUE(shows(EditTextCursor(), r.textEdit));
        EXPECT_EQ(ScreenCursor(crs::HandPoint).pixmap().width(), r.side);
    }
}

TEST(ScreenCursors, ChoosingAnotherSetReplacesTheTextCursorAndHotSpotsScaleWithTheSet)
{
    // The large set has to come first: it puts in the text cursor that loading "0" must then take
    // away.
    LoadCursorSet("2");
    EXPECT_EQ(Switches().EditCursor, crs::EditText);
    EXPECT_EQ(ScreenCursor(crs::EditText).hotSpot(), QPoint(14, 16)) << "the large I-beam points at its middle";
    EXPECT_EQ(ScreenCursor(crs::HandPoint).hotSpot(), QPoint(10, 0)) << "the large hand at its finger tip";
    LoadCursorSet("0");
    EXPECT_EQ(Switches().EditCursor, 0);
    EXPECT_EQ(EditTextCursor().shape(), Qt::IBeamCursor) << "the large I-beam of before is gone";
    // Half the 10 of the 32-pixel hand, as this one is 16 pixels wide.
    EXPECT_EQ(ScreenCursor(crs::HandPoint).hotSpot(), QPoint(5, 0));
}

TEST(ScreenCursors, AProgramThatChoseNoSetShowsTheDefaultOne)
{
    // Nothing is loaded here. Run after the test above in one process, set "0" is still in force,
    // and it has the same hand.
    EXPECT_TRUE(shows(ScreenCursor(crs::HandPoint), "HANDPNT"));
    EXPECT_EQ(ScreenCursor(11).shape(), Qt::ArrowCursor) << "a number without an image of ours";
}

// Every image the sets name, on one sheet for a person to look at.
TEST(ScreenCursors, EveryNamedImageIsShippedAndDrawn)
{
    // Cells are 40 pixels square, so a 32-pixel image drawn 4 pixels in keeps a margin on each
    // side. Four rows hold the sets and a fifth the grab hands: 240 by 200.
    QImage sheet(6 * 40, 4 * 40 + 40, QImage::Format_ARGB32);
    sheet.fill(QColor(200, 220, 240));
    QPainter p(&sheet);
    const char *options[] = {"0", "1", "2", "3"};
    for (int row = 0; row < 4; ++row) {
        const TCursorSet set = CursorSetFor(options[row]);
        const std::string names[] = {set.hand, set.editHand, set.linkHand, set.linkHandZ, set.textEdit};
        for (int col = 0; col < 5; ++col) {
            // A set may name no text cursor; its cell stays blank.
            if (names[col].empty())
                continue;
            const QImage image = CursorImage(names[col]);
            // A missing image ends the test here, before its size is checked, and no sheet is
            // saved.
            ASSERT_FALSE(image.isNull()) << names[col];
            EXPECT_EQ(image.width(), row < 2 ? 16 : 32) << names[col];
            EXPECT_GT(outlinePixels(image), 20) << names[col] << " has an outline";
            p.drawImage(col * 40 + 4, row * 40 + 4, image);
        }
    }
    p.drawImage(4, 4 * 40 + 4, CursorImage(GrabCursor));
    p.drawImage(44, 4 * 40 + 4, CursorImage(FistCursor));
    // Painting must end before the sheet is read for scaling.
    p.end();
    EXPECT_TRUE(SaveRendering(sheet.scaled(sheet.size() * 2), "pointer_sets"));
}
