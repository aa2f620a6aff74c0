// The writer's main window: the one document of the run, the page host that shows and edits it, the menus of the
// file and link commands, and the call-backs the shared windows and dialogs make (TMainFormServices).
#pragma once

#include "convert/uVektoTxt.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "platform/CommandTable.h"
#include "platform/Prompter.h"
#include "writer/app/uMainFormModel.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/shared/uLinkFollower.h"
#include "writer/shared/uMainServices.h"
#include "writer/shared/uSeparato.h"
#include "writer/shared/uSeparatoModel.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;
class TFseparato;
namespace plat {
class CommandMenus;
}
class TReplaceInBox;
namespace plat {
class Timer;
}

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

// The dialogs the main window's commands open, filled by the writer's dialog join. Unset, their commands are
// disabled and the routes that need them say so.
struct TMainFormDialogs {
    // The export dialog for FileName, the converter's prefix already set.
    std::function<void(const std::string &fileName)> Export;
    // The import dialog with these files (single: one text file as a new document).
    std::function<void(const std::vector<std::string> &files, bool single)> Import;
    // The new-hypertext dialog, Preset (a hypertext to copy, or "") chosen at first: the chosen path ("" for a
    // blank document), nothing when cancelled.
    std::function<std::optional<std::string>(const std::string &preset)> NewHypertext;
    // The open-HTML choice for a page whose marker names Source (empty for a plain page): the choice 0 to 6, the
    // hypertext its search found put into Source; nothing when cancelled.
    std::function<std::optional<int>(std::string &source)> OpenHtmlChoice;
    // The import dialog on its automatic import from StartPage with the linked pages listed: true when it imported.
    std::function<bool(const std::string &startPage)> ImportSite;
    // The link dialog copying page Page of the hypertext Source into the document.
    std::function<void(const std::string &source, int page)> PastePage;
    // The file-search dialog: the file found, nothing when cancelled.
    std::function<std::optional<std::string>()> FileSearch;
    // The list of save errors under its caption.
    std::function<void(const std::string &caption, const std::vector<std::string> &errors)> ErrorList;
    // The raw-HTML panels' reference buttons: kind 21 a picture of the album, 22 to 24 a page, address or embedded
    // file; Ref the object id in and out, left as it was when the choice is cancelled.
    std::function<void(int kind, std::int32_t &ref)> PickReferenceObject;
};

class TOxSpellChecker;
class TMainFormTools;
class TEditingUi;
class TPluginMenus;
class TLinkCommands;
class TObjectPopups;
class TObjectCommands;
class TContentsTree;

class TMainForm : public QMainWindow, public TMainFormServices {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- what the window holds
    TVekset &Document() { return *vekset_; }
    // The custom-component library.
    TVekset &VeksetLib() { return *library_; }
    void LoadCustomLibrary();
    TInsiemeCornici *EditorHost() const { return editor_; }
    TMainFormDialogs Dialogs;
    std::unique_ptr<TSaveDialogPort> SaveDialog;
    // Pauses that let posted page-host messages run (one step in the program, none in tests).
    int SettleSteps = 1;
    // Runs a modal dialog and returns its result (unset: the dialog's own exec; tests act on the dialog instead).
    std::function<int(QDialog &dialog)> RunModal;
    // The printer every printing command uses (null: none); the page settings are made anew for it.
    void SetPrinter(std::unique_ptr<QPrinter> printer);

    // ---- state
    const std::string &DocumentName() const { return documentName_; }
    bool SavedOK() const { return savedOK_; }
    int FormLim() const { return formLim_; }
    int NextActionCode() const { return nextActionCode_; }
    const writerapp::TRecentFiles &RecentFiles() const { return recent_; }
    writerapp::TSaveReminder &SaveReminder() { return reminder_; }
    bool IsModified() const;
    void SetModified(bool value);

    // ---- first showing: the start arguments (the program's arguments after its name)
    void Start(const std::vector<std::string> &args);
    void LoadProgramOptions();

    // ---- opening
    bool AskSaveChanges();
    void SetDocumentTitle(const std::string &name);
    void OpenDocument(const std::string &fileName, bool asNew);
    void NewBlankDocument();
    void OpenFileByType(const std::string &fileName, bool askFirst);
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
    void FileSave();
    void FileSaveAs();
    void SaveAsTemplate();
    // True when the document was written natively and completely.
    bool SaveDocumentAs(const std::string &fileName, int saveType, bool commitFirst, bool asTemplate);
    void AdoptFileName(const std::string &fileName, bool saved);

