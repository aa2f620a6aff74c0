// The bytes a stored field is expected to hold, for the tests that check the typed fields against the file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace field_bytes {

// The little-endian bytes of v over n bytes.
inline std::string le(std::int64_t v, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
    return out;
}

// A length-prefixed string as stored.
inline std::string str(std::string_view text)
{
    return std::string(1, static_cast<char>(text.size())) + std::string(text);
}

// One field of a table of cases over a stored block (a record, the header): its name, where it sits, the bytes a
// write leaves there, the write, and whether the typed read gives back what was written.
template <class Block> struct FieldCase {
    const char *name;
    std::size_t offset;
    std::string bytes;
    std::function<void(Block &)> write;
    std::function<bool(const Block &)> readsBack;
};

} // namespace field_bytes
