/*
 * Does the arithmetic between table cells, character codes and pixel positions.
 */
#include "writer/dialogs/pages/SymbolTableModel.h"

#include "platform/Win1252.h"

#include <utility>

std::string TFInsSymModel::CellText(int row, int column)
{
    std::string text;
    // Row 1, column 1 is code 32 + 1 + 32 = 65, "A".
    plat::appendUtf8(text, plat::cp1252ToUnicode(CodeAt(row, column)));
    return text;
}

TFInsSymModel::Geometry TFInsSymModel::Fit(int width, int height)
{
    Geometry g{};
    // Four pixels are set aside and one per cell: height 200 gives rows of 196 / 7 - 1 = 27, and
    // 27 * 7 + 11 is 200 again.
    g.rowHeight = (height - 4) / kRows - 1;
    g.columnWidth = (width - 4) / kColumns - 1;
    g.gridHeight = g.rowHeight * kRows + 11;
    g.gridWidth = g.columnWidth * kColumns + 36;
    return g;
}

std::pair<int, int> TFInsSymModel::MagnifierAt(const Geometry &g, int gridLeft, int gridTop, int row, int column)
{
    return {gridLeft + column * (g.columnWidth + 1) - 13, gridTop + row * (g.rowHeight + 1) - 9};
}

bool TFInsSymModel::Select(int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return false;
    Row = row;
    Column = column;
    return true;
}