    // ---- edit mode (the edit/preview button's effect on the page host)
    void SetEditMode(bool on);
    bool EditMode() const { return editMode_; }

    // Runs Body as one command: Ready cleared and restored, the silent abort caught, the focus given back.
    bool Command(const std::function<void()> &body);

    // ---- TMainFormServices
    TVekset *mainVekset() override { return vekset_.get(); }
    TVekCustomFrameSet *Editor() override;
    bool Ready() const override { return ready_; }
    void SetReady(bool value) override { ready_ = value; }
    bool HelpMode() const override { return helpMode_; }
    TPageSetupDialog *PageSetupDialog() override { return pageSetup_.get(); }
    std::function<bool()> PrinterSetupDialog() override;
    QImage BackgroundImage() const override;
    void SetStatusText(const std::string &text) override;
    void EditorDoLink(TVekCustomFrameSet *sender, QObject *control, TVekoggetto *link) override;
    void ShowInNamedTarget(const std::string &name, TVekoggetto *target, int anchor, int showFrames) override;
    void CloseSeparateWindow(const std::string &name) override;
    TFseparato *FindOrCreateSeparateWindow(const std::string &name) override;
    bool EnsureDocumentOpen(const std::string &fileName) override;
    void ShowFileLink(TVekoggetto *link) override;
    void OpenLinkAddress(const std::string &address) override;
    void RunProgramLink(const std::string &address, TVekoggetto *link) override;
    void GoToHistoryItem(int index) override;
    void CercaKeyButtonClick(QObject *sender) override;
    void FreeWindow(QObject *form) override;
    void FilePrint() override;
    void Impostastampante1Click() override;
    void Impostamargini1Click() override;
    bool PrintDisabled() override;
    void AppActivate() override;
    void AppDeActivate() override;

    // ---- the history of pages shown, the search window, the other printing commands
    // The page host showed a main page: its address joins the history after the selected entry.
    void EditorPageChanged();
    const TSeparateHistory &History() const { return history_; }
    TFcerca *SearchDialog() const { return search_; }
    void PrintAll();
    void PrintCurrentPage();
    void PageOrder();
    // True when a word processor can convert for the import and export dialogs (detected once per run).
    bool DetectWordAutomation();

    void FollowObjectLink(TVekoggetto *link, int anchor, QObject *control);
    void FollowSpecialLink(TVekoggetto *link, QObject *control);
    const std::vector<QPointer<TFseparato>> &SeparateWindows() const { return separate_.Windows(); }

    // ---- menus, tool bars and pop-ups, built from the command table (WriterCommands)
    // The handlers of the table's commands by id, and the one builder of every item from the table.
    plat::CommandHandlers Commands;
    plat::CommandMenus *Menus = nullptr;
    // The item of the table's row Id, Run registered as its handler inside the command wrapper (Command).
    QAction *Item(const std::string &id, std::function<void()> run, std::function<plat::CommandState()> status = {});
    // The export dialog for FileName, once the page is stored and the document saved; empty: the document's own
    // name with ".htm".
    void exportOther(const std::string &fileName);
    // ---- menus (named for tests and the toolbar)
    QMenu *FileMenu = nullptr;
    QAction *NewAction = nullptr, *OpenAction = nullptr, *SaveAction = nullptr, *SaveAsAction = nullptr,
            *SaveTemplateAction = nullptr, *NewFromAction = nullptr, *SearchFileAction = nullptr,
            *PrintAction = nullptr, *PrinterSetupAction = nullptr, *MarginsAction = nullptr, *ExitAction = nullptr,
            *RecentSeparator = nullptr;
    QAction *PrintAllAction = nullptr, *PrintPageAction = nullptr, *PageOrderAction = nullptr;
    // "Save other formats / e&xport pages..." and the tool bar's "Export": the export dialog for the document.
    QAction *ExportAction = nullptr, *ExportButton = nullptr;
    QMenu *SearchMenu = nullptr, *HypertextMenu = nullptr;
    QAction *CercaKeyItem = nullptr, *CercaKeyButton = nullptr;
    // Back and forward through the history: toolbar buttons and their menu items.
    QAction *BPrecedente = nullptr, *Bseguente = nullptr, *Indietro1 = nullptr, *Avanti1 = nullptr;
    QToolBar *ToolbarFile = nullptr, *ToolbarHistory = nullptr;
    QComboBox *HistoryCombo = nullptr;

