#include "writer/dialogs/pictures/PictureDialogs.h"

#include "document/VekKinds.h"
#include "frames/uVekCornice.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/DeleteObjectsModel.h"

void RegisterPictureDialogs(TDialogFactory &factory)
{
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
