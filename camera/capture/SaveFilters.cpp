#include "camera/capture/SaveFilters.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace cam {

namespace {

using Pixel = QRgb;

int Clamp(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

template <typename F> void MapChannels(QImage &img, F f)
{
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<Pixel *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = qRgb(f(qRed(row[x]), 0), f(qGreen(row[x]), 1), f(qBlue(row[x]), 2));
    }
}

// Each pixel from the 3 x 3 neighbourhood of the original (edges repeated), one channel at a time.
template <typename F> void Neighbourhood(QImage &img, F f)
{
    const QImage src = img.copy();
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<Pixel *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            std::array<std::array<int, 9>, 3> ch{};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx, ++n) {
                    const Pixel p = src.pixel(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1));
                    ch[0][n] = qRed(p);
                    ch[1][n] = qGreen(p);
                    ch[2][n] = qBlue(p);
                }
            row[x] = qRgb(f(ch[0]), f(ch[1]), f(ch[2]));
        }
    }
}

int Mean9(const std::array<int, 9> &v)
{
    int s = 0;
    for (int c : v)
        s += c;
    return (s + 4) / 9;
}

// Each pixel taken from where Source(x, y) says in the original; outside it is black.
template <typename F> void Remap(QImage &img, F source)
{
    const QImage src = img.copy();
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<Pixel *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const auto [sx, sy] = source(x, y);
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            row[x] = src.valid(ix, iy) ? src.pixel(ix, iy) : qRgb(0, 0, 0);
        }
    }
}

void AutoContrast(QImage &img)
{
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    MapChannels(img, [&](int v, int c) {
        lo[c] = std::min(lo[c], v);
        hi[c] = std::max(hi[c], v);
        return v;
    });
    MapChannels(img, [&](int v, int c) { return hi[c] > lo[c] ? (v - lo[c]) * 255 / (hi[c] - lo[c]) : v; });
}

void Equalize(QImage &img)
{
    std::array<std::array<long, 256>, 3> hist{};
    MapChannels(img, [&](int v, int c) {
        ++hist[c][v];
        return v;
    });
    const long total = static_cast<long>(img.width()) * img.height();
    std::array<std::array<int, 256>, 3> map{};
    for (int c = 0; c < 3; ++c) {
        long sum = 0;
        for (int v = 0; v < 256; ++v) {
            sum += hist[c][v];
            map[c][v] = static_cast<int>(sum * 255 / total);
        }
    }
    MapChannels(img, [&](int v, int c) { return map[c][v]; });
}

void Mosaic(QImage &img, int block)
{
    for (int by = 0; by < img.height(); by += block)
        for (int bx = 0; bx < img.width(); bx += block) {
            const QRect r = QRect(bx, by, block, block).intersected(img.rect());
            long s[3] = {0, 0, 0};
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const Pixel p = img.pixel(x, y);
                    s[0] += qRed(p), s[1] += qGreen(p), s[2] += qBlue(p);
                }
            const long n = static_cast<long>(r.width()) * r.height();
            QPainter(&img).fillRect(r, QColor(int(s[0] / n), int(s[1] / n), int(s[2] / n)));
        }
}

void Blend(QImage &img, int percent)
{
    Neighbourhood(img,
                  [percent](const std::array<int, 9> &v) { return Clamp(v[4] + (Mean9(v) - v[4]) * percent / 100.0); });
}

void Twist(QImage &img, int rings, double degrees)
{
    const double cx = img.width() / 2.0, cy = img.height() / 2.0;
    const double ring = std::max(1.0, std::hypot(cx, cy) / rings);
    Remap(img, [&](int x, int y) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
        const double a = (static_cast<int>(r / ring) % 2 ? -degrees : degrees) * std::numbers::pi / 180;
        return std::pair{cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a)};
    });
}

} // namespace

const std::array<std::string_view, kSaveFilterCount> &SaveFilterNames()
{
    static const std::array<std::string_view, kSaveFilterCount> names{
        "None",     "Auto Contrast", "Blend",       "Blur",   "Brightness", "Diffuse",        "Emboss",
        "Equalize", "Erode",         "Flip",        "Median", "Mosaic",     "Motion Blur",    "Negative",
        "Noise",    "Outline",       "Perspective", "Pinch",  "Posterize",  "Replace Colors", "Ripple",
        "Sharpen",  "Soften",        "Solarize",    "Swirl",  "Twist"};
    return names;
}

