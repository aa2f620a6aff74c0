// The byte forms the property-list tests write.
#pragma once

#include <cstdint>
#include <string>

// A 32-bit little-endian count.
inline std::string le32(std::int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
    return s;
}
