// Byte streams with the class library's stream semantics: a position, a size, reads that may come up short and
// "buffer" reads that fail when they do. Every typed read is little-endian and bounds-checked, so a reader of
// outside bytes can never run past what is there or allocate more than the stream holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// How a file's write error begins; the system's reason follows it.
inline constexpr const char *kWriteErrorPrefix = "Stream write error: ";

// Raised when a file cannot be opened or created; the message names the file.
class FileOpenError : public StreamError {
public:
    using StreamError::StreamError;
};

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;
    Stream() = default;
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // Reads or writes up to n bytes at the position and moves it; returns how many were moved.
    virtual std::size_t read(void *buffer, std::size_t n) = 0;
    virtual std::size_t write(const void *buffer, std::size_t n) = 0;
    virtual std::int64_t seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::int64_t size() const = 0;
    virtual void setSize(std::int64_t newSize) = 0;

    std::int64_t position() { return seek(0, SeekOrigin::Current); }
    void setPosition(std::int64_t pos) { seek(pos, SeekOrigin::Begin); }
    std::int64_t remaining() { return size() - position(); }
    // Why the last write came short, as the system said it; "" when it gave no reason.
    virtual std::string writeProblem() const { return {}; }

    // All or nothing: "Stream read error" / "Stream write error" when the stream runs short (with the system's
    // reason after kWriteErrorPrefix when it gave one: a full disk, a file too large).
    void readBuffer(void *buffer, std::size_t n);
    void writeBuffer(const void *buffer, std::size_t n);

    std::uint8_t readU8();
    std::int8_t readI8() { return static_cast<std::int8_t>(readU8()); }
    std::uint16_t readU16();
    std::int16_t readI16() { return static_cast<std::int16_t>(readU16()); }
    std::uint32_t readU32();
    std::int32_t readI32() { return static_cast<std::int32_t>(readU32()); }
    std::uint64_t readU64();
    std::int64_t readI64() { return static_cast<std::int64_t>(readU64()); }
    double readF64();
    // n bytes as a string; refused before any allocation when fewer than n remain.
    std::string readBytes(std::size_t n);
    // Everything from the position to the end.
    std::string readRest();

    void writeU8(std::uint8_t v) { writeBuffer(&v, 1); }
    void writeI8(std::int8_t v) { writeU8(static_cast<std::uint8_t>(v)); }
    void writeU16(std::uint16_t v);
    void writeI16(std::int16_t v) { writeU16(static_cast<std::uint16_t>(v)); }
    void writeU32(std::uint32_t v);
    void writeI32(std::int32_t v) { writeU32(static_cast<std::uint32_t>(v)); }
    void writeU64(std::uint64_t v);
    void writeI64(std::int64_t v) { writeU64(static_cast<std::uint64_t>(v)); }
    void writeF64(double v);
    void writeBytes(std::string_view bytes) { writeBuffer(bytes.data(), bytes.size()); }

    // Copies count bytes from source's position; count 0 copies the whole source from its start.
    std::int64_t copyFrom(Stream &source, std::int64_t count);
};

// Bytes read once and shared by the streams that view parts of them (a document's page texts, read from its file
// in a few large reads instead of one allocation and one read per page). Uninitialised when made: the read that
// fills them is the first touch of their memory.
class SharedBytes {
public:
    explicit SharedBytes(std::size_t size);
    ~SharedBytes();
    SharedBytes(const SharedBytes &) = delete;
    SharedBytes &operator=(const SharedBytes &) = delete;
    char *data() { return data_; }
    const char *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
};

// A growable stream in memory. Its bytes are a std::string so engine text and binary data move without copies.
// A stream made over a part of shared bytes reads them where they are and takes a string of its own only when it
// is written to or its string is asked for (data(), takeData()).
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}
    MemoryStream(std::shared_ptr<const SharedBytes> shared, std::size_t offset, std::size_t size);

    std::size_t read(void *buffer, std::size_t n) override;
    std::size_t write(const void *buffer, std::size_t n) override;
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t size() const override { return static_cast<std::int64_t>(view().size()); }
    void setSize(std::int64_t newSize) override;

    const std::string &data() const
    {
        own();
        return data_;
    }
    std::string &data()
    {
        own();
        return data_;
    }
    // The bytes without making a string of them.
    std::string_view view() const { return shared_ ? sharedView_ : std::string_view(data_); }
    // The stream still reads the shared bytes it was made over: nothing wrote to it or took its string.
    bool viewsShared() const { return shared_ != nullptr; }
    std::string takeData();
    void clear();

    void loadFromFile(const std::string &path);
    void saveToFile(const std::string &path) const;

private:
    // Copies viewed shared bytes into the stream's own string.
    void own() const
    {
        if (shared_)
            ownShared();
    }
    void ownShared() const;

    mutable std::string data_;
    mutable std::shared_ptr<const SharedBytes> shared_;
    mutable std::string_view sharedView_;
    std::int64_t pos_ = 0;
};

enum class FileMode { OpenRead, OpenWrite, OpenReadWrite, Create };

// A stream over a file of this machine (UTF-8 path).
class FileStream : public Stream {
public:
    FileStream(const std::string &path, FileMode mode);
    // Takes over a descriptor opened for reading and writing (a file made with mkstemp); `path` names it in errors.
    FileStream(int fd, std::string path);
    ~FileStream() override;

    std::size_t read(void *buffer, std::size_t n) override;
    std::size_t write(const void *buffer, std::size_t n) override;
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t size() const override;
    void setSize(std::int64_t newSize) override;
    std::string writeProblem() const override;

    // Pushes written bytes to the disk (fsync); throws StreamError when the system refuses.
    void flush();

    // Reads or writes at an offset without moving the position: all of it or StreamError.
    std::string readAt(std::int64_t offset, std::size_t n) const;
    // Fills consecutive buffers from one offset in one call where the system allows.
    struct Piece {
        char *data;
        std::size_t size;
    };
    void readPiecesAt(std::int64_t offset, const std::vector<Piece> &pieces) const;
    void writeAt(std::int64_t offset, std::string_view bytes);
    // Writes consecutive pieces from one offset in one call where the system allows, from where they are.
    void writePiecesAt(std::int64_t offset, const std::vector<std::string_view> &pieces);
    // Copies n bytes at `from` of `source` to `to` of this file inside the kernel where it can.
    void copyRangeFrom(const FileStream &source, std::int64_t from, std::int64_t to, std::int64_t n);
    const std::string &path() const { return path_; }
    int handle() const { return fd_; }
    // Gives the descriptor up to the caller, who then closes it and sees the error of the close.
    int takeHandle();

private:
    std::string path_;
    int fd_ = -1;
    // The errno of the last write the system refused.
    int writeErrno_ = 0;
};

// A forward reader over bytes already in memory, for hot parsing paths; the same checks as Stream.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t position() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    void seek(std::size_t pos);
    void skip(std::size_t n);

    std::uint8_t readU8();
    std::uint16_t readU16();
    std::int16_t readI16() { return static_cast<std::int16_t>(readU16()); }
    std::uint32_t readU32();
    std::int32_t readI32() { return static_cast<std::int32_t>(readU32()); }
    std::string_view readBytes(std::size_t n);

private:
    void need(std::size_t n) const;
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Little-endian helpers on raw bytes, for fixed records kept in memory.
inline std::uint16_t getU16(const unsigned char *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t getU32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void putU16(unsigned char *p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void putU32(unsigned char *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace plat
