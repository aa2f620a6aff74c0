// What the writer adds to tables (the writer's library): rows and columns added and removed, the cell backgrounds
// stored, the cell stream and cell registry indexes an undo entry keeps, the refusal texts, and the hooks installed
// for the table widget, which reaches them through TableEditing().
#pragma once

#if !__has_include(<edit/uMyyTableEdit.h>)
#error "a writer-only header: only the writer's libraries have objects/ on their include path"
#endif

#include "document/uVekundo.h"
#include "objects/uMyyTable.h"
#include "platform/ByteStream.h"
#include "textbox/uVekundoBox.h" // the cell ids (WriteCellIds, ReadCellIds) a deletion's undo keeps too

#include <string>
#include <vector>

extern const char *const kTooManyColumns;
extern const char *const kTooManyRows;

bool InsertCols(TMyyTable &table, int pos, int count);
bool InsertRows(TMyyTable &table, int pos, int count);
bool DeleteCols(TMyyTable &table, int first, int last);
bool DeleteRows(TMyyTable &table, int first, int last);
QObject *RemoveCols(TMyyTable &table, int first, int last, bool updateObject);
QObject *RemoveRows(TMyyTable &table, int first, int last, bool updateObject);
// What RemoveRows (Rows) and RemoveCols share.
QObject *RemoveRange(TMyyTable &table, bool rows, int first, int last, bool updateObject);
void StoreCellBackgrounds(TMyyTable &table);
void WriteCellsToStream(TMyyTable &table, plat::Stream &out, int firstRow, int lastRow, int firstCol, int lastCol);
// False when the stream was refused (nothing is inserted then).
bool ReadCellsFromStream(TMyyTable &table, plat::Stream &in, int firstRow, int lastRow, int firstCol, int lastCol);
void InitCells(TMyyTable &table, TVekboxModel &parent);
// Records "Modify table" before a dialog changes the table's properties; the current control stays current.
void BeginModify(TMyyTable &table);
// Every cell reads its paragraphs again with the present styles, then the table is arranged again.
void RelayoutCells(TMyyTable &table);
// Count rows of empty cells at Pos, or Count empty cells at Pos into every row; a cell takes the registry index
// Indexes gives it (in the order of the new cells, row by row), a new one when Indexes runs out. Returns the first
// new cell. Rows, not the format.
TVekbox *InsertCellRows(TMyyTable &table, int pos, int count, const std::vector<int> &indexes = {});
TVekbox *InsertCellCols(TMyyTable &table, int pos, int count, const std::vector<int> &indexes = {});
// A new cell box of the table, registered in the page's control registry and holding one empty paragraph.
TVekbox *NewEmptyCell(TMyyTable &table, int registryIndex = -1);

// A table as it was before a change: its record and data, and what the change did to its rows and columns (the
// contents and registry indexes of deleted cells, so that an undo brings the same cells back).
class TtaBackup : public TVekbackup {
public:
    enum TChange { tcNone = 0, tcRowsAdded = 1, tcColsAdded = 2, tcRowsDeleted = 3, tcColsDeleted = 4 };

    // Nil when the table shows no object or no undo list takes the entry.
    static TtaBackup *Create(TMyyTable &table, int stack, const std::string &caption);
    void SetRowsAdded(int index, int count);
    void SetColsAdded(int index, int count);
    // Before the cells go: their contents and registry indexes are kept.
    void SetRowsDeleted(TMyyTable &table, int index, int count);
    void SetColsDeleted(TMyyTable &table, int index, int count);
    QObject *Restore() override;

    TChange Change = tcNone;
    int RowIndex = 0, ColIndex = 0, Count = 0;
    // The width the table was arranged at: a pixel-width table's width after a resize lives only there.
    int TableWidth = 0;
    plat::MemoryStream CellStream;
    std::vector<int> CellIndexes;

private:
    TtaBackup(int stack, std::string caption);
};

// The author let go of header section Section at Width: the column's width or kind and the table's width change,
// and the table is arranged and laid out in its box again. Nothing for a drag that changes nothing.
void ApplyHeaderTrack(TMyyTable &table, int section, int width);
// A resize by the sizing handles begins ("Table resize" recorded, the current control's caret hidden) and ends
// (the table's new width or percentage stored, the table arranged, its paragraph laid out again, the control that
// was current made current again).
void BeginTableResize(TMyyTable &table);
void EndTableResize(TMyyTable &table);
// Puts the writer's table editing into the services.
void InstallTableEditing();
