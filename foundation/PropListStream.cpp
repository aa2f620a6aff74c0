/*
 * Reads and writes property lists, a line count followed by name and value lines. Both readers
 * pass the text to one splitter but treat a bad count differently: the in-memory reader returns no
 * entries, the stream reader throws. The text positions in the entries count from the start of
 * what the splitter was given, so they include the four count bytes only for the in-memory reader.
 */
#include "foundation/PropListStream.h"

#include <cstdint>

namespace {

// The entries of the lines after the count, at most `wanted` lines.
std::vector<TVekPropEntry> entriesOf(std::string_view data, std::size_t start, std::size_t wanted)
{
    struct Line {
        std::size_t pos, len;
    };
    std::vector<Line> lines;
    // A CR LF pair is one break: "a\r\nb" from 0 gives lines at 0 and 3, each of length 1.
    for (std::size_t i = start; i < data.size() && lines.size() < wanted; ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lines.push_back({start, i - start});
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < data.size() && lines.size() < wanted)
        lines.push_back({start, data.size() - start});
    std::vector<TVekPropEntry> entries;
    // Lines are taken in pairs, so three lines give one entry.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        entries.push_back({std::string(data.substr(lines[i].pos, lines[i].len)),
                           std::string(data.substr(lines[i + 1].pos, lines[i + 1].len)), lines[i + 1].pos,
                           lines[i + 1].len});
    return entries;
}

std::int32_t countAt(std::string_view data)
{
    return static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const unsigned char *>(data.data())));
}

} // namespace

std::vector<TVekPropEntry> ReadPropertyList(std::string_view data)
{
    if (data.size() < 4)
        return {};
    const std::int32_t count = countAt(data);
    // One line makes no pair, and a negative count must not reach the cast to size_t.
    if (count < 2)
        return {};
    return entriesOf(data, 4, static_cast<std::size_t>(count));
}

std::vector<TVekPropEntry> ReadPropertyListStream(plat::Stream &in)
{
    const std::int32_t count = in.readI32();
    const std::int64_t rest = in.size() - in.position();
    // n bytes hold at most n lines (every byte a line break).
    if (count < 0 || count > rest)
        throw PropertyListError("Invalid property list: " + std::to_string(count) + " lines counted in " +
                                std::to_string(rest) + " bytes");
    const std::string text = in.readRest();
    return entriesOf(text, 0, static_cast<std::size_t>(count));
}

void WritePropertyListStream(plat::Stream &out, const std::vector<std::pair<std::string, std::string>> &entries)
{
    out.writeI32(static_cast<std::int32_t>(2 * entries.size()));
    for (const auto &[name, value] : entries)
        out.writeBytes(name + "\r\n" + value + "\r\n");
}
