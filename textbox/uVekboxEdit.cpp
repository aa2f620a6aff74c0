// What only the writer's box widgets do: typing, deleting, breaking paragraphs, cutting and pasting, and
// reading the styles anew.
#include "edit/uVekboxEdit.h"
#include "uVekboxView.h"

#include "document/VekHeader.h"
#include "document/uVekPageModel.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/OxClipbrd.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/CodePages.h"
#include "platform/Messages.h"
#include "uVekTextAttributes.h"
#include "uVekTransfer.h"
#include "write/UndoEditor.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <cstdint>

void ReapplyStyles(TVekbox &box)
{
    TVekboxModel &m = box.Model();
    if (m.Paragraphs.empty())
        return;
    m.ReparseParagraphs(0, static_cast<int>(m.Paragraphs.size()) - 1);
    // The background picture may have changed with the styles: decoded again at the next paint.
    box.ForgetBackgroundTile();
    for (const auto &p : m.Paragraphs)
        if (TVekoggetto *table = p->GetTableObject())
            if (TVekTableCells *cells = box.Page() ? box.Page()->TableOf(*table) : nullptr)
                for (int r = 0; r < cells->RowCount(); ++r)
                    for (int c = 0; c < cells->ColCount(); ++c) {
                        TVekboxModel &cell = cells->Cell(r, c);
                        if (!cell.Paragraphs.empty())
                            cell.ReparseParagraphs(0, static_cast<int>(cell.Paragraphs.size()) - 1);
                    }
    box.RelayoutParagraphs(0, static_cast<int>(m.Paragraphs.size()) - 1);
    box.update();
}

