// Feeds arbitrary bytes to the picture reader named as a GIF (frames and control extensions through giflib) and as
// the other formats (bytes that begin as a known format are read as it, whatever the name: each such reading once);
// a GIF that reads is made transparent and written again, as the writer's picture objects do, and must read back
// with the same frames.
#include "foundation/Picture.h"
#include "foundation/uAImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::vector<TGraphicKind> read;
    for (TGraphicKind kind : {TGraphicKind::Gif, TGraphicKind::Jpeg, TGraphicKind::Bitmap}) {
        const TGraphicKind as = GraphicKindForContent(bytes, kind);
        if (std::find(read.begin(), read.end(), as) != read.end())
            continue;
        read.push_back(as);
        TPicture picture;
        try {
            picture.LoadFromBytes(bytes, kind, "fuzz");
        } catch (const TPictureError &) {
            continue;
        }
        const TGifImage *gif = picture.Gif();
        if (!gif)
            continue;
        TGifImage rewritten = *gif;
        for (TGifFrame &f : rewritten.Frames) {
            f.HasControl = true;
            if (f.Height > 1 && f.Width > 0)
                f.TransparentIndex = f.Pixel(0, f.Height - 1);
        }
        std::string out;
        try {
            out = EncodeGif(rewritten);
        } catch (const TPictureError &) {
            continue; // a GIF giflib reads but will not write (a frame without palette)
        }
        const TGifImage back = ReadGif(out, "rewritten");
        if (back.Frames.size() != rewritten.Frames.size())
            std::abort();
    }
    return 0;
}
