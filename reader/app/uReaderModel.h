// What the reader decides without widgets: the start switches, which document a start shows, the permissions and
// the full-screen mode a document asks for, the caption, the browsed-pages history and the "NeedHelp" macro.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace readerapp {

// ---- start switches ---------------------------------------------------------------------------------------------

struct TStartSwitches {
    bool anySwitch = false, install = false, deinstall = false, remove = false;
    // Started as "brochure.vek" (any case): the window takes the whole screen, the caption is the title alone and
    // no splash is shown. The start-up lookup clears it when it has to look for a document itself.
    bool cdMode = false;
    // The run's title until the window takes the product's: "<title> INST", "<title> DEINST" or the title.
    std::string title;
};
// The arguments after the program name; the switch is the first argument, compared without case.
TStartSwitches ParseStartSwitches(const std::vector<std::string> &args);

// ---- which document a start shows -------------------------------------------------------------------------------

// What the start-up lookup reads of the machine (all injectable for tests).
struct TStartEnvironment {
    std::string programFolder; // ends with "/"
    std::function<bool(const std::string &)> fileExists;
    // The first "*.vek" file of the program folder as the directory search returns it, or "".
    std::function<std::string()> firstVekInFolder;
    std::string lastFile;     // option "LastFile"
    std::string atStartBlank; // option "AtStartBlank"
};

struct TStartDocument {
    enum Kind { Open, OpenLast, Blank };
    Kind kind = Blank;
    std::string file;        // Open, OpenLast
    std::string pageAddress; // Open with a "/PAGE=" last argument: the address of that page, else ""
    bool cdMode = false;     // CD mode after the lookup
};
// The arguments after the switch (a first argument of one word after a "/" that names no file: absolute paths
// begin with "/" too) joined with single blanks name the document (so an unquoted name with blanks
// comes back whole), else the same name beside the program, else the program folder's first ".vek" file (which
// clears CD mode). A last argument "/PAGE=n" (any case) shows page n of the document found. Without a document
// the last one is opened unless "AtStartBlank" is "1", else a blank one.
TStartDocument LookupStartDocument(const std::vector<std::string> &args, bool cdMode, const TStartEnvironment &env);

// The first entry of Folder matching Mask ("*" + suffix, compared without case) that is a file, as Folder + name;
// "" when none or when Folder is empty.
std::string FindFirstFileByMask(const std::string &folder, const std::string &mask);

// ---- what a document allows -------------------------------------------------------------------------------------

struct TPermissions {
    bool copy = true;  // the Copy menu, the copy and select items
    bool print = true; // the print button and the five print items
};
TPermissions PermissionsFor(unsigned char copyDisabled, unsigned char printDisabled);

// The full-screen mode for a newly opened document: 0 normal, 1 full screen only, 2 open in full screen, 3 both.
// Only a window that still has its menu works it out afresh; one already in full screen keeps its mode.
int FullScreenModeFor(bool openInFullScreen, bool fullScreenOnly, bool windowHasMenu, int currentMode);

// What a window-state step does (the timer's tag 1 to 4).
struct TWindowLook {
    bool menu = true, toolbars = true, statusBar = true, frameless = false, maximized = false;
};
TWindowLook WindowLookFor(int tag, const TWindowLook &current);
// "&Resize": refused (nothing) in modes 1 and 3; otherwise the step to take, by the item's check mark.
std::optional<int> ResizeStep(int fullScreenMode, bool resizeChecked);

// ---- captions ---------------------------------------------------------------------------------------------------

constexpr const char *WebText = "www.corvane.example";
// In CD mode the title alone; else the file-name part, " - ", the title, " - " and the web text.
std::string ReaderCaption(const std::string &fileName, bool cdMode, const std::string &title);

// ---- browsed pages ----------------------------------------------------------------------------------------------

// Visited "pellio://" addresses and the one shown. A newly shown page goes right after the current entry (later
// entries stay), so going back and then following a link keeps the pages ahead.
class THistory {
public:
    const std::vector<std::string> &Entries() const { return entries_; }
    int Current() const { return current_; }
    // Records Address after the current entry unless it is the current entry; returns the index to go to, or -1.
    int Record(const std::string &address);
    // Makes Index current; false when out of range.
    bool GoTo(int index);
    bool CanGoBack() const { return current_ > 0; }
    bool CanGoForward() const { return current_ + 1 < static_cast<int>(entries_.size()); }

private:
    std::vector<std::string> entries_;
    int current_ = -1;
};

// ---- the "NeedHelp" macro -----------------------------------------------------------------------------------------

// The address a macro asks to show: only its first line counts; the command is the text before the first blank,
// compared without case, "SHOW" or "VISUALIZZA"; the address is "pellio://" + the rest, cut to 127 characters (the
// macro is UTF-8, a character is never cut in two). Nothing for any other command or a line without a blank.
std::optional<std::string> ParseNeedHelpMacro(const std::string &macro);

// ---- dropped files ----------------------------------------------------------------------------------------------

// The file a drop opens: the first name, when it is a ".vek" file (any case); "" otherwise.
std::string DroppedDocument(const std::vector<std::string> &files);

} // namespace readerapp
