// The writer's main window: the one document of the run, the page host that shows and edits it, the menus and tool
// bars built from the command table, the history of pages shown, and the call-backs the shared windows and dialogs
// make (TMainFormServices). The file commands are its TWriterFileCommands (Files); the dialogs they open, open by
// id through its DialogHost.
#pragma once

#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "frames/uVekCornice.h"
#include "platform/CommandTable.h"
#include "platform/Prompter.h"
#include "writer/app/WindowPorts.h"
#include "writer/app/WriterFileCommands.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/dialogs/parts/DialogFactory.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/shared/MainWindowBase.h"
#include "writer/shared/SeparateWindowModel.h"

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

class TOxSpellChecker;
class TMainFormTools;
class TEditingUi;
class TPluginMenus;
class TLinkCommands;
class TObjectPopups;
class TObjectCommands;
class TContentsTree;

// The command objects it owns reach it through the interfaces of WindowPorts.h, which it implements.
class TMainForm : public TMainWindowBase,
                  public TDocumentWindow,
                  public TWindowFrame,
                  public TWindowParts,
                  public TProgramSettings,
                  public TFileWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- what the window holds
    TVekset &Document() override { return *vekset_; }
    // The custom-component library.
    TVekset &VeksetLib() override { return *library_; }
    void LoadCustomLibrary();
    TInsiemeCornici *EditorHost() const override { return editor_; }
    // What the dialogs the commands open by id get from the window (WriterDialogHost), always given.
    std::unique_ptr<TDialogHost> DialogHost;
    // New, open, save, export, import on open, recent files and printing (WriterFileCommands).
    std::unique_ptr<TWriterFileCommands> Files;
    // Pauses that let posted page-host messages run (one step in the program, none in tests).
    int SettleSteps = 1;
    // Runs a modal dialog and returns its result (unset: the dialog's own exec; tests act on the dialog instead).
    std::function<int(QDialog &dialog)> RunModal;
    // The printer every printing command uses (null: none); the page settings are made anew for it.
    void SetPrinter(std::unique_ptr<QPrinter> printer);

    // ---- state
    const std::string &DocumentName() const { return Files->DocumentName(); }
    int FormLim() const override { return formLim_; }
    int NextActionCode() const { return nextActionCode_; }
    bool IsModified() const override;
    void SetModified(bool value) override;

    // ---- first showing: the start arguments (the program's arguments after its name)
    void Start(const std::vector<std::string> &args);
    void LoadProgramOptions() override;

    // ---- edit mode (the edit/preview button's effect on the page host)
    void SetEditMode(bool on) override;
    bool EditMode() const override { return editMode_; }

    // ---- TMainFormServices
    // (the rest is the base's: the same in both programs)
    bool HelpMode() const override { return helpMode_; }
    bool Ready() const override { return TMainWindowBase::Ready(); }
    void SetReady(bool value) override { TMainWindowBase::SetReady(value); }
    void SetStatusText(const std::string &text) override;
    // A named target may be a page of the demo; the demo shows it.
    void ShowInNamedTarget(const std::string &name, TVekoggetto *target, int anchor, int showFrames) override;
    void GoToHistoryItem(int index) override;
    void CercaKeyButtonClick(QObject *sender) override;
    void FilePrint() override;
    void Impostastampante1Click() override;
    void Impostamargini1Click() override;
    bool PrintDisabled() override;
    void AppActivate() override;
    void AppDeActivate() override;
    // The file question's "A&dvanced...": the program options on the page of the file extensions.
    void ShowProgramOptions(ProgramOptionsPage page) override;

    // ---- the history of pages shown, the search window, the other printing commands
    // The page host showed a main page: its address joins the history after the selected entry.
    void EditorPageChanged();
    const TSeparateHistory &History() const { return history_; }
    TFcerca *SearchDialog() const override { return search_; }
    // True when a word processor can convert for the import and export dialogs (detected once per run).
    bool DetectWordAutomation() override;

    void FollowObjectLink(TVekoggetto *link, int anchor, QObject *control);
    void FollowSpecialLink(TVekoggetto *link, QObject *control);
    const std::vector<QPointer<TFseparato>> &SeparateWindows() const { return separate_.Windows(); }

    // ---- menus, tool bars and pop-ups, built from the command table (WriterCommands)
    // The handlers of the table's commands by id, and the one builder of every item from the table.
    plat::CommandHandlers Commands;
    plat::CommandMenus *Menus = nullptr;
    // The item of the table's row Id, Run registered as its handler inside the command wrapper (Command).
    QAction *Item(const std::string &id, plat::Handler run, std::function<plat::CommandState()> status = {}) override;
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
    TOxSpellChecker *SpellChecker() const override { return OxSpellChecker1; }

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
    TEditingUi &Editing() override { return *editing_; }
    // True while the window itself sets toolbar controls: their change events are no commands then.
    bool &UpdatingControls() override { return updatingControls_; }
    // The search window (made once) on a page, on top of the other windows or not.
    void ShowSearchDialog(TFcercaModel::Tab tab, bool onTop) override;

    // ---- the rest of the command objects' interfaces (WindowPorts.h)
    bool Command(const std::function<void()> &body) override { return TMainWindowBase::Command(body); }
    TDialogHost &Dialogs() override { return *DialogHost; }
    TMainFormServices &Shared() override { return *this; }
    QMainWindow &Widget() override { return *this; }
    plat::CommandMenus &CommandMenus() override { return *Menus; }
    int RunDialog(QDialog &dialog) override { return runModal(dialog); }
    TLinkCommands *LinkPart() override { return Links; }
    TObjectCommands *ObjectPart() override { return Objects; }
    TMainFormTools *ToolPart() override { return Tools; }
    TDocumentFiles &FileCommands() override { return *Files; }
    void Settle() override { settle(); }
    void SetEditModeUsed(bool used) override { editModeUsed_ = used; }
    bool Closing() const override { return closing_ || closeQueryRunning_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Another document opens after the save question (Cancel stops the link); the status line is cleared and the
    // focus given back after each command.
    void OpenDocumentForLink(const std::string &fileName) override;
    bool OpenAddressDocument(const std::string &fileName) override;
    void CommandEnded() override;

private:
    // The section "orto": the speller's options and language, the page host's automatic check.
    void LoadSpellerOptions();
    void buildMenus();
    // Back (-1) or forward (1) one page of the history.
    void StepHistory(int by);
    void buildHistoryBar();
    void arrangeToolBars();
    void syncHistoryCombo();
    int runModal(QDialog &dialog);
    void loadToolbarLayout();
    void saveToolbarLayout();
    void settle();
    void focusCurrentBox();
    // The link follower's writer cases: a modified page, auto-import, hiding the window.
    void joinLinkFollower();
    bool closeQuery();
    std::string programFolder() const;

    std::unique_ptr<TVekset> library_;
    QLabel *status_ = nullptr;
    // Ready as it was when the program was last deactivated; given back on activation.
    bool readyOnActivate_ = true;
    bool helpMode_ = false, editModeUsed_ = false, editMode_ = false;
    bool closeQueryRunning_ = false;
    int formLim_ = 3, nextActionCode_ = 7;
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