namespace {

// Backspace and Delete: the character before or at the caret, or the paragraph break there.
void deleteAtCaret(TVekbox &box, bool before)
{
    TVekboxModel &m = box.Model();
    TVekTextAttributes &a = m.TextAttributes();
    if (m.SelectionExists) {
        TVekTextEditor(a).DeleteSelection();
        return;
    }
    TVekTextPos caret = m.Caret;
    caret.ParaIndex = std::max(caret.ParaIndex, 0);
    caret.CharIndex = std::max(caret.CharIndex, 0);
    TVekTextPos other = caret;
    if (before) {
        other = m.CharLeftPos(caret);
        m.CellExit = ceNone;
        if (other.ParaIndex == caret.ParaIndex && other.CharIndex == caret.CharIndex)
            return; // the very start of the body: nothing before it
        std::swap(other, caret);
    } else {
        const TVekparag &p = *m.Paragraphs[static_cast<std::size_t>(caret.ParaIndex)];
        if (caret.CharIndex >= p.Length()) {
            if (caret.ParaIndex + 1 >= static_cast<int>(m.Paragraphs.size()) - m.FooterCount)
                return; // the end of the last body paragraph
            other.ParaIndex = caret.ParaIndex + 1;
            other.CharIndex = 0;
        } else {
            other.CharIndex = caret.CharIndex + 1;
        }
    }
    m.SetSelectionEnds(caret, other);
    TVekTextEditor(a).DeleteSelection();
}

void cut(TVekbox &box)
{
    TVekboxModel &m = box.Model();
    TVekset *document = m.Document();
    // A document that forbids copying loses nothing to a cut: it does nothing.
    if (!m.SelectionExists || !document || document->Header().copyDisabled())
        return;
    box.CopyToClipboard();
    TVekTextEditor(m).DeleteSelection();
}

// A letter the page's code page has no byte for is never put into the page as another one: the author is told
// which letters the page cannot hold, which it holds, and which character set would hold them; nothing changes.
void refuseLetters(const QString &lacking, int codePage, const char *whatWasNot)
{
    ShowWarningBox(Utf8Text{LettersRefusal(codePage, "This page", lacking, whatWasNot)});
}

// Rich text from another program, read into our own paragraphs and runs. True when it was taken: inserted, or
// refused for letters the page cannot hold (nothing changed); False when the bytes gave nothing to insert.
bool pasteRtf(TVekboxModel &m, std::string_view rtf, int codePage)
{
    QString lacking;
    if (TVekTextEditor(m).PasteRtf(rtf, lacking))
        return true;
    if (lacking.isEmpty())
        return false;
    refuseLetters(lacking, codePage, "Nothing was pasted.");
    return true;
}

void paste(TVekbox &box)
{
    TVekboxModel &m = box.Model();
    TOxClipboard &clipboard = OxClipboard();
    TVekFrameSetLink *fs = box.GetFrameSet();
    const bool wrapper = fs && fs->WrapperMode(); // plain text only
    // The page takes the words all or none, in whatever form: the clipboard's plain text, and the rich text's own
    // letters when it is rich text that goes in.
    const int codePage = CodePageOf(m.Document());
    const plat::CodePageText plain = plat::encodeExactly(clipboard.GetText(), codePage);
    if (!plain.ok()) {
        refuseLetters(plain.lacking, codePage, "Nothing was pasted.");
        return;
    }
    std::string bytes;
    if (!wrapper && (clipboard.GetStream(ObjectsClipFormat, bytes) || clipboard.GetStream(PictureClipFormat, bytes))) {
        // A stream of another version pastes nothing, and nothing else is tried. One copied from a book of another
        // code page goes in as the same letters, or not at all.
        QString lacking;
        if (!m.TextAttributes().InsertFromStream(bytes, "Clipboard insertion", false, &lacking) && !lacking.isEmpty())
            refuseLetters(lacking, codePage, "Nothing was pasted.");
    } else if (!wrapper &&
               (clipboard.GetStream(RtfClipFormat, bytes) || clipboard.GetStream(RtfAltClipFormat, bytes)) &&
               pasteRtf(m, bytes, codePage)) {
    } else if (!plain.bytes.empty()) {
        TVekTextEditor(m).PasteText(plain.bytes, "Clipboard insertion", wrapper);
    } else if (QImage image; !wrapper && fs && clipboard.GetPicture(image)) {
        // A bitmap alone: the frame set makes a picture of it, which stands in the text as an object.
        if (TVekoggetto *picture = fs->ImageFromClipboard(&box, nullptr))
            TVekTextEditor(m).InsertObject(picture, true);
    }
    if (fs)
        fs->SelectionChanged(&box);
}

bool editKey(TVekbox &box, QKeyEvent *e)
{
    TVekboxModel &m = box.Model();
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Backspace:
        if (mods != Qt::NoModifier)
            return false;
        deleteAtCaret(box, true);
        return true;
    case Qt::Key_Delete:
        if (mods == Qt::ShiftModifier)
            cut(box);
        else if (mods == Qt::NoModifier)
            deleteAtCaret(box, false);
        else
            return false;
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: TVekTextEditor(m).InsertParagraphBreak(); return true;
    case Qt::Key_X:
        if (!ctrl)
            break;
        cut(box);
        return true;
    case Qt::Key_V:
        if (!ctrl)
            break;
        paste(box);
        return true;
    default: break;
    }
    if (ctrl || (mods & Qt::AltModifier))
        return false;
    QString typed;
    for (const QChar ch : e->text())
        if (ch >= QChar(32) && ch != QChar(127))
            typed += ch;
    if (typed.isEmpty())
        return false;
    const int codePage = CodePageOf(m.Document());
    const plat::CodePageText bytes = plat::encodeExactly(typed, codePage);
    if (!bytes.ok()) {
        refuseLetters(bytes.lacking, codePage, "Nothing was typed.");
        return true;
    }
    for (const char c : bytes.bytes)
        TVekTextEditor(m).InsertChar(static_cast<unsigned char>(c));
    return true;
}

// ---- dragging text

void drop(TVekbox &source, TVekbox &target, const TVekTextPos &at);

