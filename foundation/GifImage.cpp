#include "GifImage.h"

#include "Picture.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>

namespace {

struct MemoryInput {
    const std::string &bytes;
    std::size_t pos = 0;
};

int readFromMemory(GifFileType *gif, GifByteType *buffer, int n)
{
    auto *in = static_cast<MemoryInput *>(gif->UserData);
    const std::size_t take = std::min(static_cast<std::size_t>(std::max(n, 0)), in->bytes.size() - in->pos);
    std::memcpy(buffer, in->bytes.data() + in->pos, take);
    in->pos += take;
    return static_cast<int>(take);
}

std::vector<QRgb> colorsOf(const ColorMapObject *map)
{
    std::vector<QRgb> out;
    if (!map || !map->Colors)
        return out;
    out.reserve(static_cast<std::size_t>(map->ColorCount));
    for (int i = 0; i < map->ColorCount; ++i)
        out.push_back(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return out;
}

struct GifCloser {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

} // namespace

std::string GifErrorText(int code)
{
    const char *text = GifErrorString(code);
    return text ? std::string(text) : "GIF error " + std::to_string(code);
}

TGifImage ReadGif(const std::string &bytes, const std::string &name)
{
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
        if (!saved.RasterBits && n > 0)
            throw TPictureError("Damaged GIF picture: " + name);
        f.Pixels.assign(saved.RasterBits, saved.RasterBits + n);
        GraphicsControlBlock gcb{};
        // Fails for a frame without a (well-formed) graphic control extension.
        if (DGifSavedExtensionToGCB(gif.get(), i, &gcb) == GIF_OK) {
            f.HasControl = true;
            f.Disposal = gcb.DisposalMode;
            f.UserInput = gcb.UserInputFlag;
            f.DelayCs = gcb.DelayTime;
            f.TransparentIndex = gcb.TransparentColor;
        }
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
