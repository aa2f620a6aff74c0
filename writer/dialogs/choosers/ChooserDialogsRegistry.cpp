/*
 * Binds each chooser's tag to a function that builds the dialog, runs it through the host's
 * Modal() and turns the outcome into the tag's answer. The dialogs are locals, so answers are
 * copied out of their models before they go.
 */
#include "writer/dialogs/choosers/ChooserDialogs.h"

#include "writer/dialogs/choosers/ChoosersView.h"

#include <QString>

void RegisterChooserDialogs(TDialogFactory &factory)
{
    factory.Register<FileSearchDialog, TFTrovaFile>([](TDialogHost &host, const TNoRequest &) {
        TFTrovaFile search(0, host.Window());
        // Kind 0 searches for hypertexts. Accepting without a file counts as cancelling.
        if (host.Modal()(search) != QDialog::Accepted || search.Model.FoundFile.empty())
            return std::optional<std::string>();
        return std::optional<std::string>(search.Model.FoundFile);
    });
    factory.Register<OpenHtmlChoiceDialog, TFScegliApriHtml>([](TDialogHost &host, const std::string &source) {
        TFScegliApriHtml choice(host.Window());
        // Passed on so that the search opened from inside this dialog runs the same way. The
        // source must be set before Prepare, which chooses the visible controls from it.
        choice.RunModal = host.Modal();
        choice.Model.SourceDocument = source;
        choice.Prepare();
        if (host.Modal()(choice) != QDialog::Accepted)
            return std::optional<TOpenHtmlAnswer>();
        return std::optional<TOpenHtmlAnswer>(TOpenHtmlAnswer{choice.Model.Choice, choice.Model.SourceDocument});
    });
    factory.Register<ErrorListDialog, TFlistErr>([](TDialogHost &host, const TErrorListRequest &request) {
        TFlistErr list(request.Errors, host.Window());
        list.setWindowTitle(QString::fromStdString(request.Caption));
        host.Modal()(list);
    });
}
