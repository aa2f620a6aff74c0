// What tells a reader that a file it parsed is still the file it parsed, and the bounded read of a whole file.
// An identity (device, inode, size, modification and status-change times) proves an unchanged file only once
// the file is settled: its times lie far enough before the moment the reader looked that a later file cannot
// carry the same ones (an inode number may be reused by the next rewrite within one clock tick).
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace plat {

struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    static FileIdentity of(const struct stat &st);
    bool operator==(const FileIdentity &other) const;
};

// The wall clock, taken before a file is looked at.
timespec realNow();
// True when the file's times lie far enough before `before` (longer than any file system's timestamp step).
bool settledBefore(const struct stat &st, const timespec &before);
// A file descriptor closed at the end of its scope.
struct UniqueFd {
    int fd = -1;
    explicit UniqueFd(int f) : fd(f) {}
    ~UniqueFd();
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
};

// Reads the open file `fd` to its end into `out`: 0, or the error number (EFBIG once more than `limit` bytes).
int readWholeFile(int fd, std::size_t limit, std::string &out);
// Reads the file a setting or the desktop names, whole, when it holds at most `limit` bytes: its size is looked at
// before a byte is read, so a file of gigabytes costs nothing. Nothing, with the reason in `why` said of the file
// ("is not there", "is not a file", "holds 2147483648 bytes, more than the 4194304 it may hold", "cannot be read:
// <the system's word>"), otherwise. A pipe put at the path is refused, neither opened nor waited on.
std::optional<std::string> readFileWithin(const std::string &path, std::size_t limit, std::string &why);
// Whether the open regular file `fd` (described by `st`) holds exactly `bytes`: the file is compared as it is read,
// through one small buffer, so a reader checking a file it parsed moments ago allocates nothing and stops at the
// first difference.
bool fileHolds(int fd, const struct stat &st, const std::string &bytes);

} // namespace plat
