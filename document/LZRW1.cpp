/*
 * Runs one compression, decompression or coder choice over either the caller's streams or named
 * files. Run opens the ends and hands them as an Io to CompressTo or DecompressTo, which handle
 * the 8-byte header and pass the rest to the routine of the fast or the LZH coder. Failures leave
 * as ELzrw1Exception, with wording that depends on whether files or streams are in use. In Auto
 * mode compression first calls AdviseOn, which samples the input and puts its position back before
 * coding starts.
 */
#include "LZRW1.h"

#include "platform/ReplacingFile.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::int64_t SmallInput = 98303; // Advise answers Good up to this size without sampling
// The greatest length a block's 16-bit prefix can state, so an input buffer of this size holds
// whatever length is read.
constexpr std::size_t MaxBlockLength = 0xFFFF;

enum class Msg {
    Write,
    Read,
    ReadLZH,
    ReadLZR,
    Buffers,
    Size,
    InitIn,
    InitOut,
    OpenIn,
    OpenOut,
    Header,
    SizesLZR,
    SizesLZH
};

// Builds the message for m; `file` selects the wording that names a path, though some situations
// read the same either way.
std::string text(Msg m, bool file, const std::string &in, const std::string &out)
{
    switch (m) {
    case Msg::Write:
        return file ? "Lzrw1 : Error writing to output file : " + out : "Lzrw1 : Error writing to output stream !";
    case Msg::Read:
        return file ? "Lzrw1 : Error reading from input file : " + in : "Lzrw1 : Error reading from input stream !";
    case Msg::ReadLZH:
        return file ? "Lzrw1 : Error reading from input file : " + in + " (LZH)"
                    : "Lzrw1 : Error reading from input stream ! (LZH)";
    case Msg::ReadLZR:
        return file ? "Lzrw1 : Error reading from input file : " + in + " (LZRW1/KH)"
                    : "Lzrw1 : Error reading from input stream ! (LZRW1/KH)";
    case Msg::Buffers: return "Lzrw1 (de)compression : Failed to get memory for I/O buffers !";
    case Msg::Size:
        return file ? "Lzrw1 compression : Failed to obtain the size of : " + in
                    : "Lzrw1 compression : Failed to obtain the size of the input stream !";
    case Msg::InitIn: return "Lzrw1 (de)compression : Failed to initialize input stream !";
    case Msg::InitOut: return "Lzrw1 (de)compression : Failed to initialize output stream !";
    case Msg::OpenIn: return "Lzrw1 (de)compression : Failed to open input file : " + in;
    case Msg::OpenOut: return "Lzrw1 (de)compression : Failed to open output file : " + out;
    case Msg::Header:
        return file ? in + " : Lzrw1 decompression : this file has no valid header !"
                    : "Lzrw1 decompression : input stream contains no valid header !";
    case Msg::SizesLZR: return "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !";
    case Msg::SizesLZH: return "Lzrw1 (LZH decompression) : Original and compressed sizes do not match !";
    }
    return {};
}

// Reads until n bytes have come or the input ends.
std::size_t readFull(plat::Stream &s, void *buffer, std::size_t n)
{
    auto *p = static_cast<std::uint8_t *>(buffer);
    std::size_t total = 0;
    while (total < n) {
        const std::size_t got = s.read(p + total, n - total);
        // Zero means the end of input; a count above what was asked for is not believed either.
        // Callers see both as a short total.
        if (got == 0 || got > n - total)
            break;
        total += got;
    }
    return total;
}

// Puts the input back where it was however Advise ends.
class PositionKeeper {
public:
    PositionKeeper(plat::Stream &s, std::int64_t pos) : s_(s), pos_(pos) {}
    ~PositionKeeper()
    {
        // An exception leaving a destructor would end the program, possibly while an Advise error
        // is already on its way up, so a failed restore is swallowed.
        try {
            s_.setPosition(pos_);
        } catch (...) {
        }
    }
    PositionKeeper(const PositionKeeper &) = delete;
    PositionKeeper &operator=(const PositionKeeper &) = delete;

private:
    plat::Stream &s_;
    std::int64_t pos_;
};

} // namespace

