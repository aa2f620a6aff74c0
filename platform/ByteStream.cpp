/*
 * Reads and writes bytes in memory and in files, and turns short transfers into StreamError.
 * Stream builds numbers, strings and copies on the plain read and write, which may return fewer
 * bytes than asked. MemoryStream can view a shared block and makes its own copy before it changes
 * anything. FileStream wraps a descriptor and repeats interrupted or partial system calls; its
 * methods with an explicit offset leave the file position alone. ByteReader is a cursor over bytes
 * already in memory that checks the bounds before each step.
 */
#include "ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace plat {

namespace {
[[noreturn]] void readError()
{
    throw StreamError("Stream read error");
}
[[noreturn]] void writeError()
{
    throw StreamError("Stream write error");
}
// A file's write that the system refused, with its reason ("No space left on device"); a write that put nothing
// without a reason is the plain write error.
[[noreturn]] void fileWriteError(ssize_t put)
{
    // errno must still be the one of the failed call, so nothing may come between that call and
    // this function.
    if (put < 0)
        throw StreamError(std::string(kWriteErrorPrefix) + std::strerror(errno));
    writeError();
}
} // namespace

void Stream::readBuffer(void *buffer, std::size_t n)
{
    // A request for 0 bytes succeeds without calling read, even at the end of the stream.
    if (n != 0 && read(buffer, n) != n)
        readError();
}

void Stream::writeBuffer(const void *buffer, std::size_t n)
{
    if (n == 0 || write(buffer, n) == n)
        return;
    // Asked right after the failed write, since FileStream keeps the reason of its latest write
    // only.
    if (const std::string why = writeProblem(); !why.empty())
        throw StreamError(kWriteErrorPrefix + why);
    writeError();
}

std::uint8_t Stream::readU8()
{
    std::uint8_t v;
    readBuffer(&v, 1);
    return v;
}

std::uint16_t Stream::readU16()
{
    unsigned char b[2];
    readBuffer(b, 2);
    return getU16(b);
}

std::uint32_t Stream::readU32()
{
    unsigned char b[4];
    readBuffer(b, 4);
    return getU32(b);
}

std::uint64_t Stream::readU64()
{
    // The low half comes first. Two statements fix the order of the reads: halves 1 and 2 give
    // 0x200000001.
    std::uint64_t lo = readU32();
    std::uint64_t hi = readU32();
    return lo | (hi << 32);
}

double Stream::readF64()
{
    std::uint64_t bits = readU64();
    double v;
    // Copies the bit pattern unchanged; a cast would convert the number instead.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string Stream::readBytes(std::size_t n)
{
    // Checked before the string is allocated, so a damaged length fails here instead of asking for
    // a huge block.
    const std::int64_t left = remaining();
    if (left < 0 || static_cast<std::uint64_t>(left) < n)
        readError();
    std::string out(n, '\0');
    readBuffer(out.data(), n);
    return out;
}

std::string Stream::readRest()
{
    const std::int64_t left = remaining();
    return left > 0 ? readBytes(static_cast<std::size_t>(left)) : std::string();
}

void Stream::writeU16(std::uint16_t v)
{
    unsigned char b[2];
    putU16(b, v);
    writeBuffer(b, 2);
}

void Stream::writeU32(std::uint32_t v)
{
    unsigned char b[4];
    putU32(b, v);
    writeBuffer(b, 4);
}

void Stream::writeU64(std::uint64_t v)
{
    // Low half first, as readU64 expects.
    writeU32(static_cast<std::uint32_t>(v));
    writeU32(static_cast<std::uint32_t>(v >> 32));
}

void Stream::writeF64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    writeU64(bits);
}

std::int64_t Stream::copyFrom(Stream &source, std::int64_t count)
{
    // A count of 0 means the whole source from its beginning; other counts start at the source's
    // current position. The result is the number of bytes copied.
    if (count == 0) {
        source.setPosition(0);
        count = source.size();
    }
    // Tested before the first write, so a source that is too short leaves the target untouched.
    if (count < 0 || count > source.remaining())
        readError();
    constexpr std::size_t chunk = 1 << 16;
    std::string buf(static_cast<std::size_t>(std::min<std::int64_t>(count, chunk)), '\0');
    std::int64_t left = count;
    while (left > 0) {
        // A count of 150000 goes in pieces of 65536, 65536 and 18928.
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, chunk));
        source.readBuffer(buf.data(), n);
        writeBuffer(buf.data(), n);
        left -= static_cast<std::int64_t>(n);
    }
    return count;
}

