/*
 * Encodes pictures as GIF and JPEG in memory and converts a loaded picture to either. GifFromImage
 * and LosslessGif both build an indexed TGifImage, the first reducing the colours when it must,
 * the second giving up instead; EncodeGif turns such an image into bytes. SaveGifTransparent and
 * SaveConverted finish encoding before WritePictureFile is called, so an encoding error leaves the
 * existing file as it was. Encoding and writing errors are reported as TPictureError.
 */
#include "uAImage.h"

#include "ProgramSwitches.h"
#include "platform/JpegWriter.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <unordered_map>

namespace {

// ---- GIF

int writeToString(GifFileType *gif, const GifByteType *data, int n)
{
    // UserData is the string EncodeGif passes to EGifOpen. giflib takes a returned count other
    // than n as a failed write.
    static_cast<std::string *>(gif->UserData)
        ->append(reinterpret_cast<const char *>(data), static_cast<std::size_t>(n));
    return n;
}

struct MapCloser {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapCloser>;

// giflib takes palettes of 2, 4, ..., 256 entries: the colours are padded with black.
MapPtr makeMap(const std::vector<QRgb> &colors)
{
    // A null map tells giflib to write no colour table, which is how a frame falls back on the
    // global palette.
    if (colors.empty())
        return nullptr;
    if (colors.size() > 256)
        throw TPictureError("A GIF palette holds at most 256 colours");
    // Five colours give 2, 4, 8, so three entries stay black. GifMakeMapObject returns null for a
    // count that is not a power of two, which would end in the memory error below.
    int size = 2;
    while (size < static_cast<int>(colors.size()))
        size *= 2;
    std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colors.size(); ++i)
        entries[i] =
            GifColorType{static_cast<GifByteType>(qRed(colors[i])), static_cast<GifByteType>(qGreen(colors[i])),
                         static_cast<GifByteType>(qBlue(colors[i]))};
    MapPtr map(GifMakeMapObject(size, entries.data()));
    if (!map)
        throw TPictureError("Out of memory while writing a GIF");
    return map;
}

void check(int result, GifFileType *gif)
{
    if (result != GIF_OK)
        throw TPictureError("Error writing a GIF: " + GifErrorText(gif->Error));
}

// Closes the encoder when an exception leaves EncodeGif early. The close error is dropped because
// a deleter must not throw during unwinding; the normal path closes the file itself and checks the
// result.
struct EncoderCloser {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// The colour of every pixel over white (a GIF has no partial transparency), as 32-bit RGB.
QImage opaqueRgb(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(src[x]);
            // Adding 255 - a blends with white, since the channels are already multiplied by
            // alpha. Black at alpha 128 becomes 0 + 127 = 127. A premultiplied channel is at most
            // a, so the sum cannot pass 255.
            dst[x] = qRgb(qRed(src[x]) + 255 - a, qGreen(src[x]) + 255 - a, qBlue(src[x]) + 255 - a);
        }
    }
    return out;
}

// Exact palette of a bitmap with 256 colours or fewer; False when it has more.
bool exactPalette(const QImage &rgb, TGifFrame &frame, std::vector<QRgb> &colors)
{
    std::unordered_map<QRgb, std::uint8_t> index;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The top byte of an RGB32 pixel carries no colour, so it is forced to one value;
            // otherwise equal colours could get separate entries.
            const QRgb c = line[x] | 0xFF000000u;
            auto it = index.find(c);
            if (it == index.end()) {
                // Indexes are bytes, so 256 entries is the limit. On the 257th colour the frame is
                // left partly filled and colors full, and the next palette function has to
                // overwrite both.
                if (colors.size() == 256)
                    return false;
                it = index.emplace(c, static_cast<std::uint8_t>(colors.size())).first;
                colors.push_back(c);
            }
            frame.Pixels[static_cast<std::size_t>(y) * frame.Width + x] = it->second;
        }
    }
    return true;
}

