#include "writer/dialogs/pictures/PictureDialogs.h"

#include "document/VekKinds.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyVisual.h"
#include "writer/dialogs/parts/PageObjectEdits.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/pictures/DeleteObjectsModel.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/pictures/InsertImageView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

static_assert(TAlbumRequest::FilesTab == TFalbumModel::Files && TAlbumRequest::PagesTab == TFalbumModel::Pages);

namespace {

// After a picture on the page changed: its control shows it anew and its line is laid out again. The page stays
// shown, since leaving it would drop the undo entry; a picture no control shows has its page shown again.
void refreshPicture(TDialogHost &host, TVekoggetto &placed)
{
    TMyyVisual *control = ControlOfObject(placed);
    if (!control) {
        host.ReloadPage();
        return;
    }
    host.SetModified();
    control->LoadObject();
    control->RequestRelayout(true);
}

// A picture changed its content in every use: every picture on the shown pages takes its size again and its line
// is laid out anew (the page stays, and with it the undo entry of the change).
void relayoutPictures(TDialogHost &host)
{
    if (TInsiemeCornici *pages = host.PageHost())
        for (TMyyImage *picture : pages->findChildren<TMyyImage *>()) {
            picture->UpdateView();
            picture->RequestRelayout(false);
            picture->update();
        }
}

// The undo entry and the refresh around the change of the picture a dialog edits, the relayout after a change of
// every use.
template <class Model> void lendEditHooks(TDialogHost &host, Model &model)
{
    model.BeforeEdit = BackupObjectForUndo;
    model.AfterEdit = [&host](TVekoggetto &placed) { refreshPicture(host, placed); };
    model.Relayout = [&host] { relayoutPictures(host); };
}

void runAlbum(TDialogHost &host, const TAlbumRequest &request)
{
    TFalbumModel model(host.Document());
    if (request.Tab >= 0)
        model.Tab = request.Tab;
    model.StartObject = request.Start;
    model.PickImage = [&host] {
        TFimmaginiModel pick(host.Document());
        pick.Mode = TFimmaginiModel::DiskOrOther;
        if (RunInsertImage(pick, host.Window(), host.Modal()) != 1)
            return TImageChoice{};
        return std::move(pick.ResultImage);
    };
    model.NewPage = [&host] { return host.ChooseObject(9, 0, nullptr); };
    model.ShowPage = [&host](TVekoggetto &page) { host.ShowPage(page); };
    model.DeleteObjects = [&host](const std::vector<TVekoggetto *> &objects, bool unusedOnly) {
        return OpenDialog<DeleteObjectsDialog>(host, {objects, unusedOnly});
    };
    model.Relayout = [&host] { relayoutPictures(host); };
    model.EditorPage = [&host]() -> TVekoggetto * {
        TInsiemeCornici *pages = host.PageHost();
        return pages && pages->MainPageNumber() >= 0
                   ? host.Document().Objects().GetObject(testoHtml, pages->MainPageNumber())
                   : nullptr;
    };
    int leftPage = -1;
    TPageLeave leave = PageLeaveOf(host, leftPage);
    model.LeaveEditorPage = std::move(leave.Leave);
    model.ReturnToEditorPage = std::move(leave.Return);
    model.CloseSearchWindow = [&host] { host.CloseLinkExplorer(); };
    RunAlbum(model, host.Window(), host.Modal());
}

TVekoggetto *pictureFromClipboard(TDialogHost &host, TVekoggetto *given)
{
    TFimgFromClipModel clip(host.Document());
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
        clip.Clip = TClipPicture::From(*data);
    if (RunClipboardPicture(clip, host.Window(), host.Modal()) != 1 || !clip.ClipImage)
        return nullptr;
    TFPropImmModel properties(host.Document());
    properties.PictureObject = given;
    properties.ClipImage = std::move(clip.ClipImage);
    lendEditHooks(host, properties);
    if (RunImageProperties(properties, host.Window(), host.Modal()) != 1 || given || !properties.NewPicture)
        return nullptr;
    return host.Document().Objects().Register(std::move(properties.NewPicture));
}

void editPicture(TDialogHost &host, const TEditPictureRequest &request)
{
    TFeditImgModel model(host.Document());
    model.Mode = request.Mode;
    model.PluginProgram = request.Program;
    model.PluginParams = request.Params;
    model.PictureObject = request.Placed;
    model.ImageObject = request.Picture;
    lendEditHooks(host, model);
    // A bitmap the program wrote is converted as the window runs its dialogs; a text or object plug-in's new
    // picture goes in at the caret.
    model.ConvertBitmap = [&host](const std::string &bitmap) {
        return ConvertWrittenBitmap(host.Document(), bitmap, host.Window(), host.Modal());
    };
    model.InsertAtCaret = [&host](std::unique_ptr<TVekoggetto> placed) { host.InsertAtCaret(std::move(placed)); };
    model.ShowOptions = [&host] { host.ShowImageEditorOptions(); };
    RunImageEdit(model, host.Window(), host.Modal());
}

} // namespace

void RegisterPictureDialogs(TDialogFactory &factory)
{
    factory.Register<InsertPicturesDialog, TFimmagini>([](TDialogHost &host, const TNoRequest &) {
        TFimmaginiModel model(host.Document());
        model.Mode = TFimmaginiModel::Several;
        std::vector<TVekoggetto *> chosen;
        if (RunInsertImage(model, host.Window(), host.Modal()) != 1)
            return chosen;
        for (TImageChoice &picture : model.ResultImages)
            if (TVekoggetto *registered = picture.Register())
                chosen.push_back(registered);
        return chosen;
    });
    factory.Register<ClipboardPictureDialog, TFimgFromClip>(pictureFromClipboard);
    factory.Register<AlbumDialog, TFalbum>(runAlbum);
    factory.Register<PicturePropertiesDialog, TFPropImm>([](TDialogHost &host, TVekoggetto *const &placed) {
        TFPropImmModel model(host.Document());
        model.PictureObject = placed;
        lendEditHooks(host, model);
        RunImageProperties(model, host.Window(), host.Modal());
    });
    factory.Register<EditPictureDialog, TFeditImg>(editPicture);
    factory.Register<DeleteObjectsDialog, TFCancella>([](TDialogHost &host, const TDeleteObjectsRequest &r) {
        TFCancellaModel model(host.Document());
        model.UnusedOnly = r.UnusedOnly;
        model.SetObjects(r.Objects);
        model.ShownPage = [&host] {
            TInsiemeCornici *pages = host.PageHost();
            return pages ? pages->MainPageNumber() : -1;
        };
        model.ShowPage = [&host](int page) {
            TInsiemeCornici *pages = host.PageHost();
            if (!pages)
                return;
            const TVekoggetto *shown = page >= 0 ? host.Document().Objects().GetObject(testoHtml, page) : nullptr;
            pages->SetMainPageNumber(shown && !shown->IsFree() ? page : -1);
        };
        return RunDeleteObjects(model, host.Window(), host.Modal());
    });
}
