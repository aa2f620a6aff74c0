// The detection tick's frame comparison, apart from the security mode's flow: it runs over every pixel of two
// frames twice a second, so it is compiled at full optimisation (see camera/motion/CMakeLists.txt).
#include "camera/motion/SecurityMode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace cam {

namespace {

// The sums of absolute differences of the bytes of a row, byte position by byte position within a run of Lanes
// bytes: lane k of acc holds the bytes k, k + Lanes, k + 2 Lanes... A fixed count of lanes summing byte
// differences into 16-bit lanes, 256 runs at a time (256 x 255 fits), is the shape g++ turns into vector code at
// -O3; a loop over the pixels on int differences into 64-bit sums took 1.0 ms a 640 x 480 tick at -O3 as at -O2,
// this one 0.4 ms. A pixel's channel is its lane modulo the pixel's size.
template <int Lanes> struct RowLanes {
    std::int64_t acc[Lanes] = {};

    void Add(const uchar *a, const uchar *b, std::size_t n)
    {
        constexpr std::size_t runs = 256;
        const std::size_t whole = n / Lanes * Lanes;
        std::size_t i = 0;
        while (i < whole) {
            std::uint16_t sum[Lanes] = {};
            const std::size_t end = std::min(whole, i + runs * Lanes);
            for (; i < end; i += Lanes)
                for (int k = 0; k < Lanes; ++k) {
                    const uchar x = a[i + k], y = b[i + k];
                    sum[k] = static_cast<std::uint16_t>(sum[k] + static_cast<uchar>(x > y ? x - y : y - x));
                }
            for (int k = 0; k < Lanes; ++k)
                acc[k] += sum[k];
        }
        for (int k = 0; k < Lanes && i < n; ++i, ++k)
            acc[k] += std::abs(a[i] - b[i]);
    }
};

// The three channels' sums of absolute differences over Area, on rows of Step-byte pixels whose channels lie at
// First, First + 1 and First + 2 (QRgb words in memory order, or RGB bytes).
template <int Step, int First>
void AddDifferences(const QImage &a, const QImage &b, const QRect &area, std::int64_t sums[3])
{
    // A whole number of pixels of either size in each run of lanes, so that a lane always holds the same channel.
    constexpr int Lanes = 48;
    static_assert(Lanes % Step == 0);
    const std::size_t bytes = static_cast<std::size_t>(area.width()) * Step;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *pa = a.constScanLine(y) + static_cast<qsizetype>(area.left()) * Step;
        const uchar *pb = b.constScanLine(y) + static_cast<qsizetype>(area.left()) * Step;
        RowLanes<Lanes> row;
        row.Add(pa, pb, bytes);
        for (int k = 0; k < Lanes; ++k) {
            const int c = k % Step - First;
            if (c >= 0 && c < 3)
                sums[c] += row.acc[k];
        }
    }
}

} // namespace

std::int64_t MotionMeasure(const QImage &previous, const QImage &current, const QRect &watch)
{
    if (previous.isNull() || current.isNull() || previous.size() != current.size())
        return 0;
    const std::int64_t n = static_cast<std::int64_t>(current.width()) * current.height();
    const QRect area = watch.intersected(current.rect());
    if (n == 0)
        return 0;
    std::int64_t sums[3] = {0, 0, 0};
    if (!area.isEmpty()) {
        // The colour bytes of a QRgb word as they lie in memory (blue, green, red on a little-endian machine):
        // each channel's sum is rounded on its own, so their order does not change the measure.
        constexpr int first = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 0 : 1;
        const bool words = [](QImage::Format f) {
            return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
        }(current.format());
        if (words && previous.format() == current.format())
            AddDifferences<4, first>(previous, current, area, sums);
        else if (current.format() == QImage::Format_RGB888 && previous.format() == QImage::Format_RGB888)
            AddDifferences<3, 0>(previous, current, area, sums);
        else
            AddDifferences<4, first>(previous.convertToFormat(QImage::Format_RGB32),
                                     current.convertToFormat(QImage::Format_RGB32), area, sums);
    }
    // Each pixel of the area counts its value + 1, so the area's own size joins every sum.
    const std::int64_t count = area.isEmpty() ? 0 : static_cast<std::int64_t>(area.width()) * area.height();
    std::int64_t total = 0;
    for (std::int64_t s : sums)
        total += (s + count - 1) / n;
    return total;
}

} // namespace cam