bool quantisedPalette(const QImage &rgb, TGifFrame &frame, std::vector<QRgb> &colors)
{
    const std::size_t n = frame.Pixels.size();
    std::vector<GifByteType> r(n), g(n), b(n);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * frame.Width + x;
            r[i] = static_cast<GifByteType>(qRed(line[x]));
            g[i] = static_cast<GifByteType>(qGreen(line[x]));
            b[i] = static_cast<GifByteType>(qBlue(line[x]));
        }
    }
    // size goes in as the number of colours wanted and comes back as the number in the map, so
    // only that many entries are copied below.
    int size = 256;
    GifColorType map[256];
    if (GifQuantizeBuffer(static_cast<unsigned>(frame.Width), static_cast<unsigned>(frame.Height), &size, r.data(),
                          g.data(), b.data(), frame.Pixels.data(), map) != GIF_OK)
        return false;
    colors.clear();
    for (int i = 0; i < size; ++i)
        colors.push_back(qRgb(map[i].Red, map[i].Green, map[i].Blue));
    return true;
}

// The last resort when quantising fails: the palette is fixed, and colours are matched to it with
// threshold dithering.
void webPalette(const QImage &rgb, TGifFrame &frame, std::vector<QRgb> &colors)
{
    const QVector<QRgb> web = WebPalette216();
    colors.assign(web.begin(), web.end());
    const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, web, Qt::ThresholdDither);
    // Copied row by row because QImage pads scan lines to a multiple of four bytes, while Pixels
    // is packed: a row of 5 pixels takes 8 bytes in the image and 5 here.
    for (int y = 0; y < indexed.height(); ++y)
        std::memcpy(frame.Pixels.data() + static_cast<std::size_t>(y) * frame.Width, indexed.constScanLine(y),
                    static_cast<std::size_t>(frame.Width));
}

} // namespace

std::string EncodeGif(const TGifImage &image)
{
    // Declared before the encoder so that it is destroyed after it: closing the encoder on an
    // error path can still write into this string.
    std::string out;
    int error = 0;
    std::unique_ptr<GifFileType, EncoderCloser> gif(EGifOpen(&out, writeToString, &error));
    if (!gif)
        throw TPictureError("Error writing a GIF: " + GifErrorText(error));
    // Has to precede the screen descriptor, because the signature is written with it. The loop and
    // graphics control extensions below belong to GIF89a.
    EGifSetGifVersion(gif.get(), true);
    if (image.Width <= 0 || image.Height <= 0 || image.Width > 65535 || image.Height > 65535)
        throw TPictureError("A GIF cannot have this size");
    const MapPtr global = makeMap(image.GlobalColors);
    check(EGifPutScreenDesc(gif.get(), image.Width, image.Height, 8, image.BackgroundIndex, global.get()), gif.get());
    // The count is stored low byte first: 300 (0x012C) is written as 0x2C, 0x01. Zero means repeat
    // forever, and a negative count leaves the block out, so the animation plays once.
    if (image.LoopCount >= 0) {
        const GifByteType loop[3] = {1, static_cast<GifByteType>(image.LoopCount & 0xFF),
                                     static_cast<GifByteType>((image.LoopCount >> 8) & 0xFF)};
        check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE), gif.get());
        check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"), gif.get());
        check(EGifPutExtensionBlock(gif.get(), 3, loop), gif.get());
        check(EGifPutExtensionTrailer(gif.get()), gif.get());
    }
    for (const TGifFrame &f : image.Frames) {
        if (f.LocalColors.empty() && image.GlobalColors.empty())
            throw TPictureError("A GIF frame has no palette");
        // The row loop below relies on this match between Pixels and the frame size to stay inside
        // the buffer. The factors are widened first because 65535 * 65535 does not fit in an int.
        if (f.Width <= 0 || f.Height <= 0 || f.Width > 65535 || f.Height > 65535 ||
            f.Pixels.size() != static_cast<std::size_t>(f.Width) * static_cast<std::size_t>(f.Height))
            throw TPictureError("A GIF frame cannot have this size");
        // A graphics control block applies to the image that follows it, so it is written before
        // the frame's descriptor. A TransparentIndex of -1 leaves the transparency flag off.
        if (f.HasControl) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = f.Disposal;
            gcb.UserInputFlag = f.UserInput;
            gcb.DelayTime = f.DelayCs;
            gcb.TransparentColor = f.TransparentIndex;
            GifByteType ext[4];
            const std::size_t n = EGifGCBToExtension(&gcb, ext);
            check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), gif.get());
        }
        const MapPtr local = makeMap(f.LocalColors);
        // Written in display order, so the frame is not marked interlaced.
        check(EGifPutImageDesc(gif.get(), f.Left, f.Top, f.Width, f.Height, false, local.get()), gif.get());
        for (int y = 0; y < f.Height; ++y)
            check(EGifPutLine(gif.get(),
                              const_cast<GifPixelType *>(f.Pixels.data() + static_cast<std::size_t>(y) * f.Width),
                              f.Width),
                  gif.get());
    }
    // Released first, or EncoderCloser would close the same handle again. Closing writes the GIF
    // terminator, so out is complete only after it, and a failure here has to be reported.
    GifFileType *raw = gif.release();
    if (EGifCloseFile(raw, &error) != GIF_OK)
        throw TPictureError("Error writing a GIF: " + GifErrorText(error));
    return out;
}

