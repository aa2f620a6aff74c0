// The cell backgrounds of a table: a grid of rows x columns 32-bit codes (-1 none, a colour 0x00BBGGRR, or
// 0x03000000 + a picture's slot), the twelve looks a new table is coloured by, the ways the table dialog applies
// one background to a cell, a row or a column, and the table object's primary stream that holds the grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TVekoggetto;

namespace tables {

constexpr std::int32_t kNoBackground = -1;
constexpr std::int32_t kPictureBase = 0x03000000;
// A colour as cells store it: the high byte cleared.
constexpr std::int32_t ColourCode(std::uint32_t colour)
{
    return static_cast<std::int32_t>(colour & 0x00FFFFFFu);
}
constexpr std::int32_t PictureCode(int slot)
{
    return kPictureBase + slot;
}

class TCellGrid {
public:
    TCellGrid() = default;
    TCellGrid(int rows, int cols, std::int32_t fill = kNoBackground);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    std::int32_t At(int row, int col) const { return cells_.at(index(row, col)); }
    void Set(int row, int col, std::int32_t code) { cells_.at(index(row, col)) = code; }
    const std::vector<std::int32_t> &Cells() const { return cells_; }

    // Row by row, four little-endian bytes a cell.
    std::string Bytes() const;
    // The grid of those bytes; nothing when they are not exactly rows x columns codes.
    static std::optional<TCellGrid> FromBytes(const std::string &bytes, int rows, int cols);

    bool operator==(const TCellGrid &) const = default;

private:
    std::size_t index(int row, int col) const;
    int rows_ = 0;
    int cols_ = 0;
    std::vector<std::int32_t> cells_;
};

// The looks of a new table, by their stored code.
enum class TTableLook : int {
    Simple = 0,
    AlternateRows,
    AlternateColorRows,
    AlternateColumns,
    AlternateColorColumns,
    FirstColumn,
    LastColumn,
    FirstRowAndColumn,
    FirstRowAndLastColumn,
    LastRowAndColumn,
    LastRowAndFirstColumn,
    List,
};
constexpr int kLookCount = 12;
extern const std::array<const char *, kLookCount> kLookNames;

// The grid of a look: A the main background, B the second colour. "Simple" (and a code outside the table) has no
// grid.
std::optional<TCellGrid> LookGrid(int look, int rows, int cols, std::int32_t a, std::int32_t b);

// "Apply to:" of the table dialog's cell tab.
enum class TApplyMode : int {
    None = 0,
    Cell,
    Row,
    Column,
    RowEvenColumns,
    ColumnEvenRows,
    RowOddColumns,
    ColumnOddRows,
};
constexpr int kApplyModeCount = 8;
extern const std::array<const char *, kApplyModeCount> kApplyModeNames;

// Gives Code to the cells Mode picks for the cell at (Row, Col); a cell outside the grid changes nothing.
void ApplyBackground(TCellGrid &grid, TApplyMode mode, int row, int col, std::int32_t code);

// The table object's grid by its row and column counts; nothing when it has none or one of another shape.
std::optional<TCellGrid> ReadCellGrid(const TVekoggetto &table);
// Stores the grid as the table's primary stream and marks that the table has cell data.
void WriteCellGrid(TVekoggetto &table, const TCellGrid &grid);

} // namespace tables
