// What the writer does to tables: rows and columns added and removed (within the limits of the record), the
// column border dragged in the header, cell backgrounds stored, and the cell contents written and read for undo
// entries. The reader links none of it.
#include "edit/uMyyTableEdit.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Messages.h"
#include "textbox/uVekTextAttributes.h"
#include "edit/uVekboxEdit.h"
#include "write/UndoEditor.h"

#include <algorithm>
#include <memory>

namespace {

// The first 32-bit value of every cell stream. ReadCellsFromStream refuses a stream that starts
// with another value, so writer and reader must change together.
constexpr std::int32_t kCellsMarker = 4;

void focusFirst(TVekbox *cell)
{
    // CellAt gives nil for an index outside the table, so callers pass its result straight in.
    if (cell)
        cell->CaretToStart();
}

// Every cell of the rectangle, row by row, clamped to the table.
template <typename F> void forEachCell(TMyyTable &t, int firstRow, int lastRow, int firstCol, int lastCol, F f)
{
    // The clamping means CellAt cannot return nil here, and a range wholly outside the table
    // visits nothing. The row-by-row order matters: undo indexes and cell bodies are stored and
    // read back by this order alone.
    for (int r = std::max(firstRow, 0); r <= std::min(lastRow, t.RowCount() - 1); ++r)
        for (int c = std::max(firstCol, 0); c <= std::min(lastCol, t.ColCount() - 1); ++c)
            f(*t.CellAt(r, c));
}

// The caret of a box that is the current control is hidden while the table changes under it.
bool hideCaretOf(QObject *control)
{
    auto *box = qobject_cast<TVekbox *>(control);
    if (!box)
        return false;
    // Read before the blinking is switched off, since the result is what restoreCaretOf later puts
    // back. A control that is no text box yields false.
    const bool blinking = box->CaretMark()->Blinking();
    box->CaretMark()->SetBlinking(false);
    box->CaretMark()->HideCaret();
    return blinking;
}

// The counterpart of hideCaretOf. It turns blinking back on only if the box was blinking before.
void restoreCaretOf(QObject *control, bool blinking)
{
    if (auto *box = qobject_cast<TVekbox *>(control))
        box->CaretMark()->SetBlinking(blinking);
}

TVekbox *parentBoxOf(TMyyTable &table)
{
    // Nil when the table sits in something other than a text box; the callers test for that.
    return qobject_cast<TVekbox *>(table.parentWidget());
}

} // namespace

// ---- the undo entry

TtaBackup::TtaBackup(int stack, std::string caption) : TVekbackup(stack, std::move(caption)) {}

// Must be called before the table is changed: it copies the record, both streams and the width as
// they stand now. Ownership passes to Push, and the returned pointer serves only to add the kind
// of change. A table without an object gets no entry, so callers check for nil.
TtaBackup *TtaBackup::Create(TMyyTable &table, int stack, const std::string &caption)
{
    TVekoggetto *object = table.TableObject;
    if (!object)
        return nullptr;
    std::unique_ptr<TtaBackup> b(new TtaBackup(stack, caption));
    b->AttachToDocument(&table);
    b->ObjRecord = object->Record;
    b->TableWidth = table.TotalWidth;
    // Copies, not references: the object's own streams are replaced later, for example by
    // StoreCellBackgrounds.
    if (object->HasPrimary())
        b->Data1 = std::make_unique<plat::MemoryStream>(object->PrimaryBytes());
    if (const plat::MemoryStream *secondary = object->Secondary())
        b->Data2 = std::make_unique<plat::MemoryStream>(secondary->data());
    return Push(std::move(b));
}

// Index and Count describe the rows about to appear; Restore removes exactly Index to Index +
// Count - 1. The index must therefore already be clamped, as InsertRows does.
void TtaBackup::SetRowsAdded(int index, int count)
{
    Change = tcRowsAdded;
    RowIndex = index;
    Count = count;
}

