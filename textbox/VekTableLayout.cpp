/*
 * Turns a table record into a checked format, changes that format and lays the table's cells out
 * by it. FromRecord fills the format, the insert, delete and drag functions alter it in memory,
 * and ToRecord puts it back into a record. ArrangeTableCells measures the pixel and rest columns
 * first, shares the remaining width among the percent columns, evens out each column and then
 * places the rows; each pass reads the box sizes the one before left in the cell models, so their
 * order matters. Header texts, caret moves, background codes and painting are separate helpers
 * around this.
 */
#include "VekTableLayout.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "uVekbox.h"
#include "uVekboxPainter.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kRestStartWidth = 30;
constexpr int kMinTrackedWidth = 10;

// The problem text is built from the value as it was read, before clamping, so the note shows what
// the record really held.
int clampNoted(int value, int low, int high, const char *what, std::vector<std::string> &problems)
{
    if (value >= low && value <= high)
        return value;
    problems.push_back(std::string(what) + " out of range: " + std::to_string(value));
    return std::clamp(value, low, high);
}

// True for the columns whose width is measured from their cells; percent columns only get what
// these leave over.
bool sizedColumn(std::uint8_t kind)
{
    return kind == ckPixels || kind == ckRest;
}

} // namespace

// ---- the format

TVekTableFormat TVekTableFormat::FromRecord(const TVekRecord &record)
{
    const vek::Table r(record, tabellaHtml);
    TVekTableFormat f;
    f.Rows = clampNoted(r.RowCount(), 1, MaxRows, "row count", f.Problems);
    f.Cols = clampNoted(r.ColCount(), 1, MaxColumns, "column count", f.Problems);
    // Runs over the whole arrays, not just the columns in use, because ToRecord writes all
    // MaxColumns entries back. Entries past Cols are corrected without a note.
    for (int c = 0; c < MaxColumns; ++c) {
        const auto i = static_cast<std::size_t>(c);
        auto kind = static_cast<std::uint8_t>(r.ColumnKind(c));
        if (kind > ckRest) {
            if (c < f.Cols)
                f.Problems.push_back("column kind out of range: " + std::to_string(kind));
            // The kind is replaced before the limit for the value is chosen: an unknown kind with
            // the value 300 becomes a percent column of 100.
            kind = ckPercent;
        }
        f.Kinds[i] = kind;
        const int value = r.ColumnValue(c);
        const int high = kind == ckPercent ? MaxPercent : MaxPixels;
        f.Widths[i] = c < f.Cols ? clampNoted(value, 0, high, "column width", f.Problems) : std::clamp(value, 0, high);
    }
    // Only 1 sets the flag, as the export and the table's dialog read it: a cleared record (255) is pixels.
    f.WidthInPercent = r.PercentWidth();
    f.PixelWidth = clampNoted(r.PixelWidth(), 0, MaxPixels, "table width", f.Problems);
    f.Percentage = r.WidthPercent();
    f.Padding = r.Padding();
    f.Spacing = r.Spacing();
    f.Border = r.Border();
    return f;
}

void TVekTableFormat::ToRecord(TVekRecord &record) const
{
    const vek::TableEdit r(record, tabellaHtml);
    r.SetRowCount(Rows);
    r.SetColCount(Cols);
    for (int c = 0; c < MaxColumns; ++c) {
        r.SetColumnKind(c, Kinds[static_cast<std::size_t>(c)]);
        r.SetColumnValue(c, Widths[static_cast<std::size_t>(c)]);
    }
    r.SetPercentWidth(WidthInPercent);
    r.SetPixelWidth(PixelWidth);
    r.SetWidthPercent(std::clamp(Percentage, 0, 255));
    r.SetPadding(Padding);
    r.SetSpacing(Spacing);
    r.SetBorder(Border);
}

