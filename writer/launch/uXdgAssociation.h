// Which desktop program opens a file: its type from the MIME database, the default application from the
// mimeapps.list files, and that application's desktop entry turned into an argument list with the file in place.
// Nothing here goes through a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace writerapp {

// The freedesktop search folders, most important first. Tests point them at a folder of their own.
struct TXdgDirs {
    std::vector<std::string> configDirs; // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    std::vector<std::string> dataDirs;   // $XDG_DATA_HOME, then $XDG_DATA_DIRS

    static TXdgDirs FromEnvironment();
};

// What a desktop entry says about starting its program.
struct TDesktopEntry {
    std::string file; // the entry's own path
    std::string name;
    std::string icon;
    std::string exec;
};

// Reads the "[Desktop Entry]" group of `path`; nothing when the file is unreadable, hidden or has no Exec line.
std::optional<TDesktopEntry> ReadDesktopEntry(const std::string &path);

// Splits an Exec value into words and expands its field codes for one file: %f %F %u %U become the file, %i the
// icon option, %c the name, %k the entry's path, %% a percent sign; the deprecated codes vanish. When no code
// names the file it goes last. Empty when the line cannot be split (an open quote).
std::vector<std::string> ExpandExec(const TDesktopEntry &entry, const std::string &fileName);

// The name of the desktop the session runs, the first that XDG_CURRENT_DESKTOP lists ("GNOME", "KDE", "XFCE"), a
// vendor's "X-" dropped, in engine text: messages that send the user to its settings name it. Empty when the
// session names none.
std::string CurrentDesktopName();

// The MIME type of a file, by its name and, when that says nothing, its contents.
std::string MimeTypeOf(const std::string &fileName);

// The argument list that opens `fileName` with its default desktop application: the defaults of the
// mimeapps.list files, then their added associations, then the desktop database caches, for the file's type and
// then the types it inherits from. Empty when no application is associated.
std::vector<std::string> AssociatedCommand(const std::string &fileName, const TXdgDirs &dirs);

} // namespace writerapp
