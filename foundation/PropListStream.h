// The property-list stream of custom components and multimedia objects: a 32-bit little-endian line count, then
// text lines separated by CR LF (a lone CR or LF also ends a line) to the end of the stream. Entry i is line 2i
// (the name) and line 2i + 1 (a kind number or a value). Only the counted lines that are present are taken, an
// odd last line is dropped, and nothing is ever allocated by the count.
#pragma once

#include "platform/ByteStream.h"

#include <string>
#include <string_view>
#include <vector>

// One entry with where its second line lies in the data, so that it can be replaced.
struct TVekPropEntry {
    std::string Name;
    std::string Text;
    std::size_t TextPos = 0;
    std::size_t TextLen = 0;
};

// The stream at the start of Data, as the document reads it from its objects: a negative count, or fewer than
// four bytes, give no entries.
std::vector<TVekPropEntry> ReadPropertyList(std::string_view data);

// A count that no stream of this size can hold, or a negative one.
class PropertyListError : public plat::StreamError {
public:
    using plat::StreamError::StreamError;
};

// Reads the count at the stream's position (StreamError when fewer than four bytes remain) and the entries
// after it to the end. A negative count, or one above the lines the rest of the stream could hold (one per byte),
// reads
// nothing more and raises PropertyListError.
std::vector<TVekPropEntry> ReadPropertyListStream(plat::Stream &in);

// Writes the count and the lines, each followed by CR LF.
void WritePropertyListStream(plat::Stream &out, const std::vector<std::pair<std::string, std::string>> &entries);
