#include "writer/app/OptionsCommands.h"

#include "edit/uVekCorniceEdit.h"
#include "foundation/u3LowResources.h"
#include "foundation/uFormPlaceKeeper.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/SpellCheckDialog.h"
#include "writer/app/u3MainForm.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/options/OptionsDialogs.h"
#include "writer/options/uToolCommands.h"
#include "writer/shared/AboutAndMailDialogs.h"

#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace writerapp {

using namespace writeroptions;

namespace {

void showDialog(TMainForm &form, const ToolTarget &target, const SearchDialogState &search)
{
    TDialogHost &host = *form.DialogHost;
    switch (target.dialog) {
    case ToolDialog::ProgramOptions:
        OpenDialog<ProgramOptionsDialog>(host, ProgramOptionsRequest(form, target.tab == 1
                                                                               ? TProgramOptionsRequest::Page::Browser
                                                                               : TProgramOptionsRequest::Page::Editor));
        break;
    case ToolDialog::DocumentOptions:
        OpenDialog<DocumentOptionsDialog>(host, {target.tab == 1, form.SpellChecker()});
        break;
    case ToolDialog::MailOptions: OpenDialog<MailSettingsDialog>(host, {}); break;
    case ToolDialog::PageSpellCheck: OpenDialog<SpellCheckDialog>(host, {false}); break;
    case ToolDialog::HypertextSpellCheck: OpenDialog<SpellCheckDialog>(host, {true}); break;
    case ToolDialog::HypertextSearch:
        OpenDialog<LinkExplorerDialog>(host, {target.tab, search.onTop});
        // A window that does not stay on top would hide behind a minimised or maximised main window.
        if (!search.onTop && (form.isMinimized() || form.isMaximized()))
            form.showNormal();
        break;
    case ToolDialog::Toolbars: OpenDialog<ToolbarsDialog>(host, {}); break;
    case ToolDialog::Windows: OpenDialog<WindowsDialog>(host, {}); break;
    case ToolDialog::None: break;
    }
}

} // namespace

TProgramOptionsRequest ProgramOptionsRequest(TMainForm &form, TProgramOptionsRequest::Page page)
{
    TProgramOptionsRequest request;
    request.Tab = page;
    request.Speller = form.SpellChecker();
    request.ToolWindowLimit = [&form] { return form.Tools->ToolWindows.FormLim; };
    request.SetToolWindowLimit = [&form](int limit) { form.Tools->ToolWindows.FormLim = limit; };
    request.Applied = [&form] { form.LoadProgramOptions(); };
    return request;
}

void InstallOptionsCommands(TMainForm &form)
{
    ToolCommandsHost host;
    host.helpMode = [&form] { return form.HelpMode(); };
    host.lowResources = [] { return CheckLowResources(true); };
    host.ready = [&form] { return form.Ready(); };
    host.setReady = [&form](bool r) { form.SetReady(r); };
    host.focusText = [&form] {
        if (form.Editor())
            form.Editor()->FocusCurrentBox();
    };
    // The dialogs read the search window's state of the commands that show them.
    auto self = std::make_shared<std::weak_ptr<TToolCommands>>();
    host.show = [&form, self](const ToolTarget &t) {
        if (const auto commands = self->lock())
            showDialog(form, t, commands->search);
    };
    auto commands = std::make_shared<TToolCommands>(host);
    *self = commands;
    commands->cercaTop = [] { return ReadOption("CercaTop"); };
    // Each item keeps its caption as its name: the tools run by caption.
    auto add = [&form, commands](const char *id, const char *caption) {
        form.Menus->Action(id)->setObjectName(caption);
        form.Menus->Handle(id, [commands, caption] { commands->Run(caption); });
    };
    form.Menus->Menu("&Tools")->setObjectName("ToolsMenu");
    add("tools.program-options", "&Program options...");
    add("tools.email-options", "E&mail options...");
    add("tools.page-spell-check", "&Page spell check...");
    add("tools.hypertext-spell-check", "&Hypertext spell check...");
    add("tools.toolbars", "&Toolbars...");
    add("tools.windows", "&Windows...");
    add("tools.link-diagram", "&Link diagram...");
    add("hypertext.current-hypertext-properties", "Current hypertext &properties...");
    add("hypertext.password", "Pass&word...");
    add("hypertext.hypertext-search", "&Hypertext search...");
    // The publishing menu is hidden; its browser options item is the program options' as the table says.
    QMenu *publish = form.Menus->Menu("&Publish");
    publish->setObjectName("PublishMenu");
    publish->menuAction()->setVisible(false);
    add("publish.options-and-browsers", "&Options and browsers...");
    // The window keeps its place under the "forms" key (the program options can reset that).
    new TFormPlaceKeeper(form, "MainForm");
}

} // namespace writerapp