// The two ends of one operation and its error reporting. It borrows the streams and refers to the
// path strings, so it must not outlive the Run call that built it.
struct Tlzrw1::Io {
    plat::Stream *in;
    plat::Stream *out;
    bool file;
    const std::string &inName;
    const std::string &outName;
    // Counts all output including header and block prefixes; this is what Compress and Decompress
    // return.
    std::int64_t written = 0;

    // Being noreturn lets callers use it as the end of a catch block or switch case without a
    // return or break after it.
    [[noreturn]] void fail(Msg m) const { throw ELzrw1Exception(text(m, file, inName, outName)); }

    void write(const void *data, std::size_t n)
    {
        std::size_t put = 0;
        // A stream error leaves put at 0, so an exception and a short write end in the same Write
        // failure.
        try {
            put = out->write(data, n);
        } catch (const plat::StreamError &) {
        }
        if (put != n)
            fail(Msg::Write);
        written += static_cast<std::int64_t>(n);
    }

    // A short count is returned, not raised, because only the caller knows whether the input may
    // end here; onError covers stream errors alone.
    std::size_t read(void *buffer, std::size_t n, Msg onError)
    {
        try {
            return readFull(*in, buffer, n);
        } catch (const plat::StreamError &) {
            fail(onError);
        }
    }

    // Asking for the position shows whether a stream is usable before any byte is moved, and lets
    // each end fail with its own message.
    void probe() const
    {
        try {
            in->position();
        } catch (const std::exception &) {
            fail(Msg::InitIn);
        }
        try {
            out->position();
        } catch (const std::exception &) {
            fail(Msg::InitOut);
        }
    }
};

Tlzrw1::Tlzrw1() = default;
Tlzrw1::~Tlzrw1() = default;

std::unique_ptr<plat::Stream> Tlzrw1::OpenInputFile(const std::string &path)
{
    return std::make_unique<plat::FileStream>(path, plat::FileMode::OpenRead);
}

// An override may return fewer bytes than asked for; the callers compare the sizes before they use
// the buffers.
std::vector<std::uint8_t> Tlzrw1::AllocateBuffer(std::size_t size)
{
    return std::vector<std::uint8_t>(size);
}

std::int64_t Tlzrw1::Compress() { return Run(true); }

std::int64_t Tlzrw1::Decompress() { return Run(false); }

std::int64_t Tlzrw1::Run(bool compress)
{
    const auto code = [this, compress](Io &io) { return compress ? CompressTo(io) : DecompressTo(io); };
    // With streams there is no temporary output: bytes written before a failure stay in the
    // caller's stream.
    if (UseStream) {
        if (!InputStream)
            throw ELzrw1Exception(text(Msg::InitIn, false, InputFile, OutputFile));
        if (!OutputStream)
            throw ELzrw1Exception(text(Msg::InitOut, false, InputFile, OutputFile));
        Io io{InputStream, OutputStream, false, InputFile, OutputFile};
        return code(io);
    }
    // The input is opened first, so a missing input file fails before any output is prepared.
    std::unique_ptr<plat::Stream> in;
    try {
        in = OpenInputFile(InputFile);
    } catch (const plat::StreamError &) {
        throw ELzrw1Exception(text(Msg::OpenIn, true, InputFile, OutputFile));
    }
    std::unique_ptr<plat::ReplacingFile> out;
    try {
        out = std::make_unique<plat::ReplacingFile>(OutputFile);
    } catch (const plat::StreamError &) {
        throw ELzrw1Exception(text(Msg::OpenOut, true, InputFile, OutputFile));
    }
    Io io{in.get(), &out->stream(), true, InputFile, OutputFile};
    // An exception from here skips the commit below, so a half-written result never replaces
    // OutputFile.
    const std::int64_t n = code(io);
    try {
        out->commit();
    } catch (const plat::StreamError &) {
        io.fail(Msg::Write);
    }
    return n;
}

