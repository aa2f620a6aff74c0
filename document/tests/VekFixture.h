// A writer of ".vek" files for tests, made straight from the format's tables (offsets written out here, not
// taken from the code under test): a 1978-byte header, a kind table, the record area and the data area.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vekfixture {

constexpr int kRecordSizes[27] = {292, 133, 93, 93, 80, 667, 667, 465, 220, 112, 47, 28, 80, 67,
                                  0,   0,   553, 103, 38, 75, 192, 460, 203, 364, 46, 0, 0};

// A field a kind does not have.
inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct KindData {
    int kind;
    int live, free;
    std::size_t primarySize; // offset of the primary size (kNone: no primary)
    std::size_t secondaryPos, secondarySize;
};

// A live and the free subtype and the data places of every stored kind but keywords, tables and frame sets (their
// layouts are their own), from the format's table.
inline constexpr KindData kKinds[] = {
    {0, 0, 3, 185, 239, 243},     {1, 7, 5, kNone, kNone, kNone},  {2, 4, 5, 85, kNone, kNone},
    {3, 4, 5, 85, kNone, kNone},  {5, 1, 3, 174, kNone, kNone},    {6, 1, 3, 174, kNone, kNone},
    {7, 2, 1, kNone, kNone, kNone}, {10, 1, 0, 5, 39, 43},         {11, 5, 0, 13, 20, 24},
    {12, 1, 0, 13, 72, 76},       {13, 7, 0, 13, 38, 42},          {16, 1, 0, kNone, 61, 65},
    {17, 1, 0, kNone, kNone, kNone}, {18, 1, 0, kNone, kNone, kNone}, {19, 1, 0, kNone, kNone, kNone},
    {20, 1, 0, 13, 184, 188},     {21, 1, 0, 13, 452, 456},        {22, 1, 0, kNone, 195, 199},
    {23, 1, 0, kNone, 356, 360},  {24, 1, 0, 13, 38, 42},
};

inline void put16(std::string &b, std::size_t ofs, std::int32_t v)
{
    b[ofs] = static_cast<char>(v & 0xFF);
    b[ofs + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string &b, std::size_t ofs, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b[ofs + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void putStr(std::string &b, std::size_t ofs, const std::string &s)
{
    b[ofs] = static_cast<char>(s.size());
    std::memcpy(b.data() + ofs + 1, s.data(), s.size());
}
inline std::string le32(std::int64_t v)
{
    std::string b(4, '\0');
    put32(b, 0, v);
    return b;
}

// The header of a new document as the format's table gives its defaults.
inline std::string defaultHeader(const std::string &author, int ppi)
{
    std::string h(1978, '\0');
    std::memcpy(h.data(), "NEMI", 4);
    putStr(h, 4, "Untitled");
    putStr(h, 1540, author);
    h[1620] = 26;
    put16(h, 1621, 2);
    put32(h, 1632, 2);
    h[1639] = 1;
    h[1641] = 1;
    putStr(h, 1642, "Courier New");
    putStr(h, 1682, "Arial");
    put16(h, 1722, ppi);
    put32(h, 1724, -1);
    put32(h, 1728, -1);
    put32(h, 1736, 0xF0F0F0);
    put32(h, 1740, -1);
    put16(h, 1744, 1033);
    put32(h, 1750, 0xFF0000);
    put32(h, 1754, 0x0000FF);
    h[1762] = 1;
    h[1784] = 1;
    return h;
}

// One object slot: its record (as stored) and its data blocks, placed by the file writer.
struct Slot {
    std::string record;
    std::vector<std::pair<std::size_t, std::size_t>> places; // (position offset, size offset) of each block
    std::vector<std::string> blocks;
};

class File {
public:
    std::string header;
    int highestKind = 25;
    std::map<int, std::vector<Slot>> kinds;
    std::map<int, int> recordSizeOverride;
    std::string extraData; // appended after the objects' data
    // The records as last written by bytes(), with their data places filled in.
    mutable std::map<int, std::vector<std::string>> written;

    explicit File(std::string h) : header(std::move(h)) {}

    // A record of the kind's size filled with 0xFF, with its subtype.
    static std::string record(int kind, int subtype, int size = -1)
    {
        std::string r(static_cast<std::size_t>(size < 0 ? kRecordSizes[kind] : size), '\xFF');
        if (subtype >= 0 && r.size() > 4)
            r[4] = static_cast<char>(subtype);
        return r;
    }

    Slot &add(int kind, std::string rec)
    {
        kinds[kind].push_back(Slot{std::move(rec), {}, {}});
        return kinds[kind].back();
    }

    int sizeOf(int kind) const
    {
        auto it = recordSizeOverride.find(kind);
        return it != recordSizeOverride.end() ? it->second : kRecordSizes[kind];
    }

    std::string bytes() const
    {
        std::string h = header;
        h[1620] = static_cast<char>(highestKind);
        std::string table, records, data;
        written.clear();
        for (int k = 0; k <= highestKind; ++k) {
            auto it = kinds.find(k);
            const int count = it == kinds.end() ? 0 : static_cast<int>(it->second.size());
            table += le32(static_cast<std::int64_t>(records.size()));
            table += le32(sizeOf(k));
            table += le32(count);
            if (it == kinds.end())
                continue;
            for (const Slot &s : it->second) {
                std::string r = s.record;
                for (std::size_t i = 0; i < s.blocks.size(); ++i) {
                    put32(r, s.places[i].first, static_cast<std::int64_t>(data.size()));
                    if (s.places[i].second != static_cast<std::size_t>(-1))
                        put32(r, s.places[i].second, static_cast<std::int64_t>(s.blocks[i].size()));
                    data += s.blocks[i];
                }
                records += r;
                written[k].push_back(r);
            }
        }
        return h + table + le32(static_cast<std::int64_t>(records.size())) + records + data + extraData;
    }
};

} // namespace vekfixture
