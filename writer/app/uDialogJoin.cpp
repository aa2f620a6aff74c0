#include "writer/app/uDialogJoin.h"

#include "document/VekKinds.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyTable.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/uEditingUi.h"
#include "writer/app/uLinkCommandsUi.h"
#include "writer/app/uObjectCommandsUi.h"
#include "writer/dialogs/u3albumView.h"
#include "writer/dialogs/u3choosersView.h"
#include "writer/dialogs/u3collegaView.h"
#include "writer/dialogs/u3imgFromClipView.h"
#include "writer/dialogs/u3immaginiView.h"
#include "writer/dialogs/u3linkSpecView.h"
#include "writer/dialogs/u3multimediaView.h"
#include "writer/dialogs/u3newHypView.h"
#include "writer/dialogs/u3propImmView.h"
#include "writer/dialogs/u3scegliPagFView.h"
#include "writer/dialogs/u3stiliView.h"
#include "writer/dialogs/u3tablesView.h"
#include "writer/options/uToolCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTabWidget>

namespace writerapp {
namespace {

// The window's modal runner as the dialog entries take it: read when the dialog runs, so a runner set later (a
// test's) is the one used.
TRunModal modalOf(TMainForm &form)
{
    return [&form](QDialog &dialog) { return form.RunModal ? form.RunModal(dialog) : dialog.exec(); };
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

// A change of one object on the page: the document is modified and the page shown again.
void afterEdit(TMainForm &form)
{
    form.SetModified(true);
    form.Editing().ReloadPage();
}

// The object a dialog made joins the document (nothing when there is none); the registered object.
TVekoggetto *adopt(TMainForm &form, std::unique_ptr<TVekoggetto> made)
{
    return made ? form.Document().Register(std::move(made)) : nullptr;
}

// The pictures dialog choosing one picture: the chosen one, nothing when cancelled.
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

TLinkChoice runLink(TMainForm &form, TLinkRequest request)
{
    request.ShowPage = [&form](TVekoggetto *page) {
        if (page)
            showPage(form, *page);
    };
    return RunLinkDialog(form.Document(), request, &form, modalOf(form));
}

TTargetHooks targetHooks(TMainForm &form)
{
    TTargetHooks hooks;
    hooks.AddRecentPage = [&form](TVekoggetto *page) {
        if (page)
            form.Editing().AddRecentPageItem(NumberOfId(page->Id()));
    };
    return hooks;
}

// The table on the page a table object and its caret cell belong to: the cell's own table first, else the page
// host's table showing the object.
TMyyTable *tableOnPage(TMainForm &form, TVekoggetto *object, QObject *cell)
{
    for (QObject *o = cell; o; o = o->parent())
        if (auto *table = qobject_cast<TMyyTable *>(o); table && table->TableObject == object)
            return table;
    if (TInsiemeCornici *host = form.EditorHost())
        for (TMyyTable *table : host->findChildren<TMyyTable *>())
            if (table->TableObject == object)
                return table;
    return nullptr;
}

tables::TPicturePick picturePick(TMainForm &form)
{
    return [&form](TVekoggetto *preset) { return pickPicture(form, preset); };
}

media::TMultimediaHost multimediaHost(TMainForm &form)
{
    media::TMultimediaHost host;
    host.ChooseEmbeddedFile = [&form]() -> TVekoggetto * {
        TLinkRequest request;
        request.InitialTab = 2;
        TLinkChoice choice = runLink(form, request);
        if (!choice.Accepted)
            return nullptr;
        return choice.Made ? adopt(form, std::move(choice.Made)) : choice.Object;
    };
    host.PickPicture = picturePick(form);
    host.UpdateView = [&form](TVekoggetto &, bool) { afterEdit(form); };
    host.Library = &form.VeksetLib();
    host.CustomOffered = true;
    return host;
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
        TSpecialLinkResult result = RunSpecialLinkDialog(form.Document(), std::move(request), &form, modalOf(form));
        adopt(form, std::move(result.Made));
        return result.Accepted;
    };
    d.InsertObject = [&form](int page) -> std::unique_ptr<TVekoggetto> {
        // Page 0 HTML or script, 1 annotation, 2 open or close windows: the dialog's tabs 1, 0 and 3.
        static constexpr int kTabOfPage[] = {1, 0, 3};
        TInsertObjectRequest request;
        request.Hooks = targetHooks(form);
        const int tab = kTabOfPage[page >= 0 && page <= 2 ? page : 0];
        TInsertObjectResult result =
            RunInsertObjectDialog(form.Document(), std::move(request), &form, modalWith(form, [tab](QDialog &dialog) {
                                      if (auto *window = dynamic_cast<TFcommenti *>(&dialog))
                                          window->Tabs->setCurrentIndex(tab);
                                  }));
        return result.Accepted ? std::move(result.Made) : nullptr;
    };
    d.EditInsertedObject = [&form](TVekoggetto *object) {
        TInsertObjectRequest request;
        request.Object = object;
        request.Hooks = targetHooks(form);
        if (RunInsertObjectDialog(form.Document(), std::move(request), &form, modalOf(form)).Accepted)
            afterEdit(form);
    };
}

void joinPictures(TMainForm &form, TObjectDialogs &d)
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
        model.AfterEdit = [&form](TVekoggetto &) { afterEdit(form); };
        model.Relayout = [&form] { form.Editing().ReloadPage(); };
        RunImageProperties(model, &form, modalOf(form));
    };
    d.PictureEdit = [&form](TVekoggetto *placed, TVekoggetto *picture) {
        TFeditImgModel model(form.Document());
        model.PictureObject = placed;
        model.ImageObject = picture;
        model.AfterEdit = [&form](TVekoggetto &) { afterEdit(form); };
        model.Relayout = [&form] { form.Editing().ReloadPage(); };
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
        properties.AfterEdit = [&form](TVekoggetto &) { afterEdit(form); };
        if (RunImageProperties(properties, &form, modalOf(form)) != 1 || given)
            return nullptr;
        return adopt(form, std::move(properties.NewPicture));
    };
    d.Album = [&form](int tab) {
        TFalbumModel model(form.Document());
        if (tab >= 0)
            model.Tab = tab;
        model.PickImage = [&form] {
            TFimmaginiModel pick(form.Document());
            pick.Mode = TFimmaginiModel::DiskOrOther;
            if (RunInsertImage(pick, &form, modalOf(form)) != 1)
                return TImageChoice{};
            return std::move(pick.ResultImage);
        };
        model.NewPage = [&form]() -> TVekoggetto * {
            TLinkRequest request;
            request.Mode = 9;
            TLinkChoice choice = runLink(form, request);
            if (!choice.Accepted)
                return nullptr;
            return choice.Made ? adopt(form, std::move(choice.Made)) : choice.Object;
        };
        model.ShowPage = [&form](TVekoggetto &page) { showPage(form, page); };
        model.DeleteObjects = [&form](const std::vector<TVekoggetto *> &objects, bool unusedOnly) {
            return RunDeleteObjects(form.Document(), objects, unusedOnly, &form, modalOf(form));
        };
        model.Relayout = [&form] { form.Editing().ReloadPage(); };
        RunAlbum(model, &form, modalOf(form));
    };
}

