// The geometry of a table without widgets: its format as the table record holds it (column kinds and widths,
// spacing, padding, border, the table's own width), the arrangement of its cells over a width, the column
// header's texts and the drag of a header border, the neighbouring cell of a caret move, and the cell backgrounds.
#pragma once

#include "uVekbox.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPainter;
class TVekRecord;

enum TVekColumnKind : std::uint8_t { ckPercent = 0, ckPixels = 1, ckRest = 2 };

// What the table record says about the table's shape. Read from a record it is always usable: counts and widths
// out of range are brought into range and Problems names what was changed.
struct TVekTableFormat {
    static constexpr int MaxRows = 255;   // the row count is one byte of the record
    static constexpr int MaxColumns = 50; // the record has room for 50 column kinds and widths
    static constexpr int MaxPixels = 10000;
    static constexpr int MaxPercent = 100;

    int Rows = 1;
    int Cols = 1;
    std::array<std::uint8_t, MaxColumns> Kinds{};
    std::array<int, MaxColumns> Widths{}; // a percentage for a percent column, pixels for the others
    bool WidthInPercent = true;
    int PixelWidth = 0;
    int Percentage = 100;
    int Padding = 0;
    int Spacing = 0;
    int Border = 0;
    std::vector<std::string> Problems;

    static TVekTableFormat FromRecord(const TVekRecord &record);
    // Writes the shape back (counts, kinds, widths and the table's width; padding, spacing and border too).
    void ToRecord(TVekRecord &record) const;

    // The width a table of this format is arranged at when its paragraph has Available pixels; TotalWidth is
    // the width it was last arranged at.
    int TableWidthFor(int available, int totalWidth) const;
    // Columns Pos.. move Count places right; the new ones are percent columns of 10. False (and nothing changes)
    // when the table would pass MaxColumns.
    bool InsertColumns(int pos, int count);
    // Columns after Last move left over First..Last. False for a range outside the table or the whole table.
    bool DeleteColumns(int first, int last);
    bool InsertRows(int count);
    bool DeleteRows(int first, int last);
};

// The result of dragging the border of column Column in the header from SectionWidth to Width: the table's new
// total width, or nothing when the drag changes nothing (same width, or a table narrower than 10 pixels).
// Format takes the new column width or kind and the table's new percentage.
std::optional<int> TrackColumnBorder(TVekTableFormat &format, int column, int width, int sectionWidth, int tableWidth);

// Arranges the cells over Width (the record's rest columns take the width of their widest cell, pixel columns
// keep the author's width in the format though a wider cell draws them wider) and gives each cell model its
// bounds. Returns the table's size.
ObjectSize ArrangeTableCells(TVekTableCells &cells, TVekTableFormat &format, int width);

// The header's section texts: as filled from the record, and as refreshed from the arranged cells.
std::string HeaderText(const TVekTableFormat &format, int column);
std::string RefreshedHeaderText(const TVekTableFormat &format, int column, int cellWidth);

// Caret moves between cells: 1 previous, 2 next, 3 row above, 4 row below, 5 last cell, 6 and 8 first cell,
// 7 first cell of the last row. An edge leaves the position as it is; nothing outside the table.
std::optional<std::pair<int, int>> NeighbourCellOf(int rows, int cols, int row, int col, int direction);

// A cell's (or the table's) background code: below 0x2000000 a colour, 0x3000000..0x3FFFFFF a picture number,
// anything else transparent.
struct TVekCellBackground {
    enum Kind { Transparent, Colour, Picture } What = Transparent;
    std::int32_t Value = 0;
    static TVekCellBackground Decode(std::int32_t code);
    std::int32_t Encode() const;
};

// Gives a cell box the background of code number Index of a table's background codes (4 bytes each, little-endian;
// a cell without a code is transparent).
class TVekboxModel;
void ApplyCellBackground(TVekboxModel &cell, const std::string *codes, std::size_t index);

// Paints the table's frame (Border pixels, raised) and a sunken line around every cell onto any painter.
void PaintTableFrame(QPainter &painter, QSize size, const std::vector<QRect> &cells, int border, TColor light,
                     TColor dark);
