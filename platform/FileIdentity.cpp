#include "FileIdentity.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
        if (out.size() + static_cast<std::size_t>(n) > limit)
            return EFBIG;
        if (n == 0)
            return 0;
        out.append(buffer, static_cast<std::size_t>(n));
    }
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
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return at == bytes.size();
        const std::size_t got = static_cast<std::size_t>(n);
        if (got > bytes.size() - at || bytes.compare(at, got, buffer, got) != 0)
            return false;
        at += got;
    }
}

} // namespace plat
