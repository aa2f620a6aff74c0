/*
 * Puts an on-screen editor widget around a text model: the model holds paragraphs, layout and
 * selection, while the box turns Qt events into model calls and model changes into repaints,
 * scrolling and notices to the frame set. Positions travel as TVekTextPos values, which must be
 * resolved against the layout before their coordinates count; a negative Height marks one that has
 * no place on screen. A box is either the main box of a page, which drives the page's scroll bars,
 * or embedded in another box as a table or cell. The blinking caret shares its position with the
 * model, and one application-wide timer serves one caret at a time. Keys and mouse actions that
 * change text go through the BoxEditing hooks, so the same box serves a writer and a plain reader.
 */
#include "uVekboxView.h"

#include "document/EngineServices.h"
#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/DesktopOpen.h"
#include "foundation/OxClipbrd.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "foundation/uScreenCursors.h"
#include "platform/ByteStream.h"
#include "platform/HookSlots.h"
#include "platform/Messages.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"
#include "textbox/uVekTextAttributes.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace {

// Strict order of two text positions, paragraph first and character second: (1,9) comes before
// (2,0), while (2,5) is not before (2,5). The strictness lets callers build half-open ranges from
// it.
bool before(int paraA, int charA, int paraB, int charB)
{
    return paraA < paraB || (paraA == paraB && charA < charB);
}

// ---- the blink timer of the whole program

// Kept with the services: the timer belongs to the application and serves the caret started last.
struct BlinkState : plat::Service {
    // The timer is a child of the application object, which may delete it first. The QPointer then
    // reads null, and the delete in the destructor does nothing.
    QPointer<plat::Timer> timer;
    // Becomes null by itself when the caret is destroyed, so a late tick finds nobody to serve.
    QPointer<TVekcursor> served;
    ~BlinkState() override { delete timer.data(); }
};

BlinkState &blink()
{
    return plat::services().Get<BlinkState>();
}

// What a copy put on the clipboard when its formatted text left out Count pictures: one of them may go beside it as
// an image of its own (AsImage).
std::string PicturesLeftOutNote(int count, bool asImage)
{
    if (asImage)
        return count == 1 ? "Copied the text and its formatting, and its picture as an image."
                          : "Copied the text and its formatting, and one of its " + std::to_string(count) +
                                " pictures as an image.";
    return count == 1 ? "Copied the text and its formatting, without its picture."
                      : "Copied the text and its formatting, without its " + std::to_string(count) + " pictures.";
}

// Whether the writer's drag of a selected text is there: the reader has none (its slot is named absent there).
bool SelectionDragInstalled()
{
    if (!BoxEditing().StartDrag) {
        plat::ReportEmptyHook("BoxEditingHooks::StartDrag");
        return false;
    }
    return true;
}

} // namespace

// ---- TVekcursor

TVekcursor::TVekcursor(TVekbox *box, TVekTextPos *position, bool *blinking)
    : TOxTransCustomControl(box), box_(box), position_(position ? position : &ownPosition_),
      blinking_(blinking ? blinking : &ownBlinking_)
{
    // The caret must not catch clicks meant for the text under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    resize(1, 0);
    // The widget itself stays hidden: only its geometry is used, as the rectangle the box's
    // painter inverts while Drawn() holds.
    hide();
    position_->Paragraph = nullptr;
    // Marks the position as not laid out yet. Until a resolved position arrives, drawing,
    // repainting and scrolling all return early.
    position_->Height = -1;
}

// A caret going away stops the shared timer only if it is the one being served; another box's
// caret goes on blinking. The timer object stays for the next caret.
TVekcursor::~TVekcursor()
{
    if (OwnsTimer()) {
        blink().timer->setEnabled(false);
        blink().served = nullptr;
    }
}

plat::Timer *TVekcursor::BlinkTimer()
{
    return blink().timer;
}

// There is no timer until some caret has first asked to blink, so its existence is tested before
// the caret served.
bool TVekcursor::OwnsTimer() const
{
    return blink().timer && blink().served == this;
}

// Repaints the box under the caret's present geometry, so it has to run before the geometry
// changes if the old place is to be cleaned.
void TVekcursor::InvalidateSpot()
{
    if (box_ && position_->Height >= 0)
        box_->update(geometry());
}

void TVekcursor::HideCaret()
{
    if (!drawn_)
        return;
    // The flag changes before the repaint is asked for, because the paint reads Drawn() to decide
    // whether to invert the caret's rectangle.
    drawn_ = false;
    InvalidateSpot();
}

// Does nothing in the reader, for a caret already drawn, or for a position without a place in the
// layout.
void TVekcursor::DrawCaret()
{
    if (Identity().reader || drawn_ || position_->Height < 0)
        return;
    drawn_ = true;
    InvalidateSpot();
}

// Starts or stops the blinking and records the wish in the flag shared with the model. Starting
// takes the timer over from whichever caret had it and shows this caret at once if its box has the
// focus and is editable; stopping also wipes a drawn caret.
void TVekcursor::SetBlinking(bool value)
{
    BlinkState &b = blink();
    if (!value)
        KeepInView = 0;
    if (value) {
        if (!b.timer) {
            // Created on first use and kept from then on; later calls only switch it on and off
            // and change the caret it serves.
            b.timer = new plat::Timer(qApp);
            b.timer->setEnabled(false);
            b.timer->setInterval(BlinkInterval);
            // The callback captures no caret and looks up the one served at each tick, so the
            // timer can change hands without being set up again.
            b.timer->setOnTimer([] {
                if (TVekcursor *caret = blink().served)
                    caret->BlinkTick();
            });
        }
        b.served = this;
    }
    // A caret that does not own the timer leaves the one that does blinking.
    if (b.timer && (value || b.served == this))
        b.timer->setEnabled(value);
    *blinking_ = value;
    if (value)
        SetPosition(*position_, false);
    else
        HideCaret();
}

// KeepInView counts ticks. From 3 down to 1 each tick scrolls the caret into view, so the 3 set by
// EnsureVisible gives three more scrolls after its own. A value above 3 first waits: 5 passes two
// ticks without scrolling, then scrolls on the next three.
void TVekcursor::BlinkTick()
{
    if (Identity().reader)
        return;
    if (KeepInView > 3) {
        --KeepInView;
    } else if (KeepInView >= 1) {
        --KeepInView;
        ScrollIntoView();
    }
    Toggle();
    // An editable box whose caret is blinking takes the focus back on a tick if it has lost it and
    // CanFocusNow() agrees. Stopping the blinking is therefore what lets the focus rest elsewhere.
    if (OwnsTimer() && blink().timer->running() && box_ && !box_->IsReadOnly() && box_->CanFocusNow() &&
        !box_->hasFocus())
        box_->setFocus(Qt::OtherFocusReason);
}

// One half of a blink: each tick swaps drawn and hidden. A caret that has lost the timer to
// another, or whose timer is off, keeps the state it has.
void TVekcursor::Toggle()
{
    if (Identity().reader || !OwnsTimer() || !blink().timer->running())
        return;
    if (drawn_)
        HideCaret();
    else
        DrawCaret();
}

// Stores the position, moves the caret's rectangle there and draws it, the last only when the box
// is editable and focused. The position must already be resolved; use MoveToPos for one that is
// not.
void TVekcursor::SetPosition(const TVekTextPos &pos, bool scrollIntoView)
{
    // Worked on as a copy, since the caller's position may be *position_ itself, as it is when
    // SetBlinking calls.
    TVekTextPos p = pos;
    if (p.ParaIndex < 0) {
        p.ParaIndex = 0;
        // A negative paragraph index means the start of the text; with no paragraphs at all the
        // pointer stays null.
        p.Paragraph = box_ && !box_->Model().Paragraphs.empty() ? box_->Model().Paragraphs.front().get() : nullptr;
    }
    if (p.CharIndex < 0)
        p.CharIndex = 0;
    // The old spot is wiped while the geometry still describes it; after setGeometry the repaint
    // would miss it.
    HideCaret();
    *position_ = p;
    // An unresolved position is kept but cannot be placed, so the geometry stays as it was and
    // nothing is drawn.
    if (p.Height < 0)
        return;
    setGeometry(p.X, p.Y, CaretWidth, p.Height);
    if (box_ && box_->hasFocus() && box_->Editable()) {
        if (scrollIntoView)
            ScrollIntoView();
        DrawCaret();
    }
}

// Resolves the caller's position in place, so the caller gets the coordinates back too, then
// scrolls there if the box is focused and editable.
void TVekcursor::MoveToPos(TVekTextPos &pos)
{
    if (box_)
        box_->Model().ResolvePosition(pos);
    SetPosition(pos, true);
}

// Changes the stored position alone: the rectangle and a drawn caret stay put until SetPosition
// runs. Used where the caret is about to be hidden or is placed in a later step.
void TVekcursor::StorePosition(const TVekTextPos &pos)
{
    *position_ = pos;
}

