// The import dialog's logic: the format list and its options, the chosen files (picked, dropped, or collected by
// following links from a start page), the background of the new pages, and the import, which drives the HTML, RTF
// and text converters and the word-processor bridge and builds the contents of split imports. Widget-free.
#pragma once

#include "writer/dialogs/convert/ConvertFormats.h"
#include "writer/dialogs/convert/ConvertHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVekoggetto;

// The picture dialog in its pick mode, as the import dialog uses it.
class TPicturePicker {
public:
    virtual ~TPicturePicker() = default;
    struct Choice {
        bool Ok = false;
        TVekoggetto *Registered = nullptr;         // a picture of the document
        std::unique_ptr<TVekoggetto> Unregistered; // or a new one, not yet in it
    };
    // Current: the picture to preselect when it is registered in the document (nil: none).
    virtual Choice Pick(TVekoggetto *current) = 0;
};

class TFimpModel {
public:
    TFimpModel(TConvertHost host, TPicturePicker *pictures = nullptr);
    // Keeps the current format's options (an import does not, a cancelled dialog does through this).
    ~TFimpModel();
    TFimpModel(const TFimpModel &) = delete;
    TFimpModel &operator=(const TFimpModel &) = delete;

    std::vector<TImpFormat> Formats;
    int Current = -1;
    TImpOptions Options;
    // The chosen files, each once, in the order chosen.
    std::vector<std::string> Chosen;
    // The file list's folder and its selected files.
    std::string FileListFolder;
    std::vector<std::string> Selected;
    // "Automatic import, by following links".
    bool AutoTab = false;
    std::string StartPage;
    int Levels = 2;
    std::vector<std::string> PageList;
    // The new pages' background.
    bool UseBackground = false;
    std::uint32_t BackgroundColor = 0xFFFFFF;
    TVekoggetto *Background = nullptr;
    // The status line and the progress bar beside it.
    std::string Status;
    bool ProgressVisible = false;
    int ProgressPosition = 0;
    std::function<void()> OnStatus;
    // The WinHelp import's report; shown in the report window when set.
    std::function<void(const std::vector<std::string> &lines)> ShowReport;
    bool Accepted = false;

    std::uint8_t Code() const { return Formats[static_cast<std::size_t>(Current)].Code; }
    int IndexOfCode(std::uint8_t code) const;
    // A click on the format list: the current options saved, the new format's read.
    void SelectFormat(int index);
    bool AutoTabShown() const { return Code() == 0; }
    // "Main file:" (shown for WinHelp sources only).
    std::string MainFileLabel() const { return Chosen.empty() ? "(...)" : Chosen.front(); }

    void AddImportFile(const std::string &fileName);
    bool MatchesFormat(const std::string &fileName) const;
    // Files dropped on the dialog (local paths).
    void DropFiles(const std::vector<std::string> &names);
    // The file list's selected files that are not chosen yet join the chosen ones.
    void AddSelected();
    void RemoveChosen(const std::vector<std::size_t> &rows);
    // "Do list": the start page and the HTML files reachable from it.
    void BDetListaClick();
    // The picture button: after OK the chosen picture becomes the background.
    void PickBackground();
    void SetUseBackground(bool on);
    // Runs the import; false (after the warning) when no file is chosen, and the dialog stays open.
    bool BOkClick();
    // One word-processor or RTF file becomes a hyperlinked book: titles, navigation lines, and a link list on page 0.
    bool ImportAsNewEbook(const std::string &fileName);
    void ImportProgress(int page, int total, int phase);
    // The word-processor button: the stored kind reset and, after Yes, the processor looked for again. True when
    // the dialog is to close.
    bool RedetectWordProcessor();

private:
    bool importFiles(std::uint8_t code, const std::vector<std::string> &files);
    bool importRtf(std::uint8_t code, const std::vector<std::string> &files, bool contents);
    void importHtml(const std::vector<std::string> &files);
    // The word-processor files as RTF files in Folder; false after the error was told (what was converted is
    // still listed).
    bool toRtf(const std::vector<std::string> &files, const std::string &folder, std::vector<std::string> &rtf);
    void readOptions(int index);
    void dropBackground();
    TConvertHost host_;
    TPicturePicker *pictures_;
    std::unique_ptr<TVekoggetto> ownBackground_;
};
