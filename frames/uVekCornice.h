// Frame sets and frames: `TVekFramePanel`, the panel base with its settings and draggable edges; the frame set
// (`TVekCustomFrameSet`, published as `TInsiemeCornici` and `TVekframeSet`) with its page-host settings and current
// control, owning its pop-up menus (`TVekFrameSetMenus`) and its navigation (`TVekFrameSetNavigator`); and
// `TVekFrame`, one frame of the tree, which holds a page view or is split into rows or columns with bars between
// them. The page host builds on the hooks the frame set leaves virtual.
#pragma once

#include "document/uVekPageModel.h"
#include "document/uVekundo.h"
#include "foundation/WOxSplitView.h"
#include "frames/FrameSetMenus.h"
#include "frames/FrameSetNavigator.h"
#include "frames/uVekCorniceModel.h"
#include "pageview/uVekpage.h"
#include "platform/Services.h"

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TVekFrame;
class TVekCustomFrameSet;
class TVekoggetto;
class TVekset;
class TVektesto;
namespace plat {
class Stream;
} // namespace plat

// WM_DELETEFRAME: a frame to itself after a bar was dragged until its child is thinner than the bar (WParam: the
// child).
constexpr unsigned WM_DELETEFRAME = 0xAE6E;

using TFrameNotifyEvent = std::function<void(QObject *sender)>;

class TVekFramePanel : public TAlignedPanel {
    Q_OBJECT
public:
    explicit TVekFramePanel(QWidget *parent = nullptr);

    bool ReadOnly() const { return readOnly_; }
    bool Animated() const { return animated_; }
    bool ShowFramesOnly() const { return showFramesOnly_; }
    bool MarginMode() const { return marginMode_; }
    int LineStep() const { return lineStep_; }
    int BarWidth() const { return barWidth_; }
    TPanelBevel TigerBevel() const { return tigerBevel_; }
    std::uint8_t EdgeMode() const { return edgeMode_; }

    // Each setter does nothing for the value held; otherwise it stores the value, applies it to the frame's own
    // page view where that applies, and passes it on to the top frame or the child frames.
    void SetReadOnly(bool value);
    void SetAnimated(bool value);
    void SetShowFramesOnly(bool value);
    void SetMarginMode(bool value);
    void SetLineStep(int value);
    void SetTigerBevel(TPanelBevel value);
    virtual void SetBarWidth(int value);
    virtual void SetEdgeMode(std::uint8_t value);

    // The top frame of a frame set; the child frames of a frame.
    QPointer<TVekFrame> TopFrame;
    std::vector<TVekFrame *> ChildFrames;
    // The frames one level down: the top frame, or the children.
    std::vector<TVekFrame *> SubFrames() const;

    QWidget *TopEdgePanel, *LeftEdgePanel;
    TTigerSplit *TopEdgeSplitter, *LeftEdgeSplitter;

    // The edge splitters show where the edge mode allows and the panel is editable.
    void UpdateEdges();
    // A new frame takes the settings of its parent frame or frame set.
    void CopySettingsFrom(const TVekFramePanel &source);

    // ---- walks over the tree: each frame's page view, then its top frame or children, depth first
    void CollectPageViews(std::vector<TVekpage *> &list) const;
    void ReformatFramePages() const;
    void InvalidateFramePages() const;
    void SavePageViews() const;
    void DiscardPageViews() const;
    void ClosePageViews() const;

    // A frame set's edges are never dragged; a frame splits by them.
    virtual void TopEdgeDragged() {}
    virtual void LeftEdgeDragged() {}
    virtual void BeginSplit() {}

protected:
    // The panel's own share of a setting, before it is passed on.
    virtual void ApplyReadOnly() {}
    virtual void ReadOnlyApplied() {}
    virtual void ApplyAnimated() {}
    virtual void ApplyShowFramesOnly() {}
    virtual void ApplyMarginMode() {}
    virtual TVekpage *OwnPageView() const { return nullptr; }
    void paintEvent(QPaintEvent *event) override;

