#include "ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target))
{
    const std::filesystem::path path(target_);
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string pattern = (path.parent_path() / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw FileOpenError("Cannot create file \"" + target_ + "\". " + std::strerror(errno));
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 0777);
    ::close(fd);
    temp_ = pattern;
    try {
        stream_ = std::make_unique<FileStream>(temp_, FileMode::OpenReadWrite);
    } catch (...) {
        ::unlink(temp_.c_str());
        throw;
    }
}

ReplacingFile::~ReplacingFile()
{
    stream_.reset();
    if (!committed_)
        ::unlink(temp_.c_str());
}

void ReplacingFile::commit()
{
    stream_->flush();
    stream_.reset();
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        throw StreamError("Cannot create file \"" + target_ + "\". " + std::strerror(errno));
    committed_ = true;
}

} // namespace plat