// Paragraph and character index, with the negative values of an unset position read as 0.
std::pair<int, int> TVekcursor::GetPosition() const
{
    return {std::max(position_->ParaIndex, 0), std::max(position_->CharIndex, 0)};
}

void TVekcursor::EnsureVisible()
{
    // Beyond the scroll done right here, the next three ticks repeat it, provided this caret is
    // the one the timer serves.
    KeepInView = 3;
    ScrollIntoView();
}

void TVekcursor::ScrollIntoView()
{
    if (box_ && position_->Height >= 0)
        box_->ScrollRectIntoView(box_, position_->X, position_->Y, CaretWidth, position_->Height);
}

void TVekcursor::ScrollIntoViewCentered()
{
    if (!box_ || position_->Height < 0 || !box_->Page())
        return;
    const int top = std::max(position_->Y - 25, 0);
    // Asks for a rectangle as high as the view, so the page has to put its top exactly at the
    // view's top. With the caret at Y 1000 and a view 600 high, the rectangle runs from 975 to
    // 1575 and the page scrolls to 975, leaving 25 pixels above the caret.
    box_->ScrollRectIntoView(box_, position_->X, top, CaretWidth, box_->Page()->ClientHeight());
}

// ---- TVekbox: structure

TVekbox::TVekbox(TVekset *document, TextMeasurer &measurer, TVekPageModel *page, bool embedded, QWidget *parent)
    : TDragCustomControl(parent), model_(std::make_unique<TVekboxModel>(document, measurer, page, embedded)),
      page_(page)
{
    // From here on the model reports its changes to this box, which resizes, repaints and places
    // embedded controls in answer.
    model_->Observer = this;
    model_->Holder = this;
    // The caret works directly on the model's Caret and CaretBlinking. Writing either in the model
    // changes what the caret sees, but its rectangle follows only through SetPosition.
    caret_ = new TVekcursor(this, &model_->Caret, &model_->CaretBlinking);
    setAcceptDrops(true);
    // The pointer and the link hints follow the mouse without a button held.
    setMouseTracking(true);
    // The mark of a drop place gets no shared storage and uses its own, so moving it never
    // disturbs the model's caret.
    dropMark_ = new TVekcursor(this, nullptr, nullptr);
}

// Both carets are stopped first, while the model is still alive, because SetBlinking writes into
// the model's blinking flag. The observer goes next, so that the model cannot call back into a box
// being destroyed.
TVekbox::~TVekbox()
{
    caret_->SetBlinking(false);
    dropMark_->SetBlinking(false);
    model_->Observer = nullptr;
    // A box is in the page's registry only once GetUndoIndex has given it an index; otherwise
    // there is nothing to take out.
    if (model_->Page() && model_->RegistryIndex >= 0)
        if (auto *member = dynamic_cast<TUndoChainMember *>(model_->Page()))
            if (TVekundoIndiciList *registry = member->ChildRegistry())
                registry->Remove(this);
}

// The box of the page this box stands on: itself when it is not embedded, else the nearest
// ancestor that is not. An embedded box without such an ancestor gets null, which callers have to
// expect.
TVekbox *TVekbox::MainBox() const
{
    if (!IsEmbedded())
        return const_cast<TVekbox *>(this);
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *box = qobject_cast<TVekbox *>(w))
            if (!box->IsEmbedded())
                return box;
    return nullptr;
}

// Enters the box in the page's registry on the first request and keeps the index afterwards. When
// the page offers no registry the index stays negative, and the next call tries again.
int TVekbox::GetUndoIndex()
{
    if (model_->RegistryIndex < 0)
        if (auto *member = dynamic_cast<TUndoChainMember *>(model_->Page()))
            if (TVekundoIndiciList *registry = member->ChildRegistry())
                model_->RegistryIndex = registry->Add(this);
    return model_->RegistryIndex;
}

// The tile is built when first needed and kept as long as the model points to the same picture
// object; painting and IsOpaque share it.
const QPixmap &TVekbox::Tile() const
{
    if (tileOf_ != model_->BackPicture) {
        tileOf_ = model_->BackPicture;
        tile_ = TVekboxPainter::TileOf(model_->BackPicture);
    }
    return tile_;
}

bool TVekbox::IsOpaque() const
{
    if (model_->Transparent)
        return false;
    if (model_->BackPicture) {
        const QPixmap &tile = Tile();
        // A picture that gives no tile counts as opaque, like a plain back colour; a tile with an
        // alpha channel lets what lies behind show through.
        return tile.isNull() || !tile.hasAlphaChannel();
    }
    return true;
}

void TVekbox::SetBackColor(TColor color)
{
    if (color == model_->BackColor)
        return;
    model_->BackColor = color;
    update();
}

void TVekbox::SetBackPicture(TVekoggetto *picture)
{
    if (picture == model_->BackPicture)
        return;
    model_->BackPicture = picture;
    update();
}

void TVekbox::SetFixedBackground(bool on)
{
    if (on == model_->FixedBackground)
        return;
    model_->FixedBackground = on;
    update();
}

// Switches between editing and reading. The base class and the model keep separate flags, and both
// must change together. On going to read-only the focus is settled and the selection cleared
// before the child controls are switched, and the caret and spelling check stop after them.
void TVekbox::SetReadOnly(bool value)
{
    if (value == IsReadOnly())
        return;
    TDragCustomControl::SetReadOnly(value);
    model_->ReadOnly = value;
    if (value) {
        // A page object that holds the frame set's current control keeps the focus on the page.
        if (TVekFrameSetLink *fs = GetFrameSet())
            for (auto *w = qobject_cast<QWidget *>(fs->CurrentControl()); w && w != this; w = w->parentWidget())
                if (w->parentWidget() == this && qobject_cast<TDragCustomControl *>(w)) {
                    // The walk climbs from the current control to the page object standing
                    // directly on this box, and that object gets the focus.
                    w->setFocus(Qt::OtherFocusReason);
                    break;
                }
        ClearSelection();
    }
    // Only direct children are told: a child that is itself a box passes the change on to its own
    // children through this same method.
    for (TDragCustomControl *child : findChildren<TDragCustomControl *>(Qt::FindDirectChildrenOnly))
        child->SetReadOnly(value);
    if (value) {
        if (TVekPageModel *page = Page())
            page->StopSpellCheck();
        caret_->SetBlinking(false);
        // Going to preview: the marks of a check that will not run again go with it.
        if (const TVekFrameSetLink *fs = GetFrameSet(); fs && fs->StopSpellChecking())
            for (auto &p : model_->Paragraphs)
                p->SpellMarks.clear();
    }
    update();
}

void TVekbox::SetAnimated(bool value)
{
    if (value == IsAnimated())
        return;
    TDragCustomControl::SetAnimated(value);
    for (TDragCustomControl *child : findChildren<TDragCustomControl *>(Qt::FindDirectChildrenOnly))
        child->SetAnimated(value);
}

void TVekbox::SetLocked(bool value)
{
    if (value == IsLocked())
        return;
    TDragCustomControl::SetLocked(value);
    // The lock is not passed on to the child controls, unlike read-only and animation.
    update(); // the hatch of a locked box
}

// Makes this box the one being edited. Read-only and locked boxes refuse before anything changes;
// a table's own box skips the frame set and goes straight to caret and selection.
void TVekbox::Activate()
{
    if (IsReadOnly() || IsLocked())
        return;
    if (!IsTableBox()) {
        // Releases the freeze that SetFocus set while the focus was on its way.
        UnfreezeScroll();
        if (TVekFrameSetLink *fs = GetFrameSet()) {
            fs->DoRulerPosChanged(this);
            fs->ControlSelected(this);
            fs->SetCurrentControl(this);
        }
    }
    // A selection takes the place of the blinking caret, so its end is only scrolled into view;
    // without one the caret starts to blink.
    if (model_->SelectionExists)
        caret_->EnsureVisible();
    else
        caret_->SetBlinking(true);
    ShowSelection();
}

void TVekbox::Deactivate()
{
    if (!IsTableBox())
        if (TVekFrameSetLink *fs = GetFrameSet())
            fs->ControlDeselected(this);
    caret_->SetBlinking(false);
    dropMark_->SetBlinking(false);
    // A selection under way by mouse or keyboard does not survive the loss of the box.
    model_->MouseSelecting = false;
    model_->KeyboardSelecting = false;
    // The caret left the box (to another cell, another box, or for an undo): what is typed here next is a step
    // of its own, whatever was recorded meanwhile.
    model_->TextAttributes().TypingRun = model_->TextAttributes().DeletionRun = false;
}

