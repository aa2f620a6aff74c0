// Colours as the engine stores them: one 32-bit value, red + green * 256 + blue * 65536 (the layout documents and
// the property streams keep).
#pragma once

#include <cstdint>

using TColor = std::int32_t;

constexpr TColor RGBColor(unsigned red, unsigned green, unsigned blue)
{
    return static_cast<TColor>((red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16));
}
constexpr unsigned RedOf(TColor c)
{
    return static_cast<std::uint32_t>(c) & 0xFFu;
}
constexpr unsigned GreenOf(TColor c)
{
    return (static_cast<std::uint32_t>(c) >> 8) & 0xFFu;
}
constexpr unsigned BlueOf(TColor c)
{
    return (static_cast<std::uint32_t>(c) >> 16) & 0xFFu;
}
