/*
 * Ties the ids of the two dialogs to the code that builds and runs them. A caller opens a dialog
 * through the factory, and the function registered for its id makes the dialog for that one call,
 * from the converters, the modal runner and the help the host lends. The export lambda prepares
 * its dialog and returns nothing, while runImport turns the request's start mode into a true or
 * false result.
 */
#include "writer/dialogs/convert/ConvertDialogs.h"

#include "convert/uVekexp.h"
#include "document/uVekset.h"

#include "writer/dialogs/convert/ConvertHost.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"
#include "writer/dialogs/pictures/InsertImageView.h"

#include <QAction>
#include <QApplication>

namespace {

bool runImport(TDialogHost &host, const TImportRequest &request)
{
    // The import dialog's picture comes from the pictures dialog.
    TDialogPicturePicker pictures(host.Document(), host.Window());
    pictures.RunModal = host.Modal();
    // The picker is declared before the dialog that gets its address, so it is destroyed after it.
    TFimp dialog(host.Converters(), &pictures, host.Window());
    dialog.ShowDialogHelp = host.DialogHelp();
    dialog.RunModal = host.Modal();
    const std::vector<std::string> &files = request.Files;
    switch (request.How) {
    case TImportRequest::AsItOpens: return host.Modal()(dialog) == QDialog::Accepted;
    case TImportRequest::Site:
        dialog.StartAutomaticImport(files.empty() ? std::string() : files.front());
        return host.Modal()(dialog) == QDialog::Accepted;
    case TImportRequest::NewEbook:
        // No modal loop runs here: the dialog is shown while its model imports, and an empty file
        // list gives false.
        dialog.show();
        return !files.empty() && dialog.Model().ImportAsNewEbook(files.front());
    case TImportRequest::WithFiles:
    case TImportRequest::AtOnce: break;
    }
    if (!files.empty())
        dialog.AddImportFile(files.front());
    // The first file went in without a test; each later one has to pass MatchesFormat.
    for (std::size_t i = 1; i < files.size(); ++i)
        if (dialog.Model().MatchesFormat(files[i]))
            dialog.AddImportFile(files[i]);
    QApplication::setActiveWindow(host.Window());
    if (request.How == TImportRequest::WithFiles)
        return host.Modal()(dialog) == QDialog::Accepted;
    dialog.show();
    return dialog.BOkClick();
}

} // namespace

void RegisterConvertDialogs(TDialogFactory &factory)
{
    factory.Register<ExportDialog, TFexp>([](TDialogHost &host, const std::string &fileName) {
        // The document's own prefix names the exported files.
        const TConvertHost converters = host.Converters();
        // Set before the dialog is built, so that the prefix is in force for whatever the dialog
        // asks of the converter.
        converters.Html->ExpPrefixOverride = host.Document().ExpPrefix();
        TFexp dialog(converters, host.Window());
        dialog.ShowDialogHelp = host.DialogHelp();
        QWidget *window = host.Window();
        dialog.ShowHtmlOptions = [window] {
            if (auto *options = window->findChild<QAction *>("Current hypertext &properties..."))
                options->trigger();
        };
        dialog.SetTargetFile(fileName);
        host.Modal()(dialog);
    });
    factory.Register<ImportDialog, TFimp>(runImport);
}
