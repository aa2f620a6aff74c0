#include "VekTableModel.h"

#include "document/VekObjects.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Cells are laid out this wide until the table arranges them.
constexpr int kCellLoadWidth = 3000;
constexpr int kLoadedAvailableWidth = 30000;

} // namespace

VekTableModel::VekTableModel(TVekoggetto &table, TVekset *document, TextMeasurer &measurer, TPageObjects *host)
    : table_(&table)
{
    const vek::Table record(table);
    const int rows = std::clamp(record.RowCount(), 1, MaxRows);
    const int cols = std::clamp(record.ColCount(), 1, MaxColumns);
    rows_.resize(static_cast<std::size_t>(rows));
    for (auto &row : rows_) {
        row.reserve(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            auto cell = std::make_unique<TVekboxModel>(document, measurer, host, true);
            cell->OwnerObject = &table;
            cell->ExtraIndent = record.Padding();
            cell->FrameWidth = record.Border();
            row.push_back(std::move(cell));
        }
    }
}

TVekboxModel &VekTableModel::Cell(int row, int col)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount())
        throw std::out_of_range("table cell");
    return *rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void VekTableModel::LoadCells(TVekboxModel &parent, plat::MemoryStream &stream, const TVekRemap &remap, int mark)
{
    // A text that names this table inside its own cells would otherwise read them again without end.
    if (loading_)
        return;
    struct Loading {
        bool &flag;
        explicit Loading(bool &f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(loading_);
    locked_ = mark == 1 || mark == 2;
    lastAvailableWidth_ = kLoadedAvailableWidth;
    for (auto &row : rows_)
        for (auto &cell : row)
            LoadCell(*cell, parent, stream, remap);
}

void VekTableModel::LoadCell(TVekboxModel &cell, TVekboxModel &parent, plat::MemoryStream &stream,
                             const TVekRemap &remap)
{
    cell.ReadOnly = parent.ReadOnly;
    cell.LayoutWidth = kCellLoadWidth;
    // The cells' objects count as placed by the text that holds the table, and share its measures.
    struct SharedGuard {
        TVekboxModel &cell;
        SharedGuard(TVekboxModel &c, TVekboxModel &parent) : cell(c) { cell.LoadContext = parent.LoadContext; }
        ~SharedGuard() { cell.LoadContext = nullptr; }
    } shared(cell, parent);
    cell.LoadTextEx(0, &stream, remap, nullptr, nullptr);
}

void VekTableModel::SetAvailableWidth(int available)
{
    // Only the width is kept: arranging the columns (percent, pixel and rest columns, padding, spacing and
    // borders) belongs to the table geometry, which is built with the table widget.
    lastAvailableWidth_ = available;
}