int TVekTableFormat::TableWidthFor(int available, int totalWidth) const
{
    // A pixel table keeps the width it was last arranged at once that is 30 or more, and falls
    // back to PixelWidth below that. A percentage above 100 counts as the full width; 50 percent
    // of 601 gives 300, as the division truncates.
    if (!WidthInPercent)
        return totalWidth >= 30 ? totalWidth : PixelWidth;
    return Percentage > 100 ? available : available * Percentage / 100;
}

bool TVekTableFormat::InsertColumns(int pos, int count)
{
    if (count < 1 || Cols + count > MaxColumns)
        return false;
    // A position past the end appends the new columns.
    pos = std::clamp(pos, 0, Cols);
    // Copies from the right end so that no column is overwritten before it has moved. With 3
    // columns, pos 1 and count 2, column 2 goes to 4 and 1 to 3, then 1 and 2 are filled as new.
    for (int c = Cols - 1; c >= pos; --c) {
        Kinds[static_cast<std::size_t>(c + count)] = Kinds[static_cast<std::size_t>(c)];
        Widths[static_cast<std::size_t>(c + count)] = Widths[static_cast<std::size_t>(c)];
    }
    for (int c = pos; c < pos + count; ++c) {
        Kinds[static_cast<std::size_t>(c)] = ckPercent;
        Widths[static_cast<std::size_t>(c)] = 10;
    }
    Cols += count;
    return true;
}

bool TVekTableFormat::DeleteColumns(int first, int last)
{
    if (first < 0 || last > Cols - 1 || first > last || (first == 0 && last == Cols - 1))
        return false;
    const int removed = last - first + 1;
    // Moving left needs ascending order. Deleting 1..2 of 5 columns copies 3 to 1 and 4 to 2;
    // entries 3 and 4 keep their old values but lie past the new Cols.
    for (int c = last + 1; c < Cols; ++c) {
        Kinds[static_cast<std::size_t>(c - removed)] = Kinds[static_cast<std::size_t>(c)];
        Widths[static_cast<std::size_t>(c - removed)] = Widths[static_cast<std::size_t>(c)];
    }
    Cols -= removed;
    return true;
}

bool TVekTableFormat::InsertRows(int count)
{
    // The format holds nothing per row, so only the count changes and no position is needed.
    if (count < 1 || Rows + count > MaxRows)
        return false;
    Rows += count;
    return true;
}

bool TVekTableFormat::DeleteRows(int first, int last)
{
    if (first < 0 || last > Rows - 1 || first > last || (first == 0 && last == Rows - 1))
        return false;
    Rows -= last - first + 1;
    return true;
}

// ---- the header

std::optional<int> TrackColumnBorder(TVekTableFormat &f, int column, int width, int sectionWidth, int tableWidth)
{
    if (width == sectionWidth || column < 0 || column >= f.Cols)
        return std::nullopt;
    const int delta = width - sectionWidth;
    const int newTotal = tableWidth + delta;
    // Both tests come before the first change, so a refused drag leaves the format untouched; the
    // second also keeps the divisions below from dividing by zero.
    if (newTotal < kMinTrackedWidth || tableWidth <= 0)
        return std::nullopt;
    // The percentage grows with the total: a table of 400 pixels at 50 percent dragged 40 pixels
    // wider becomes 440 * 50 / 400 = 55.
    if (f.WidthInPercent)
        f.Percentage = std::min(100, newTotal * f.Percentage / tableWidth);
    const auto i = static_cast<std::size_t>(column);
    switch (f.Kinds[i]) {
    // Takes the change, not the new width, because the column may be drawn wider than its stored
    // width: stored 100, drawn 120 and dragged to 130 gives 110.
    case ckPixels: f.Widths[i] = std::max(0, f.Widths[i] + delta); break;
    // A dragged rest column turns into a pixel column, stored without the spacing: a section of 85
    // with spacing 5 gives 80.
    case ckRest:
        f.Kinds[i] = ckPixels;
        f.Widths[i] = std::max(0, width - f.Spacing);
        break;
    default: {
        int sum = 0;
        for (int c = 0; c < f.Cols; ++c)
            if (f.Kinds[static_cast<std::size_t>(c)] == ckPercent)
                sum += f.Widths[static_cast<std::size_t>(c)];
        // The dragged column takes the whole change of the percent sum, and the others keep their
        // values. Two columns of 50 in a table of 400, dragged by 40, give 440 * 100 / 400 + 50 -
        // 100 = 60; shared 60 to 50, the 440 pixels split into 240 and 200. A result of 0 or less
        // leaves the percentage as it was.
        const int value = newTotal * sum / tableWidth + f.Widths[i] - sum;
        if (value > 0)
            f.Widths[i] = std::min(value, TVekTableFormat::MaxPercent);
        break;
    }
    }
    return newTotal;
}