void joinTables(TMainForm &form, TObjectDialogs &d)
{
    d.NewTable = [&form] { return RunNewTableDialog(form.Document(), picturePick(form), &form, modalOf(form)); };
    d.TableProperties = [&form](TVekoggetto *object, TVekbox *cell) {
        if (TMyyTable *table = tableOnPage(form, object, cell))
            if (RunTablePropertiesDialog(*table, cell, picturePick(form), &form, modalOf(form)))
                form.SetModified(true);
    };
    // The command adds the rows itself (one undo step): the dialog only asks.
    d.AddRowsCols = [&form](TVekoggetto *, TVekbox *) -> std::optional<TAddRowsColsAnswer> {
        TFaggInTab dialog(&form);
        if (modalOf(form)(dialog) != QDialog::Accepted)
            return std::nullopt;
        return TAddRowsColsAnswer{dialog.Model.Add == 0, dialog.Model.Position, dialog.Model.Number};
    };
    d.Multimedia = [&form](bool custom) {
        TMultimediaAnswer answer;
        answer.Result = RunMultimediaDialog(form.Document(), nullptr, multimediaHost(form), &answer.Made, &form,
                                            modalWith(form, [custom](QDialog &dialog) {
                                                auto *window = dynamic_cast<TFmultimedia *>(&dialog);
                                                if (custom && window)
                                                    window->Tabs->setCurrentWidget(window->CustomTab);
                                            }));
        return answer;
    };
    d.EditMultimedia = [&form](TVekoggetto *object) {
        if (RunMultimediaDialog(form.Document(), object, multimediaHost(form), nullptr, &form, modalOf(form)) == 1)
            afterEdit(form);
    };
}

