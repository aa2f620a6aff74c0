// A separate or pop-up window: a small read-only viewer with its own page host, toolbars, history and menu, whose
// look comes from a link's window record. Pages of the main document are shown through the main window's
// document component, pages of another document through a component of the window's own. The main window
// creates, finds and frees these windows; the decisions they make live in SeparateWindowModel.h.
#pragma once

#include "foundation/uDatiFinestra.h"
#include "writer/shared/SeparateWindowModel.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class TVekframeSet;
class TVekoggetto;
class TVekset;
namespace plat {
class Stream;
}

class TFseparato : public QMainWindow {
    Q_OBJECT
public:
    explicit TFseparato(QWidget *parent = nullptr);
    ~TFseparato() override;

    // ---- components
    TVekframeSet *Preview;
    std::unique_ptr<TVekset> Vekset1; // the window's own document, for a document other than the main one
    QWidget *Panel1;
    QToolBar *ToolbarFile, *ToolbarHistory;
    QAction *BPrecedente, *Bseguente, *PrintButton, *CoverButton, *SummaryButton, *CercaKeyButton;
    QComboBox *HistoryCombo;
    QMenu *FileMenu, *HypertextMenu, *HelpMenu;
    QAction *PrinterSetupItem, *MarginsItem, *FilePrintItem, *ExitItem, *CoverItem, *ContentsItem, *PreviousItem,
        *NextItem, *InfoItem;

    // ---- state
    int WindowKind = skMainSize;
    bool RecordHistory = true;
    bool SuppressHistoryClick = false;
    bool Closing = false;
    TDatiFinestraRec WindowData;
    int RememberedPage = -1;
    std::string HistoryText;
    std::string RememberedDocument;
    std::string WindowName;
    TSeparateHistory History;

    // ---- what the main windows and the special links call
    // Names the window and applies the record Stream holds (null or empty: every bar, the menu, the main
    // window's size).
    void ApplyWindowData(plat::Stream *stream, const std::string &name);
    // Shows Target (a page, or an address) in the window (Frame null, a frame set or the window itself) or in
    // one of its frames; Kind 0 main-window size, 1 no tool panel, 2 pop-up, 3 unchanged.
    bool ShowLinkTarget(QObject *frame, TVekoggetto *target, int anchor, int kind, int showFrames);
    // The frame of that name inside the window, the window itself when it bears the name, or nil.
    QObject *FindFrameByName(const std::string &name);
    // Places a pop-up beside the point where the mouse was last released in Box.
    void PlaceNearObject(QObject *box);
    void PlaceAt(QPoint mouse);
    void RememberMainDocument();
    void KeepOwnDocument();
    void GoToHistoryItem(int index);

    // ---- handlers
    void PreviewDoLink(QObject *control, TVekoggetto *link);
    void PreviewPageChanged();
    // A "pellio:" address in Unicode (UTF-8), shown in this window.
    void OpenAddressInWindow(const std::string &address);
    // Loads the document File into the window's own document and shows its page made from the page file
    // PageName (empty, or a name no page has: the cover page). False when the document could not be read.
    bool ShowDocumentPage(const std::string &file, const std::string &pageName);
    // The window belongs to Owner (a dialog; null: to none) from its next showing on: it stays above Owner and is
    // not blocked while Owner runs modally.
    void OpenOver(QWidget *owner);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // A pop-up watches the clicks on its page.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbars();
    void applyLook(const TSeparateLook &look);
    void setKindFlags(int kind);
    bool loadDocumentIntoWindow(const std::string &file);
    // File read into the window's own document, which the window then shows (empty when it cannot be read).
    bool loadOwnDocument(const std::string &file);
    void objectLinkStep(QObject *control, TVekoggetto *link, int anchor);
    void specialLinkStep(QObject *control, TVekoggetto *link);
    void bringToFront();
    void syncHistoryCombo();
    TVekset *mainDocument() const;

    bool wasActive_ = false, watchingFocus_ = false;
};

// The separate and pop-up windows a main window opened, found by name (without case). "<<<new" and "<<<pop" never
// match: a new hidden window comes back for them.
class TSeparateWindows {
public:
    TSeparateWindows() = default;
    TSeparateWindows(const TSeparateWindows &) = delete;
    TSeparateWindows &operator=(const TSeparateWindows &) = delete;
    ~TSeparateWindows();

    const std::vector<QPointer<TFseparato>> &Windows() const { return windows_; }
    TFseparato *FindOrCreate(const std::string &name);
    void Close(const std::string &name);
    // Deletes every window now (before the page host and the document they borrow from go).
    void CloseAll();
    // Frees Form when it is one of these windows.
    void Free(QObject *form);
    // Shows Target in the frame called Name of one of the windows, else in a new window of that name.
    void ShowInNamed(const std::string &name, TVekoggetto *target, int anchor, int showFrames);

private:
    std::vector<QPointer<TFseparato>> windows_;
};