// ---- SharedBytes

SharedBytes::SharedBytes(std::size_t size) : data_(new char[std::max<std::size_t>(size, 1)]), size_(size) {}

SharedBytes::~SharedBytes()
{
    delete[] data_;
}

// ---- MemoryStream

MemoryStream::MemoryStream(std::shared_ptr<const SharedBytes> shared, std::size_t offset, std::size_t size)
{
    // The offset is tested first, so the subtraction cannot wrap. In a block of 10 with offset 4,
    // a size of 6 is accepted and 7 is refused.
    if (!shared || offset > shared->size() || size > shared->size() - offset)
        throw StreamError("Stream read error");
    // The view is taken before the pointer is moved away; shared_ then keeps the block alive
    // beneath it.
    sharedView_ = std::string_view(shared->data() + offset, size);
    shared_ = std::move(shared);
}

void MemoryStream::ownShared() const
{
    // The copy must come before the reset, which may free the block the view points into.
    data_.assign(sharedView_.data(), sharedView_.size());
    shared_.reset();
    sharedView_ = {};
}

std::size_t MemoryStream::read(void *buffer, std::size_t n)
{
    // seek allows positions past the end; reading there gives 0 bytes.
    if (pos_ >= size())
        return 0;
    const auto avail = static_cast<std::size_t>(size() - pos_);
    const std::size_t got = std::min(n, avail);
    std::memcpy(buffer, view().data() + pos_, got);
    pos_ += static_cast<std::int64_t>(got);
    return got;
}

std::size_t MemoryStream::write(const void *buffer, std::size_t n)
{
    // An empty write neither copies a shared block nor extends the data to the position.
    if (n == 0)
        return 0;
    own();
    const auto end = static_cast<std::size_t>(pos_) + n;
    // A gap before the position is filled with zeros: writing 3 bytes at 10 into 4 bytes of data
    // gives 13, with 4 to 9 zero.
    if (end > data_.size())
        data_.resize(end);
    std::memcpy(data_.data() + pos_, buffer, n);
    pos_ = static_cast<std::int64_t>(end);
    return n;
}

std::int64_t MemoryStream::seek(std::int64_t offset, SeekOrigin origin)
{
    std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? pos_ : size();
    std::int64_t target = base + offset;
    // Only a target before the beginning is refused. One past the end is kept, and the data grows
    // at the next write.
    if (target < 0)
        throw StreamError("Stream seek error");
    pos_ = target;
    return pos_;
}

void MemoryStream::setSize(std::int64_t newSize)
{
    if (newSize < 0)
        throw StreamError("Stream size error");
    own();
    data_.resize(static_cast<std::size_t>(newSize));
    // Shrinking pulls the position back to the new end; growing adds zeros and leaves it.
    pos_ = std::min(pos_, newSize);
}

std::string MemoryStream::takeData()
{
    own();
    std::string out = std::move(data_);
    // A string that was moved from has no defined content, so the stream is emptied explicitly.
    clear();
    return out;
}

void MemoryStream::clear()
{
    shared_.reset();
    sharedView_ = {};
    data_.clear();
    pos_ = 0;
}

void MemoryStream::loadFromFile(const std::string &path)
{
    FileStream f(path, FileMode::OpenRead);
    // The file is read completely before the old content is dropped, so a failure leaves this
    // stream unchanged.
    std::string bytes = f.readRest();
    shared_.reset();
    sharedView_ = {};
    data_ = std::move(bytes);
    pos_ = 0;
}

void MemoryStream::saveToFile(const std::string &path) const
{
    FileStream f(path, FileMode::Create);
    f.writeBytes(view());
}

// ---- FileStream

