/*
 * Shows the program's message boxes through the shared prompter and supplies small helpers for
 * deleting, copying and measuring files, for the command line and for two standard folders. The
 * box functions end in one of two box overloads: a std::string is first looked up in the table of
 * English messages, a Utf8Text is shown as given. The deleting functions open the folder and then
 * work relative to that descriptor, ignoring single failures. The command line lives in a run-wide
 * service, so SetCommandLine has to come before the ParamsFrom calls that should see its list.
 */
#include "uMsgDir.h"

#include "ProgramSwitches.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/Win1252.h"
#include "uOxLangs.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int box(const std::string &caption, const std::string &text, plat::MsgIcon icon, plat::MsgButtons buttons)
{
    return plat::prompter().message({caption, EnglishMessage(text), icon, buttons});
}

// A text made at run time around a file's name is no message of the language files.
int box(const std::string &caption, const Utf8Text &text, plat::MsgIcon icon, plat::MsgButtons buttons)
{
    return plat::prompter().message({caption, text.text, icon, buttons, true});
}

// What the file operations remember for the run: the command line.
struct MsgDirState : plat::Service {
    std::vector<std::string> args = [] {
        std::vector<std::string> out;
        // Without an application object Qt has no arguments to give, so the list stays empty until
        // SetCommandLine fills it.
        if (QCoreApplication::instance())
            for (const QString &a : QCoreApplication::arguments())
                out.push_back(a.toStdString());
        return out;
    }();
};

std::vector<std::string> &commandLine()
{
    return plat::services().Get<MsgDirState>().args;
}

// Names in a directory opened as `dirFd`, without "." and "..".
std::vector<std::string> entries(int dirFd)
{
    std::vector<std::string> names;
    // closedir also closes the descriptor it was opened on, so a duplicate is handed over and the
    // caller's dirFd stays usable. The duplicate shares its read position with dirFd, hence the
    // rewind: without it a second listing of the same folder would start at the end and come back
    // empty.
    int dupFd = ::dup(dirFd);
    if (dupFd < 0)
        return names;
    DIR *dir = ::fdopendir(dupFd);
    if (!dir) {
        ::close(dupFd);
        return names;
    }
    ::rewinddir(dir);
    while (dirent *e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(std::move(n));
    }
    ::closedir(dir);
    return names;
}

bool hidden(const std::string &name)
{
    return !name.empty() && name[0] == '.';
}

// Deletes the contents of the directory `dirFd`; a subfolder is entered only when it is a real directory
// (opened with O_NOFOLLOW), so a link inside the tree can never lead the deletion out of it.
void deleteTreeAt(int dirFd)
{
    for (const std::string &name : entries(dirFd)) {
        // Hidden entries wait for the second pass, which removes files but never enters a folder.
        if (hidden(name))
            continue;
        struct stat st {};
        // The entry itself is examined, not what it points to, so a link to a folder takes the
        // plain unlink branch below.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            int sub = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                // The subfolder must be emptied first, because AT_REMOVEDIR fails on a folder that
                // still holds something.
                deleteTreeAt(sub);
                ::close(sub);
                ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
            }
        } else {
            ::unlinkat(dirFd, name.c_str(), 0);
        }
    }
    // The folder is listed afresh. With "a.txt", ".x" and a folder ".d" inside, the first pass
    // removes "a.txt" and this one ".x"; ".d" stays, and so the folder around it cannot be removed
    // either.
    for (const std::string &name : entries(dirFd))
        ::unlinkat(dirFd, name.c_str(), 0); // hidden files; folders fail and stay
}

