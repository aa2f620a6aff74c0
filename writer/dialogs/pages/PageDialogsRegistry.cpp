#include "writer/dialogs/pages/PageDialogs.h"

#include "frames/uVekCornice.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "writer/dialogs/pages/SlidesView.h"
#include "writer/dialogs/pages/SymbolTableView.h"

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
}