// Brings the view back in line after the model has changed. Coordinates stored in the caret and
// the selection ends are stale after a new layout, so they are resolved first and everything drawn
// from them comes later.
void TVekbox::NotifyChanged()
{
    TVekboxModel &m = *model_;
    m.ResolvePosition(m.Caret);
    if (m.SelectionExists) {
        m.ResolvePosition(m.SelStart);
        m.ResolvePosition(m.SelEnd);
        m.SelectionShown = true;
    } else if (hasFocus()) {
        // The caret is shown only without a selection, and it blinks only if the box can be
        // edited.
        caret_->SetBlinking(Editable());
        caret_->EnsureVisible();
    }
    MarkSelectedControls();
    update();
    if (hasFocus())
        if (TVekFrameSetLink *fs = GetFrameSet()) {
            fs->SetCurrentControl(this);
            fs->SelectionChanged(this);
        }
}

void TVekbox::ScrollSelectionIntoView()
{
    const TVekboxModel &m = *model_;
    TVekTextPos from = m.GetSelStartPos(), to = m.GetSelEndPos();
    m.ResolvePosition(from);
    m.ResolvePosition(to);
    // If either end has no place in the layout, the page stays where it is.
    if (from.Height < 0 || to.Height < 0)
        return;
    // The end first, then the start, so the start stays in view when both do not fit.
    ScrollRectIntoView(this, to.X, to.Y, TVekcursor::CaretWidth, to.Height);
    ScrollRectIntoView(this, from.X, from.Y, TVekcursor::CaretWidth, from.Height);
}

void TVekbox::FocusWithCaret()
{
    if (Editable() && CanTakeFocus() && !hasFocus()) {
        setFocus(Qt::OtherFocusReason);
        // A window that is not active (a modal dialog has just closed and the window manager has not handed the
        // window back yet) sends the focus-in only later, as the window's own: the frame set learns of the box
        // now, or the command's end hands the focus back to the box it knew before.
        if (!hasFocus())
            Activate();
    }
    caret_->SetBlinking(true);
}

// Freezes only when the focus really has to move. A box that already has it gets no new
// activation, and Activate is what releases the freeze.
void TVekbox::SetFocus()
{
    if (!hasFocus())
        FreezeScroll();
    setFocus(Qt::OtherFocusReason);
}

// While frozen, GetClientRect reports a single pixel instead of the whole box, and the page's
// scroll margin is 1. A page scrolled to (0,300) gives pixel (1,301), just inside the visible
// corner; an embedded box at (40,200) in the main box gives (51,211). A second call before the
// release does nothing, so the saved margin is not overwritten by the 1.
void TVekbox::FreezeScroll()
{
    TVekPageModel *page = Page();
    if (frozen_ || !page)
        return;
    if (IsEmbedded()) {
        const TVekbox *main = MainBox();
        frozenOrigin_ = (main ? mapTo(main, QPoint(0, 0)) : pos()) + QPoint(10, 10);
    } else {
        frozenOrigin_ = QPoint(page->HorzScrollPos(), page->VertScrollPos());
    }
    frozenMargin_ = page->ScrollMargin();
    page->SetScrollMargin(1);
    frozen_ = true;
}

void TVekbox::UnfreezeScroll()
{
    if (!frozen_)
        return;
    // Cleared even when the page is gone, in which case there is no margin to restore.
    frozen_ = false;
    if (TVekPageModel *page = Page())
        page->SetScrollMargin(frozenMargin_);
}

QRect TVekbox::GetClientRect() const
{
    if (frozen_)
        return QRect(frozenOrigin_ + QPoint(1, 1), QSize(1, 1));
    return rect();
}

// The horizontal scrolling belongs to the page's main box; an embedded box moves along with it and
// reports 0 and its own width.
int TVekbox::GetHorzScrollPos() const
{
    return IsEmbedded() || !Page() ? 0 : Page()->HorzScrollPos();
}

int TVekbox::GetViewWidth() const
{
    return IsEmbedded() || !Page() ? width() : Page()->ClientWidth();
}

bool TVekbox::CaretOnObject() const
{
    const TVekboxModel &m = *model_;
    const int para = m.Caret.ParaIndex, ch = m.Caret.CharIndex;
    // The caret may be unset or point past the last paragraph, so the index is checked before it
    // is used.
    if (para < 0 || para >= static_cast<int>(m.Paragraphs.size()))
        return false;
    return m.Paragraphs[static_cast<std::size_t>(para)]->HasObjectAt(ch);
}

void TVekbox::SetModified()
{
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SetModified();
    if (TVekPageModel *page = Page())
        page->SetModified();
}

// Lays out a range of paragraphs again and puts the caret back on its text without scrolling.
// Out-of-range indices are clamped: in a text of ten paragraphs, -1 to 99 becomes 0 to 9, and a
// last before first becomes first.
void TVekbox::RelayoutParagraphs(int first, int last)
{
    TVekboxModel &m = *model_;
    if (m.Paragraphs.empty())
        return;
    first = std::clamp(first, 0, static_cast<int>(m.Paragraphs.size()) - 1);
    last = std::clamp(last, first, static_cast<int>(m.Paragraphs.size()) - 1);
    const TVekparag &a = *m.Paragraphs[static_cast<std::size_t>(first)];
    const TVekparag &b = *m.Paragraphs[static_cast<std::size_t>(last)];
    // The range's old bottom and top go in as arguments, read before the layout moves the
    // paragraphs.
    m.RelayoutRange(first, last, b.Bottom + 1, a.Top);
    m.ResolvePosition(m.Caret);
    caret_->SetPosition(m.Caret, false);
}

bool TVekbox::event(QEvent *e)
{
    constexpr unsigned WM_BOXREFIT = 0xAE69;
    if (const plat::WindowMessage *message = plat::asMessage(e, WM_BOXREFIT)) {
        // A wParam of 1 asks for the focus as well as the new fit.
        BoxRefit(message->wParam == 1);
        return true;
    }
    // Tab in a page's text being edited stays in the page: the window's focus chain would hand the keys that follow
    // to the tool bars' boxes. A table moves its cells' Tab to the next cell before it comes here. A dialog's code
    // box (a frame set in wrapper mode) is one field of its dialog, which Tab leaves.
    const TVekFrameSetLink *fs = e->type() == QEvent::KeyPress && Editable() ? GetFrameSet() : nullptr;
    if (fs && !fs->WrapperMode()) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
    }
    return TDragCustomControl::event(e);
}

// An embedded box that has changed size needs its surroundings laid out again. The parents are
// climbed until one holds the owner object in its text; boxes in between that do not know the
// object are passed over.
void TVekbox::BoxRefit(bool focus)
{
    if (!IsEmbedded())
        return;
    // The paragraph of the box (or table) that holds this box's object is laid out again.
    if (TVekoggetto *owner = model_->OwnerObject)
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *box = qobject_cast<TVekbox *>(w)) {
                const int index = box->Model().FindObjectParagraph(owner);
                if (index >= 0) {
                    box->RelayoutParagraphs(index, index);
                    break;
                }
            }
    if (focus && CanTakeFocus())
        setFocus(Qt::OtherFocusReason);
}

// ---- loading and the sizes that follow the text

void TVekbox::LoadFromPage()
{
    // Loads the page's text into the model and sets the caret at the start of the body. Without a
    // text in memory, or with a text of version 1, it returns early and TextLoaded is not set.
    TVektesto *text = model_->PageText;
    if (!text)
        return;
    if (vek::Page(*text).TextVersion() == 1) {
        ShowErrorBox("baco; testo ver 1 ancora pres in vekBox!");
        return;
    }
    // The texts are read from memory: a text still in the document file is loaded first.
    const auto memoryOf = [](TVekoggetto *object) { return object ? object->LoadedPrimary() : nullptr; };
    plat::MemoryStream *body = memoryOf(text);
    if (!body)
        return;
    // The stream is shared and may stand anywhere, so reading starts by going back to its
    // beginning.
    body->setPosition(0);
    TVekboxModel &m = *model_;
    // A width has to be there before the text is laid out; one already set is kept.
    if (m.LayoutWidth <= 0)
        m.LayoutWidth = Page() ? Page()->ClientWidth() : width();
    m.LoadText(0, body, memoryOf(text->Work().HeaderCopy.get()), memoryOf(text->Work().FooterCopy.get()));
    TVekTextPos start;
    // Header paragraphs come first in the list, so the body starts at index HeaderCount: with two
    // header paragraphs the caret goes to paragraph 2.
    start.ParaIndex = m.HeaderCount;
    start.CharIndex = 0;
    m.ResolvePosition(start);
    m.SetSelectionEnds(start, start);
    caret_->StorePosition(start);
    if (!IsEmbedded()) {
        SetVerticalRange(m.ContentHeight());
        // The box only grows to cover the text; a box already taller than a short text keeps its
        // height.
        resize(width(), std::max(height(), m.ContentHeight()));
    }
    if (TVekFrameSetLink *fs = GetFrameSet()) {
        fs->SetCurrentControl(this);
        fs->SelectionChanged(this);
    }
    m.TextLoaded = true;
    update();
}

