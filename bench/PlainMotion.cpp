#include "PlainMotion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The loop as a programmer writes it for speed: the pixel's size a constant, so the compiler knows the stride, and
// each row summed in 32 bits (a row of 640 differences of at most 255 fits many times over) before it joins the
// 64-bit totals. g++ -O3 turns the loop over 4-byte pixels into packed code (psadbw), where a run-time size and
// 64-bit sums stayed scalar; over 3-byte pixels it stays scalar, and the form it vectorises at that stride
// (unsigned byte differences) ran slower.
template <int Bpp>
std::int64_t Measure(const unsigned char *a, const unsigned char *b, int width, int height, int left, int top,
                     int areaWidth, int areaHeight)
{
    std::int64_t s0 = 0, s1 = 0, s2 = 0;
    const std::size_t row = static_cast<std::size_t>(width) * Bpp;
    for (int y = top; y < top + areaHeight; ++y) {
        const std::size_t from = row * static_cast<std::size_t>(y) + static_cast<std::size_t>(left) * Bpp;
        const unsigned char *pa = a + from, *pb = b + from;
        std::uint32_t r0 = 0, r1 = 0, r2 = 0;
        for (int x = 0; x < areaWidth; ++x) {
            r0 += static_cast<std::uint32_t>(std::abs(pa[x * Bpp] - pb[x * Bpp]));
            r1 += static_cast<std::uint32_t>(std::abs(pa[x * Bpp + 1] - pb[x * Bpp + 1]));
            r2 += static_cast<std::uint32_t>(std::abs(pa[x * Bpp + 2] - pb[x * Bpp + 2]));
        }
        s0 += r0;
        s1 += r1;
        s2 += r2;
    }
    const std::int64_t n = static_cast<std::int64_t>(width) * height;
    const std::int64_t count = static_cast<std::int64_t>(areaWidth) * areaHeight;
    return (s0 + count - 1) / n + (s1 + count - 1) / n + (s2 + count - 1) / n;
}

} // namespace

// Bytes per pixel 4 (blue, green, red, unused) or 3 (red, green, blue); the channels' order does not change the
// sums.
std::int64_t PlainMeasure(const unsigned char *a, const unsigned char *b, int width, int height, int bpp, int left,
                          int top, int areaWidth, int areaHeight)
{
    return bpp == 4 ? Measure<4>(a, b, width, height, left, top, areaWidth, areaHeight)
                    : Measure<3>(a, b, width, height, left, top, areaWidth, areaHeight);
}
