// The add-rows-and-columns dialog's answer and where it puts the new rows or columns of the caret's table.
// Widget-free.
#pragma once

namespace tables {

struct TInsertion {
    bool Rows = true; // rows, else columns
    int Position = 0; // the first new row or column
    int Count = 1;
};

class TFaggInTabModel {
public:
    static constexpr const char *kCaption = "Add rows/columns";
    static constexpr int kMinNumber = 1, kMaxNumber = 20;

    int Add = 0;      // "Rows" 0, "Columns" 1
    int Position = 0; // "before selected cell" 0, "after" 1
    int Number = 1;

    void SetNumber(int value);
    // Rows go in at Row + Position, columns at Col + Position.
    TInsertion InsertionAt(int row, int col) const;
};

} // namespace tables
