// Imaging of grabbed frames: gallery squares at the sizes the gallery shows, the bitmap file image, the caption
// switch, the JPEG factors (a larger factor is a smaller file), thumbnail names and the gallery's lists, and the
// upload thumbnail saved beside its picture.
#include "camera/profiles/ImagXUtils.h"
#include "platform/ByteStream.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace cam;

namespace {

// The generator is seeded with 3 on every call, so two calls with the same size give the same
// pixels and a test can compare pictures made separately.
QImage Noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(3);
    // Red and green get up to 63 steps of noise on top of a gradient, and "& 255" wraps what runs
    // over: x = 250 with noise 10 gives 260, stored as 4.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x + rng() % 64) & 255, (y * 3 + rng() % 64) & 255, (x ^ y) & 255));
    return img;
}

// Passed in as the background of the gallery square. It differs from the red test picture, so a
// pixel shows which of the two it belongs to.
const QColor kFace(0xC0, 0xC0, 0xC0);

} // namespace

TEST(GalleryThumbnails, PicturesTakeTheGallerySizesAndSitCentred)
{
    // The longer side becomes 75 and the other follows the ratio, the fraction dropped: 480 * 75 /
    // 640 = 56.25, so 56. A picture that already fits is not enlarged.
    EXPECT_EQ(GalleryThumbnailSize({640, 480}, 75), QSize(75, 56));
    EXPECT_EQ(GalleryThumbnailSize({480, 640}, 75), QSize(56, 75));
    EXPECT_EQ(GalleryThumbnailSize({50, 40}, 75), QSize(50, 40));
    EXPECT_EQ(GalleryThumbnailSize({75, 75}, 75), QSize(75, 75));

    QImage red(50, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QImage square = MakeGalleryThumbnail(red, 75, kFace);
    ASSERT_EQ(square.size(), QSize(75, 75));
    // Placed at ((75-50)/2, (75-40)/2) = (12, 17): red inside, the edge just outside, the face beyond.
    EXPECT_EQ(square.pixelColor(12, 17), QColor(Qt::red));
    // The last red pixel: 12 + 50 - 1 = 61 across and 17 + 40 - 1 = 56 down.
    EXPECT_EQ(square.pixelColor(61, 56), QColor(Qt::red));
    // One pixel left of the picture is neither red nor the face colour, so the edge has a colour
    // of its own.
    EXPECT_NE(square.pixelColor(11, 17), QColor(Qt::red));
    EXPECT_NE(square.pixelColor(11, 17), kFace);
    EXPECT_EQ(square.pixelColor(5, 5), kFace);
    // One step past the last pixel both ways. Only "not red" is asked here; the colour itself is
    // left open.
    EXPECT_EQ(square.pixelColor(62, 57).rgb() == QColor(Qt::red).rgb(), false);
}

TEST(GalleryThumbnails, AFileAlreadyListedIsReplacedANewOneAppended)
{
    TGallery g;
    g.Files = {"a.jpg"}; // listed, but its thumbnail is not there yet
    AddGalleryThumbnail(g, "b.jpg", Noise(10, 10), kFace);
    EXPECT_EQ(g.Files, (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // Images runs parallel to Files by index, so appending b.jpg also has to make a slot for
    // a.jpg, which had none. ASSERT, because Images[0] is read below.
    ASSERT_EQ(g.Images.size(), 2u);
    EXPECT_EQ(g.Selected, 1);
    AddGalleryThumbnail(g, "a.jpg", Noise(10, 10), kFace);
    EXPECT_EQ(g.Images.size(), 2u);
    EXPECT_FALSE(g.Images[0].isNull());
    EXPECT_EQ(g.Selected, 0);
    // A picture without a name is appended to Images but not to Files, so from here the two lists
    // differ in length.
    AddGalleryThumbnail(g, "", Noise(10, 10), kFace);
    EXPECT_EQ(g.Files.size(), 2u);
    EXPECT_EQ(g.Images.size(), 3u);
}

TEST(BitmapImage, HeaderSizesAndRowsAreTheFileLayout)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // Bitmap rows are stored from the bottom up, so row 1 of this two-row picture comes first in
    // the pixel data.
    img.setPixel(0, 1, qRgb(1, 2, 3)); // bottom-left: the first pixel of the file
    const std::string bmp = DIBToBitmap(img);
    plat::ByteReader r(bmp);
    // The reader moves on with each call, so these reads must stay in the order of the header
    // fields.
    EXPECT_EQ(r.readBytes(2), "BM");
    const std::uint32_t stride = 12; // 3 pixels x 3 bytes, padded to 4
    // The whole file: 14 + 40 + 12 * 2 = 78 bytes.
    EXPECT_EQ(r.readU32(), 14u + 40u + stride * 2);
    EXPECT_EQ(r.readU32(), 0u);
    EXPECT_EQ(r.readU32(), 54u);
    EXPECT_EQ(r.readU32(), 40u);
    EXPECT_EQ(r.readI32(), 3);
    // A positive height is what marks the rows as running from the bottom up.
    EXPECT_EQ(r.readI32(), 2);
    EXPECT_EQ(bmp.size(), 54u + stride * 2);
    // Pixels are stored blue, green, red, so qRgb(1, 2, 3) appears as 3, 2, 1.
    EXPECT_EQ(bmp.substr(54, 3), std::string("\x03\x02\x01", 3));
    QImage back;
    // Qt's own reader has to agree with the layout, and it puts the marked pixel back in the
    // bottom row.
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar *>(bmp.data()), static_cast<int>(bmp.size()), "BMP"));
    EXPECT_EQ(back.pixelColor(0, 1), QColor(1, 2, 3));
    EXPECT_THROW(DIBToBitmap(QImage()), TImagingError);
}

