/*
 * Connects the ids of the command table with the code that opens the window's dialogs and hands
 * their results to the file commands. Registration happens once, but the handlers run much later:
 * they capture the ports by reference and ask them for the document name, the tools or the file
 * commands at that moment. The ports therefore have to outlive the menus. A dialog's empty result
 * means it was cancelled, and nothing further happens.
 */
#include "writer/app/WriterCommandHandlers.h"

#include "platform/CommandMenus.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/WindowConverters.h"
#include "writer/dialogs/choosers/ChooserDialogs.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/parts/DialogFactory.h"

#include <QAction>

#include <filesystem>
#include <utility>

namespace writerapp {

namespace {

// "Ne&w from...": the document the new-hypertext dialog chose, after the save question (blank for "").
void NewFromChosenHypertext(TDocumentWindow &window, TWindowParts &parts)
{
    // An engaged optional holding an empty path is a choice too, the blank document, so the test
    // is on the optional and not on the path.
    if (auto path = ChooseNewHypertext(window, parts, {})) {
        TDocumentFiles &files = parts.FileCommands();
        if (!files.AskSaveChanges())
            return;
        path->empty() ? files.NewBlankDocument() : files.OpenDocument(*path, true);
    }
}

// "Search &file...": the file the search found, opened by its type after the save question.
void OpenFoundFile(TDocumentWindow &window, TWindowParts &parts)
{
    // The save question comes after the search, so a cancelled search never asks it; false then
    // keeps OpenFileByType from asking first again.
    if (auto found = OpenDialog<FileSearchDialog>(window.Dialogs(), {}))
        if (parts.FileCommands().AskSaveChanges())
            parts.FileCommands().OpenFileByType(*found, false);
}

} // namespace

std::optional<std::string> ChooseNewHypertext(TDocumentWindow &window, TWindowParts &parts, const std::string &preset)
{
    // The tools are looked up when help is asked for, since ToolPart is null until they are made.
    return OpenDialog<NewHypertextDialog>(window.Dialogs(), {.Preset = preset, .ShowHelp = [&parts] {
                                                                 if (TMainFormTools *tools = parts.ToolPart())
                                                                     tools->Help1Click();
                                                             }});
}

TDialogCommandItems InstallWriterCommandHandlers(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts)
{
    // Evaluated at each status request, so the second value follows help mode as it is switched on
    // and off.
    const auto notInHelp = [&window] { return plat::CommandState{true, !window.HelpMode()}; };
    TDialogCommandItems items;
    items.NewFrom = frame.Item(
        "file.new-from",
        plat::Handler([&window, &parts] { NewFromChosenHypertext(window, parts); }, "NewFromChosenHypertext"),
        notInHelp);
    items.SearchFile = frame.Item("file.search-file",
                                  plat::Handler([&window, &parts] { OpenFoundFile(window, parts); }, "OpenFoundFile"));

    // The export items: the export dialog for the document's name with the extension of the format; the tool bar's
    // button exports under the document's own name.
    const std::pair<const char *, const char *> exports[] = {{"file.save-other-formats-export-pages", ".htm"},
                                                             {"file.export-html", ".htm"},
                                                             {"file.export-winhelp", ".rtf"},
                                                             {"file.export-html-help", ".hhp"}};
    // The handler copies the extension pointer, as the loop's names are gone when it runs; the
    // string literal it points to stays.
    for (const auto &[id, extension] : exports)
        frame.Item(id,
                   plat::Handler(
                       [&parts, extension = extension] {
                           // Just the last extension is swapped: guide.v2.abc exported for HTML
                           // Help is offered as guide.v2.hhp, in the same folder.
                           TDocumentFiles &files = parts.FileCommands();
                           files.ExportOther(
                               std::filesystem::path(files.DocumentName()).replace_extension(extension).string());
                       },
                       "ExportOther"),
                   notInHelp);
    // The loop above drops the actions it gets, so this one is fetched again by its id.
    items.Export = frame.CommandMenus().Action("file.save-other-formats-export-pages");
    items.ExportButton =
        frame.Item("toolbar-main.export",
                   plat::Handler([&parts] { parts.FileCommands().ExportOther({}); }, "ExportOther"), notInHelp);

    frame.CommandMenus().Action("file.new-ebook-importing-doc-rtf")->setObjectName("Newebookimportingdocrtf1");
    // NewEbookImporting runs its body through window.Command itself. Registering it with Handle
    // instead of frame.Item avoids a second wrapper around it, inside which Ready would already be
    // cleared and the inner command would do nothing.
    frame.CommandMenus().Handle(
        "file.new-ebook-importing-doc-rtf",
        plat::Handler([&window, &parts] { NewEbookImporting(window, parts); }, "NewEbookImporting"));
    return items;
}

} // namespace writerapp
