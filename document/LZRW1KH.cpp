/*
 * Codes one piece into a self-contained block and back. After a flag byte come groups of a 16-bit
 * control word, high byte first, and up to 16 items, with one bit per item from the top down: 0
 * for a literal, 1 for a copy or a run. CompressBlock finds copies through the hash table the
 * constructor obtained and stores the piece plain when the coded form would be longer.
 * DecompressBlock needs no table and checks each item against the input left and the output room.
 */
#include "LZRW1KH.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t HashEntries = 4096;
constexpr std::uint16_t Unset = 0xFFFF;
constexpr int MaxOffset = 4095;
constexpr int MinMatch = 3;
constexpr int MaxMatch = 18;
constexpr int MinRun = 16;
constexpr int MaxRun = 4095;

std::unique_ptr<std::uint16_t[]> newHashTable(std::size_t entries)
{
    return std::unique_ptr<std::uint16_t[]>(new std::uint16_t[entries]);
}

// Mixes three bytes into an index from 0 to 4095, so the mask and HashEntries must change
// together. At least three bytes must remain at p.
inline unsigned hashOf(const std::uint8_t *p)
{
    const std::uint32_t k = ((((static_cast<std::uint32_t>(p[0]) << 4) ^ p[1]) << 4) ^ p[2]);
    return ((k * 40543u) >> 4) & 0xFFF;
}

} // namespace

TLZR::TLZR(HashAllocator allocate)
{
    // An allocator that throws and one that returns null end in the same error below.
    try {
        hash_ = (allocate ? allocate : newHashTable)(HashEntries);
    } catch (const std::bad_alloc &) {
    }
    if (!hash_)
        throw ELzrw1KHCompressor("LZRW1KH : no memory for HASH table");
}

int TLZR::CompressBlock(const std::uint8_t *Src, std::uint8_t *Dst, int N)
{
    std::uint16_t *const hash = hash_.get();
    // Positions left by an earlier call refer to another Src, so each block starts with an empty
    // table.
    std::fill(hash, hash + HashEntries, Unset);
    Dst[0] = FlagCompressed;
    int controlAt = 1;
    int out = 3;
    unsigned control = 0;
    int items = 0;
    int pos = 0;
    // Coding stops once the output passes N. The last pass can start at out == N and add a control
    // word and a run item, 6 bytes that the output slack covers.
    while (pos < N && out <= N) {
        if (items == 16) {
            Dst[controlAt] = static_cast<std::uint8_t>(control >> 8);
            Dst[controlAt + 1] = static_cast<std::uint8_t>(control);
            controlAt = out;
            out += 2;
            control = 0;
            items = 0;
        }
        const std::uint8_t first = Src[pos];
        const int runLimit = std::min(MaxRun, N - pos);
        int run = 1;
        while (run < runLimit && Src[pos + run] == first)
            ++run;
        // A copy's offset is at least 1, so a zero offset marks a run. The count is at most 4095 -
        // 16 = 4079 (0x0FEF), which keeps the upper half of its high byte, part of the offset
        // field, zero as well.
        if (run >= MinRun) {
            const unsigned count = static_cast<unsigned>(run - MinRun);
            Dst[out] = 0;
            Dst[out + 1] = static_cast<std::uint8_t>(count >> 8);
            Dst[out + 2] = static_cast<std::uint8_t>(count);
            Dst[out + 3] = first;
            out += 4;
            control = (control << 1) | 1;
            pos += run;
        } else {
            int length = 0;
            int offset = 0;
            if (N - pos >= MinMatch) {
                const unsigned h = hashOf(Src + pos);
                const std::uint16_t candidate = hash[h];
                hash[h] = static_cast<std::uint16_t>(pos);
                if (candidate != Unset && pos - candidate <= MaxOffset) {
                    offset = pos - candidate;
                    const int limit = std::min(MaxMatch, N - pos);
                    const std::uint8_t *a = Src + candidate;
                    const std::uint8_t *b = Src + pos;
                    // The match may run past pos into the bytes being coded, since the decoder
                    // will have written them by then.
                    while (length < limit && a[length] == b[length])
                        ++length;
                }
            }
            if (length >= MinMatch) {
                // Offset 5 and length 7 give 5 * 16 + 4 = 0x0054, from which the decoder takes
                // back offset 5 and length 4 + 3.
                const unsigned item = static_cast<unsigned>(offset) * 16 + static_cast<unsigned>(length - MinMatch);
                Dst[out] = static_cast<std::uint8_t>(item >> 8);
                Dst[out + 1] = static_cast<std::uint8_t>(item);
                out += 2;
                control = (control << 1) | 1;
                pos += length;
            } else {
                Dst[out++] = first;
                control <<= 1;
                ++pos;
            }
        }
        ++items;
    }
    // Moves a part-filled group up so that its first item sits in the top bit: three items 101
    // become 0xA000.
    control = (control << (16 - items)) & 0xFFFF;
    Dst[controlAt] = static_cast<std::uint8_t>(control >> 8);
    Dst[controlAt + 1] = static_cast<std::uint8_t>(control);
    if (out > N) {
        Dst[0] = FlagStored;
        std::memcpy(Dst + 1, Src, static_cast<std::size_t>(N));
        return N + 1;
    }
    return out;
}

