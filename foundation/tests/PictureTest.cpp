#include "foundation/Picture.h"
#include "PictureFixtures.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uAImage.h"
#include "testing/ImageReaderLimit.h"

#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace picture_fixtures;

namespace {

class Pictures : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path(const std::string &name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string write(const std::string &name, const std::string &bytes) const
    {
        QFile f(QString::fromStdString(path(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path(name);
    }
    static std::string read(const std::string &file)
    {
        QFile f(QString::fromStdString(file));
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }
};

// Per frame: the transparent index giflib reads from the file (-1 for none).
std::vector<int> transparentIndexes(const std::string &bytes)
{
    struct In {
        const std::string &b;
        size_t pos = 0;
    } in{bytes};
    auto reader = [](GifFileType *g, GifByteType *buf, int n) {
        auto *i = static_cast<In *>(g->UserData);
        const size_t take = std::min(static_cast<size_t>(n), i->b.size() - i->pos);
        memcpy(buf, i->b.data() + i->pos, take);
        i->pos += take;
        return static_cast<int>(take);
    };
    int error = 0;
    GifFileType *gif = DGifOpen(&in, reader, &error);
    std::vector<int> out;
    if (!gif || DGifSlurp(gif) != GIF_OK)
        return out;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock gcb{};
        out.push_back(DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK ? gcb.TransparentColor : -1);
    }
    DGifCloseFile(gif, &error);
    return out;
}

TEST_F(Pictures, AnAnimatedGifMadeTransparentTakesEachFramesOwnBottomLeftColour)
{
    const std::string file = write("anim.gif", threeFrameGif());
    TPicture gif;
    gif.LoadFromFile(file);
    ASSERT_EQ(gif.FrameCount(), 3);
    ASSERT_TRUE(SaveGifTransparent(gif, file, true));
    EXPECT_FALSE(Switches().GifBusy);

    const std::string bytes = read(file);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    EXPECT_EQ(transparentIndexes(bytes), (std::vector<int>{0, 1, 2})) << "giflib reads each frame's own colour";
    ASSERT_NE(gif.Gif(), nullptr) << "the GIF was loaded again from the file";
    EXPECT_EQ(gif.Gif()->Frames[2].TransparentIndex, 2);

    QImageReader reader(QString::fromStdString(file));
    ASSERT_EQ(reader.imageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage frame = reader.read();
        ASSERT_FALSE(frame.isNull()) << "frame " << i;
        EXPECT_EQ(qAlpha(frame.pixel(0, 5)), 0) << "frame " << i << ": its bottom-left colour is transparent";
        EXPECT_EQ(frame.pixel(4, 2), qRgb(255, 255, 255)) << "frame " << i << ": the rest stays";
    }
    QMovie movie(QString::fromStdString(file));
    EXPECT_TRUE(movie.isValid());
    EXPECT_EQ(movie.frameCount(), 3);

    // Clearing keeps the extensions and drops every transparent colour.
    ASSERT_TRUE(SaveGifTransparent(gif, file, false));
    EXPECT_EQ(transparentIndexes(read(file)), (std::vector<int>{-1, -1, -1}));
}

TEST_F(Pictures, ClearingTransparencySkipsFramesWithoutExtension)
{
    const std::string file = write("plain.gif", threeFrameGif());
    TPicture gif;
    gif.LoadFromFile(file);
    ASSERT_TRUE(SaveGifTransparent(gif, file, false));
    ASSERT_NE(gif.Gif(), nullptr);
    EXPECT_FALSE(gif.Gif()->Frames[0].HasControl) << "no extension is made to say nothing";
    EXPECT_TRUE(gif.Gif()->Frames[1].HasControl);
    EXPECT_EQ(gif.Gif()->Frames[1].DelayCs, 10) << "the frame's timing survives the rewrite";
}

TEST_F(Pictures, AGifThatCannotBeWrittenIsReadAgainFromItsUnchangedFile)
{
    const std::string file = write("anim.gif", threeFrameGif());
    TPicture gif;
    gif.LoadFromFile(file);
    const std::string missingFolder = path("no/such/folder/anim.gif");
    EXPECT_FALSE(SaveGifTransparent(gif, missingFolder, true));
    EXPECT_TRUE(gif.Empty()) << "it is read from the file it was to be written to, which is not there";
    gif.LoadFromFile(file);
    EXPECT_EQ(transparentIndexes(read(file)), (std::vector<int>{-1, -1, -1}));
}

TEST_F(Pictures, JpegSizeFallsWithTheQuality)
{
    const QImage image = colourfulImage(160, 120);
    std::size_t previous = SIZE_MAX;
    for (int quality : {95, 75, 40, 10}) {
        const std::string bytes = EncodeJpeg(image, quality);
        EXPECT_LT(bytes.size(), previous) << "quality " << quality;
        previous = bytes.size();
        QImage back;
        ASSERT_TRUE(back.loadFromData(QByteArray::fromStdString(bytes), "JPEG")) << "quality " << quality;
        EXPECT_EQ(back.size(), image.size());
    }
}

TEST_F(Pictures, ConvertingToGifOrJpegWritesTheFileAndLoadsTheTarget)
{
    TPicture source;
    source.LoadFromFile(write("many.bmp", encoded(colourfulImage(), "BMP")));
    struct Case {
        bool asGif;
        const char *name;
        TGraphicKind kind;
    };
    for (const Case &c : {Case{true, "out.gif", TGraphicKind::Gif}, Case{false, "out.jpg", TGraphicKind::Jpeg}}) {
        TPicture target;
        std::string outName;
        SaveConverted(source, target, c.asGif, outName, 80, path(c.name), true);
        EXPECT_EQ(outName, path(c.name));
        EXPECT_EQ(target.Kind(), c.kind) << c.name;
        EXPECT_EQ(target.Width(), 64);
        TPicture reread;
        reread.LoadFromFile(path(c.name));
        EXPECT_EQ(reread.Height(), 48) << c.name;
    }
    // The GIF is quantised to 256 colours or fewer and is transparent at the bottom-left colour.
    TPicture gif;
    gif.LoadFromFile(path("out.gif"));
    ASSERT_NE(gif.Gif(), nullptr);
    EXPECT_LE(gif.Gif()->GlobalColors.size(), 256u);
    const TGifFrame &f = gif.Gif()->Frames.front();
    EXPECT_EQ(f.TransparentIndex, f.Pixel(0, f.Height - 1));
}

TEST_F(Pictures, AGifOfFewColoursKeepsThemExactly)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(qRgb(12, 34, 56));
    image.setPixel(0, 9, qRgb(200, 100, 1));
    const TGifImage gif = GifFromImage(image, true);
    ASSERT_EQ(gif.Frames.size(), 1u);
    const TGifFrame &f = gif.Frames[0];
    EXPECT_EQ(gif.GlobalColors[static_cast<std::size_t>(f.TransparentIndex)], qRgb(200, 100, 1));
    EXPECT_EQ(gif.GlobalColors[f.Pixel(5, 5)], qRgb(12, 34, 56));
}

TEST_F(Pictures, AFailedConversionLeavesTargetNameAndFileAsTheyWere)
{
    TPicture source;
    source.AssignImage(colourfulImage());
    const std::string existing = write("old.gif", threeFrameGif());
    TPicture target;
    target.LoadFromFile(existing);
    std::string outName = "before";

    // A folder where the file should be: it cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.jpg"));
    EXPECT_THROW(SaveConverted(source, target, false, outName, 80, path("taken.jpg"), false), TPictureError);
    EXPECT_EQ(outName, "before");
    EXPECT_EQ(target.FrameCount(), 3);

    TPicture metafile;
    metafile.LoadFromFile(write("drawing.wmf", "\xD7\xCD\xC6\x9A a placeable metafile not drawn here"));
    EXPECT_THROW(SaveConverted(metafile, target, true, outName, 80, existing, false), TPictureError);
    EXPECT_EQ(read(existing), threeFrameGif()) << "the old file is untouched";
}

TEST_F(Pictures, DamagedFilesGiveAClearErrorAndLeaveThePicture)
{
    const std::string gif = threeFrameGif();
    const std::string jpeg = encoded(colourfulImage(), "JPEG");
    const std::string bmp = encoded(colourfulImage(), "BMP");
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated.gif", gif.substr(0, gif.size() / 2)},
        {"header-only.gif", gif.substr(0, 13)},
        {"noise.gif", std::string(200, '\x55')},
        // An image block whose code size giflib reports with an error code it has no text for.
        {"odd-error.gif",
         QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAgAACRAEAOw==").toStdString()},
        {"truncated.jpg", jpeg.substr(0, 20)},
        {"noise.jpeg", std::string("\xFF\xD8\xFF") + std::string(100, '\x11')},
        {"truncated.bmp", bmp.substr(0, 40)},
        {"empty.bmp", ""},
        {"text.png", "not a png"},
    };
    for (const Case &c : cases) {
        TPicture picture;
        picture.AssignImage(colourfulImage(4, 4));
        EXPECT_THROW(picture.LoadFromFile(write(c.name, c.bytes)), TPictureError) << c.name;
        EXPECT_EQ(picture.Width(), 4) << c.name << ": the picture stays as it was";
    }
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile(path("missing.gif")), TPictureError);
    EXPECT_THROW(picture.LoadFromFile(write("file.txt", "text")), TPictureError);
}

// giflib allocates every frame's raster before it reads it, so a GIF is held to the bound Qt's reader keeps the
// other formats to by its frames together, told from their descriptors, and its screen (the first frame is shown on
// a 32-bit image of it); one within the bound still loads. The bound is lowered to 1 MB so the pictures stay small.
TEST_F(Pictures, AGifWhoseFramesTogetherPassTheBoundOfTheOtherFormatsIsRefused)
{
    // 52 bytes declaring a frame of 32,826 x 65,280 on a screen of one pixel, at the bound the programs run with.
    const QByteArray declared =
        QByteArray::fromBase64("R0lGODlhAQABAID5ACEEAQAAACwAAAAAOoAA/wAA/wAn7yH5BAEAAAEAAf4AAAICRAEAOw==");
    try {
        TPicture().LoadFromBytes(declared, TGraphicKind::Gif, "declared.gif");
        ADD_FAILURE() << "loaded";
    } catch (const TPictureError &e) {
        EXPECT_EQ(std::string(e.what()), "Picture too large: declared.gif (its frame needs 2044 MB, more than the " +
                                             std::to_string(QImageReader::allocationLimit()) +
                                             " MB a picture may take)");
    }

    const auto frames = [](int count, int side, int screen) {
        return gifBytes(screen, screen,
                        std::vector<FixtureFrame>(
                            static_cast<std::size_t>(count),
                            {side, side, std::vector<unsigned char>(static_cast<std::size_t>(side) * side, 3)}));
    };
    struct Case {
        const char *name;
        std::string bytes;
        int frames; // 0: refused
    };
    const Case cases[] = {
        {"16 frames of 250 x 250, 1.0 MB together", frames(16, 250, 250), 16},
        {"17 frames of 250 x 250, 1.07 MB together", frames(17, 250, 250), 0},
        {"one frame of 1000 x 1000 on a screen of 500 x 500", frames(1, 1000, 500), 1},
        {"one frame of 1100 x 1000", gifBytes(500, 500, {{1100, 1000, std::vector<unsigned char>(1'100'000, 1)}}), 0},
        {"a screen of 600 x 600, 1.44 MB as 32-bit pixels", frames(1, 10, 600), 0},
    };
    const testing_support::ImageReaderLimit oneMegabyte(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPicture picture;
        picture.AssignImage(colourfulImage(4, 4));
        const std::string file = write("frames.gif", c.bytes);
        if (c.frames > 0) {
            ASSERT_NO_THROW(picture.LoadFromFile(file));
            EXPECT_EQ(picture.FrameCount(), c.frames);
            continue;
        }
        try {
            picture.LoadFromFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const TPictureError &e) {
            EXPECT_NE(std::string(e.what()).find("Picture too large: " + file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("more than the 1 MB a picture may take"), std::string::npos);
        }
        EXPECT_EQ(picture.Width(), 4) << "the picture stays as it was";
    }
}

TEST_F(Pictures, MetafilesKeepTheirBytesAndPaintAPlaceholder)
{
    std::string bytes = std::string("\x01\x00\x00\x00", 4) + " an enhanced metafile we do not draw";
    bytes.resize(96, ' ');
    bytes.replace(40, 4, " EMF");
    TPicture picture;
    picture.LoadFromFile(write("chart.emf", bytes));
    EXPECT_EQ(picture.Kind(), TGraphicKind::Metafile);
    EXPECT_EQ(picture.Bytes().toStdString(), bytes);
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    PaintPicture(painter, picture, canvas.rect());
    painter.end();
    EXPECT_NE(canvas.pixel(10, 3), qRgb(255, 255, 255)) << "the placeholder is drawn";
}

TEST_F(Pictures, MetafilesWithoutAMetafileHeaderAreRefused)
{
    const std::string placeable = std::string("\xD7\xCD\xC6\x9A", 4) + std::string(18, '\0');
    const std::string plain = std::string("\x01\x00\x09\x00\x00\x03", 6) + std::string(12, '\0');
    std::string enhanced = std::string("\x01\x00\x00\x00", 4) + std::string(84, '\0');
    enhanced.replace(40, 4, " EMF");
    const struct {
        const char *name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"placeable.wmf", placeable, true},
        {"plain.wmf", plain, true},
        {"enhanced.emf", enhanced, true},
        {"key.wmf", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n", false},
        {"short.wmf", placeable.substr(0, 10), false},
        {"unsigned.emf", std::string("\x01\x00\x00\x00", 4) + std::string(84, '\0'), false},
        {"empty.emf", "", false},
    };
    for (const auto &c : cases) {
        TPicture picture;
        if (c.loads) {
            EXPECT_NO_THROW(picture.LoadFromFile(write(c.name, c.bytes))) << c.name;
            EXPECT_EQ(picture.Kind(), TGraphicKind::Metafile) << c.name;
        } else {
            EXPECT_THROW(picture.LoadFromFile(write(c.name, c.bytes)), TPictureError) << c.name;
            EXPECT_TRUE(picture.Empty()) << c.name;
        }
    }
}

TEST_F(Pictures, APaletteScreenReducesJpegsToTheColourCube)
{
    const std::string file = write("photo.jpg", encoded(colourfulImage(), "JPEG"));
    Switches().PaletteScreen = true;
    TPicture picture;
    LoadForScreen(picture, file);
    ASSERT_EQ(picture.Image().format(), QImage::Format_Indexed8);
    for (int i = 0; i < picture.Image().colorCount(); ++i) {
        const QRgb c = picture.Image().color(i);
        EXPECT_EQ(qRed(c) % 51 + qGreen(c) % 51 + qBlue(c) % 51, 0);
    }
}

} // namespace
