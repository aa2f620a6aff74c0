// A fixed-size block of little-endian fields kept as bytes (records and headers of the ".vek" file): every byte
// is stored back as it was read, and every field access is checked against the block.
#pragma once

#include "platform/ByteStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

template <std::size_t N> class FixedBytes {
public:
    static constexpr std::size_t Size = N;

    void fill(std::uint8_t value) { bytes_.fill(value); }
    const std::uint8_t *data() const { return bytes_.data(); }
    std::uint8_t *data() { return bytes_.data(); }
    std::string_view view(std::size_t offset = 0, std::size_t length = N) const
    {
        check(offset, 0);
        return {reinterpret_cast<const char *>(bytes_.data() + offset), std::min(length, N - offset)};
    }
    void assign(std::size_t offset, std::string_view bytes)
    {
        check(offset, bytes.size());
        std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
    }

    std::uint8_t u8(std::size_t ofs) const { return bytes_.at(ofs); }
    void setU8(std::size_t ofs, std::uint8_t v) { bytes_.at(ofs) = v; }
    std::int16_t i16(std::size_t ofs) const
    {
        check(ofs, 2);
        return static_cast<std::int16_t>(plat::getU16(bytes_.data() + ofs));
    }
    void setI16(std::size_t ofs, std::int16_t v)
    {
        check(ofs, 2);
        plat::putU16(bytes_.data() + ofs, static_cast<std::uint16_t>(v));
    }
    std::int32_t i32(std::size_t ofs) const
    {
        check(ofs, 4);
        return static_cast<std::int32_t>(plat::getU32(bytes_.data() + ofs));
    }
    void setI32(std::size_t ofs, std::int32_t v)
    {
        check(ofs, 4);
        plat::putU32(bytes_.data() + ofs, static_cast<std::uint32_t>(v));
    }
    // A string[n]: a length byte and n characters. The length read is never more than n (a cleared record holds
    // 255 there) nor beyond the block.
    std::string str(std::size_t ofs, std::size_t n) const
    {
        check(ofs, 1);
        const std::size_t len = std::min<std::size_t>({bytes_[ofs], n, N - ofs - 1});
        return std::string(reinterpret_cast<const char *>(bytes_.data() + ofs + 1), len);
    }
    // Stores at most n characters; the bytes after them are left as they were.
    void setStr(std::size_t ofs, std::size_t n, std::string_view text)
    {
        check(ofs, n + 1);
        const std::size_t len = std::min(text.size(), n);
        bytes_[ofs] = static_cast<std::uint8_t>(len);
        std::memcpy(bytes_.data() + ofs + 1, text.data(), len);
    }

    bool operator==(const FixedBytes &) const = default;

protected:
    static void check(std::size_t ofs, std::size_t n)
    {
        if (ofs > N || n > N - ofs)
            throw std::out_of_range("field outside the block");
    }
    std::array<std::uint8_t, N> bytes_{};
};