void TtaBackup::SetColsAdded(int index, int count)
{
    Change = tcColsAdded;
    ColIndex = index;
    Count = count;
}

// Call this while the rows are still in the table, because both the contents and the registry
// indexes are taken from the live cells.
void TtaBackup::SetRowsDeleted(TMyyTable &table, int index, int count)
{
    Change = tcRowsDeleted;
    RowIndex = index;
    Count = count;
    WriteCellsToStream(table, CellStream, index, index + count - 1, 0, table.ColCount() - 1);
    // Collected in the same order as the bodies in CellStream, so the n-th index and the n-th body
    // belong to the same cell. InsertCellRows hands the indexes out in that order again.
    forEachCell(table, index, index + count - 1, 0, table.ColCount() - 1,
                [&](TVekbox &cell) { CellIndexes.push_back(cell.GetUndoIndex()); });
}

void TtaBackup::SetColsDeleted(TMyyTable &table, int index, int count)
{
    Change = tcColsDeleted;
    ColIndex = index;
    Count = count;
    WriteCellsToStream(table, CellStream, 0, table.RowCount() - 1, index, index + count - 1);
    // Row by row within the deleted columns: with columns 1 to 2 of a three-row table, the six
    // entries are (0,1), (0,2), (1,1), (1,2), (2,1), (2,2). InsertCellCols follows the same order.
    forEachCell(table, 0, table.RowCount() - 1, index, index + count - 1,
                [&](TVekbox &cell) { CellIndexes.push_back(cell.GetUndoIndex()); });
}

QObject *TtaBackup::Restore()
{
    // The table is looked up again through ResolveTarget, and nothing is restored if that yields
    // no table or the table has no object.
    auto *table = qobject_cast<TMyyTable *>(ResolveTarget(*this));
    TVekoggetto *object = table ? table->TableObject : nullptr;
    if (!object)
        return nullptr;
    // Kept because the record is overwritten below, while the percent-width test needs the old and
    // the new one side by side.
    const TVekRecord before = object->Record;
    TVekbox *box = parentBoxOf(*table);
    TVekbox *focus = nullptr;
    {
        // Holds back the parent box's layout while cells, record and widths disagree with each
        // other. The scope has to end before RelayoutInBox is called.
        std::unique_ptr<TVekboxModel::UpdateScope> update;
        if (box)
            update = std::make_unique<TVekboxModel::UpdateScope>(box->Model());
        // The cell boxes are brought to the old shape first, since the backgrounds and contents
        // restored below need the cells in place. The removals pass false for updateObject because
        // the saved record is put back here anyway.
        switch (Change) {
        case tcRowsAdded: RemoveRows(*table, RowIndex, RowIndex + Count - 1, false); break;
        case tcColsAdded: RemoveCols(*table, ColIndex, ColIndex + Count - 1, false); break;
        case tcRowsDeleted: focus = InsertCellRows(*table, RowIndex, Count, CellIndexes); break;
        case tcColsDeleted: focus = InsertCellCols(*table, ColIndex, Count, CellIndexes); break;
        case tcNone: break;
        }
        object->Record = ObjRecord;
        // The object gets a copy, so the entry keeps its own bytes.
        if (Data1)
            object->SetPrimary(std::make_unique<plat::MemoryStream>(Data1->data()));
        if (Data2)
            object->SetSecondary(std::make_unique<plat::MemoryStream>(Data2->data()));
        // Format is derived from the record, so it has to be read again once the record is back
        // and before anything uses it for backgrounds or widths.
        table->Format = TVekTableFormat::FromRecord(object->Record);
        table->LoadCellBackgrounds();
        if (Change == tcColsAdded || Change == tcColsDeleted)
            table->FillHeader();
        if (Change == tcRowsDeleted || Change == tcColsDeleted) {
            // The stream still stands at its end after being written or read, so it is rewound.
            // The inserted cells hold one empty paragraph until their contents are read here,
            // ahead of the arranging that follows.
            CellStream.setPosition(0);
            if (Change == tcRowsDeleted)
                ReadCellsFromStream(*table, CellStream, RowIndex, RowIndex + Count - 1, 0, table->ColCount() - 1);
            else
                ReadCellsFromStream(*table, CellStream, 0, table->RowCount() - 1, ColIndex, ColIndex + Count - 1);
        }
        // A table that becomes percent-wide again, or at another percentage, is arranged anew by its box.
        const vek::Table now(ObjRecord, object->Kind), was(before, object->Kind);
        // Moving from pixels to 50 percent, or from 80 to 50 percent, resets the width; 50 percent
        // both before and after leaves it alone.
        if (now.PercentWidth() && (!was.PercentWidth() || was.WidthPercent() != now.WidthPercent()))
            table->LastAvailableWidth = 30000;
        // The width saved with the entry wins; if the table had none yet, the present one is kept.
        table->ArrangeCells(TableWidth > 0 ? TableWidth : table->TotalWidth, true);
    }
    // After the update: a box lays nothing out while it updates.
    table->RelayoutInBox();
    // For added rows or columns RemoveRange has already placed the focus. The other cases focus
    // the first reinserted cell, or the table's first cell when there is none.
    if (Change == tcNone || Change == tcRowsDeleted || Change == tcColsDeleted) {
        if (!focus)
            focus = table->CellAt(0, 0);
        if (focus && focus->CanFocusNow())
            focus->setFocus(Qt::OtherFocusReason);
    }
    return NoRefocusMarker();
}

