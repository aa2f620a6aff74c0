/*
 * Registers the handler that turns a spelling request into a check of the host's pages, either all
 * of them or from the caret onward.
 */
#include "writer/app/SpellCheckDialog.h"

#include "foundation/OxSpellerDialogView.h"
#include "edit/uVekCorniceEdit.h"
#include "frames/uVekCornice.h"
#include "writer/dialogs/parts/DialogFactory.h"

namespace writerapp {

void RegisterSpellCheckDialog(TDialogFactory &factory)
{
    factory.Register<SpellCheckDialog, TOxSpellerDialogForm>([](TDialogHost &host, const TSpellCheckRequest &request) {
        // A window without pages has nothing to check.
        TInsiemeCornici *pages = host.PageHost();
        if (!pages)
            return;
        // AllPages is false by default, so a default request starts at the caret.
        if (request.AllPages)
            CheckSpellingAllPages(*pages);
        else
            CheckSpellingFromCaret(*pages);
    });
}

} // namespace writerapp