std::string HeaderText(const TVekTableFormat &f, int column)
{
    const auto i = static_cast<std::size_t>(column);
    switch (f.Kinds[i]) {
    case ckPercent: return std::to_string(f.Widths[i]) + "%";
    case ckPixels: return std::to_string(f.Widths[i]);
    default: return "*";
    }
}

std::string RefreshedHeaderText(const TVekTableFormat &f, int column, int cellWidth)
{
    // The column is used as an index unchecked, here and in HeaderText, so it must lie within the
    // arrays.
    const auto i = static_cast<std::size_t>(column);
    switch (f.Kinds[i]) {
    case ckPercent: return std::to_string(f.Widths[i]) + "%";
    case ckPixels: return std::to_string(cellWidth);
    default: return "* (" + std::to_string(cellWidth) + ")";
    }
}

// ---- arranging

namespace {

// Lays a cell out at its wanted width; a cell without paragraphs is as wide as wanted and as high as its padding.
void layoutCell(TVekboxModel &cell, int wanted, int x, int y)
{
    // Remembers the width asked for, which can differ from the BoxWidth that results; later passes
    // compare against it to skip a needless layout.
    cell.LayoutWidth = std::max(wanted, 0);
    if (cell.Paragraphs.empty()) {
        cell.BoxLeft = x;
        cell.BoxTop = y;
        cell.BoxWidth = cell.LayoutWidth;
        cell.BoxHeight = cell.ExtraIndent;
        return;
    }
    cell.ReformatAt(x, y);
}

// A cell given a wanted width is laid out again; one that keeps it only moves.
void placeCell(TVekboxModel &cell, int wanted, int x, int y)
{
    // Clamped as layoutCell stores it, or a negative width would never match LayoutWidth and the
    // cell would be laid out each time.
    wanted = std::max(wanted, 0);
    if (cell.LayoutWidth != wanted || cell.BoxWidth == 0) {
        layoutCell(cell, wanted, x, y);
    } else {
        cell.BoxLeft = x;
        cell.BoxTop = y;
    }
}

} // namespace

