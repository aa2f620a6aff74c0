#include "foundation/Picture.h"
#include "PictureFixtures.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uAImage.h"
#include "testing/ImageReaderLimit.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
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
        // Qt's reader grows the canvas to the frame for the animation: 4 MB as 32-bit pixels.
        {"one frame of 1000 x 1000 on a screen of 500 x 500", frames(1, 1000, 500), 0},
        {"one frame of 500 x 500 on a screen of 500 x 500", frames(1, 500, 500), 1},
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

// A frame of a GIF written with giflib's calls: its place on the screen, a palette of its own (the fixture's
// colours in reverse) or none, a transparent colour, interlacing.
struct PlacedFrame {
    int left, top, width, height;
    bool localPalette = false;
    int transparent = -1;
    bool interlaced = false;
};

std::string placedGif(int screenWidth, int screenHeight, int background, const std::vector<PlacedFrame> &frames)
{
    std::string out;
    int error = 0;
    GifFileType *gif = gifWriterInto(out);
    EGifSetGifVersion(gif, true);
    GifColorType colors[4], reversed[4];
    for (int i = 0; i < 4; ++i) {
        colors[i] = {static_cast<GifByteType>(qRed(paletteColor(i))), static_cast<GifByteType>(qGreen(paletteColor(i))),
                     static_cast<GifByteType>(qBlue(paletteColor(i)))};
        reversed[3 - i] = colors[i];
    }
    ColorMapObject *global = GifMakeMapObject(4, colors);
    ColorMapObject *local = GifMakeMapObject(4, reversed);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 2, background, global);
    for (const PlacedFrame &f : frames) {
        if (f.transparent >= 0) {
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, f.transparent};
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        }
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, f.localPalette ? local : nullptr);
        // Rows in the order they are stored: an interlaced frame's in its four passes.
        std::vector<int> rows;
        if (f.interlaced) {
            for (const auto &[start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < f.height; y += step)
                    rows.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y)
                rows.push_back(y);
        }
        for (int y : rows) {
            std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
            for (int x = 0; x < f.width; ++x)
                line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x * 3 + y * 5 + x * y) % 4);
            EGifPutLine(gif, line.data(), f.width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return out;
}

QImage readByQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

