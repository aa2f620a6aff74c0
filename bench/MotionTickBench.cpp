// The detection tick's comparison at 640 x 480: two consecutive camera frames (the second a shifted copy of the
// first, as a slow pan gives) measured over the whole picture and over a watch area. There is no peer program for
// this measure, so the time itself is the result (the tick runs every 500 ms; the aim is under 2 ms). Both
// frame formats a camera delivers are timed: 32-bit frames as they are, 24-bit frames converted first.
#include "CameraPicture.h"
#include "camera/SecurityMode.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

QImage Frame(int shift, QImage::Format format)
{
    return bench_support::CameraPicture(shift).convertToFormat(format);
}

void Tick(benchmark::State &state, QImage::Format format, QRect watch)
{
    const QImage before = Frame(0, format), after = Frame(3, format);
    // The same measure computed once by hand, pixel by pixel, checks the timed one.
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
    const std::int64_t expected = (sums[0] + count - 1) / n + (sums[1] + count - 1) / n + (sums[2] + count - 1) / n;
    for (auto _ : state) {
        const std::int64_t measure = cam::MotionMeasure(before, after, watch);
        if (measure != expected) {
            state.SkipWithError("the measure differs from the pixel-by-pixel one");
            break;
        }
        benchmark::DoNotOptimize(measure);
    }
    state.counters["measure"] = static_cast<double>(expected);
}

void BM_MotionTick_Whole32(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB32, QRect(0, 0, 640, 480));
}
void BM_MotionTick_Area32(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB32, cam::WatchRect(5, 5, 638, 478, 640, 480));
}
void BM_MotionTick_Whole24(benchmark::State &state)
{
    Tick(state, QImage::Format_RGB888, QRect(0, 0, 640, 480));
}

BENCHMARK(BM_MotionTick_Whole32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionTick_Area32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionTick_Whole24)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
