// What the writer's file browser decides without its widgets: size texts, the order of items, file masks, the
// names of new folders and which new names a rename accepts. Sizes are 64-bit. Writer only.
#pragma once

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

// Folder + BaseName, or Folder + BaseName + " (n)" with the first free n from 1.
std::string NewFolderPath(const std::string &folder, const std::string &baseName);
// The refusal to show for a new name, or empty when it is acceptable: a name with "/" or that is "." or ".."
// would move the file elsewhere.
std::string CheckNewFileName(std::string_view name);
