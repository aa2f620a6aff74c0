// The table dialogs by id, as the Insert menu, the Table menu and the table pop-up open them.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"
#include "platform/DialogTag.h"

#include <memory>
#include <optional>

class TVekbox;
class TVekoggetto;

// The new-table dialog: the table made, unregistered, for the command to insert; nil after Cancel.
struct NewTableDialog : DialogTag<TNoRequest, std::unique_ptr<TVekoggetto>, "tables.new-table"> {};

// A table object on the page and the cell the caret is in (nil when none).
struct TTableRequest {
    TVekoggetto *Table = nullptr;
    TVekbox *Cell = nullptr;
};

// The properties of the table on its page; the document is modified after OK.
struct TablePropertiesDialog : DialogTag<TTableRequest, void, "tables.properties"> {};

// The add dialog of a table: rows or columns, 0 before the cell or 1 after it, how many (1 to 20). The command adds
// them itself (one undo step): the dialog only asks.
struct TAddRowsColsAnswer {
    bool Rows = true;
    int Position = 0;
    int Count = 1;
};
struct AddRowsColsDialog : DialogTag<TTableRequest, std::optional<TAddRowsColsAnswer>, "tables.add"> {};

void RegisterTableDialogs(TDialogFactory &factory);
