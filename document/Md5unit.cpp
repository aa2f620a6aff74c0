/*
 * Computes MD5 digests and turns a salted one into letters. Init sets the starting state, Update
 * cuts the input into 64-byte blocks for Transform and keeps the remainder in buffer_, and
 * StoreDigest pads, adds the bit count and writes the state out. The calls must come in that
 * order, and a new digest needs Init again because the padding goes through Update and changes the
 * state. ComputeDigest and Digest wrap this sequence, while SaltedDigest adds the salt and the
 * conversion to letters.
 */
#include "Md5unit.h"

#include "platform/ByteStream.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// The salt: 92 printable characters and a zero byte, all of it digested. Writer and reader must agree on it, since
// the reader recomputes the check code of every document it opens.
constexpr char Salt[] = "ZMs/TkW#`G1|A.@N'6ETnJNn,_O,!rntsKJ:QJli7wIA-:Z_.Ov~p2sEk83lNwn;om8gTcm&)Ts~z=sW(d!@&-q|s(]}";
constexpr std::size_t SaltLength = sizeof Salt; // with the terminating zero
// Stops the build when an edit changes the salt's length, which would change the check codes
// computed from it.
static_assert(SaltLength == 93);

// The count must lie between 1 and 31, since 0 would shift by 32, which is undefined for a 32-bit
// value. The steps below use 4 to 23.
inline std::uint32_t rotl(std::uint32_t x, int c)
{
    return (x << c) | (x >> (32 - c));
}

// Builds the word low byte first whatever the machine's byte order or the pointer's alignment: 01
// 02 03 04 gives 0x04030201.
inline std::uint32_t load32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

void TMD5::Init()
{
    A = 0x67452301;
    B = 0xEFCDAB89;
    C = 0x98BADCFE;
    D = 0x10325476;
    length_ = 0;
}

// One step changes only its first argument. The calls pass the four variables rotated by one place
// each time, so no values need to be moved between them.
#define MD5_STEP(f, a, b, c, d, k, s, t)                                                                               \
    (a) += f((b), (c), (d)) + x[k] + (t);                                                                              \
    (a) = rotl((a), (s)) + (b);

// F picks the bits of c where b is set and those of d elsewhere; G picks b where d is set and c
// elsewhere. Written this way, neither needs a complement.
#define MD5_F(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define MD5_G(b, c, d) ((c) ^ ((d) & ((b) ^ (c))))
#define MD5_H(b, c, d) ((b) ^ (c) ^ (d))
#define MD5_I(b, c, d) ((c) ^ ((b) | ~(d)))

