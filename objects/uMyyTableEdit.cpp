// What the writer does to tables: rows and columns added and removed (within the limits of the record), the
// column border dragged in the header, cell backgrounds stored, and the cell ids and contents written and read
// for undo entries. The reader links none of it.
#include "uMyyTableEdit.h"

#include "document/uVekogge.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Messages.h"
#include "textbox/uVekTextAttributes.h"

#include <algorithm>

namespace {

constexpr std::int32_t kCellsMarker = 4;

void focusFirst(TVekbox *cell)
{
    if (cell)
        cell->CaretToStart();
}

// Every cell of the rectangle, row by row, clamped to the table.
template <typename F> void forEachCell(TMyyTable &t, int firstRow, int lastRow, int firstCol, int lastCol, F f)
{
    for (int r = std::max(firstRow, 0); r <= std::min(lastRow, t.RowCount() - 1); ++r)
        for (int c = std::max(firstCol, 0); c <= std::min(lastCol, t.ColCount() - 1); ++c)
            f(*t.CellAt(r, c));
}

} // namespace

const char *const kTooManyColumns = "Il numero massimo di colonne \xE8 limitato.";
const char *const kTooManyRows = "A table holds at most 255 rows.";

TVekbox *TMyyTable::NewEmptyCell()
{
    TVekbox *cell = NewCell();
    if (TVekPageModel *page = Page())
        cell->Model().RegistryIndex = page->RegisterControl(cell);
    // One empty paragraph of style 1.
    plat::MemoryStream empty(std::string("<Z S1 ><T>") + '\0');
    cell->Model().LayoutWidth = 3000;
    cell->Model().LoadTextEx(0, &empty, {}, nullptr, nullptr);
    return cell;
}

bool TMyyTable::InsertCols(int pos, int count)
{
    if (count < 1)
        return false;
    if (!Format.InsertColumns(pos, count)) {
        ShowInfoBox(kTooManyColumns);
        return false;
    }
    pos = std::clamp(pos, 0, ColCount());
    for (auto &row : Rows)
        for (int k = 0; k < count; ++k)
            row.insert(row.begin() + pos + k, NewEmptyCell());
    WriteFormat();
    StoreCellBackgrounds();
    FillHeader();
    ArrangeCells(TotalWidth, true);
    RelayoutInBox();
    focusFirst(CellAt(0, pos));
    return true;
}

bool TMyyTable::InsertRows(int pos, int count)
{
    if (count < 1)
        return false;
    if (!Format.InsertRows(count)) {
        ShowInfoBox(kTooManyRows);
        return false;
    }
    pos = std::clamp(pos, 0, RowCount());
    for (int k = 0; k < count; ++k) {
        std::vector<TVekbox *> row;
        for (int c = 0; c < ColCount(); ++c)
            row.push_back(NewEmptyCell());
        Rows.insert(Rows.begin() + pos + k, std::move(row));
    }
    WriteFormat();
    StoreCellBackgrounds();
    ArrangeCells(TotalWidth, true);
    RelayoutInBox();
    focusFirst(CellAt(pos, 0));
    return true;
}

bool TMyyTable::DeleteCols(int first, int last)
{
    if (first < 0 || last > ColCount() - 1 || first > last || (first == 0 && last == ColCount() - 1))
        return false;
    plat::postMessage(QPointer<QObject>(this), WM_TABLEDELCOLS, first, last);
    return true;
}

bool TMyyTable::DeleteRows(int first, int last)
{
    if (first < 0 || last > RowCount() - 1 || first > last || (first == 0 && last == RowCount() - 1))
        return false;
    plat::postMessage(QPointer<QObject>(this), WM_TABLEDELROWS, first, last);
    return true;
}

QObject *TMyyTable::RemoveCols(int first, int last, bool updateObject)
{
    if (first < 0 || last > ColCount() - 1 || first > last || (first == 0 && last == ColCount() - 1))
        return nullptr;
    TVekFrameSetLink *fs = GetFrameSet();
    QObject *candidate = fs ? fs->CurrentControl() : nullptr;
    int candidateRow = -1, candidateCol = -1;
    const bool inRange =
        CellPosition(candidate, candidateRow, candidateCol) && candidateCol >= first && candidateCol <= last;
    const int keptCol = last < ColCount() - 1 ? first : first - 1; // the column next to the range, once removed
    for (auto &row : Rows) {
        for (int c = first; c <= last; ++c)
            delete row[static_cast<std::size_t>(c)];
        row.erase(row.begin() + first, row.begin() + last + 1);
    }
    if (inRange || !candidate || candidate == this)
        candidate = CellAt(inRange ? candidateRow : 0, keptCol);
    if (updateObject) {
        Format.DeleteColumns(first, last);
        WriteFormat();
        StoreCellBackgrounds();
        FillHeader();
        ArrangeCells(TotalWidth, true);
        RelayoutInBox();
    }
    if (auto *box = qobject_cast<TVekbox *>(candidate); box && box->CanFocusNow())
        box->setFocus(Qt::OtherFocusReason);
    return candidate;
}