const char *const kTooManyColumns = "Il numero massimo di colonne \xE8 limitato.";
const char *const kTooManyRows = "A table holds at most 255 rows.";

TVekbox *NewEmptyCell(TMyyTable &table, int registryIndex)
{
    TVekbox *cell = table.NewCell();
    // An index from an undo entry puts the new box in the registry place of the deleted one.
    // Without one (-1) the page hands out a new index, provided the table has a page.
    if (registryIndex >= 0)
        PutInRegistry(cell->Model(), registryIndex);
    else if (TVekPageModel *page = table.Page())
        cell->Model().RegistryIndex = page->RegisterControl(cell);
    // One empty paragraph of style 1.
    plat::MemoryStream empty(std::string("<Z S1 ><T>") + '\0');
    cell->Model().LayoutWidth = 3000;
    cell->Model().LoadTextEx(0, &empty, {}, nullptr, nullptr);
    return cell;
}

// Changes only the boxes in Rows; format, record and layout are left to the caller. A position
// equal to the row count appends. Cells beyond the end of Indexes get fresh registry indexes, so
// an empty list means all new cells.
TVekbox *InsertCellRows(TMyyTable &table, int pos, int count, const std::vector<int> &indexes)
{
    pos = std::clamp(pos, 0, table.RowCount());
    const int cols = table.ColCount();
    std::size_t next = 0;
    for (int k = 0; k < count; ++k) {
        std::vector<TVekbox *> row;
        // Next runs on across rows: with two rows of three columns, indexes 0 to 2 go to the first
        // new row and 3 to 5 to the second.
        for (int c = 0; c < cols; ++c, ++next)
            row.push_back(NewEmptyCell(table, next < indexes.size() ? indexes[next] : -1));
        table.Rows.insert(table.Rows.begin() + pos + k, std::move(row));
    }
    return table.CellAt(pos, 0);
}

TVekbox *InsertCellCols(TMyyTable &table, int pos, int count, const std::vector<int> &indexes)
{
    pos = std::clamp(pos, 0, table.ColCount());
    std::size_t next = 0;
    // Here the indexes run across each row before going down: with two new columns, row 0 takes
    // indexes 0 and 1, row 1 takes 2 and 3.
    for (auto &row : table.Rows)
        for (int k = 0; k < count; ++k, ++next)
            row.insert(row.begin() + pos + k, NewEmptyCell(table, next < indexes.size() ? indexes[next] : -1));
    return table.CellAt(0, pos);
}

