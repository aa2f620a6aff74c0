#include "document/VekObjects.h"
#include "pageview/VekBackgroundPainter.h"
#include "testing/DocumentBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>

namespace {

// A 10 x 10 picture of four quarters: red and green above, blue and transparent below; shown as 20 x 20 tiles.
std::string pictureBytes()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, 5, 5, Qt::red);
    p.fillRect(5, 0, 5, 5, Qt::green);
    p.fillRect(0, 5, 5, 5, Qt::blue);
    p.fillRect(5, 5, 5, 5, Qt::transparent);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

QImage paint(const QRect &clip, TColor color, const TVekoggetto *picture)
{
    QImage out(40, 30, QImage::Format_ARGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    PaintPageBackground(painter, clip, color, picture);
    return out;
}

TEST(PageBackground, WithoutAPictureTheColourFillsTheClipOnly)
{
    const QImage out = paint(QRect(5, 5, 10, 10), 0x00FFFF, nullptr); // yellow as a colour record (0x00BBGGRR)
    EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::yellow));
    EXPECT_EQ(out.pixelColor(14, 14), QColor(Qt::yellow));
    EXPECT_EQ(out.pixelColor(4, 4), QColor(Qt::black));
    EXPECT_EQ(out.pixelColor(15, 15), QColor(Qt::black));
}

TEST(PageBackground, APictureIsTiledFromTheOriginAtItsRecordSizeOverTheColour)
{
    testing_support::DocumentBuilder b;
    TVekoggetto *picture = b.picture("tiles");
    testing_support::DocumentBuilder::setData(picture, pictureBytes());
    const vek::PictureEdit pictureFields(*picture);
    pictureFields.SetWidth(20);
    pictureFields.SetHeight(20);
    // The clip starts inside a tile: the grid stays anchored at (0, 0).
    const QImage out = paint(QRect(3, 0, 37, 30), 0xFFFFFF, picture);
    EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(15, 5), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(5, 15), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(25, 5), QColor(Qt::red));  // the next tile
    EXPECT_EQ(out.pixelColor(25, 25), QColor(Qt::red)); // and the next row of tiles
    // Where the picture is transparent the colour shows; outside the clip nothing was painted.
    EXPECT_EQ(out.pixelColor(15, 15), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(1, 5), QColor(Qt::black));
}

TEST(PageBackground, APictureThatCannotBeDecodedPaintsTheColour)
{
    testing_support::DocumentBuilder b;
    TVekoggetto *picture = b.picture("broken");
    testing_support::DocumentBuilder::setData(picture, "not a picture");
    const QImage out = paint(QRect(0, 0, 40, 30), 0x0000FF, picture);
    EXPECT_EQ(out.pixelColor(20, 20), QColor(Qt::red));
}

} // namespace
