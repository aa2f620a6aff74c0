/*
 * Takes a fingerprint of a file, judges whether it can vouch for the file later, and reads or
 * compares whole files through a 64 KiB stack buffer. The clock has to be taken with realNow
 * before the file is examined, then handed to settledBefore with the stat result. Were it taken
 * after a slow read, a file changed just before the stat would look settled although a rewrite in
 * the same clock tick could follow.
 */
#include "FileIdentity.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::int64_t nanoseconds(const timespec &t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Longer than any file system's timestamp granularity.
constexpr std::int64_t kSettleTime = 1100000000;

} // namespace

FileIdentity FileIdentity::of(const struct stat &st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool FileIdentity::operator==(const FileIdentity &other) const
{
    // The status-change time catches a rewrite whose modification time was set back afterwards.
    return dev == other.dev && ino == other.ino && size == other.size && sameTime(mtime, other.mtime) &&
           sameTime(ctime, other.ctime);
}

timespec realNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

bool settledBefore(const struct stat &st, const timespec &before)
{
    // The later of the two times decides. With before at 100.0 s and times of 98.5 and 98.8, the
    // gap is 1.2 s and the file is settled; at 98.9 it is exactly 1.1 s and is not. A time ahead
    // of the clock gives a negative gap, so not settled either.
    return nanoseconds(before) - std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)) > kSettleTime;
}

UniqueFd::~UniqueFd()
{
    if (fd >= 0)
        ::close(fd);
}

int readWholeFile(int fd, std::size_t limit, std::string &out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Checked before appending, so out never grows past the limit here; bytes already in out
        // count too. A file of exactly limit bytes passes.
        if (out.size() + static_cast<std::size_t>(n) > limit)
            return EFBIG;
        if (n == 0)
            return 0;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> readFileWithin(const std::string &path, std::size_t limit, std::string &why)
{
    // What is no file (a pipe, a device) is not even opened: a pipe's writer waiting for a reader is not woken.
    // The open itself does not wait either, should a pipe take the file's place in between.
    struct stat st {};
    // A failing stat is not reported here: the open below fails in its turn and its errno gives
    // the reason.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = "is not a file";
        return std::nullopt;
    }
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
        why = errno == ENOENT ? std::string("is not there") : "cannot be read: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a file";
        return std::nullopt;
    }
    const auto tooLarge = [&](std::uint64_t size) {
        return "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " it may hold";
    };
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        why = tooLarge(static_cast<std::uint64_t>(st.st_size));
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    // The file may grow while it is read: the bound holds for what is read, not only for what fstat said.
    if (const int err = readWholeFile(file.fd, limit, text); err != 0) {
        why = err == EFBIG ? "grew past the " + std::to_string(limit) + " bytes it may hold while it was read"
                           : "cannot be read: " + std::string(std::strerror(err));
        return std::nullopt;
    }
    return text;
}

} // namespace plat

namespace plat {

bool fileHolds(int fd, const struct stat &st, const std::string &bytes)
{
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != bytes.size())
        return false;
    char buffer[65536];
    std::size_t at = 0;
    for (;;) {
        // Reading at an explicit offset leaves the descriptor's own position untouched.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return at == bytes.size();
        const std::size_t got = static_cast<std::size_t>(n);
        // A file that grew since st was taken ends here: 8 bytes got against 5 expected is a
        // difference. at never exceeds bytes.size(), so the subtraction cannot wrap.
        if (got > bytes.size() - at || bytes.compare(at, got, buffer, got) != 0)
            return false;
        at += got;
    }
}

} // namespace plat
