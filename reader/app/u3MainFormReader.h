// The reader's main window: one ebook shown read-only in a page host, the permissions the ebook sets, the browsed
// pages, the recent files, full screen, and the call-backs the shared windows and dialogs make (TMainFormServices).
#pragma once

#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "frames/uVekCornice.h"
#include "platform/CommandTable.h"
#include "reader/app/ReaderDialogHost.h"
#include "reader/app/uReaderModel.h"
#include "writer/shared/MainWindowBase.h"
#include "writer/shared/SharedMainWindowModel.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QAction;
namespace plat {
class CommandMenus;
}
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;
class TFcerca;
class TFseparato;
class TReaderPopups;

class TMainFormReader : public TMainWindowBase {
    Q_OBJECT
public:
    explicit TMainFormReader(QWidget *parent = nullptr);
    ~TMainFormReader() override;

    // ---- state
    TVekset &Document() { return *vekset_; }
    TInsiemeCornici *EditorHost() const { return editor_; }
    const appshared::TRecentFiles &RecentFiles() const { return recent_; }
    const readerapp::THistory &History() const { return history_; }
    bool CdMode() const { return cdMode_; }
    int FullScreenMode() const { return fullScreenMode_; }
    // The window-state step waiting for the timer (0: none or a pending address).
    int PendingWindowStep() const { return timerTag_; }
    const std::string &LastOpenedFile() const { return lastOpenedFile_; }
    // How long the window-state timer waits (400 ms in the program; tests run the step themselves).
    int WindowStepDelay = 400;

    // ---- first showing: the arguments after the program name and the CD mode of the start switches
    void Start(const std::vector<std::string> &args, bool cdMode);

    // ---- documents
    void OpenDocument(const std::string &name);
    void NewBlankDocument();
    void RemoveRecentFile(const std::string &name);
    void EditorDropFile(const std::vector<std::string> &files);
    void FileOpen();
    void FileExit();
    // "&Reset passwords": asks, then forgets every page password kept for the shown ebook.
    void Resetpasswords1Click();
    // "Show frames": frames shown or not, the hidden "&Show frames" item following.
    void NestedButtonClick();
    // The pop-ups' "&Select all" and "&Select text in cell": the page host's current control, when a text box.
    void SelectAllInCurrentControl();
    // "Print &current": the shown page alone, without backgrounds.
    void PrintCurrentPage();
    // Copy's "&Select all": the current box's text.
    void SelectAllInCurrentBox();
    // "&Contents...": the reader's help, or a word that a package's reader has none.
    void HelpContents();
    // "&Info...": the about box.
    void HelpInfo();
    // The hidden "&Skin": the skin option turned over.
    void ToggleSkin();
    // The hidden "&Email options...": the mail settings.
    void EmailOptions();
    // "Copy &background in clipboard": the background picture of the current box's page.
    void CopyBackground();

    // ---- browsed pages
    void EditorPageChanged();
    void GoBack();
    void GoForward();

    // ---- window states
    // The timer's step now: 0 shows the pending address, 1 to 4 change the window's look.
    void RunWindowStep(int tag);
    void Resize1Click();
    bool HasMainMenu() const;

    // ---- the "NeedHelp" macro: a "show" command stores its address, which the window shows from the event loop
    void NeedHelpExecuteMacro(const std::string &macro);

    // ---- TMainFormServices
    // (the rest is the base's: the same in both programs)
    bool HelpMode() const override { return false; }
    void SetStatusText(const std::string &text) override;
    void GoToHistoryItem(int index) override;
    void CercaKeyButtonClick(QObject *sender) override;
    // The search window, made on first use and kept; nil until then.
    TFcerca *SearchDialog() const;
    // "&Search..." and "&Boolean search...": the word page.
    void Cercasostituisci1Click();
    // F3 and F4: without the window as "&Search..."; otherwise again in the page, or on through the ebook. On the
    // replace page F3 does nothing (the ebook is read-only) and F4 turns the window to its word page.
    void Ripetiultimaricerca1Click();
    void Ripetinellipertesto1Click();
    void FilePrint() override;
    void Impostastampante1Click() override;
    void Impostamargini1Click() override;
    bool PrintDisabled() override;
    void AppActivate() override;
    void AppDeActivate() override {}

    // ---- menus, tool bars and items, built from the command table (ReaderCommands)
    // The handlers of the table's commands by id, and the one builder of every item from the table.
    plat::CommandHandlers Commands;
    plat::CommandMenus *Menus = nullptr;
    // ---- controls (named for tests)
    QMenu *FileMenu = nullptr, *CopyMenu = nullptr;
    QAction *OpenAction = nullptr, *PrinterSetupAction = nullptr, *MarginsAction = nullptr, *PrintAction = nullptr,
            *PrintCurrentAction = nullptr, *PrintAllAction = nullptr, *ExitAction = nullptr, *RecentSeparator = nullptr,
            *CopyAction = nullptr, *SelectAllAction = nullptr, *PreviousAction = nullptr, *NextAction = nullptr,
            *ResizeAction = nullptr, *PrintButton = nullptr, *SearchAction = nullptr, *ResetPasswordsAction = nullptr;
    // "&Contents..." (F1): the reader's help in a separate window.
    QAction *HelpContentsAction = nullptr;
    QMenu *SearchMenu = nullptr;
    QAction *CercaKeyButton = nullptr, *NestedButton = nullptr, *ShowFramesAction = nullptr;
    // Items present but never shown.
    std::vector<QAction *> HiddenActions;
    TReaderPopups *Popups() const { return popups_; }
    QToolBar *ToolbarFile = nullptr, *ToolbarHistory = nullptr;
    QComboBox *HistoryCombo = nullptr;
    // The status bar: three panels (75, 250 and 50 pixels; the last takes what is left) or, in its simple mode,
    // one line of text (menu hints and what the window reports).
    QLabel *StatusPanels[3] = {};
    QLabel *StatusSimple = nullptr;
    bool StatusSimpleMode() const { return StatusSimple && !StatusSimple->isHidden(); }

protected:
    // Menu hints arrive as status tips: a hint shows in the simple panel, an empty one brings the panels back.
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Another ebook opens at once: the reader has nothing to save.
    void OpenDocumentForLink(const std::string &fileName) override;
    bool OpenAddressDocument(const std::string &fileName) override;
    void CommandEnded() override;

private:
    void buildMenus();
    void buildHiddenItems();
    // The hidden items that do nothing.
    void HiddenItemDoesNothing();
    void rebuildRecentMenu();
    void addRecentFile(const std::string &name);
    void applyPermissions();
    void viewerSetup();
    void settle();
    void focusCurrentBox();
    void setCaptionFromFile(const std::string &name);
    void startWindowStep(int tag);
    void syncHistoryControls();
    void showSearchDialog(bool keywordPage);

    void setStatusSimple(bool on);
    QTimer *timer1_ = nullptr;
    TReaderPopups *popups_ = nullptr;
    QPointer<TFcerca> search_;
    // What the dialogs the window opens by id get from it.
    readerapp::TReaderDialogHost dialogHost_{*this};
    std::vector<QAction *> recentActions_;
    appshared::TRecentFiles recent_;
    readerapp::THistory history_;
    std::string lastOpenedFile_, pendingAddress_;
    bool cdMode_ = false, recordHistory_ = true, pendingAddressFlag_ = false, windowShown_ = false;
    int fullScreenMode_ = 0, timerTag_ = 0;
    QMenuBar *savedMenuBar_ = nullptr;
};

// Everything the reader installs into the services before its window is made: the text boxes, picture and table
// controls, printable pages, the question caption.
void InstallReaderServices();
