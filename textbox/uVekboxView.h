// The text box on screen: the widget over the text model that paints it through the box painter, places the
// controls of embedded objects where the layout puts their characters, and keeps the caret and the selection the
// model holds visible.
#pragma once

#include "document/ObjectControls.h"
#include "document/uVekundo.h"
#include "platform/Services.h"
#include "uDragControl.h"
#include "uVekbox.h"
#include "uVekboxPainter.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QPainter;
class TVekbox;
class TVektesto;

namespace plat {
class Timer;
}

// A caret (or a drop mark) of a box: where it stands and whether it blinks. The box paints it, inverting what
// lies below, while it is switched on; the caret widget itself stays hidden and only keeps the bounds. One timer
// of 500 ms serves every caret of the program: the one started last.
class TVekcursor : public TOxTransCustomControl {
    Q_OBJECT
public:
    static constexpr int CaretWidth = 3;
    static constexpr int BlinkInterval = 500;

    // Position and blinking state live where the box keeps them (the caret's in the model); nil: its own.
    TVekcursor(TVekbox *box, TVekTextPos *position, bool *blinking);
    ~TVekcursor() override;

    const TVekTextPos &Position() const { return *position_; }
    bool Blinking() const { return *blinking_; }
    // The shared blink timer serves this caret.
    bool OwnsTimer() const;
    // Switched on: the box paints it now.
    bool Drawn() const { return drawn_; }
    // Blink ticks during which the caret is scrolled into view.
    int KeepInView = 0;

    void SetBlinking(bool value);
    void BlinkTick();
    void Toggle();
    void SetPosition(const TVekTextPos &pos, bool scrollIntoView);
    void MoveTo(const TVekTextPos &pos) { SetPosition(pos, true); }
    // Resolves the position in the box first and hands the result back.
    void MoveToPos(TVekTextPos &pos);
    void StorePosition(const TVekTextPos &pos);
    std::pair<int, int> GetPosition() const;
    void EnsureVisible();
    void ScrollIntoView();
    void ScrollIntoViewCentered();
    // Switched off, its spot repainted.
    void HideCaret();

    // The program's blink timer; nil until a caret first starts blinking.
    static plat::Timer *BlinkTimer();

protected:
    void paintEvent(QPaintEvent *) override {}

private:
    void DrawCaret();
    void InvalidateSpot();

    TVekbox *box_;
    TVekTextPos ownPosition_;
    bool ownBlinking_ = false;
    TVekTextPos *position_;
    bool *blinking_;
    bool drawn_ = false;
};

