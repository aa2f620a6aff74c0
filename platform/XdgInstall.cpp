/*
 * Builds the text of launcher, menu and MIME files, edits the list of default applications, and
 * removes installation folders that carry the marker. The text functions only turn strings into
 * strings, so a list is read, edited and written back in separate calls. Removal works on open
 * handles: openForRemoval opens and checks the folder, removeContentsAt empties it through that
 * handle, and RemoveMarkedFolder then takes the empty folder from its parent. Writers report
 * failure as false, the removal functions as a text saying why.
 */
#include "XdgInstall.h"

#include "FileIdentity.h"
#include "ProgramFolder.h"
#include "ReplacingFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {

namespace {

// A string value of a desktop or directory file: backslash and line breaks escaped.
std::string escapeValue(const std::string &text)
{
    std::string out;
    // A single pass over the input, so the backslash added for a line break is not doubled in
    // turn.
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Ends each item with a semicolon, the last one too: "a" and "b" give "a;b;". An empty list gives
// "", so DesktopEntryText leaves the key out.
std::string listValue(const std::vector<std::string> &items)
{
    std::string out;
    for (const std::string &i : items)
        out += i + ";";
    return out;
}

std::string xmlEscape(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Text with and without a final line break gives the same lines, and joinLines then ends the last
// one with a break either way.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

std::string trimmed(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    // The length runs from the first kept character to the last: for two blanks, "a b" and a tab,
    // b is 2 and the last is at 4, so 4 - 2 + 1 = 3 characters stay.
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

constexpr const char *kDefaultsSection = "[Default Applications]";

// Where the lines of the defaults section lie: [first, end) after its header; first == npos when it is missing.
struct SectionSpan {
    std::size_t first = std::string::npos, end = 0;
};

SectionSpan defaultsSection(const std::vector<std::string> &lines)
{
    SectionSpan span;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string t = trimmed(lines[i]);
        // The header itself is met while first is still npos, so only a later line starting with
        // "[" ends the section. With the header at 0, a key at 1, a blank line at 2 and the next
        // header at 3, the span is [1, 3).
        if (span.first != std::string::npos && !t.empty() && t.front() == '[') {
            span.end = i;
            return span;
        }
        if (t == kDefaultsSection)
            span.first = i + 1;
    }
    span.end = lines.size();
    return span;
}

// Splits at the first "=", so later ones stay in the value. `value` is set only on a match and
// keeps a trailing semicolon.
bool isKeyLine(const std::string &line, const std::string &key, std::string &value)
{
    const auto eq = line.find('=');
    if (eq == std::string::npos || trimmed(line.substr(0, eq)) != key)
        return false;
    value = trimmed(line.substr(eq + 1));
    return true;
}

std::string canonicalOrEmpty(const std::string &path)
{
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    return ec ? std::string() : p.string();
}

} // namespace

XdgFolders XdgFolders::current()
{
    return {plat::dataHome(), plat::configHome()};
}

std::string QuoteExecArgument(const std::string &argument)
{
    static const char *reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    // An empty argument is quoted, or it would vanish from the command line. "%" alone needs no
    // quotes: 50% becomes 50%%, while a$b becomes "a\$b".
    const bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    if (quote)
        out += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        out += c;
        if (c == '%')
            out += '%';
    }
    if (quote)
        out += '"';
    return out;
}

std::string DesktopEntryText(const DesktopEntry &entry)
{
    // The program is always quoted: its path is the installer's, and a blank in it must not split it.
    std::string exec = "\"";
    for (char c : entry.program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            exec += '\\';
        exec += c;
        if (c == '%')
            exec += '%';
    }
    exec += '"';
    for (const std::string &a : entry.arguments)
        exec += " " + QuoteExecArgument(a);
    // Added outside QuoteExecArgument, which would double the "%" and turn the field code into
    // plain text.
    if (entry.takesFile)
        exec += " %f";

    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + escapeValue(entry.name) + "\n";
    if (!entry.comment.empty())
        text += "Comment=" + escapeValue(entry.comment) + "\n";
    // The second layer of escaping: quoting made "a\$b" of a$b, and escapeValue now doubles that
    // backslash. A reader undoes the value's escapes first and the quoting after, so the two must
    // stay in this order.
    text += "Exec=" + escapeValue(exec) + "\n";
    text += "Terminal=false\n";
    if (!entry.mimeTypes.empty())
        text += "MimeType=" + listValue(entry.mimeTypes) + "\n";
    if (!entry.categories.empty())
        text += "Categories=" + listValue(entry.categories) + "\n";
    return text;
}

std::string DirectoryFileText(const std::string &group)
{
    return "[Desktop Entry]\nType=Directory\nVersion=1.0\nName=" + escapeValue(group) + "\n";
}

std::string MenuFileText(const std::string &group, const std::string &directoryFile,
                         const std::vector<DesktopEntry> &entries)
{
    std::string text = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n";
    text += "    <Name>" + xmlEscape(group) + "</Name>\n";
    text += "    <Directory>" + xmlEscape(directoryFile) + "</Directory>\n    <Include>\n";
    for (const DesktopEntry &e : entries)
        text += "      <Filename>" + xmlEscape(e.fileName) + "</Filename>\n";
    text += "    </Include>\n  </Menu>\n</Menu>\n";
    return text;
}

std::string MimePackageText(const MimeTypeInfo &mime)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           xmlEscape(mime.type) + "\">\n    <comment>" + xmlEscape(mime.comment) + "</comment>\n    <glob pattern=\"" +
           xmlEscape(mime.glob) + "\"/>\n  </mime-type>\n</mime-info>\n";
}

