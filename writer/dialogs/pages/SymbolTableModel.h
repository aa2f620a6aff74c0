// The symbol table's logic: 7 rows of 32 cells holding the codes 32 to 255 of the writer's code page, the cell
// geometry the table and its magnifier take, and the byte chosen. Widget-free.
#pragma once

#include <optional>
#include <string>

class TFInsSymModel {
public:
    static constexpr int kColumns = 32, kRows = 7, kFirstCode = 32;

    std::string FontName = "Arial";
    int Row = 0, Column = 0;             // the selected cell
    std::optional<unsigned char> Symbol; // set by Ok

    static unsigned char CodeAt(int row, int column)
    {
        return static_cast<unsigned char>(row * kColumns + column + kFirstCode);
    }
    // The character a cell shows, as the text of a widget.
    static std::string CellText(int row, int column);

    struct Geometry {
        int rowHeight, columnWidth, gridHeight, gridWidth;
    };
    // The cell size that fits a grid of Width by Height, and the grid's size afterwards.
    static Geometry Fit(int width, int height);
    // Where the magnifier stands over a cell of the grid at (GridLeft, GridTop).
    static std::pair<int, int> MagnifierAt(const Geometry &g, int gridLeft, int gridTop, int row, int column);

    bool Select(int row, int column);
    void Ok() { Symbol = CodeAt(Row, Column); }
};
