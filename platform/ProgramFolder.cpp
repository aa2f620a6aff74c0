#include "ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef PM_RESOURCE_DIR
#define PM_RESOURCE_DIR ""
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

std::string resourceFolder(const std::string &program)
{
    std::string base = env("PM_RESOURCES");
    if (base.empty())
        base = PM_RESOURCE_DIR;
    return withSlash(withSlash(base) + program);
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
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        const fs::path seed = resourceFolder(program);
        if (fs::is_directory(seed, ec))
            fs::copy(seed, folder, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    }
    return withSlash(folder);
}

} // namespace plat
