// The detection tick's comparison at 640 x 480: two consecutive camera frames (the second a shifted copy of the
// first, as a slow pan gives) measured over the whole picture and over a watch area, for both frame formats a
// camera delivers (32-bit words and 24-bit bytes). Peer: the same measure written plainly for speed, one loop over
// the same bytes copied out of the frames before timing (three channel sums of absolute differences, the pixel's
// size a constant and each row summed in 32 bits, then the same rounding), in a source of its own compiled at -O3
// as our measure is. Both results are checked against a pixel-by-pixel measure.
#include "CameraPicture.h"
#include "PlainMotion.h"
#include "RatioReporter.h"
#include "camera/motion/SecurityMode.h"

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

QImage Frame(int shift, QImage::Format format)
{
    return bench_support::CameraPicture(shift).convertToFormat(format);
}

// The frame's rows packed back to back: the bytes the peer works on.
std::vector<unsigned char> Bytes(const QImage &img)
{
    const auto row = static_cast<std::size_t>(img.width()) * static_cast<std::size_t>(img.depth() / 8);
    std::vector<unsigned char> out(row * static_cast<std::size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.data() + row * static_cast<std::size_t>(y), img.constScanLine(y), row);
    return out;
}

// The measure computed once by hand, pixel by pixel, checks both sides.
std::int64_t Expected(const QImage &before, const QImage &after, const QRect &watch)
{
    const QImage a = before.convertToFormat(QImage::Format_RGB32), b = after.convertToFormat(QImage::Format_RGB32);
    std::int64_t sums[3] = {0, 0, 0};
    for (int y = watch.top(); y <= watch.bottom(); ++y)
        for (int x = watch.left(); x <= watch.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sums[0] += std::abs(qRed(p) - qRed(q));
            sums[1] += std::abs(qGreen(p) - qGreen(q));
            sums[2] += std::abs(qBlue(p) - qBlue(q));
        }
    const std::int64_t n = 640 * 480, count = static_cast<std::int64_t>(watch.width()) * watch.height();
    return (sums[0] + count - 1) / n + (sums[1] + count - 1) / n + (sums[2] + count - 1) / n;
}

void Tick(benchmark::State &state, QImage::Format format, QRect watch, bool peer)
{
    const QImage before = Frame(0, format), after = Frame(3, format);
    const std::vector<unsigned char> a = Bytes(before), b = Bytes(after);
    const std::int64_t expected = Expected(before, after, watch);
    for (auto _ : state) {
        const std::int64_t measure = peer ? PlainMeasure(a.data(), b.data(), 640, 480, before.depth() / 8, watch.left(),
                                                         watch.top(), watch.width(), watch.height())
                                          : cam::MotionMeasure(before, after, watch);
        if (measure != expected) {
            state.SkipWithError("the measure differs from the pixel-by-pixel one");
            break;
        }
        benchmark::DoNotOptimize(measure);
    }
    state.counters["measure"] = static_cast<double>(expected);
}

const QRect kWhole(0, 0, 640, 480);

void BM_MotionWhole32_Ours(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB32, kWhole, false);
}
void BM_MotionWhole32_Peer(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB32, kWhole, true);
}
void BM_MotionArea32_Ours(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB32, cam::WatchRect(5, 5, 638, 478, 640, 480), false);
}
void BM_MotionArea32_Peer(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB32, cam::WatchRect(5, 5, 638, 478, 640, 480), true);
}
void BM_MotionWhole24_Ours(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB888, kWhole, false);
}
void BM_MotionWhole24_Peer(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB888, kWhole, true);
}

BENCHMARK(BM_MotionWhole32_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionWhole32_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionArea32_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionArea32_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionWhole24_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionWhole24_Peer)->Unit(benchmark::kMicrosecond);

} // namespace

PM_BENCHMARK_MAIN_WITH_RATIOS()
