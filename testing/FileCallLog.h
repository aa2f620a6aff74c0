// Watches, for the length of a scope, the calls that make a file change last: fsync of files and folders, and
// renames; and counts the files opened through fopen (as std::ifstream opens them). A test checks with it that a
// writer pushes its data before the rename and its folder after. The calls still reach the system: this unit's
// fsync, rename and fopen stand in front of the C library's in a test program that uses it. It can also make the
// file system refuse hard links and run out of space, from the moment asked.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct FileCall {
    enum Kind { Sync, Rename };
    Kind kind = Sync;
    // The file or folder synced, or the name renamed from; `to` is the new name. Folders are written canonical,
    // names in them as they are, so a link is named and not what it points to.
    std::string path;
    std::string to;
    bool folder = false;
};

class FileCallLog {
public:
    FileCallLog();
    ~FileCallLog();
    FileCallLog(const FileCallLog &) = delete;
    FileCallLog &operator=(const FileCallLog &) = delete;

    // The calls that succeeded since the log was made, in order.
    std::vector<FileCall> calls() const;
    // How many times `path`, named as given, was opened through fopen since the log was made.
    int opens(const std::string &path) const;

    // From now on hard links are refused (as on a file system without them) and every write finds the disk full.
    void refuseLinksAndSpace();
};

// `path` as FileCallLog names it.
std::string loggedName(const std::string &path);

} // namespace testing_support
