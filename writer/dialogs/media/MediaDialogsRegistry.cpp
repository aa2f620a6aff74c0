#include "writer/dialogs/media/MediaDialogs.h"

#include "writer/dialogs/media/MultimediaView.h"
#include "writer/dialogs/parts/PageObjectEdits.h"
#include "writer/dialogs/pictures/PictureDialogs.h"

#include <QTabWidget>

namespace {

media::TMultimediaHost multimediaHost(TDialogHost &host, bool customOffered)
{
    media::TMultimediaHost out;
    // "choose file...": the link dialog on its embedded files alone (mode 11).
    out.ChooseEmbeddedFile = [&host] { return host.ChooseObject(11, 0, nullptr); };
    out.PickPicture = [&host](TVekoggetto *preset) { return host.PickPicture(preset); };
    // The entry goes on the editor's undo list through the object's control on the page.
    out.CreateUndoBackup = BackupObjectForUndo;
    // The clip's control shows it again and, when it was there before, lays its line out again; the page keeps its
    // undo list (reloading the page would drop the entry just made).
    out.UpdateView = [&host](TVekoggetto &object, bool existed) {
        ShowObjectChange(object, existed);
        host.SetModified();
    };
    out.PickObject = [&host](TVekoggetto *start, int tab) { return host.ChooseObject(4, tab, start); };
    out.EditFile = [&host](TVekoggetto &file) { OpenDialog<AlbumDialog>(host, {TAlbumRequest::FilesTab, &file}); };
    out.Library = host.ComponentLibrary();
    out.CustomOffered = customOffered;
    out.PickReference = [&host](int kind, std::int32_t &ref) { host.PickReference(kind, ref); };
    return out;
}

} // namespace

void RegisterMediaDialogs(TDialogFactory &factory)
{
    factory.Register<MultimediaDialog, TFmultimedia>([](TDialogHost &host, const bool &custom) {
        TMultimediaAnswer answer;
        const TRunModal modal = host.Modal();
        // The custom-component command itself offers the tab it opens on.
        answer.Result =
            RunMultimediaDialog(host.Document(), nullptr, multimediaHost(host, host.OffersCustomComponents() || custom),
                                &answer.Made, host.Window(), [custom, modal](QDialog &dialog) {
                                    auto *window = dynamic_cast<TFmultimedia *>(&dialog);
                                    if (custom && window)
                                        window->Tabs->setCurrentWidget(window->CustomTab);
                                    return modal(dialog);
                                });
        return answer;
    });
    factory.Register<EditMultimediaDialog, TFmultimedia>([](TDialogHost &host, TVekoggetto *const &object) {
        RunMultimediaDialog(host.Document(), object, multimediaHost(host, host.OffersCustomComponents()), nullptr,
                            host.Window(), host.Modal());
    });
}
