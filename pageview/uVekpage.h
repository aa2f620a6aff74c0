// The page view: the scroll box that shows one page of a document. It makes the working copy of the page, lets
// it create the page's text box, keeps the registry of the page's live controls, commits or discards the edits,
// and runs the walks over the page's paragraphs for searching and for the background spelling check.
#pragma once

#include "document/uVekPageModel.h"
#include "document/uVekundo.h"
#include "textbox/uPageMarkers.h"
#include "textbox/uVekboxView.h"
#include "uVekPageSpelling.h"
#include "uVekpar.h"
#include "uVeksfondo.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TVekset;
class TVektesto;

namespace plat {
class Timer;
}

// A frame set embedded in a page, as far as the page asks it.
class TVekFramePanels {
public:
    virtual ~TVekFramePanels() = default;
    // Its first frame panel of that name; nil when none.
    virtual QObject *FindFramePanel(const std::string &name) = 0;
};

class TVekpage : public QAbstractScrollArea, public TVekPageModel, public TUndoChainMember {
    Q_OBJECT
public:
    static constexpr int ScrollIncrement = 10;
    static constexpr int InitialVertRange = 1024;
    static constexpr int SpellDelay = 2000;
    // How long StopSpellCheckAndWait waits at most: rounds of 50 ms.
    static constexpr int SpellWaitRounds = 41;
    static constexpr int SpellWaitStep = 50;
    // An anchor gone to keeps this much of the page visible above it.
    static constexpr int AnchorTopGap = 25;

    explicit TVekpage(TVekset *document, QWidget *parent = nullptr);
    ~TVekpage() override;

    TVekset *Document() const { return document_; }
    // Live controls of the page by index: boxes, tables, page objects.
    TVekundoIndiciList Registry;
    // The page's main text box; nil while no page is shown.
    TVekbox *Box() const { return box_.data(); }
    // The document's page shown (nil for a new or unregistered text) and its number (-1 none).
    TVektesto *ShownPage = nullptr;
    std::int32_t ShownPageNumber = -1;
    // The text object the box edits; registered once it is committed.
    TVektesto *WorkingCopy() const { return working_; }
    TVektesto *WorkingPageText() const override { return working_; }
    bool Modified = false;
    bool Committed = false;
    bool NewText = false;
    int FrameSetIndex = -1;
    // The page's popup menu, handed to the box (which shows it itself), and the menu of its tables' cells.
    QPointer<QMenu> PopupMenu, TableCellMenu;
    QMenu *TablePopup() const override { return TableCellMenu.data(); }

    // The frame set that hosts the page (given by whoever creates it); the page registers with it on showing.
    void SetFrameSet(QObject *frameSet) { frameSet_ = frameSet; }
    // The frame the page stands in (set by the frame that shows it); nil for a page outside a frame tree.
    void SetFrame(QObject *frame) { frame_ = frame; }
    QObject *GetFrame() const { return frame_.data(); }

    // ---- showing and ending
    // Shows a page of the document (a working copy is made), or, for nil, a new empty text; returns the text
    // shown (the working copy for a new text), nil when Text is no registered page.
    TVektesto *ShowPage(TVektesto *text);
    // Shows an unregistered text the page takes over (committed as a new page).
    TVektesto *ShowText(std::unique_ptr<TVektesto> text);
    // Shows only the text's background (its picture and colour) over the whole client area.
    void ShowBackgroundOnly(const TVektesto &text);
    TVeksfondo *Background() const { return background_.data(); }
    // Commits the working copy into the document (once).
    void SavePage();
    // Ends the editing without committing.
    void DiscardPage();
    // Releases the box and the working copy; the document's undo list is cleared when steps recorded through this
    // view lead to the controls released.
    void ClosePage();

    // ---- modes
    virtual void SetReadOnly(bool value);
    virtual void SetAnimated(bool value);
    void SetShowFramesOnly(bool value);
    bool ShowFramesOnly() const { return showFramesOnly_; }
    // 0 to 3: a read-only page hides both bars for 0 and 1 and shows them for 2 and 3; an editable page always
    // shows both.
    void SetScrollBarMode(int mode);
    void ApplyScrollBarMode(int mode);
    int ScrollBarMode() const { return scrollBarMode_; }

    // ---- anchors, auto links and embedded frame sets (page objects that implement the interfaces of
    // uPageMarkers.h, and frame sets)
    void AddAnchor(QObject *anchor) override;
    void RemoveAnchor(QObject *anchor) override;
    bool HasAnchors() const;
    // The highest anchor number + 1; 0 without anchors.
    int NextAnchorNumber() const;
    // Puts the caret at anchor Number and scrolls it into view; False when there is none (an editable page says
    // so).
    bool GoToAnchor(int number);
    void AddAutoLink(QObject *element) override;
    void RemoveAutoLink(QObject *element) override;
    // In the frame set's active preview, asks it to follow the link of every auto-link element.
    void FollowAutoLinks();
    void AddFrameSet(QObject *frameSet) override;
    void RemoveFrameSet(QObject *frameSet) override;
    QObject *FindFramePanel(const std::string &name);

