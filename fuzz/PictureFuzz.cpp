// Feeds arbitrary bytes to the picture reader as a GIF (frames and control extensions through giflib) and as the
// other formats; a GIF that reads is made transparent and written again, as the writer's picture objects do, and
// must read back with the same frames.
#include "foundation/Picture.h"
#include "foundation/uAImage.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (TGraphicKind kind : {TGraphicKind::Gif, TGraphicKind::Jpeg, TGraphicKind::Bitmap}) {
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