void TMD5::Transform(const std::uint8_t *block)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = load32(block + 4 * static_cast<std::size_t>(i));
    // The steps work on copies because the old state is added back at the end, modulo 2^32 through
    // unsigned wraparound.
    std::uint32_t a = A, b = B, c = C, d = D;

    // Four rounds of 16 steps, each round with its own function and its own order of the words:
    // step i, from 0, takes word i, then 1 + 5i, 5 + 3i and 7i, all modulo 16.
    MD5_STEP(MD5_F, a, b, c, d, 0, 7, 0xd76aa478)
    MD5_STEP(MD5_F, d, a, b, c, 1, 12, 0xe8c7b756)
    MD5_STEP(MD5_F, c, d, a, b, 2, 17, 0x242070db)
    MD5_STEP(MD5_F, b, c, d, a, 3, 22, 0xc1bdceee)
    MD5_STEP(MD5_F, a, b, c, d, 4, 7, 0xf57c0faf)
    MD5_STEP(MD5_F, d, a, b, c, 5, 12, 0x4787c62a)
    MD5_STEP(MD5_F, c, d, a, b, 6, 17, 0xa8304613)
    MD5_STEP(MD5_F, b, c, d, a, 7, 22, 0xfd469501)
    MD5_STEP(MD5_F, a, b, c, d, 8, 7, 0x698098d8)
    MD5_STEP(MD5_F, d, a, b, c, 9, 12, 0x8b44f7af)
    MD5_STEP(MD5_F, c, d, a, b, 10, 17, 0xffff5bb1)
    MD5_STEP(MD5_F, b, c, d, a, 11, 22, 0x895cd7be)
    MD5_STEP(MD5_F, a, b, c, d, 12, 7, 0x6b901122)
    MD5_STEP(MD5_F, d, a, b, c, 13, 12, 0xfd987193)
    MD5_STEP(MD5_F, c, d, a, b, 14, 17, 0xa679438e)
    MD5_STEP(MD5_F, b, c, d, a, 15, 22, 0x49b40821)

    MD5_STEP(MD5_G, a, b, c, d, 1, 5, 0xf61e2562)
    MD5_STEP(MD5_G, d, a, b, c, 6, 9, 0xc040b340)
    MD5_STEP(MD5_G, c, d, a, b, 11, 14, 0x265e5a51)
    MD5_STEP(MD5_G, b, c, d, a, 0, 20, 0xe9b6c7aa)
    MD5_STEP(MD5_G, a, b, c, d, 5, 5, 0xd62f105d)
    MD5_STEP(MD5_G, d, a, b, c, 10, 9, 0x02441453)
    MD5_STEP(MD5_G, c, d, a, b, 15, 14, 0xd8a1e681)
    MD5_STEP(MD5_G, b, c, d, a, 4, 20, 0xe7d3fbc8)
    MD5_STEP(MD5_G, a, b, c, d, 9, 5, 0x21e1cde6)
    MD5_STEP(MD5_G, d, a, b, c, 14, 9, 0xc33707d6)
    MD5_STEP(MD5_G, c, d, a, b, 3, 14, 0xf4d50d87)
    MD5_STEP(MD5_G, b, c, d, a, 8, 20, 0x455a14ed)
    MD5_STEP(MD5_G, a, b, c, d, 13, 5, 0xa9e3e905)
    MD5_STEP(MD5_G, d, a, b, c, 2, 9, 0xfcefa3f8)
    MD5_STEP(MD5_G, c, d, a, b, 7, 14, 0x676f02d9)
    MD5_STEP(MD5_G, b, c, d, a, 12, 20, 0x8d2a4c8a)

    MD5_STEP(MD5_H, a, b, c, d, 5, 4, 0xfffa3942)
    MD5_STEP(MD5_H, d, a, b, c, 8, 11, 0x8771f681)
    MD5_STEP(MD5_H, c, d, a, b, 11, 16, 0x6d9d6122)
    MD5_STEP(MD5_H, b, c, d, a, 14, 23, 0xfde5380c)
    MD5_STEP(MD5_H, a, b, c, d, 1, 4, 0xa4beea44)
    MD5_STEP(MD5_H, d, a, b, c, 4, 11, 0x4bdecfa9)
    MD5_STEP(MD5_H, c, d, a, b, 7, 16, 0xf6bb4b60)
    MD5_STEP(MD5_H, b, c, d, a, 10, 23, 0xbebfbc70)
    MD5_STEP(MD5_H, a, b, c, d, 13, 4, 0x289b7ec6)
    MD5_STEP(MD5_H, d, a, b, c, 0, 11, 0xeaa127fa)
    MD5_STEP(MD5_H, c, d, a, b, 3, 16, 0xd4ef3085)
    MD5_STEP(MD5_H, b, c, d, a, 6, 23, 0x04881d05)
    MD5_STEP(MD5_H, a, b, c, d, 9, 4, 0xd9d4d039)
    MD5_STEP(MD5_H, d, a, b, c, 12, 11, 0xe6db99e5)
    MD5_STEP(MD5_H, c, d, a, b, 15, 16, 0x1fa27cf8)
    MD5_STEP(MD5_H, b, c, d, a, 2, 23, 0xc4ac5665)

    MD5_STEP(MD5_I, a, b, c, d, 0, 6, 0xf4292244)
    MD5_STEP(MD5_I, d, a, b, c, 7, 10, 0x432aff97)
    MD5_STEP(MD5_I, c, d, a, b, 14, 15, 0xab9423a7)
    MD5_STEP(MD5_I, b, c, d, a, 5, 21, 0xfc93a039)
    MD5_STEP(MD5_I, a, b, c, d, 12, 6, 0x655b59c3)
    MD5_STEP(MD5_I, d, a, b, c, 3, 10, 0x8f0ccc92)
    MD5_STEP(MD5_I, c, d, a, b, 10, 15, 0xffeff47d)
    MD5_STEP(MD5_I, b, c, d, a, 1, 21, 0x85845dd1)
    MD5_STEP(MD5_I, a, b, c, d, 8, 6, 0x6fa87e4f)
    MD5_STEP(MD5_I, d, a, b, c, 15, 10, 0xfe2ce6e0)
    MD5_STEP(MD5_I, c, d, a, b, 6, 15, 0xa3014314)
    MD5_STEP(MD5_I, b, c, d, a, 13, 21, 0x4e0811a1)
    MD5_STEP(MD5_I, a, b, c, d, 4, 6, 0xf7537e82)
    MD5_STEP(MD5_I, d, a, b, c, 11, 10, 0xbd3af235)
    MD5_STEP(MD5_I, c, d, a, b, 2, 15, 0x2ad7d2bb)
    MD5_STEP(MD5_I, b, c, d, a, 9, 21, 0xeb86d391)

    A += a;
    B += b;
    C += c;
    D += d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