std::string WithDefaultApplication(const std::string &listText, const std::string &type, const std::string &entry)
{
    std::vector<std::string> lines = splitLines(listText);
    const SectionSpan span = defaultsSection(lines);
    const std::string line = type + "=" + entry + ";";
    if (span.first == std::string::npos) {
        if (!lines.empty() && !trimmed(lines.back()).empty())
            lines.emplace_back();
        lines.emplace_back(kDefaultsSection);
        lines.push_back(line);
        return joinLines(lines);
    }
    std::string value;
    // The type's first line is replaced where it stands, so a repeated call does not add a second
    // one.
    for (std::size_t i = span.first; i < span.end; ++i)
        if (isKeyLine(lines[i], type, value)) {
            lines[i] = line;
            return joinLines(lines);
        }
    // After the section's last key, before the blank lines that part it from the next.
    std::size_t at = span.end;
    // With the span [1, 3) and a blank line at 2, `at` goes from 3 to 2: the new key lands there
    // and the blank line moves behind it. In a section of blank lines only, it stops right below
    // the header.
    while (at > span.first && trimmed(lines[at - 1]).empty())
        --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return joinLines(lines);
}

std::string WithoutDefaultApplication(const std::string &listText, const std::string &type, const std::string &entry)
{
    std::vector<std::string> lines = splitLines(listText);
    const SectionSpan span = defaultsSection(lines);
    if (span.first == std::string::npos)
        return listText;
    std::string value;
    for (std::size_t i = span.first; i < span.end; ++i) {
        if (!isKeyLine(lines[i], type, value))
            continue;
        // Only our own default goes; a choice the user made since stays.
        if (value == entry || value == entry + ";")
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        return joinLines(lines);
    }
    return listText;
}

