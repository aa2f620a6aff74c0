#include "writer/app/uDialogJoin.h"

#include "document/VekKinds.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/ColorDialog.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyTable.h"
#include "objects/uMyyVisual.h"
#include "pageview/uVekpage.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/app/WriterCommandHandlers.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/u3MainFormTools.h"
#include "writer/app/uEditingUi.h"
#include "writer/app/uLinkCommandsUi.h"
#include "writer/app/uObjectCommandsUi.h"
#include "writer/app/uOptionsCommands.h"
#include "writer/app/uPluginMenusUi.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/links/NewHypertextView.h"
#include "writer/dialogs/links/SpecialLinkRecord.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/media/MultimediaView.h"
#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "writer/dialogs/pages/KeywordsView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pages/SlidesView.h"
#include "writer/dialogs/pages/SymbolTableView.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/parts/DialogControls.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/pictures/DeleteObjectsModel.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/tables/TableDialogsView.h"
#include "writer/options/uToolCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace writerapp {
namespace {

// F1 in a dialog: the window's help.
std::function<void()> dialogHelp(TMainForm &form)
{
    return form.DialogHost->DialogHelp();
}

TRunModal modalOf(TMainForm &form)
{
    return form.DialogHost->Modal();
}

// A runner that first sets the window up (a tab to open on) and then runs it as the window does.
TRunModal modalWith(TMainForm &form, std::function<void(QDialog &)> setUp)
{
    return [&form, setUp = std::move(setUp)](QDialog &dialog) {
        setUp(dialog);
        return modalOf(form)(dialog);
    };
}

void showPage(TMainForm &form, TVekoggetto &page)
{
    if (TInsiemeCornici *host = form.EditorHost())
        host->SetMainPageNumber(NumberOfId(page.Id()));
}

// The delete-objects dialog over the window's document: the editor lets go of its page while the objects go (its
// stored text would otherwise come back into a deleted page's slot) and shows it again, or page 0, or nothing
// when no page is left to show.
int deleteObjects(TMainForm &form, const std::vector<TVekoggetto *> &objects, bool unusedOnly, QWidget *owner)
{
    TFCancellaModel model(form.Document());
    model.UnusedOnly = unusedOnly;
    model.SetObjects(objects);
    model.ShownPage = [&form] {
        TInsiemeCornici *host = form.EditorHost();
        return host ? host->MainPageNumber() : -1;
    };
    model.ShowPage = [&form](int page) {
        TInsiemeCornici *host = form.EditorHost();
        if (!host)
            return;
        const TVekoggetto *shown = page >= 0 ? form.Document().Objects().GetObject(testoHtml, page) : nullptr;
        host->SetMainPageNumber(shown && !shown->IsFree() ? page : -1);
    };
    return RunDeleteObjects(model, owner, modalOf(form));
}

// "Ok, E&dit" of the insert-object dialog: the chosen page is shown once the command that ran the dialog is over
// (an inserted object goes in at the caret first).
void showPageAfterwards(TMainForm &form, ObjectId page)
{
    if (page < 0)
        return;
    QTimer::singleShot(0, &form, [&form, page] {
        if (TVekoggetto *shown = form.Document().Objects().ObjectById(page))
            showPage(form, *shown);
    });
}

// A change of one object on the page: the document is modified and the page shown again.
void afterEdit(TMainForm &form)
{
    form.SetModified(true);
    form.Editing().ReloadPage();
}

// The object a dialog made joins the document (nothing when there is none); the registered object.
TVekoggetto *adopt(TMainForm &form, std::unique_ptr<TVekoggetto> made)
{
    return made ? form.Document().Objects().Register(std::move(made)) : nullptr;
}

// The control that shows an object of the page; nil when none does.
TMyyVisual *controlOf(TVekoggetto &object)
{
    return qobject_cast<TMyyVisual *>(object.Control());
}

// Before an object on the page changes: its control records the undo entry that brings the old one back.
void backupObject(TVekoggetto &object)
{
    if (TMyyVisual *control = controlOf(object))
        control->CreateUndoBackup();
}

// After it changed: its control shows it anew (its line laid out again when Relayout) and its frame set is marked
// modified. False when no control shows it.
bool showChangeInControl(TVekoggetto &object, bool relayout)
{
    TMyyVisual *control = controlOf(object);
    if (!control)
        return false;
    control->UpdateView();
    if (relayout)
        control->RequestRelayout(true);
    if (TVekFrameSetLink *frames = control->GetFrameSet())
        frames->SetModified();
    return true;
}

// After it changed: its control shows it anew and its line is laid out again. The page stays shown, since leaving
// it would drop the undo entries; a picture no control shows has its page shown again.
void refreshPicture(TMainForm &form, TVekoggetto &placed)
{
    form.SetModified(true);
    TMyyVisual *control = controlOf(placed);
    if (!control) {
        form.Editing().ReloadPage();
        return;
    }
    control->LoadObject();
    control->RequestRelayout(true);
}

// A picture of the album changed its content: every picture on the shown pages takes its size again and its line
// is laid out anew (the page stays, and with it the undo entry of the change).
void relayoutPictures(TMainForm &form)
{
    if (TInsiemeCornici *host = form.EditorHost())
        for (TMyyImage *picture : host->findChildren<TMyyImage *>()) {
            picture->UpdateView();
            picture->RequestRelayout(false);
            picture->update();
        }
}

// What the image properties dialog borrows from the window: the undo entry and the refresh around the change of
// the picture it edits, the relayout after a replacement in every use.
void lendPropertiesHooks(TMainForm &form, TFPropImmModel &model)
{
    model.BeforeEdit = backupObject;
    model.AfterEdit = [&form](TVekoggetto &placed) { refreshPicture(form, placed); };
    model.Relayout = [&form] { relayoutPictures(form); };
}

// What the image editing dialog borrows from the window: the undo entry and the refresh around a change of one
// picture, the relayout after a change of every use, the conversion of a bitmap the program wrote, and the new
// picture of a text or object plug-in put at the caret.
void lendEditHooks(TMainForm &form, TFeditImgModel &model)
{
    model.BeforeEdit = backupObject;
    model.AfterEdit = [&form](TVekoggetto &placed) { refreshPicture(form, placed); };
    model.Relayout = [&form] { relayoutPictures(form); };
    model.ConvertBitmap = [&form](const std::string &bitmap) {
        return ConvertWrittenBitmap(form.Document(), bitmap, &form, modalOf(form));
    };
    model.InsertAtCaret = [&form](std::unique_ptr<TVekoggetto> placed) {
        if (form.Objects)
            form.Objects->InsertAtCaret(std::move(placed));
    };
    model.ShowOptions = [&form] { writerapp::ShowImageEditorOptions(form); };
}

std::optional<TVekPictureResult> pickPicture(TMainForm &form, TVekoggetto *current)
{
    TDialogPicturePicker picker(form.Document(), &form);
    picker.RunModal = modalOf(form);
    TPicturePicker::Choice choice = picker.Pick(current);
    if (!choice.Ok)
        return std::nullopt;
    TVekPictureResult result;
    result.Existing = choice.Registered;
    result.Created = std::move(choice.Unregistered);
    return result;
}

// A page copied in the link dialog goes in at the editor's caret as one step the author can undo, the copied
// background with it when one is given; the caret then stands at the page's start when asked (a new page).
void insertPageCopy(TMainForm &form, const std::string &text, const std::string &background, bool caretToStart)
{
    TInsiemeCornici *host = form.EditorHost();
    auto *box = host ? qobject_cast<TVekbox *>(host->CurrentBox()) : nullptr;
    if (!box)
        return;
    if (!TVekTextEditor(box->Model()).InsertPageCopy(text, background, "Copio pagina da preesistente"))
        return;
    box->update();
    if (caretToStart)
        box->CaretToStartNoFocus();
    // The bars follow the caret and selection the insertion left.
    if (TVekFrameSetLink *frameSet = box->GetFrameSet())
        frameSet->SelectionChanged(box);
    form.SetModified(true);
}

TLinkChoice runLink(TMainForm &form, TLinkRequest request)
{
    request.ShowPage = [&form](TVekoggetto *page) {
        if (page)
            showPage(form, *page);
    };
    request.InsertCopy = [&form](const std::string &text, const std::string &background, bool caretToStart) {
        insertPageCopy(form, text, background, caretToStart);
    };
    request.ShowDialogHelp = dialogHelp(form);
    request.SaveAs = [&form] { form.Files->FileSaveAs(); };
    request.DeleteObjects = [&form](const std::vector<TVekoggetto *> &objects) {
        deleteObjects(form, objects, false, &form);
    };
    return RunLinkDialog(form.Document(), request, &form, modalOf(form));
}

// The link dialog choosing an object: the chosen one (a new one registered), nil when cancelled.
TVekoggetto *chooseWithLink(TMainForm &form, int mode, int tab, TVekoggetto *start = nullptr)
{
    TLinkRequest request;
    request.Mode = mode;
    request.InitialTab = tab;
    request.StartObject = start;
    TLinkChoice choice = runLink(form, request);
    if (!choice.Accepted)
        return nullptr;
    return choice.Made ? adopt(form, std::move(choice.Made)) : choice.Object;
}

// The reference buttons of the dialogs that host a raw-HTML panel go to the window's PickReferenceObject.
wrapper::TReferencePick referencePick(TMainForm &form)
{
    return [&form](int kind, std::int32_t &ref) { PickReferenceObject(form, kind, ref); };
}

TVekbox *currentBox(TMainForm &form)
{
    return form.DialogHost->CurrentBox();
}

// The working text of that box's page, which links on it know their targets from; nil when no page is edited.
TVektesto *currentPageText(TMainForm &form)
{
    return PageTextOfBox(currentBox(form));
}

TTargetHooks targetHooks(TMainForm &form)
{
    TTargetHooks hooks;
    hooks.PageText = [&form] { return currentPageText(form); };
    hooks.RunModal = modalOf(form);
    hooks.ShowDialogHelp = dialogHelp(form);
    hooks.PickReference = referencePick(form);
    hooks.AddRecentPage = [&form](TVekoggetto *page) {
        if (page)
            form.Editing().AddRecentPageItem(NumberOfId(page->Id()));
    };
    return hooks;
}

TPageLeave pageLeave(TMainForm &form, int &leftPage)
{
    return PageLeaveOf(*form.DialogHost, leftPage);
}

tables::TPicturePick picturePick(TMainForm &form)
{
    return [&form](TVekoggetto *preset) { return pickPicture(form, preset); };
}

media::TMultimediaHost multimediaHost(TMainForm &form)
{
    media::TMultimediaHost host;
    // "choose file...": the link dialog on its embedded files alone (mode 11).
    host.ChooseEmbeddedFile = [&form] { return chooseWithLink(form, 11, 0); };
    host.PickPicture = picturePick(form);
    // The entry goes on the editor's undo list through the object's control on the page.
    host.CreateUndoBackup = backupObject;
    // The clip's control shows it again and, when it was there before, lays its line out again; the page keeps its
    // undo list (reloading the page would drop the entry just made).
    host.UpdateView = [&form](TVekoggetto &object, bool existed) {
        showChangeInControl(object, existed);
        form.SetModified(true);
    };
    host.PickObject = [&form](TVekoggetto *start, int tab) { return chooseWithLink(form, 4, tab, start); };
    host.EditFile = [&form](TVekoggetto &file) {
        if (form.Objects->Dialogs.AlbumOn)
            form.Objects->Dialogs.AlbumOn(&file, TFalbumModel::Files);
    };
    host.Library = &form.VeksetLib();
    // The custom tab follows the window's own custom-component command.
    host.CustomOffered =
        form.Objects && form.Objects->Componentepersonalizzato1 && form.Objects->Componentepersonalizzato1->isVisible();
    host.PickReference = referencePick(form);
    return host;
}

// A new special link belongs to the page whose text it was put on: stored with the page, when the page-local id
// of its target becomes a stored one too. With no page being edited the document takes it.
void adoptSpecialLink(TMainForm &form, std::unique_ptr<TVekoggetto> made)
{
    if (!made)
        return;
    if (TVektesto *page = currentPageText(form))
        page->Adopt(std::move(made));
    else
        form.Document().Objects().Register(std::move(made));
}

// The insert-object dialog's request: the links it makes and reads are those of the page it works on.
TInsertObjectRequest insertObjectRequest(TMainForm &form)
{
    TInsertObjectRequest request;
    request.Hooks = targetHooks(form);
    request.LocalObject = [&form](ObjectId id) {
        return speclinks::TargetSeenFrom(form.Document(), currentPageText(form), id);
    };
    request.AdoptLocal = [&form](std::unique_ptr<TVekoggetto> link) {
        return speclinks::TargetIdSeenFrom(form.Document(), currentPageText(form), nullptr, std::move(link));
    };
    return request;
}

void joinLinks(TMainForm &form, TObjectDialogs &d)
{
    d.Link = [&form](const TLinkDialogRequest &request) {
        TLinkRequest r;
        r.Mode = request.Mode;
        r.InitialTab = request.InitialTab;
        r.StartObject = request.StartObject;
        r.OnLink = request.OnLink;
        TLinkChoice choice = runLink(form, r);
        adopt(form, std::move(choice.Made));
        return TLinkDialogAnswer{choice.Accepted, choice.Jump};
    };
    d.SpecialLink = [&form](int mode, TVekoggetto *link) {
        TSpecialLinkRequest request;
        request.Mode = mode;
        request.LinkObject = link;
        request.ApplyLink = [&form](TVekoggetto &made) {
            if (form.Links)
                form.Links->ApplyLink(&made);
        };
        request.Hooks = targetHooks(form);
        const TVekpage *view = PageViewOfBox(currentBox(form));
        request.PageHasAnchors = view && view->HasAnchors();
        TSpecialLinkResult result = RunSpecialLinkDialog(form.Document(), std::move(request), &form, modalOf(form));
        adoptSpecialLink(form, std::move(result.Made));
        return result.Accepted;
    };
    d.InsertObject = [&form](int page) -> std::unique_ptr<TVekoggetto> {
        // Page 0 HTML or script, 1 annotation, 2 open or close windows: the dialog's tabs 1, 0 and 3.
        static constexpr int kTabOfPage[] = {1, 0, 3};
        TInsertObjectRequest request = insertObjectRequest(form);
        const int tab = kTabOfPage[page >= 0 && page <= 2 ? page : 0];
        TInsertObjectResult result =
            RunInsertObjectDialog(form.Document(), std::move(request), &form, modalWith(form, [tab](QDialog &dialog) {
                                      if (auto *window = dynamic_cast<TFcommenti *>(&dialog))
                                          window->Tabs->setCurrentIndex(tab);
                                  }));
        if (!result.Accepted)
            return nullptr;
        showPageAfterwards(form, result.PageToShow);
        return std::move(result.Made);
    };
    d.EditInsertedObject = [&form](TVekoggetto *object) {
        TInsertObjectRequest request = insertObjectRequest(form);
        request.Object = object;
        // The object's control records the undo entry and shows the change; the page stays shown, so its undo
        // list is kept. An object no control shows has its page shown again.
        request.CreateUndoBackup = backupObject;
        request.UpdateView = [](TVekoggetto &edited) { showChangeInControl(edited, false); };
        const TInsertObjectResult result =
            RunInsertObjectDialog(form.Document(), std::move(request), &form, modalOf(form));
        if (!result.Accepted)
            return;
        if (controlOf(*object))
            form.SetModified(true);
        else
            afterEdit(form);
        showPageAfterwards(form, result.PageToShow);
    };
}

// The modeless windows the main window keeps: made on first use, forgotten when they go.
class TKeptWindows : public QObject {
public:
    explicit TKeptWindows(TMainForm &form) : QObject(&form) {}
    QPointer<TFKeywords> Keywords;
    QPointer<TFricerca> Explorer;
};

void joinPictures(TMainForm &form, TObjectDialogs &d, TKeptWindows &kept)
{
    d.Pictures = [&form] {
        TFimmaginiModel model(form.Document());
        model.Mode = TFimmaginiModel::Several;
        std::vector<TVekoggetto *> chosen;
        if (RunInsertImage(model, &form, modalOf(form)) != 1)
            return chosen;
        for (TImageChoice &picture : model.ResultImages)
            if (TVekoggetto *registered = picture.Register())
                chosen.push_back(registered);
        return chosen;
    };
    d.PictureProperties = [&form](TVekoggetto *placed) {
        TFPropImmModel model(form.Document());
        model.PictureObject = placed;
        lendPropertiesHooks(form, model);
        RunImageProperties(model, &form, modalOf(form));
    };
    d.PictureEdit = [&form](TVekoggetto *placed, TVekoggetto *picture) {
        TFeditImgModel model(form.Document());
        model.PictureObject = placed;
        model.ImageObject = picture;
        lendEditHooks(form, model);
        RunImageEdit(model, &form, modalOf(form));
    };
    d.PictureFromClipboard = [&form](TVekoggetto *given) -> TVekoggetto * {
        TFimgFromClipModel clip(form.Document());
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
            clip.Clip = TClipPicture::From(*data);
        if (RunClipboardPicture(clip, &form, modalOf(form)) != 1 || !clip.ClipImage)
            return nullptr;
        TFPropImmModel properties(form.Document());
        properties.PictureObject = given;
        properties.ClipImage = std::move(clip.ClipImage);
        lendPropertiesHooks(form, properties);
        if (RunImageProperties(properties, &form, modalOf(form)) != 1 || given)
            return nullptr;
        return adopt(form, std::move(properties.NewPicture));
    };
    d.Album = [&d](int tab) { d.AlbumOn(nullptr, tab); };
    // The album on a tab, starting on an object when one is given (the general-link pop-up's "Edit file...").
    d.AlbumOn = [&form, &kept](TVekoggetto *start, int tab) {
        TFalbumModel model(form.Document());
        if (tab >= 0)
            model.Tab = tab;
        model.StartObject = start;
        model.PickImage = [&form] {
            TFimmaginiModel pick(form.Document());
            pick.Mode = TFimmaginiModel::DiskOrOther;
            if (RunInsertImage(pick, &form, modalOf(form)) != 1)
                return TImageChoice{};
            return std::move(pick.ResultImage);
        };
        model.NewPage = [&form] { return chooseWithLink(form, 9, 0); };
        model.ShowPage = [&form](TVekoggetto &page) { showPage(form, page); };
        model.DeleteObjects = [&form](const std::vector<TVekoggetto *> &objects, bool unusedOnly) {
            return deleteObjects(form, objects, unusedOnly, &form);
        };
        model.Relayout = [&form] { relayoutPictures(form); };
        model.EditorPage = [&form]() -> TVekoggetto * {
            TInsiemeCornici *host = form.EditorHost();
            return host && host->MainPageNumber() >= 0
                       ? form.Document().Objects().GetObject(testoHtml, host->MainPageNumber())
                       : nullptr;
        };
        int leftPage = -1;
        TPageLeave leave = pageLeave(form, leftPage);
        model.LeaveEditorPage = std::move(leave.Leave);
        model.ReturnToEditorPage = std::move(leave.Return);
        model.CloseSearchWindow = [&kept] {
            if (kept.Explorer && kept.Explorer->isVisible())
                kept.Explorer->close();
        };
        RunAlbum(model, &form, modalOf(form));
    };
}

// The plug-in menus' runs: the image editing dialog in the plug-in's mode.
void joinPlugins(TMainForm &form)
{
    if (!form.Plugins)
        return;
    form.Plugins->EditExternally = [&form](const TPluginRun &run) {
        TFeditImgModel model(form.Document());
        model.Mode = run.mode;
        model.PluginProgram = run.program;
        model.PluginParams = run.params;
        model.PictureObject = run.picture;
        model.ImageObject = run.image;
        lendEditHooks(form, model);
        RunImageEdit(model, &form, modalOf(form));
    };
}

void joinMedia(TMainForm &form, TObjectDialogs &d)
{
    d.Multimedia = [&form](bool custom) {
        TMultimediaAnswer answer;
        media::TMultimediaHost host = multimediaHost(form);
        // The custom-component command itself offers the tab it opens on.
        host.CustomOffered = host.CustomOffered || custom;
        answer.Result = RunMultimediaDialog(form.Document(), nullptr, std::move(host), &answer.Made, &form,
                                            modalWith(form, [custom](QDialog &dialog) {
                                                auto *window = dynamic_cast<TFmultimedia *>(&dialog);
                                                if (custom && window)
                                                    window->Tabs->setCurrentWidget(window->CustomTab);
                                            }));
        return answer;
    };
    d.EditMultimedia = [&form](TVekoggetto *object) {
        RunMultimediaDialog(form.Document(), object, multimediaHost(form), nullptr, &form, modalOf(form));
    };
}

// The window's colour dialog (`ColorDialog1`), made on first use and kept with the window.
TColorDialog &colorDialog(TMainForm &form)
{
    if (auto *kept = form.findChild<TColorDialog *>(QStringLiteral("ColorDialog1"), Qt::FindDirectChildrenOnly))
        return *kept;
    auto *made = new TColorDialog(&form);
    made->setObjectName(QStringLiteral("ColorDialog1"));
    return *made;
}

// What the page dialogs ask of the others: a page through the link dialog, a picture through the pictures dialog,
// a colour through the window's colour dialog, the page passwords through the document options.
TPageDialogHooks pageHooks(TMainForm &form)
{
    TPageDialogHooks hooks;
    hooks.ChooseColor = [&form](std::uint32_t start) -> std::optional<std::uint32_t> {
        TColorDialog &dialog = colorDialog(form);
        dialog.Color = static_cast<TColor>(start);
        if (!dialog.Execute())
            return std::nullopt;
        return static_cast<std::uint32_t>(dialog.Color);
    };
    hooks.ShowPasswords = [&form] {
        if (!CheckLowResources(true))
            ShowDocumentOptions(form, true);
    };
    hooks.ChoosePage = [&form](ObjectId preset) -> std::optional<ObjectId> {
        TVekoggetto *start = preset != NoObject ? form.Document().Objects().ObjectById(preset) : nullptr;
        if (TVekoggetto *page = chooseWithLink(form, 5, 0, start))
            return page->Id();
        return std::nullopt;
    };
    hooks.PickReference = referencePick(form);
    hooks.PickPicture = [&form](TVekoggetto *&registered) -> std::unique_ptr<TVekoggetto> {
        std::optional<TVekPictureResult> chosen = pickPicture(form, registered);
        registered = chosen ? chosen->Existing : nullptr;
        return chosen ? std::move(chosen->Created) : nullptr;
    };
    return hooks;
}

void joinPages(TMainForm &form, TObjectDialogs &d)
{
    d.FloatingFrame = [&form] {
        const int page = form.EditorHost() ? form.EditorHost()->MainPageNumber() : -1;
        return RunInsertFloatingFrame(&form, &form.Document(), page, pageHooks(form), modalOf(form));
    };
    d.FloatingProperties = [&form](TVekoggetto *floating) {
        if (RunFloatingFrameProperties(&form, &form.Document(), floating, pageHooks(form), modalOf(form)))
            afterEdit(form);
    };
    // The item's mode is the tab the dialog opens on.
    d.PageProperties = [&form](int mode, TVektesto *pageText, QObject *frame) {
        if (!pageText || mode < 0 || mode > static_cast<int>(TFpropTestoModel::Tab::More))
            return;
        if (RunPagePropertiesDialog(&form, &form.Document(), pageText, form.Editor(), qobject_cast<TVekFrame *>(frame),
                                    static_cast<TFpropTestoModel::Tab>(mode), pageHooks(form), modalOf(form)))
            afterEdit(form);
    };
}

void joinKeywords(TMainForm &form, TKeptWindows &kept)
{
    form.Objects->Dialogs.Keywords = [&form, &kept](TVektesto *pageText) {
        kept.Keywords = ShowKeywordsWindow(kept.Keywords, &form.Document(), pageText, &form);
        kept.Keywords->ShowPage = [&form](ObjectId page) {
            if (TVekoggetto *shown = form.Document().Objects().ObjectById(page))
                showPage(form, *shown);
        };
    };
    TEditingDialogs &d = form.Editing().Dialogs;
    d.KeywordsShown = [&kept] { return kept.Keywords && kept.Keywords->isVisible(); };
    d.KeywordsPageText = [&kept](TVektesto &page) {
        if (kept.Keywords)
            kept.Keywords->SetPageText(&page);
    };
}

void joinEditing(TMainForm &form)
{
    TEditingDialogs &d = form.Editing().Dialogs;
    // The link dialog showing pages (its mode 6) on the start page; the editor follows the page chosen.
    d.PickPage = [&form](int startPage) -> std::optional<int> {
        TVekoggetto *chosen = chooseWithLink(form, 6, 0, form.Document().Objects().GetObject(testoHtml, startPage));
        if (!chosen || chosen->Kind != testoHtml)
            return std::nullopt;
        return static_cast<int>(chosen->Number);
    };
    TEditingHandlers &h = form.Editing().Handlers;
    h.QuickSpecialLink = [&form](int page) {
        if (form.Links)
            form.Links->QuickSpecialLink(page);
    };
    h.QuickSpecialLinkCover = [&form] {
        if (form.Links)
            form.Links->Copertina2Click();
    };
    h.LinkImage = [&form] {
        if (form.Links)
            form.Links->LinkImmagineClick();
    };
}

// The tool hooks are process-wide: they hold the window weakly and answer nothing once it is gone.
void joinTools(TMainForm &form, TKeptWindows &keptWindows)
{
    writeroptions::ToolDialogHooks &t = writeroptions::ToolDialogs();
    QPointer<TMainForm> window(&form);
    t.LinkDialog = [window](int mode, TVekoggetto *start) -> TVekoggetto * {
        return window ? chooseWithLink(*window, mode, 0, start) : nullptr;
    };
    TKeptWindows *kept = &keptWindows;
    t.ReferenceSearch = [window, kept](int tab, bool onTop) {
        if (!window || !kept)
            return;
        kept->Explorer = ShowLinkExplorer(kept->Explorer, &window->Document(), window);
        kept->Explorer->OnClosed = [](TFricerca *explorer) { explorer->deleteLater(); };
        // The explorer follows the editor: its page, showing a page there, following an address or a file link.
        TFricercaModel &model = kept->Explorer->Model;
        model.EditorPage = [window]() -> ObjectId {
            TInsiemeCornici *host = window ? window->EditorHost() : nullptr;
            return host && host->MainPageNumber() >= 0
                       ? MakeObjectId(testoHtml, static_cast<std::uint32_t>(host->MainPageNumber()))
                       : NoObject;
        };
        model.ShowPage = [window](ObjectId page) {
            if (TVekoggetto *shown = window ? window->Document().Objects().ObjectById(page) : nullptr)
                showPage(*window, *shown);
        };
        model.FollowLink = [window](TVekoggetto &link) {
            if (window && window->Editor())
                window->EditorDoLink(window->Editor(), nullptr, &link);
        };
        model.ShowFileLink = [window](TVekoggetto &file) {
            if (window)
                window->ShowFileLink(&file);
        };
        kept->Explorer->DeleteObjects = [window](const std::vector<ObjectId> &ids) {
            std::vector<TVekoggetto *> objects;
            for (ObjectId id : ids)
                if (TVekoggetto *object = window->Document().Objects().ObjectById(id))
                    objects.push_back(object);
            deleteObjects(*window, objects, false, window);
        };
        kept->Explorer->PageControl1->setCurrentIndex(tab);
        kept->Explorer->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        kept->Explorer->show();
    };
    t.PicturesDialog = [window](TVekoggetto *current) {
        std::optional<TVekPictureResult> chosen = window ? pickPicture(*window, current) : std::nullopt;
        return chosen ? std::move(*chosen) : TVekPictureResult{};
    };
}

} // namespace

