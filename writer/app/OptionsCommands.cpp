#include "writer/app/OptionsCommands.h"

#include "document/VekHeader.h"
#include "document/uVekset.h"
#include "foundation/u3LowResources.h"
#include "foundation/uFormPlaceKeeper.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "platform/CommandMenus.h"
#include "edit/uVekCorniceEdit.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/SpellCheckDialog.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/parts/RunModal.h"
#include "writer/options/uDocumentOptionsView.h"
#include "writer/options/uProgramOptionsView.h"
#include "writer/options/uToolCommands.h"
#include "writer/options/uWindowsToolbarsView.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

namespace writerapp {

using namespace writeroptions;

namespace {

PageReadOnlyHooks pageReadOnly(TMainForm &form)
{
    return {[&form] { return form.Editor() && form.Editor()->ReadOnly(); },
            [&form](bool on) {
                if (form.Editor())
                    form.Editor()->SetReadOnly(on);
            }};
}

void showDialog(TMainForm &form, const ToolTarget &target, const SearchDialogState &search)
{
    switch (target.dialog) {
    case ToolDialog::ProgramOptions:
        ShowProgramOptions(form, target.tab == 1 ? TFopzProg::Tab::Browser : TFopzProg::Tab::Editor, {});
        break;
    case ToolDialog::DocumentOptions: ShowDocumentOptions(form, target.tab == 1); break;
    case ToolDialog::MailOptions:
        if (MailSettings().Ask)
            MailSettings().Ask();
        break;
    case ToolDialog::PageSpellCheck: OpenDialog<SpellCheckDialog>(*form.DialogHost, {false}); break;
    case ToolDialog::HypertextSpellCheck: OpenDialog<SpellCheckDialog>(*form.DialogHost, {true}); break;
    case ToolDialog::HypertextSearch:
        OpenDialog<LinkExplorerDialog>(*form.DialogHost, {target.tab, search.onTop});
        // A window that does not stay on top would hide behind a minimised or maximised main window.
        if (!search.onTop && (form.isMinimized() || form.isMaximized()))
            form.showNormal();
        break;
    case ToolDialog::Toolbars: {
        auto dialog = std::make_unique<TFtoolbar>(form);
        dialog->exec();
        break;
    }
    case ToolDialog::Windows: {
        auto dialog = std::make_unique<TFFinestre>(&form);
        dialog->exec();
        break;
    }
    case ToolDialog::None: break;
    }
}

} // namespace

void ShowProgramOptions(TMainForm &form, TFopzProg::Tab tab, const std::function<void(TFopzProg &)> &prepare)
{
    TOxProgramSpeller speller(*form.SpellChecker());
    ProgramOptionsHost host;
    host.formLim = [&form] { return form.Tools->ToolWindows.FormLim; };
    host.setFormLim = [&form](int v) { form.Tools->ToolWindows.FormLim = v; };
    host.speller = &speller;
    host.setDocumentLanguage = [&form](int lcid) {
        form.Document().Header().setLanguage(static_cast<std::uint16_t>(lcid));
    };
    host.autoSpell = [&form] { return form.Editor() && form.Editor()->AutoSpellCheck(); };
    host.setAutoSpell = [&form](bool on) {
        if (form.Editor())
            form.Editor()->SetAutoSpellCheck(on);
    };
    host.page = pageReadOnly(form);
    host.applied = [&form] { form.LoadProgramOptions(); };
    host.placesReset = [&form] {
        if (TFormPlaceKeeper *keeper = TFormPlaceKeeper::Of(form))
            keeper->Keep = false;
    };
    TFopzProg dialog(host, tab, &form);
    if (prepare)
        prepare(dialog);
    RunModally(dialog, form.RunModal);
}

void ShowImageEditorOptions(TMainForm &form)
{
    ShowProgramOptions(form, TFopzProg::Tab::Extensions,
                       [](TFopzProg &dialog) { dialog.ExplainExtensions("Define extensions for image editor:", ""); });
}

void ShowDocumentOptions(TMainForm &form, bool onPasswords)
{
    TOxProgramSpeller speller(*form.SpellChecker());
    DocumentOptionsHost host;
    host.speller = &speller;
    host.page = pageReadOnly(form);
    host.leavePage = [&form] {
        if (form.Editor())
            form.Editor()->SetMainPageNumber(-1);
    };
    int page = form.Editor() ? form.Editor()->MainPageNumber() : -1;
    host.showPageAgain = [&form, page] {
        if (form.Editor() && page >= 0)
            form.Editor()->SetMainPageNumber(page);
    };
    host.rebuildPage = [&form, page] {
        if (form.Editor() && page >= 0)
            form.Editor()->Navigator.PostShowPage(page);
    };
    host.choosePage = [&form](TVekoggetto *start) { return form.DialogHost->ChooseObject(5, 0, start); };
    host.showPage = [&form](TVekoggetto *page) { return form.DialogHost->ChooseObject(6, 0, page); };
    host.choosePicture = [&form](TVekoggetto *current) {
        return form.DialogHost->PickPicture(current).value_or(TVekPictureResult{});
    };
    host.markModified = [&form] {
        if (auto *editor = form.Editor()) {
            editor->Modified = true;
            form.SetModified(true);
        }
    };
    // Showing the page again gives the page host the focus, behind the dialog still open.
    QPointer<TFopzHyp> shown;
    host.bringToFront = [&shown] {
        if (shown) {
            shown->raise();
            shown->activateWindow();
        }
    };
    auto dialog = std::make_unique<TFopzHyp>(form.Document(), host, onPasswords, &form);
    shown = dialog.get();
    form.RunModal ? form.RunModal(*dialog) : dialog->exec();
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
