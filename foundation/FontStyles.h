// The font style set that character formats, font records and the text engine pass around: bold, italic,
// underline and strikeout, kept as the bits 1, 2, 4 and 8 of one byte (the form stored in documents).
#pragma once

#include <cstdint>
#include <initializer_list>

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFontStyles {
public:
    static constexpr std::uint8_t AllBits = fsBold | fsItalic | fsUnderline | fsStrikeOut;

    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            bits_ = static_cast<std::uint8_t>(bits_ | s);
    }
    // Bits other than the four style bits are dropped.
    static constexpr TFontStyles fromBits(unsigned bits)
    {
        TFontStyles s;
        s.bits_ = static_cast<std::uint8_t>(bits & AllBits);
        return s;
    }

    constexpr std::uint8_t bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool has(TFontStyle s) const { return (bits_ & s) != 0; }
    constexpr void include(TFontStyle s) { bits_ = static_cast<std::uint8_t>(bits_ | s); }
    constexpr void exclude(TFontStyle s) { bits_ = static_cast<std::uint8_t>(bits_ & ~s); }
    constexpr void set(TFontStyle s, bool on) { on ? include(s) : exclude(s); }

    friend constexpr TFontStyles operator|(TFontStyles a, TFontStyles b) { return fromBits(a.bits_ | b.bits_); }
    friend constexpr TFontStyles operator&(TFontStyles a, TFontStyles b) { return fromBits(a.bits_ & b.bits_); }
    friend constexpr TFontStyles operator-(TFontStyles a, TFontStyles b) { return fromBits(a.bits_ & ~b.bits_); }
    friend constexpr bool operator==(TFontStyles a, TFontStyles b) = default;

private:
    std::uint8_t bits_ = 0;
};