    std::uint8_t edgeMode_ = 3;

private:
    bool readOnly_ = false, animated_ = true, showFramesOnly_ = false, marginMode_ = false;
    int lineStep_ = 10, barWidth_ = 10;
    TPanelBevel tigerBevel_ = TPanelBevel::bvRaised;
};

class TPageSetupDialog;

// The page view a text box stands in; nil for anything else.
TVekpage *PageViewOfBox(QObject *box);
// The working text of the page a text box is on: the page's own box's, or for a box inside the page (a table
// cell's) its page view's; nil for anything else.
TVektesto *PageTextOfBox(QObject *box);
// The page numbered Number of Document; nil when there is none (or its slot is free).
TVektesto *PageNumbered(TVekset *document, std::int64_t number);

// One step of a saved caret path: a selection in a box (Kind 0) whose Row and Col name the table cell it is (Row -1:
// no cell), or the name of the frame that holds the outermost box (Kind 4).
struct TPosListEl {
    int Kind = 0;
    int StartPara = 0, StartChar = 0, EndPara = 0, EndChar = 0;
    int Row = -1, Col = 0;
    std::string FrameName;
};

class TVekCustomFrameSet : public TVekFramePanel,
                           public TVekFrameSetLink,
                           public TUndoChainMember,
                           public TDocumentView {
    Q_OBJECT
public:
    explicit TVekCustomFrameSet(QWidget *parent = nullptr);
    ~TVekCustomFrameSet() override;

    // ---- published settings
    TVekset *LinkedVekset() const { return linkedVekset_; }
    // Registers the frame set in the document's control registry (leaving the old one's).
    void SetLinkedVekset(TVekset *document);
    // The writer's spell checker (a TOxSpellChecker, which the reader does not link); none in the reader.
    QPointer<QObject> LinkedSpellChecker;
    bool ShowNested = true;
    bool SaveOnExit() const { return saveOnExit_; }
    virtual void SetSaveOnExit(bool value);
    bool ShowBoundaries() const override { return showBoundaries_; }
    void SetShowBoundaries(bool value);
    // The document it shows has it let go of its main page (-1) before the document is emptied or saved, which
    // commits the page when the frame set saves on leaving one, and show the page again after a save.
    int MainPageNumber() const override { return mainPageNumber_; }
    // Shows page Value (-1: none); the page number shown already only refocuses. A failure breaks the frame set
    // for good (`Broken`).
    void SetMainPageNumber(int value) override;
    bool AutoJump = true;
    bool ActivePreviewOn = false;
    bool AnchorPreview = false;
    std::uint8_t SearchOptionsValue = 0; // 1 whole words, 2 match case
    bool AutoSpellCheckOn = false;
    bool AutoEngQuoteOn = false;
    bool Wrapper = false;
    const std::string &HintMoveToCreate() const { return hintMoveToCreate_; }
    void SetHintMoveToCreate(const std::string &hint);
    // The eighteen pop-up menus by kind, the drop menu and the link a link menu was opened on.
    TVekFrameSetMenus Menus;

    // ---- events
    TFrameNotifyEvent OnFrameSetChanged, OnRulerPosChanged, OnClickFrame, OnSelectionChange, OnEditStart, OnEditStop;
    // After every page change made by SetMainPageNumber (InPageChanged meanwhile).
    TFrameNotifyEvent OnPageChanged;
    // At the end of every link followed: Sender the control clicked (or the frame set), Object the link or the
    // page an automatic jump showed. What the handler throws is ignored.
    std::function<void(QObject *sender, TVekoggetto *object)> OnDoLink;
    std::function<std::string(TVekoggetto &object)> OnGetHint;
    std::function<void(TVekoggetto &object)> OnProperties;
    std::function<void(const std::vector<std::string> &files, QObject *box)> OnDropFile;
    std::function<void()> OnAddStyle;
    // A bitmap was pasted: the handler makes a picture object of it and gives it back in Object.
    std::function<void(QObject *control, TVekoggetto *&object)> OnImageFromClip;

    // ---- state
    // Links followed, the back history, slide shows, frames by name and places gone to in a page.
    TVekFrameSetNavigator Navigator;
    QPointer<QObject> LastFocusedBox;
    TVekundoIndiciList PageViewRegistry;
    TVekoggetto *FrameMapObject = nullptr;
    bool ShowingFrameMap = true, PageChanging = false, InPageChanged = false, Broken = false;
    // The program's page commands do nothing while a page change is reported (or a link is followed: Navigator).
    bool ReportingPageChange() const { return InPageChanged; }
    bool IsShowingTmpFrameSet() const { return isShowingTmpFrameSet_; }
    // On: the page shown comes back read-only and is never saved, until the state is left again.
    virtual void SetIsShowingTmpFrameSet(bool value);
    bool PreviewMode = false;
    bool SavedReadOnly = false, SavedSaveOnExit = false;
    int SavedMainPage = -1;
    bool Modified = false;
    bool SwitchingToPreview = false;
    QPointer<TVekFrame> SelectedFrame;
    int ControlIndex = -1;

    // A frame identity no frame of the tree holds.
    std::int32_t NewFrameIdentity();
    std::vector<TVekpage *> PageViews() const;

    // A nested frame set of a floating frame: the floating object's name, which its top frame answers to.
    std::string FloatingName;

    // ---- the page host (uVekCorniceHost.cpp)
    // The work of a page change: leaves the page shown (committing or dropping its edits), builds the tree for
    // page Value and starts its slide timer. False for -1 and without a document.
    bool LoadPageIntoFrames(int value);
    // Unselects, shows no page and empties the history.
    void Clear();
    void ClearFrames();
    TVektesto *MainPageObject() const;
    QObject *MainPageBox() const;
    void Unselect();
    // A link a control asks for is posted to the navigator.
    void FollowLink(QObject *control, TVekoggetto *object) override { Navigator.PostFollowLink(control, object); }
    void SetPreviewMode(bool value);

    // ---- commands on the current control
    // False when the current control is no text box.
    bool ClearSelection();
    void CopySelection();
    // Prints the page of the current box, or of Source (a box, or a page object on a page view): the page
    // settings "PrinterSettings1" loaded, the printer asked (ShowDialog) and the settings kept, then the page
    // printed as stored. The main window gives the frame set its page-setup component and printer question.
    void PrintPage(bool showDialog, QObject *source);
    TPageSetupDialog *PageSetupDialog = nullptr;
    // True when the user confirmed the printer; unset: printing goes ahead.
    std::function<bool()> PrinterSetupDialog;

    // The page shown is rebuilt when its showing-nested setting changes; the history empties when AutoJump does.
    void SetShowNested(bool value);
    void SetAutoJump(bool value);
    std::string ObjectHint(TVekoggetto &object) override { return OnGetHint ? OnGetHint(object) : std::string(); }
    void ObjectProperties(TVekoggetto &object) override
    {
        if (OnProperties)
            OnProperties(object);
    }
    void FilesDropped(const std::vector<std::string> &names, QObject *box) override
    {
        if (OnDropFile)
            OnDropFile(names, box);
    }
    TVekoggetto *ImageFromClipboard(QObject *control, TVekoggetto *object) override;
    void StylesAdded() override
    {
        if (OnAddStyle)
            OnAddStyle();
    }

    // ---- building the tree (the page host calls these when it shows a page)
    TVekFrame *CreateTopFrame();
    // One frame showing Page (nil: a new empty page).
    TVekFrame *BuildSingleFrame(TVektesto *page);
    // The tree of a frame map object, each leaf showing its page; False (and one frame showing Page) when the map
    // has no readable records.
    bool BuildFromFrameMap(TVekoggetto *map, TVektesto *page);

    // ---- focus and selection (virtual: the page host refines them)
    // The current text box: from the current control up to the frame set, else the top frame's box, else the last
    // registered page view's.
    QObject *CurrentBox() const;
    virtual void FocusCurrentBox();
    virtual void SelectFrame(TVekFrame *frame);
    void SetLastFocusedBox(QObject *box);

    // ---- TVekFrameSetLink
    void ControlSelected(QObject *control) override;
    void ControlDeselected(QObject *control) override;
    void SetCurrentControl(QObject *control) override;
    QObject *CurrentControl() const override { return currentControl_.data(); }
    bool IsReadOnly() const override { return ReadOnly(); }
    void DoRulerPosChanged(QObject *object) override;
    // Every change of a control's selection (mouse, keys, select all, find) refreshes the commands that act on it.
    void SelectionChanged(QObject *control) override
    {
        if (control && OnSelectionChange)
            OnSelectionChange(control);
    }
    void SetModified() override { Modified = true; }
    bool IsModified() const override { return Modified; }
    bool AutoEngQuote() const override { return AutoEngQuoteOn; }
    bool WrapperMode() const override { return Wrapper; }
    bool ActivePreview() const override { return ActivePreviewOn; }
    bool AnchorPreviewShown() const override { return AnchorPreview; }
    bool AutoJumping() const override { return AutoJump; }
    bool InPreviewMode() const override { return PreviewMode; }
    QMenu *ObjectPopup(TFramePopup which) override { return Menus.Popup(which); }
    // A floating frame's frame set (see TVekNestedFrameSet).
    TVekNestedFrameSet *CreateNestedFrameSet(QObject *parent) override;
    std::uint8_t SearchOptions() const override { return SearchOptionsValue; }
    bool AutoSpellCheck() const override { return AutoSpellCheckOn; }
    // The linked checker's "open" property: whether it can check now.
    bool SpellCheckerOpen() const override;
    void SetAutoSpellCheck(bool value) override { AutoSpellCheckOn = value; }
    int DropMenu(QPoint where) override { return Menus.DropMenu(where); }
    void SelectFrameOf(QObject *page) override;
    // The link and inactive pop-ups of a right click in a box (see TVekFrameSetMenus).
    void LinkPopup(QObject *box, TVekoggetto *link, QPoint where) override { Menus.LinkPopup(box, link, where); }
    void InactivePopup(QObject * /*box*/, QPoint where) override { Menus.InactivePopup(where); }

    // ---- TUndoChainMember
    Role UndoRole() const override { return Role::FrameSet; }
    int UndoIndex() override;
    TVekset *UndoDocument() override { return linkedVekset_; }
    TVekundoIndiciList *ChildRegistry() override { return &PageViewRegistry; }
    void MarkUndoModified() override { Modified = true; }
    void ReformatFramePages() override { TVekFramePanel::ReformatFramePages(); }

    // The frame set's edges never show: setting its edge mode only stores the value, and says so.
    void SetEdgeMode(std::uint8_t value) override;
    void SetBarWidth(int value) override;

protected:
    // Stores the number without showing anything (a frame set that builds its own tree).
    void StoreMainPageNumber(int value) { mainPageNumber_ = value; }
    void ApplyReadOnly() override;
    void ReadOnlyApplied() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TVekset *linkedVekset_ = nullptr;
    QPointer<QObject> currentControl_;
    bool saveOnExit_ = false, showBoundaries_ = true, isShowingTmpFrameSet_ = false;
    int mainPageNumber_ = -2;
    std::string hintMoveToCreate_;
    std::int32_t nextIdentity_ = 0;
};

