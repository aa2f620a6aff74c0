/*
 * Translates between the values a profile holds and the identifiers its file uses, by linear
 * search through small tables. Lookups match the exact spelling, case included, and give nothing
 * for an unknown value or name. The views handed out for character sets point at string literals,
 * so they stay valid.
 */
#include "camera/profiles/ProfileTables.h"

#include <array>
#include <utility>

namespace cam {

namespace {

constexpr std::array<std::pair<std::uint8_t, std::string_view>, 19> kCharsets{{
    {0, "ANSI_CHARSET"},          {1, "DEFAULT_CHARSET"},      {2, "SYMBOL_CHARSET"},    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},    {129, "HANGEUL_CHARSET"},    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},      {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},      {178, "ARABIC_CHARSET"},     {186, "BALTIC_CHARSET"},  {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},        {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
}};

// The order is shared with the arrays in StyleNames and StylesFromNames, which pair name and flag
// by index; all three change together.
constexpr std::array<std::string_view, 4> kStyles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

} // namespace

std::optional<std::string_view> CharsetToIdent(std::uint8_t charset)
{
    for (const auto &[value, name] : kCharsets)
        if (value == charset)
            return name;
    return std::nullopt;
}

std::optional<std::uint8_t> IdentToCharset(std::string_view ident)
{
    for (const auto &[value, name] : kCharsets)
        if (name == ident)
            return value;
    return std::nullopt;
}

std::optional<TColor> IdentToColor(std::string_view ident)
{
    for (const TColorIdent &c : ColorIdents())
        if (c.Name == ident)
            return c.Value;
    return std::nullopt;
}

std::vector<std::string> StyleNames(const TFontStyles &s)
{
    std::vector<std::string> out;
    // Same order as kStyles: with Bold and Underline set, the result is "fsBold", "fsUnderline".
    const bool on[] = {s.Bold, s.Italic, s.Underline, s.StrikeOut};
    for (std::size_t i = 0; i < kStyles.size(); ++i)
        if (on[i])
            out.emplace_back(kStyles[i]);
    return out;
}

bool StylesFromNames(const std::vector<std::string> &names, TFontStyles &s)
{
    bool *flags[] = {&s.Bold, &s.Italic, &s.Underline, &s.StrikeOut};
    // Clearing first makes the names the whole truth: an empty list gives a plain style, and a
    // repeated name changes nothing.
    s = {};
    for (const std::string &n : names) {
        std::size_t i = 0;
        while (i < kStyles.size() && kStyles[i] != n)
            ++i;
        // The flags of the names before the unknown one stay set, so a caller should use the style
        // only on true.
        if (i == kStyles.size())
            return false;
        *flags[i] = true;
    }
    return true;
}

} // namespace cam
