// Frame records for test fixtures, written byte by byte from the format's table, independently of the code that
// reads and writes them.
#pragma once

#include "testing/DocumentBuilder.h"

#include <cstdint>
#include <string>

namespace testing_support {

// A record as the format table lays it out, written here byte by byte independently of TFrameRecord.
inline std::string record(std::int32_t own, std::int32_t parent, const std::string &name, std::uint8_t alignKind,
                          std::int32_t page, std::uint8_t sizeKind = 0, std::int32_t percent = 100,
                          std::int32_t pixels = 20, std::uint8_t scroll = 1, std::uint8_t resizable = 0,
                          std::uint8_t borderStyle = 1, std::uint8_t borderWidth = 3)
{
    std::string r = le32(own) + le32(parent);
    r += static_cast<char>(name.size());
    r += name + std::string(19 - name.size(), '\0');
    r += static_cast<char>(alignKind);
    r += std::string(2, '\0'); // the old border flags
    r += static_cast<char>(scroll);
    r += '\0'; // has children: not read
    r += static_cast<char>(resizable);
    r += le32(page) + le32(percent) + le32(0) + le32(0xC0C0C0);
    r += '\0';
    r += static_cast<char>(borderStyle);
    r += le32(pixels);
    r += static_cast<char>(borderWidth);
    r += static_cast<char>(sizeKind);
    return r;
}

} // namespace testing_support
