// Picture files for tests, made here: bitmaps through Qt, and GIFs written frame by frame with giflib's own
// calls (not through the program's encoder), so a fault of the encoder cannot hide in its fixtures.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gif_lib.h>
#include <string>
#include <vector>

namespace picture_fixtures {

struct FixtureFrame {
    int width, height;
    std::vector<unsigned char> pixels; // indexes into the 4-colour palette below
    bool control = false;
    int delay = 0;
};

// Palette: 0 red, 1 green, 2 blue, 3 white.
inline QRgb paletteColor(int i)
{
    static const QRgb colors[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    return colors[i];
}

// giflib's writer, its bytes appended to Out.
inline GifFileType *gifWriterInto(std::string &out)
{
    auto writer = [](GifFileType *g, const GifByteType *d, int n) {
        static_cast<std::string *>(g->UserData)->append(reinterpret_cast<const char *>(d), static_cast<size_t>(n));
        return n;
    };
    int error = 0;
    return EGifOpen(&out, writer, &error);
}

inline std::string gifBytes(int width, int height, const std::vector<FixtureFrame> &frames)
{
    std::string out;
    int error = 0;
    GifFileType *gif = gifWriterInto(out);
    EGifSetGifVersion(gif, true);
    GifColorType colors[4];
    for (int i = 0; i < 4; ++i)
        colors[i] = {static_cast<GifByteType>(qRed(paletteColor(i))), static_cast<GifByteType>(qGreen(paletteColor(i))),
                     static_cast<GifByteType>(qBlue(paletteColor(i)))};
    ColorMapObject *map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, width, height, 2, 3, map);
    for (const FixtureFrame &f : frames) {
        if (f.control) {
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, f.delay, NO_TRANSPARENT_COLOR};
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        }
        EGifPutImageDesc(gif, 0, 0, f.width, f.height, false, nullptr);
        for (int y = 0; y < f.height; ++y)
            EGifPutLine(gif, const_cast<GifPixelType *>(f.pixels.data() + y * f.width), f.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Three white frames of 8 by 6 whose bottom-left pixel is red, green and blue in turn; the first frame has no
// graphic control extension, the others do.
inline std::string threeFrameGif()
{
    std::vector<FixtureFrame> frames;
    for (int i = 0; i < 3; ++i) {
        FixtureFrame f{8, 6, std::vector<unsigned char>(48, 3), i > 0, 10};
        f.pixels[5 * 8 + 0] = static_cast<unsigned char>(i);
        frames.push_back(f);
    }
    return gifBytes(8, 6, frames);
}

// A bitmap of many colours (a gradient with a pattern), so that JPEG quality and GIF quantisation matter.
inline QImage colourfulImage(int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 255) / width, (y * 255) / height, ((x ^ y) * 37) & 0xFF));
    return image;
}

inline std::string encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

} // namespace picture_fixtures