TEST(Caption, NothingIsDrawnWithoutUseCaption)
{
    TUserProfile p;
    p.Caption = "Cam";
    p.CaptionTimeStamp = 2;
    // At (0, 0) red and green are at most 63 and blue is 0, so the white expected there further
    // down can only come from the caption.
    const QImage before = Noise(120, 60);
    QImage img = before;
    p.UseCaption = false;
    ApplyCaption(img, p, plat::DateTime{2026, 12, 14, 9, 5});
    EXPECT_EQ(img, before);
    p.UseCaption = true;
    ApplyCaption(img, p, plat::DateTime{2026, 12, 14, 9, 5});
    EXPECT_NE(img, before);
    // The background rectangle lies under the caption's first pixel.
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
    // Only the date part is compared; the form of the time after it is left open.
    EXPECT_EQ(CaptionTimeStampText(2, plat::DateTime{2026, 12, 14, 9, 5}).substr(0, 10), "12/14/2026");
    EXPECT_EQ(CaptionTimeStampText(3, plat::DateTime{}), "");
}

TEST(JpegFactors, ALargerFactorGivesASmallerFile)
{
    const QImage img = Noise(160, 120);
    TUserProfile p;
    // Starts at the largest value so that the first size passes; after that each file must be
    // strictly smaller than the one before.
    std::size_t last = SIZE_MAX;
    for (int f : {1, 10, 20, 30, 40, 50}) {
        p.SaveJPGLumFactor = f;
        p.SaveJPGChromFactor = f;
        const std::size_t size = plat::EncodeJpeg(img, JpegOptionsFromProfile(p)).size();
        EXPECT_LT(size, last) << f;
        last = size;
    }
    p.SaveJPGLumFactor = 50;
    // Both expected values fit 100 - 2 * factor with a floor of 1: 30 gives 40, and 50 gives 0,
    // raised to 1.
    EXPECT_EQ(JpegOptionsFromProfile(p).LuminanceQuality, 1);
    p.SaveJPGLumFactor = 30;
    EXPECT_EQ(JpegOptionsFromProfile(p).LuminanceQuality, 40);
}