FileStream::FileStream(const std::string &path, FileMode mode) : path_(path)
{
    // Close-on-exec keeps the descriptor out of programs started by this process.
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::OpenRead: flags |= O_RDONLY; break;
    case FileMode::OpenWrite: flags |= O_WRONLY; break;
    case FileMode::OpenReadWrite: flags |= O_RDWR; break;
    // An existing file is emptied at once. The stream can also read back what it wrote.
    case FileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) {
        const char *what = mode == FileMode::Create ? "Cannot create file " : "Cannot open file ";
        throw FileOpenError(std::string(what) + "\"" + path + "\". " + std::strerror(errno));
    }
    struct stat st {};
    // A directory can be opened for reading, so it is refused here. The descriptor is closed by
    // hand because the destructor does not run when a constructor throws.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw FileOpenError("Cannot open file \"" + path + "\". Is a directory");
    }
}

// The stream takes over the descriptor and closes it in its destructor unless takeHandle is
// called.
FileStream::FileStream(int fd, std::string path) : path_(std::move(path)), fd_(fd) {}

int FileStream::takeHandle()
{
    // The -1 left behind keeps the destructor from closing the descriptor, which is now the
    // caller's to close.
    return std::exchange(fd_, -1);
}

FileStream::~FileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t FileStream::read(void *buffer, std::size_t n)
{
    std::size_t total = 0;
    auto *p = static_cast<char *>(buffer);
    // One system call may give less than asked, so the loop goes on until n bytes, the end or an
    // error. In the last two cases the count is short, and readBuffer throws.
    while (total < n) {
        ssize_t got = ::read(fd_, p + total, n - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::string FileStream::writeProblem() const
{
    return writeErrno_ ? std::string(std::strerror(writeErrno_)) : std::string();
}

std::size_t FileStream::write(const void *buffer, std::size_t n)
{
    // Reset so that writeProblem does not report the reason of an earlier write.
    writeErrno_ = 0;
    std::size_t total = 0;
    const auto *p = static_cast<const char *>(buffer);
    while (total < n) {
        ssize_t put = ::write(fd_, p + total, n - total);
        if (put < 0 && errno == EINTR)
            continue;
        // Saved at once, as later calls may overwrite errno.
        if (put < 0)
            writeErrno_ = errno;
        if (put <= 0)
            break;
        total += static_cast<std::size_t>(put);
    }
    return total;
}

std::int64_t FileStream::seek(std::int64_t offset, SeekOrigin origin)
{
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (r < 0)
        throw StreamError("Stream seek error");
    return r;
}

std::int64_t FileStream::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw StreamError("Stream size error");
    return st.st_size;
}

void FileStream::setSize(std::int64_t newSize)
{
    if (newSize < 0 || ::ftruncate(fd_, static_cast<off_t>(newSize)) != 0)
        throw StreamError("Stream size error");
    // ftruncate does not move the file position; left past the new end, it would make the next
    // write leave a gap.
    if (position() > newSize)
        setPosition(newSize);
}

std::string FileStream::readAt(std::int64_t offset, std::size_t n) const
{
    std::string out(n, '\0');
    std::size_t total = 0;
    while (total < n) {
        // pread takes its own offset and does not move the file position. Unlike read, this method
        // gives all n bytes or throws.
        const ssize_t got =
            ::pread(fd_, out.data() + total, n - total, static_cast<off_t>(offset) + static_cast<off_t>(total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            readError();
        total += static_cast<std::size_t>(got);
    }
    return out;
}

void FileStream::readPiecesAt(std::int64_t offset, const std::vector<Piece> &pieces) const
{
    std::vector<iovec> iov;
    iov.reserve(pieces.size());
    // Empty pieces are left out, so a result of 0 from preadv can only mean the end of the file.
    for (const Piece &p : pieces)
        if (p.size)
            iov.push_back({p.data, p.size});
    std::size_t first = 0;
    while (first < iov.size()) {
        // The system takes at most IOV_MAX entries in one call; the rest follow in the next round.
        const int count = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
        const ssize_t got = ::preadv(fd_, iov.data() + first, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            readError();
        offset += got;
        auto left = static_cast<std::size_t>(got);
        // Skips what was filled: with pieces of 4, 6 and 10 and 7 bytes read, the first is done
        // and the second goes on at its byte 3 with 3 left.
        while (left > 0 && first < iov.size()) {
            if (left >= iov[first].iov_len) {
                left -= iov[first].iov_len;
                ++first;
            } else {
                iov[first].iov_base = static_cast<char *>(iov[first].iov_base) + left;
                iov[first].iov_len -= left;
                left = 0;
            }
        }
    }
}

void FileStream::writeAt(std::int64_t offset, std::string_view bytes)
{
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t put = ::pwrite(fd_, bytes.data() + total, bytes.size() - total,
                                     static_cast<off_t>(offset) + static_cast<off_t>(total));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            fileWriteError(put);
        total += static_cast<std::size_t>(put);
    }
}

void FileStream::writePiecesAt(std::int64_t offset, const std::vector<std::string_view> &pieces)
{
    std::vector<iovec> iov;
    iov.reserve(pieces.size());
    // iovec has no const pointer, hence the cast; pwritev only reads from the pieces.
    for (const std::string_view p : pieces)
        if (!p.empty())
            iov.push_back({const_cast<char *>(p.data()), p.size()});
    std::size_t first = 0;
    while (first < iov.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
        const ssize_t put = ::pwritev(fd_, iov.data() + first, count, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            fileWriteError(put);
        offset += put;
        auto left = static_cast<std::size_t>(put);
        // The same bookkeeping as in readPiecesAt: written entries are passed and a partly written
        // one is shortened from its front.
        while (left > 0 && first < iov.size()) {
            if (left >= iov[first].iov_len) {
                left -= iov[first].iov_len;
                ++first;
            } else {
                iov[first].iov_base = static_cast<char *>(iov[first].iov_base) + left;
                iov[first].iov_len -= left;
                left = 0;
            }
        }
    }
}

void FileStream::copyRangeFrom(const FileStream &source, std::int64_t from, std::int64_t to, std::int64_t n)
{
    loff_t in = from, out = to;
    while (n > 0) {
        // The kernel advances in and out by what it copied and leaves both file positions alone.
        const ssize_t done = ::copy_file_range(source.fd_, &in, fd_, &out, static_cast<std::size_t>(n), 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break; // not supported here, or the source ended: finish through memory
        n -= done;
    }
    constexpr std::int64_t chunk = 1 << 20;
    // Takes up where the kernel copy stopped, in pieces of up to 1 MiB. If the source has really
    // ended, readAt throws.
    while (n > 0) {
        const auto len = static_cast<std::size_t>(std::min(n, chunk));
        writeAt(out, source.readAt(in, len));
        in += static_cast<loff_t>(len);
        out += static_cast<loff_t>(len);
        n -= static_cast<std::int64_t>(len);
    }
}

void FileStream::flush()
{
    // Waits until the system reports the data as stored. The -1 makes fileWriteError use the
    // reason in errno.
    if (::fsync(fd_) != 0)
        fileWriteError(-1);
}

// ---- ByteReader

void ByteReader::need(std::size_t n) const
{
    // Comparing with what remains avoids adding n to the position, which could overflow. The
    // callers test before they move, so a failed read leaves the position as it was.
    if (n > remaining())
        readError();
}

void ByteReader::seek(std::size_t pos)
{
    // The position just after the last byte is allowed; nothing remains to be read there.
    if (pos > bytes_.size())
        readError();
    pos_ = pos;
}

void ByteReader::skip(std::size_t n)
{
    need(n);
    pos_ += n;
}

std::uint8_t ByteReader::readU8()
{
    need(1);
    return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::uint16_t ByteReader::readU16()
{
    need(2);
    auto v = getU16(reinterpret_cast<const unsigned char *>(bytes_.data() + pos_));
    pos_ += 2;
    return v;
}

std::uint32_t ByteReader::readU32()
{
    need(4);
    auto v = getU32(reinterpret_cast<const unsigned char *>(bytes_.data() + pos_));
    pos_ += 4;
    return v;
}

std::string_view ByteReader::readBytes(std::size_t n)
{
    need(n);
    // Gives a view and not a copy, so it is usable only as long as the bytes beneath it live.
    auto v = bytes_.substr(pos_, n);
    pos_ += n;
    return v;
}

} // namespace plat