void TVekbox::StorePageText()
{
    if (model_->PageText)
        model_->StoreText(*model_->PageText);
}

void TVekbox::SetVerticalRange(int contentHeight)
{
    // The whole content can be scrolled to, however tall: no range is capped.
    if (Page())
        Page()->SetVertRange(contentHeight);
}

// Sets the size of a box. Embedded boxes take the bounds as given. A main box gets at least the
// minimum width and is laid out again only if a width changed, no update is running and there are
// paragraphs; it then ends up covering the whole text.
void TVekbox::SetBounds(int left, int top, int w, int h)
{
    if (IsEmbedded()) {
        TDragCustomControl::SetBounds(left, top, w, h);
        return;
    }
    TVekboxModel &m = *model_;
    TVekPageModel *page = Page();
    w = std::max(w, MinimumWidth);
    const int clientWidth = page ? page->ClientWidth() : w;
    // Stays -1 when no new layout is made, which later skips the work on scroll ranges and caret.
    int contentHeight = -1;
    // A new width lays the text out again, but not the width the box keeps for text wider than the view: a view
    // whose height alone changes (tool bars come and go) costs no walk over every paragraph of a long page.
    if ((std::max({w, m.ContentWidth, clientWidth}) != width() || clientWidth != m.LayoutWidth) && m.UpdateCount == 0 &&
        !m.Paragraphs.empty()) {
        const int y = m.LayoutAll(std::max(clientWidth, MinimumWidth));
        // The empty margin under the last paragraph does not count as content to scroll to.
        contentHeight = y - m.Paragraphs.back()->BottomMargin();
        if (page) {
            page->SetHorzRange(m.ContentWidth > m.LayoutWidth ? m.ContentWidth : 0);
            // Text that fits the view has nothing to scroll to sideways, so an old offset must not
            // remain.
            if (m.ContentWidth <= m.LayoutWidth)
                page->SetHorzScrollPos(0);
        }
    }
    // Whatever the view asks, the box covers the text as the last layout left it: what lies outside the box can be
    // neither seen nor clicked.
    w = std::max({w, m.ContentWidth, clientWidth});
    h = std::max(h, m.ContentHeight());
    TDragCustomControl::SetBounds(left, top, w, h);
    if (contentHeight >= 0) {
        if (page) {
            const int oldRange = page->VertRange();
            const int oldPosition = page->VertScrollPos();
            SetVerticalRange(contentHeight);
            // Keeps the distance to the end of the range: at position 400 of 1000, a new range of
            // 1200 puts the page at 600.
            page->SetVertScrollPos(std::max(page->VertRange() + oldPosition - oldRange, 0));
        }
        m.ResolvePosition(m.Caret);
        caret_->SetPosition(m.Caret, false);
        if (hasFocus())
            if (TVekFrameSetLink *fs = GetFrameSet())
                fs->DoRulerPosChanged(this);
    }
}

// An embedded box takes exactly the model's width. A main box only grows, and the page's
// horizontal range is 0 as long as the text fits the layout width.
void TVekbox::ContentWidthChanged()
{
    TVekboxModel &m = *model_;
    if (IsEmbedded()) {
        resize(m.BoxWidth, height());
    } else {
        if (Page())
            Page()->SetHorzRange(m.ContentWidth > m.LayoutWidth ? m.ContentWidth : 0);
        if (m.ContentWidth > width())
            resize(m.ContentWidth, height());
    }
    // The change may have pushed the caret out of view while typing; with a selection the view is
    // left alone.
    if (hasFocus() && Editable() && !m.SelectionExists)
        caret_->ScrollIntoView();
}

void TVekbox::ContentHeightChanged(int)
{
    TVekboxModel &m = *model_;
    if (IsEmbedded()) {
        resize(width(), m.BoxHeight);
        return;
    }
    const int content = m.ContentHeight();
    TVekPageModel *page = Page();
    if (page) {
        // The scroll position keeps its distance from the end of the range.
        const int oldRange = page->VertRange();
        const int oldPosition = page->VertScrollPos();
        SetVerticalRange(content);
        // With the range going from 1000 to 500 at position 400, the distance of 600 to the end no
        // longer fits, and the page goes to 0 instead of -100.
        page->SetVertScrollPos(std::max(page->VertRange() - (oldRange - oldPosition), 0));
    }
    const int wanted = std::max(content, page ? page->ClientHeight() : 0);
    // The box never shrinks here: the greater of content and view is wanted, and only a larger
    // value than the present height counts.
    if (wanted > height())
        resize(width(), wanted);
}

// Both rows are included: 10 to 19 repaints ten rows. A bottom above the top means there is
// nothing to repaint.
void TVekbox::InvalidateRows(int top, int bottom)
{
    if (bottom >= top)
        InvalidateWindowRect(QRect(0, top, width(), bottom - top + 1), false);
}

