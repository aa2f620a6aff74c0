// Reading a 2000 x 1500 GIF of 256 colours from memory as a document's picture is read: our picture (the frames
// through giflib, the first frame made from them) against giflib alone (the frames, the same LZW decoding) and
// against QImageReader (the first frame as a 32-bit image, the same picture we show). Our frame's raster must equal
// giflib's and our first frame Qt's.
#include "RatioReporter.h"
#include "foundation/Picture.h"
#include "foundation/tests/PictureFixtures.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>
#include <gif_lib.h>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2000, kHeight = 1500;

// A picture of 256 colours with smooth areas and detail, written with giflib's own calls.
QByteArray MakeGif()
{
    std::string out;
    int error = 0;
    GifFileType *gif = picture_fixtures::gifWriterInto(out);
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>((i * 7) & 255),
                     static_cast<GifByteType>(255 - i)};
    ColorMapObject *map = GifMakeMapObject(256, colors);
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
    std::vector<GifPixelType> line(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x / 9 + y / 7 + ((x * y) % 11)) & 255);
        EGifPutLine(gif, line.data(), kWidth);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return QByteArray::fromStdString(out);
}

const QByteArray &Bytes()
{
    static const QByteArray bytes = MakeGif();
    return bytes;
}

TPicture ReadOurs()
{
    TPicture picture;
    picture.LoadFromBytes(Bytes(), TGraphicKind::Gif, "bench.gif");
    return picture;
}

struct Memory {
    const QByteArray &bytes;
    qsizetype pos = 0;
};

// giflib alone: the whole GIF read from memory, as giflib's own reader does; the first frame's raster kept.
std::vector<std::uint8_t> ReadGiflib()
{
    Memory in{Bytes()};
    auto reader = [](GifFileType *g, GifByteType *buffer, int n) {
        auto *m = static_cast<Memory *>(g->UserData);
        const qsizetype take = std::min<qsizetype>(n, m->bytes.size() - m->pos);
        std::memcpy(buffer, m->bytes.constData() + m->pos, static_cast<std::size_t>(take));
        m->pos += take;
        return static_cast<int>(take);
    };
    int error = 0;
    GifFileType *gif = DGifOpen(&in, reader, &error);
    std::vector<std::uint8_t> raster;
    if (gif && DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0)
        raster.assign(gif->SavedImages[0].RasterBits, gif->SavedImages[0].RasterBits + kWidth * kHeight);
    DGifCloseFile(gif, &error);
    return raster;
}

QImage ReadQt()
{
    QBuffer buffer;
    buffer.setData(Bytes());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

void ReadGif_Ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadOurs());
    const TPicture ours = ReadOurs();
    if (!ours.Gif() || ours.Gif()->Frames.empty() || ours.Gif()->Frames[0].Pixels != ReadGiflib())
        state.SkipWithError("our frame differs from giflib's");
    else if (ours.Image() != ReadQt())
        state.SkipWithError("our first frame differs from QImageReader's");
}

void ReadGif_PeerGiflib(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadGiflib());
    if (ReadGiflib().size() != static_cast<std::size_t>(kWidth) * kHeight)
        state.SkipWithError("giflib read no frame");
}

void ReadGif_PeerQImageReader(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadQt());
    if (ReadQt().size() != QSize(kWidth, kHeight))
        state.SkipWithError("QImageReader read no picture of the GIF's size");
}

} // namespace

BENCHMARK(ReadGif_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadGif_PeerGiflib)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadGif_PeerQImageReader)->Unit(benchmark::kMillisecond);

PM_BENCHMARK_MAIN_WITH_RATIOS()
