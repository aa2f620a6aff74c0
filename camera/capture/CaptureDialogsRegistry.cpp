/*
 * Ties the video dialog's id to its view: the factory builds it over the caller's settings, runs
 * it modally and returns whether it was accepted.
 */
#include "camera/capture/CaptureDialogsById.h"

#include "camera/capture/CaptureDialogsView.h"
#include "platform/RunModal.h"

namespace cam {

void RegisterCaptureDialogs(TDialogFactory &factory)
{
    factory.Register<VideoSettingsDialog, TVideoSettingsDlg>([](TDialogHostBase &host, TVideoSettings *const &settings) {
        TVideoSettingsDlg dialog(*settings, host.Window());
        return RunModally(dialog, host.Modal()) == QDialog::Accepted;
    });
}

} // namespace cam
