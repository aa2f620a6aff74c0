// The writer's file commands: new, open (by type, an HTML page's choice, dropped files), the recent files, save, save
// as, save as template, saving in other formats and exporting, and printing; with the document's name, the recent
// list and the save reminder they keep. The main window owns one (TMainForm::Files) and registers its File items
// here; the dialogs these commands open in the middle of their work are the window's (WriterCommandHandlers).
#pragma once

#include "convert/uVektoTxt.h"
#include "frames/uVekCornice.h"
#include "platform/Prompter.h"
#include "writer/app/WindowPorts.h"
#include "writer/app/WriterWindowModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QWidget;

// The save dialog with the file type the user chose (1 native, 2 other formats).
struct TSaveChoice {
    std::string file;
    int filterIndex = 1;
};
class TSaveDialogPort {
public:
    virtual ~TSaveDialogPort() = default;
    virtual std::optional<TSaveChoice> Save(const plat::FileRequest &request) = 0;
};
// The Qt file dialog (no overwrite prompt of its own: the window asks once the name is made safe).
std::unique_ptr<TSaveDialogPort> MakeQtSaveDialog(QWidget *parent);

class TWriterFileCommands : public TDocumentFiles {
public:
    TWriterFileCommands(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts, TFileWindow &fileWindow);
    ~TWriterFileCommands() override;
    TWriterFileCommands(const TWriterFileCommands &) = delete;
    TWriterFileCommands &operator=(const TWriterFileCommands &) = delete;

    // ---- state
    const std::string &DocumentName() const override { return documentName_; }
    // True when the last save wrote the document natively and completely.
    bool SavedOK() const override { return savedOK_; }
    const writerapp::TRecentFiles &RecentFiles() const { return recent_; }
    writerapp::TSaveReminder &SaveReminder() { return reminder_; }
    std::unique_ptr<TSaveDialogPort> SaveDialog;
    // The File menu's items of these commands, and the separator the recent files follow.
    struct TItems {
        QAction *New = nullptr, *Open = nullptr, *Save = nullptr, *SaveAs = nullptr, *SaveTemplate = nullptr,
                *Print = nullptr, *PrintAll = nullptr, *PrintPage = nullptr, *PageOrder = nullptr,
                *PrinterSetup = nullptr, *Margins = nullptr, *Exit = nullptr, *RecentSeparator = nullptr;
    } Items;
    // The text converter of the text exports and of plain text opened.
    TVektoTxt &TextConverter() { return txt_; }
    // The recent files read and listed in the File menu (once the start has opened its document); stored again,
    // with the last file, when the window closes.
    void LoadRecentFiles();
    void StoreForNextRun();

    // ---- opening
    bool AskSaveChanges() override;
    void SetDocumentTitle(const std::string &name);
    void OpenDocument(const std::string &fileName, bool asNew) override;
    void NewBlankDocument() override;
    void OpenFileByType(const std::string &fileName, bool askFirst) override;
    void OpenLastOrNew();
    void AddRecentFile(const std::string &fileName);
    void RemoveRecentFile(const std::string &fileName);
    void EditorDropFile(const std::vector<std::string> &files);
    // The menu commands, each one command.
    void FileNew();
    void FileOpen();
    void OpenRecent(const std::string &path);
    void FileExit();

    // ---- saving
    void FileSave() override;
    // Save as the menu runs it: true when the document was written natively and completely.
    bool SaveNow();
    void FileSaveAs() override;
    void SaveAsTemplate();
    // True when the document was written natively and completely.
    bool SaveDocumentAs(const std::string &fileName, int saveType, bool commitFirst, bool asTemplate);
    void AdoptFileName(const std::string &fileName, bool saved);
    // The export dialog for FileName, once the page is stored and the document saved; empty: the document's own
    // name with ".htm".
    void ExportOther(const std::string &fileName) override;
    // The edits of the page shown go into the document; the page stays shown with the caret where it was.
    void CommitCurrentPage();

    // ---- printing
    // True when the document forbids printing (said once); a document open for editing always prints.
    bool PrintDisabled();
    void FilePrint();
    void PrintAll();
    void PrintCurrentPage();
    void PageOrder();
    void PrinterSetup();
    void MarginsSetup();

private:
    // An HTML page opened: imported, or its own hypertext worked on, as the open-HTML choice says.
    void openHtml(const std::string &fileName, bool askFirst);
    void rebuildRecentMenu();
    // The changes written to an emergency copy without a word to the user (the program ends with nobody there);
    // what became of them is said on standard error.
    void saveEndingCopy();
    // The chosen name as it is written; a changed name is said first.
    std::string safeChosenName(const std::string &chosen);
    int livePageCount() const;
    void showErrorListOnSaveFailure();
    bool askFolderGuard(const std::string &target, bool asTemplate);
    bool isExampleDocument(const std::string &path) const;
    bool isTemplateFile(const std::string &path) const;
    std::string templatesFolder() const;
    void exportText(const std::string &fileName, bool commitFirst);
    void printCommand(const std::function<void()> &print);

    TDocumentWindow &window_;
    TWindowFrame &frame_;
    TWindowParts &parts_;
    TFileWindow &fileWindow_;
    TVektoTxt txt_;
    std::vector<QAction *> recentActions_;
    writerapp::TRecentFiles recent_;
    writerapp::TSaveReminder reminder_;
    std::string documentName_ = writerapp::Untitled;
    std::string lastFileName_;
    bool savedOK_ = false, recentActive_ = false;
    std::vector<TPosListEl> caretPath_;
};
