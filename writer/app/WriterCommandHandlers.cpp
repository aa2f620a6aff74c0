#include "writer/app/WriterCommandHandlers.h"
#include "writer/app/WriterDialogHost.h"

#include "document/VekKinds.h"
#include "platform/CommandMenus.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/ExportImportDialogs.h"
#include "writer/app/EditingCommands.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/links/NewHypertextView.h"

#include <QAction>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace writerapp {

TWriterDialogs::TWriterDialogs(TMainForm &form) : form_(form), convert_(&ConvertDialogsOf(form)) {}

TWriterDialogs::~TWriterDialogs() = default;

void TWriterDialogs::Export(const std::string &fileName)
{
    convert_->Export(fileName);
}

void TWriterDialogs::Import(const std::vector<std::string> &files, bool single)
{
    convert_->Import(files, single);
}

bool TWriterDialogs::ImportSite(const std::string &startPage)
{
    return convert_->ImportSite(startPage);
}

std::optional<std::string> TWriterDialogs::NewHypertext(const std::string &preset)
{
    return RunNewHypertextDialog(preset, &form_, form_.DialogHost->Modal(), [this] {
        if (form_.Tools)
            form_.Tools->Help1Click();
    });
}

std::optional<int> TWriterDialogs::OpenHtmlChoice(std::string &source)
{
    TFScegliApriHtml choice(&form_);
    choice.RunModal = form_.DialogHost->Modal();
    choice.Model.SourceDocument = source;
    choice.Prepare();
    if (form_.DialogHost->Modal()(choice) != QDialog::Accepted)
        return std::nullopt;
    source = choice.Model.SourceDocument;
    return choice.Model.Choice;
}

void TWriterDialogs::PastePage(const std::string &source, int page)
{
    TLinkRequest request;
    request.Mode = 10;
    request.PasteSourceFile = source;
    request.PasteSourcePage = MakeObjectId(testoHtml, static_cast<std::uint32_t>(std::max(page, 0)));
    OpenDialog<LinkDialog>(*form_.DialogHost, request);
}

std::optional<std::string> TWriterDialogs::FileSearch()
{
    TFTrovaFile search(0, &form_);
    if (form_.DialogHost->Modal()(search) != QDialog::Accepted || search.Model.FoundFile.empty())
        return std::nullopt;
    return search.Model.FoundFile;
}

void TWriterDialogs::ErrorList(const std::string &caption, const std::vector<std::string> &errors)
{
    TFlistErr list(errors, &form_);
    list.setWindowTitle(QString::fromStdString(caption));
    form_.DialogHost->Modal()(list);
}

void InstallWriterCommandHandlers(TMainForm &form)
{
    form.Dialogs = std::make_unique<TWriterDialogs>(form);
    form.DialogHost = std::make_unique<TWriterDialogHost>(form);
    // The window's dialogs are read when a command runs, so a test's replacement is the one a command opens.
    TWriterDialogs *(*dialogs)(TMainForm &) = [](TMainForm &f) { return f.Dialogs.get(); };
    const auto notInHelp = [&form] { return plat::CommandState{true, !form.HelpMode()}; };

    form.NewFromAction = form.Item(
        "file.new-from",
        [&form, dialogs] {
            if (auto path = dialogs(form)->NewHypertext({})) {
                if (!form.Files->AskSaveChanges())
                    return;
                path->empty() ? form.Files->NewBlankDocument() : form.Files->OpenDocument(*path, true);
            }
        },
        notInHelp);
    form.SearchFileAction = form.Item("file.search-file", [&form, dialogs] {
        if (auto found = dialogs(form)->FileSearch())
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

    TConvertDialogs &convert = ConvertDialogsOf(form);
    form.Menus->Action("file.new-ebook-importing-doc-rtf")->setObjectName("Newebookimportingdocrtf1");
    form.Menus->Handle("file.new-ebook-importing-doc-rtf", [&convert] { convert.NewEbookImporting(); });
}

} // namespace writerapp