std::int64_t Tlzrw1::CompressTo(Io &io)
{
    // Stays -1 when the stream cannot tell its size, so that case and a size too large for the
    // header share one check.
    std::int64_t size = -1;
    try {
        size = io.in->size();
    } catch (const std::exception &) {
    }
    if (size < 0 || size > MaxInputSize)
        io.fail(Msg::Size);
    io.probe();
    // A local copy takes the resolved choice, as the header needs either Fast or Good and never
    // Auto.
    TCompressMode mode = CompressMode;
    if (mode == TCompressMode::Auto)
        mode = AdviseOn(*io.in, io.file) ? TCompressMode::Fast : TCompressMode::Good;

    std::uint8_t header[HeaderSize];
    plat::putU32(header, mode == TCompressMode::Fast ? MagicFast : MagicLZH);
    // Stored little-endian: a size of 70000 (0x00011170) becomes the bytes 70 11 01 00.
    plat::putU32(header + 4, static_cast<std::uint32_t>(size));
    if (mode == TCompressMode::Fast) {
        std::vector<std::uint8_t> inBuf, outBuf;
        // Allocated before the header goes out, so running out of memory here leaves the output
        // without a stray header.
        try {
            inBuf = AllocateBuffer(Piece + TLZR::OutputSlack);
            outBuf = AllocateBuffer(Piece + TLZR::OutputSlack);
        } catch (const std::bad_alloc &) {
            io.fail(Msg::Buffers);
        }
        io.write(header, sizeof header);
        return CompressFast(io, inBuf, outBuf);
    }
    io.write(header, sizeof header);
    return CompressLZH(io);
}

// Writes each piece as a 16-bit coded length followed by that many bytes, and returns the total
// including the header written earlier.
std::int64_t Tlzrw1::CompressFast(Io &io, std::vector<std::uint8_t> &inBuf, std::vector<std::uint8_t> &outBuf)
{
    if (inBuf.size() < Piece + TLZR::OutputSlack || outBuf.size() < Piece + TLZR::OutputSlack)
        io.fail(Msg::Buffers);
    for (;;) {
        const std::size_t n = io.read(inBuf.data(), Piece, Msg::ReadLZR);
        const int length = lzr_.CompressBlock(inBuf.data(), outBuf.data(), static_cast<int>(n));
        std::uint8_t prefix[2];
        plat::putU16(prefix, static_cast<std::uint16_t>(length));
        io.write(prefix, sizeof prefix);
        io.write(outBuf.data(), static_cast<std::size_t>(length));
        // A piece shorter than Piece marks the end for the decoder. An input of exactly two pieces
        // therefore gets a third, empty one, and an empty input still gets one block.
        if (n < static_cast<std::size_t>(Piece))
            break;
    }
    return io.written;
}

std::int64_t Tlzrw1::CompressLZH(Io &io)
{
    // The coder takes its input through a callback that reports an error as 0 bytes, just like the
    // end of input; this flag keeps the two apart.
    bool readFailed = false;
    const TLZH::ReadFn read = [&](std::uint8_t *buffer, std::size_t n) -> std::size_t {
        try {
            return io.in->read(buffer, n);
        } catch (const plat::StreamError &) {
            readFailed = true;
            return 0;
        }
    };
    const TLZH::WriteFn write = [&](const std::uint8_t *buffer, std::size_t n) -> std::size_t {
        std::size_t put = 0;
        try {
            put = io.out->write(buffer, n);
        } catch (const plat::StreamError &) {
        }
        // Counts what the stream really took; a short count is how the coder learns that the write
        // failed.
        io.written += static_cast<std::int64_t>(put);
        return put;
    };
    std::int64_t count = 0;
    const TLZH::Status status = lzh_.Encode(write, read, count);
    if (status == TLZH::Status::WriteFailed)
        io.fail(Msg::Write);
    // Encode can finish normally on input cut short by an error, so its status alone does not
    // prove that everything was read.
    if (readFailed)
        io.fail(Msg::ReadLZH);
    return io.written;
}

