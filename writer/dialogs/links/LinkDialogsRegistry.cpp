#include "writer/dialogs/links/LinkDialogs.h"

#include "document/VekKinds.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/links/NewHypertextView.h"
#include "writer/dialogs/links/SpecialLinkRecord.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/parts/PageObjectEdits.h"
#include "writer/dialogs/pictures/PictureDialogs.h"

#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

// The working text of the page the dialogs work on, which links on it know their targets from; nil when no page
// is edited.
TVektesto *currentPageText(TDialogHost &host)
{
    return PageTextOfBox(host.CurrentBox());
}

TTargetHooks targetHooks(TDialogHost &host)
{
    TTargetHooks hooks;
    hooks.PageText = [&host] { return currentPageText(host); };
    hooks.RunModal = host.Modal();
    hooks.ShowDialogHelp = host.DialogHelp();
    hooks.PickReference = [&host](int kind, std::int32_t &ref) { host.PickReference(kind, ref); };
    hooks.AddRecentPage = [&host](TVekoggetto *page) {
        if (page)
            host.AddRecentPage(*page);
    };
    return hooks;
}

// A new special link belongs to the page whose text it was put on: stored with the page, when the page-local id
// of its target becomes a stored one too. With no page being edited the document takes it.
void adoptSpecialLink(TDialogHost &host, std::unique_ptr<TVekoggetto> made)
{
    if (!made)
        return;
    if (TVektesto *page = currentPageText(host))
        page->Adopt(std::move(made));
    else
        host.Document().Objects().Register(std::move(made));
}

// The insert-object dialog's request: the links it makes and reads are those of the page it works on.
TInsertObjectRequest insertObjectRequest(TDialogHost &host)
{
    TInsertObjectRequest request;
    request.Hooks = targetHooks(host);
    request.LocalObject = [&host](ObjectId id) {
        return speclinks::TargetSeenFrom(host.Document(), currentPageText(host), id);
    };
    request.AdoptLocal = [&host](std::unique_ptr<TVekoggetto> link) {
        return speclinks::TargetIdSeenFrom(host.Document(), currentPageText(host), nullptr, std::move(link));
    };
    return request;
}

// "Ok, E&dit" of the insert-object dialog: the chosen page is shown once the command that ran the dialog is over
// (an inserted object goes in at the caret first).
void showPageAfterwards(TDialogHost &host, ObjectId page)
{
    if (page < 0)
        return;
    QTimer::singleShot(0, host.Window(), [&host, page] {
        if (TVekoggetto *shown = host.Document().Objects().ObjectById(page))
            host.ShowPage(*shown);
    });
}

// The explorer the window keeps; one its user closed is going and is not it.
TFricerca *keptExplorer(QWidget &window)
{
    for (TFricerca *explorer : window.findChildren<TFricerca *>(QString(), Qt::FindDirectChildrenOnly))
        if (!explorer->Closed())
            return explorer;
    return nullptr;
}

// The explorer follows the editor: its page, showing a page there, following an address or a file link, and the
// delete-objects dialog on what it lists.
void lendExplorerHooks(TDialogHost &host, TFricerca &explorer)
{
    TFricercaModel &model = explorer.Model;
    model.EditorPage = [&host]() -> ObjectId {
        TInsiemeCornici *pages = host.PageHost();
        return pages && pages->MainPageNumber() >= 0
                   ? MakeObjectId(testoHtml, static_cast<std::uint32_t>(pages->MainPageNumber()))
                   : NoObject;
    };
    model.ShowPage = [&host](ObjectId page) {
        if (TVekoggetto *shown = host.Document().Objects().ObjectById(page))
            host.ShowPage(*shown);
    };
    model.FollowLink = [&host](TVekoggetto &link) { host.FollowLink(link); };
    model.ShowFileLink = [&host](TVekoggetto &file) { host.ShowFileLink(file); };
    explorer.DeleteObjects = [&host](const std::vector<ObjectId> &ids) {
        std::vector<TVekoggetto *> objects;
        for (ObjectId id : ids)
            if (TVekoggetto *object = host.Document().Objects().ObjectById(id))
                objects.push_back(object);
        OpenDialog<DeleteObjectsDialog>(host, {objects, false});
    };
    explorer.OnClosed = [](TFricerca *closed) { closed->deleteLater(); };
}

} // namespace

void CloseKeptLinkExplorer(QWidget &window)
{
    if (TFricerca *explorer = keptExplorer(window); explorer && explorer->isVisible())
        explorer->close();
}

TVekoggetto *ChooseWithLink(TDialogHost &host, int mode, int tab, TVekoggetto *start)
{
    TLinkRequest request;
    request.Mode = mode;
    request.InitialTab = tab;
    request.StartObject = start;
    const TLinkDialogAnswer answer = OpenDialog<LinkDialog>(host, request);
    return answer.Ok ? answer.Chosen : nullptr;
}

