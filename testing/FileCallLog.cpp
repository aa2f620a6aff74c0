#include "FileCallLog.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

std::mutex logMutex;
std::unique_ptr<std::vector<FileCall>> activeLog;

template <class F> F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string descriptorName(int fd)
{
    char buffer[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void record(FileCall call)
{
    std::lock_guard lock(logMutex);
    if (activeLog)
        activeLog->push_back(std::move(call));
}

bool logging()
{
    std::lock_guard lock(logMutex);
    return activeLog != nullptr;
}

} // namespace

std::string loggedName(const std::string &path)
{
    const std::filesystem::path p = std::filesystem::absolute(path);
    std::error_code ec;
    return (std::filesystem::weakly_canonical(p.parent_path(), ec) / p.filename()).string();
}

FileCallLog::FileCallLog()
{
    std::lock_guard lock(logMutex);
    activeLog = std::make_unique<std::vector<FileCall>>();
}

FileCallLog::~FileCallLog()
{
    std::lock_guard lock(logMutex);
    activeLog.reset();
}

std::vector<FileCall> FileCallLog::calls() const
{
    std::lock_guard lock(logMutex);
    return *activeLog;
}

} // namespace testing_support

using testing_support::FileCall;

extern "C" int fsync(int fd)
{
    static const auto system = testing_support::next<int (*)(int)>("fsync");
    if (!testing_support::logging())
        return system(fd);
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    const std::string name = testing_support::descriptorName(fd);
    const int result = system(fd);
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
