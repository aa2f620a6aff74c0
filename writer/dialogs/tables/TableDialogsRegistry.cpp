/*
 * Ties the table dialog ids to the code that runs them, passing on what the dialog host offers:
 * document, parent window, modal runner and pickers. The properties dialog edits a table widget
 * rather than a table object, so its request first goes through tableOnPage. The add dialog is run
 * right here and only its answer is handed back.
 */
#include "writer/dialogs/tables/TableDialogs.h"

#include "frames/uVekCornice.h"
#include "objects/uMyyTable.h"
#include "writer/dialogs/tables/TableDialogsView.h"

namespace {

// The table on the page a table object and its caret cell belong to: the cell's own table first, else the page
// host's table showing the object.
TMyyTable *tableOnPage(TDialogHost &host, TVekoggetto *object, QObject *cell)
{
    // The object is compared as well as the type, so among nested tables the climb passes an inner
    // one that shows another object. A null cell skips the climb.
    for (QObject *o = cell; o; o = o->parent())
        if (auto *table = qobject_cast<TMyyTable *>(o); table && table->TableObject == object)
            return table;
    if (TInsiemeCornici *pages = host.PageHost())
        for (TMyyTable *table : pages->findChildren<TMyyTable *>())
            if (table->TableObject == object)
                return table;
    return nullptr;
}

tables::TPicturePick picturePick(TDialogHost &host)
{
    return [&host](TVekoggetto *preset) { return host.PickPicture(preset); };
}

} // namespace

void RegisterTableDialogs(TDialogFactory &factory)
{
    factory.Register<NewTableDialog, TFnewTab>([](TDialogHost &host, const TNoRequest &) {
        return RunNewTableDialog(host.Document(), picturePick(host), host.Window(), host.Modal());
    });
    // When no table on the page shows the object, no dialog opens and the document is not marked
    // modified.
    factory.Register<TablePropertiesDialog, TFtabelle>([](TDialogHost &host, const TTableRequest &request) {
        TMyyTable *table = tableOnPage(host, request.Table, request.Cell);
        if (table && RunTablePropertiesDialog(*table, request.Cell, picturePick(host), host.Window(), host.Modal(),
                                              [&host](int kind, std::int32_t &ref) { host.PickReference(kind, ref); }))
            host.SetModified();
    });
    factory.Register<AddRowsColsDialog, TFaggInTab>(
        [](TDialogHost &host, const TTableRequest &) -> std::optional<TAddRowsColsAnswer> {
            TFaggInTab dialog(host.Window());
            if (host.Modal()(dialog) != QDialog::Accepted)
                return std::nullopt;
            return TAddRowsColsAnswer{dialog.Model.Add == 0, dialog.Model.Position, dialog.Model.Number};
        });
}