// The first frame is made from what giflib read, no second decoding by Qt's reader: it must be the picture Qt's
// reader shows, pixel for pixel (a fully transparent pixel only by its alpha: its colour is never seen).
TEST_F(Pictures, AGifsFirstFrameIsThePictureQtsReaderShows)
{
    struct Case {
        const char *name;
        std::string bytes;
        QRect compared = {}; // empty: every pixel
    };
    const auto b64 = [](const char *text) { return QByteArray::fromBase64(text).toStdString(); };
    const Case cases[] = {
        {"a frame covering the screen", placedGif(9, 7, 0, {{0, 0, 9, 7}})},
        {"a frame inside the screen on its background", placedGif(9, 7, 2, {{2, 1, 4, 3}})},
        {"a transparent frame", placedGif(9, 7, 2, {{2, 1, 4, 3, false, 1}})},
        {"transparent in the background's colour", placedGif(9, 7, 2, {{2, 1, 4, 3, false, 2}})},
        // Qt's reader fills the rest of the screen with a colour it reads from no palette (it changes from run to
        // run): only the frame is compared.
        {"a palette of the frame's own", placedGif(9, 7, 1, {{1, 2, 5, 4, true}}), QRect(1, 2, 5, 4)},
        {"an interlaced frame", placedGif(7, 19, 0, {{0, 0, 7, 19, false, -1, true}})},
        {"the first of two frames", placedGif(9, 7, 3, {{0, 0, 4, 4, false, 0}, {2, 2, 7, 5}})},
        // Written by hand: indexes beyond a palette of 4 (white), a screen 0 pixels high (the frame's height), a
        // frame reaching past the screen (cut at its edge).
        {"indexes beyond the palette",
         b64("R0lGODlhBgAEAPEAAAAAByVbFEq2IW8RLiwAAAAABgAEAAAIHgAHBEBggIAAAAcKDAiAwAABAQAOFBgQAIEBAgICAgA7")},
        {"a screen of no height", b64("R0lGODlhBQAAAPEAAAAAByVbFEq2IW8RLiwBAAAAAgADAAAICQAHCAgAYICAgAA7")},
        {"a frame past the screen",
         b64("R0lGODlhBAAEAPEAAAAAByVbFEq2IW8RLiwCAAIABgAFAAAIJAAHCAgAYICAAAAGCAgAYICAAAAGCAgAYICAAAAGCAgAYICAgAA7")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QByteArray::fromStdString(c.bytes);
        const QImage qt = readByQt(bytes);
        ASSERT_FALSE(qt.isNull());
        TPicture picture;
        ASSERT_NO_THROW(picture.LoadFromBytes(bytes, TGraphicKind::Gif, "frame.gif"));
        const QImage &ours = picture.Image();
        ASSERT_EQ(ours.size(), qt.size());
        EXPECT_EQ(ours.format(), qt.format());
        EXPECT_EQ(picture.Width(), qt.width());
        EXPECT_EQ(picture.Height(), qt.height());
        const QRect compared = c.compared.isEmpty() ? qt.rect() : c.compared;
        for (int y = compared.top(); y <= compared.bottom(); ++y)
            for (int x = compared.left(); x <= compared.right(); ++x) {
                const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                if (qAlpha(a) != 0 || qAlpha(b) != 0) {
                    ASSERT_EQ(a, b) << "at " << x << ", " << y;
                }
            }
    }
}

// Each format's checks hold for the bytes as they are: a GIF named ".jpg" is a GIF (its frames counted and held to
// the bound before anything is allocated), and a GIF is held to the canvas Qt's reader grows for its animation
// (the screen and every frame), not only the screen it declares. The bound is lowered to 1 MB.
TEST_F(Pictures, AGifIsHeldToItsCanvasWhateverItsName)
{
    const testing_support::ImageReaderLimit oneMegabyte(1);
    // 43 bytes each: a screen 0 pixels high with a frame 15,105 high; a frame 24,875 wide on a screen of 63,489 x
    // 254 (the screen alone past the bound at 1 MB).
    const std::string grown =
        QByteArray::fromBase64("R0lGODlhAQgAAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAE7AAICRAEAOw==").toStdString();
    const std::string wide =
        QByteArray::fromBase64("R0lGODlhAfj+AIAA+P///////yH5BCsAAAAALAAAAAArYQEAAQCAAAAARw==").toStdString();
    const std::string tall = gifBytes(500, 500, {{1, 400, std::vector<unsigned char>(400, 1)}});
    std::string grownTall = tall; // the same GIF whose frame descriptor places it at 0, 500: past the screen's foot
    grownTall.replace(grownTall.find('\x2C') + 3, 2, std::string("\xF4\x01", 2));
    const struct {
        const char *name;
        std::string bytes;
        const char *canvas; // empty: loads
    } cases[] = {
        {"grown.gif", grown, "2049 x 15105"},
        {"grown.jpg", grown, "2049 x 15105"},
        {"wide.bmp", wide, "63489 x 254"},
        {"tall.jpg", tall, ""},
        {"below.gif", grownTall, "500 x 900"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPicture picture;
        picture.AssignImage(colourfulImage(4, 4));
        try {
            picture.LoadFromFile(write(c.name, c.bytes));
            EXPECT_STREQ(c.canvas, "") << "loaded";
            EXPECT_EQ(picture.Kind(), TGraphicKind::Gif) << "read as what it is";
            EXPECT_EQ(QSize(picture.Width(), picture.Height()), QSize(500, 500));
        } catch (const TPictureError &e) {
            EXPECT_NE(std::string(e.what()).find("Picture too large: " + path(c.name) + " (its screen of " +
                                                 c.canvas + " pixels"),
                      std::string::npos)
                << e.what();
            EXPECT_EQ(picture.Width(), 4) << "the picture stays as it was";
        }
    }
}

// A progressive JPEG whose last scan is repeated: each scan is another pass of the decoder over the whole picture,
// so the scans are counted before decoding and a JPEG of more than the most a JPEG may have is refused.
TEST_F(Pictures, AJpegOfTooManyScansIsRefusedBeforeItIsDecoded)
{
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(colourfulImage(64, 48)));
    }
    const int scans = JpegScanCount(progressive);
    ASSERT_GT(scans, 1) << "a progressive JPEG";
    // The last scan, from its marker to the end-of-image marker, again and again.
    const auto lastScan = progressive.lastIndexOf("\xFF\xDA");
    ASSERT_TRUE(progressive.endsWith("\xFF\xD9"));
    const QByteArray scan = progressive.mid(lastScan, progressive.size() - 2 - lastScan);
    const auto repeated = [&](int times) {
        return (progressive.left(progressive.size() - 2) + scan.repeated(times) + "\xFF\xD9").toStdString();
    };
    const struct {
        const char *name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"progressive.jpg", progressive.toStdString(), true},
        {"at-the-most.jpg", repeated(kMaxJpegScans - scans), true},
        {"one-more.jpg", repeated(kMaxJpegScans - scans + 1), false},
        {"a-thousand-more.jpeg", repeated(1000), false},
        {"named-as-a-bitmap.bmp", repeated(1000), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPicture picture;
        try {
            picture.LoadFromFile(write(c.name, c.bytes));
            EXPECT_TRUE(c.loads) << "loaded";
            EXPECT_EQ(QSize(picture.Width(), picture.Height()), QSize(64, 48));
        } catch (const TPictureError &e) {
            EXPECT_FALSE(c.loads) << e.what();
            EXPECT_EQ(std::string(e.what()), "Picture refused: " + path(c.name) + " (it has more than " +
                                                 std::to_string(kMaxJpegScans) +
                                                 " scans, the most a JPEG picture may have)");
            EXPECT_TRUE(picture.Empty());
        }
    }
}

