// The export dialog's logic: the format list and its options, the pages to export, the target folder and main
// file name, and the export itself, which drives the HTML, RTF and text converters and the word-processor bridge.
// Widget-free; the Qt form is a thin view over it.
#pragma once

#include "convert/uVekexpList.h"
#include "document/VekKinds.h"
#include "writer/dialogs/convert/ConvertFormats.h"
#include "writer/dialogs/convert/ConvertHost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TVekoggetto;

class TFexpModel {
public:
    explicit TFexpModel(TConvertHost host);
    // Keeps the current format's options, so a cancelled dialog keeps them too.
    ~TFexpModel();
    TFexpModel(const TFexpModel &) = delete;
    TFexpModel &operator=(const TFexpModel &) = delete;

    std::vector<TExpFormat> Formats;
    int Current = -1; // index into Formats
    TExpOptions Options;
    std::string HcpPath;
    std::string MainFileName;
    TVekListHtmlToTx List;
    std::vector<bool> Checked; // one per row of List
    int AllState = 0;
    std::string AllCaption = "All";
    std::string Status;
    // The status line changed (the view repaints it at once).
    std::function<void()> OnStatus;
    // The files the last export wrote (local paths), for the caller and the tests.
    std::vector<std::string> Written;

    std::uint8_t Code() const { return Formats[static_cast<std::size_t>(Current)].Code; }
    const TExpFormat &Format() const { return Formats[static_cast<std::size_t>(Current)]; }

    // A click on the format list: the current options saved, the new format's read, the pages refilled.
    void SelectFormat(int index) { selectFormat(index, true); }
    int IndexOfCode(std::uint8_t code) const;
    // The format picked by the file's extension (unknown ones change nothing), its main file name and folder.
    void SetTargetFile(const std::string &fileName);
    void AllClick();
    // Checks the rows of the chosen pages (the page chooser's result); checked rows stay checked.
    void CheckPages(const std::vector<ObjectId> &ids);
    // The converters' progress: "Exporting, phase P: N%".
    void ExportProgress(int page, int total, int phase);
    // The checked text pages as page numbers, in the book's order (InBookOrder), whatever the rows' sorting.
    std::vector<int> CheckedPages() const;
    // Saves the options and runs the format's export. False when something failed (already told to the user);
    // the dialog closes either way.
    bool Export();

    // The parts of the export, by format.
    // FilesBeside: the files written into the site's folder after it (as on disk); no picture takes their names.
    bool ExportHtmlSite(const std::string &folder, std::vector<int> *pageList,
                        const std::vector<std::string> &filesBeside = {});
    bool ExportHtmlHelp(const std::string &folder);
    bool ExportRtf(const std::string &folder, bool winHelp);
    bool ExportRtfPerPage(const std::string &folder, std::vector<std::string> *names);
    bool ExportText(const std::string &folder);
    bool ExportWord(const std::string &folder, bool perPage);

private:
    void selectFormat(int index, bool save);
    // A protected page is not ticked by itself: the author ticks it, and gives its password at the export.
    void uncheckProtectedPages();
    std::string mainName() const;
    void upgradePages();
    bool makeFolder(const std::string &folder) const;
    // Starts a help compiler on a project (arguments as given); false with the message told when it cannot.
    bool startCompiler(const std::string &program, const std::vector<std::string> &arguments);
    TConvertHost host_;
};