ObjectSize ArrangeTableCells(TVekTableCells &cells, TVekTableFormat &f, int width)
{
    // The smaller count of model and format keeps both from being indexed outside their range when
    // they disagree.
    const int rows = std::min(cells.RowCount(), f.Rows);
    const int cols = std::min(cells.ColCount(), f.Cols);
    const int s = f.Spacing;
    // Spacing stands before each column and after the last: 3 columns with spacing 4 in a width of
    // 400 leave 384.
    int avail = width - (cols + 1) * s;
    if (avail < 0)
        avail = 10;

    // Natural widths of pixel and rest columns: the widest cell at the column's width (a rest column from 30).
    std::array<int, TVekTableFormat::MaxColumns> authored = f.Widths;
    for (int c = 0; c < cols; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (!sizedColumn(f.Kinds[i]))
            continue;
        int w = f.Kinds[i] == ckPixels ? f.Widths[i] : kRestStartWidth;
        // Kept apart from w, which grows, so that every cell of the column is measured at the same
        // width.
        const int wanted = w;
        for (int r = 0; r < rows; ++r) {
            TVekboxModel &cell = cells.Cell(r, c);
            layoutCell(cell, wanted, 20, s);
            w = std::max(w, cell.BoxWidth);
        }
        // The measured width replaces the stored one while the table is arranged; pixel columns
        // get theirs back further down, rest columns keep the result.
        f.Widths[i] = w;
    }

    // Widths by kind, row by row: percent columns share what the sized ones leave, the remainders carried.
    int fixed = 0, percentSum = 0;
    for (int c = 0; c < cols; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (sizedColumn(f.Kinds[i]))
            fixed += f.Widths[i];
        else
            percentSum += f.Widths[i];
    }
    // Goes negative when the sized columns need more than there is; placeCell then turns the
    // percent columns' negative widths into 0.
    const int free = avail - fixed;
    if (percentSum == 0)
        percentSum = 1;
    int y = s;
    for (int r = 0; r < rows; ++r) {
        // The carry starts again in each row, so a percent column is offered the same width in all
        // of them.
        int acc = 0, x = s, tallest = 0;
        for (int c = 0; c < cols; ++c) {
            const auto i = static_cast<std::size_t>(c);
            int wanted = f.Widths[i];
            if (!sizedColumn(f.Kinds[i])) {
                // With 101 pixels free and three columns of 10, each gets 33 with remainder 20;
                // the carry reaches 40 at the second column, which exceeds 30, so the widths are
                // 33, 34 and 33.
                wanted = free * f.Widths[i] / percentSum;
                acc += free * f.Widths[i] % percentSum;
                if (acc > percentSum) {
                    ++wanted;
                    acc -= percentSum;
                }
            }
            TVekboxModel &cell = cells.Cell(r, c);
            placeCell(cell, wanted, x, y);
            x += cell.BoxWidth + s;
            tallest = std::max(tallest, cell.BoxHeight);
        }
        y += tallest + s;
    }

    // Uniform columns: every cell as wide as the widest of its column; pixel columns keep the author's width.
    int x = s;
    for (int c = 0; c < cols; ++c) {
        const auto i = static_cast<std::size_t>(c);
        int widest = 0;
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, cells.Cell(r, c).BoxWidth);
        for (int r = 0; r < rows; ++r) {
            TVekboxModel &cell = cells.Cell(r, c);
            // If one cell wanted 80 but came out 95, the whole column is laid out again at 95,
            // that cell included.
            if (cell.LayoutWidth != widest)
                layoutCell(cell, widest, x, cell.BoxTop);
        }
        x += widest + s;
        // Without this the next arrangement would start from the grown width, and the column could
        // not shrink again with its contents.
        if (f.Kinds[i] == ckPixels)
            f.Widths[i] = authored[i];
    }

    // Placement: the cells of a row share its tallest height.
    y = s;
    x = s;
    for (int r = 0; r < rows; ++r) {
        // Measured anew, since the layout at the uniform width may have changed the heights.
        int tallest = 0;
        for (int c = 0; c < cols; ++c)
            tallest = std::max(tallest, cells.Cell(r, c).BoxHeight);
        x = s;
        for (int c = 0; c < cols; ++c) {
            TVekboxModel &cell = cells.Cell(r, c);
            cell.BoxLeft = x;
            cell.BoxTop = y;
            cell.BoxHeight = tallest;
            x += cell.BoxWidth + s;
        }
        y += tallest + s;
    }
    // Both values already include the closing spacing: two columns of 100 with spacing 4 end at
    // 212.
    return {x, y};
}

// ---- navigation

std::optional<std::pair<int, int>> NeighbourCellOf(int rows, int cols, int row, int col, int direction)
{
    switch (direction) {
    case 1:
        // Previous and next run on across row ends: with 3 columns, previous from row 1, column 0
        // leads to row 0, column 2. Up and down keep the column.
        if (col > 0)
            --col;
        else if (row > 0) {
            --row;
            col = cols - 1;
        }
        break;
    case 2:
        if (col < cols - 1)
            ++col;
        else if (row < rows - 1) {
            ++row;
            col = 0;
        }
        break;
    case 3:
        if (row > 0)
            --row;
        break;
    case 4:
        if (row < rows - 1)
            ++row;
        break;
    case 5:
        row = rows - 1;
        col = cols - 1;
        break;
    case 6:
    case 8:
        row = 0;
        col = 0;
        break;
    case 7:
        row = rows - 1;
        col = 0;
        break;
    default: break;
    }
    // Tests the position after the move, which also covers a table without rows or columns. An
    // unknown direction returns the starting cell if it lies inside.
    if (row < 0 || col < 0 || row >= rows || col >= cols)
        return std::nullopt;
    return std::make_pair(row, col);
}

