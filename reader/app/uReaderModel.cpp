/*
 * Turns start arguments, document flags and window steps into plain results that a user interface
 * can apply. The start arguments feed both ParseStartSwitches and LookupStartDocument, and the CD
 * flag found by the first can be passed to the second, which may clear it. The lookup reaches the
 * disk through callbacks in its environment, whereas FindFirstFileByMask walks a folder itself.
 * State is kept only in THistory, where a new address is first recorded and then made current by a
 * separate GoTo.
 */
#include "uReaderModel.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/uStartResources.h"
#include "platform/Win1252.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace readerapp {

namespace {

std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool endsWithNoCase(const std::string &text, const std::string &suffix)
{
    // The length test must come first: the sizes are unsigned, so a text shorter than the suffix
    // would give a huge offset and substr would throw.
    return text.size() >= suffix.size() &&
           plat::lowerAscii(text.substr(text.size() - suffix.size())) == plat::lowerAscii(suffix);
}

constexpr std::size_t MaxPageText = 127;

// The first N characters of a UTF-8 text: a character is never cut in two.
std::string firstCharacters(const std::string &text, std::size_t n)
{
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < n; ++count) {
        char32_t ch;
        const std::size_t len = plat::decodeUtf8(text, at, ch);
        // A decoded length of 0 still moves one byte on, so malformed input counts as one
        // character and the loop ends.
        at += len == 0 ? 1 : len;
    }
    return text.substr(0, at);
}

} // namespace

TStartSwitches ParseStartSwitches(const std::vector<std::string> &args)
{
    TStartSwitches s;
    s.title = Identity().title;
    if (args.empty())
        return s;
    const std::string first = upper(args[0]);
    s.install = first == "/INIT";
    s.deinstall = first == "/DEINST";
    s.remove = first == "/DELETE";
    s.anySwitch = s.install || s.deinstall || s.remove;
    // The whole argument is compared, so a path in front of the name leaves CD mode off.
    s.cdMode = plat::lowerAscii(args[0]) == "brochure.vek";
    s.title = SetupRunTitle(Identity().title, s.install, s.deinstall);
    return s;
}

TStartDocument LookupStartDocument(const std::vector<std::string> &args, bool cdMode, const TStartEnvironment &env)
{
    TStartDocument result;
    result.cdMode = cdMode;
    const auto exists = [&](const std::string &path) { return !path.empty() && env.fileExists(path); };
    std::string candidate;
    bool found = false;
    if (!args.empty()) {
        // Absolute paths begin with "/" here as switches do: a switch is one word after the "/" naming no file.
        const std::string &first = args[0];
        // "/INIT" is skipped as a switch, but "/docs/a.vek" has a second slash and is kept as a
        // path.
        const bool isSwitch =
            !first.empty() && first[0] == '/' && first.find('/', 1) == std::string::npos && !exists(first);
        const std::size_t start = isSwitch ? 1 : 0;
        for (std::size_t i = start; i < args.size(); ++i)
            candidate += (i > start ? " " : "") + args[i];
        // The folder is put in front without a separator, so it has to end with one.
        if (!exists(candidate) && !candidate.empty())
            candidate = env.programFolder + candidate;
        found = exists(candidate);
    }
    if (!found) {
        // An unset callback gives an empty name, which exists() rejects.
        candidate = env.firstVekInFolder ? env.firstVekInFolder() : std::string();
        result.cdMode = false;
        found = exists(candidate);
    }
    if (found) {
        result.kind = TStartDocument::Open;
        result.file = candidate;
        const std::string last = args.empty() ? std::string() : upper(args.back());
        const auto eq = last.find('=');
        // With "/PAGE=3" as the sole argument, the word is skipped above as a switch, the folder's
        // first document is found, and its address ends in "|3".
        if (last.rfind("/PAGE", 0) == 0 && eq != std::string::npos)
            result.pageAddress = "pellio://" + candidate + "|" + last.substr(eq + 1, MaxPageText);
        return result;
    }
    if (!env.lastFile.empty() && env.atStartBlank != "1") {
        result.kind = TStartDocument::OpenLast;
        result.file = env.lastFile;
    }
    return result;
}

std::string FindFirstFileByMask(const std::string &folder, const std::string &mask)
{
    if (folder.empty())
        return {};
    // "*.vek" leaves ".vek"; "*" alone leaves an empty suffix, which matches any name.
    const std::string suffix = mask.rfind('*', 0) == 0 ? mask.substr(1) : mask;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (endsWithNoCase(name, suffix) && !it->is_directory(ec))
            return (fs::path(folder) / name).string();
    }
    return {};
}

TPermissions PermissionsFor(unsigned char copyDisabled, unsigned char printDisabled)
{
    return {copyDisabled == 0, printDisabled == 0};
}

int FullScreenModeFor(bool openInFullScreen, bool fullScreenOnly, bool windowHasMenu, int currentMode)
{
    if (!windowHasMenu)
        return currentMode;
    return (openInFullScreen ? 2 : 0) + (fullScreenOnly ? 1 : 0);
}

TWindowLook WindowLookFor(int tag, const TWindowLook &current)
{
    TWindowLook look = current;
    switch (tag) {
    case 1:
        look.frameless = true;
        look.maximized = true;
        break;
    case 2:
        // When the menu is already hidden, the toolbars and status bar keep their current state.
        if (look.menu)
            look.menu = look.toolbars = look.statusBar = false;
        look.frameless = true;
        look.maximized = true;
        break;
    case 3: look = {false, false, false, true, true}; break;
    case 4: look = {}; break;
    default: break;
    }
    return look;
}

std::optional<int> ResizeStep(int fullScreenMode, bool resizeChecked)
{
    if (fullScreenMode == 1 || fullScreenMode == 3)
        return std::nullopt;
    // With the item checked, mode 2 gives step 2; unchecked, it gives step 4, which restores the
    // default look.
    return resizeChecked ? fullScreenMode : 4;
}

std::string ReaderCaption(const std::string &fileName, bool cdMode, const std::string &title)
{
    if (cdMode)
        return title;
    return fs::path(fileName).filename().string() + " - " + title + " - " + WebText;
}

int THistory::Record(const std::string &address)
{
    if (current_ >= 0 && entries_[static_cast<std::size_t>(current_)] == address)
        return -1;
    // With A, B, C and A current, recording D gives A, D, B, C and returns 1. A stays current
    // until GoTo(1); in an empty history the insertion lands at the front.
    entries_.insert(entries_.begin() + (current_ + 1), address);
    return current_ + 1;
}

bool THistory::GoTo(int index)
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    current_ = index;
    return true;
}

std::optional<std::string> ParseNeedHelpMacro(const std::string &macro)
{
    const std::string line = macro.substr(0, macro.find_first_of("\r\n"));
    const auto blank = line.find(' ');
    if (blank == std::string::npos)
        return std::nullopt;
    const std::string command = upper(line.substr(0, blank));
    if (command != "SHOW" && command != "VISUALIZZA")
        return std::nullopt;
    return "pellio://" + firstCharacters(line.substr(blank + 1), MaxPageText);
}

std::string DroppedDocument(const std::vector<std::string> &files)
{
    if (files.empty() || plat::lowerAscii(fs::path(files.front()).extension().string()) != ".vek")
        return {};
    return files.front();
}

} // namespace readerapp
