// The desktop's list of recently used documents (the freedesktop recently-used file, recently-used.xbel in the
// user's data folder), to which both programs add the documents they open.
#pragma once

#include <string>

// Adds FileName (a UTF-8 path) to the list, or brings its entry up to date and counts one more use by this
// program. Other programs' entries are kept byte for byte and the list is never written past its size bound (8 MB):
// to make room, entries only this program uses go first, the least recently visited first. The file is replaced
// whole, so it is never seen half written. False, and the file untouched, when it cannot be read as such a list,
// is over the bound, has no room for our entry or cannot be written.
bool AddToRecentDocs(const std::string &fileName);

// Where the list lives: recently-used.xbel in $XDG_DATA_HOME (~/.local/share without it).
std::string RecentDocsFile();
