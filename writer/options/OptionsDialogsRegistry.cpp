/*
 * Connects the four option dialogs to the dialog factory: each runner builds its dialog on the
 * stack, shows it modally over the host's window and returns the result. The program and document
 * runners first fill a struct of callbacks, through which the dialog reaches the pages, the
 * speller and the window. These callbacks hold the host by reference, so it must outlive the modal
 * run. Those that touch the pages ask for the page host at each call and do nothing, or answer
 * false, when there is none.
 */
#include "writer/options/OptionsDialogs.h"

#include "document/VekHeader.h"
#include "document/uVekset.h"
#include "foundation/uFormPlaceKeeper.h"
#include "frames/uVekCornice.h"
#include "writer/options/uDocumentOptionsView.h"
#include "writer/options/uProgramOptionsView.h"
#include "writer/options/uWindowsToolbarsView.h"

#include <QMainWindow>

#include <optional>
#include <stdexcept>

namespace writeroptions {

// runProgramOptions casts the requested page straight to the dialog's tab, so both enums must
// number alike. An entry added before Extensions in only one of them stops the build here.
static_assert(static_cast<int>(TProgramOptionsRequest::Page::Extensions) ==
              static_cast<int>(TFopzProg::Tab::Extensions));

namespace {

// The page host's read-only switch, held while the speller changes language.
PageReadOnlyHooks pageReadOnly(TDialogHost &host)
{
    return {.get = [&host] { return host.PageHost() && host.PageHost()->ReadOnly(); },
            .set =
                [&host](bool on) {
                    if (TInsiemeCornici *pages = host.PageHost())
                        pages->SetReadOnly(on);
                }};
}

int runProgramOptions(TDialogHost &host, const TProgramOptionsRequest &request)
{
    // Declared before the dialog, and so destroyed after it: the options keep a bare pointer into
    // this optional. It stays empty, and the pointer null, when the window lends no speller.
    std::optional<TOxProgramSpeller> speller;
    if (request.Speller)
        speller.emplace(*request.Speller);
    ProgramOptionsHost options;
    options.formLim = request.ToolWindowLimit;
    options.setFormLim = request.SetToolWindowLimit;
    options.speller = speller ? &*speller : nullptr;
    options.setDocumentLanguage = [&host](int lcid) {
        host.Document().Header().setLanguage(static_cast<std::uint16_t>(lcid));
    };
    options.autoSpell = [&host] { return host.PageHost() && host.PageHost()->AutoSpellCheck(); };
    options.setAutoSpell = [&host](bool on) {
        if (TInsiemeCornici *pages = host.PageHost())
            pages->SetAutoSpellCheck(on);
    };
    options.page = pageReadOnly(host);
    options.applied = request.Applied;
    // The kept window places were deleted: the window stops keeping its own.
    options.placesReset = [&host] {
        // Both the window and its keeper may be absent; then there is nothing to stop.
        if (TFormPlaceKeeper *keeper = host.Window() ? TFormPlaceKeeper::Of(*host.Window()) : nullptr)
            keeper->Keep = false;
    };
    TFopzProg dialog(std::move(options), static_cast<TFopzProg::Tab>(request.Tab), host.Window());
    if (!request.Explanation.empty())
        dialog.ExplainExtensions(request.Explanation, "");
    return RunModally(dialog, host.Modal());
}

// The pages change under the page host: it lets go of its page meanwhile and shows that page again, or rebuilds it
// when the header, footer or language changed.
int runDocumentOptions(TDialogHost &host, const TDocumentOptionsRequest &request)
{
    std::optional<TOxProgramSpeller> speller;
    if (request.Speller)
        speller.emplace(*request.Speller);
    DocumentOptionsHost options;
    options.speller = speller ? &*speller : nullptr;
    options.page = pageReadOnly(host);
    options.leavePage = [&host] {
        if (TInsiemeCornici *pages = host.PageHost())
            pages->SetMainPageNumber(-1);
    };
    // Read before the dialog runs and captured by value, because leavePage sets the host's number
    // to -1. With page 4 on screen, leavePage sets -1 and showPageAgain still sets 4. Without a
    // page host it is -1, and both callbacks below do nothing.
    const int page = host.PageHost() ? host.PageHost()->MainPageNumber() : -1;
    options.showPageAgain = [&host, page] {
        if (TInsiemeCornici *pages = host.PageHost(); pages && page >= 0)
            pages->SetMainPageNumber(page);
    };
    options.rebuildPage = [&host, page] {
        if (TInsiemeCornici *pages = host.PageHost(); pages && page >= 0)
            pages->Navigator.PostShowPage(page);
    };
    options.choosePage = [&host](TVekoggetto *start) { return host.ChooseObject(5, 0, start); };
    options.showPage = [&host](TVekoggetto *shown) { return host.ChooseObject(6, 0, shown); };
    options.choosePicture = [&host](TVekoggetto *current) {
        // A pick that returns no value becomes an empty result, so the dialog handles one type
        // either way.
        return host.PickPicture(current).value_or(TVekPictureResult{});
    };
    options.markModified = [&host] {
        // The page host and the window are marked together; without a page host neither is.
        if (TInsiemeCornici *pages = host.PageHost()) {
            pages->Modified = true;
            host.SetModified();
        }
    };
    TFopzHyp dialog(host.Document(), std::move(options), request.OnPasswords, host.Window());
    return RunModally(dialog, host.Modal());
}

// The tool bars are the window's own: a window without any (not a main window) is a programming error.
int runToolbars(TDialogHostBase &host, const TNoRequest &)
{
    // The cast gives null for a missing window as well as for one of another class, so the check
    // below covers both.
    auto *window = qobject_cast<QMainWindow *>(host.Window());
    if (!window)
        throw std::logic_error("the tool bars dialog needs a main window");
    TFtoolbar dialog(*window);
    return RunModally(dialog, host.Modal());
}

} // namespace

} // namespace writeroptions

void RegisterOptionsDialogs(TDialogFactory &factory)
{
    using namespace writeroptions;
    factory.Register<ProgramOptionsDialog, TFopzProg>(runProgramOptions);
    factory.Register<DocumentOptionsDialog, TFopzHyp>(runDocumentOptions);
    factory.Register<ToolbarsDialog, TFtoolbar>(runToolbars);
    // This dialog needs only its parent window, so a lambda without captures does for its runner.
    factory.Register<WindowsDialog, TFFinestre>([](TDialogHostBase &host, const TNoRequest &) {
        TFFinestre dialog(host.Window());
        return RunModally(dialog, host.Modal());
    });
}
