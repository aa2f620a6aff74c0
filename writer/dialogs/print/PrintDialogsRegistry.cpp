/*
 * Ties the print dialog's id to a handler that builds a new `TFprint` for each request and runs it
 * modally.
 */
#include "writer/dialogs/print/PrintDialogs.h"

#include "writer/dialogs/print/PrintDialogView.h"

void RegisterPrintDialogs(TDialogFactory &factory)
{
    factory.Register<PrintDialog, TFprint>([](TDialogHostBase &host, const int &mode) {
        TFprint dialog(host.Window());
        dialog.PrintDialogMode = mode;
        return RunModally(dialog, host.Modal());
    });
}
