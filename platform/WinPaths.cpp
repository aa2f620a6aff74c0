/*
 * Takes apart Windows-style paths and maps them to files on this machine. Splitting is pure text
 * work, and the views it returns point into the caller's string and last only as long.
 * resolveWindowsPath walks the disk one component at a time, and sameFile asks the file system
 * whether two paths meet.
 */
#include "WinPaths.h"

#include <QString>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

bool isAbsoluteWindowsPath(std::string_view path)
{
    if (path.empty())
        return false;
    if (path[0] == '\\' || path[0] == '/')
        return true;
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

std::string_view windowsFileName(std::string_view path)
{
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view windowsExtension(std::string_view path)
{
    const std::string_view name = windowsFileName(path);
    // Searched in the name alone, so the dot in a.b\c is not taken for an extension.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string resolveWindowsPath(std::string_view path, const std::string &baseFolder)
{
    std::string text(path);
    for (char &c : text)
        if (c == '\\')
            c = '/';
    // A drive letter has no meaning here: the path is taken from the root.
    if (text.size() >= 2 && text[1] == ':' && isAbsoluteWindowsPath(path))
        text.erase(0, 2);
    fs::path result = (!text.empty() && text[0] == '/') ? fs::path("/") : fs::path(baseFolder);
    std::error_code ec;
    // The root is dropped first, because appending an absolute part would replace the result built
    // so far.
    for (const auto &part : fs::path(text).relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".")
            continue;
        fs::path exact = result / name;
        if (name == ".." || fs::exists(exact, ec)) {
            result = exact;
            continue;
        }
        // If nothing matches, or the folder cannot be listed, the name stays as written and later
        // components are still appended to it.
        fs::path found = exact;
        const QString wanted = QString::fromStdString(name);
        for (fs::directory_iterator it(result, ec), end; !ec && it != end; it.increment(ec)) {
            const QString candidate = QString::fromStdString(it->path().filename().string());
            if (candidate.compare(wanted, Qt::CaseInsensitive) == 0) {
                found = it->path();
                break;
            }
        }
        result = found;
    }
    return result.lexically_normal().string();
}

bool sameFile(const std::string &a, const std::string &b)
{
    // A call to stat follows symbolic links, so a link and its target count as one file.
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ec1, ec2;
    const auto ca = fs::weakly_canonical(a, ec1);
    const auto cb = fs::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

} // namespace plat