    // ---- searching: the search walk starts at a position and each FindText continues after its last match
    void PrepareSearch();
    // At character CharIndex of paragraph ParaIndex of Box (the page's box or one of its cells); False when the
    // box is not on this page.
    bool StartTextWalkAt(TVekboxModel &box, int paraIndex, int charIndex);
    // At the end of the selection (or the caret) of the frame set's current box, else of the page's box.
    bool StartTextWalkAt();
    bool FindText(const std::string &text);
    std::uint8_t SearchOptions() const { return searchOptions_; }

    // ---- background spelling (a starter installed in PageSpellingHook; none: no timer ever runs)
    // The timer's Tag: the mode scheduled, -1 none.
    int SpellTimerTag() const { return spellTag_; }
    bool SpellTimerRunning() const;
    bool SpellEnded = false;
    void ScheduleSpellCheck(int mode) override;
    void RecheckSpelling() { ScheduleSpellCheck(TParInfoForThread::Everything); }
    void StopSpellCheck() override;
    void StopSpellCheckAndWait();
    void StartSpellThread(int mode);
    bool SpellRunning() const { return run_.run != nullptr; }
    // The call-backs of the running check.
    std::string SpellNextText();
    void SpellMisspelling(int start, int length);
    void SpellParagraphChecked();
    void SpellDone();

    // ---- the page model
    QObject *PageObject() override;
    QPointer<QObject> GuardedPageObject() override;
    QObject *FrameSet() const override { return frameSet_.data(); }
    bool IsReadOnly() const override { return readOnly_; }
    bool IsAnimated() const override { return animated_; }
    int RegisterControl(QObject *control) override { return Registry.Add(control); }
    TVekoggetto *IndexedObject(int index) override;
    TVekTableCells *TableOf(TVekoggetto &table) override;
    TVekoggetto *LocalObject(ObjectId id) override;
    TVekoggetto *AdoptObject(std::unique_ptr<TVekoggetto> object) override;
    int HorzScrollPos() const override;
    int VertScrollPos() const override;
    void SetHorzScrollPos(int position) override;
    void SetVertScrollPos(int position) override;
    int HorzRange() const override { return hRange_; }
    int VertRange() const override { return vRange_; }
    void SetHorzRange(int range) override;
    void SetVertRange(int range) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void RefreshFrameSets() override;
    int ScrollMargin() const override { return scrollMargin_; }
    void SetScrollMargin(int margin) override { scrollMargin_ = margin; }
    void SetModified() override { Modified = true; }

    // ---- the undo chain
    Role UndoRole() const override { return Role::PageView; }
    int UndoIndex() override;
    TVekundoIndiciList *ChildRegistry() override { return &Registry; }
    // A step recorded through the page marks it modified; the document's undo list then leads to its controls.
    void MarkUndoModified() override
    {
        SetModified();
        holdsUndoSteps_ = true;
    }

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Set when a step recorded through this view: closing it then drops the document's undo list, whose steps
    // could no longer find their controls. A view that recorded none (a read-only preview beside the editor)
    // leaves the author's steps alone.
    bool holdsUndoSteps_ = false;
    // The running check: the run, the snapshot it works on (kept as long as the run may call back) and whether
    // it has been told to end.
    struct SpellRun {
        std::unique_ptr<TPageSpellRun> run;
        std::shared_ptr<TParInfoForThread> snapshot;
    };
    TVektesto *showWorkingCopy(TVektesto *shown);
    void releaseShown();
    void updateBars();
    void placeBox();
    void clicked();
    bool spellAlive(const std::shared_ptr<TParInfoForThread> &snapshot) const;

    TVekset *document_;
    QPointer<QObject> frameSet_;
    QPointer<QObject> frame_;
    QPointer<TVekbox> box_;
    std::unique_ptr<TVektesto> ownedCopy_; // the working copy until a commit registers it
    TVektesto *working_ = nullptr;
    std::int32_t workingNumber_ = -1; // the slot a committed working copy took
    QPointer<TVeksfondo> background_;
    bool readOnly_ = false, animated_ = true, showFramesOnly_ = false;
    int scrollBarMode_ = 3;
    int hRange_ = 0, vRange_ = InitialVertRange;
    int scrollMargin_ = 0;
    std::vector<QPointer<QObject>> anchors_, autoLinks_, frameSets_;
    std::unique_ptr<TVekTextSearch> search_;
    std::uint8_t searchOptions_ = 0;
    plat::Timer *spellTimer_;
    int spellTag_ = -1;
    // A check of everything was scheduled and stopped before it started: the next schedule checks everything.
    bool recheckPending_ = false;
    SpellRun run_;
    std::vector<SpellRun> stopped_; // told to end, not yet ended
};