QObject *TMyyTable::RemoveRows(int first, int last, bool updateObject)
{
    if (first < 0 || last > RowCount() - 1 || first > last || (first == 0 && last == RowCount() - 1))
        return nullptr;
    TVekFrameSetLink *fs = GetFrameSet();
    QObject *candidate = fs ? fs->CurrentControl() : nullptr;
    int candidateRow = -1, candidateCol = -1;
    const bool inRange =
        CellPosition(candidate, candidateRow, candidateCol) && candidateRow >= first && candidateRow <= last;
    const int keptRow = last < RowCount() - 1 ? first : first - 1;
    for (int r = first; r <= last; ++r)
        for (TVekbox *cell : Rows[static_cast<std::size_t>(r)])
            delete cell;
    Rows.erase(Rows.begin() + first, Rows.begin() + last + 1);
    if (inRange || !candidate || candidate == this)
        candidate = CellAt(keptRow, inRange ? candidateCol : 0);
    if (updateObject) {
        Format.DeleteRows(first, last);
        WriteFormat();
        StoreCellBackgrounds();
        ArrangeCells(TotalWidth, true);
        RelayoutInBox();
    }
    if (auto *box = qobject_cast<TVekbox *>(candidate); box && box->CanFocusNow())
        box->setFocus(Qt::OtherFocusReason);
    return candidate;
}

void TMyyTable::StoreCellBackgrounds()
{
    if (!TableObject)
        return;
    TableObject->Record.setU8(rec::table::Format, 2);
    plat::MemoryStream &out = TableObject->NewPrimary();
    for (auto &row : Rows)
        for (TVekbox *cell : row) {
            const TVekboxModel &m = cell->Model();
            TVekCellBackground b;
            if (m.BackPicture)
                b = {TVekCellBackground::Picture, m.BackPicture->Number};
            else if (!m.Transparent)
                b = {TVekCellBackground::Colour, m.BackColor};
            out.writeI32(b.Encode());
        }
}

void TMyyTable::WriteCellIds(plat::Stream &out)
{
    out.writeI32(RowCount() * ColCount() * 4);
    for (auto &row : Rows)
        for (TVekbox *cell : row)
            out.writeI32(cell->GetUndoIndex());
}

void TMyyTable::ReadCellIds(plat::Stream &in)
{
    const std::int32_t size = in.readI32();
    if (size != RowCount() * ColCount() * 4) {
        // Ids of another shape belong to another state of the table: skipped, as far as they are there.
        const std::int64_t skip = std::clamp<std::int64_t>(size, 0, in.remaining());
        in.seek(skip, plat::SeekOrigin::Current);
        return;
    }
    for (auto &row : Rows)
        for (TVekbox *cell : row)
            cell->Model().RegistryIndex = in.readI32();
}

void TMyyTable::WriteCellsToStream(plat::Stream &out, int firstRow, int lastRow, int firstCol, int lastCol)
{
    out.writeI32(kCellsMarker);
    forEachCell(*this, firstRow, lastRow, firstCol, lastCol, [&](TVekbox &cell) {
        TVekboxModel &m = cell.Model();
        m.SelectAll();
        plat::MemoryStream body;
        m.TextAttributes().SaveSelection(body, 1);
        m.ClearSelection();
        out.writeI32(static_cast<std::int32_t>(body.data().size()));
        out.writeBuffer(body.data().data(), body.data().size());
    });
    out.writeI32(0);
}

bool TMyyTable::ReadCellsFromStream(plat::Stream &in, int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (in.remaining() < 4 || in.readI32() != kCellsMarker)
        return false;
    // Every body is read and checked before any cell changes: a short stream inserts nothing.
    std::vector<std::string> bodies;
    bool ok = true;
    forEachCell(*this, firstRow, lastRow, firstCol, lastCol, [&](TVekbox &) {
        if (!ok || in.remaining() < 4) {
            ok = false;
            return;
        }
        const std::int32_t length = in.readI32();
        if (length < 0 || length > in.remaining()) {
            ok = false;
            return;
        }
        bodies.push_back(in.readBytes(static_cast<std::size_t>(length)));
    });
    if (!ok || in.remaining() < 4)
        return false;
    in.readI32();
    std::size_t i = 0;
    forEachCell(*this, firstRow, lastRow, firstCol, lastCol, [&](TVekbox &cell) {
        TVekboxModel &m = cell.Model();
        const TVekTextPos start = m.BodyStartPos();
        m.SetSelectionEnds(start, start);
        m.TextAttributes().InsertFromStreamEx(bodies[i++], nullptr, false, false);
        m.ClearSelection();
        cell.HideSelection();
    });
    return true;
}

void TMyyTable::InitCells(TVekboxModel &parent)
{
    SetReadOnly(parent.ReadOnly);
    LastAvailableWidth = 30000;
    for (auto &row : Rows)
        for (TVekbox *&cell : row) {
            const int index = cell->Model().RegistryIndex;
            delete cell;
            cell = NewEmptyCell();
            if (index >= 0)
                cell->Model().RegistryIndex = index;
        }
    FillHeader();
}

void ApplyHeaderTrack(TMyyTable &table, int section, int width)
{
    if (section < 0 || section >= table.ColCount())
        return;
    const int sectionWidth = table.HeaderBar->Sections[static_cast<std::size_t>(section)].Width;
    const auto total = TrackColumnBorder(table.Format, section, width, sectionWidth, table.width());
    if (!total)
        return;
    table.WriteFormat();
    table.ArrangeCells(*total, true);
    table.RelayoutInBox();
}

void InstallTableEditing()
{
    TableEditingHooks &hooks = TableEditing();
    hooks.HeaderSectionTrack = ApplyHeaderTrack;
    hooks.RemoveRows = [](TMyyTable &t, int first, int last) { t.RemoveRows(first, last, true); };
    hooks.RemoveCols = [](TMyyTable &t, int first, int last) { t.RemoveCols(first, last, true); };
}
