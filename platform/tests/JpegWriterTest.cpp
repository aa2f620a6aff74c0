// The JPEG writer: each table takes its own quality (read back from the file's DQT segments), progressive files
// carry the progressive frame marker, and the file decodes to the picture's size.
#include "platform/JpegWriter.h"
#include "testing/ImageReaderLimit.h"

#include <QImage>
#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

QImage Noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 3 + rng() % 40) & 255, (y * 2 + rng() % 40) & 255, (x + y) & 255));
    return img;
}

// The first value of each quantisation table in the file, by table number.
std::map<int, int> FirstQuantValues(const std::string &jpeg)
{
    std::map<int, int> out;
    for (std::size_t i = 2; i + 4 < jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[i]) != 0xFF)
            break;
        const int marker = static_cast<unsigned char>(jpeg[i + 1]);
        const int length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]);
        if (marker == 0xDB)
            for (std::size_t p = i + 4; p + 65 <= i + 2 + static_cast<std::size_t>(length); p += 65)
                out[jpeg[p] & 0x0F] = static_cast<unsigned char>(jpeg[p + 1]);
        if (marker == 0xDA)
            break;
        i += 2 + static_cast<std::size_t>(length);
    }
    return out;
}

bool HasMarker(const std::string &jpeg, unsigned char marker)
{
    return jpeg.find(std::string{'\xFF', static_cast<char>(marker)}) != std::string::npos;
}

} // namespace

TEST(JpegWriter, EachTableTakesItsOwnQuality)
{
    const QImage img = Noise(64, 48);
    const auto a = FirstQuantValues(plat::EncodeJpeg(img, {.LuminanceQuality = 95, .ChrominanceQuality = 5}));
    const auto b = FirstQuantValues(plat::EncodeJpeg(img, {.LuminanceQuality = 5, .ChrominanceQuality = 95}));
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_LT(a.at(0), b.at(0)); // finer luminance steps at 95
    EXPECT_GT(a.at(1), b.at(1)); // coarser chrominance steps at 5
}

TEST(JpegWriter, ProgressiveAndBaselineFilesDecode)
{
    const QImage img = Noise(40, 30);
    const std::string base = plat::EncodeJpeg(img, {});
    const std::string prog = plat::EncodeJpeg(img, {.Progressive = true});
    EXPECT_TRUE(HasMarker(base, 0xC0));
    EXPECT_FALSE(HasMarker(base, 0xC2));
    EXPECT_TRUE(HasMarker(prog, 0xC2));
    for (const std::string *bytes : {&base, &prog}) {
        QImage back;
        ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar *>(bytes->data()), static_cast<int>(bytes->size())));
        EXPECT_EQ(back.size(), img.size());
    }
    EXPECT_THROW(plat::EncodeJpeg(QImage(), {}), plat::JpegError);
}

// The decoder reads the size from the header and holds it to the caller's bound and to the one Qt's image reader
// keeps every other picture to (lowered to 1 MB here; RGB takes 3 bytes a pixel), before any row is decoded.
TEST(JpegWriter, DecodingIsHeldToTheCallersBoundAndTheImageReaders)
{
    const testing_support::ImageReaderLimit oneMegabyte(1);
    struct Case {
        int side;
        long long maxPixels;
        bool decodes;
    };
    for (const Case &c : {Case{590, 1 << 20, true}, Case{600, 1 << 20, false}, Case{100, 9999, false}}) {
        SCOPED_TRACE(std::to_string(c.side) + " pixels a side, at most " + std::to_string(c.maxPixels));
        QImage img(c.side, c.side, QImage::Format_RGB32);
        img.fill(Qt::gray);
        const std::string bytes = plat::EncodeJpeg(img, {});
        if (c.decodes)
            EXPECT_EQ(plat::DecodeJpeg(bytes, c.maxPixels).size(), img.size());
        else
            EXPECT_THROW(plat::DecodeJpeg(bytes, c.maxPixels), plat::JpegError);
    }
}
