// What the writer's file browser decides without its widgets: size texts, the order of items, file masks, the
// names of new folders and which new names a rename accepts. Sizes are 64-bit. Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include <QDateTime>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 1 to 1023 bytes count as 1 KB; whole KB below 1024 KB; MB with 3 significant digits below 1024 MB; GB with
// two decimals above.
std::string FileSizeText(std::int64_t bytes);

enum TFileSortType { fsName, fsSize, fsType, fsDate };

// What the comparator sees of an item.
struct TFileItemKey {
    std::string kind; // "dir", "drive", "file"
    std::string caption;
    std::int64_t size = 0;
    QDateTime modified;
};
// Negative, 0 or positive: kinds first ("dir" before "drive" before "file"), then by name, size, extension then
// name, or date (newest first).
int CompareFileItems(const TFileItemKey &a, const TFileItemKey &b, TFileSortType sort);

// The patterns of a mask: each piece ended by ";", and a last piece without one.
std::vector<std::string> SplitFileMask(std::string_view mask);
// Case-blind wildcard match ("*" and "?"); "*.*" matches every name, with or without an extension.
bool MatchesFileMask(std::string_view name, const std::vector<std::string> &patterns);

// One line of the drive and folder combo: "Drives" (level 0), a volume root (level 1) or a folder of the shown
// folder's volume (levels 2 on, one per folder down to the shown one). Paths end with "/".
struct TComboLevel {
    int level = 0;
    std::string path;
    bool current = false;
};
// The lines of the combo for the volume roots (mount points) and the shown folder (empty = the volumes view): the
// roots in order, the shown folder's levels below the longest root it lies under, the deepest level current.
std::vector<TComboLevel> ComboLevels(std::vector<std::string> roots, const std::string &directory);
// The combo's text form of a line: level, ":" and path, with a leading "T" on the current one ("0:Drives").
std::string ComboLevelText(const TComboLevel &line);

// The folders from Root down to Path, each ending with "/": "/a/b/" under "/" gives "/", "/a/", "/a/b/". Empty
// when Path does not lie under Root.
std::vector<std::string> PathLevels(const std::string &root, const std::string &path);
// The longest of Roots that Path lies under; empty when none.
std::string RootOf(const std::vector<std::string> &roots, const std::string &path);
// Path ending with "/" (an empty path stays empty).
std::string WithSlash(std::string path);

// Folder + BaseName, or Folder + BaseName + " (n)" with the first free n from 1.
std::string NewFolderPath(const std::string &folder, const std::string &baseName);
// The refusal to show for a new name, or empty when it is acceptable: a name with "/" or that is "." or ".."
// would move the file elsewhere.
std::string CheckNewFileName(std::string_view name);
