/*
 * Keeps one 32-bit code per table cell, row by row, and fills such grids with background patterns.
 * ReadCellGrid takes a grid from a table's stored bytes and WriteCellGrid puts one back, both
 * through the same four-byte layout. In between, LookGrid builds a whole new grid for a look,
 * while ApplyBackground paints part of an existing one in place. The grid doesn't store its own
 * size, so the bytes make sense only with the table's row and column counts.
 */
#include "writer/dialogs/tables/CellGrid.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "platform/ByteStream.h"

#include <stdexcept>

namespace tables {

// In the same order as the cases in LookGrid, with Simple in front; a new look needs its place in
// both.
const std::array<const char *, kLookCount> kLookNames = {
    "Simple",
    "Alternate rows",
    "Alternate color rows",
    "Alternate columns",
    "Alternate color columns",
    "First column",
    "Last column",
    "First row and column",
    "First row and last column",
    "Last row and column",
    "Last row and first column",
    "List",
};

// Follows the order of the cases in ApplyBackground; the two names ending in 1 stand where the odd
// columns and rows do.
const std::array<const char *, kApplyModeCount> kApplyModeNames = {
    "Non applicare",
    "Casella",
    "Riga",
    "Colonna",
    "Riga a colonne alternate",
    "Colonna a righe alternate",
    "Riga a colonne alternate 1",
    "Colonna a righe alternate 1",
};

// Negative sizes become 0 before the multiplication, as they would turn into huge unsigned
// numbers. The cell count uses the clamped members, so they must be declared ahead of cells_.
TCellGrid::TCellGrid(int rows, int cols, std::int32_t fill)
    : rows_(rows < 0 ? 0 : rows), cols_(cols < 0 ? 0 : cols),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), fill)
{
}

std::size_t TCellGrid::index(int row, int col) const
{
    // Checked per axis, because a column too far could still give a valid position in the next
    // row. With 3 columns, row 2 and column 1 give 2 * 3 + 1 = 7.
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_)
        throw std::out_of_range("cell outside the grid");
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
}

std::string TCellGrid::Bytes() const
{
    std::string out(cells_.size() * 4, '\0');
    for (std::size_t i = 0; i < cells_.size(); ++i)
        plat::putU32(reinterpret_cast<std::uint8_t *>(out.data()) + 4 * i, static_cast<std::uint32_t>(cells_[i]));
    return out;
}

std::optional<TCellGrid> TCellGrid::FromBytes(const std::string &bytes, int rows, int cols)
{
    // The size must match exactly, 24 bytes for 2 rows of 3. An empty grid is refused too, so one
    // written by Bytes can't be read back.
    if (rows <= 0 || cols <= 0 || bytes.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 4)
        return std::nullopt;
    TCellGrid grid(rows, cols);
    for (std::size_t i = 0; i < grid.cells_.size(); ++i)
        grid.cells_[i] =
            static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const std::uint8_t *>(bytes.data()) + 4 * i));
    return grid;
}

std::optional<TCellGrid> LookGrid(int look, int rows, int cols, std::int32_t a, std::int32_t b)
{
    // Simple has no pattern and gives no grid, just like a number out of range.
    if (look <= static_cast<int>(TTableLook::Simple) || look >= kLookCount)
        return std::nullopt;
    TCellGrid grid(rows, cols);
    const int lastRow = rows - 1, lastCol = cols - 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::int32_t v = kNoBackground;
            switch (static_cast<TTableLook>(look)) {
            case TTableLook::AlternateRows: v = r % 2 == 0 ? a : kNoBackground; break;
            case TTableLook::AlternateColorRows: v = r % 2 == 0 ? a : b; break;
            case TTableLook::AlternateColumns: v = c % 2 == 0 ? a : kNoBackground; break;
            case TTableLook::AlternateColorColumns: v = c % 2 == 0 ? a : b; break;
            case TTableLook::FirstColumn: v = c == 0 ? a : kNoBackground; break;
            case TTableLook::LastColumn: v = c == lastCol ? a : kNoBackground; break;
            case TTableLook::FirstRowAndColumn: v = r == 0 || c == 0 ? a : kNoBackground; break;
            case TTableLook::FirstRowAndLastColumn: v = r == 0 || c == lastCol ? a : kNoBackground; break;
            case TTableLook::LastRowAndColumn: v = r == lastRow || c == lastCol ? a : kNoBackground; break;
            case TTableLook::LastRowAndFirstColumn: v = r == lastRow || c == 0 ? a : kNoBackground; break;
            // The last column is tested first, so it gets b even in the even rows that otherwise
            // get a.
            case TTableLook::List: v = c == lastCol ? b : (r % 2 == 0 ? a : kNoBackground); break;
            case TTableLook::Simple: break;
            }
            grid.Set(r, c, v);
        }
    return grid;
}

void ApplyBackground(TCellGrid &grid, TApplyMode mode, int row, int col, std::int32_t code)
{
    // A position outside the grid is ignored here, where index would throw.
    if (row < 0 || col < 0 || row >= grid.Rows() || col >= grid.Cols())
        return;
    // Parity -1 takes the whole row, 0 the even and 1 the odd columns, counted from 0. The chosen
    // cell itself may be left out: column 1 with parity 0 paints columns 0, 2, 4.
    auto rowCells = [&](int parity) {
        for (int c = 0; c < grid.Cols(); ++c)
            if (parity < 0 || c % 2 == parity)
                grid.Set(row, c, code);
    };
    auto colCells = [&](int parity) {
        for (int r = 0; r < grid.Rows(); ++r)
            if (parity < 0 || r % 2 == parity)
                grid.Set(r, col, code);
    };
    switch (mode) {
    case TApplyMode::None: break;
    case TApplyMode::Cell: grid.Set(row, col, code); break;
    case TApplyMode::Row: rowCells(-1); break;
    case TApplyMode::Column: colCells(-1); break;
    case TApplyMode::RowEvenColumns: rowCells(0); break;
    case TApplyMode::ColumnEvenRows: colCells(0); break;
    case TApplyMode::RowOddColumns: rowCells(1); break;
    case TApplyMode::ColumnOddRows: colCells(1); break;
    }
}

std::optional<TCellGrid> ReadCellGrid(const TVekoggetto &table)
{
    if (!table.HasPrimary())
        return std::nullopt;
    const vek::Table r(table);
    // Bytes that don't fit the table's counts give the same empty result as a table without data.
    return TCellGrid::FromBytes(table.PrimaryBytes(), r.RowCount(), r.ColCount());
}

void WriteCellGrid(TVekoggetto &table, const TCellGrid &grid)
{
    plat::MemoryStream &out = table.NewPrimary();
    out.writeBytes(grid.Bytes());
    // Back to the start, since writing left the position at the end of the data.
    out.setPosition(0);
    vek::TableEdit(table).SetHasCells(1);
}

} // namespace tables