TEST(ThumbnailNames, TheSuffixGoesBeforeTheLastDotOrAtTheEnd)
{
    EXPECT_EQ(InsertBeforeExtension("cam.jpg", "_thumb"), "cam_thumb.jpg");
    EXPECT_EQ(InsertBeforeExtension("a.b.jpg", "_thumb"), "a.b_thumb.jpg");
    EXPECT_EQ(InsertBeforeExtension("webcam", "_thumb"), "webcam_thumb");
    EXPECT_EQ(InsertBeforeExtension("cam.jpg", ""), "cam.jpg");
}

TEST(UploadThumbnail, IsSavedBesideThePictureAndTheOriginalComesBackOnReload)
{
    QTemporaryDir dir;
    const std::string picture = dir.filePath("webcam.jpg").toStdString();
    TImagingPicture control{.Picture = Noise(64, 48), .FileName = picture, .SaveFileName = picture};
    ASSERT_TRUE(SavePicture(control)) << control.LastError;

    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload);
        // MakeThumbnail changes both the picture and SaveFileName, so each round sets them again.
        // The second round also has to write over the thumbnail left by the first.
        control.Picture = QImage(QString::fromStdString(picture));
        control.SaveFileName = picture;
        ASSERT_TRUE(MakeThumbnail(control, 20, 10, reload)) << control.LastError;
        const std::string thumb = dir.filePath("webcam_thumb.jpg").toStdString();
        EXPECT_EQ(control.SaveFileName, thumb);
        // The thumbnail has exactly the size asked for; the 4:3 picture is not kept in ratio.
        EXPECT_EQ(QImage(QString::fromStdString(thumb)).size(), QSize(20, 10));
        EXPECT_EQ(control.Picture.size(), reload ? QSize(64, 48) : QSize(20, 10));
        // The picture itself was not written over.
        EXPECT_EQ(QImage(QString::fromStdString(picture)).size(), QSize(64, 48));
    }
}

TEST(UploadThumbnail, RefusalsLeaveThePictureAndReportAFailure)
{
    QTemporaryDir dir;
    const std::string picture = dir.filePath("webcam.png").toStdString();
    struct Case {
        const char *what;
        QImage image;
        std::string saveName;
        int width, height;
    };
    const std::vector<Case> cases{
        {"zero width", Noise(8, 8), picture, 0, 10},
        {"negative height", Noise(8, 8), picture, 10, -1},
        {"no picture", QImage(), picture, 10, 10},
        {"no name", Noise(8, 8), "", 10, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TImagingPicture control{.Picture = c.image, .FileName = picture, .SaveFileName = c.saveName};
        EXPECT_FALSE(MakeThumbnail(control, c.width, c.height, false));
        EXPECT_FALSE(control.LastError.empty());
        // A refused call must leave the save name alone, or a later save would go to the
        // thumbnail's name.
        EXPECT_EQ(control.SaveFileName, c.saveName);
        EXPECT_EQ(control.Picture.size(), c.image.size());
    }
    // Has to come before the last case below, which does write this file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("webcam_thumb.png")));

    // A folder that is not there, and a reload whose file has gone.
    TImagingPicture lost{
        .Picture = Noise(8, 8), .FileName = picture, .SaveFileName = dir.filePath("none/webcam.png").toStdString()};
    // The folder "none" was not created, so it is the save that fails.
    EXPECT_FALSE(MakeThumbnail(lost, 4, 4, false));
    EXPECT_FALSE(lost.LastError.empty());
    TImagingPicture gone{.Picture = Noise(8, 8), .FileName = picture, .SaveFileName = picture};
    // No picture was ever written to this path, so the thumbnail is saved first and then the
    // reload fails. A false result therefore does not mean that nothing was written, as the next
    // check shows.
    EXPECT_FALSE(MakeThumbnail(gone, 4, 4, true));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("webcam_thumb.png")));
}