void ApplyFilter(QImage &picture, int index)
{
    if (picture.isNull() || index <= 0 || index >= kSaveFilterCount)
        return;
    QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const double cx = img.width() / 2.0, cy = img.height() / 2.0, radius = std::max(1.0, std::hypot(cx, cy));
    std::mt19937 rng(0x5eed); // fixed: the same frame gives the same file
    switch (index) {
    case 1: // Auto Contrast: each channel stretched from its own darkest to brightest over 0 to 255
        AutoContrast(img);
        break;
    case 2: // Blend 20: each pixel 20 per cent of the way toward the mean of its 3 x 3 neighbourhood
        Blend(img, 20);
        break;
    case 3: // Blur: the mean of the 3 x 3 neighbourhood
        Neighbourhood(img, Mean9);
        break;
    case 4: // Brightness 20: every channel raised by 20 per cent of full scale
        MapChannels(img, [](int v, int) { return Clamp(v + 255 * 0.20); });
        break;
    case 5: // Diffuse: each pixel from a random place at most 2 pixels away
        Remap(img, [&](int x, int y) {
            std::uniform_int_distribution<int> d(-2, 2);
            const int dx = d(rng), dy = d(rng);
            return std::pair{std::clamp(x + dx, 0, img.width() - 1) + 0.5,
                             std::clamp(y + dy, 0, img.height() - 1) + 0.5};
        });
        break;
    case 6: // Emboss: lower-right minus upper-left neighbour, around mid grey
        Neighbourhood(img, [](const std::array<int, 9> &v) { return Clamp(128 + v[8] - v[0]); });
        break;
    case 7: // Equalize: each channel's histogram spread evenly
        Equalize(img);
        break;
    case 8: // Erode: the darkest of the 3 x 3 neighbourhood
        Neighbourhood(img, [](const std::array<int, 9> &v) { return *std::min_element(v.begin(), v.end()); });
        break;
    case 9: // Flip: top to bottom
        img = img.mirrored(false, true);
        break;
    case 10: // Median: the median of the 3 x 3 neighbourhood
        Neighbourhood(img, [](std::array<int, 9> v) {
            std::nth_element(v.begin(), v.begin() + 4, v.end());
            return v[4];
        });
        break;
    case 11: // Mosaic 15: 15 x 15 blocks filled with their mean colour
        Mosaic(img, 15);
        break;
    case 12: // Motion Blur 3, 3, 3: the mean of 3 pixels along the diagonal ending at the pixel
        Neighbourhood(img, [](const std::array<int, 9> &v) { return (v[0] + v[4] + v[8] + 1) / 3; });
        break;
    case 13: // Negative: every channel inverted
        MapChannels(img, [](int v, int) { return 255 - v; });
        break;
    case 14: { // Noise 18, 32: 18 per cent of the pixels moved by up to 32 levels, each channel on its own
        std::uniform_int_distribution<int> pick(0, 99), amount(-32, 32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pick(rng) < 18) {
                    const Pixel p = img.pixel(x, y);
                    img.setPixel(x, y,
                                 qRgb(Clamp(qRed(p) + amount(rng)), Clamp(qGreen(p) + amount(rng)),
                                      Clamp(qBlue(p) + amount(rng))));
                }
        break;
    }
    case 15: // Outline: the Laplacian of the 3 x 3 neighbourhood, dark lines on white
        Neighbourhood(img, [](const std::array<int, 9> &v) {
            int s = 8 * v[4];
            for (int i = 0; i < 9; ++i)
                s -= i == 4 ? 0 : v[i];
            return Clamp(255 - std::abs(s));
        });
        break;
    case 16: // Perspective 1, 70: the top edge narrowed to 70 per cent, rows between in proportion
        Remap(img, [&](int x, int y) {
            const double scale = 0.70 + 0.30 * (img.height() > 1 ? double(y) / (img.height() - 1) : 1.0);
            return std::pair{cx + (x + 0.5 - cx) / scale, y + 0.5};
        });
        break;
    case 17: // Pinch 20: points drawn toward the centre, most at the centre, by 20 per cent
        Remap(img, [&](int x, int y) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy) / radius;
            const double f = 1 / (1 - 0.20 * std::max(0.0, 1 - r));
            return std::pair{cx + dx * f, cy + dy * f};
        });
        break;
    case 18: // Posterize 3: each channel brought to 3 levels (0, 127, 255)
        MapChannels(img, [](int v, int) { return (v * 3 / 256) * 255 / 2; });
        break;
    case 19: // Replace Colors: colours from black up to red 50, green 30, blue 20 become yellow
        for (int y = 0; y < img.height(); ++y) {
            auto *row = reinterpret_cast<Pixel *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (qRed(row[x]) <= 50 && qGreen(row[x]) <= 30 && qBlue(row[x]) <= 20)
                    row[x] = qRgb(255, 255, 0);
        }
        break;
    case 20: // Ripple 10, 8, 0: rows shifted sideways along a wave 10 pixels long and 8 high
        Remap(img, [](int x, int y) {
            return std::pair{x + 0.5 + 8 * std::sin(2 * std::numbers::pi * y / 10.0), y + 0.5};
        });
        break;
    case 21: // Sharpen 7: each pixel pushed 70 per cent away from its neighbourhood mean
        Neighbourhood(img, [](const std::array<int, 9> &v) { return Clamp(v[4] + (v[4] - Mean9(v)) * 0.7); });
        break;
    case 22: // Soften 5: each pixel 50 per cent of the way toward its neighbourhood mean
        Blend(img, 50);
        break;
    case 23: // Solarize 85: channels above 255 - 85 inverted
        MapChannels(img, [](int v, int) { return v > 255 - 85 ? 255 - v : v; });
        break;
    case 24: // Swirl 30.0: points turned about the centre by up to 30 degrees, most at the centre
        Remap(img, [&](int x, int y) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double a = 30.0 * std::numbers::pi / 180 * std::max(0.0, 1 - std::hypot(dx, dy) / radius);
            return std::pair{cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a)};
        });
        break;
    case 25: // Twist 4, 3: 4 rings about the centre, turned by 3 degrees one way and the other in turn
        Twist(img, 4, 3);
        break;
    }
    picture = img.convertToFormat(picture.format());
}

} // namespace cam
