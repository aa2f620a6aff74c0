// What both programs' main windows decide alike without widgets: the command wrapper, the recent-files list, the
// untitled name, and how a followed link, a special link and a program link are carried out.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

namespace appshared {

// ---- the command wrapper ----------------------------------------------------------------------------------------

// Thrown by a command that stops without a word (Cancel in the save question); the command wrapper catches it.
class ESilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};

// Runs Body as one command: Ready is cleared for its duration and restored afterwards, the silent abort ends
// the command quietly, and Done runs last whatever happened (the window gives the focus back there). Another
// exception passes on after Ready and Done. Returns false when the command was aborted.
bool RunCommand(bool &ready, const std::function<void()> &body, const std::function<void()> &done = {});

// ---- recent files -----------------------------------------------------------------------------------------------

// At most five paths, oldest first, kept in the values "0" to "4" of the section "RecentFile". Paths compare
// exactly: two files differing in case are two files here.
class TRecentFiles {
public:
    static constexpr std::size_t Max = 5;
    const std::vector<std::string> &Items() const { return items_; }
    // Moves a listed path to the end, or appends it, dropping the oldest beyond five.
    void Add(const std::string &path);
    bool Remove(const std::string &path);
    void Load();
    // Writes the list and deletes values left from a longer list, so a removed entry never comes back.
    void Save() const;

private:
    std::vector<std::string> items_;
};

// ---- names ------------------------------------------------------------------------------------------------------

constexpr const char *Untitled = "Untitled";

constexpr const char *WebAddress = "www.corvane.example";

// ---- links ------------------------------------------------------------------------------------------------------

// What a followed link does, by its kind.
enum class LinkAction { ObjectLink, SpecialLink, PageOwnSpecialLink, Nothing, Unsupported };
LinkAction ActionForLink(int kind, bool readOnly, bool senderIsPageView);

// What a special link of kind 1 to 6 does.
enum class SpecialAction {
    None,
    AskSavePage,     // the page shown is modified: ask before leaving it
    ShowInClicked,   // mode 0
    ShowInNamed,     // mode 1
    ShowInSeparate,  // mode 2
    ShowInNew,       // mode 3
    ShowInPopup,     // mode 4
    FollowAsLink,    // mode 5 (and every mode but 6 in edit mode)
    GotoAnchor,      // mode 6
    HideMainWindow,  // kind 2, anchor -2
    CloseWindow,     // kind 2
    KeywordSearch,   // kind 3
    PreviousInOrder, // kind 4
    NextInOrder,     // kind 5
    AutoImport,      // kind 6, edit mode only
};
struct TSpecialLinkState {
    int kind = 1, mode = 0, anchor = -1;
    bool hasTarget = true, readOnly = true, hasBox = true, pageModified = false, clickedIsEditor = true;
};
SpecialAction ActionForSpecial(const TSpecialLinkState &s);

// Addresses the shell may open without asking: web, FTP and mail addresses.
bool IsSafeAddress(const std::string &address);

// How a "run:" or "prog:" address is carried out. Nothing starts before the user agreed (`question`).
struct TProgramLinkPlan {
    enum Kind { Nothing, Start, ShellOpen, OpenParamsFile };
    Kind kind = Nothing;
    std::string target; // the program or file, a path of this machine
    std::vector<std::string> arguments;
    std::string paramsName; // not empty: the link's attributes are written to this file of the document's
                            // temporary folder first, and its path becomes the last argument (or the file opened)
    std::string info;       // shown before anything else (an empty registry value)
    bool ask = true;        // the user is asked first, naming the target
};
// DocumentFolder ends with "/"; ReadRegistry reads a "\"-path's string value.
TProgramLinkPlan PlanProgramLink(const std::string &address, const std::string &documentFolder,
                                 const std::function<std::string(const std::string &)> &readRegistry,
                                 const std::function<std::string(const std::string &)> &expandCdDrive);
// The question asked before a program link or an unsafe address runs.
std::string ProgramLinkQuestion(const std::string &target);

// Carries out a "run:" or "prog:" address of a link of Document: asks first, naming the program; writes the link's
// attributes to the parameters file in the document's temporary folder; starts the program with its argument list
// or opens the file through the shell. Nothing starts on No.
void RunProgramLink(TVekset &document, const std::string &address, TVekoggetto *link);
// A "cddrive:" address while the remembered "cddrive" folder is gone: the folder is forgotten.
void ForgetMissingCdDrive(const std::string &address);

} // namespace appshared
