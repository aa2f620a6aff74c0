#include "uVekundoBox.h"

#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "platform/Messages.h"
#include "uVekbox.h"
#include "write/UndoEditor.h"

#include <algorithm>
#include <tuple>

namespace {

// Posted to a box whose deletion was undone: an embedded box fits its table again (WParam 0: without the focus).
constexpr unsigned WM_BOXREFIT = 0xAE69;

TVekboxModel *modelOf(QObject *box)
{
    return BoxModelOf(box);
}

// A selection end as a backup keeps it; an end that was never placed counts as the start of the text.
TUndoTextPos keptPos(const TVekTextPos &p)
{
    if (p.ParaIndex < 0 || p.CharIndex < 0)
        return {};
    return {p.ParaIndex, p.CharIndex};
}

TVekTextPos boxPos(const TUndoTextPos &p)
{
    TVekTextPos pos;
    pos.ParaIndex = p.ParaIndex;
    pos.CharIndex = p.CharIndex;
    return pos;
}

// The ordered ends of the box's selection, or the caret twice when nothing is selected.
std::pair<TUndoTextPos, TUndoTextPos> selectionEnds(const TVekboxModel &m)
{
    if (m.SelectionExists)
        return {keptPos(m.GetSelStartPos()), keptPos(m.GetSelEndPos())};
    return {keptPos(m.Caret), keptPos(m.Caret)};
}

TVekparag &para(TVekboxModel &m, int i)
{
    return *m.Paragraphs[static_cast<std::size_t>(i)];
}

// Reads up to `wanted` paragraphs from the stream's position and inserts them at `at`; returns how many.
int readParagraphsInto(TVekboxModel &m, plat::MemoryStream &in, int mode, int wanted, int at, std::uint8_t mark)
{
    std::vector<std::unique_ptr<TVekparag>> fresh;
    while (static_cast<int>(fresh.size()) < wanted && in.position() < in.size()) {
        auto p = std::make_unique<TVekparag>(&m);
        p->Mark = mark;
        const std::int64_t before = in.position();
        const bool done = p->ReadTaggedEx(in, mode, TVekRemap{});
        const bool progressed = in.position() != before;
        if (!p->Chars.empty())
            fresh.push_back(std::move(p));
        if (done || !progressed)
            break;
    }
    const int n = static_cast<int>(fresh.size());
    m.Paragraphs.insert(m.Paragraphs.begin() + at, std::make_move_iterator(fresh.begin()),
                        std::make_move_iterator(fresh.end()));
    return n;
}

// Removes paragraphs first..last; their objects are kept alive (their lists are emptied first).
void removeKeepingObjects(TVekboxModel &m, int first, int last)
{
    for (int i = first; i <= last; ++i)
        para(m, i).Objects.clear();
    m.Paragraphs.erase(m.Paragraphs.begin() + first, m.Paragraphs.begin() + last + 1);
}

// Header and footer counts stay within the paragraphs after the body changed size.
void clampCounts(TVekboxModel &m)
{
    const int now = static_cast<int>(m.Paragraphs.size());
    m.HeaderCount = std::clamp(m.HeaderCount, 0, now);
    m.FooterCount = std::clamp(m.FooterCount, 0, now - m.HeaderCount);
}

// Lays the n restored paragraphs from `at` out from the noted top; the ones after them move by the change
// against the noted bottom.
void relayoutRestored(TVekboxModel &m, int at, int n, int top, int bottom)
{
    if (n > 0)
        m.RelayoutRange(at, at + n - 1, bottom + 1, top);
    else if (bottom + 1 != top)
        m.ShiftParagraphs(top - (bottom + 1), at);
}

// Frees embedded objects that no paragraph refers to any more, with their controls, by the rule the box applies
// to its own embedded objects (an object no document holds goes with its control).
void freeObjects(TVekboxModel &m, std::vector<TVekoggetto *> objects)
{
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    TVekparag scratch(&m);
    scratch.Objects = std::move(objects);
    scratch.FreeEmbeddedObjects();
}

// True when a paragraph (or a cell of one of its tables) holds the object.
bool holds(TVekparag &p, const TVekoggetto *object)
{
    for (TVekoggetto *o : p.Objects) {
        if (!o)
            continue;
        if (o == object)
            return true;
        TPageObjects *host = p.Box ? p.Box->Page() : nullptr;
        TVekTableCells *cells = o->Kind == tabellaHtml && host ? host->TableOf(*o) : nullptr;
        if (!cells)
            continue;
        for (int r = 0; r < cells->RowCount(); ++r)
            for (int c = 0; c < cells->ColCount(); ++c)
                for (auto &cp : cells->Cell(r, c).Paragraphs)
                    if (holds(*cp, object))
                        return true;
    }
    return false;
}

void notifyBox(QObject *box)
{
    if (auto *member = dynamic_cast<TUndoChainMember *>(box))
        member->NotifyChanged();
}

} // namespace

