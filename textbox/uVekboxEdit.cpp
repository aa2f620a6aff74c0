// What only the writer's box widgets do: typing, deleting, breaking paragraphs, cutting and pasting, and
// reading the styles anew.
#include "uVekboxView.h"

#include "document/VekHeader.h"
#include "document/uVekset.h"
#include "foundation/OxClipbrd.h"
#include "platform/Win1252.h"
#include "uVekTextAttributes.h"

#include <QKeyEvent>
#include <algorithm>

void TVekbox::ReapplyStyles()
{
    TVekboxModel &m = *model_;
    if (m.Paragraphs.empty())
        return;
    m.ReparseParagraphs(0, static_cast<int>(m.Paragraphs.size()) - 1);
    // The background picture may have changed with the styles: decoded again at the next paint.
    tileOf_ = nullptr;
    for (const auto &p : m.Paragraphs)
        if (TVekoggetto *table = p->GetTableObject())
            if (TVekTableCells *cells = Page() ? Page()->TableOf(*table) : nullptr)
                for (int r = 0; r < cells->RowCount(); ++r)
                    for (int c = 0; c < cells->ColCount(); ++c) {
                        TVekboxModel &cell = cells->Cell(r, c);
                        if (!cell.Paragraphs.empty())
                            cell.ReparseParagraphs(0, static_cast<int>(cell.Paragraphs.size()) - 1);
                    }
    RelayoutParagraphs(0, static_cast<int>(m.Paragraphs.size()) - 1);
    update();
}

namespace {

// Backspace and Delete: the character before or at the caret, or the paragraph break there.
void deleteAtCaret(TVekbox &box, bool before)
{
    TVekboxModel &m = box.Model();
    TVekTextAttributes &a = m.TextAttributes();
    if (m.SelectionExists) {
        a.DeleteSelection();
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
    a.DeleteSelection();
}

void cut(TVekbox &box)
{
    TVekboxModel &m = box.Model();
    TVekset *document = m.Document();
    // A document that forbids copying loses nothing to a cut: it does nothing.
    if (!m.SelectionExists || !document || document->Header().u8(VekHeader::OfsCopyDisabled) != 0)
        return;
    box.CopyToClipboard();
    m.TextAttributes().DeleteSelection();
}

void paste(TVekbox &box)
{
    TVekboxModel &m = box.Model();
    TOxClipboard &clipboard = OxClipboard();
    std::string bytes;
    if (clipboard.GetStream(ObjectsClipFormat, bytes) || clipboard.GetStream(PictureClipFormat, bytes)) {
        // A stream of another version pastes nothing, and nothing else is tried.
        m.TextAttributes().InsertFromStream(bytes, "Clipboard insertion", false);
        return;
    }
    const std::string text = clipboard.GetText();
    if (!text.empty())
        m.TextAttributes().PasteText(text, "Clipboard insertion");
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
    case Qt::Key_Enter:
        m.TextAttributes().InsertParagraphBreak();
        return true;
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
    const std::string typed = plat::fromQString(e->text());
    bool any = false;
    for (unsigned char c : typed)
        if (c >= 32 && c != 127) {
            m.TextAttributes().InsertChar(c);
            any = true;
        }
    return any;
}

} // namespace

void InstallBoxEditing()
{
    InstallTextEditor();
    BoxEditing().EditKey = editKey;
}
