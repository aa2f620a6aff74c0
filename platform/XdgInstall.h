// Registering a program with the freedesktop desktop, the way our install modes do it: launcher entries in a menu
// group of the maker, a file type of the shared MIME database with the program as its default, and the marker
// file that names an installation folder as ours, so that only a marked folder is ever removed as a whole.
// Paths are UTF-8; every file is written whole through a temporary file beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plat {

// A launcher of the applications menu.
struct DesktopEntry {
    std::string fileName;               // "penmoor.desktop"
    std::string name;                   // what the menu shows
    std::string comment;                // optional
    std::string program;                // absolute path of the program
    std::vector<std::string> arguments; // fixed arguments after the program
    bool takesFile = false;             // the opened file follows the arguments
    std::vector<std::string> mimeTypes; // the types the program opens
    std::vector<std::string> categories;
};

// A file type of the shared MIME database.
struct MimeTypeInfo {
    std::string type;    // "application/x-..."
    std::string comment; // its name as file managers show it
    std::string glob;    // "*.ext"
};

// What one program registers: its entries in the maker's menu group, and one file type opened by the first entry.
struct DesktopRegistration {
    std::string package; // names the menu and MIME package files ("penmoor")
    std::string group;   // the maker's menu group ("Corvane")
    std::vector<DesktopEntry> entries;
    MimeTypeInfo mime;
};

// The folders the desktop reads (XDG_DATA_HOME and XDG_CONFIG_HOME, no trailing "/").
struct XdgFolders {
    std::string dataHome;
    std::string configHome;
    static XdgFolders current();

    std::string applications() const { return dataHome + "/applications"; }
    std::string directories() const { return dataHome + "/desktop-directories"; }
    std::string mergedMenus() const { return configHome + "/menus/applications-merged"; }
    std::string mimeDatabase() const { return dataHome + "/mime"; }
    std::string mimeApps() const { return configHome + "/mimeapps.list"; }
};

// One argument of an Exec line: quoted when it holds anything but plain characters (with the escapes quoting
// needs), "%" doubled so it never reads as a field code. DesktopEntryText then escapes the whole value.
std::string QuoteExecArgument(const std::string &argument);
std::string DesktopEntryText(const DesktopEntry &entry);
std::string DirectoryFileText(const std::string &group);
// A menu that merges into the applications menu and lists the entries under the group.
std::string MenuFileText(const std::string &group, const std::string &directoryFile,
                         const std::vector<DesktopEntry> &entries);
std::string MimePackageText(const MimeTypeInfo &mime);

// mimeapps.list edits that keep every other line: the default of Type becomes Entry; and the default of Type is
// removed, only while it is still Entry.
std::string WithDefaultApplication(const std::string &listText, const std::string &type, const std::string &entry);
std::string WithoutDefaultApplication(const std::string &listText, const std::string &type, const std::string &entry);

// The files a registration writes, in the order it writes them.
struct RegistrationFiles {
    std::string directoryFile;           // the group's .directory (shared by the maker's programs)
    std::string menuFile;                // this package's merged menu
    std::vector<std::string> entryFiles; // one per entry
    std::string mimePackage;             // this package's MIME package
};
RegistrationFiles FilesOf(const DesktopRegistration &reg, const XdgFolders &xdg);

// Writes Text to Path whole (folders made as needed); false when it could not be written.
bool WriteWholeFile(const std::string &path, const std::string &text);
// What a desktop's own list or entry may hold: mimeapps.list and the files we write are a few KB; a file past this
// is no such list, and reading it whole would cost the program its memory at each install.
inline constexpr std::size_t kDesktopFileLimit = std::size_t(1) << 20;
// The contents of Path, nothing when it cannot be read or holds more than kDesktopFileLimit bytes.
std::optional<std::string> ReadWholeFile(const std::string &path);
// The desktop list at Path that a rewrite is about to replace: "" when there is none yet, nothing when one is there
// that cannot be read whole (too large, unreadable), which the rewrite must then leave as it is.
std::optional<std::string> ReadListToRewrite(const std::string &path);

// ---- the installation marker
// The first line of a marker; a folder is ours only when its marker file starts with it.
inline constexpr const char *kInstallMarkerHeader = "Corvane installation marker";
inline constexpr const char *kInstallMarkerName = "corvane-install.txt";

// Writes the marker into Folder with one line per item written; false when it could not be written.
bool WriteInstallMarker(const std::string &folder, const std::vector<std::string> &written);
// True when Folder holds a marker (a regular file, not a link) that starts with the header line.
bool HoldsInstallMarker(const std::string &folder);

// Why Root may not be removed as a whole, or nothing when it may: Root must be an absolute path to a real
// folder (not a link), must not be "/", the home folder Home or a folder above it, and must hold the marker.
std::optional<std::string> RefuseRemovalOf(const std::string &root, const std::string &home);
// Removes Root and everything in it when RefuseRemovalOf allows it. The folder is opened once, without following a
// link, and checked, emptied and removed through that handle: a folder swapped for a link meanwhile leads nowhere
// else. Nothing when it is gone; else why it was refused, or what could not be removed.
std::optional<std::string> RemoveMarkedFolder(const std::string &root, const std::string &home);

// ---- what install modes run and how they wait
// Runs a desktop tool (update-mime-database and the like) to its end; its exit status, or -1 when it could not be
// started, crashed or took over a minute.
int RunToolToEnd(const std::string &program, const std::vector<std::string> &arguments);
// Lets the desktop catch up: Rounds times, pending events handled, then PauseMs asleep.
void SettleDesktop(int rounds, int pauseMs);

} // namespace plat
