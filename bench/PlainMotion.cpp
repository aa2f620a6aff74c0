#include "PlainMotion.h"

#include <cstddef>
#include <cstdlib>

// Bytes per pixel 4 (blue, green, red, unused) or 3 (red, green, blue); the channels' order does not change the
// sums.
std::int64_t PlainMeasure(const unsigned char *a, const unsigned char *b, int width, int height, int bpp, int left,
                          int top, int areaWidth, int areaHeight)
{
    std::int64_t s0 = 0, s1 = 0, s2 = 0;
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp);
    for (int y = top; y < top + areaHeight; ++y) {
        const std::size_t from = row * static_cast<std::size_t>(y) + static_cast<std::size_t>(left * bpp);
        const unsigned char *pa = a + from, *pb = b + from;
        for (int x = 0; x < areaWidth; ++x, pa += bpp, pb += bpp) {
            s0 += std::abs(pa[0] - pb[0]);
            s1 += std::abs(pa[1] - pb[1]);
            s2 += std::abs(pa[2] - pb[2]);
        }
    }
    const std::int64_t n = static_cast<std::int64_t>(width) * height;
    const std::int64_t count = static_cast<std::int64_t>(areaWidth) * areaHeight;
    return (s0 + count - 1) / n + (s1 + count - 1) / n + (s2 + count - 1) / n;
}
