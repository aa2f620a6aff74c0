// Character tests shared by the readers of text formats (profile files, hives, entities, identifiers).
#pragma once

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
