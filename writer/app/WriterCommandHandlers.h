// The writer's dialog commands in one place: the handler of every command that opens a dialog of the window (new
// from, file search, the export items, new ebook importing) is registered here by its id, and the dialogs the file
// commands open in the middle of their work (an HTML page's choice, an import, the list of save errors) are the
// members of TWriterDialogs. A test that wants one dialog answered differently derives from TWriterDialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TMainForm;

namespace writerapp {

class TConvertDialogs;

class TWriterDialogs {
public:
    explicit TWriterDialogs(TMainForm &form);
    virtual ~TWriterDialogs();
    TWriterDialogs(const TWriterDialogs &) = delete;
    TWriterDialogs &operator=(const TWriterDialogs &) = delete;

    // The export dialog for FileName, the converter's prefix already set.
    virtual void Export(const std::string &fileName);
    // The import dialog with these files (single: one text file as a new document).
    virtual void Import(const std::vector<std::string> &files, bool single);
    // The import dialog on its automatic import from StartPage with the linked pages listed: true when it imported.
    virtual bool ImportSite(const std::string &startPage);
    // The new-hypertext dialog, Preset (a hypertext to copy, or "") chosen at first: the chosen path ("" for a
    // blank document), nothing when cancelled.
    virtual std::optional<std::string> NewHypertext(const std::string &preset);
    // The open-HTML choice for a page whose marker names Source (empty for a plain page): the choice 0 to 6, the
    // hypertext its search found put into Source; nothing when cancelled.
    virtual std::optional<int> OpenHtmlChoice(std::string &source);
    // The link dialog copying page Page of the hypertext Source into the document.
    virtual void PastePage(const std::string &source, int page);
    // The file-search dialog: the file found, nothing when cancelled.
    virtual std::optional<std::string> FileSearch();
    // The list of save errors under its caption.
    virtual void ErrorList(const std::string &caption, const std::vector<std::string> &errors);

protected:
    TMainForm &form_;

private:
    TConvertDialogs *convert_;
};

// Gives the window its dialogs and registers the handler of each command that opens one; called once by the
// window's constructor.
void InstallWriterCommandHandlers(TMainForm &form);

} // namespace writerapp
