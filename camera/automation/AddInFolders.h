// Where Vigilo loads add-in libraries from, and where vigilo-regsvr registers them: the user's own "AddIns" in the
// program folder, and the "AddIns" an installation put beside the program ("<prefix>/lib/vigilo/AddIns", which in
// the build tree is build/lib/vigilo/AddIns). Both load a library the same way: only from one of these folders,
// and only when no one but the user and root could have changed it (plat::OpenCheckedLibrary).
#pragma once

#include "platform/CheckedLibrary.h"
#include "platform/ProgramFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace cam {

// The add-in key under HKEY_CURRENT_USER: one subkey per add-in, named by its ProgID.
inline constexpr const char *kAddInsKey = "Software\\Brindle Software\\VerEda\\AddIns";

inline std::vector<std::string> AddInFolders()
{
    std::vector<std::string> folders{plat::programFolder("vigilo") + "AddIns"};
    if (const std::string installed = plat::installedFolder("vigilo"); !installed.empty())
        folders.push_back(installed + "AddIns");
    return folders;
}

// The resolved path, or "" when it does not exist.
inline std::string ResolvedPath(const std::string &path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// The one of `folders` (as given) that holds the resolved `file`, or "" when none does.
inline std::string AddInFolderOf(const std::string &file, const std::vector<std::string> &folders)
{
    for (const std::string &f : folders)
        if (const std::string folder = ResolvedPath(f);
            !folder.empty() && file.compare(0, folder.size() + 1, folder + "/") == 0)
            return f;
    return {};
}

// Loads the resolved `file` from the add-in folder `folder` (as given) that holds it. The folders above the library
// are checked up to the user's home or the installation's prefix when the add-in folder lies below one, else up to
// the folder holding the add-in folder: a program folder the user named elsewhere ($VIGILO_HOME) answers for what
// is above it. With `registered`, a library that is no longer what vigilo-regsvr registered is refused.
inline plat::CheckedLibrary OpenAddInLibrary(const std::string &file, std::string folder, std::string &why,
                                             const plat::LibraryFingerprint *registered = nullptr)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) {
        why = "cannot be trusted: the folder " + folder + " is a link";
        return {};
    }
    const std::string resolved = ResolvedPath(folder);
    const auto below = [&](const std::string &top) {
        return !top.empty() && top != "/" && resolved.compare(0, top.size() + 1, top + "/") == 0;
    };
    std::string top = resolved.substr(0, resolved.find_last_of('/'));
    const char *home = std::getenv("HOME");
    if (const std::string at = home ? ResolvedPath(home) : std::string(); below(at))
        top = at;
    else if (const std::string prefix = ResolvedPath(plat::installedFolder("vigilo") + "../.."); below(prefix))
        top = prefix;
    plat::CheckedLibrary library = plat::OpenCheckedLibrary(file, top, why, registered);
    if (why == plat::kChangedSinceRegistered)
        why += " (register it again with vigilo-regsvr when the change is meant)";
    return library;
}

} // namespace cam