int TLZR::DecompressBlock(const std::uint8_t *Src, std::uint8_t *Dst, int N, int DstCapacity)
{
    if (N < 2)
        return 0;
    if (Src[0] == FlagStored) {
        if (N - 1 > DstCapacity)
            return -1;
        std::memcpy(Dst, Src + 1, static_cast<std::size_t>(N - 1));
        return N - 1;
    }
    int in = 1;
    int out = 0;
    unsigned control = 0;
    int bits = 0;
    while (in < N) {
        if (bits == 0) {
            if (N - in < 2)
                return -1;
            control = (static_cast<unsigned>(Src[in]) << 8) | Src[in + 1];
            in += 2;
            bits = 16;
            if (in == N)
                break; // a control word with no items after it
        }
        if ((control & 0x8000) == 0) {
            // Literals: as many as the zero bits that lead the control word.
            int k = std::min(std::countl_zero(static_cast<std::uint16_t>(control)), bits);
            k = std::min(k, N - in);
            if (k > DstCapacity - out)
                return -1;
            // The fixed-size copy may write past k, into room that later items overwrite or the
            // returned count leaves out.
            if (DstCapacity - out >= 16 && N - in >= 16)
                std::memcpy(Dst + out, Src + in, 16); // k is at most 16
            else
                std::memcpy(Dst + out, Src + in, static_cast<std::size_t>(k));
            out += k;
            in += k;
            control = (control << k) & 0xFFFF;
            bits -= k;
            continue;
        }
        control = (control << 1) & 0xFFFF;
        --bits;
        if (N - in < 2)
            return -1;
        const unsigned offset = (static_cast<unsigned>(Src[in]) << 4) | (Src[in + 1] >> 4);
        if (offset == 0) {
            if (N - in < 4)
                return -1;
            const int count = static_cast<int>(((static_cast<unsigned>(Src[in + 1]) << 8) | Src[in + 2]) + MinRun);
            if (count > DstCapacity - out)
                return -1;
            std::memset(Dst + out, Src[in + 3], static_cast<std::size_t>(count));
            out += count;
            in += 4;
            continue;
        }
        const int length = (Src[in + 1] & 0x0F) + MinMatch;
        in += 2;
        if (static_cast<int>(offset) > out || length > DstCapacity - out)
            return -1;
        std::uint8_t *d = Dst + out;
        const std::uint8_t *s = d - offset;
        // The wide copy can write 24 bytes whatever the length, hence the room asked for. Nearer
        // distances go byte by byte so that a copy can repeat its own output: offset 1 and length
        // 5 spread one byte over five.
        if (offset >= 8 && DstCapacity - out >= 24) {
            // Eight bytes at a time never read a byte this copy has yet to write when the distance is 8 or more.
            std::memcpy(d, s, 8);
            std::memcpy(d + 8, s + 8, 8);
            if (length > 16)
                std::memcpy(d + 16, s + 16, 8);
        } else {
            for (int k = 0; k < length; ++k)
                d[k] = s[k];
        }
        out += length;
    }
    return out;
}
