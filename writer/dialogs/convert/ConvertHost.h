// What the main window lends its export and import dialogs: the document, the converters, the page host's main
// page and the word-processor bridge. The window fills one; tests fill one with converters of their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TVekset;
class TVektoHtml;
class TVektortf;
class TVektoTxt;
class TWordBridge;

struct TConvertHost {
    TVekset *Document = nullptr;
    TVektoHtml *Html = nullptr;
    TVektortf *Rtf = nullptr;
    TVektoTxt *Txt = nullptr;
    // The page host's main page (-1: none shown); unset: there is no page host.
    std::function<int()> MainPageNumber;
    std::function<void(int)> SetMainPageNumber;
    // Nil: no word processor is installed, and the word-processor formats are not offered.
    const TWordBridge *Word = nullptr;
    // Inserts a list of links to the pages ("1." lines) after the caret's paragraph of the current text box,
    // clears the selection and puts the caret at the start of the page. False when no text box took them.
    std::function<bool(const std::vector<int> &pages)> InsertLinkList;
    // Looks for the word processor again (the kind was reset); unset: nothing is looked for.
    std::function<void()> DetectWordAgain;
    // The program registered for a file's type (empty: none). Unset: the writer's file-type table.
    std::function<std::string(const std::string &file)> FindExecutable;
    // The window's own display of the converters' progress (page or file index, list size, phase); unset: none.
    std::function<void(int page, int total, int phase)> Progress;

    bool HasWordProcessor() const;
    std::string ProgramFor(const std::string &file) const;
};

// The progress line of a conversion: "Exporting, phase P: N%" (a list of no entries counts as 0 per cent).
std::string ExportProgressText(int phase, int page, int total);

// Shows no page while a conversion runs and gives the host its page back however the conversion ends.
class TMainPageHold {
public:
    explicit TMainPageHold(const TConvertHost &host);
    ~TMainPageHold();
    TMainPageHold(const TMainPageHold &) = delete;
    TMainPageHold &operator=(const TMainPageHold &) = delete;
    int Saved() const { return saved_; }

private:
    const TConvertHost &host_;
    int saved_ = -1;
};
