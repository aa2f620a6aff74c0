/*
 * Passes the caller's dialog factory to the registration functions for print, search, and about
 * and mail dialogs in turn.
 */
#include "reader/app/ReaderDialogHost.h"

#include "writer/dialogs/print/PrintDialogs.h"
#include "writer/dialogs/search/SearchDialogs.h"
#include "writer/shared/AboutAndMailDialogs.h"

namespace readerapp {

void RegisterReaderDialogs(TDialogFactory &factory)
{
    RegisterPrintDialogs(factory);
    RegisterSearchDialogs(factory);
    RegisterAboutAndMailDialogs(factory);
}

} // namespace readerapp
