/*
 * Ties the ids of the about box and the mail settings to functions that build the dialog for one
 * call, fill it from the request and return its modal result.
 */
#include "writer/shared/AboutAndMailDialogs.h"

#include "writer/shared/u3abouts.h"
#include "writer/shared/u3email.h"

#include <QLabel>

void RegisterAboutAndMailDialogs(TDialogFactory &factory)
{
    factory.Register<AboutDialog, TFabout>([](TDialogHostBase &host, const TAboutRequest &request) {
        TFabout box(request.ProgramFile, true, request.Reader, host.Window());
        if (request.InfoBox)
            box.ShowAsInfoBox();
        return RunModally(box, host.Modal());
    });
    factory.Register<MailSettingsDialog, TFemail>([](TDialogHostBase &host, const TMailSettingsRequest &request) {
        TFemail mail(host.Window());
        // Set up before RunModally, since the dialog is gone once that call has returned.
        mail.ShowDialogHelp = host.DialogHelp();
        mail.LabelNote->setVisible(request.ShowNote);
        return RunModally(mail, host.Modal());
    });
}
