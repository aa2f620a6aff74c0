// The named values a profile file writes as identifiers: colours (the class library's names), font character
// sets, font styles, and the caption font's start values that decide which font properties are written.
#pragma once

#include "foundation/ColorIdents.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cam {

// The caption font as the profile keeps it.
struct TFontStyles {
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool operator==(const TFontStyles &) const = default;
};

struct TProfileFont {
    std::uint8_t Charset = 1; // DEFAULT_CHARSET
    TColor Color = clWindowText;
    std::int32_t Height = -11;
    std::string Name = "Arial";
    TFontStyles Style;
    bool operator==(const TProfileFont &) const = default;
};

// The start font; a property equal to its value here is not written.
inline const TProfileFont &DefaultCaptionFont()
{
    static const TProfileFont font;
    return font;
}

std::optional<std::string_view> CharsetToIdent(std::uint8_t charset);
std::optional<std::uint8_t> IdentToCharset(std::string_view ident);
std::optional<TColor> IdentToColor(std::string_view ident);

// The style names in their stream order ("fsBold", ...), and the conversion both ways (false: an unknown name).
std::vector<std::string> StyleNames(const TFontStyles &style);
bool StylesFromNames(const std::vector<std::string> &names, TFontStyles &style);

} // namespace cam
