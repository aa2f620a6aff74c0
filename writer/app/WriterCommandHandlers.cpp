#include "writer/app/WriterCommandHandlers.h"
#include "writer/app/WriterDialogHost.h"

#include "platform/CommandMenus.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/WindowConverters.h"
#include "writer/app/EditingCommands.h"
#include "writer/dialogs/choosers/ChooserDialogs.h"
#include "writer/dialogs/links/LinkDialogs.h"

#include <QAction>

#include <filesystem>
#include <utility>

namespace writerapp {

std::optional<std::string> ChooseNewHypertext(TMainForm &form, const std::string &preset)
{
    return OpenDialog<NewHypertextDialog>(*form.DialogHost, {preset, [&form] {
                                                                 if (form.Tools)
                                                                     form.Tools->Help1Click();
                                                             }});
}

void InstallWriterCommandHandlers(TMainForm &form)
{
    form.DialogHost = std::make_unique<TWriterDialogHost>(form);
    InstallWindowConverters(form);
    const auto notInHelp = [&form] { return plat::CommandState{true, !form.HelpMode()}; };

    form.NewFromAction = form.Item(
        "file.new-from",
        [&form] {
            if (auto path = ChooseNewHypertext(form, {})) {
                if (!form.Files->AskSaveChanges())
                    return;
                path->empty() ? form.Files->NewBlankDocument() : form.Files->OpenDocument(*path, true);
            }
        },
        notInHelp);
    form.SearchFileAction = form.Item("file.search-file", [&form] {
        if (auto found = OpenDialog<FileSearchDialog>(*form.DialogHost, {}))
            if (form.Files->AskSaveChanges())
                form.Files->OpenFileByType(*found, false);
    });

    // The export items: the export dialog for the document's name with the extension of the format; the tool bar's
    // button exports under the document's own name.
    const std::pair<const char *, const char *> exports[] = {{"file.save-other-formats-export-pages", ".htm"},
                                                             {"file.export-html", ".htm"},
                                                             {"file.export-winhelp", ".rtf"},
                                                             {"file.export-html-help", ".hhp"}};
    for (const auto &[id, extension] : exports)
        form.Item(
            id,
            [&form, extension = extension] {
                form.Files->ExportOther(
                    std::filesystem::path(form.DocumentName()).replace_extension(extension).string());
            },
            notInHelp);
    form.ExportAction = form.Menus->Action("file.save-other-formats-export-pages");
    form.ExportButton = form.Item(
        "toolbar-main.export", [&form] { form.Files->ExportOther({}); }, notInHelp);

    form.Menus->Action("file.new-ebook-importing-doc-rtf")->setObjectName("Newebookimportingdocrtf1");
    form.Menus->Handle("file.new-ebook-importing-doc-rtf", [&form] { NewEbookImporting(form); });
}

} // namespace writerapp
