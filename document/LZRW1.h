// The compression container: a file or stream compressed with the fast LZRW1/KH block coder or the LZH coder
// behind an 8-byte header ("WRZL" or "!HZL" and the uncompressed size), and back; Advise picks a coder.
#pragma once

#include "LZRW1KH.h"
#include "lzh.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {
class Stream;
}

class ELzrw1Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TCompressMode { Good, Fast, Auto };

class Tlzrw1 {
public:
    static constexpr std::uint32_t MagicFast = 0x4C5A5257; // "WRZL"
    static constexpr std::uint32_t MagicLZH = 0x4C5A4821;  // "!HZL"
    static constexpr int HeaderSize = 8;
    static constexpr int Piece = TLZR::MaxPiece;
    // The header's size field is a signed 32-bit count.
    static constexpr std::int64_t MaxInputSize = 0x7FFFFFFF;

    Tlzrw1();
    virtual ~Tlzrw1();
    Tlzrw1(const Tlzrw1 &) = delete;
    Tlzrw1 &operator=(const Tlzrw1 &) = delete;

    bool UseStream = false; // InputStream/OutputStream instead of InputFile/OutputFile
    std::string InputFile;  // UTF-8 paths
    std::string OutputFile;
    TCompressMode CompressMode = TCompressMode::Good;
    int Threshold = 40;                  // per cent: Advise answers Fast when its samples compress below this
    plat::Stream *InputStream = nullptr; // owned by the caller
    plat::Stream *OutputStream = nullptr;
    // Decompressing refuses a container that says it holds more than this (the header's own limit by default).
    std::int64_t MaxOutputSize = MaxInputSize;

    // Each returns the number of bytes written and raises ELzrw1Exception with the situation's text. A file is
    // written under a temporary name and put in place of OutputFile only when the whole operation succeeded.
    std::int64_t Compress();
    std::int64_t Decompress();
    // True when the fast coder is the better choice for the input.
    bool Advise();

protected:
    // Seams for tests: where file input comes from, and the I/O buffers of one operation (a std::bad_alloc from
    // here is reported as the missing-memory error).
    virtual std::unique_ptr<plat::Stream> OpenInputFile(const std::string &path);
    virtual std::vector<std::uint8_t> AllocateBuffer(std::size_t size);

private:
    struct Io;
    std::int64_t CompressTo(Io &io);
    std::int64_t DecompressTo(Io &io);
    std::int64_t Run(bool compress);
    bool AdviseOn(plat::Stream &in, bool file);
    std::int64_t CompressFast(Io &io, std::vector<std::uint8_t> &inBuf, std::vector<std::uint8_t> &outBuf);
    std::int64_t CompressLZH(Io &io);
    std::int64_t DecompressFast(Io &io, std::uint32_t size);
    std::int64_t DecompressLZH(Io &io, std::uint32_t size);

    TLZR lzr_;
    TLZH lzh_;
};
