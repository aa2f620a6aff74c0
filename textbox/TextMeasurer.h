// How the text engine measures text: the metrics of a font and the widths of single characters and of character
// pairs (the width a character adds after another, kerning included). The programs measure with the real fonts
// (QtTextMeasurer, with a per-font cache); tests measure with fixed widths so every layout is exact.
#pragma once

#include "foundation/u3MyFont.h"

#include <QFont>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct TextMetrics {
    int Height = 0; // text height (ascent + descent)
    int Ascent = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The vertical position of the font plays no part here (see MeasureFont).
    virtual TextMetrics Metrics(const TMyFont &font) = 0;
    // Extent of one character drawn alone.
    virtual int CharWidth(const TMyFont &font, unsigned char c) = 0;
    // Extent of the two characters drawn together.
    virtual int PairWidth(const TMyFont &font, unsigned char first, unsigned char second) = 0;
    // Extent of a whole string drawn as one.
    virtual int TextWidth(const TMyFont &font, std::string_view text);
    // The font text measured here is painted with, on the device this measurer measures for.
    virtual QFont PaintFont(const TMyFont &font) = 0;
};

// The metrics the engine uses for a font: a lowered font (position 1) is half its height taller, a raised font
// (position 2) half its height higher above the baseline.
TextMetrics MeasureFont(TextMeasurer &m, const TMyFont &font);

// Every character as wide as its table entry (default: the font size in points, 0 for characters below 32);
// pairs are the sum of their characters unless a pair is given its own width; height = 2 x size, ascent =
// 3/2 x size. Exact and independent of installed fonts.
class FixedTextMeasurer : public TextMeasurer {
public:
    void SetWidth(unsigned char c, int width) { widths_[c] = width; }
    void SetPairWidth(unsigned char a, unsigned char b, int width) { pairs_[(a << 8) | b] = width; }
    void SetMetrics(int height, int ascent) { height_ = height, ascent_ = ascent; }

    TextMetrics Metrics(const TMyFont &font) override;
    int CharWidth(const TMyFont &font, unsigned char c) override;
    int PairWidth(const TMyFont &font, unsigned char first, unsigned char second) override;
    // A real font of the record's face at one pixel per point: what is painted does not match the fixed widths,
    // but it shows.
    QFont PaintFont(const TMyFont &font) override;

private:
    std::array<int, 256> widths_{};      // 0: derived from the size
    std::unordered_map<int, int> pairs_;
    int height_ = 0, ascent_ = 0;         // 0: derived from the size
};

// The font of a font record at a resolution (whole-pixel advances): what QtTextMeasurer measures and what the
// box paints with.
QFont FontAt(const TMyFont &font, int pixelsPerInch);

// Real fonts through QFontMetrics at a device resolution: 96 pixels per inch for the screen, the printer's for a
// printout. Per font: the widths of the 256 characters are measured once; pair widths are measured on first use
// and kept.
class QtTextMeasurer : public TextMeasurer {
public:
    explicit QtTextMeasurer(int pixelsPerInch = 96);
    ~QtTextMeasurer() override;
    int PixelsPerInch() const { return pixelsPerInch_; }
    TextMetrics Metrics(const TMyFont &font) override;
    int CharWidth(const TMyFont &font, unsigned char c) override;
    int PairWidth(const TMyFont &font, unsigned char first, unsigned char second) override;
    int TextWidth(const TMyFont &font, std::string_view text) override;
    QFont PaintFont(const TMyFont &font) override { return FontAt(font, pixelsPerInch_); }

private:
    int pixelsPerInch_;
    struct FontCache;
    FontCache &cacheFor(const TMyFont &font);
    std::unordered_map<std::string, std::unique_ptr<FontCache>> fonts_;
    TMyFont lastFont_;
    FontCache *last_ = nullptr;
};

// The measurer the programs use (the real fonts).
TextMeasurer &ScreenMeasurer();

// The same at the screen's 96 pixels per inch.
QFont ScreenFontOf(const TMyFont &font);