// ---- paragraphs

TboBackup::TboBackup(int stack, std::string caption) : TVekbackup(stack, std::move(caption)) {}

TboBackup *TboBackup::Create(QObject *box, int stack, const std::string &caption)
{
    TVekboxModel *m = modelOf(box);
    if (!m)
        return nullptr;
    std::unique_ptr<TboBackup> b(new TboBackup(stack, caption));
    b->AttachToDocument(box);
    std::tie(b->SelStart, b->SelEnd) = selectionEnds(*m);
    b->RestoreFirst = b->SelStart;
    b->RestoreLast = b->SelEnd;
    b->Data1 = std::make_unique<plat::MemoryStream>();
    const int count = static_cast<int>(m->Paragraphs.size());
    for (int i = b->SelStart.ParaIndex; i <= b->SelEnd.ParaIndex && i < count; ++i)
        para(*m, i).WriteTagged(*b->Data1, wmReparse);
    b->Data1->writeU8(0);
    return Push(std::move(b));
}

void TboBackup::SetRange(TUndoTextPos first, TUndoTextPos last)
{
    RestoreFirst = first;
    RestoreLast = last;
}

QObject *TboBackup::Restore()
{
    QObject *box = ResolveTarget(*this);
    TVekboxModel *m = modelOf(box);
    if (!m || !Data1)
        return nullptr;
    int restored = 0;
    int at = 0, top = 0, bottom = -1;
    {
        TVekboxModel::UpdateScope update(*m);
        const int count = static_cast<int>(m->Paragraphs.size());
        std::vector<int> indexes;
        std::uint8_t mark = 0;
        if (count > 0) {
            // The recorded range may reach beyond a box that lost paragraphs in between: what exists is replaced.
            const int first = std::clamp(RestoreFirst.ParaIndex, 0, count - 1);
            const int last = std::clamp(RestoreLast.ParaIndex, first, count - 1);
            top = para(*m, first).Top;
            bottom = para(*m, last).Bottom;
            mark = para(*m, first).Mark;
            for (int i = first; i <= last; ++i)
                para(*m, i).CollectControlIndexes(indexes, 0, -1);
            removeKeepingObjects(*m, first, last);
        }
        at = std::clamp(SelStart.ParaIndex, 0, static_cast<int>(m->Paragraphs.size()));
        Data1->setPosition(0);
        restored = readParagraphsInto(*m, *Data1, wmReparse, SelEnd.ParaIndex - SelStart.ParaIndex + 1, at, mark);
        for (int i = at; i < at + restored; ++i)
            para(*m, i).RemoveControlIndexes(indexes);
        clampCounts(*m);

        // The objects of the replaced paragraphs that the saved text does not name are gone for good.
        std::vector<TVekoggetto *> unused;
        if (TPageObjects *host = m->Page())
            for (int index : indexes)
                if (TVekoggetto *o = host->IndexedObject(index))
                    unused.push_back(o);
        freeObjects(*m, std::move(unused));
    }
    relayoutRestored(*m, at, restored, top, bottom);
    m->SetSelectionEnds(boxPos(SelStart), boxPos(SelEnd));
    m->SelectionShown = m->SelectionExists;
    m->ResolvePosition(m->Caret);
    m->UpdateContentWidth();
    notifyBox(box);
    return box;
}

// ---- the page background

TVektesto *BackgroundPageText(const TVekboxModel &box)
{
    if (box.PageText)
        return box.PageText;
    return box.Page() ? box.Page()->WorkingPageText() : nullptr;
}

TbgBackup::TbgBackup(int stack, std::string caption) : TVekbackup(stack, std::move(caption)) {}

TbgBackup *TbgBackup::Create(QObject *box, int stack, const std::string &caption)
{
    TVekboxModel *m = modelOf(box);
    if (!m)
        return nullptr;
    std::unique_ptr<TbgBackup> b(new TbgBackup(stack, caption));
    b->AttachToDocument(box);
    b->Data1 = std::make_unique<plat::MemoryStream>();
    m->SaveBackground(*b->Data1);
    return Push(std::move(b));
}

