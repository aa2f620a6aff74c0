/*
 * Holds the decisions of a file browser as plain functions: size texts, item order, mask matching,
 * folder levels and names for new folders. They keep no state, and only the search for a free
 * folder name touches the disk. Folder paths are compared in one form, ending with a slash, which
 * WithSlash gives; PathLevels builds on it, RootOf picks a root by it, and ComboLevels joins the
 * two into the lines of the combo.
 */
#include "foundation/OxFileViews.h"

#include "platform/DelphiMath.h"
#include "platform/Win1252.h"

#include <QRegularExpression>

#include <algorithm>
#include <filesystem>

std::string FileSizeText(std::int64_t bytes)
{
    // Rounds a small file up to 1 KB; 0 stays 0, and larger sizes are cut down, so 2047 bytes show
    // as 1 KB.
    if (bytes > 0 && bytes < 1024)
        bytes = 1024;
    const std::int64_t kb = bytes / 1024;
    if (kb < 1024)
        return std::to_string(kb) + " KB";
    // 1536 KB becomes 1.5 here and shows as "1.5 MB".
    const double mb = kb / 1024.0;
    if (mb < 1024)
        return plat::FloatToStrF(mb, plat::FloatFormat::General, 3, 0) + " MB";
    return plat::FloatToStrF(mb / 1024.0, plat::FloatFormat::Fixed, 4, 2) + " GB";
}

namespace {

// From the last dot on, dot included: "a.tar.GZ" gives ".gz".
std::string extensionOf(const std::string &caption)
{
    const auto dot = caption.rfind('.');
    return dot == std::string::npos ? std::string() : plat::lowerCase(caption.substr(dot));
}

// Narrowing a 64-bit difference to int could lose its sign, so it is reduced to -1, 0 or 1.
int sign(std::int64_t v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

int CompareFileItems(const TFileItemKey &a, const TFileItemKey &b, TFileSortType sort)
{
    if (const int k = a.kind.compare(b.kind))
        return k;
    const auto byName = [&] { return plat::lowerCase(a.caption).compare(plat::lowerCase(b.caption)); };
    switch (sort) {
    case fsSize: return sign(a.size - b.size);
    case fsType:
        if (const int e = extensionOf(a.caption).compare(extensionOf(b.caption)))
            return e;
        return byName();
    // Operands swapped against the size case, so the newest comes first.
    case fsDate: return sign(b.modified.toMSecsSinceEpoch() - a.modified.toMSecsSinceEpoch());
    default: return byName();
    }
}

std::vector<std::string> SplitFileMask(std::string_view mask)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    for (std::size_t semi = mask.find(';'); semi != std::string_view::npos; semi = mask.find(';', start)) {
        // Skips empty pieces: "*.txt;;*.doc" gives two patterns.
        if (semi > start)
            patterns.emplace_back(mask.substr(start, semi - start));
        start = semi + 1;
    }
    if (start < mask.size())
        patterns.emplace_back(mask.substr(start));
    return patterns;
}

bool MatchesFileMask(std::string_view name, const std::vector<std::string> &patterns)
{
    const QString n = plat::toQString(name);
    for (const std::string &p : patterns) {
        // As an ordinary wildcard "*.*" would demand a dot, so it is answered here.
        if (p == "*.*" || p == "*")
            return true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(plat::toQString(p)),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(n).hasMatch())
            return true;
    }
    return false;
}

std::string WithSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::vector<std::string> PathLevels(const std::string &root, const std::string &path)
{
    const std::string r = WithSlash(root), p = WithSlash(path);
    // The closing slashes keep "/home2/" from passing as a folder under "/home/".
    if (r.empty() || p.compare(0, r.size(), r) != 0)
        return {};
    std::vector<std::string> levels{r};
    for (std::size_t slash = p.find('/', r.size()); slash != std::string::npos; slash = p.find('/', slash + 1))
        levels.push_back(p.substr(0, slash + 1));
    return levels;
}

std::string RootOf(const std::vector<std::string> &roots, const std::string &path)
{
    std::string best;
    for (const std::string &root : roots)
        if (!PathLevels(root, path).empty() && WithSlash(root).size() > best.size())
            best = WithSlash(root);
    return best;
}

std::vector<TComboLevel> ComboLevels(std::vector<std::string> roots, const std::string &directory)
{
    for (std::string &r : roots)
        r = WithSlash(r);
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    // With roots "/" and "/home/" and directory "/home/ann", the owner is "/home/", and the lines
    // run 0 "Drives", 1 "/", 1 "/home/", 2 "/home/ann/", the last one current.
    const std::string owner = directory.empty() ? std::string() : RootOf(roots, directory);
    std::vector<TComboLevel> lines{{0, "Drives", owner.empty()}};
    for (const std::string &root : roots) {
        lines.push_back({1, root, false});
        if (root != owner)
            continue;
        const std::vector<std::string> levels = PathLevels(root, directory);
        for (std::size_t i = 1; i < levels.size(); ++i)
            lines.push_back({static_cast<int>(i) + 1, levels[i], false});
        lines.back().current = true;
    }
    return lines;
}

std::string ComboLevelText(const TComboLevel &line)
{
    return (line.current ? "T" : "") + std::to_string(line.level) + ":" + line.path;
}

std::string NewFolderPath(const std::string &folder, const std::string &baseName)
{
    const std::string dir = WithSlash(folder);
    std::string path = dir + baseName;
    // Tries "New", "New (1)", "New (2)" and so on until nothing of that name exists.
    for (int n = 1; std::filesystem::exists(path); ++n)
        path = dir + baseName + " (" + std::to_string(n) + ")";
    return path;
}

std::string CheckNewFileName(std::string_view name)
{
    if (name.find('/') != std::string_view::npos || name == "." || name == "..")
        return "\"" + std::string(name) + "\" is not a file name: it would move the file.";
    return {};
}
