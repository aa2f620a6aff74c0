#include "ReplacingFile.h"

#include "Services.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kPendingSuffix = ".bak";

// umask() cannot be read without being set, and setting it even for a moment changes what other threads create.
mode_t readUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    return 022; // kernels before 4.7 do not show it: the usual mask
}

// The umask the process was started with, read once: reading it costs about 15 microseconds, a sixth of writing a
// small file, and an export writes thousands. No program code calls umask(), so it cannot change behind us.
struct StartUmask : Service {
    const mode_t mask = readUmask();
};

mode_t currentUmask()
{
    return services().Get<StartUmask>().mask;
}

std::string folderOf(const std::string &path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A mkstemp pattern beside `target`, hidden. The name is shortened where needed so that the pattern and the
// pending backup made from it stay within the system's limit on a name.
std::string tempPattern(const std::string &target)
{
    const std::filesystem::path path(target);
    std::string name = path.filename().string();
    constexpr std::size_t room = NAME_MAX - 1 - 7 - kTempSuffix.size() - kPendingSuffix.size();
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut; // never inside a UTF-8 sequence
        name.resize(cut);
    }
    return (path.parent_path() / ("." + name + ".XXXXXX" + std::string(kTempSuffix))).string();
}

int makeTemp(std::string &pattern)
{
    return ::mkostemps(pattern.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
}

// A second handle of the temporary `fd`, locked for as long as it is open: the mark of a living writer.
int lockedHandle(int fd)
{
    const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return -1;
    }
    return lock;
}

// The locks of temporaries handed to their callers: kept until the services end, so no later replacement of the
// same target takes the file a document now reads from for a leftover.
struct ReleasedTemporaries : Service {
    std::mutex mutex;
    std::vector<int> locks;
    ~ReleasedTemporaries() override
    {
        for (int fd : locks)
            ::close(fd);
    }
};

bool isTempNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes the temporaries of earlier replacements of `target` whose writer ended without finishing (a save
// killed midway leaves its temporary full size, and only the next replacement of that file knows its name): files
// of exactly our naming, ours, that nobody holds locked.
// Removes, from the folder `dir` (an open handle), each file of our temporaries' naming that `ours` accepts, is
// ours, and that nobody holds locked.
template <typename Accept> void removeDeadTemporaries(DIR *folder, Accept ours)
{
    const int dir = ::dirfd(folder);
    while (const dirent *e = ::readdir(folder)) {
        const std::string_view name = e->d_name;
        if (!ours(name))
            continue;
        const int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dir, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

// A name that ends as mkstemp made it from `tempPattern`: the six characters it drew, then the suffix.
bool endsAsTemporary(std::string_view name, std::size_t prefixSize)
{
    const std::size_t drawn = name.size() - kTempSuffix.size();
    return name.size() >= prefixSize + 6 + kTempSuffix.size() && name.substr(drawn) == kTempSuffix &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(drawn - 6),
                       name.begin() + static_cast<std::ptrdiff_t>(drawn), isTempNameChar);
}

void removeStaleTemporaries(const std::string &target)
{
    const std::string pattern = std::filesystem::path(tempPattern(target)).filename().string();
    const std::string prefix = pattern.substr(0, pattern.size() - 6 - kTempSuffix.size());
    if (DIR *folder = ::opendir(folderOf(target).c_str()))
        removeDeadTemporaries(folder, [&](std::string_view name) {
            // A pending backup (the temporary's name and ".bak") left by a save killed before its backup took its
            // name is a whole old document: it goes too, unless its save still holds it.
            if (name.size() == pattern.size() + kPendingSuffix.size() &&
                name.substr(pattern.size()) == kPendingSuffix)
                name.remove_suffix(kPendingSuffix.size());
            return name.size() == pattern.size() && name.substr(0, prefix.size()) == prefix &&
                   endsAsTemporary(name, prefix.size());
        });
}

// 0, or the error of the first of the two calls that failed.
int syncAndClose(int fd, bool durable = true)
{
    int err = !durable || ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err;
}

int syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? 0 : errno; // a folder we may write to but not read cannot be synced by us
    int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno; // EINVAL: a file system that cannot sync folders
    ::close(fd);
    return err;
}

} // namespace