void joinEditing(TMainForm &form)
{
    TEditingDialogs &d = form.Editing().Dialogs;
    d.Styles = [&form](int mode, TVekoggetto *styleToEdit, TVekoggetto *prototype, std::string &editedName) {
        TVekoggetto *edited = nullptr;
        const int code = RunStylesDialog(
            form.Document(), mode, styleToEdit, prototype, &edited, [&form] { form.SetModified(true); }, &form,
            modalOf(form));
        if (code == 1 && edited)
            editedName = edited->DisplayName();
        return code == 1;
    };
    d.StyleChoice = [&form](const std::string &label) { return RunStyleChoiceDialog(label, &form, modalOf(form)); };
    d.PickPage = [&form](int startPage) -> std::optional<int> {
        TFscegliPag picker(&form);
        picker.Model().Show();
        picker.Model().SelectObjectId(MakeObjectId(testoHtml, static_cast<std::uint32_t>(startPage)));
        if (modalOf(form)(picker) != QDialog::Accepted || !picker.Model().Accepted)
            return std::nullopt;
        const std::vector<ObjectId> chosen = picker.Model().ChosenIds();
        const int at = picker.Model().AvailableIndex;
        if (!chosen.empty())
            return NumberOfId(chosen.front());
        if (at >= 0 && at < static_cast<int>(picker.Model().Available.size()))
            return NumberOfId(picker.Model().Available[static_cast<std::size_t>(at)].Id);
        return std::nullopt;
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
void joinTools(TMainForm &form)
{
    writeroptions::ToolDialogHooks &t = writeroptions::ToolDialogs();
    QPointer<TMainForm> window(&form);
    t.LinkDialog = [window](int mode, TVekoggetto *start) -> TVekoggetto * {
        if (!window)
            return nullptr;
        TLinkRequest request;
        request.Mode = mode;
        request.StartObject = start;
        TLinkChoice choice = runLink(*window, request);
        if (!choice.Accepted)
            return nullptr;
        return choice.Made ? adopt(*window, std::move(choice.Made)) : choice.Object;
    };
    t.PicturesDialog = [window](TVekoggetto *current) {
        std::optional<TVekPictureResult> chosen = window ? pickPicture(*window, current) : std::nullopt;
        return chosen ? std::move(*chosen) : TVekPictureResult{};
    };
}

void joinWindow(TMainForm &form)
{
    form.Dialogs.NewHypertext = [&form] { return RunNewHypertextDialog({}, &form, modalOf(form)); };
    form.Dialogs.FileSearch = [&form]() -> std::optional<std::string> {
        TFTrovaFile search(0, &form);
        if (modalOf(form)(search) != QDialog::Accepted || search.Model.FoundFile.empty())
            return std::nullopt;
        return search.Model.FoundFile;
    };
    form.Dialogs.ErrorList = [&form](const std::string &caption, const std::vector<std::string> &errors) {
        TFlistErr list(errors, &form);
        list.setWindowTitle(QString::fromStdString(caption));
        modalOf(form)(list);
    };
    // The window keeps these items disabled until their dialogs are given.
    for (QAction *item : {form.NewFromAction, form.SearchFileAction})
        if (item)
            item->setEnabled(true);
}

} // namespace

void InstallWriterDialogs(TMainForm &form)
{
    TObjectDialogs &objects = form.Objects->Dialogs;
    joinLinks(form, objects);
    joinPictures(form, objects);
    joinTables(form, objects);
    joinEditing(form);
    joinTools(form);
    joinWindow(form);
}

} // namespace writerapp