// What a picture would hold decoded is told from its header, and is what it holds once decoded: a document's
// pictures are kept within its budget by it. A picture refused with a reason paints the placeholder.
TEST_F(Pictures, ThePictureCostToldBeforeDecodingIsWhatTheDecodedPictureHolds)
{
    const struct {
        const char *name;
        std::string bytes;
        TGraphicKind kind;
    } cases[] = {
        {"animated GIF", threeFrameGif(), TGraphicKind::Gif},
        {"GIF named as a bitmap", placedGif(40, 30, 0, {{3, 3, 10, 10}}), TGraphicKind::Bitmap},
        {"JPEG", encoded(colourfulImage(40, 30), "JPEG"), TGraphicKind::Jpeg},
        {"PNG", encoded(colourfulImage(40, 30), "PNG"), TGraphicKind::Png},
        {"bitmap", encoded(colourfulImage(40, 30), "BMP"), TGraphicKind::Bitmap},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QByteArray::fromStdString(c.bytes);
        const long long cost = PictureDecodeCost(bytes, c.kind);
        TPicture picture;
        ASSERT_NO_THROW(picture.LoadFromBytes(bytes, c.kind, "cost", cost));
        EXPECT_GE(cost, picture.HeldBytes());
        EXPECT_LE(cost, picture.HeldBytes() + 4096) << "told closely, not guessed";
        try {
            TPicture().LoadFromBytes(bytes, c.kind, "cost", cost - 1);
            ADD_FAILURE() << "decoded past its allowance";
        } catch (const TPictureError &e) {
            EXPECT_NE(std::string(e.what()).find("Picture not shown: cost (it needs"), std::string::npos) << e.what();
        }
    }

    TPicture refused;
    refused.SetRefusal("Picture not shown: cost");
    EXPECT_TRUE(refused.Empty());
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    PaintPicture(painter, refused, canvas.rect());
    PaintPicture(painter, TPicture(), QRect(0, 0, 5, 5));
    painter.end();
    EXPECT_NE(canvas.pixel(10, 3), qRgb(255, 255, 255)) << "the placeholder is drawn";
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
