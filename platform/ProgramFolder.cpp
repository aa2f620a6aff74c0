/*
 * Works out the folders a program reads and writes from environment variables, the running
 * executable's place and the build-time prefix. Shipped data is searched for under each known
 * prefix, and the writable folder is filled from it when first created. The filesystem checks take
 * error codes, so a returned path is no promise that the folder exists.
 */
#include "ProgramFolder.h"
#include "ShippedFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef PM_INSTALL_PREFIX
#define PM_INSTALL_PREFIX ""
#endif

namespace fs = std::filesystem;

namespace plat {

namespace {

std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string home()
{
    std::string h = env("HOME");
    return h.empty() ? std::string("/tmp") : h;
}

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// Makes the stem of an environment variable name: "my-app" gives "MY_APP". Only ASCII a to z are
// raised, whatever the locale.
std::string upperName(const std::string &program)
{
    std::string out;
    for (char c : program)
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : (c == '-' ? '_' : c);
    return out;
}

} // namespace

std::string configHome()
{
    std::string v = env("XDG_CONFIG_HOME");
    return v.empty() ? home() + "/.config" : v;
}

std::string dataHome()
{
    std::string v = env("XDG_DATA_HOME");
    return v.empty() ? home() + "/.local/share" : v;
}

std::vector<std::string> shippedFolders(const std::string &program, const std::string &exePath,
                                        const std::string &installPrefix)
{
    std::vector<std::string> folders;
    const auto add = [&](const fs::path &prefix) {
        // "/usr/bin/vigilo" leads to prefix "/usr" and so to "/usr/share/corvane/vigilo/". An
        // executable running from the installation prefix yields the same folder twice, hence the
        // check for duplicates.
        const std::string folder = withSlash((prefix / "share" / "corvane" / program).lexically_normal().string());
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    if (!exePath.empty())
        add(fs::path(exePath).parent_path().parent_path());
    if (!installPrefix.empty())
        add(fs::path(installPrefix));
    return folders;
}

std::vector<std::string> shippedFolders(const std::string &program)
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the empty path drops the first candidate and leaves the
    // installation prefix alone.
    return shippedFolders(program, ec ? std::string() : self.string(), PM_INSTALL_PREFIX);
}

std::string shippedHelpPage(const std::string &program)
{
    const std::string page = resourceFolder("help") + program + "/index.html";
    std::error_code ec;
    return fs::is_regular_file(page, ec) ? page : std::string();
}

std::string resourceFolder(const std::string &program)
{
    // The override wins without a check that its folder exists.
    if (const std::string base = env("PM_RESOURCES"); !base.empty())
        return withSlash(withSlash(base) + program);
    const std::vector<std::string> folders = shippedFolders(program);
    std::error_code ec;
    for (const std::string &folder : folders)
        if (fs::is_directory(folder, ec))
            return folder;
    return folders.empty() ? std::string() : folders.front();
}

std::string installedFolder(const std::string &program)
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return withSlash((self.parent_path().parent_path() / "lib" / program).lexically_normal().string());
}

std::string programFolder(const std::string &program)
{
    std::string folder = env((upperName(program) + "_HOME").c_str());
    if (folder.empty())
        folder = dataHome() + "/" + program;
    std::error_code ec;
    // Seeding depends on the folder being absent: an existing one, even if empty, is never
    // refilled or updated from newer shipped data.
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        const fs::path seed = resourceFolder(program);
        if (fs::is_directory(seed, ec))
            fs::copy(seed, folder, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    }
    return withSlash(folder);
}

} // namespace plat