std::optional<TVekPictureResult> PickOnePicture(TMainForm &form, TVekoggetto *current)
{
    return pickPicture(form, current);
}

void PickReferenceObject(TMainForm &form, int kind, std::int32_t &ref)
{
    if (form.HelpMode())
        return;
    struct ReadyCleared {
        TMainForm &form;
        bool was;
        explicit ReadyCleared(TMainForm &f) : form(f), was(f.Ready()) { form.SetReady(false); }
        ~ReadyCleared() { form.SetReady(was); }
    } notReady(form);
    TVekoggetto *current = ref >= 0 ? form.Document().Objects().ObjectById(static_cast<ObjectId>(ref)) : nullptr;
    TVekoggetto *chosen = nullptr;
    if (kind == wrapper::RefImage) {
        TFimmaginiModel model(form.Document());
        model.Mode = TFimmaginiModel::AlbumOnly;
        model.StartImage = current && current->Kind == immagine ? current->Id() : NoObject;
        if (RunInsertImage(model, &form, modalOf(form)) != 1 || !model.ResultImage)
            return;
        chosen = model.ResultImage.IsRegistered() ? model.ResultImage.get() : adopt(form, model.ResultImage.Take());
    } else if (kind >= wrapper::RefLink && kind <= wrapper::RefMainObject) {
        chosen = chooseWithLink(form, 4, 0, current);
    }
    if (chosen)
        ref = static_cast<std::int32_t>(chosen->Id());
}

TRunModal ModalOf(TMainForm &form)
{
    return modalOf(form);
}

void PastePageFrom(TMainForm &form, const std::string &source, int page)
{
    TLinkRequest request;
    request.Mode = 10;
    request.PasteSourceFile = source;
    request.PasteSourcePage = MakeObjectId(testoHtml, static_cast<std::uint32_t>(std::max(page, 0)));
    adopt(form, runLink(form, request).Made);
}

void InstallWriterDialogs(TMainForm &form)
{
    TObjectDialogs &objects = form.Objects->Dialogs;
    auto *kept = new TKeptWindows(form);
    joinLinks(form, objects);
    joinPictures(form, objects, *kept);
    joinPlugins(form);
    joinMedia(form, objects);
    joinPages(form, objects);
    joinEditing(form);
    joinKeywords(form, *kept);
    joinTools(form, *kept);
}

} // namespace writerapp
