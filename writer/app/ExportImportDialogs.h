// The export and import dialogs of the writer's main window: saving in other formats, opening and dropping files
// of other formats, Edit > Import and "New ebook importing .doc; .rtf; ...". The converters the dialogs drive live
// here, with the window; the commands that open them are registered with the window's other dialog commands.
#pragma once

#include <string>
#include <vector>

class TMainForm;

namespace writerapp {

class TConvertDialogs {
public:
    virtual ~TConvertDialogs() = default;
    // The export dialog for FileName, the document's prefix naming the exported files.
    virtual void Export(const std::string &fileName) = 0;
    // Files opened or dropped: one file imported at once (Single), else the dialog with the files that fit.
    virtual void Import(const std::vector<std::string> &files, bool single) = 0;
    // An HTML page worked on as a site: the automatic import from it, with its linked pages listed.
    virtual bool ImportSite(const std::string &startPage) = 0;
    // Edit > Import: the dialog as it opens.
    virtual void ImportDialog() = 0;
    // "New ebook importing .doc; .rtf; ...".
    virtual void NewEbookImporting() = 0;
};

// The window's converters and their dialogs, made by the first call (a child of the window).
TConvertDialogs &ConvertDialogsOf(TMainForm &form);

} // namespace writerapp