bool InsertCols(TMyyTable &table, int pos, int count)
{
    if (count < 1)
        return false;
    // Reaching the limit exactly is allowed; only going past it is refused, before anything has
    // been changed or recorded.
    if (table.ColCount() + count > TVekTableFormat::MaxColumns) {
        ShowInfoBox(kTooManyColumns);
        return false;
    }
    pos = std::clamp(pos, 0, table.ColCount());
    // Recorded before the format changes, so the entry holds the old record. The position is
    // clamped first because Restore uses it unchanged.
    if (TtaBackup *b = TtaBackup::Create(table, 0, "Add cols"))
        b->SetColsAdded(pos, count);
    table.Format.InsertColumns(pos, count);
    InsertCellCols(table, pos, count);
    // The record is written after both the format and the boxes have the new shape. The
    // backgrounds are stored from the boxes in Rows, so they too must come after the insertion,
    // and the arranging comes before the parent box lays out the table's paragraph.
    table.WriteFormat();
    StoreCellBackgrounds(table);
    table.FillHeader();
    table.ArrangeCells(table.TotalWidth, true);
    table.RelayoutInBox();
    focusFirst(table.CellAt(0, pos));
    return true;
}

bool InsertRows(TMyyTable &table, int pos, int count)
{
    if (count < 1)
        return false;
    if (table.RowCount() + count > TVekTableFormat::MaxRows) {
        ShowInfoBox(kTooManyRows);
        return false;
    }
    pos = std::clamp(pos, 0, table.RowCount());
    if (TtaBackup *b = TtaBackup::Create(table, 0, "Add rows"))
        b->SetRowsAdded(pos, count);
    // Unlike the columns, the format takes only the number of rows, not their place. The header is
    // not refilled either, as it has one section per column.
    table.Format.InsertRows(count);
    InsertCellRows(table, pos, count);
    table.WriteFormat();
    StoreCellBackgrounds(table);
    table.ArrangeCells(table.TotalWidth, true);
    table.RelayoutInBox();
    focusFirst(table.CellAt(pos, 0));
    return true;
}

bool DeleteCols(TMyyTable &table, int first, int last)
{
    // Deleting every column is refused, so a table keeps at least one. The same test stands in
    // RemoveRange, which therefore checks the range again when it finally runs.
    if (first < 0 || last > table.ColCount() - 1 || first > last || (first == 0 && last == table.ColCount() - 1))
        return false;
    if (TtaBackup *b = TtaBackup::Create(table, 0, "Delete cols"))
        b->SetColsDeleted(table, first, last - first + 1);
    // The cells are not deleted here but by the posted message, which carries the range. The undo
    // entry is already complete by then, because SetColsDeleted has copied the cells.
    plat::postMessage(QPointer<QObject>(&table), TMyyTable::WM_TABLEDELCOLS, first, last);
    return true;
}

bool DeleteRows(TMyyTable &table, int first, int last)
{
    if (first < 0 || last > table.RowCount() - 1 || first > last || (first == 0 && last == table.RowCount() - 1))
        return false;
    if (TtaBackup *b = TtaBackup::Create(table, 0, "Delete rows"))
        b->SetRowsDeleted(table, first, last - first + 1);
    plat::postMessage(QPointer<QObject>(&table), TMyyTable::WM_TABLEDELROWS, first, last);
    return true;
}