void PastePageFrom(TDialogHost &host, const std::string &source, int page)
{
    TLinkRequest request;
    request.Mode = 10;
    request.PasteSourceFile = source;
    request.PasteSourcePage = MakeObjectId(testoHtml, static_cast<std::uint32_t>(std::max(page, 0)));
    OpenDialog<LinkDialog>(host, request);
}

void RegisterLinkDialogs(TDialogFactory &factory)
{
    factory.Register<NewHypertextDialog, TFNewHyp>([](TDialogHost &host, const TNewHypertextRequest &request) {
        return RunNewHypertextDialog(request.Preset, host.Window(), host.Modal(), request.ShowHelp);
    });
    factory.Register<LinkDialog, TFCollega>([](TDialogHost &host, const TLinkRequest &asked) {
        TLinkRequest request = asked;
        request.ShowPage = [&host](TVekoggetto *page) {
            if (page)
                host.ShowPage(*page);
        };
        request.InsertCopy = [&host](const std::string &text, const std::string &background, bool caretToStart) {
            host.InsertPageCopy(text, background, caretToStart);
        };
        request.ShowDialogHelp = host.DialogHelp();
        request.SaveAs = [&host] { host.SaveAs(); };
        request.DeleteObjects = [&host](const std::vector<TVekoggetto *> &objects) {
            OpenDialog<DeleteObjectsDialog>(host, {objects, false});
        };
        TLinkChoice choice = RunLinkDialog(host.Document(), request, host.Window(), host.Modal());
        TVekoggetto *chosen = choice.Made ? host.Document().Objects().Register(std::move(choice.Made)) : choice.Object;
        return TLinkDialogAnswer{choice.Accepted, choice.Jump, chosen};
    });
    factory.Register<LinkExplorerDialog, TFricerca>([](TDialogHost &host, const TLinkExplorerRequest &asked) {
        TFricerca *explorer = ShowLinkExplorer(keptExplorer(*host.Window()), &host.Document(), host.Window());
        lendExplorerHooks(host, *explorer);
        explorer->PageControl1->setCurrentIndex(asked.Tab);
        explorer->setWindowFlag(Qt::WindowStaysOnTopHint, asked.OnTop);
        explorer->show();
    });
    factory.Register<SpecialLinkDialog, TFLinkSpec>([](TDialogHost &host, const TSpecialLinkDialogRequest &asked) {
        TSpecialLinkRequest request;
        request.Mode = asked.Mode;
        request.LinkObject = asked.Link;
        request.ApplyLink = asked.ApplyLink;
        request.Hooks = targetHooks(host);
        const TVekpage *view = PageViewOfBox(host.CurrentBox());
        request.PageHasAnchors = view && view->HasAnchors();
        TSpecialLinkResult result =
            RunSpecialLinkDialog(host.Document(), std::move(request), host.Window(), host.Modal());
        adoptSpecialLink(host, std::move(result.Made));
        return result.Accepted;
    });
    factory.Register<InsertObjectDialog, TFcommenti>([](TDialogHost &host, const int &page) {
        // Page 0 HTML or script, 1 annotation, 2 open or close windows: the dialog's tabs 1, 0 and 3.
        static constexpr int kTabOfPage[] = {1, 0, 3};
        const int tab = kTabOfPage[page >= 0 && page <= 2 ? page : 0];
        const TRunModal modal = host.Modal();
        TInsertObjectResult result = RunInsertObjectDialog(host.Document(), insertObjectRequest(host), host.Window(),
                                                           [tab, modal](QDialog &dialog) {
                                                               if (auto *window = dynamic_cast<TFcommenti *>(&dialog))
                                                                   window->Tabs->setCurrentIndex(tab);
                                                               return modal(dialog);
                                                           });
        if (!result.Accepted)
            return std::unique_ptr<TVekoggetto>();
        showPageAfterwards(host, result.PageToShow);
        return std::move(result.Made);
    });
    factory.Register<EditInsertedObjectDialog, TFcommenti>([](TDialogHost &host, TVekoggetto *const &object) {
        TInsertObjectRequest request = insertObjectRequest(host);
        request.Object = object;
        // The object's control records the undo entry and shows the change; the page stays shown, so its undo
        // list is kept. An object no control shows has its page shown again.
        request.CreateUndoBackup = BackupObjectForUndo;
        request.UpdateView = [](TVekoggetto &edited) { ShowObjectChange(edited, false); };
        const TInsertObjectResult result =
            RunInsertObjectDialog(host.Document(), std::move(request), host.Window(), host.Modal());
        if (!result.Accepted)
            return;
        if (ControlOfObject(*object))
            host.SetModified();
        else
            host.ReloadPage();
        showPageAfterwards(host, result.PageToShow);
    });
}