// The text box: a thin widget over the box model it owns. The model holds the paragraphs, the layout, the caret
// and selection data and the hit testing; TVekboxPainter paints it; the widget keeps focus, carets, scrolling
// and the controls of embedded objects in step with it.
class TVekbox : public TDragCustomControl,
                public TPageTextBox,
                public TUndoChainMember,
                public TVekboxHolder,
                private TVekboxObserver {
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 20;

    TVekbox(TVekset *document, TextMeasurer &measurer, TVekPageModel *page = nullptr, bool embedded = false,
            QWidget *parent = nullptr);
    ~TVekbox() override;

    TVekboxModel &Model() { return *model_; }
    const TVekboxModel &Model() const { return *model_; }
    TVekboxModel &BoxModel() override { return *model_; }

    // The caret and the drag-and-drop insertion mark (the model's Caret is the caret's position).
    TVekcursor *CaretMark() const { return caret_; }
    TVekcursor *DropMark() const { return dropMark_; }

    // The page view the box belongs to (also for embedded boxes); its content is the model's page.
    TVekPageModel *Page() const { return page_; }
    void SetPage(TVekPageModel *page)
    {
        page_ = page;
        model_->SetPage(page);
    }
    TVekPageModel *PageModel() const override { return page_; }
    bool IsTextBox() const override { return true; }
    bool IsEmbedded() const { return model_->IsEmbedded(); }
    // A table's own box (tables derive from the box).
    virtual bool IsTableBox() const { return false; }
    // A table's first cell, where the caret goes when the table starts a box's text.
    virtual TVekbox *FirstCell() { return nullptr; }
    // A table: the cell box at Row and Col (nil outside the table), and the row and column of a cell box (False
    // for a box that is no cell of it). Other boxes have no cells.
    virtual TVekbox *CellAt(int /*row*/, int /*col*/) const { return nullptr; }
    virtual bool CellPosition(const QObject * /*cell*/, int & /*row*/, int & /*col*/) const { return false; }
    // A caret move left Cell, one of this table's cells, in the direction of Exit (1 to 4).
    virtual void LeaveCell(TVekbox & /*cell*/, TVekCellExit /*exit*/) {}
    // A caret move of the parent box met this table's paragraph (Exit 5 to 8): the caret goes into a cell.
    virtual void EnterTable(TVekCellExit /*exit*/) {}
    bool IsOpaque() const override;

    // ---- what the document asks of a page's box
    void SetRegistryIndex(int index) override { model_->RegistryIndex = index; }
    void SetBackPicture(TVekoggetto *picture) override;
    void SetBackColor(TColor color) override;
    void SetFixedBackground(bool on) override;
    void SetReadOnly(bool value) override;
    void LoadFromPage() override;
    void StorePageText() override;

    // ---- modes and focus
    void SetAnimated(bool value) override;
    void SetLocked(bool value) override;
    void Activate() override;
    void Deactivate() override;
    void SetBounds(int left, int top, int width, int height) override;
    bool CanFocusNow() const { return CanTakeFocus(); }
    bool Editable() const { return !IsReadOnly() && !IsLocked(); }
    // Takes the focus when it is editable, can take it and has not got it; the caret blinks in any case.
    void FocusWithCaret();
    // Takes the focus without the page scrolling to it: the page's scroll state is frozen (its margins made 1
    // and the client rectangle a pixel at the scroll origin) until the box is activated.
    void SetFocus();
    void FreezeScroll();
    void UnfreezeScroll();
    bool ScrollFrozen() const { return frozen_; }
    // While frozen a 1-pixel rectangle at the remembered origin + 1, else the whole box.
    QRect GetClientRect() const;
    // 0 for an embedded box, else the page's horizontal scroll position.
    int GetHorzScrollPos() const;
    // The box's width when embedded, else the page's client width.
    int GetViewWidth() const;
    // The character at the caret holds an object.
    bool CaretOnObject() const;
    // Marks the frame set and the page modified.
    void SetModified();

    // ---- layout that follows edits
    // Lays paragraphs First..Last out again from the first one's top (the following ones shift) and places the
    // caret again.
    void RelayoutParagraphs(int first, int last);
    // The background picture is decoded again at the next paint (the styles that name it changed).
    void ForgetBackgroundTile() { tileOf_ = nullptr; }

    // ---- painting
    // What the painter needs of this widget: its size and modes, its palette, its background tiles and carets,
    // and its embedded controls (each paints itself; an object without one ends its line).
    TVekboxPaintOptions PaintOptions() const;
    void PaintRect(QPainter &painter, const QRect &rect);
    // The origin of the background tiles in the box's coordinates.
    QPoint TileOrigin(QSize tile) const;
    // The page's main box this box belongs to (itself for a main box); nil when it stands in none.
    TVekbox *MainBox() const;

    // ---- caret and selection
    void SetSelection(const TVekTextPos &start, const TVekTextPos &end);
    void SetSelectionEnds(const TVekTextPos &start, const TVekTextPos &end);
    void ClearSelection();
    void HideSelection();
    void ShowSelection();
    void DrawSelection(TVekTextPos start, TVekTextPos end, bool viaParent);
    void RestoreSelectionState(plat::Stream &in);
    void CaretToStart();
    TVekbox *CaretToStartNoFocus();
    void ScrollRectIntoView(QWidget *control, int x, int y, int width, int height);

    // ---- keyboard, mouse and clipboard
    // A move key's whole effect (the caret, the selection and their redraw; pending attributes cleared).
    void MoveKey(TVekKeyMove move, bool ctrl, bool shift);
    // Copies the selection: the transfer stream and plain text; nothing when the document forbids copying.
    void CopyToClipboard();
    // Follows the link LinkId names: the selection goes, the caret stops, the frame set is asked.
    void FollowLink(ObjectId linkId);
    // Selects the one character that holds the object of a page-object control standing in this box, tells the
    // frame set and takes the focus; False when no character holds it.
    bool SelectControl(QWidget *control);
    // The box's own popup menu (the page's), shown by a right click on text that has no other menu.
    QPointer<QMenu> PopupMenu;
    // The popup menu of a right click at Point (box coordinates) on Hit; then the focus as a click gives it.
    void ShowPopup(const TVekTextPos &hit, QPoint point);
    // The misspelt run (adjacent characters marked "!") a spelling menu was last offered for.
    TVekTextPos SpellRunStart, SpellRunEnd;
    // The misspelt run around Hit, or False when its character is not marked.
    static bool MisspeltRunAt(const TVekTextPos &hit, TVekTextPos &start, TVekTextPos &end);
    // Files dropped from the desktop at Point: an editable box puts its caret there and hands them to the frame
    // set; a read-only or locked one hands them on only when the first is a document; nothing in wrapper mode.
    void FilesDropped(const std::vector<std::string> &names, QPoint point);
    // The mouse state of the box (Pressed, the press point and the paragraph mark pressed in, a double click).
    bool Pressed = false;
    bool PressedInSelection = false; // a press inside the shown selection: a drag may start
    bool DoubleClicked = false;
    bool DragShift = false;
    Qt::MouseButton PressButton = Qt::NoButton;
    std::uint8_t PressPart = 0;
    QPoint PressPoint;
    // The press point on the screen: the box may move under a mouse that stays (tool bars come and go as the box
    // takes the focus), and only the mouse's own way counts as a move.
    QPoint PressScreen;
    // Where the mouse was last released over the box, in screen coordinates (a pop-up opens there).
    QPoint LastReleaseScreen;
    TVekTextPos Anchor;

    // ---- undo chain
    Role UndoRole() const override { return IsTableBox() ? Role::Table : Role::Box; }
    int UndoIndex() override { return GetUndoIndex(); }
    int GetUndoIndex();
    void NotifyChanged() override;
    void ClearSelectionAfterUndo() override { ClearSelection(); }
    void MarkUndoModified() override { SetModified(); }
    void ScrollSelectionIntoView() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The model's news.
    void ContentWidthChanged() override;
    void ContentHeightChanged(int delta) override;
    void InvalidateRows(int top, int bottom) override;
    void PlaceEmbedded(TVekoggetto &object, int x, int y) override;
    void TextEdited() override;
    // The position under a point: the body first, then any paragraph; False when nothing is there.
    bool HitAt(QPoint point, TVekTextPos &pos, int mode = 4) const;

    TVekbox *CaretToStartImpl(bool focus);
    // The controls of embedded objects inside the shown selection show grey handles, the others none.
    void MarkSelectedControls();
    const QPixmap &Tile() const;
    void SetVerticalRange(int contentHeight);

    // An embedded box fits its table again after a drop or an undone deletion (WParam 1: and takes the focus).
    void BoxRefit(bool focus);

    std::unique_ptr<TVekboxModel> model_;
    TVekPageModel *page_;
    bool frozen_ = false;
    QPoint frozenOrigin_;
    int frozenMargin_ = 0;
    TVekcursor *caret_;
    TVekcursor *dropMark_;
    // The background picture at its tile size, kept for the object it was decoded from.
    mutable QPixmap tile_;
    mutable const TVekoggetto *tileOf_ = nullptr;
};

