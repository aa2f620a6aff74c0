/*
 * Ties three dialog tags to functions that run the matching dialog with the host's window and
 * modal runner. Each one unpacks its request, blocks until the dialog ends and turns the result
 * into the tag's answer type, so a caller needs the tag and the factory but not the dialog class.
 */
#include "writer/dialogs/styles/StyleDialogs.h"

#include "document/uVekogge.h"
#include "writer/dialogs/parts/DialogFactory.h"
#include "writer/dialogs/styles/FontDialogView.h"
#include "writer/dialogs/styles/StyleDialogsView.h"

void RegisterStyleDialogs(TDialogFactory &factory)
{
    factory.Register<FontDialog, TFfont>([](TDialogHost &host, const TMyFont &start) -> std::optional<TMyFont> {
        TMyFont font = start;
        // The dialog works on a local copy, so start is untouched and nullopt tells a cancel apart
        // from an OK that changed nothing.
        if (!RunFontDialog(font, host.Window(), host.Modal()))
            return std::nullopt;
        return font;
    });
    factory.Register<StylesDialog, TFstili>([](TDialogHost &host, const StylesRequest &request) {
        TStylesDialogHooks hooks;
        hooks.OnModified = [&host] { host.SetModified(); };
        // A deletion rewrites the stored pages: the shown page is stored and let go first, and shown again after.
        int leftPage = -1;
        TPageLeave leave = PageLeaveOf(host, leftPage);
        hooks.LeavePage = std::move(leave.Leave);
        hooks.ShowPage = std::move(leave.Return);
        // The other hypertext is found through the window's file search.
        hooks.ChooseImportFile = [&host] { return host.FindFile().value_or(std::string()); };
        TVekoggetto *edited = nullptr;
        const int code = RunStylesDialog(host.Document(), request.Mode, request.StyleToEdit, request.Prototype, &edited,
                                         std::move(hooks), host.Window(), host.Modal());
        StylesAnswer answer;
        answer.Ok = code == 1;
        // OK with no style handed back still answers Ok, with EditedName left empty.
        if (answer.Ok && edited)
            answer.EditedName = edited->DisplayName();
        return answer;
    });
    factory.Register<StyleChoiceDialog, TFstileRif>([](TDialogHost &host, const std::string &name) {
        return RunStyleChoiceDialog(name, CodePageOf(&host.Document()), host.Window(), host.Modal());
    });
}
