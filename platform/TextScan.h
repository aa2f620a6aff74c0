// Character tests shared by the readers of text formats (profile files, hives, entities, identifiers).
#pragma once

#include <string>
#include <string_view>

namespace plat {

// The value of a hexadecimal digit (either case), -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Text with every "%XX" escape turned into its byte; a "%" not followed by two hexadecimal digits stays as it is.
inline std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Blank, tab or carriage return: what a line-based text format trims around its fields.
constexpr bool isLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

constexpr std::string_view trimLineBlanks(std::string_view s)
{
    while (!s.empty() && isLineBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isLineBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace plat