QObject *TbgBackup::Restore()
{
    QObject *box = ResolveTarget(*this);
    TVekboxModel *m = modelOf(box);
    if (!m || !Data1)
        return nullptr;
    Data1->setPosition(0);
    m->LoadBackground(*Data1, BackgroundPageText(*m));
    notifyBox(box);
    return box;
}

// ---- deleted selections

TcancelBackup::TcancelBackup(int stack, std::string caption) : TVekbackup(stack, std::move(caption)) {}

TcancelBackup *TcancelBackup::Create(QObject *box, int stack, const std::string &caption)
{
    TVekboxModel *m = modelOf(box);
    if (!m)
        return nullptr;
    std::unique_ptr<TcancelBackup> b(new TcancelBackup(stack, caption));
    b->AttachToDocument(box);
    std::tie(b->SelStart, b->SelEnd) = selectionEnds(*m);
    b->Data1 = std::make_unique<plat::MemoryStream>();
    plat::MemoryStream &out = *b->Data1;

    const int count = static_cast<int>(m->Paragraphs.size());
    const int first = b->SelStart.ParaIndex;
    const int last = std::min(b->SelEnd.ParaIndex, count - 1);
    if (first < count) {
        std::vector<int> indexes;
        if (first == last) {
            para(*m, first).CollectControlIndexes(indexes, b->SelStart.CharIndex, b->SelEnd.CharIndex);
        } else {
            para(*m, first).CollectControlIndexes(indexes, b->SelStart.CharIndex, -1);
            for (int i = first + 1; i < last; ++i)
                para(*m, i).CollectControlIndexes(indexes, 0, -1);
            para(*m, last).CollectControlIndexes(indexes, 0, b->SelEnd.CharIndex);
        }
        TPageObjects *host = m->Page();
        for (int index : indexes) {
            TVekoggetto *o = host ? host->IndexedObject(index) : nullptr;
            if (!o)
                continue;
            b->ObjectIndexes.push_back(index);
            out.writeI32(index);
            out.writeI32(static_cast<std::int32_t>(o->Kind));
            o->SaveToStream(out);
            if (o->Kind == tabellaHtml) {
                // A table without cells to show writes none: its restore then passes an empty block over.
                if (TVekTableCells *cells = host->TableOf(*o))
                    WriteCellIds(*cells, out);
                else
                    out.writeI32(0);
            }
        }
        if (first == last) {
            para(*m, first).WriteTaggedRange(out, wmUndoDelete, b->SelEnd.CharIndex, b->SelStart.CharIndex);
        } else {
            para(*m, first).WriteTaggedRange(out, wmUndoDelete, -1, b->SelStart.CharIndex);
            for (int i = first + 1; i < last; ++i)
                para(*m, i).WriteTagged(out, wmStore);
            para(*m, last).WriteTaggedRange(out, wmUndoDelete, b->SelEnd.CharIndex, 0);
        }
    }
    out.writeU8(0);
    return Push(std::move(b));
}