std::string withoutSlash(std::string path)
{
    // O_NOFOLLOW looks at the last path component, and a trailing slash would make the system
    // resolve a link there first. "/a//" becomes "/a", while "/" alone is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

namespace {

struct BoxKind {
    const char *caption;
    plat::MsgIcon icon;
};
constexpr BoxKind kInfo{"Information", plat::MsgIcon::Information}, kWarning{"Warning!", plat::MsgIcon::Warning},
    kError{"Error!", plat::MsgIcon::Error};

// A template, so that the text keeps its type and overload resolution picks the matching box; ask
// does the same.
template <class Text> void show(const BoxKind &kind, const Text &text)
{
    box(kind.caption, text, kind.icon, plat::MsgButtons::Ok);
}

template <class Text> int ask(const Text &question, plat::MsgButtons buttons)
{
    return box(Switches().QuestionCaption, question, plat::MsgIcon::Question, buttons);
}

} // namespace

void ShowInfoBox(const std::string &message)
{
    show(kInfo, message);
}

void ShowWarningBox(const std::string &message)
{
    show(kWarning, message);
}

void ShowErrorBox(const std::string &message)
{
    show(kError, message);
}

int AskYesNo(const std::string &question)
{
    return ask(question, plat::MsgButtons::YesNo);
}

int AskYesNoCancel(const std::string &question)
{
    return ask(question, plat::MsgButtons::YesNoCancel);
}

void ShowInfoBox(const Utf8Text &message)
{
    show(kInfo, message);
}

void ShowWarningBox(const Utf8Text &message)
{
    show(kWarning, message);
}

void ShowErrorBox(const Utf8Text &message)
{
    show(kError, message);
}

int AskYesNo(const Utf8Text &question)
{
    return ask(question, plat::MsgButtons::YesNo);
}

int AskYesNoCancel(const Utf8Text &question)
{
    return ask(question, plat::MsgButtons::YesNoCancel);
}

int AskYesNoAll(const std::string &question)
{
    // The class library's own message dialog of the information type, not the system box.
    return box("Information", question, plat::MsgIcon::Information, plat::MsgButtons::YesNoAll);
}

void DeleteFolderTree(const std::string &folder)
{
    if (folder.empty())
        return;
    const std::string path = withoutSlash(folder);
    // A path that is itself a link fails to open, and then neither the link nor its target is
    // touched.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    deleteTreeAt(fd);
    ::close(fd);
    ::rmdir(path.c_str());
}

void ClearFolder(const std::string &folder)
{
    if (folder.empty())
        return;
    int fd = ::open(withoutSlash(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // Without AT_REMOVEDIR the call fails on subfolders, which is what keeps them; hidden files go
    // like the others.
    for (const std::string &name : entries(fd))
        ::unlinkat(fd, name.c_str(), 0);
    ::close(fd);
}

bool CopyFileOver(const std::string &src, const std::string &dst)
{
    std::error_code ec;
    // The error_code form returns file errors instead of throwing them. Copying a file onto itself
    // counts as such an error and gives false.
    return fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec) && !ec;
}

std::int64_t FileSizeOf(const std::string &path)
{
    const fs::path p(path);
    const std::string mask = p.filename().string();
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::error_code ec;
    // A path without wildcards is measured directly, following links; a folder counts as 0.
    // Brackets alone do not make a mask, though fnmatch treats them as a pattern once a * or ? is
    // present.
    if (mask.find_first_of("*?") == std::string::npos) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return 0;
        return S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    }
    std::vector<fs::path> found;
    // Any entry counts, hidden ones (names beginning with ".") too.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (::fnmatch(mask.c_str(), it->path().filename().c_str(), 0) == 0)
            found.push_back(it->path());
    if (found.empty())
        return 0;
    // Directory order is unspecified, so sorting decides which match is the first: of "b.txt" and
    // "a.txt" it is "a.txt". If the first match is a folder the result is 0, even when files
    // follow it.
    std::sort(found.begin(), found.end());
    struct stat st {};
    if (::stat(found.front().c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

void SetCommandLine(std::vector<std::string> args)
{
    commandLine() = std::move(args);
}

std::string ParamsFrom(int index)
{
    const auto &args = commandLine();
    // The program's own name is not counted: {"prog", "a", "b", "c"} gives 3. Index 1 then yields
    // "a b c", index 3 takes the last return and yields "c", and index 4 yields an empty text.
    const int paramCount = args.empty() ? 0 : static_cast<int>(args.size()) - 1;
    if (index < 0)
        return {};
    if (index < paramCount) {
        std::string out;
        for (int i = index; i <= paramCount; ++i) {
            const std::string &a = args[static_cast<std::size_t>(i)];
            if (a.empty())
                break;
            if (!out.empty())
                out += ' ';
            out += a;
        }
        return out;
    }
    return index <= paramCount ? args[static_cast<std::size_t>(index)] : std::string();
}

std::string GetTempFolder()
{
    // The system's setting, as given: TMPDIR, else /tmp. (Qt's own answer is empty while the folder is missing.)
    const char *env = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as not set.
    std::string dir = env && *env ? std::string(env) : std::string("/tmp");
    if (dir.empty())
        throw std::runtime_error("Unable to create directory");
    std::error_code ec;
    fs::create_directories(dir, ec);
    // This test decides, not the error from create_directories, so a folder that already exists is
    // accepted.
    if (!fs::is_directory(dir, ec))
        throw std::runtime_error("Unable to create directory");
    // Callers can append a file name directly, whether or not the setting ended with a slash.
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string GetProgramsFolder()
{
    return plat::dataHome() + "/applications";
}
