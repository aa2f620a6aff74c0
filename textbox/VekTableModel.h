// The cells of a table object without a widget: rows by columns of embedded text boxes, filled from the cell
// texts that follow the table's tag in tagged page text. The page's table widget offers the same interface.
#pragma once

#include "uVekbox.h"

#include <memory>
#include <vector>

class VekTableModel : public TVekTableCells {
public:
    static constexpr int MaxRows = 255;   // the row count is one byte of the record
    static constexpr int MaxColumns = 50; // the record has room for 50 column kinds and widths

    // Rows and columns come from the table's record, at least one of each.
    VekTableModel(TVekoggetto &table, TVekset *document, TextMeasurer &measurer, TPageObjects *host);

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    int ColCount() const override { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
    // Throws std::out_of_range outside the table.
    TVekboxModel &Cell(int row, int col) override;
    void LoadCells(TVekboxModel &parent, plat::MemoryStream &stream, const TVekRemap &remap, int mark) override;
    void SetAvailableWidth(int available) override;

    // Reads one cell's paragraphs up to its "<T>" as a cell of a table in Parent (its modes and load context).
    static void LoadCell(TVekboxModel &cell, TVekboxModel &parent, plat::MemoryStream &stream, const TVekRemap &remap);

    TVekoggetto &TableObject() const { return *table_; }
    int AvailableWidth() const { return lastAvailableWidth_; }
    // Header and footer tables (mark 1 or 2) cannot be edited.
    bool Locked() const { return locked_; }

private:
    TVekoggetto *table_;
    std::vector<std::vector<std::unique_ptr<TVekboxModel>>> rows_;
    int lastAvailableWidth_ = -1;
    bool locked_ = false;
    bool loading_ = false;
};
