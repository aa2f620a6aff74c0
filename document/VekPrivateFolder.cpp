#include "VekPrivateFolder.h"

#include "EngineServices.h"

#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder's path without its closing "/": a link is then seen as the link, not followed.
std::string folderPath(const std::string &folder)
{
    const std::size_t last = folder.find_last_not_of('/');
    return last == std::string::npos ? folder : folder.substr(0, last + 1);
}

// A folder this user owns that is a real directory, no link to one.
bool ownFolder(const std::string &folder, struct stat &st)
{
    return ::lstat(folderPath(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool ownFolder(const std::string &folder)
{
    struct stat st {};
    return ownFolder(folder, st);
}

// A folder of ours to keep the document's files in: our own and open to nobody else.
bool privateFolder(const std::string &folder)
{
    struct stat st {};
    return ownFolder(folder, st) && (st.st_mode & 07777) == 0700;
}

std::string newPrivateFolder()
{
    std::string pattern = GetTempFolder() + "vek-XXXXXX";
    if (!::mkdtemp(pattern.data()) || ::chmod(pattern.c_str(), 0700) != 0)
        throw std::runtime_error("Unable to create directory");
    return pattern + "/";
}

} // namespace

std::string SafeFileName(std::string_view name)
{
    std::string base(plat::windowsFileName(name));
    if (base.empty() || base == "." || base == "..")
        base = "file";
    return base;
}

std::string RandomLowHex(unsigned limit, int digits)
{
    const unsigned value = std::uniform_int_distribution<unsigned>(0, limit - 1)(Engine().Random);
    return IntToLowHex(value, digits);
}

TVekPrivateFolder::~TVekPrivateFolder()
{
    if (!tempFolder_.empty() && ownFolder(tempFolder_))
        DeleteFolderTree(tempFolder_);
}

void TVekPrivateFolder::Empty()
{
    if (!tempFolder_.empty() && ownFolder(tempFolder_))
        ClearFolder(tempFolder_);
}

const std::string &TVekPrivateFolder::TempFolder()
{
    if (tempFolder_.empty() || !privateFolder(tempFolder_)) {
        // A folder made again at our path (after a cleaner removed ours) belongs to whoever made it, who could
        // read or swap what we put there: we leave it alone and work in a new one.
        const std::string old = tempFolder_;
        tempFolder_ = newPrivateFolder();
        if (!old.empty() && passwordStore_.rfind(old, 0) == 0)
            passwordStore_ = tempFolder_ + passwordStore_.substr(old.size());
    }
    return tempFolder_;
}

const std::string &TVekPrivateFolder::PasswordStoreName()
{
    // An untitled document keeps its passwords in the temporary folder. Its store is left unnamed until it is
    // asked for, so that the folder is made only then: most documents are opened from a file and never need it.
    if (passwordStore_.empty())
        passwordStore_ = TempFolder() + "tmppass.vpx";
    else if (!tempFolder_.empty() && passwordStore_.rfind(tempFolder_, 0) == 0)
        TempFolder();
    return passwordStore_;
}

bool TVekPrivateFolder::OwnsTempFile(const std::string &path)
{
    if (path.empty() || tempFolder_.empty() || !privateFolder(tempFolder_))
        return false;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(tempFolder_, ec);
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return f == folder.end() && p != file.end();
}

std::string TVekPrivateFolder::TempFileName(const std::string &name)
{
    const std::string folder = TempFolder();
    std::string base = SafeFileName(name);
    // The copy is opened by a path read as UTF-8: a name an older book stored in its code page's bytes keeps its
    // ASCII and its extension, each byte of a broken sequence made "_".
    for (std::size_t at = 0; at < base.size();) {
        char32_t ch = 0;
        const std::size_t n = plat::decodeUtf8(base, at, ch);
        if (n == 0)
            base[at++] = '_';
        else
            at += n;
    }
    std::string candidate = folder + base;
    std::error_code ec;
    while (fs::exists(candidate, ec))
        candidate = folder + "re" + RandomLowHex(4096, 3) + RandomLowHex(4096, 3) +
                    std::string(plat::windowsExtension(candidate));
    return candidate;
}