// A drag of text never leaves the program (what it carries means nothing to another one), so it does not go
// through the window system's drag and drop: while the button that pressed in the selection stays down, the
// mouse's moves and its release are taken from the application's event stream. The box under the pointer shows
// where the text would land; releasing that button drops it there; Escape or another button's release ends the
// drag with nothing changed.
class TextDrag : public QObject {
public:
    static void Start(TVekbox &source)
    {
        auto *drag = new TextDrag(source);
        QApplication::instance()->installEventFilter(drag);
    }

private:
    explicit TextDrag(TVekbox &source) : source_(&source), button_(source.PressButton)
    {
        QGuiApplication::setOverrideCursor(pointer());
    }
    ~TextDrag() override { end(); }

    // The application's events and the pointer are given back.
    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        QApplication::instance()->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }

    Qt::CursorShape pointer() const { return source_ && source_->DragShift ? Qt::DragCopyCursor : Qt::DragMoveCursor; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Widgets only: a window passes each mouse event on to its widget, keeping its own record of the buttons.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: over(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()); return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            finish(mouse->globalPosition().toPoint(), mouse->button() == button_);
            return true;
        }
        case QEvent::ShortcutOverride:
            // No command runs in the middle of a drag: the key is taken (and dropped) here.
            event->accept();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                finish({}, false);
            return true;
        case QEvent::KeyRelease: return true;
        default: return false;
        }
    }

    // The box under the screen point Global that takes text from the source: an editable box holding text of its
    // own (a table's own box neither gives nor takes text).
    TVekbox *targetAt(QPoint global) const
    {
        if (!source_ || source_->IsTableBox())
            return nullptr;
        for (QWidget *w = QApplication::widgetAt(global); w; w = w->parentWidget())
            if (auto *box = qobject_cast<TVekbox *>(w))
                return !box->IsTableBox() && box->Editable() ? box : nullptr;
        return nullptr;
    }

    // The body position under At, else any paragraph's.
    static bool hit(TVekbox &box, QPoint at, TVekTextPos &pos)
    {
        return box.Model().HitTest(4, at.x(), at.y(), pos) || box.Model().HitTest(5, at.x(), at.y(), pos);
    }

    static void leave(TVekbox &box)
    {
        box.DropMark()->SetBlinking(false);
        if (!box.hasFocus())
            box.CaretMark()->SetBlinking(false);
    }

    // Over the box it came from the drop mark shows the point, over another box that box's caret; over the
    // selection itself the text cannot land.
    void over(QPoint global)
    {
        TVekbox *box = targetAt(global);
        if (box != target_ && target_)
            leave(*target_);
        target_ = box;
        const QPoint at = box ? box->mapFromGlobal(global) : QPoint();
        TVekTextPos pos;
        if (!box || !hit(*box, at, pos)) {
            QGuiApplication::changeOverrideCursor(Qt::ForbiddenCursor);
            return;
        }
        TVekboxModel &m = box->Model();
        if (box == source_ && m.PositionInSelection(pos) &&
            !(pos.ParaIndex == m.GetSelEndPos().ParaIndex && pos.CharIndex == m.GetSelEndPos().CharIndex)) {
            box->DropMark()->HideCaret();
            QGuiApplication::changeOverrideCursor(Qt::ForbiddenCursor);
            return;
        }
        m.ResolvePosition(pos);
        TVekcursor *mark = box == source_ ? box->DropMark() : box->CaretMark();
        mark->StorePosition(pos);
        mark->SetBlinking(true);
        QGuiApplication::changeOverrideCursor(pointer());
        // Near the visible edge the page scrolls by half the distance past the band.
        if (TVekPageModel *page = box->Page(); page && !box->IsEmbedded()) {
            const int y = at.y() - page->VertScrollPos();
            if (y < 30)
                page->SetVertScrollPos(std::max(page->VertScrollPos() - (30 - y) / 2, 0));
            else if (y > page->ClientHeight() - 30)
                page->SetVertScrollPos(page->VertScrollPos() + (y - (page->ClientHeight() - 30)) / 2);
        }
    }

    void finish(QPoint global, bool dropping)
    {
        end();
        QPointer<TVekbox> target = dropping ? targetAt(global) : nullptr;
        if (target_)
            leave(*target_);
        // The text lands in the body only.
        TVekTextPos pos;
        const QPoint at = target ? target->mapFromGlobal(global) : QPoint();
        if (source_ && target && target->Model().HitTest(4, at.x(), at.y(), pos))
            drop(*source_, *target, pos);
        deleteLater();
    }

    QPointer<TVekbox> source_;
    QPointer<TVekbox> target_;
    Qt::MouseButton button_;
    bool ended_ = false;
};