// Removes the rows (Rows) or columns First..Last and returns the control that gets the focus: the current one,
// or when it was among the removed cells the cell of its column (row) just past the range, just before it when
// the range reaches the table's end; without one the first cell of the kept row (column) next to the range.
QObject *RemoveRange(TMyyTable &table, bool rows, int first, int last, bool updateObject)
{
    // With updateObject false only the boxes go and the focus moves; record, backgrounds, header
    // and layout stay as they are. Restore uses it that way.
    const int count = rows ? table.RowCount() : table.ColCount();
    if (first < 0 || last > count - 1 || first > last || (first == 0 && last == count - 1))
        return nullptr;
    // The position of the current control has to be found before any cell is deleted, since its
    // pointer may be dead afterwards.
    TVekFrameSetLink *fs = table.GetFrameSet();
    QObject *candidate = fs ? fs->CurrentControl() : nullptr;
    int row = -1, col = -1;
    const bool found = table.CellPosition(candidate, row, col);
    const int along = rows ? row : col, across = rows ? col : row;
    const bool inRange = found && along >= first && along <= last;
    // With five rows, removing 1 to 2 gives 1, where the old row 3 has moved up; removing 3 to 4
    // gives 2, the row before the range.
    const int kept = last < count - 1 ? first : first - 1; // the row or column next to the range, once removed
    if (rows) {
        for (int r = first; r <= last; ++r)
            for (TVekbox *cell : table.Rows[static_cast<std::size_t>(r)])
                delete cell;
        table.Rows.erase(table.Rows.begin() + first, table.Rows.begin() + last + 1);
    } else {
        for (auto &row : table.Rows) {
            for (int c = first; c <= last; ++c)
                delete row[static_cast<std::size_t>(c)];
            // Every row loses the same columns, which keeps all rows equally long; ColCount looks
            // only at the first one.
            row.erase(row.begin() + first, row.begin() + last + 1);
        }
    }
    // A deleted candidate is replaced by the cell in its own column (or row) next to the range.
    // With no current control, or the table itself, the first cell there is taken. A control
    // elsewhere stays the candidate.
    if (inRange || !candidate || candidate == &table) {
        const int other = inRange ? across : 0;
        candidate = rows ? table.CellAt(kept, other) : table.CellAt(other, kept);
    }
    // The format shrinks first, then the record and the backgrounds are written from it and from
    // the remaining boxes, and only then is the table arranged.
    if (updateObject) {
        if (rows)
            table.Format.DeleteRows(first, last);
        else
            table.Format.DeleteColumns(first, last);
        table.WriteFormat();
        StoreCellBackgrounds(table);
        if (!rows)
            table.FillHeader();
        table.ArrangeCells(table.TotalWidth, true);
        table.RelayoutInBox();
    }
    if (auto *box = qobject_cast<TVekbox *>(candidate); box && box->CanFocusNow())
        box->setFocus(Qt::OtherFocusReason);
    return candidate;
}

QObject *RemoveCols(TMyyTable &table, int first, int last, bool updateObject)
{
    return RemoveRange(table, false, first, last, updateObject);
}

QObject *RemoveRows(TMyyTable &table, int first, int last, bool updateObject)
{
    return RemoveRange(table, true, first, last, updateObject);
}

// Rebuilds the primary stream from the cell boxes: one 32-bit code per cell, row by row. It must
// run again whenever cells are added or removed, otherwise the codes no longer line up with the
// cells.
void StoreCellBackgrounds(TMyyTable &table)
{
    if (!table.TableObject)
        return;
    vek::TableEdit(*table.TableObject).SetFormat(2);
    plat::MemoryStream &out = table.TableObject->NewPrimary();
    for (auto &row : table.Rows)
        for (TVekbox *cell : row) {
            const TVekboxModel &m = cell->Model();
            TVekCellBackground b;
            // A picture takes precedence over a colour, and a transparent cell without a picture
            // stores the default code.
            if (m.BackPicture)
                b = {TVekCellBackground::Picture, m.BackPicture->Number};
            else if (!m.Transparent)
                b = {TVekCellBackground::Colour, m.BackColor};
            out.writeI32(b.Encode());
        }
}

