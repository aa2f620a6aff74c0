/*
 * Puts its own fopen, fopen64, fsync, rename, link, pwrite, pwritev and copy_file_range in front
 * of the system's, so a test program's calls pass through here first. Each looks up the system's
 * function once and keeps the pointer in a static. What they do besides forwarding depends on one
 * process-wide state behind one mutex, which a FileCallLog's constructor switches on and its
 * destructor clears; with no log alive, calls go straight through. Since that state is shared and
 * not held by the object, keep one log alive at a time: a second would empty the first one's
 * record, and the first to end would stop both.
 */
#include "FileCallLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace testing_support {

namespace {

// What the interposed calls record, made on first use: the calls may come before any global of this file is
// constructed (another library's start-up opening a file).
struct LogState {
    std::mutex mutex;
    // Null while no log is alive, which the interposed calls take as the sign to record and refuse
    // nothing.
    std::unique_ptr<std::vector<FileCall>> active;
    std::vector<std::string> openedNames; // through fopen, while a log is active
    bool diskRefuses = false;             // links refused and no space left, while a log asks for it
};

LogState &state()
{
    static LogState s;
    return s;
}

// RTLD_NEXT looks past the object holding this code to the next definition of the name; a plain
// call to fsync from within fsync would come back to itself without end. F must be the function's
// exact pointer type, since the cast checks nothing.
template <class F> F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string descriptorName(int fd)
{
    char buffer[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    // readlink writes no closing zero, so the length comes from n; a failed call gives an empty
    // name.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Looks at active again under the lock, since the log may have ended after the caller asked
// logging().
void record(FileCall call)
{
    std::lock_guard lock(state().mutex);
    if (state().active)
        state().active->push_back(std::move(call));
}

bool logging()
{
    std::lock_guard lock(state().mutex);
    return state().active != nullptr;
}

bool refusing()
{
    std::lock_guard lock(state().mutex);
    return state().active != nullptr && state().diskRefuses;
}

} // namespace

std::string loggedName(const std::string &path)
{
    const std::filesystem::path p = std::filesystem::absolute(path);
    std::error_code ec;
    // Only the folder is resolved: with /tmp/a a link to /tmp/b, "/tmp/a/x" becomes "/tmp/b/x",
    // even where x is itself a link.
    return (std::filesystem::weakly_canonical(p.parent_path(), ec) / p.filename()).string();
}

FileCallLog::FileCallLog()
{
    std::lock_guard lock(state().mutex);
    state().active = std::make_unique<std::vector<FileCall>>();
}

FileCallLog::~FileCallLog()
{
    std::lock_guard lock(state().mutex);
    state().active.reset();
    state().openedNames.clear();
    state().diskRefuses = false;
}

void FileCallLog::refuseLinksAndSpace()
{
    std::lock_guard lock(state().mutex);
    state().diskRefuses = true;
}

std::vector<FileCall> FileCallLog::calls() const
{
    std::lock_guard lock(state().mutex);
    return *state().active;
}

int FileCallLog::opens(const std::string &path) const
{
    std::lock_guard lock(state().mutex);
    return static_cast<int>(std::count(state().openedNames.begin(), state().openedNames.end(), path));
}

namespace {

// Runs before the system's call, so an attempt that then fails is counted too.
void noteOpened(const char *path)
{
    std::lock_guard lock(state().mutex);
    if (state().active && path)
        state().openedNames.emplace_back(path);
}

} // namespace

} // namespace testing_support

using testing_support::FileCall;

extern "C" FILE *fopen(const char *path, const char *mode)
{
    static const auto system = testing_support::next<FILE *(*)(const char *, const char *)>("fopen");
    testing_support::noteOpened(path);
    return system(path, mode);
}

extern "C" FILE *fopen64(const char *path, const char *mode)
{
    static const auto system = testing_support::next<FILE *(*)(const char *, const char *)>("fopen64");
    testing_support::noteOpened(path);
    return system(path, mode);
}

extern "C" int fsync(int fd)
{
    static const auto system = testing_support::next<int (*)(int)>("fsync");
    if (!testing_support::logging())
        return system(fd);
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    const std::string name = testing_support::descriptorName(fd);
    const int result = system(fd);
    // Recording may change errno, and the caller must see what the system's call left there.
    const int err = errno;
    if (result == 0)
        testing_support::record({FileCall::Sync, name, {}, folder});
    errno = err;
    return result;
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto system = testing_support::next<int (*)(const char *, const char *)>("rename");
    if (!testing_support::logging())
        return system(from, to);
    const std::string fromName = testing_support::loggedName(from);
    const std::string toName = testing_support::loggedName(to);
    const int result = system(from, to);
    const int err = errno;
    if (result == 0)
        testing_support::record({FileCall::Rename, fromName, toName, false});
    errno = err;
    return result;
}

extern "C" int link(const char *from, const char *to) noexcept
{
    static const auto system = testing_support::next<int (*)(const char *, const char *)>("link");
    if (testing_support::refusing()) {
        errno = EPERM;
        return -1;
    }
    return system(from, to);
}

extern "C" ssize_t pwrite(int fd, const void *buffer, size_t n, off_t at)
{
    static const auto system = testing_support::next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    // Fails before the system is reached, so the file keeps what it held and there is no short
    // write.
    if (testing_support::refusing()) {
        errno = ENOSPC;
        return -1;
    }
    return system(fd, buffer, n, at);
}

extern "C" ssize_t pwritev(int fd, const struct iovec *iov, int count, off_t at)
{
    static const auto system = testing_support::next<ssize_t (*)(int, const struct iovec *, int, off_t)>("pwritev");
    if (testing_support::refusing()) {
        errno = ENOSPC;
        return -1;
    }
    return system(fd, iov, count, at);
}

extern "C" ssize_t copy_file_range(int in, off64_t *inAt, int out, off64_t *outAt, size_t n, unsigned flags)
{
    static const auto system =
        testing_support::next<ssize_t (*)(int, off64_t *, int, off64_t *, size_t, unsigned)>("copy_file_range");
    if (testing_support::refusing()) {
        errno = ENOSPC;
        return -1;
    }
    return system(in, inAt, out, outAt, n, flags);
}
