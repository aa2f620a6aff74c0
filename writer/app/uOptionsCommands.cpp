/*
 * Adds option items to the Tools and Hypertext menus and opens the dialogs behind them. A
 * triggered item hands its caption to one shared TToolCommands, which knows the window through the
 * callbacks in ToolCommandsHost and can open a dialog through host.show. That callback leads to
 * showDialog, which picks the dialog from the target and runs it modally. The callbacks hold the
 * form by reference, so the form must outlive the menu actions and the dialogs.
 */
#include "writer/app/uOptionsCommands.h"

#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/u3MainFormTools.h"
#include "writer/app/uEditingUi.h"
#include "writer/options/uDocumentOptionsView.h"
#include "writer/options/uProgramOptionsView.h"
#include "writer/options/uToolCommands.h"
#include "writer/options/uWindowsToolbarsView.h"

#include <QMenu>
#include <QMenuBar>
#include <memory>

namespace writerapp {

using namespace writeroptions;

namespace {

void showDialog(TMainForm &form, const ToolTarget &target)
{
    switch (target.dialog) {
    case ToolDialog::ProgramOptions: {
        // The host keeps the address of this local, so it must outlive the dialog. The dialog is
        // declared later in the block and is therefore destroyed first.
        TOxProgramSpeller speller(*form.SpellChecker());
        ProgramOptionsHost host;
        host.formLim = [&form] { return form.Tools->ToolWindows.FormLim; };
        host.setFormLim = [&form](int v) { form.Tools->ToolWindows.FormLim = v; };
        host.speller = &speller;
        // The editor is looked up again at each call and may be null: reading then gives false and
        // setting does nothing.
        host.autoSpell = [&form] { return form.Editor() && form.Editor()->AutoSpellCheck(); };
        host.setAutoSpell = [&form](bool on) {
            if (form.Editor())
                form.Editor()->SetAutoSpellCheck(on);
        };
        host.pageReadOnly = [&form] { return form.Editor() && form.Editor()->ReadOnly(); };
        host.setPageReadOnly = [&form](bool on) {
            if (form.Editor())
                form.Editor()->SetReadOnly(on);
        };
        host.applied = [&form] { form.LoadProgramOptions(); };
        auto dialog = std::make_unique<TFopzProg>(
            host, target.tab == 1 ? TFopzProg::Tab::Browser : TFopzProg::Tab::Editor, &form);
        dialog->exec();
        break;
    }
    case ToolDialog::DocumentOptions: {
        DocumentOptionsHost host;
        host.leavePage = [&form] {
            if (form.Editor())
                form.Editor()->SetMainPageNumber(-1);
        };
        // Read once, before the dialog runs, because leavePage sets the page number to -1. With
        // page 7 open, leavePage sets -1 and showPageAgain sets 7 again; with no editor the page
        // is -1 and both later callbacks do nothing.
        int page = form.Editor() ? form.Editor()->MainPageNumber() : -1;
        host.showPageAgain = [&form, page] {
            if (form.Editor() && page >= 0)
                form.Editor()->SetMainPageNumber(page);
        };
        host.rebuildPage = [&form, page] {
            if (form.Editor() && page >= 0)
                form.Editor()->PostShowPage(page);
        };
        auto dialog = std::make_unique<TFopzHyp>(form.Document(), host, target.tab == 1, &form);
        dialog->exec();
        break;
    }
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
    default: break; // the other dialogs are not part of this window yet
    }
}

} // namespace

// Needs form.Editing().ToolsMenu to exist already, while a null HypertextMenu just leaves out its
// two items. A second call would add the items again.
void InstallOptionsCommands(TMainForm &form)
{
    ToolCommandsHost host;
    host.helpMode = [&form] { return form.HelpMode(); };
    host.lowResources = [] { return CheckLowResources(true); };
    host.ready = [&form] { return form.Ready(); };
    host.setReady = [&form](bool r) { form.SetReady(r); };
    host.show = [&form](const ToolTarget &t) { showDialog(form, t); };
    // Shared, because the connected lambdas run long after this function has returned; their
    // copies keep the object alive.
    auto commands = std::make_shared<TToolCommands>(host);
    // The caption is the label, the object name and the key passed to Run, so changing its text
    // changes the command asked for. The lambda keeps the bare pointer, so pass string literals.
    auto add = [&form, commands](QMenu *menu, const char *caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(caption);
        QObject::connect(a, &QAction::triggered, &form, [commands, caption] { commands->Run(caption); });
        return a;
    };
    // The editing side's Tools menu, which follows the edit mode: one menu of that caption in the bar.
    QMenu *tools = form.Editing().ToolsMenu;
    tools->setObjectName("ToolsMenu");
    add(tools, "&Program options...");
    add(tools, "&Toolbars...");
    add(tools, "&Windows...")->setShortcut(QKeySequence("Alt+0"));
    if (form.HypertextMenu) {
        add(form.HypertextMenu, "Current hypertext &properties...");
        add(form.HypertextMenu, "Pass&word...");
    }
}

} // namespace writerapp