// Puts the control of an embedded object at the place the layout found for it. Objects without a
// widget are skipped.
void TVekbox::PlaceEmbedded(TVekoggetto &object, int x, int y)
{
    auto *control = qobject_cast<QWidget *>(object.Control());
    if (!control)
        return;
    auto *pageControl = qobject_cast<TDragCustomControl *>(control);
    // Reparenting is done only when needed, because Qt hides a widget that gets a new parent; the
    // setVisible further down brings it back.
    if (control->parentWidget() != this)
        control->setParent(this);
    if (auto *t = qobject_cast<TOxTransCustomControl *>(control))
        t->SetBounds(x, y, control->width(), control->height());
    else
        control->move(x, y);
    if (pageControl)
        pageControl->PlacedByBox();
    control->update();
    control->setVisible(true);
    // The focus is given last, when the control stands in its place and is visible.
    if (pageControl && pageControl->AsksForFocus() && pageControl->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

// Gives the border of each embedded control its selected state. The range is half open: a
// selection from character 3 to 5 marks objects at 3 and 4, not at 5. Controls outside it are
// unmarked in the same pass, so this also has to run after a selection has gone.
void TVekbox::MarkSelectedControls()
{
    const TVekboxModel &m = *model_;
    const bool shown = m.SelectionShown && m.SelectionExists;
    const TVekTextPos from = m.GetSelStartPos(), to = m.GetSelEndPos();
    for (int i = 0; i < static_cast<int>(m.Paragraphs.size()); ++i) {
        const TVekparag &p = *m.Paragraphs[static_cast<std::size_t>(i)];
        // A paragraph without objects ends the loop at once, which spares a long text the walk
        // over its characters.
        for (int k = 0; k < p.Length() && !p.Objects.empty(); ++k) {
            if (p.Chars[static_cast<std::size_t>(k)].ObjectIndex < 0)
                continue;
            TVekoggetto *object = p.ObjectAt(k);
            auto *control = qobject_cast<TDragCustomControl *>(object ? object->Control() : nullptr);
            if (!control)
                continue;
            const bool inSelection =
                shown && !before(i, k, from.ParaIndex, from.CharIndex) && before(i, k, to.ParaIndex, to.CharIndex);
            control->BorderGroup()->SetSelectedLocked(inSelection);
        }
    }
}

// ---- painting

void TVekbox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    PaintRect(painter, event->rect());
}

TVekboxPaintOptions TVekbox::PaintOptions() const
{
    TVekboxPaintOptions o;
    o.Width = width();
    o.Height = height();
    o.ReadOnly = IsReadOnly();
    o.Locked = IsLocked();
    o.SetColors(palette());
    if (IsEmbedded()) {
        TVekFrameSetLink *fs = const_cast<TVekbox *>(this)->GetFrameSet();
        // The frame of an embedded box follows the frame set's wish to show boundaries, but a
        // locked box has none, and neither has a box of frame width 0 in a read-only frame set.
        o.ShowFrame = fs && fs->ShowBoundaries() && !IsLocked() && !(model_->FrameWidth == 0 && fs->IsReadOnly());
        o.TableFrame = IsTableBox();
    }
    if (model_->BackPicture) {
        o.Tile = Tile();
        o.TileOrigin = TileOrigin(o.Tile.size());
    }
    // The caret and the drop mark are painted as inverted rectangles, each only in the drawn half
    // of its blink.
    for (TVekcursor *c : {caret_, dropMark_})
        if (c->Drawn())
            o.Inverted.push_back(c->geometry());
    // Embedded objects show through their controls, which paint themselves.
    o.DrawObject = [](QPainter &, TVekoggetto &object, const QRect &) {
        return qobject_cast<QWidget *>(object.Control()) != nullptr;
    };
    return o;
}

void TVekbox::PaintRect(QPainter &painter, const QRect &rect)
{
    TVekboxPainter(*model_).Paint(painter, rect, PaintOptions());
}

// Finds where the background tiles start. Without a fixed background or a page, a main box starts
// at its own corner; a fixed one starts at the scroll position and so stands still while the text
// moves.
QPoint TVekbox::TileOrigin(QSize tile) const
{
    QPoint origin(0, 0);
    TVekset *document = model_->Document();
    if (IsEmbedded()) {
        const bool atCorner = document && document->Header().cellPicturesAtOrigin();
        if (!atCorner) {
            // The page's tiling grid continued across the box.
            const TVekbox *main = MainBox();
            QPoint mainOrigin(0, 0);
            if (main && main->Model().FixedBackground && main->Page())
                mainOrigin = QPoint(main->Page()->HorzScrollPos(), main->Page()->VertScrollPos());
            const QPoint offset = main ? mapTo(main, QPoint(0, 0)) : pos();
            // With the main box's tiles starting at (0,300) and this box at (40,120), the grid
            // starts at (-40,180) in this box's coordinates, so both patterns meet without a seam.
            origin = mainOrigin - offset;
        }
    } else if (model_->FixedBackground && Page()) {
        origin = QPoint(Page()->HorzScrollPos(), Page()->VertScrollPos());
    }
    return TVekboxPainter::GridCorner(origin, tile);
}

// ---- caret and selection

void TVekbox::SetSelectionEnds(const TVekTextPos &start, const TVekTextPos &end)
{
    // The model takes the ends; the caret then goes to the start of the selection, whichever way
    // it was made, and stops blinking if the selection is not empty. Nothing is repainted here,
    // which is left to SetSelection and the mouse code.
    model_->SetSelectionEnds(start, end);
    TVekTextPos at = start;
    model_->ResolvePosition(at);
    caret_->StorePosition(at);
    if (model_->SelectionExists)
        caret_->SetBlinking(false);
}

// Replaces the selection on screen. The old one is hidden before the ends change, because the area
// to repaint is worked out from the ends still stored. Equal ends leave no selection and bring the
// caret back in a focused, editable box.
void TVekbox::SetSelection(const TVekTextPos &start, const TVekTextPos &end)
{
    caret_->HideCaret();
    HideSelection();
    SetSelectionEnds(start, end);
    if (!model_->SelectionExists && hasFocus() && Editable())
        caret_->SetBlinking(true);
    ShowSelection();
}

// Hiding comes first: once the model has dropped the ends, the area to repaint would be unknown.
void TVekbox::ClearSelection()
{
    HideSelection();
    model_->ClearSelection();
    MarkSelectedControls();
}

void TVekbox::HideSelection()
{
    if (!model_->SelectionExists && !model_->SelectionShown)
        return;
    // The flag goes down before the repaint is asked for, so that the text comes back without its
    // highlight.
    model_->SelectionShown = false;
    DrawSelection(model_->SelStart, model_->SelEnd, false);
}

void TVekbox::ShowSelection()
{
    if (!model_->SelectionExists)
        return;
    model_->SelectionShown = true;
    DrawSelection(model_->SelStart, model_->SelEnd, false);
}

// Does not paint but marks the area between two positions for repainting, so it serves for
// showing, hiding and changing a selection alike. The positions are copies, which lets it swap and
// resolve them without touching the caller's.
void TVekbox::DrawSelection(TVekTextPos start, TVekTextPos end, bool viaParent)
{
    MarkSelectedControls();
    // A selection dragged backwards has its end before its start.
    if (before(end.ParaIndex, end.CharIndex, start.ParaIndex, start.CharIndex))
        std::swap(start, end);
    model_->ResolvePosition(start);
    model_->ResolvePosition(end);
    if (start.Height < 0 || end.Height < 0)
        return;
    TVekPageModel *page = Page();
    std::vector<QRect> rects;
    if (start.ParaIndex == end.ParaIndex && start.LineIndex == end.LineIndex) {
        rects.emplace_back(start.X, start.Y, end.X - start.X, start.Height);
    } else {
        // Over several lines the area is made of three parts. From X 50 on a line at Y 100, 20
        // high, to X 80 on the line at Y 160, in a box 600 wide: 50 to 600 on the first line, the
        // full width from 120 to 160, and 0 to 80 on the last.
        rects.emplace_back(start.X, start.Y, width() - start.X, start.Height);
        // The lines between, within the visible part of a page's main box only.
        QRect between(0, start.Y + start.Height, width(), end.Y - (start.Y + start.Height));
        if (!IsEmbedded() && page)
            between &= QRect(page->HorzScrollPos(), page->VertScrollPos(), page->ClientWidth(), page->ClientHeight());
        if (between.height() > 0)
            rects.push_back(between);
        rects.emplace_back(0, end.Y, end.X, end.Height);
    }
    for (QRect r : rects) {
        // One pixel more on both sides; an empty range thus still repaints a strip two pixels
        // wide.
        r.adjust(-1, 0, 1, 0);
        if (viaParent)
            InvalidateTransparent(this, r);
        else
            InvalidateWindowRect(r, false);
    }
    if (page)
        page->RefreshFrameSets();
}

void TVekbox::RestoreSelectionState(plat::Stream &in)
{
    // The old highlight has to be wiped while the model still has the old ends, before the stream
    // replaces them.
    HideSelection();
    model_->RestoreSelectionState(in);
    caret_->SetPosition(model_->Caret, false);
    // Passes the restored flag back through the caret, so that the timer really starts or stops to
    // match it.
    caret_->SetBlinking(model_->CaretBlinking);
    if (model_->SelectionShown)
        DrawSelection(model_->SelStart, model_->SelEnd, false);
}

void TVekbox::CaretToStart()
{
    CaretToStartImpl(true);
}

TVekbox *TVekbox::CaretToStartNoFocus()
{
    return CaretToStartImpl(false);
}

TVekbox *TVekbox::CaretToStartImpl(bool focus)
{
    // Moves the caret to the first body paragraph, with or without taking the focus. If that
    // paragraph is a table, it goes on into the first cell in the same way and returns the table's
    // box; otherwise it returns null.
    TVekboxModel &m = *model_;
    ClearSelection();
    bool focusedHere = false;
    if (focus && CanTakeFocus() && Editable() && !hasFocus()) {
        setFocus(Qt::OtherFocusReason);
        // Remembered because hasFocus() may still be false after setFocus in a window that is not
        // active.
        focusedHere = true;
    }
    TVekTextPos start;
    start.ParaIndex = m.HeaderCount;
    start.CharIndex = 0;
    m.ResolvePosition(start);
    SetSelectionEnds(start, start);
    caret_->SetPosition(m.Caret, true);
    if (m.IsTableParagraph(m.HeaderCount)) {
        TVekoggetto *table = m.Paragraphs[static_cast<std::size_t>(m.HeaderCount)]->GetTableObject();
        auto *tableBox = qobject_cast<TVekbox *>(table ? table->Control() : nullptr);
        if (TVekbox *cell = tableBox ? tableBox->FirstCell() : nullptr) {
            if (focus)
                cell->CaretToStart();
            else
                cell->CaretToStartNoFocus();
        }
        // The caret of this box is not started, because the cell's caret is the one in use.
        return tableBox;
    }
    if (focusedHere || hasFocus())
        caret_->SetBlinking(true);
    return nullptr;
}

// Scrolls the page as little as needed to show a rectangle given in a control's own coordinates.
// The control must be the main box or lie inside it, otherwise nothing happens.
void TVekbox::ScrollRectIntoView(QWidget *control, int x, int y, int w, int h)
{
    TVekPageModel *page = Page();
    if (!page || !control)
        return;
    TVekbox *main = MainBox();
    if (!main || (control != main && !main->isAncestorOf(control)))
        return;
    const QPoint at = control->mapTo(main, QPoint(x, y));
    const int hp = page->HorzScrollPos(), vp = page->VertScrollPos();
    const int cw = page->ClientWidth(), ch = page->ClientHeight();
    // A rectangle already fully visible causes no movement at all.
    if (QRect(hp, vp, cw, ch).contains(QRect(at, QSize(w, h))))
        return;
    if (at.x() < hp)
        page->SetHorzScrollPos(at.x());
    else if (at.x() + w > hp + cw)
        page->SetHorzScrollPos(at.x() + w - cw);
    // With a view 600 high at position 0, a rectangle at Y 700 and 20 high moves the page to 120,
    // which puts its lower edge at the view's bottom. One above the view is brought to the top
    // edge.
    if (at.y() < vp)
        page->SetVertScrollPos(at.y());
    else if (at.y() + h > vp + ch)
        page->SetVertScrollPos(at.y() + h - ch);
}

// ---- the document's factory

QObject *CreateTextBoxFor(TVektesto &page, TVekPageModel &view)
{
    // Builds the main box for a page view, or returns null when the view has no widget to hold it.
    // The box becomes a child of that widget, which then owns it.
    auto *parent = qobject_cast<QWidget *>(view.PageObject());
    if (!parent)
        return nullptr;
    auto *box = new TVekbox(page.Set, ScreenMeasurer(), &view, false, parent);
    // Only the link to the text is made here; the text itself is read by LoadFromPage.
    box->Model().PageText = &page;
    box->SetReadOnly(view.IsReadOnly());
    box->SetAnimated(view.IsAnimated());
    box->SetBounds(0, 0, view.ClientWidth(), view.ClientHeight());
    box->show();
    return box;
}

// Hands the document engine the function that makes text boxes, so the engine needs no knowledge
// of the widget class. It has to run before the engine can open a page with such a box.
void InstallTextBoxFactory()
{
    Engine().TextBoxes = [](TVektesto &page, TVekPageModel &view) { return CreateTextBoxFor(page, view); };
}

// ---- keyboard, mouse and clipboard

BoxEditingHooks &BoxEditing()
{
    return plat::services().Get<BoxEditingHooks>();
}

// The common end of an edit: the caret is placed by the new layout, and it blinks and is scrolled
// to only in a focused box. The frame set hears of it last, when everything is up to date.
void TVekbox::TextEdited()
{
    TVekboxModel &m = *model_;
    m.ResolvePosition(m.Caret);
    caret_->SetPosition(m.Caret, hasFocus());
    caret_->SetBlinking(!m.SelectionExists && hasFocus() && Editable());
    MarkSelectedControls();
    update();
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SelectionChanged(this);
}

// Carries out a movement key, with Shift extending the selection. The model decides where the
// caret goes and says in CellExit whether the move left a cell or met a table; the caret then goes
// on there, but not with Shift held. The CellExit values are tested as ranges, so their order in
// the enumeration matters.
void TVekbox::MoveKey(TVekKeyMove move, bool ctrl, bool shift)
{
    TVekboxModel &m = *model_;
    TVekTextAttributes &attributes = m.TextAttributes();
    // Moving the caret ends a run of typing or deleting, so that what follows is recorded as a
    // step of its own.
    attributes.TypingRun = attributes.DeletionRun = false;
    caret_->HideCaret();
    const bool hadSelection = m.SelectionExists;
    // Saved before the move, since the model may drop the selection and the area it covered still
    // has to be repainted.
    const TVekTextPos oldStart = m.SelStart, oldEnd = m.SelEnd;
    const TVekKeyMoveResult r = m.ApplyKeyMove(move, ctrl, shift);
    attributes.ClearPending();
    if (r.Redraw)
        DrawSelection(r.From, r.To, false);
    else if (hadSelection && !m.SelectionExists)
        DrawSelection(oldStart, oldEnd, false);
    m.SelectionShown = m.SelectionExists;
    m.ResolvePosition(m.Caret);
    caret_->SetPosition(m.Caret, true);
    caret_->SetBlinking(!m.SelectionExists && Editable() && hasFocus());
    MarkSelectedControls();
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SelectionChanged(this);
    // A move out of a cell goes on in the neighbouring cell of its table.
    if (!shift && m.CellExit >= ceLeftOut && m.CellExit <= ceDownOut)
        if (auto *table = qobject_cast<TVekbox *>(parentWidget()); table && table->IsTableBox())
            table->LeaveCell(*this, m.CellExit);
    // A move that met a table's paragraph goes on inside the table.
    if (!shift && m.CellExit >= ceLeftIntoTable && m.CellExit <= ceDownIntoTable && m.Caret.Paragraph)
        if (TVekoggetto *object = m.Caret.Paragraph->GetTableObject())
            if (auto *table = qobject_cast<TVekbox *>(object->Control()); table && table->IsTableBox()) {
                const TVekparag &p = *m.Caret.Paragraph;
                ScrollRectIntoView(this, 0, p.Top, 1, std::max(p.Bottom - p.Top, 1)); // the table's paragraph
                table->EnterTable(m.CellExit);
            }
}

// Keys are ignored while the model is being updated. A box that cannot be edited only scrolls; in
// an editable one the editing hook has first choice, then come movement, Ctrl+C and F2, and the
// base class gets the rest.
void TVekbox::keyPressEvent(QKeyEvent *e)
{
    TVekboxModel &m = *model_;
    if (m.UpdateCount > 0)
        return;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (!Editable()) {
        // A box that reads only scrolls its page.
        TVekPageModel *page = Page();
        const auto scroll = [&](int dx, int dy) {
            if (!page)
                return;
            if (dx)
                page->SetHorzScrollPos(std::max(page->HorzScrollPos() + dx, 0));
            if (dy)
                page->SetVertScrollPos(std::max(page->VertScrollPos() + dy, 0));
        };
        // A page step keeps 20 pixels of the old view in sight: a view 500 high moves by 480. The
        // lower limit of 10 keeps a very low view from standing still or moving backwards.
        const int pageStep = page ? std::max(page->ClientHeight() - 20, 10) : 10;
        switch (e->key()) {
        case Qt::Key_PageUp: scroll(0, -pageStep); return;
        case Qt::Key_PageDown: scroll(0, pageStep); return;
        case Qt::Key_Left: scroll(-10, 0); return;
        case Qt::Key_Right: scroll(10, 0); return;
        case Qt::Key_Up: scroll(0, -10); return;
        case Qt::Key_Down: scroll(0, 10); return;
        case Qt::Key_C:
            if (ctrl)
                return; // swallowed
            break;
        default: break;
        }
        TDragCustomControl::keyPressEvent(e);
        return;
    }
    // A true answer means the hook has used the key, and nothing below may act on it again.
    if (plat::CallSlot("BoxEditingHooks::EditKey", BoxEditing().EditKey, *this, e))
        return;
    static constexpr struct {
        int key;
        TVekKeyMove move;
    } moves[] = {{Qt::Key_PageUp, TVekKeyMove::PageUp}, {Qt::Key_PageDown, TVekKeyMove::PageDown},
                 {Qt::Key_End, TVekKeyMove::End},       {Qt::Key_Home, TVekKeyMove::Home},
                 {Qt::Key_Left, TVekKeyMove::Left},     {Qt::Key_Up, TVekKeyMove::Up},
                 {Qt::Key_Right, TVekKeyMove::Right},   {Qt::Key_Down, TVekKeyMove::Down}};
    for (const auto &k : moves)
        if (e->key() == k.key) {
            MoveKey(k.move, ctrl, shift);
            return;
        }
    if (ctrl && e->key() == Qt::Key_C) {
        CopyToClipboard();
        return;
    }
    // F2 opens the link under the caret. Internet links go straight to the desktop, except those
    // with one of the three prefixes, which go through the frame set like other kinds of link. The
    // key is used up even without a link.
    if (e->key() == Qt::Key_F2) {
        const ObjectId link = m.LinkAt(m.Caret);
        TVekoggetto *object = link == NoObject ? nullptr : m.LinkObject(link);
        if (object && object->Kind == internetLink) {
            const std::string address = vek::Link(*object).Address();
            if (!plat::startsWithText(address, "pellio:") && !plat::startsWithText(address, "prog:") &&
                !plat::startsWithText(address, "run:")) {
                OpenAddressOnDesktop(address);
                return;
            }
        }
        if (link != NoObject)
            FollowLink(link);
        return;
    }
    TDragCustomControl::keyPressEvent(e);
}

// Clears the selection and stops the caret before the frame set is asked to open the target. A
// link number with no object behind it does only this much.
void TVekbox::FollowLink(ObjectId linkId)
{
    ClearSelection();
    caret_->SetBlinking(false);
    TVekoggetto *object = model_->LinkObject(linkId);
    if (TVekFrameSetLink *fs = GetFrameSet(); fs && object)
        fs->FollowLink(this, object);
}

// Selects the object a control belongs to, and returns false when the control has no object or the
// object is not in this text.
bool TVekbox::SelectControl(QWidget *control)
{
    const auto *objectControl = dynamic_cast<const TObjectControl *>(control);
    const TVekoggetto *object = objectControl ? objectControl->BoundObject() : nullptr;
    // A control standing elsewhere is looked for in every paragraph.
    const QPoint at = control && control->parentWidget() == this ? control->pos() : QPoint(-20000, 0);
    TVekTextPos from;
    if (!object || !model_->FindControlPosition(object, at.x(), at.y(), from))
        return false;
    TVekTextPos to = from;
    // An object takes up one character in the text, so the selection covers just that one.
    ++to.CharIndex;
    SetSelection(from, to);
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SelectionChanged(this);
    if (CanTakeFocus() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    return true;
}

// Puts the selection on the clipboard in several forms at once: the program's own format, RTF
// under two names, an image and plain text. Nothing happens without a selection or in a document
// that forbids copying.
void TVekbox::CopyToClipboard()
{
    TVekboxModel &m = *model_;
    TVekset *document = m.Document();
    if (!document || document->Header().copyDisabled() || !m.SelectionExists)
        return;
    std::string stream, text;
    TSelectionRtf rich;
    std::shared_ptr<TVekpicture> picture;
    {
        // The block limits the busy cursor and the model's update to the gathering of data; both
        // have ended before the clipboard is opened.
        plat::BusyScope hourglass;
        TVekboxModel::UpdateScope update(m);
        plat::MemoryStream out;
        picture = m.TextAttributes().SaveSelection(out, 0);
        stream = out.data();
        text = m.TextAttributes().SelectionToText();
        rich = m.TextAttributes().SelectionToRtf();
        // The converter ends its text with a zero byte; other programs take the bytes as they are.
        while (!rich.Rtf.empty() && rich.Rtf.back() == '\0')
            rich.Rtf.pop_back();
    }
    TVekFrameSetLink *fs = GetFrameSet();
    TOxClipboard &clipboard = OxClipboard();
    clipboard.Open();
    // A frame set in wrapper mode copies plain text only. Other programs take a selected picture as an image.
    bool pictureAsImage = false;
    if (!fs || !fs->WrapperMode()) {
        clipboard.SetStream(ObjectsClipFormat, stream);
        if (picture) {
            picture->CopyToClipboard();
            pictureAsImage = !picture->Image().isNull();
        }
        if (!rich.Rtf.empty()) {
            clipboard.SetStream(RtfClipFormat, rich.Rtf);
            clipboard.SetStream(RtfAltClipFormat, rich.Rtf);
        }
    }
    clipboard.SetText(text, document->CodePage());
    clipboard.Close();
    if (fs) {
        fs->SelectionChanged(this);
        // Said once the copy is done and the page drawn again, in the window's status line: a box would stop the
        // reader for what is no fault of theirs.
        if (rich.PicturesLeftOut > 0 && !fs->WrapperMode())
            fs->ShowNote(PicturesLeftOutNote(rich.PicturesLeftOut, pictureAsImage));
    }
}

// Finds the text position at a point, first in the mode asked for and then in mode 5. A request
// already made in mode 5 is not repeated.
bool TVekbox::HitAt(QPoint point, TVekTextPos &pos, int mode) const
{
    if (model_->HitTest(mode, point.x(), point.y(), pos))
        return true;
    return mode != 5 && model_->HitTest(5, point.x(), point.y(), pos);
}

// Records a press for the move and release that follow. A press on the selection may become a
// drag, so the selection stays for now; a left press elsewhere clears it and puts the caret there.
void TVekbox::mousePressEvent(QMouseEvent *e)
{
    TVekboxModel &m = *model_;
    if (m.UpdateCount > 0 || DoubleClicked)
        return;
    TVekTextPos hit;
    if (!HitAt(e->position().toPoint(), hit)) {
        TDragCustomControl::mousePressEvent(e);
        return;
    }
    // The body position takes the press; the paragraph really under the point (a header's or footer's too) says
    // which part was pressed.
    TVekTextPos under;
    PressPart = HitAt(e->position().toPoint(), under, 5) ? under.Paragraph->Mark
                                                         : m.Paragraphs[static_cast<std::size_t>(hit.ParaIndex)]->Mark;
    // While editing, locked boxes and paragraphs with a Mark other than 0 leave the press to the
    // base class. A read-only box takes it, so its text can be selected and its links followed
    // everywhere.
    if (!IsReadOnly() && (IsLocked() || PressPart != 0)) {
        TDragCustomControl::mousePressEvent(e);
        return;
    }
    m.TextAttributes().TypingRun = m.TextAttributes().DeletionRun = false;
    // Worked out before ClearSelection below can remove the selection it asks about.
    const bool inSelection = m.SelectionShown && m.PositionInSelection(hit);
    const bool right = e->button() == Qt::RightButton;
    PressedInSelection = inSelection && Editable() && SelectionDragInstalled();
    PressButton = e->button();
    if (!right && !inSelection)
        ClearSelection();
    // A right press outside an existing selection leaves the selection, the caret and the anchor
    // as they are.
    if (!(right && !inSelection && m.SelectionExists)) {
        PressPoint = e->position().toPoint();
        // The screen position is kept besides the local one, so that movement is measured
        // correctly even if the box scrolls under the pointer.
        PressScreen = e->globalPosition().toPoint();
        Anchor = hit;
        Pressed = true;
        if (!inSelection) {
            m.SetSelectionEnds(hit, hit);
            m.ResolvePosition(m.Caret);
            caret_->StorePosition(m.Caret);
        }
        if (CanTakeFocus())
            setFocus(Qt::MouseFocusReason);
        caret_->SetBlinking(false);
    }
}

// With a press under way, moves far enough to count start a text drag or extend the selection.
// Otherwise the method only chooses the pointer and the link hint for the place under the mouse.
void TVekbox::mouseMoveEvent(QMouseEvent *e)
{
    TVekboxModel &m = *model_;
    if (m.UpdateCount > 0 || DoubleClicked)
        return;
    const QPoint point = e->position().toPoint();
    const QPoint moved = e->globalPosition().toPoint() - PressScreen;
    // A hand that trembles is no drag: the pointer has to travel more than 4 pixels in one
    // direction, so 4 is still a click and 5 is not.
    if (Pressed && !m.MouseSelecting && (std::abs(moved.x()) > 4 || std::abs(moved.y()) > 4)) {
        if (PressedInSelection) {
            // The press is over for this box before the drag starts, so a later move or release
            // does not treat it as a click or a selection.
            Pressed = PressedInSelection = false;
            // Takes the state of the Ctrl key, in spite of the field's name.
            DragShift = e->modifiers() & Qt::ControlModifier;
            BoxEditing().StartDrag(*this);
            return;
        }
        m.MouseSelecting = true;
        m.TextAttributes().ClearPending();
    }
    TVekTextPos hit;
    if (m.MouseSelecting) {
        if (!HitAt(point, hit, PressPart == 0 ? 4 : 5))
            return;
        // Kept because only the text between the old and the new end changes its look; the repaint
        // further down covers just that part.
        const TVekTextPos oldEnd = m.SelEnd;
        m.SelStart = Anchor;
        m.SelEnd = hit;
        // Coming back to the anchor leaves no selection, though the mouse goes on selecting.
        m.SelectionExists = !(Anchor.ParaIndex == hit.ParaIndex && Anchor.CharIndex == hit.CharIndex);
        m.SelectionShown = m.SelectionExists;
        m.ResolvePosition(m.SelStart);
        m.ResolvePosition(m.SelEnd);
        m.Caret = m.SelEnd;
        caret_->StorePosition(m.Caret);
        DrawSelection(oldEnd, hit, false);
        caret_->EnsureVisible();
        return;
    }
    // The pointer tells links from text.
    const bool overLink = HitAt(point, hit) && hit.X <= point.x() && point.x() < hit.Spare &&
                          m.LinkAt(hit) != NoObject && hit.CharIndex < hit.Paragraph->Length();
    // Editable text of the body inside the shown selection can be dragged.
    const bool plain = IsReadOnly() || (hit.Paragraph && hit.Paragraph->Mark != 0);
    const bool draggable = !plain && m.SelectionShown && m.PositionInSelection(hit) && SelectionDragInstalled();
    if (overLink) {
        setCursor(draggable ? QCursor(Qt::DragMoveCursor) : ScreenCursor(plain ? crs::HandPoint : crs::EditHand));
        if (TVekoggetto *object = m.LinkObject(m.LinkAt(hit)))
            setToolTip(CodecOf(object->Set).Decode(object->Description()));
    } else {
        setToolTip(QString());
        setCursor(draggable ? QCursor(Qt::DragMoveCursor) : plain ? QCursor(Qt::ArrowCursor) : EditTextCursor());
    }
}

// Ends a press. The cases are tried in a fixed order: double click, no press recorded, press
// inside the selection, end of a mouse selection, link, and last the menu or the caret. Each of
// the earlier ones returns, except a right click in the selection, which goes on to the menu.
void TVekbox::mouseReleaseEvent(QMouseEvent *e)
{
    TVekboxModel &m = *model_;
    // With a press at (30,40) in the box and a pointer that moved 2 pixels right on the screen,
    // the click counts at (32,40), however far the page scrolled meanwhile.
    LastReleaseScreen = e->globalPosition().toPoint();
    // A click lands on the text it was pressed on, even when the box moved in between.
    const QPoint point = Pressed ? PressPoint + (LastReleaseScreen - PressScreen) : e->position().toPoint();
    TVekTextPos hit;
    if (DoubleClicked) {
        // Reset before the first return, because presses and moves are ignored as long as the flag
        // is set.
        DoubleClicked = false;
        Pressed = false;
        if (!HitAt(point, hit))
            return;
        const ObjectId link = m.LinkAt(hit);
        // The position behind the last character is not part of a link, even if a link ends there.
        if (link != NoObject && !m.SelectionExists && hit.CharIndex < hit.Paragraph->Length()) {
            FollowLink(link);
            return;
        }
        if (Editable()) {
            const TVekTextPos from = m.WordLeftPos(hit, true), to = m.WordRightPos(hit, true);
            SetSelection(from, to);
            m.TextAttributes().ClearPending();
            if (TVekFrameSetLink *fs = GetFrameSet())
                fs->SelectionChanged(this);
        }
        return;
    }
    if (m.UpdateCount > 0)
        return;
    if (!Pressed) {
        // A locked box and headers and footers take no press of their own, but a right click gets their menu.
        if (e->button() == Qt::RightButton && !IsReadOnly() && HitAt(point, hit, 5) &&
            (IsLocked() || hit.Paragraph->Mark != 0))
            ShowPopup(hit, point);
        return;
    }
    Pressed = false;
    if (PressedInSelection && e->button() == Qt::RightButton) {
        PressedInSelection = false; // a right click on the selection keeps it for its menu
    } else if (PressedInSelection) {
        // A press in the selection that dragged nothing puts the caret where it was.
        PressedInSelection = false;
        ClearSelection();
        if (HitAt(point, hit, PressPart == 0 ? 4 : 5))
            SetSelection(hit, hit);
        return;
    }
    // The last move has already set the selection, so the release only switches the mode and tells
    // the frame set; no caret is placed and no menu opened.
    if (m.MouseSelecting) {
        m.MouseSelecting = false;
        m.KeyboardSelecting = true;
        if (TVekFrameSetLink *fs = GetFrameSet())
            fs->SelectionChanged(this);
        return;
    }
    if (!HitAt(point, hit, PressPart == 0 ? 4 : 5))
        return;
    const bool onLink = m.LinkAt(hit) != NoObject && hit.CharIndex < hit.Paragraph->Length() && hit.X <= point.x() &&
                        point.x() < hit.Spare;
    const bool right = e->button() == Qt::RightButton;
    // In a box that cannot be edited a click of either button follows the link. While editing only
    // a right click reaches it, so that a left click can put the caret into the link's text.
    if (!m.SelectionExists && onLink && (!Editable() || right)) {
        TVekoggetto *link = m.LinkObject(m.LinkAt(hit));
        if (Editable() && link && link->Kind != internetLink) {
            // A file or special link in the writer offers its menu instead of opening.
            if (TVekFrameSetLink *fs = GetFrameSet())
                fs->LinkPopup(this, link, mapToGlobal(point));
            return;
        }
        if (Editable())
            caret_->StorePosition(hit);
        FollowLink(m.LinkAt(hit));
        return;
    }
    if (right) {
        ShowPopup(hit, point);
    } else if (Editable() && e->button() == Qt::LeftButton) {
        SetSelection(hit, hit);
        caret_->SetPosition(m.Caret, true);
    }
    if (!m.SelectionExists && Editable())
        caret_->SetBlinking(true);
    m.TextAttributes().ClearPending();
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SelectionChanged(this);
}

// Chooses the menu for a right click: the frame set's menu for locked boxes and marked paragraphs
// while editing, then the spelling menu on a misspelt word, then the box's own. A table's own box
// shows none, since its cells have theirs.
void TVekbox::ShowPopup(const TVekTextPos &hit, QPoint point)
{
    if (IsTableBox())
        return;
    const QPoint where = mapToGlobal(point);
    const bool headerOrFooter = hit.Paragraph && hit.Paragraph->Mark != 0;
    if (!IsReadOnly() && (IsLocked() || headerOrFooter)) {
        if (TVekFrameSetLink *fs = GetFrameSet())
            fs->InactivePopup(this, where);
    } else if (BoxEditing().SpellingPopup && MisspeltRunAt(hit, SpellRunStart, SpellRunEnd)) {
        BoxEditing().SpellingPopup(*this, SpellRunStart, SpellRunEnd, where);
    } else if (PopupMenu) {
        SetPopupComponent(PopupMenu, this);
        PopupMenu->popup(where);
    }
    // The editor gets focus and caret back after the menu has been asked for; a reader has no
    // caret to restore.
    if (IsReadOnly())
        return;
    if (!IsLocked()) {
        FocusWithCaret();
    } else if (TVekbox *main = MainBox(); main && main != this) {
        main->FocusWithCaret(); // a locked box hands the focus and caret to its page's box
    }
}

// Finds the run of characters marked '!' around a position. With the marks "..!!!." and a hit at
// 3, the run goes from 2 to 5, the end being the position after the last marked character. Returns
// false and leaves both ends alone if the character hit is not marked.
bool TVekbox::MisspeltRunAt(const TVekTextPos &hit, TVekTextPos &start, TVekTextPos &end)
{
    if (!hit.Paragraph)
        return false;
    const std::string &marks = hit.Paragraph->SpellMarks;
    // The marks may be shorter than the text; characters beyond them count as unmarked, and the
    // same check stops both loops at the ends.
    const int length = std::min(static_cast<int>(marks.size()), hit.Paragraph->Length());
    auto marked = [&](int i) { return i >= 0 && i < length && marks[static_cast<std::size_t>(i)] == '!'; };
    if (!marked(hit.CharIndex))
        return false;
    int first = hit.CharIndex;
    while (marked(first - 1))
        --first;
    int last = hit.CharIndex + 1;
    while (marked(last))
        ++last;
    start = hit;
    start.CharIndex = first;
    end = hit;
    end.CharIndex = last;
    return true;
}

// Only sets a flag. The word is selected or the link followed at the release that comes next,
// which would otherwise count as a plain click.
void TVekbox::mouseDoubleClickEvent(QMouseEvent *)
{
    DoubleClicked = true;
}

// ---- dragging text and dropped files

void TVekbox::FilesDropped(const std::vector<std::string> &names, QPoint point)
{
    // Hands dropped files to the frame set. An editable box first moves the caret to the drop
    // point, so that the frame set finds it there.
    TVekFrameSetLink *fs = GetFrameSet();
    if (names.empty() || !fs || fs->WrapperMode())
        return;
    if (!Editable()) {
        // A box that cannot take them passes on only a document to open.
        const std::string &first = names.front();
        // The length is tested first, because size() - 4 would wrap around for a shorter name.
        if (first.size() >= 4 && plat::sameText(std::string_view(first).substr(first.size() - 4), ".vek"))
            fs->FilesDropped(names, this);
        return;
    }
    TVekTextPos hit;
    // A drop where no text position is found leaves caret and selection as they were.
    if (model_->HitTest(0, point.x(), point.y(), hit)) {
        ClearSelection();
        SetSelection(hit, hit);
    }
    FocusWithCaret();
    fs->FilesDropped(names, this);
}

// Where a drop position lies once the selected text has been taken out. With a selection from
// (2,5) to (4,3), a drop at (4,10) becomes (2,12), as 5 + 10 - 3 is 12, and one at (7,1) becomes
// (5,1). Only the paragraph and character index are adjusted, so the result must be resolved again
// before its coordinates are used.
TVekTextPos DropPositionAfterMove(const TVekTextPos &at, const TVekTextPos &start, const TVekTextPos &end)
{
    TVekTextPos p = at;
    if (before(at.ParaIndex, at.CharIndex, end.ParaIndex, end.CharIndex))
        return p; // before the moved text: nothing before it went
    if (at.ParaIndex == end.ParaIndex) {
        // On the end's paragraph the text after the selection now follows the start.
        p.ParaIndex = start.ParaIndex;
        p.CharIndex = std::max(start.CharIndex + at.CharIndex - end.CharIndex, 0);
    } else {
        p.ParaIndex = std::max(at.ParaIndex - (end.ParaIndex - start.ParaIndex), 0);
    }
    return p;
}

// The local files named in the dragged data. Web addresses and data without URLs give an empty
// list, which callers take as a refusal.
std::vector<std::string> DroppedFiles(const QMimeData *data)
{
    std::vector<std::string> names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            names.push_back(url.toLocalFile().toStdString()); // a path as the file system names it (UTF-8)
    return names;
}

namespace {

// Files from the desktop come through the window system's drag and drop; text dragged between boxes does not
// (the writer's drag follows the mouse itself).
void takeFilesOnly(QDropEvent *e)
{
    // Shared by the enter and move events, so the pointer shows the same answer all the way across
    // the box.
    if (DroppedFiles(e->mimeData()).empty())
        e->ignore();
    else
        e->acceptProposedAction();
}

} // namespace

void TVekbox::dragEnterEvent(QDragEnterEvent *e)
{
    takeFilesOnly(e);
}

void TVekbox::dragMoveEvent(QDragMoveEvent *e)
{
    takeFilesOnly(e);
}

void TVekbox::dropEvent(QDropEvent *e)
{
    // The list is read again from the drop itself, since nothing is kept from the enter and move
    // events.
    const std::vector<std::string> files = DroppedFiles(e->mimeData());
    if (files.empty()) {
        e->ignore();
        return;
    }
    FilesDropped(files, e->position().toPoint());
    e->acceptProposedAction();
}