    // The speller the page host checks through (closed when no engine is registered).
    TOxSpellChecker *SpellChecker() const { return OxSpellChecker1; }

    // The tool windows, the Help menu and the demo (a child of the window).
    TMainFormTools *Tools = nullptr;
    // The plug-in menus (a child of the window).
    TPluginMenus *Plugins = nullptr;
    // The link commands that need no link dialog (a child of the window).
    TLinkCommands *Links = nullptr;
    // The pop-up menus of frames, objects, links, pictures and zones (a child of the window).
    TObjectPopups *Popups = nullptr;
    // The insert, page, frame, object, picture and table commands and their dialogs (a child of the window).
    TObjectCommands *Objects = nullptr;
    // The contents tree beside the page host and the skin switch (a child of the window).
    TContentsTree *Contents = nullptr;
    // ---- the editing side: edit mode, Edit and Search commands, page browsing, status, formatting
    TEditingUi &Editing() { return *editing_; }
    // True while the window itself sets toolbar controls: their change events are no commands then.
    bool &UpdatingControls() { return updatingControls_; }
    // The search window (made once) on a page, on top of the other windows or not.
    void ShowSearchDialog(TFcercaModel::Tab tab, bool onTop);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The section "orto": the speller's options and language, the page host's automatic check.
    void LoadSpellerOptions();
    void buildMenus();
    // An HTML page opened: imported, or its own hypertext worked on, as the open-HTML choice says.
    void openHtml(const std::string &fileName, bool askFirst);
    void buildHistoryBar();
    void syncHistoryCombo();
    int runModal(QDialog &dialog);
    void printCommand(const std::function<void()> &print);
    // The chosen name as it is written; a changed name is said first.
    std::string safeChosenName(const std::string &chosen);
    void loadToolbarLayout();
    void saveToolbarLayout();
    void rebuildRecentMenu();
    void settle();
    void focusCurrentBox();
    void commitCurrentPage();
    // The link follower's writer cases: a modified page, auto-import, hiding the window.
    void joinLinkFollower();
    int livePageCount() const;
    bool closeQuery();
    void showErrorListOnSaveFailure();
    bool askFolderGuard(const std::string &target, bool asTemplate);
    std::string programFolder() const;
    bool isExampleDocument(const std::string &path) const;
    bool isTemplateFile(const std::string &path) const;
    std::string templatesFolder() const;
    void exportText(const std::string &fileName, bool commitFirst);

    std::unique_ptr<TVekset> vekset_;
    std::unique_ptr<TVekset> library_;
    TInsiemeCornici *editor_ = nullptr;
    TVektoTxt txt_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TPageSetupDialog> pageSetup_;
    QLabel *status_ = nullptr;
    std::vector<QAction *> recentActions_;
    TSeparateWindows separate_;
    TLinkFollower links_{*this};
    writerapp::TRecentFiles recent_;
    writerapp::TSaveReminder reminder_;
    std::string documentName_ = writerapp::Untitled;
    std::string lastFileName_;
    // Ready as it was when the program was last deactivated; given back on activation.
    bool readyOnActivate_ = true;
    bool ready_ = true, helpMode_ = false, savedOK_ = false, editModeUsed_ = false, editMode_ = false;
    bool closing_ = false, closeQueryRunning_ = false, recentActive_ = false;
    int formLim_ = 3, nextActionCode_ = 7;
    std::vector<TPosListEl> caretPath_;
    plat::Timer *nextActionTimer_ = nullptr;
    TSeparateHistory history_;
    bool recordHistory_ = true, updatingControls_ = false;
    QPointer<TFcerca> search_;
    std::unique_ptr<TReplaceInBox> replace_;
    TOxSpellChecker *OxSpellChecker1 = nullptr;
    bool started_ = false;
    std::unique_ptr<TEditingUi> editing_;
};

// Everything the writer installs into the services before its window is made: the editing, object and frame-set
// hooks, the question caption.
void InstallWriterServices();
// The window as the program makes it: services filled, options loaded, the start arguments applied.
std::unique_ptr<TMainForm> CreateMainForm(const std::vector<std::string> &args);
