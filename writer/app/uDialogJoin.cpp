#include "writer/app/uDialogJoin.h"

#include "document/VekKinds.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/ColorDialog.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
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
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/links/LinkExplorerView.h"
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
#include "writer/dialogs/pictures/DeleteObjectsModel.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/pictures/PictureDialogs.h"
#include "writer/dialogs/tables/TableDialogsView.h"
#include "writer/options/uToolCommands.h"

#include <QAction>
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

// The reference buttons of the dialogs that host a raw-HTML panel go to the window's PickReferenceObject.
wrapper::TReferencePick referencePick(TMainForm &form)
{
    return [&form](int kind, std::int32_t &ref) { PickReferenceObject(form, kind, ref); };
}

tables::TPicturePick picturePick(TMainForm &form)
{
    return [&form](TVekoggetto *preset) { return pickPicture(form, preset); };
}

// The modeless windows the main window keeps: made on first use, forgotten when they go.
class TKeptWindows : public QObject {
public:
    explicit TKeptWindows(TMainForm &form) : QObject(&form) {}
    QPointer<TFricerca> Explorer;
};

// The tool hooks are process-wide: they hold the window weakly and answer nothing once it is gone.
void joinTools(TMainForm &form, TKeptWindows &keptWindows)
{
    writeroptions::ToolDialogHooks &t = writeroptions::ToolDialogs();
    QPointer<TMainForm> window(&form);
    t.LinkDialog = [window](int mode, TVekoggetto *start) -> TVekoggetto * {
        return window ? ChooseWithLink(*window->DialogHost, mode, 0, start) : nullptr;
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
                window->DialogHost->ShowPage(*shown);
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
            OpenDialog<DeleteObjectsDialog>(*window->DialogHost, {objects, false});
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
        chosen = ChooseWithLink(*form.DialogHost, 4, 0, current);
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
    OpenDialog<LinkDialog>(*form.DialogHost, request);
}

void InstallWriterDialogs(TMainForm &form)
{
    auto *kept = new TKeptWindows(form);
    joinTools(form, *kept);
}

} // namespace writerapp