void startDrag(TVekbox &box)
{
    if (box.Model().SelectionExists)
        TextDrag::Start(box);
}

void drop(TVekbox &source, TVekbox &target, const TVekTextPos &at)
{
    TVekboxModel &from = source.Model();
    TVekboxModel &to = target.Model();
    const bool sameBox = &source == &target;
    if (!from.SelectionExists)
        return;
    if (sameBox && from.PositionInSelection(at) &&
        !(at.ParaIndex == from.GetSelEndPos().ParaIndex && at.CharIndex == from.GetSelEndPos().CharIndex))
        return; // into its own selection: nothing changes

    // A drag with the right button asks the frame set what to do; else Ctrl at its start copies.
    bool copy = source.DragShift;
    if (source.PressButton == Qt::RightButton) {
        TVekFrameSetLink *fs = target.GetFrameSet();
        const int choice = fs ? fs->DropMenu(QCursor::pos()) : -1;
        if (choice != 0 && choice != 1)
            return;
        copy = choice == 1;
    }

    TVekTextPos place = at;
    to.ResolvePosition(place);
    // A move never puts text into a table paragraph of another box.
    if (!copy && !sameBox && to.IsTableParagraph(place.ParaIndex))
        return;

    // A move records the deletion and the insertion; the user made one step, so one undo takes both back.
    TVekset *document = from.Document() == to.Document() ? from.Document() : nullptr;
    const std::uint64_t mark = document ? document->UndoList().UndoPushes() : 0;
    plat::MemoryStream stream;
    from.TextAttributes().SaveSelection(stream, 1);
    // Into a book of another code page the text goes as the same letters or not at all, which is known before a
    // move takes it from its place.
    if (from.Document() != to.Document())
        if (const QString lacking = transfer::LettersLacking(stream.data(), to.Document()); !lacking.isEmpty()) {
            refuseLetters(lacking, CodePageOf(to.Document()), "Nothing was dropped.");
            return;
        }
    if (!copy) {
        const TVekTextPos start = from.GetSelStartPos(), end = from.GetSelEndPos();
        TVekTextEditor(from).DeleteSelection();
        if (sameBox)
            place = DropPositionAfterMove(place, start, end);
    }
    if (sameBox)
        source.ClearSelection();
    else
        source.CaretMark()->SetBlinking(false);
    to.ResolvePosition(place);
    to.Caret = place;
    to.SetSelectionEnds(place, place);
    to.TextAttributes().InsertFromStream(stream.data(), "Drop insertion", false);
    if (document && !copy)
        TVekundoListEditor(document->UndoList()).JoinSince(mark, "Drop insertion");
    if (sameBox)
        return;
    if (target.IsEmbedded())
        plat::postMessage(QPointer<QObject>(&target), 0xAE69 /* WM_BOXREFIT */, 1, 0);
    else
        target.FocusWithCaret();
}

} // namespace

void CutToClipboard(TVekbox &box)
{
    cut(box);
}

void PasteFromClipboard(TVekbox &box)
{
    paste(box);
}

void InstallBoxEditing()
{
    InstallTextEditor();
    BoxEditingHooks &hooks = BoxEditing();
    hooks.EditKey = editKey;
    hooks.StartDrag = startDrag;
    hooks.Drop = drop;
    hooks.ReapplyStyles = [](TVekbox &box) { ReapplyStyles(box); };
}