ReplaceError::ReplaceError(const std::string &file, std::string reason, int code)
    : FileOpenError("Cannot create file \"" + file + "\". " + reason), reason_(std::move(reason)), code_(code)
{
}

int moveFileNoReplace(const std::string &source, const std::string &target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    return err == EINVAL || err == ENOSYS ? linkFileNoReplace(source, target) : err;
}

int linkFileNoReplace(const std::string &source, const std::string &target)
{
    if (::link(source.c_str(), target.c_str()) != 0)
        return errno;
    // The file holds its new name; a first name that cannot go is only a leftover the next replacement clears.
    ::unlink(source.c_str());
    return 0;
}

void IgnoreFileSizeSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string resolveLink(const std::string &path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

void StaleTemporarySweep::sweep(const std::string &folder)
{
    if (!swept_.insert(folder).second)
        return;
    // Our temporaries are hidden: ".<name>.XXXXXX.tmp", at least one character of name.
    if (DIR *handle = ::opendir(folder.c_str()))
        removeDeadTemporaries(handle, [](std::string_view name) {
            return name.size() > 2 && name[0] == '.' && endsAsTemporary(name, 2) &&
                   name[name.size() - kTempSuffix.size() - 7] == '.';
        });
}

ReplacingFile::ReplacingFile(std::string target, ReplaceOptions options)
    : target_(options.followLink && !options.createOnly ? resolveLink(target) : std::move(target)), options_(options)
{
    struct stat old {};
    // A new file looks at nothing there: only its final step decides whether the name is free.
    const bool exists = !options_.createOnly && ::lstat(target_.c_str(), &old) == 0;
    const bool regular = exists && S_ISREG(old.st_mode);
    if (exists && !regular && !S_ISLNK(old.st_mode))
        throw ReplaceError(target_, S_ISDIR(old.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
    if (regular && options_.refuseReadOnly && ((old.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0))
        throw ReplaceError(target_, std::strerror(EACCES));

    if (options_.sweep)
        options_.sweep->sweep(folderOf(target_));
    else
        removeStaleTemporaries(target_);
    std::string pattern = tempPattern(target_);
    const int fd = makeTemp(pattern);
    if (fd < 0)
        throw ReplaceError(target_, std::strerror(errno));
    temp_ = std::move(pattern);
    try {
        stream_ = std::make_unique<FileStream>(fd, temp_);
    } catch (...) {
        ::close(fd);
        ::unlink(temp_.c_str());
        throw;
    }
    lock_ = lockedHandle(fd);
    mode_t mode = 0;
    if (options_.fixedMode) {
        mode = options_.createMode;
    } else if (!regular) {
        mode = options_.createMode & ~currentUmask();
    } else {
        mode = old.st_mode & 07777;
        // Only the super-user may give a file away; a copy that stays ours must not carry set-id bits.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            mode &= 0777;
    }
    if (::fchmod(fd, mode) != 0) {
        const int err = errno;
        abandon();
        throw ReplaceError(target_, std::strerror(err));
    }
}

ReplacingFile::~ReplacingFile()
{
    if (!committed_ && !released_)
        abandon();
}

void ReplacingFile::abandon()
{
    stream_.reset();
    ::unlink(temp_.c_str());
    dropLock();
}

void ReplacingFile::dropLock()
{
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

void ReplacingFile::keepBackupAs(std::string backup)
{
    backup_ = std::move(backup);
}

// The data reach the disk once; a failure then spoils the temporary file for good.
void ReplacingFile::finishData()
{
    if (stream_) {
        const int err = syncAndClose(stream_->takeHandle(), options_.durable);
        stream_.reset();
        if (err != 0)
            dataError_ = std::strerror(err);
    }
    if (!dataError_.empty())
        throw ReplaceError(target_, dataError_);
}

// A second name of the old file for the backup to take after the rename, or "" when there is no old file. A hard
// link costs nothing; where the file system has none, a copy pushed to the disk stands in.
std::string ReplacingFile::pendingBackup()
{
    struct stat st {};
    if (::lstat(target_.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    std::string pending = temp_ + std::string(kPendingSuffix);
    if (::link(target_.c_str(), pending.c_str()) == 0)
        return pending;
    pending = tempPattern(target_);
    const int fd = makeTemp(pending);
    if (fd < 0)
        throw ReplaceError(target_, std::strerror(errno));
    try {
        FileStream copy(fd, pending);
        const FileStream old(target_, FileMode::OpenRead);
        copy.copyRangeFrom(old, 0, 0, old.size());
        if (::fchmod(fd, st.st_mode & 0777) != 0)
            throw ReplaceError(target_, std::strerror(errno));
        if (const int err = syncAndClose(copy.takeHandle()); err != 0)
            throw ReplaceError(target_, std::strerror(err));
    } catch (const ReplaceError &) {
        ::unlink(pending.c_str());
        throw;
    } catch (const StreamError &e) {
        ::unlink(pending.c_str());
        throw ReplaceError(target_, e.what());
    }
    return pending;
}

void ReplacingFile::commit()
{
    if (committed_)
        return;
    finishData();
    const std::string pending = backup_.empty() || options_.createOnly ? std::string() : pendingBackup();
    // Held locked until it has its name, so that another save of the file, which removes the pending backups of
    // saves that were killed, leaves this one alone (a lock it cannot take, because someone else holds the old
    // file locked, keeps the other save away just as well).
    const int pendingLock = pending.empty() ? -1 : ::open(pending.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (pendingLock >= 0)
        ::flock(pendingLock, LOCK_EX | LOCK_NB);
    const auto unlockPending = [pendingLock] {
        if (pendingLock >= 0)
            ::close(pendingLock);
    };
    const int named = options_.createOnly ? moveFileNoReplace(temp_, target_)
                                          : ::rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno;
    if (named != 0) {
        if (!pending.empty())
            ::unlink(pending.c_str());
        unlockPending();
        throw ReplaceError(target_, std::strerror(named), named);
    }
    committed_ = true;
    dropLock();
    int late = 0;
    if (!pending.empty() && ::rename(pending.c_str(), backup_.c_str()) != 0) {
        late = errno;
        ::unlink(pending.c_str());
    } else if (!pending.empty()) {
        // A backup that was already a name of the old file (a hard link) takes nothing from the rename, which
        // then leaves both names; the pending one, a whole old document, must not stay behind.
        struct stat left {};
        if (::lstat(pending.c_str(), &left) == 0)
            ::unlink(pending.c_str());
    }
    unlockPending();
    const int synced = options_.durable ? syncFolder(folderOf(target_)) : 0;
    if (late == 0)
        late = synced;
    if (late != 0)
        throw ReplaceError(target_, std::strerror(late));
}

std::string ReplacingFile::release()
{
    finishData();
    released_ = true;
    if (lock_ >= 0) {
        auto &kept = services().Get<ReleasedTemporaries>();
        std::lock_guard guard(kept.mutex);
        kept.locks.push_back(lock_);
        lock_ = -1;
    }
    return temp_;
}

void replaceFileWith(const std::string &target, std::string_view bytes, ReplaceOptions options)
{
    ReplacingFile file(target, options);
    file.stream().writeBytes(bytes);
    file.commit();
}

void replaceFileWithCopyOf(const std::string &target, const std::string &source, ReplaceOptions options)
{
    const FileStream in(source, FileMode::OpenRead);
    ReplacingFile file(target, options);
    file.stream().copyRangeFrom(in, 0, 0, in.size());
    file.commit();
}

void moveFileOver(const std::string &source, const std::string &target, bool durable)
{
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw ReplaceError(target, std::strerror(errno));
    if (const int err = durable ? syncFolder(folderOf(target)) : 0; err != 0)
        throw ReplaceError(target, std::strerror(err));
}

} // namespace plat
