#include "writer/app/OptionsCommands.h"

#include "edit/uVekCorniceEdit.h"
#include "foundation/u3LowResources.h"
#include "foundation/uFormPlaceKeeper.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/SpellCheckDialog.h"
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

// What the options and tools use of the window.
struct OptionsWindow {
    TDocumentWindow &window;
    TWindowFrame &frame;
    TWindowParts &parts;
    TProgramSettings &settings;
};

void showProgramOptions(const OptionsWindow &w, int tab, const SearchDialogState &)
{
    OpenDialog<ProgramOptionsDialog>(
        w.window.Dialogs(),
        ProgramOptionsRequest(w.settings, w.parts,
                              tab == 1 ? TProgramOptionsRequest::Page::Browser : TProgramOptionsRequest::Page::Editor));
}

void showDocumentOptions(const OptionsWindow &w, int tab, const SearchDialogState &)
{
    OpenDialog<DocumentOptionsDialog>(w.window.Dialogs(), {tab == 1, w.settings.SpellChecker()});
}

void showMailOptions(const OptionsWindow &w, int, const SearchDialogState &)
{
    OpenDialog<MailSettingsDialog>(w.window.Dialogs(), {});
}

void showPageSpellCheck(const OptionsWindow &w, int, const SearchDialogState &)
{
    OpenDialog<SpellCheckDialog>(w.window.Dialogs(), {false});
}

void showHypertextSpellCheck(const OptionsWindow &w, int, const SearchDialogState &)
{
    OpenDialog<SpellCheckDialog>(w.window.Dialogs(), {true});
}

void showLinkExplorer(const OptionsWindow &w, int tab, const SearchDialogState &search)
{
    OpenDialog<LinkExplorerDialog>(w.window.Dialogs(), {tab, search.onTop});
    // A window that does not stay on top would hide behind a minimised or maximised main window.
    QMainWindow &main = w.frame.Widget();
    if (!search.onTop && (main.isMinimized() || main.isMaximized()))
        main.showNormal();
}

void showToolbars(const OptionsWindow &w, int, const SearchDialogState &)
{
    OpenDialog<ToolbarsDialog>(w.window.Dialogs(), {});
}

void showWindows(const OptionsWindow &w, int, const SearchDialogState &)
{
    OpenDialog<WindowsDialog>(w.window.Dialogs(), {});
}

// Each tool item runs through the tool commands (help mode, low resources, the window not ready meanwhile), which
// end in the function that opens its dialog: the handler the page of the commands names for the item.
struct ToolOpener {
    ToolDialog dialog;
    void (*open)(const OptionsWindow &, int, const SearchDialogState &);
    const char *name;
};
// clang-format off
#define PM_OPENER(dialog, fn) ToolOpener{ToolDialog::dialog, fn, #fn}
// clang-format on
constexpr ToolOpener Openers[] = {
    PM_OPENER(ProgramOptions, showProgramOptions),
    PM_OPENER(DocumentOptions, showDocumentOptions),
    PM_OPENER(MailOptions, showMailOptions),
    PM_OPENER(PageSpellCheck, showPageSpellCheck),
    PM_OPENER(HypertextSpellCheck, showHypertextSpellCheck),
    PM_OPENER(HypertextSearch, showLinkExplorer),
    PM_OPENER(Toolbars, showToolbars),
    PM_OPENER(Windows, showWindows),
};
#undef PM_OPENER

const ToolOpener *openerOf(ToolDialog dialog)
{
    for (const ToolOpener &o : Openers)
        if (o.dialog == dialog)
            return &o;
    return nullptr;
}

} // namespace

TProgramOptionsRequest ProgramOptionsRequest(TProgramSettings &settings, TWindowParts &parts,
                                             TProgramOptionsRequest::Page page)
{
    TProgramOptionsRequest request;
    request.Tab = page;
    request.Speller = settings.SpellChecker();
    request.ToolWindowLimit = [&parts] { return parts.ToolPart()->ToolWindows.FormLim; };
    request.SetToolWindowLimit = [&parts](int limit) { parts.ToolPart()->ToolWindows.FormLim = limit; };
    request.Applied = [&settings] { settings.LoadProgramOptions(); };
    return request;
}

void InstallOptionsCommands(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts,
                            TProgramSettings &settings)
{
    const OptionsWindow w{window, frame, parts, settings};
    ToolCommandsHost host;
    host.helpMode = [&window] { return window.HelpMode(); };
    host.lowResources = [] { return CheckLowResources(true); };
    host.ready = [&window] { return window.Ready(); };
    host.setReady = [&window](bool r) { window.SetReady(r); };
    host.focusText = [&window] {
        if (window.EditorHost())
            window.EditorHost()->FocusCurrentBox();
    };
    // The dialogs read the search window's state of the commands that show them.
    auto self = std::make_shared<std::weak_ptr<TToolCommands>>();
    host.show = [w, self](const ToolTarget &t) {
        if (const auto commands = self->lock())
            if (const ToolOpener *opener = openerOf(t.dialog))
                opener->open(w, t.tab, commands->search);
    };
    auto commands = std::make_shared<TToolCommands>(host);
    *self = commands;
    commands->cercaTop = [] { return ReadOption("CercaTop"); };
    plat::CommandMenus &menus = frame.CommandMenus();
    // Each item keeps its caption as its name: the tools run by caption.
    auto add = [&menus, commands](const char *id, const char *caption) {
        menus.Action(id)->setObjectName(caption);
        const ToolOpener *opener = openerOf(ToolTargetFor(caption).dialog);
        menus.Handle(id, plat::Handler([commands, caption] { commands->Run(caption); }, opener->name));
    };
    menus.Menu("&Tools")->setObjectName("ToolsMenu");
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
    QMenu *publish = menus.Menu("&Publish");
    publish->setObjectName("PublishMenu");
    publish->menuAction()->setVisible(false);
    add("publish.options-and-browsers", "&Options and browsers...");
    // The window keeps its place under the "forms" key (the program options can reset that).
    new TFormPlaceKeeper(frame.Widget(), "MainForm");
}

} // namespace writerapp