TGifImage GifFromImage(const QImage &image, bool transparent)
{
    if (image.isNull())
        throw TPictureError("There is no picture to convert");
    if (image.width() > 65535 || image.height() > 65535)
        throw TPictureError("The picture is too large for a GIF");
    const QImage rgb = opaqueRgb(image);
    TGifImage gif;
    gif.Width = rgb.width();
    gif.Height = rgb.height();
    TGifFrame frame;
    frame.Width = gif.Width;
    frame.Height = gif.Height;
    // The palette functions write by index and never resize, so the buffer needs its full size
    // first.
    frame.Pixels.assign(static_cast<std::size_t>(frame.Width) * frame.Height, 0);
    std::vector<QRgb> colors;
    // Tried from best to worst, stopping at the first success: a picture of 200 colours keeps them
    // exactly, and one of 5000 is quantised.
    if (!exactPalette(rgb, frame, colors) && !quantisedPalette(rgb, frame, colors))
        webPalette(rgb, frame, colors);
    gif.GlobalColors = std::move(colors);
    if (transparent) {
        frame.HasControl = true;
        // The bottom-left pixel chooses the transparent colour. Transparency goes by index, so
        // each pixel sharing that index becomes transparent, wherever it lies.
        frame.TransparentIndex = frame.Pixel(0, frame.Height - 1);
    }
    gif.Frames.push_back(std::move(frame));
    return gif;
}

// Returns nothing when the picture cannot be stored exactly: partial transparency, too many
// colours, a null image or a side above 65535.
std::optional<TGifImage> LosslessGif(const QImage &image)
{
    if (image.isNull() || image.width() > 65535 || image.height() > 65535)
        return std::nullopt;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    TGifFrame frame;
    frame.Width = argb.width();
    frame.Height = argb.height();
    frame.Pixels.resize(static_cast<std::size_t>(frame.Width) * frame.Height);
    std::vector<QRgb> colors;
    std::unordered_map<QRgb, std::uint8_t> index;
    constexpr QRgb kTransparent = 0x00000000u; // every fully transparent pixel is one colour
    for (int y = 0; y < frame.Height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < frame.Width; ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0 && alpha != 255)
                return std::nullopt; // a GIF has no partial transparency
            // The key 0 cannot clash with a visible colour, because opaque pixels have 0xFF on
            // top: opaque black is 0xFF000000.
            const QRgb key = alpha == 0 ? kTransparent : line[x];
            auto found = index.find(key);
            if (found == index.end()) {
                // Transparency uses up an entry, so a picture with transparent pixels can have at
                // most 255 opaque colours.
                if (colors.size() == 256)
                    return std::nullopt;
                found = index.emplace(key, static_cast<std::uint8_t>(colors.size())).first;
                // The transparent entry is stored as white. Opaque white has a different key and
                // gets its own index, so it stays visible.
                colors.push_back(key == kTransparent ? qRgb(255, 255, 255) : (key | 0xFF000000u));
            }
            frame.Pixels[static_cast<std::size_t>(y) * frame.Width + x] = found->second;
        }
    }
    if (const auto transparent = index.find(kTransparent); transparent != index.end()) {
        frame.HasControl = true;
        frame.TransparentIndex = transparent->second;
    }
    TGifImage gif;
    gif.Width = frame.Width;
    gif.Height = frame.Height;
    gif.GlobalColors = std::move(colors);
    gif.Frames.push_back(std::move(frame));
    return gif;
}

