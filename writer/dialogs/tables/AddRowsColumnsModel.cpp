/*
 * Works out where new rows or columns go and how many, clamping the count again on use because the
 * public Number can bypass SetNumber.
 */
#include "writer/dialogs/tables/AddRowsColumnsModel.h"

#include <algorithm>

namespace tables {

void TFaggInTabModel::SetNumber(int value)
{
    Number = std::clamp(value, kMinNumber, kMaxNumber);
}

TInsertion TFaggInTabModel::InsertionAt(int row, int col) const
{
    const int after = Position == 1 ? 1 : 0;
    TInsertion at;
    at.Rows = Add == 0;
    at.Position = (at.Rows ? row : col) + after;
    at.Count = std::clamp(Number, kMinNumber, kMaxNumber);
    return at;
}

} // namespace tables