// What the writer adds to a box's keys and clipboard (InstallBoxEditing, in the writer's library): typing,
// deleting, breaking paragraphs, cutting and pasting. Unset in the reader, whose boxes only read.
struct BoxEditingHooks : plat::Service {
    // The key an editable box got before its moves are looked at; True when it was an editing key.
    std::function<bool(TVekbox &box, QKeyEvent *event)> EditKey;
    // Drags the box's selection (the mouse moved from a press inside it).
    std::function<void(TVekbox &box)> StartDrag;
    // Drops the selection of Source at At of Target: copied when Ctrl was held as the drag started, else moved;
    // a drag with the right button asks the frame set's drop menu.
    std::function<void(TVekbox &source, TVekbox &target, const TVekTextPos &at)> Drop;
    // Offers the spelling menu for the misspelt run Start..End of the box at Where (screen coordinates).
    std::function<void(TVekbox &box, const TVekTextPos &start, const TVekTextPos &end, QPoint where)> SpellingPopup;
    // Reads the box's paragraphs again after paragraph styles changed (a frame set reformats its pages).
    std::function<void(TVekbox &box)> ReapplyStyles;
};
BoxEditingHooks &BoxEditing();
// Puts the writer's editing into the services (the writer's library): a box's editing keys, cut and paste, and
// the editing that insertions need (InstallTextEditor).
void InstallBoxEditing();

// The local files a drop from the desktop carries, in its order.
std::vector<std::string> DroppedFiles(const QMimeData *data);
// Where a drop at At lands once the moved selection Start..End of the same box is gone (paragraphs by the breaks
// removed, characters on the end's paragraph by the length removed, never below 0).
TVekTextPos DropPositionAfterMove(const TVekTextPos &at, const TVekTextPos &start, const TVekTextPos &end);

// Makes the text box of a working page on a page view (nil when the view is no page view): its page, parent,
// size and read-only state come from the view. The document then registers it and has it read the texts.
QObject *CreateTextBoxFor(TVektesto &page, TVekPageModel &view);
// Installs CreateTextBoxFor as the document's text-box factory.
void InstallTextBoxFactory();