QObject *TcancelBackup::Restore()
{
    QObject *box = ResolveTarget(*this);
    TVekboxModel *m = modelOf(box);
    if (!m || !Data1)
        return nullptr;
    const int at = SelStart.ParaIndex;
    // The deletion left one paragraph where the selection started; without it the box is not the one recorded.
    if (at < 0 || at >= static_cast<int>(m->Paragraphs.size()))
        return nullptr;

    QObject *page = ResolvedPage();
    auto *pageMember = dynamic_cast<TUndoChainMember *>(page);
    TVekundoIndiciList *registry = pageMember ? pageMember->ChildRegistry() : nullptr;
    auto *objectPage = dynamic_cast<TVekPageModel *>(page);
    TVekset *doc = m->Document() ? m->Document() : Document;

    int restored = 0, top = 0, bottom = -1;
    {
        TVekboxModel::UpdateScope update(*m);
        m->SelectionShown = false;
        top = para(*m, at).Top;
        bottom = para(*m, at).Bottom;
        const std::uint8_t mark = para(*m, at).Mark;
        removeKeepingObjects(*m, at, at);

        Data1->setPosition(0);
        // Objects whose controls went with the deletion are made again from their snapshots, each under the
        // index the text names it by.
        std::vector<std::unique_ptr<TVekoggetto>> made;
        for (std::size_t k = 0; k < ObjectIndexes.size() && doc; ++k) {
            const std::int32_t index = Data1->readI32();
            const std::int32_t kind = Data1->readI32();
            if (kind < 0 || kind >= static_cast<std::int32_t>(KindCount))
                break;
            std::unique_ptr<TVekoggetto> object = doc->Objects().NewObject(static_cast<TOggettiHel>(kind));
            object->LoadFromStream(*Data1);
            // A live control at the index keeps its object.
            const bool live = !registry || !objectPage || dynamic_cast<TObjectControl *>(registry->Get(index));
            QObject *control = live ? nullptr : object->CreateControl(objectPage);
            if (control) {
                auto *oc = dynamic_cast<TObjectControl *>(control);
                const int given = oc ? oc->RegistryIndex() : registry->IndexOf(control);
                registry->Put(control, index);
                // The index the page handed out on the way is not kept: the control answers to its old one only.
                if (given >= 0 && given != index && registry->Get(given) == control)
                    registry->Put(nullptr, given);
                if (oc)
                    oc->SetRegistryIndex(index);
                made.push_back(std::move(object));
            }
            // A table made again gives its cells their old indexes: the entries of what was typed in them find
            // them there.
            if (kind == tabellaHtml)
                ReadCellIds(dynamic_cast<TVekTableCells *>(control), *Data1);
        }

        restored = readParagraphsInto(*m, *Data1, wmStore, SelEnd.ParaIndex - SelStart.ParaIndex + 1, at, mark);
        if (Data1->position() < Data1->size() && Data1->data()[static_cast<std::size_t>(Data1->position())] == 0)
            Data1->setPosition(Data1->position() + 1);
        clampCounts(*m);

        // A re-made object that the text placed is handed to the page, like every embedded object the box shows;
        // one the text does not name goes again, with its control.
        for (auto &object : made) {
            bool placed = false;
            for (int i = at; i < at + restored && !placed; ++i)
                placed = holds(para(*m, i), object.get());
            if (placed && m->Page())
                m->Page()->AdoptObject(std::move(object));
        }
    }
    relayoutRestored(*m, at, restored, top, bottom);

    const TVekTextPos start = boxPos(SelStart);
    const bool oneCharacter = SelStart.ParaIndex == SelEnd.ParaIndex && SelEnd.CharIndex == SelStart.CharIndex + 1;
    const bool paragraphBreak = SelEnd.ParaIndex == SelStart.ParaIndex + 1 && SelEnd.CharIndex == 0 &&
                                at < static_cast<int>(m->Paragraphs.size()) &&
                                para(*m, at).Length() == SelStart.CharIndex;
    if (oneCharacter || paragraphBreak) {
        m->SetSelectionEnds(start, start);
        m->ClearSelection();
        m->CaretBlinking = true;
    } else {
        m->SetSelectionEnds(start, boxPos(SelEnd));
        m->SelectionShown = m->SelectionExists;
    }
    m->ResolvePosition(m->Caret);
    notifyBox(box);
    if (!oneCharacter && !paragraphBreak)
        if (auto *member = dynamic_cast<TUndoChainMember *>(box))
            member->ScrollSelectionIntoView();
    plat::postMessage(QPointer<QObject>(box), WM_BOXREFIT, 0, 0);
    ObjectIndexes.clear();
    Data1.reset();
    return box;
}

// ---- a table's cell ids

void WriteCellIds(TVekTableCells &cells, plat::Stream &out)
{
    out.writeI32(cells.RowCount() * cells.ColCount() * 4);
    for (int r = 0; r < cells.RowCount(); ++r)
        for (int c = 0; c < cells.ColCount(); ++c) {
            TVekboxModel &cell = cells.Cell(r, c);
            auto *member = dynamic_cast<TUndoChainMember *>(cell.Holder);
            out.writeI32(member ? member->UndoIndex() : cell.RegistryIndex);
        }
}

void ReadCellIds(TVekTableCells *cells, plat::Stream &in)
{
    const std::int32_t size = in.readI32();
    if (!cells || size != cells->RowCount() * cells->ColCount() * 4) {
        in.seek(std::clamp<std::int64_t>(size, 0, in.remaining()), plat::SeekOrigin::Current);
        return;
    }
    for (int r = 0; r < cells->RowCount(); ++r)
        for (int c = 0; c < cells->ColCount(); ++c)
            PutInRegistry(cells->Cell(r, c), in.readI32());
}

void PutInRegistry(TVekboxModel &box, int index)
{
    box.RegistryIndex = index;
    // The page view is the registry's owner (as for GetUndoIndex), not the widget its controls stand on.
    if (auto *member = dynamic_cast<TUndoChainMember *>(box.Page()); member && box.Holder)
        if (TVekundoIndiciList *registry = member->ChildRegistry())
            registry->Put(box.Holder, index);
}