RegistrationFiles FilesOf(const DesktopRegistration &reg, const XdgFolders &xdg)
{
    RegistrationFiles f;
    std::string lowerGroup;
    // Only A to Z change: "C" is 67 and becomes 99, "c". The other bytes of a UTF-8 name pass
    // through, whatever the locale.
    for (char c : reg.group)
        lowerGroup += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    f.directoryFile = xdg.directories() + "/" + lowerGroup + ".directory";
    f.menuFile = xdg.mergedMenus() + "/" + lowerGroup + "-" + reg.package + ".menu";
    for (const DesktopEntry &e : reg.entries)
        f.entryFiles.push_back(xdg.applications() + "/" + e.fileName);
    f.mimePackage = xdg.mimeDatabase() + "/packages/" + reg.package + ".xml";
    return f;
}

bool WriteWholeFile(const std::string &path, const std::string &text)
{
    try {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        ReplaceOptions options;
        options.createMode = 0644;
        ReplacingFile file(path, options);
        file.stream().write(text.data(), text.size());
        file.commit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

std::optional<std::string> ReadWholeFile(const std::string &path)
{
    std::string why;
    return readFileWithin(path, kDesktopFileLimit, why);
}

std::optional<std::string> ReadListToRewrite(const std::string &path)
{
    // Only ENOENT means that there is no list yet. lstat does not follow a link, so a link whose
    // target is gone counts as a list that cannot be read.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return std::string();
    return ReadWholeFile(path);
}

bool WriteInstallMarker(const std::string &folder, const std::vector<std::string> &written)
{
    // holdsMarkerAt compares the header together with this line break, so the two must change
    // together.
    std::string text = std::string(kInstallMarkerHeader) + "\n";
    for (const std::string &w : written)
        text += w + "\n";
    return WriteWholeFile((fs::path(folder) / kInstallMarkerName).string(), text);
}

namespace {

// True when the folder open as `dir` holds a marker (a regular file, not a link) that starts with the header.
bool holdsMarkerAt(int dir)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; fstat then
    // turns away everything but a regular file. O_NOFOLLOW makes the open fail on a link.
    const UniqueFd marker(::openat(dir, kInstallMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (marker.fd < 0 || ::fstat(marker.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::string header = std::string(kInstallMarkerHeader) + "\n";
    std::string text;
    // The limit is 1 MiB, but EFBIG does not rule a marker out: the comparison decides. An empty
    // text never equals the header.
    const int err = readWholeFile(marker.fd, std::size_t(1) << 20, text);
    return (err == 0 || err == EFBIG) && text.compare(0, header.size(), header) == 0;
}

// Opens Root for removal into `dir` and says why it may not be removed, or nothing when it may.
std::optional<std::string> openForRemoval(const std::string &root, const std::string &home, UniqueFd &dir,
                                          std::string &given)
{
    if (root.empty())
        return "no folder given";
    if (root.front() != '/')
        return "not an absolute path: " + root;
    // The path as given, trailing "/" removed, so a link to a folder is seen as the link it is.
    given = root;
    // "/opt/app/" becomes "/opt/app"; with the slash left on, open would follow a link in spite of
    // O_NOFOLLOW. A lone "/" stays and is refused further down.
    while (given.size() > 1 && given.back() == '/')
        given.pop_back();
    dir.fd = ::open(given.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir.fd < 0) {
        struct stat st {};
        if (::lstat(given.c_str(), &st) != 0)
            return "no such folder: " + root;
        if (S_ISLNK(st.st_mode))
            return "a link, not a folder: " + root;
        if (!S_ISDIR(st.st_mode))
            return "not a folder: " + root;
        return "cannot open " + root + ": " + std::strerror(errno);
    }
    // Where the opened folder really is, whatever its name leads to now.
    const std::string real = canonicalOrEmpty("/proc/self/fd/" + std::to_string(dir.fd));
    if (real.empty() || real == "/")
        return "the root folder is never removed";
    const std::string realHome = home.empty() ? std::string() : canonicalOrEmpty(home);
    // The added slash makes the comparison end at a whole folder name: for the home "/home/u2",
    // "/home" is refused because "/home/" starts it, while "/home/u" is not, because "/home/u/"
    // does not.
    if (!realHome.empty() && (real == realHome || realHome.compare(0, real.size() + 1, real + "/") == 0))
        return "the home folder is never removed: " + root;
    if (!holdsMarkerAt(dir.fd))
        return "no installation marker in " + root;
    return std::nullopt;
}

// Removes everything inside the folder open as `dir`, never following a link; the first failure is kept.
void removeContentsAt(int dir, std::string &failure)
{
    // closedir closes the descriptor it was given, so it gets a duplicate and `dir` stays open for
    // the calls below. The duplicate shares its read offset with `dir`, which therefore must not
    // have been listed before.
    DIR *listing = ::fdopendir(::dup(dir));
    if (!listing) {
        failure = std::strerror(errno);
        return;
    }
    // The names are gathered before anything is removed, so the removals cannot disturb the
    // listing.
    std::vector<std::string> names;
    while (const dirent *e = ::readdir(listing))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    ::closedir(listing);
    for (const std::string &name : names) {
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link to a folder is not a folder here, so only the link itself goes. Each level of
        // nesting keeps its folder open until it has been emptied.
        if (S_ISDIR(st.st_mode)) {
            const UniqueFd sub(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.fd >= 0)
                removeContentsAt(sub.fd, failure);
            else if (failure.empty())
                failure = name + ": " + std::strerror(errno);
        }
        // Has to follow the recursion, since AT_REMOVEDIR takes only an empty folder. When
        // something inside could not be removed, its message stands, not the "not empty" error
        // that results from it.
        if (::unlinkat(dir, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0 && failure.empty())
            failure = name + ": " + std::strerror(errno);
    }
}

} // namespace

// Follows a link to the folder, unlike openForRemoval, so true here does not mean the folder may
// be removed.
bool HoldsInstallMarker(const std::string &folder)
{
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.fd >= 0 && holdsMarkerAt(dir.fd);
}

std::optional<std::string> RefuseRemovalOf(const std::string &root, const std::string &home)
{
    UniqueFd dir(-1);
    std::string given;
    return openForRemoval(root, home, dir, given);
}

std::optional<std::string> RemoveMarkedFolder(const std::string &root, const std::string &home)
{
    UniqueFd dir(-1);
    std::string given;
    if (auto refusal = openForRemoval(root, home, dir, given))
        return refusal;
    std::string failure;
    removeContentsAt(dir.fd, failure);
    // The emptied folder itself goes from its parent, and only while its name still leads to it.
    const fs::path path(given);
    // `given` has no trailing slash, so "/opt/app" splits into "/opt" and "app"; with one, the
    // file name would be empty.
    const UniqueFd parent(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat opened {
    }, named{};
    // Device and inode together identify a folder. On a mismatch the name leads to something else,
    // which is left alone; the contents of the opened folder have been dealt with by then.
    if (parent.fd < 0 || ::fstat(dir.fd, &opened) != 0 ||
        ::fstatat(parent.fd, path.filename().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        return failure.empty() ? root + " was moved while it was being removed" : failure;
    }
    if (::unlinkat(parent.fd, path.filename().c_str(), AT_REMOVEDIR) != 0 && failure.empty())
        failure = std::strerror(errno);
    if (!failure.empty())
        return failure;
    return std::nullopt;
}

int RunToolToEnd(const std::string &program, const std::vector<std::string> &arguments)
{
    QStringList list;
    for (const std::string &a : arguments)
        list << QString::fromStdString(a);
    QProcess p;
    p.start(QString::fromStdString(program), list);
    // Returning here destroys `p`, and QProcess kills a process still running at that point, so a
    // tool that overruns the 60000 ms does not outlive the call.
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Blocks the caller for about rounds times pauseMs: 10 rounds of 50 ms take half a second. pauseMs
// must not be negative, as the cast would make a huge wait of it.
void SettleDesktop(int rounds, int pauseMs)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(pauseMs));
    }
}

} // namespace plat