void TMD5::Update(const std::uint8_t *data, std::size_t n)
{
    // The bytes waiting in buffer_ are known only from length_, so this must be read before n is
    // added.
    std::size_t used = static_cast<std::size_t>(length_ % 64);
    length_ += n;
    // Tops up a waiting partial block first. With 60 bytes waiting and 10 new ones, 4 complete the
    // block and the other 6 end up at the start of buffer_.
    if (used) {
        const std::size_t take = std::min(n, 64 - used);
        std::memcpy(buffer_ + used, data, take);
        data += take;
        n -= take;
        if (used + take < 64)
            return;
        Transform(buffer_);
    }
    // Whole blocks are digested straight from the caller's memory without passing through buffer_.
    for (; n >= 64; data += 64, n -= 64)
        Transform(data);
    if (n)
        std::memcpy(buffer_, data, n);
}

void TMD5::StoreDigest(std::uint8_t *out)
{
    // Taken before the padding, because Update counts the padding bytes into length_ too.
    const std::uint64_t bits = length_ * 8;
    static const std::uint8_t pad[64] = {0x80};
    const std::size_t used = static_cast<std::size_t>(length_ % 64);
    // Pads with 0x80 and zeros until 8 bytes of a block are left for the count. With 10 bytes
    // waiting it adds 46; with 60 it adds 60, running into a further block. The amount is between
    // 1 and 64, so pad always suffices.
    Update(pad, used < 56 ? 56 - used : 120 - used);
    std::uint8_t count[8];
    for (int i = 0; i < 8; ++i)
        count[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    // These 8 bytes complete the block, so Update transforms it at once and the state is final
    // when it is read below.
    Update(count, 8);
    const std::uint32_t words[4] = {A, B, C, D};
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            out[4 * w + i] = static_cast<std::uint8_t>(words[w] >> (8 * i));
}

void TMD5::ComputeDigest()
{
    if (OutputArray == nullptr)
        throw std::invalid_argument("TMD5: no output buffer");
    Init();
    switch (InputType) {
    case TSourceType::SourceFile: {
        plat::FileStream file(InputFilePath, plat::FileMode::OpenRead);
        std::vector<std::uint8_t> chunk(4096);
        for (;;) {
            // A read may return less than a full chunk; only a read of 0 bytes ends the input.
            const std::size_t got = file.read(chunk.data(), chunk.size());
            if (got == 0)
                break;
            Update(chunk.data(), got);
        }
        break;
    }
    case TSourceType::SourceByteArray:
        // A length of zero or less gives the digest of empty input, and InputArray may then be
        // null.
        if (InputLength > 0) {
            if (InputArray == nullptr)
                throw std::invalid_argument("TMD5: no input buffer");
            Update(InputArray, static_cast<std::size_t>(InputLength));
        }
        break;
    case TSourceType::SourceString:
        // Only the reported length is capped to what an int holds; the digest covers the whole
        // string.
        InputLength = static_cast<int>(std::min<std::size_t>(InputString.size(), INT32_MAX));
        Update(reinterpret_cast<const std::uint8_t *>(InputString.data()), InputString.size());
        break;
    }
    StoreDigest(OutputArray);
}

std::array<std::uint8_t, 16> TMD5::Digest(std::string_view bytes)
{
    TMD5 md5;
    // Needed even for a new object, whose state words start at zero and not at the MD5 starting
    // values.
    md5.Init();
    md5.Update(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    std::array<std::uint8_t, 16> out{};
    md5.StoreDigest(out.data());
    return out;
}

void ReplaceNulBytes(std::array<std::uint8_t, 16> &digest)
{
    for (auto &b : digest)
        if (b == 0)
            b = 1;
}

std::string BytesToLetters(const std::array<std::uint8_t, 16> &digest)
{
    std::string letters;
    letters.reserve(32);
    for (const std::uint8_t b : digest) {
        // The low half comes first, so 0x3C becomes "MD": 12 gives M and 3 gives D.
        letters += static_cast<char>('A' + (b & 0x0F));
        letters += static_cast<char>('A' + (b >> 4));
    }
    return letters;
}

std::string SaltedDigest(const std::string &Text)
{
    if (Text.empty())
        return {};
    TMD5 md5;
    md5.Init();
    md5.Update(reinterpret_cast<const std::uint8_t *>(Text.data()), Text.size());
    // Two updates digest the same as one over the joined bytes, so Text needs no copy with the
    // salt appended.
    md5.Update(reinterpret_cast<const std::uint8_t *>(Salt), SaltLength);
    std::array<std::uint8_t, 16> digest{};
    md5.StoreDigest(digest.data());
    // Must come before the letters are made: a zero byte then reads "BA" and not "AA".
    ReplaceNulBytes(digest);
    return BytesToLetters(digest);
}