// Layout: the marker, then for each cell a 32-bit byte length and its body, then a closing zero.
// No row or column counts are stored, so the reader must be given a rectangle of the same size.
void WriteCellsToStream(TMyyTable &table, plat::Stream &out, int firstRow, int lastRow, int firstCol, int lastCol)
{
    out.writeI32(kCellsMarker);
    forEachCell(table, firstRow, lastRow, firstCol, lastCol, [&](TVekbox &cell) {
        TVekboxModel &m = cell.Model();
        // Saving works on the selection, so each cell is selected whole and then cleared; a
        // selection the cell had before is lost.
        m.SelectAll();
        plat::MemoryStream body;
        m.TextAttributes().SaveSelection(body, 1);
        m.ClearSelection();
        out.writeI32(static_cast<std::int32_t>(body.data().size()));
        out.writeBuffer(body.data().data(), body.data().size());
    });
    out.writeI32(0);
}

bool ReadCellsFromStream(TMyyTable &table, plat::Stream &in, int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (in.remaining() < 4 || in.readI32() != kCellsMarker)
        return false;
    // Every body is read and checked before any cell changes: a short stream inserts nothing.
    std::vector<std::string> bodies;
    bool ok = true;
    forEachCell(table, firstRow, lastRow, firstCol, lastCol, [&](TVekbox &) {
        // The callback cannot stop the walk, so after the first failure the remaining cells are
        // skipped through ok. A negative length, or one beyond the bytes left, counts as a
        // failure.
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
    // Consumes the closing value, leaving the stream just past this block.
    in.readI32();
    std::size_t i = 0;
    // The same rectangle is walked in the same order as above, so bodies[i] belongs to the cell
    // visited.
    forEachCell(table, firstRow, lastRow, firstCol, lastCol, [&](TVekbox &cell) {
        TVekboxModel &m = cell.Model();
        // The body is inserted at the start of the cell's text and replaces nothing, so the cells
        // are expected to be fresh ones holding an empty paragraph.
        const TVekTextPos start = m.BodyStartPos();
        m.SetSelectionEnds(start, start);
        m.TextAttributes().InsertFromStreamEx(bodies[i++], nullptr, false, false);
        m.ClearSelection();
        cell.HideSelection();
    });
    return true;
}

void InitCells(TMyyTable &table, TVekboxModel &parent)
{
    table.SetReadOnly(parent.ReadOnly);
    table.LastAvailableWidth = 30000;
    // The cell is taken by reference to its pointer, so the new box replaces the deleted one in
    // Rows directly. The number of rows and columns stays the same.
    for (auto &row : table.Rows)
        for (TVekbox *&cell : row) {
            const int index = cell->Model().RegistryIndex;
            delete cell;
            cell = NewEmptyCell(table);
            if (index >= 0)
                cell->Model().RegistryIndex = index;
        }
    table.FillHeader();
}

void BeginModify(TMyyTable &table)
{
    // The current control is noted before the entry is made and set again afterwards, so recording
    // the change does not move it.
    TVekFrameSetLink *fs = table.GetFrameSet();
    QObject *current = fs ? fs->CurrentControl() : nullptr;
    TtaBackup::Create(table, 0, "Modify table");
    if (fs && current)
        fs->SetCurrentControl(current);
}

void RelayoutCells(TMyyTable &table)
{
    for (auto &row : table.Rows)
        for (TVekbox *cell : row)
            ReapplyStyles(*cell);
    // Arranged once after all cells have their styles again, at the width the table already has.
    table.Rearrange();
}

bool SelectControlInBox(QWidget *control)
{
    auto *box = control ? qobject_cast<TVekbox *>(control->parentWidget()) : nullptr;
    return box && box->SelectControl(control);
}

void ApplyHeaderTrack(TMyyTable &table, int section, int width)
{
    if (section < 0 || section >= table.ColCount())
        return;
    // Relies on FillHeader having made one section per column, since the index was checked against
    // the column count only.
    const int sectionWidth = table.HeaderBar->Sections[static_cast<std::size_t>(section)].Width;
    if (width == sectionWidth)
        return;
    // Recorded even when the drag turns out to change nothing (a table narrower than 10 pixels).
    TtaBackup::Create(table, 0, "Cells resize");
    // An empty result means the drag changed nothing. Otherwise it is the table's new total width,
    // which the arranging below uses.
    const auto total = TrackColumnBorder(table.Format, section, width, sectionWidth, table.width());
    if (!total)
        return;
    // A pixel-wide table keeps its new width in the record (else the next load would lose it).
    if (!table.Format.WidthInPercent)
        table.Format.PixelWidth = *total;
    table.WriteFormat();
    table.ArrangeCells(*total, true);
    table.RelayoutInBox();
}

void BeginTableResize(TMyyTable &table)
{
    // Recorded at the start of the drag, while record and width are still the old ones;
    // EndTableResize adds no entry of its own.
    TtaBackup::Create(table, 0, "Table resize");
    TVekFrameSetLink *fs = table.GetFrameSet();
    table.ResizeFocus = fs ? fs->CurrentControl() : nullptr;
    if (table.ResizeFocus)
        table.ResizeCaretState = hideCaretOf(table.ResizeFocus);
    // The index -1 marks a position not found. It stays when there is no parent box, and
    // EndTableResize then skips the paragraph's layout.
    table.ResizeStart = TVekTextPos{};
    table.ResizeStart.ParaIndex = -1;
    if (TVekbox *box = parentBoxOf(table))
        box->Model().FindControlPosition(table.TableObject, table.x(), table.y(), table.ResizeStart);
}

void EndTableResize(TMyyTable &table)
{
    TVekTableFormat &f = table.Format;
    int width = table.width();
    if (f.WidthInPercent) {
        // The percentage of the paragraph's width the table was last given.
        const int available = table.LastAvailableWidth > 0 ? table.LastAvailableWidth : std::max(width, 1);
        // Whole percents, rounded down and at most 100: 310 pixels of 600 available give 51
        // percent, and the table is then arranged at 306 pixels. It therefore settles on the
        // stored percentage, not on the exact place of the handle.
        f.Percentage = std::min(100, width * 100 / available);
        width = available * f.Percentage / 100;
    } else {
        f.PixelWidth = std::clamp(width, 0, TVekTableFormat::MaxPixels);
    }
    table.WriteFormat();
    table.ArrangeCells(width, true);
    TVekbox *box = parentBoxOf(table);
    if (box && table.ResizeStart.ParaIndex >= 0)
        box->RelayoutParagraphs(table.ResizeStart.ParaIndex, table.ResizeStart.ParaIndex);
    // ResizeFocus turns nil by itself if the control was destroyed during the resize; the table
    // then becomes the current control.
    QObject *focus = table.ResizeFocus ? table.ResizeFocus.data() : &table;
    if (box)
        if (auto *w = qobject_cast<QWidget *>(focus))
            box->ScrollRectIntoView(w, 0, 0, w->width(), w->height());
    if (TVekFrameSetLink *fs = table.GetFrameSet())
        fs->SetCurrentControl(focus);
    // Done after the control is current again, undoing hideCaretOf from the start of the resize.
    if (table.ResizeFocus)
        restoreCaretOf(table.ResizeFocus, table.ResizeCaretState);
    table.ResizeFocus = nullptr;
}

void InstallTableEditing()
{
    TableEditingHooks &hooks = TableEditing();
    hooks.HeaderSectionTrack = ApplyHeaderTrack;
    // Through the hooks a removal also updates the record and the layout, unlike the removals made
    // by Restore. The control RemoveRange returns is dropped, as it has set the focus itself.
    hooks.RemoveRows = [](TMyyTable &t, int first, int last) { RemoveRows(t, first, last, true); };
    hooks.RemoveCols = [](TMyyTable &t, int first, int last) { RemoveCols(t, first, last, true); };
    hooks.BeginResize = BeginTableResize;
    hooks.EndResize = EndTableResize;
}