// ---- backgrounds

TVekCellBackground TVekCellBackground::Decode(std::int32_t code)
{
    // Only the low 24 bits are kept, so 0x1FF0000 reads as colour 0xFF0000 and Encode gives back
    // the shorter code.
    if (code >= 0 && code < 0x2000000)
        return {Colour, code & 0xFFFFFF};
    if (code >= 0x3000000 && code <= 0x3FFFFFF)
        return {Picture, code & 0xFFFFFF};
    return {};
}

std::int32_t TVekCellBackground::Encode() const
{
    switch (What) {
    case Colour: return Value & 0xFFFFFF;
    case Picture: return 0x3000000 | (Value & 0xFFFFFF);
    // All transparent codes are written as -1, whatever value they were read from.
    default: return -1;
    }
}

// ---- painting

void PaintTableFrame(QPainter &painter, QSize size, const std::vector<QRect> &cells, int border, TColor light,
                     TColor dark)
{
    if (border <= 0)
        return;
    painter.save();
    const QColor lightColour = QColorOfRecord(light), darkColour = QColorOfRecord(dark);
    const int w = size.width(), h = size.height();
    // Stops when the rings meet in the middle: a height of 6 allows three rings, even with a
    // border of 10.
    for (int i = 0; i < border && 2 * i < std::min(w, h); ++i) {
        painter.setPen(lightColour);
        painter.drawLine(i, i, w - 1 - i, i);
        painter.drawLine(i, i, i, h - 1 - i);
        painter.setPen(darkColour);
        // Drawn after the light lines, so the top right and bottom left corners end up dark.
        painter.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
        painter.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
    }
    // Each cell sits sunken in the table: dark above and left of it, light below and right.
    for (const QRect &r : cells) {
        // One pixel outside the cell, so the lines do not cover its contents: a cell covering x 10
        // to 59 gets its lines at 9 and 60.
        const QRect o = r.adjusted(-1, -1, 1, 1);
        painter.setPen(darkColour);
        painter.drawLine(o.left(), o.top(), o.right(), o.top());
        painter.drawLine(o.left(), o.top(), o.left(), o.bottom());
        painter.setPen(lightColour);
        painter.drawLine(o.right(), o.top(), o.right(), o.bottom());
        painter.drawLine(o.left(), o.bottom(), o.right(), o.bottom());
    }
    painter.restore();
}

void ApplyCellBackground(TVekboxModel &m, const std::string *codes, std::size_t index)
{
    // Reset first, so that a missing code, a picture not found or a box without a document ends
    // transparent instead of keeping the former background.
    m.BackPicture = nullptr;
    m.Transparent = true;
    const std::size_t at = index * 4;
    if (!codes || at + 4 > codes->size())
        return;
    std::int32_t code = 0;
    // Starts with the highest byte; the cast stops bytes from 0x80 up from spreading their sign.
    // The bytes 5, 0, 0, 3 give 0x3000005, which is picture 5.
    for (int k = 3; k >= 0; --k)
        code = (code << 8) | static_cast<std::uint8_t>((*codes)[at + static_cast<std::size_t>(k)]);
    const TVekCellBackground b = TVekCellBackground::Decode(code);
    if (b.What == TVekCellBackground::Colour) {
        m.Transparent = false;
        m.BackColor = b.Value;
    } else if (b.What == TVekCellBackground::Picture && m.Document()) {
        m.BackPicture = m.Document()->Objects().GetObject(immagine, b.Value);
        m.Transparent = m.BackPicture == nullptr;
    }
}