// JPEG has no transparency, so transparent areas come out white. The writer's JpegError is
// rethrown as TPictureError, the type the callers here handle.
std::string EncodeJpeg(const QImage &image, int quality)
{
    if (image.isNull())
        throw TPictureError("There is no picture to convert");
    try {
        return plat::EncodeJpeg(opaqueRgb(image), {.LuminanceQuality = quality, .ChrominanceQuality = quality});
    } catch (const plat::JpegError &e) {
        throw TPictureError(e.what());
    }
}

void WritePictureFile(const std::string &path, const std::string &bytes)
{
    try {
        plat::replaceFileWith(path, bytes, {.createMode = 0644});
    } catch (const std::exception &e) {
        throw TPictureError("Cannot write the picture " + path + ": " + e.what());
    }
}

bool SaveGifTransparent(TPicture &gif, const std::string &fileName, bool transparent)
{
    // Displays do not paint a GIF while it is being rewritten and read again.
    struct BusyScope {
        bool &flag;
        bool was;
        explicit BusyScope(bool &f) : flag(f), was(f) { flag = true; }
        // Restores the earlier value instead of clearing the flag, so a call made while it was
        // already set does not end the outer busy state.
        ~BusyScope() { flag = was; }
    } busy(Switches().GifBusy);
    bool saved = false;
    try {
        if (const TGifImage *source = gif.Gif()) {
            // The frames are changed in a copy; gif itself gets the result only by reading the
            // file again below.
            TGifImage image = *source;
            for (TGifFrame &f : image.Frames) {
                // A frame without a control block has no transparent colour, so there is nothing
                // to switch off.
                if (!f.HasControl && !transparent)
                    continue;
                f.HasControl = true;
                if (!transparent) {
                    f.TransparentIndex = -1;
                    continue;
                }
                // A frame of a single row or without width does not use its corner pixel: it keeps
                // the index it has, or takes 0 when that is negative.
                if (f.Height > 1 && f.Width > 0)
                    f.TransparentIndex = f.Pixel(0, f.Height - 1);
                else if (f.TransparentIndex < 0)
                    f.TransparentIndex = 0;
            }
            WritePictureFile(fileName, EncodeGif(image));
            saved = true;
        }
    } catch (const TPictureError &) {
        // The file was not replaced; the GIF is read again from it below.
    }
    // Runs whether or not anything was written, even when gif held no GIF. A file that cannot be
    // read leaves the picture empty.
    try {
        gif.LoadFromFile(fileName);
    } catch (const TPictureError &) {
        gif.Clear();
    }
    // Tells whether the file was written, not whether reading it back worked.
    return saved;
}

void SaveConverted(const TPicture &source, TPicture &target, bool asGif, std::string &outName, int quality,
                   const std::string &fileName, bool transparent)
{
    if (source.Image().isNull())
        throw TPictureError("This picture cannot be converted");
    // quality counts only for JPEG and transparent only for GIF.
    const std::string bytes =
        asGif ? EncodeGif(GifFromImage(source.Image(), transparent)) : EncodeJpeg(source.Image(), quality);
    // The new bytes are decoded before the file is written, and target and outName change last, so
    // an error at an earlier step leaves both as they were. By then source is no longer needed, so
    // it may be the same object as target.
    TPicture converted;
    converted.LoadFromBytes(QByteArray::fromStdString(bytes), asGif ? TGraphicKind::Gif : TGraphicKind::Jpeg, fileName);
    WritePictureFile(fileName, bytes);
    target = std::move(converted);
    outName = fileName;
}
