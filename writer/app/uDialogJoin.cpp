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
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommands.h"
#include "writer/app/ObjectCommands.h"
#include "writer/app/OptionsCommands.h"
#include "writer/app/PluginMenus.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/links/NewHypertextView.h"
#include "writer/dialogs/links/SpecialLinkRecord.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "writer/dialogs/pages/KeywordsView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pages/SlidesView.h"
#include "writer/dialogs/pages/SymbolTableView.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/parts/DialogControls.h"
#include "writer/dialogs/parts/PageObjectEdits.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/pictures/DeleteObjectsModel.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/pictures/PictureDialogs.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace writerapp {
namespace {

TRunModal modalOf(TMainForm &form)
{
    return form.DialogHost->Modal();
}

// The object a dialog made joins the document (nothing when there is none); the registered object.
TVekoggetto *adopt(TMainForm &form, std::unique_ptr<TVekoggetto> made)
{
    return made ? form.Document().Objects().Register(std::move(made)) : nullptr;
}

// After it changed: its control shows it anew and its line is laid out again. The page stays shown, since leaving
// it would drop the undo entries; a picture no control shows has its page shown again.
void refreshPicture(TMainForm &form, TVekoggetto &placed)
{
    form.SetModified(true);
    TMyyVisual *control = ControlOfObject(placed);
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
    model.BeforeEdit = BackupObjectForUndo;
    model.AfterEdit = [&form](TVekoggetto &placed) { refreshPicture(form, placed); };
    model.Relayout = [&form] { relayoutPictures(form); };
}

// What the image editing dialog borrows from the window: the undo entry and the refresh around a change of one
// picture, the relayout after a change of every use, the conversion of a bitmap the program wrote, and the new
// picture of a text or object plug-in put at the caret.
void lendEditHooks(TMainForm &form, TFeditImgModel &model)
{
    model.BeforeEdit = BackupObjectForUndo;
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

TPageLeave pageLeave(TMainForm &form, int &leftPage)
{
    return PageLeaveOf(*form.DialogHost, leftPage);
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
    d.AlbumOn = [&form](TVekoggetto *start, int tab) {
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
        model.NewPage = [&form] { return ChooseWithLink(*form.DialogHost, 9, 0); };
        model.ShowPage = [&form](TVekoggetto &page) { form.DialogHost->ShowPage(page); };
        model.DeleteObjects = [&form](const std::vector<TVekoggetto *> &objects, bool unusedOnly) {
            return OpenDialog<DeleteObjectsDialog>(*form.DialogHost, {objects, unusedOnly});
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
        model.CloseSearchWindow = [&form] { form.DialogHost->CloseLinkExplorer(); };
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

} // namespace

void InstallWriterDialogs(TMainForm &form)
{
    TObjectDialogs &objects = form.Objects->Dialogs;
    joinPictures(form, objects);
    joinPlugins(form);
}

} // namespace writerapp
