#include "TextMeasurer.h"

#include "platform/CodePages.h"
#include "platform/Services.h"
#include "platform/Win1252.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <vector>

int TextMeasurer::TextWidth(const TMyFont &font, std::string_view text)
{
    int width = 0;
    int previous = -1;
    for (unsigned char c : text) {
        width += previous < 0 ? CharWidth(font, c)
                              : PairWidth(font, static_cast<unsigned char>(previous), c) -
                                    CharWidth(font, static_cast<unsigned char>(previous));
        previous = c;
    }
    return width;
}

TextMetrics MeasureFont(TextMeasurer &m, const TMyFont &font)
{
    TextMetrics t = m.Metrics(font);
    if (font.Position == fpSubscript)
        t.Height += t.Height / 2;
    else if (font.Position == fpSuperscript)
        t.Ascent += t.Height / 2;
    return t;
}

// ---- fixed widths

TextMetrics FixedTextMeasurer::Metrics(const TMyFont &font)
{
    if (height_ > 0)
        return {height_, ascent_};
    return {2 * font.Size, 3 * font.Size / 2};
}

int FixedTextMeasurer::CharWidth(const TMyFont &font, unsigned char c)
{
    if (widths_[c] != 0)
        return widths_[c];
    return c < 32 ? 0 : font.Size;
}

int FixedTextMeasurer::PairWidth(const TMyFont &font, unsigned char first, unsigned char second)
{
    auto it = pairs_.find((first << 8) | second);
    return it != pairs_.end() ? it->second : CharWidth(font, first) + CharWidth(font, second);
}

// ---- real fonts

namespace {

// Font sizes are points: at 96 pixels per inch as the screen the documents were made on measured them, at the
// printer's resolution on paper. A negative size is pixels of the screen.
int pixelSizeOf(int points, int ppi)
{
    if (points > 0)
        return std::max((points * ppi + 36) / 72, 1);
    const int screenPixels = points < 0 ? -points : 13;
    return std::max((screenPixels * ppi + 48) / 96, 1);
}

} // namespace

QFont ScreenFontOf(const TMyFont &f)
{
    return FontAt(f, 96);
}

QFont FixedTextMeasurer::PaintFont(const TMyFont &f)
{
    QFont q(plat::toQString(f.Name));
    q.setPixelSize(std::max(f.Size, 1));
    q.setBold(f.Style.has(fsBold));
    q.setItalic(f.Style.has(fsItalic));
    q.setUnderline(f.Style.has(fsUnderline));
    q.setStrikeOut(f.Style.has(fsStrikeOut));
    return q;
}

QFont FontAt(const TMyFont &f, int ppi)
{
    QFont q(plat::toQString(f.Name));
    q.setPixelSize(pixelSizeOf(f.Size, ppi));
    q.setBold(f.Style.has(fsBold));
    q.setItalic(f.Style.has(fsItalic));
    q.setUnderline(f.Style.has(fsUnderline));
    q.setStrikeOut(f.Style.has(fsStrikeOut));
    q.setKerning(true);
    // Whole-pixel advances, as the screen the documents were made on measured: a word drawn whole is as wide as
    // the sum of its characters, so blanks between words come out even.
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

namespace {

std::string keyOf(const TMyFont &f)
{
    return f.Name + '\x01' + std::to_string(f.Size) + '\x01' + std::to_string(f.Style.bits()) + '\x01' +
           std::to_string(f.Charset);
}

} // namespace

struct QtTextMeasurer::FontCache {
    FontCache(const TMyFont &f, int ppi) : metrics(FontAt(f, ppi)), codePage(plat::codePageOfFontCharset(f.Charset))
    {
        text.Height = metrics.height();
        text.Ascent = metrics.ascent();
        for (int c = 0; c < 256; ++c)
            widths[static_cast<std::size_t>(c)] =
                c < 32 ? 0 : metrics.horizontalAdvance(charOf(static_cast<unsigned char>(c)));
    }
    QChar charOf(unsigned char c) const { return QChar(static_cast<char16_t>(plat::codePageToUnicode(c, codePage))); }
    int pair(unsigned char a, unsigned char b)
    {
        if (pairs.empty())
            pairs.assign(std::size_t{256} * 256, -1);
        int &slot = pairs[(static_cast<std::size_t>(a) << 8) | b];
        if (slot < 0) {
            QString s;
            s += charOf(a);
            s += charOf(b);
            slot = metrics.horizontalAdvance(s);
        }
        return slot;
    }

    QFontMetrics metrics;
    int codePage;
    TextMetrics text;
    std::array<int, 256> widths{};
    std::vector<int> pairs; // filled on first use
};

QtTextMeasurer::QtTextMeasurer(int pixelsPerInch) : pixelsPerInch_(pixelsPerInch) {}
QtTextMeasurer::~QtTextMeasurer() = default;

QtTextMeasurer::FontCache &QtTextMeasurer::cacheFor(const TMyFont &font)
{
    // Text is measured run by run: the font of the last call is almost always the font of this one.
    if (last_ && font.Size == lastFont_.Size && font.Style == lastFont_.Style && font.Charset == lastFont_.Charset &&
        font.Name == lastFont_.Name)
        return *last_;
    auto &slot = fonts_[keyOf(font)];
    if (!slot)
        slot = std::make_unique<FontCache>(font, pixelsPerInch_);
    lastFont_ = font;
    last_ = slot.get();
    return *slot;
}

TextMetrics QtTextMeasurer::Metrics(const TMyFont &font)
{
    return cacheFor(font).text;
}

int QtTextMeasurer::CharWidth(const TMyFont &font, unsigned char c)
{
    return cacheFor(font).widths[c];
}

int QtTextMeasurer::PairWidth(const TMyFont &font, unsigned char first, unsigned char second)
{
    return cacheFor(font).pair(first, second);
}

int QtTextMeasurer::TextWidth(const TMyFont &font, std::string_view text)
{
    FontCache &cache = cacheFor(font);
    return cache.metrics.horizontalAdvance(plat::toQString(text, cache.codePage));
}

namespace {

// The program's screen measurer, kept with the services so its caches live as long as the program (or the test).
struct ScreenMeasurerService : plat::Service {
    QtTextMeasurer measurer;
};

} // namespace

TextMeasurer &ScreenMeasurer()
{
    return plat::services().Get<ScreenMeasurerService>().measurer;
}