// What only the writer does when a frame set changes page: store the frame tree of the page it leaves into the
// page's frame map (its number, -1 none), and make a new page for a number that names none. Unset in the reader,
// which shows nothing for such a number. Before a page prints, the writer commits the pages shown and shows them
// again with the caret where it was, so that the edits not yet committed print too; it answers the number the
// page of View is stored under.
struct FrameSetEditingHooks : plat::Service {
    std::function<std::int32_t(TVekCustomFrameSet &frameSet)> StoreFrameMap;
    std::function<int(TVekset &document)> NewPage;
    std::function<int(TVekCustomFrameSet &frameSet, TVekpage &view)> CommitShownPages;
};
FrameSetEditingHooks &FrameSetEditing();

// Slide shows are paused program-wide while the demo player's pause button is down.
struct SlideShowState : plat::Service {
    bool Paused = false;
};
SlideShowState &SlideShows();

// The frame set as the main windows and dialogs place it.
class TInsiemeCornici : public TVekCustomFrameSet {
    Q_OBJECT
public:
    using TVekCustomFrameSet::TVekCustomFrameSet;

    // A sentence about what was just done in a page, for the window's status line (see TFrameServices::ShowNote).
    std::function<void(const std::string &text)> OnNote;
    void ShowNote(const std::string &text) override
    {
        if (OnNote)
            OnNote(text);
    }
};