std::int64_t Tlzrw1::DecompressTo(Io &io)
{
    io.probe();
    std::uint8_t header[HeaderSize];
    // The magic is read and judged before the size field, so a foreign input of four or more bytes
    // is reported as having no valid header, not as a read error.
    if (io.read(header, 4, Msg::Read) < 4)
        io.fail(Msg::Read);
    const std::uint32_t magic = plat::getU32(header);
    if (magic != MagicFast && magic != MagicLZH)
        io.fail(Msg::Header);
    if (io.read(header + 4, 4, Msg::Read) < 4)
        io.fail(Msg::Read);
    const std::uint32_t size = plat::getU32(header + 4);
    const Msg sizes = magic == MagicFast ? Msg::SizesLZR : Msg::SizesLZH;
    // Refused before any decoding. The size is read unsigned, so 0x80000000 compares as 2147483648
    // and exceeds the limit instead of turning negative.
    if (static_cast<std::int64_t>(size) > std::min(MaxOutputSize, MaxInputSize))
        io.fail(sizes);
    return magic == MagicFast ? DecompressFast(io, size) : DecompressLZH(io, size);
}

std::int64_t Tlzrw1::DecompressFast(Io &io, std::uint32_t size)
{
    std::vector<std::uint8_t> inBuf, outBuf;
    try {
        inBuf = AllocateBuffer(MaxBlockLength);
        outBuf = AllocateBuffer(Piece);
    } catch (const std::bad_alloc &) {
        io.fail(Msg::Buffers);
    }
    // DecompressBlock is told it may fill Piece bytes and a prefix may ask for 65535, so smaller
    // buffers from an override must stop here.
    if (inBuf.size() < MaxBlockLength || outBuf.size() < static_cast<std::size_t>(Piece))
        io.fail(Msg::Buffers);
    std::int64_t total = 0;
    for (;;) {
        std::uint8_t prefix[2];
        if (io.read(prefix, 2, Msg::Read) < 2)
            io.fail(Msg::Read);
        const std::size_t length = plat::getU16(prefix);
        if (io.read(inBuf.data(), length, Msg::ReadLZR) < length)
            io.fail(Msg::ReadLZR);
        const int n = TLZR::DecompressBlock(inBuf.data(), outBuf.data(), static_cast<int>(length), Piece);
        // Checked before writing, so output never grows past the size in the header; a negative n
        // is treated as a damaged block.
        if (n < 0 || total + n > static_cast<std::int64_t>(size))
            io.fail(Msg::SizesLZR);
        io.write(outBuf.data(), static_cast<std::size_t>(n));
        total += n;
        // Mirrors CompressFast: a block that decodes to less than a full piece is the last, and a
        // full one must be followed by another.
        if (n < Piece)
            break;
    }
    // The loop only rules out too much output; this catches a container that ends early.
    if (total != static_cast<std::int64_t>(size))
        io.fail(Msg::SizesLZR);
    return io.written;
}

std::int64_t Tlzrw1::DecompressLZH(Io &io, std::uint32_t size)
{
    bool readFailed = false;
    const TLZH::ReadFn read = [&](std::uint8_t *buffer, std::size_t n) -> std::size_t {
        try {
            return io.in->read(buffer, n);
        } catch (const plat::StreamError &) {
            readFailed = true;
            return 0;
        }
    };
    std::int64_t total = 0;
    const TLZH::WriteFn write = [&](const std::uint8_t *buffer, std::size_t n) -> std::size_t {
        std::size_t put = 0;
        try {
            put = io.out->write(buffer, n);
        } catch (const plat::StreamError &) {
        }
        io.written += static_cast<std::int64_t>(put);
        total += static_cast<std::int64_t>(put);
        return put;
    };
    // The failing cases need no break because fail does not return.
    switch (lzh_.Decode(size, write, read)) {
    case TLZH::Status::Ok: break;
    case TLZH::Status::ReadFailed: io.fail(Msg::ReadLZH);
    case TLZH::Status::WriteFailed: io.fail(Msg::Write);
    case TLZH::Status::Overrun: io.fail(Msg::SizesLZH);
    }
    // A read error looked like the end of input to the coder, so it is reported here ahead of the
    // size mismatch it may have caused.
    if (readFailed)
        io.fail(Msg::ReadLZH);
    if (total != static_cast<std::int64_t>(size))
        io.fail(Msg::SizesLZH);
    return io.written;
}

