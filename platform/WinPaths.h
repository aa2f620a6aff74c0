// Paths found inside documents are Windows-style ("..\pics\a.gif", "cddrive:\media\a.avi"): they are kept
// byte-exact in the documents and turned into paths of this machine only here, accepting both separators and
// falling back to a look-up without regard to case, since the files were named on a case-blind file system.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// True for "X:..." and for paths beginning with "\" or "/".
bool isAbsoluteWindowsPath(std::string_view path);
// The file name part after the last "\", "/" or ":".
std::string_view windowsFileName(std::string_view path);
// The extension of the file name part, with its dot; empty when none.
std::string_view windowsExtension(std::string_view path);

// A document path, read into Unicode (UTF-8), as a path of this machine, relative ones below `baseFolder`. Each
// component that does not exist as written is looked up without regard to case, in any script.
std::string resolveWindowsPath(std::string_view path, const std::string &baseFolder);

// Both name the same file on disk (device and inode, or the same canonical path when neither exists).
bool sameFile(const std::string &a, const std::string &b);

} // namespace plat
