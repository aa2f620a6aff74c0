/*
 * Binds each page dialog's tag to a function that runs the dialog for a host and passes its
 * outcome on. Dialogs that make or choose something return it, while those that edit the document
 * mark it modified or have the page reloaded, and do so only after a confirmed result. Page
 * properties and floating frames also get hooks that reach colours, pages, pictures and passwords
 * through the host. The keywords window differs: it stays open after its function returns and
 * works through callbacks.
 */
#include "writer/dialogs/pages/PageDialogs.h"

#include "foundation/ColorDialog.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "writer/dialogs/pages/KeywordsView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pages/SlidesView.h"
#include "writer/dialogs/pages/SymbolTableView.h"

namespace {

// The window's colour dialog (`ColorDialog1`), made on first use and kept with the window.
TColorDialog &colorDialog(QWidget &window)
{
    // Only direct children of the window are searched, so a colour dialog of the same name deeper
    // in the widget tree is not taken.
    if (auto *kept = window.findChild<TColorDialog *>(QStringLiteral("ColorDialog1"), Qt::FindDirectChildrenOnly))
        return *kept;
    auto *made = new TColorDialog(&window);
    // The name is what the search above matches on the next call; without it a new dialog would be
    // made each time. The window, as parent, deletes it.
    made->setObjectName(QStringLiteral("ColorDialog1"));
    return *made;
}

// What the page dialogs ask of the others: a page through the link dialog, a picture through the pictures dialog,
// a colour through the window's colour dialog, the page passwords through the document options.
TPageDialogHooks pageHooks(TDialogHost &host)
{
    // The hooks hold the host by reference, so they must not be called after it is gone.
    TPageDialogHooks hooks;
    hooks.ChooseColor = [&host](std::uint32_t start) -> std::optional<std::uint32_t> {
        TColorDialog &dialog = colorDialog(*host.Window());
        // The dialog is kept between uses, so the start colour is set each time; otherwise it
        // would open on the colour left from the last use.
        dialog.Color = static_cast<TColor>(start);
        if (!dialog.Execute())
            return std::nullopt;
        return static_cast<std::uint32_t>(dialog.Color);
    };
    hooks.ShowPasswords = [&host] {
        if (!CheckLowResources(true))
            host.ShowPasswords();
    };
    hooks.ChoosePage = [&host](ObjectId preset) -> std::optional<ObjectId> {
        TVekoggetto *start = preset != NoObject ? host.Document().Objects().ObjectById(preset) : nullptr;
        if (TVekoggetto *page = host.ChooseObject(5, 0, start))
            return page->Id();
        return std::nullopt;
    };
    hooks.PickReference = [&host](int kind, std::int32_t &ref) { host.PickReference(kind, ref); };
    // The picture comes back in one of two ways: an existing one through registered, a newly
    // created one as the return value, whose ownership passes to the caller. After a cancel both
    // are null, even if registered named a picture before.
    hooks.PickPicture = [&host](TVekoggetto *&registered) -> std::unique_ptr<TVekoggetto> {
        std::optional<TVekPictureResult> chosen = host.PickPicture(registered);
        registered = chosen ? chosen->Existing : nullptr;
        return chosen ? std::move(chosen->Created) : nullptr;
    };
    return hooks;
}

// The keywords window the main window keeps; nil before its first showing.
TFKeywords *keptKeywords(QWidget &window)
{
    // The empty name matches by type alone. The window is found here because ShowKeywordsWindow
    // gets the main window as its parent.
    return window.findChild<TFKeywords *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void KeywordsFollowPage(QWidget &window, TVektesto &page)
{
    // A hidden window is left as it is, since showing it again through KeywordsDialog reloads it
    // with the page given then.
    if (TFKeywords *kept = keptKeywords(window); kept && kept->isVisible())
        kept->SetPageText(&page);
}

void RegisterPageDialogs(TDialogFactory &factory)
{
    factory.Register<SymbolDialog, TFInsSym>([](TDialogHost &host, const std::string &fontName) {
        return RunSymbolDialog(host.Window(), fontName, host.Modal());
    });
    factory.Register<ContentsDialog, TFindice>([](TDialogHost &host, const TNoRequest &) {
        return RunContentsDialog(host.Window(), &host.Document(), host.Modal());
    });
    factory.Register<AnchorDialog, TFancora>(
        [](TDialogHost &host, const int &number) { return RunAnchorDialog(host.Window(), number, host.Modal()); });
    factory.Register<SlidesDialog, TFslides>([](TDialogHost &host, TVekoggetto *const &page) {
        if (page && RunSlidesDialog(host.Window(), &host.Document(), page, host.Modal()))
            host.SetModified();
    });
    factory.Register<FrameSetManagerDialog, TFpropCorn>([](TDialogHost &host, const bool &loadTemplate) {
        if (RunFrameSetEditor(host.Window(), &host.Document(), host.PageHost(), loadTemplate, host.Modal()))
            host.SetModified();
    });
    factory.Register<FloatingFrameDialog, TFFloat>([](TDialogHost &host, const TNoRequest &) {
        // Without a page host the page number passed on is -1.
        const int page = host.PageHost() ? host.PageHost()->MainPageNumber() : -1;
        return RunInsertFloatingFrame(host.Window(), &host.Document(), page, pageHooks(host), host.Modal());
    });
    factory.Register<FloatingPropertiesDialog, TFFloat>([](TDialogHost &host, TVekoggetto *const &floating) {
        if (RunFloatingFrameProperties(host.Window(), &host.Document(), floating, pageHooks(host), host.Modal()))
            host.ReloadPage();
    });
    // The request's mode is the tab the dialog opens on.
    factory.Register<PagePropertiesDialog, TFpropTesto>([](TDialogHost &host, const TPagePropertiesRequest &r) {
        // The range is tested before the number is cast to a tab, so -1 or a number past More
        // opens nothing.
        if (!r.Page || r.Mode < 0 || r.Mode > static_cast<int>(TFpropTestoModel::Tab::More))
            return;
        if (RunPagePropertiesDialog(host.Window(), &host.Document(), r.Page, host.PageHost(),
                                    qobject_cast<TVekFrame *>(r.Frame), static_cast<TFpropTestoModel::Tab>(r.Mode),
                                    pageHooks(host), host.Modal()))
            host.ReloadPage();
    });
    factory.Register<KeywordsDialog, TFKeywords>([](TDialogHost &host, TVektesto *const &page) {
        TFKeywords *shown = ShowKeywordsWindow(keptKeywords(*host.Window()), &host.Document(), page, host.Window());
        // The callbacks are set anew at each showing. They outlast this call and hold the host by
        // reference, so the host must live as long as the window can use them.
        shown->ShowPage = [&host](ObjectId id) {
            if (TVekoggetto *page = host.Document().Objects().ObjectById(id))
                host.ShowPage(*page);
        };
        // The current box is preferred, with the main page's box as the fallback. If neither
        // exists the result is null, and the model then refuses to add or delete page keywords.
        shown->Model.EditedPage = [&host]() -> TVekoggetto * {
            QObject *box = host.CurrentBox();
            if (!box && host.PageHost())
                box = host.PageHost()->MainPageBox();
            return box ? PageTextOfBox(box) : nullptr;
        };
        // A keyword given to the page or taken from it changes the page being edited and so the document.
        shown->Model.PageModified = [&host] {
            if (TInsiemeCornici *pages = host.PageHost())
                pages->SetModified();
            host.SetModified();
        };
    });
}