class TVekframeSet : public TInsiemeCornici {
    Q_OBJECT
public:
    using TInsiemeCornici::TInsiemeCornici;
};

class TVekFrame : public TVekFramePanel {
    Q_OBJECT
public:
    TVekFrame(TVekCustomFrameSet *frameSet, QWidget *parent);

    TFrameRecord FrameRecord;
    TVekCustomFrameSet *FrameSet() const { return frameSet_.data(); }
    void SetFrameSet(TVekCustomFrameSet *frameSet) { frameSet_ = frameSet; }
    TVekpage *PageView() const { return pageView_.data(); }
    TNoBgPaintPanel *InnerPanel;
    QPointer<TVekSplit> SplitBar, PrevSplitBar;
    QPointer<QMenu> PopupMenu, TablePopup;
    int ScrollBarMode = 3;
    int BarSize = 3;
    bool Busy = false;
    bool CaretTimerWasOn = false;

    // The frame this one is a child of; nil for a top frame.
    TVekFrame *ParentFrame() const;
    bool HasChildFrames() const { return !ChildFrames.empty(); }
    void SetAlignKind(std::uint8_t kind);

    void ApplyFrameRecord();
    // Shows a page (nil: a new empty page) in a leaf frame; the page view shown before is committed or dropped.
    void ShowPage(TVektesto *page);
    TVektesto *PageObject() const;
    // Direction 0 a new row at the top, 1 a new column at the left; Position in pixels from the top or left.
    void SplitFrame(int direction, int position);
    void DeleteChildFrame(TVekFrame *child);
    void SplitBarMoved(TWOxSplit *bar);
    void ArrangeChildFrames();
    void UpdateSizeFromBounds();
    void TopEdgeDragged() override;
    void LeftEdgeDragged() override;
    void BeginSplit() override;
    void ResumeCaretTimer();
    // Builds the subtree of Node under this frame (its record applied as the rules for nested maps say).
    void ReadFrameRecord(const TFrameNode &node);
    // The records of this frame and its subtree; mode 0 names only stored pages, mode 1 every page shown.
    bool WriteFrameRecord(plat::Stream &stream, int mode);
    void ShowLeafPages();
    void ShowLeafPagesMode(int mode);
    QSize ClientSizeForPage() const;
    void AttachChildFrame(TVekFrame *child, int x, int size, int y);
    void CreateSplitBar(TVekFrame *child);

protected:
    void ApplyReadOnly() override;
    void ApplyAnimated() override;
    void ApplyShowFramesOnly() override;
    void ApplyMarginMode() override;
    TVekpage *OwnPageView() const override { return pageView_.data(); }
    void customEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void edgeDragged(QWidget *edgePanel, bool top);
    void splitLeaf(int direction, int position);
    void splitInner(int direction, int position);
    void makePageView();
    void adoptPageView(TVekpage *view);
    void saveDeletedPage(TVekFrame *child);
    void refocus(QPointer<QWidget> remembered);

    QPointer<TVekCustomFrameSet> frameSet_;
    QPointer<TVekpage> pageView_;
};
