/*
 * Turns the bytes of a GIF into frames, palettes and timing that no longer depend on giflib, and
 * draws the first frame as a QImage. When a byte limit is set, ReadGif first has GifCost add up
 * what the headers declare and throws before giflib allocates any raster. It then lets giflib read
 * everything through readFromMemory and copies the result out before the handle closes. Reading
 * failures leave as TPictureError, while GifFirstFrame, which works on the copied data alone,
 * returns a null image when there is nothing to draw.
 */
#include "GifImage.h"

#include "Picture.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>

namespace {

struct MemoryInput {
    // A reference, so the string must outlive the reading.
    const std::string &bytes;
    // Never passes bytes.size(), which keeps the subtraction in readFromMemory from wrapping.
    std::size_t pos = 0;
};

int readFromMemory(GifFileType *gif, GifByteType *buffer, int n)
{
    auto *in = static_cast<MemoryInput *>(gif->UserData);
    // A negative n would become huge as size_t, hence the max. With 10 bytes, pos 8 and n 5, take
    // is 2; the next call returns 0, and giflib treats a short count as a read error.
    const std::size_t take = std::min(static_cast<std::size_t>(std::max(n, 0)), in->bytes.size() - in->pos);
    std::memcpy(buffer, in->bytes.data() + in->pos, take);
    in->pos += take;
    return static_cast<int>(take);
}

std::vector<QRgb> colorsOf(const ColorMapObject *map)
{
    std::vector<QRgb> out;
    // An absent palette gives an empty vector, which is how the frame's LocalColors show that it
    // has none.
    if (!map || !map->Colors)
        return out;
    out.reserve(static_cast<std::size_t>(map->ColorCount));
    for (int i = 0; i < map->ColorCount; ++i)
        out.push_back(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return out;
}

// Closing also frees the saved rasters and palettes, so whatever is kept must be copied first. It
// runs on every throw after opening too, where its own error is of no use.
struct GifCloser {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// What giflib and the frame keep besides the raster: the saved image, the frame's fields, each palette entry in both
// forms; and for each extension sub-block its record and its allocation.
constexpr long long kFrameCost = 256;
constexpr long long kColourCost = 8;
constexpr long long kSubBlockCost = 64;

// Walks the sub-blocks from At to their terminator; false when the bytes end first. Each block's length goes to Sink.
template <class Sink> bool skipSubBlocks(const std::string &b, std::size_t &at, Sink &&sink)
{
    while (at < b.size()) {
        // For the bytes 02 AA BB 00 the length 2 moves at from 1 to 3, the 0 there ends the chain,
        // and at is left at 4.
        const std::size_t n = static_cast<unsigned char>(b[at++]);
        if (n == 0)
            return true;
        // Reports the declared length, even if the bytes end before the block does.
        sink(static_cast<long long>(n));
        // May step past the end; the loop test then stops the walk and the result is false.
        at += n;
    }
    return false;
}

int u16(const std::string &b, std::size_t at)
{
    // Low byte first: 40 01 gives 320. The casts keep bytes above 127 from turning negative, and
    // the caller checks that both bytes exist.
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

} // namespace

TGifCost GifCost(const std::string &b)
{
    TGifCost cost;
    // Header (6), logical screen (7), global palette; then the records as giflib reads them, until the trailer or a
    // record giflib would refuse (it stops there too).
    if (b.size() < 13)
        return cost;
    cost.ScreenWidth = cost.CanvasWidth = u16(b, 6);
    cost.ScreenHeight = cost.CanvasHeight = u16(b, 8);
    // The top bit says that a palette follows and the low three bits give its size: 0x87 means 256
    // colours in 768 bytes.
    const auto paletteBytes = [](int packed) { return (packed & 0x80) ? 3 * (2 << (packed & 7)) : 0; };
    // A truncated palette puts at beyond the end, and the loop does not run.
    std::size_t at = 13 + static_cast<std::size_t>(paletteBytes(static_cast<unsigned char>(b[10])));
    const auto extension = [&cost](long long n) { cost.FrameBytes += kSubBlockCost + n; };
    while (at < b.size()) {
        const auto record = static_cast<unsigned char>(b[at++]);
        if (record == 0x21) {
            if (at >= b.size())
                break;
            ++at; // the label
            if (!skipSubBlocks(b, at, extension))
                break;
        } else if (record == 0x2C) {
            // The descriptor is nine bytes: left, top, width, height and the packed flags. This
            // check covers all the reads below.
            if (at + 9 > b.size())
                break;
            const long long width = u16(b, at + 4), height = u16(b, at + 6);
            // The canvas grows to hold frames that reach outside the screen: a frame 50 wide at 80
            // on a screen of 100 makes it 130.
            cost.CanvasWidth = static_cast<int>(std::max<long long>(cost.CanvasWidth, u16(b, at) + width));
            cost.CanvasHeight = static_cast<int>(std::max<long long>(cost.CanvasHeight, u16(b, at + 2) + height));
            const int palette = paletteBytes(static_cast<unsigned char>(b[at + 8]));
            // Counted before the frame's data is walked, because giflib allocates the raster even
            // if that data turns out to be cut short.
            ++cost.Frames;
            // A 320 x 200 frame with its own 256 colours costs 64000 + 256 + 2048 = 66304 bytes.
            // The 64-bit width keeps 65535 x 65535 from overflowing.
            cost.FrameBytes += width * height + kFrameCost + kColourCost * (palette / 3);
            at += 9 + static_cast<std::size_t>(palette) + 1; // the descriptor, its palette, the LZW code size
            // The compressed data adds no cost, since it is decoded into the raster already
            // counted.
            if (!skipSubBlocks(b, at, [](long long) {}))
                break;
        } else {
            break; // the trailer, or a record giflib refuses
        }
    }
    return cost;
}

std::string GifErrorText(int code)
{
    const char *text = GifErrorString(code);
    // giflib returns null for a code it does not know, and a std::string cannot be built from
    // that.
    return text ? std::string(text) : "GIF error " + std::to_string(code);
}

TGifImage ReadGif(const std::string &bytes, const std::string &name)
{
    // A limit of 0 or less turns both size checks off.
    const long long limit = PictureByteLimit();
    if (limit > 0) {
        // giflib allocates every raster before it reads it: a few bytes may declare gigabytes of frames.
        const TGifCost cost = GifCost(bytes);
        // Checked apart from the frames: a tiny frame on a huge screen costs little to read, but
        // GifFirstFrame allocates the whole screen.
        const long long screen = cost.CanvasBytes();
        if (cost.FrameBytes > limit)
            throw TPictureError(
                "Picture too large: " + name + " (its " +
                (cost.Frames == 1 ? std::string("frame needs ") : std::to_string(cost.Frames) + " frames need ") +
                MegabytesText(cost.FrameBytes) + ", more than the " + MegabytesText(limit) + " a picture may take)");
        if (screen > limit)
            throw TPictureError("Picture too large: " + name + " (its screen of " + std::to_string(cost.CanvasWidth) +
                                " x " + std::to_string(cost.CanvasHeight) + " pixels needs " + MegabytesText(screen) +
                                ", more than the " + MegabytesText(limit) + " a picture may take)");
    }
    // Declared before gif and so destroyed after it; the handle keeps a pointer to this object.
    MemoryInput input{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readFromMemory, &error));
    if (!gif)
        throw TPictureError("Not a GIF picture: " + name + " (" + GifErrorText(error) + ")");
    if (DGifSlurp(gif.get()) != GIF_OK)
        throw TPictureError("Damaged GIF picture: " + name + " (" + GifErrorText(gif->Error) + ")");

    TGifImage out;
    out.Width = gif->SWidth;
    out.Height = gif->SHeight;
    out.BackgroundIndex = gif->SBackGroundColor;
    out.GlobalColors = colorsOf(gif->SColorMap);
    const int count = std::max(gif->ImageCount, 0);
    out.Frames.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const SavedImage &saved = gif->SavedImages[i];
        TGifFrame f;
        f.Left = saved.ImageDesc.Left;
        f.Top = saved.ImageDesc.Top;
        f.Width = saved.ImageDesc.Width;
        f.Height = saved.ImageDesc.Height;
        f.Interlaced = saved.ImageDesc.Interlace;
        f.LocalColors = colorsOf(saved.ImageDesc.ColorMap);
        // giflib de-interlaces while reading: the raster comes in display order.
        const std::size_t n =
            static_cast<std::size_t>(std::max(f.Width, 0)) * static_cast<std::size_t>(std::max(f.Height, 0));
        // A frame without pixels may come without a raster; the copy below is then empty.
        if (!saved.RasterBits && n > 0)
            throw TPictureError("Damaged GIF picture: " + name);
        f.Pixels.assign(saved.RasterBits, saved.RasterBits + n);
        GraphicsControlBlock gcb{};
        // Fails for a frame without a (well-formed) graphic control extension.
        if (DGifSavedExtensionToGCB(gif.get(), i, &gcb) == GIF_OK) {
            // These fields are set only on success; otherwise the frame keeps its defaults.
            f.HasControl = true;
            f.Disposal = gcb.DisposalMode;
            f.UserInput = gcb.UserInputFlag;
            f.DelayCs = gcb.DelayTime;
            // giflib gives -1 when no colour is transparent, which GifFirstFrame tests with >= 0.
            f.TransparentIndex = gcb.TransparentColor;
        }
        // The loop count sits in the sub-block after the one naming the application, so blocks are
        // looked at in pairs and the last has no partner. Data of 01 05 00 gives 5; if several
        // match, the last one wins.
        for (int e = 0; e + 1 < saved.ExtensionBlockCount; ++e) {
            const ExtensionBlock &block = saved.ExtensionBlocks[e];
            const ExtensionBlock &next = saved.ExtensionBlocks[e + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount >= 3 && next.Bytes[0] == 1)
                out.LoopCount = next.Bytes[1] | (next.Bytes[2] << 8);
        }
        out.Frames.push_back(std::move(f));
    }
    return out;
}

QImage GifFirstFrame(const TGifImage &gif)
{
    if (gif.Frames.empty())
        return {};
    const TGifFrame &f = gif.Frames.front();
    // A screen size of 0 falls back to the frame's right and bottom edges.
    const int width = gif.Width > 0 ? gif.Width : f.Left + f.Width;
    const int height = gif.Height > 0 ? gif.Height : f.Top + f.Height;
    if (width <= 0 || height <= 0)
        return {};
    // The background index names a colour of the global palette, whichever palette the frame uses.
    const std::vector<QRgb> &palette = f.Colors(gif.GlobalColors);
    constexpr QRgb kWhite = 0xFFFFFFFFu;
    // Every index to its colour at once: an index beyond the palette shows white, the transparent one nothing.
    QRgb colours[256];
    // All 256 entries are filled, so a one-byte pixel can index the table without a check.
    for (int i = 0; i < 256; ++i)
        colours[i] = i < static_cast<int>(palette.size()) ? (palette[static_cast<std::size_t>(i)] | 0xFF000000u) : kWhite;
    const bool transparent = f.TransparentIndex >= 0;
    QRgb background;
    // Keeps the colour's red, green and blue but sets alpha to 0.
    if (transparent)
        background = (f.TransparentIndex < 256 ? colours[f.TransparentIndex] : kWhite) & 0x00FFFFFFu;
    else if (gif.BackgroundIndex < static_cast<int>(gif.GlobalColors.size()))
        background = gif.GlobalColors[static_cast<std::size_t>(gif.BackgroundIndex)] | 0xFF000000u;
    else
        background = gif.GlobalColors.empty() ? 0xFF000000u : kWhite; // no palette to name it: black
    // Done after the background was derived from this entry; transparent pixels and the area
    // around the frame now hold the same value.
    if (transparent && f.TransparentIndex < 256)
        colours[f.TransparentIndex] = background;
    QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const int left = std::max(f.Left, 0), top = std::max(f.Top, 0);
    // Clips the frame to the image: left 8 and width 5 on an image 10 wide stop at 10, not 13.
    const int right = std::min(f.Left + f.Width, width), bottom = std::min(f.Top + f.Height, height);
    const bool covered = left == 0 && top == 0 && right == width && bottom == height;
    // A new QImage is uninitialised, so it is filled unless the frame writes every pixel.
    if (!covered)
        image.fill(background);
    for (int y = top; y < bottom; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Found anew for each row, because clipped pixels on the right are not consumed. With Top
        // 3, Left 0 and Width 5, row 4 starts at pixel 5.
        const std::uint8_t *source = f.Pixels.data() + static_cast<std::size_t>(y - f.Top) * f.Width + (left - f.Left);
        for (int x = left; x < right; ++x)
            line[x] = colours[*source++];
    }
    return image;
}