// Opens the input only for sampling in file mode; in stream mode the caller's stream is used and
// its position restored afterwards.
bool Tlzrw1::Advise()
{
    if (UseStream) {
        if (!InputStream)
            throw ELzrw1Exception("Lzrw1 edvise : can not initialize the input stream!");
        return AdviseOn(*InputStream, false);
    }
    std::unique_ptr<plat::Stream> in;
    try {
        in = OpenInputFile(InputFile);
    } catch (const plat::StreamError &) {
        throw ELzrw1Exception("Lzrw1 advise : can open input file : " + InputFile);
    }
    return AdviseOn(*in, true);
}

// Compresses two pieces of the input with the fast coder, discards the result and compares the
// ratio with Threshold; true means Fast.
bool Tlzrw1::AdviseOn(plat::Stream &in, bool file)
{
    std::int64_t size = -1;
    try {
        size = in.size();
    } catch (const std::exception &) {
    }
    if (size < 0 || size > MaxInputSize)
        throw ELzrw1Exception(file ? "Lzrw1 advise : can not get the size of : " + InputFile
                                   : "Lzrw1 advise : can not get size of inputstream !");
    std::int64_t start = 0;
    try {
        start = in.position();
    } catch (const std::exception &) {
        throw ELzrw1Exception("Lzrw1 edvise : can not initialize the input stream!");
    }
    if (size <= SmallInput) {
        // The answer for small input is also stored in the public CompressMode, so an Auto setting
        // reads Good afterwards.
        CompressMode = TCompressMode::Good;
        return false;
    }
    std::vector<std::uint8_t> inBuf, outBuf;
    // A failed allocation leaves at least one buffer too short, so the size check below reports it
    // together with undersized buffers.
    try {
        inBuf = AllocateBuffer(Piece + TLZR::OutputSlack);
        outBuf = AllocateBuffer(Piece + TLZR::OutputSlack);
    } catch (const std::bad_alloc &) {
    }
    if (inBuf.size() < Piece + TLZR::OutputSlack || outBuf.size() < Piece + TLZR::OutputSlack)
        throw ELzrw1Exception("Lzrw1 advise : Error getting I/O buffers");

    // Set up before the first seek, so the position is restored on a normal return and on a read
    // error alike; CompressTo relies on it to code from the same place.
    PositionKeeper keep(in, start);
    std::int64_t sampled = 0;
    std::int64_t coded = 0;
    // Samples from one third and two thirds in: for 300000 bytes these are 100000 and 200000, each
    // then rounded down to a multiple of Piece.
    for (const std::int64_t at : {size / 3, size * 2 / 3}) {
        const std::int64_t offset = at / Piece * Piece;
        // Limits the sample to what is left after the offset, so any shorter read below is a real
        // error.
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(Piece, size - offset));
        std::size_t got = 0;
        try {
            in.setPosition(offset);
            got = readFull(in, inBuf.data(), want);
        } catch (const std::exception &) {
        }
        if (got < want)
            throw ELzrw1Exception(file ? "Lzrw1 advise : read error on input file : " + InputFile
                                       : "Lzrw1 advise : input stream read error !");
        coded += lzr_.CompressBlock(inBuf.data(), outBuf.data(), static_cast<int>(got));
        sampled += static_cast<std::int64_t>(got);
    }
    // Cross-multiplied to stay in integers. With Threshold 40 and 60000 bytes sampled, 23999 coded
    // bytes give true, while 24000, exactly 40 per cent, gives false.
    return coded * 100 < static_cast<std::int64_t>(Threshold) * sampled;
}
