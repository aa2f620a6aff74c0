// The LZRW1/KH block coder: one piece of at most 32768 bytes to one block of literals, copies of 3 to 18 bytes
// from up to 4095 bytes back and runs of 16 to 4095 equal bytes, or the piece stored as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

class ELzrw1KHCompressor : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TLZR {
public:
    static constexpr int MaxPiece = 32768;
    static constexpr std::uint8_t FlagCompressed = 0x40;
    static constexpr std::uint8_t FlagStored = 0x80;
    // Room CompressBlock needs beyond the piece's size in its output buffer.
    static constexpr int OutputSlack = 16;

    using HashAllocator = std::unique_ptr<std::uint16_t[]> (*)(std::size_t entries);

    // Raises ELzrw1KHCompressor "LZRW1KH : no memory for HASH table" when the hash table cannot be had; a test
    // passes its own allocator to see that happen.
    explicit TLZR(HashAllocator allocate = nullptr);

    // Codes N bytes (0 to MaxPiece) of Src into Dst, which must hold N + OutputSlack bytes; returns the block's
    // length, at most N + 1.
    int CompressBlock(const std::uint8_t *Src, std::uint8_t *Dst, int N);
    // Decodes the N-byte block at Src into Dst, which holds DstCapacity bytes; returns the number of bytes
    // produced (0 for N below 2), or -1 when the block is damaged: an item cut short, a copy reaching before the
    // start of the block, or more output than DstCapacity.
    static int DecompressBlock(const std::uint8_t *Src, std::uint8_t *Dst, int N, int DstCapacity = MaxPiece);

private:
    std::unique_ptr<std::uint16_t[]> hash_;
};
