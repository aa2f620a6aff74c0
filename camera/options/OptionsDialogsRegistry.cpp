/*
 * Registers with the factory one function for each option window, which builds the window on the
 * stack from its request, runs it modally and turns the outcome into the result its tag declares.
 * The profile and first-run pointers in the requests are dereferenced at once, so they must not be
 * null.
 */
#include "camera/options/OptionsDialogsById.h"

#include "camera/options/ImageOptionsView.h"
#include "camera/options/SplashView.h"
#include "camera/options/VastoWizardView.h"
#include "camera/profiles/ScheduleDialogsView.h"
#include "platform/RunModal.h"

#include <optional>

namespace cam {

void RegisterOptionsDialogs(TDialogFactory &factory)
{
    // The busy cursor shows while a window is made and reads what it shows, not while it is open.
    factory.Register<OptionsDialog, TOptionsDlg>([](TDialogHostBase &host, const TOptionsRequest &request) {
        std::optional<plat::BusyScope> making(std::in_place);
        TOptionsDlg dialog(*request.Profile, request.PageKind, host.Window());
        dialog.Hooks = request.Hooks;
        // Set after the request's hooks are copied, since it replaces the one they bring. It may
        // hold the dialog by reference because the hook is a member of that dialog and goes with
        // it.
        dialog.Hooks.EditSchedule = [&dialog](TStrings &list) {
            int enabled = 0;
            return EditSchedule(kUploadSchedule, list, enabled, &dialog);
        };
        // The model's Save stays unset here, so OK after a change saves through the profile's own
        // Save before Apply runs.
        dialog.Model().Apply = request.Apply;
        making.reset();
        RunModally(dialog, host.Modal());
    });
    factory.Register<SetupWizardDialog, TVastoWizardFrm>([](TDialogHostBase &host, const TSetupWizardRequest &request) {
        TVastoWizardFrm wizard(*request.Profile, *request.FirstRunMark, request.LoginMode, host.Window());
        wizard.DialSettings = request.DialSettings;
        return RunModally(wizard, host.Modal()) == QDialog::Accepted;
    });
    factory.Register<ImageViewerDialog, TThumbViewerFrm>([](TDialogHostBase &host, const std::string &path) {
        std::optional<plat::BusyScope> making(std::in_place);
        TThumbViewerFrm viewer(host.Window());
        // On this early return the busy cursor ends with the destructor of making, so no reset is
        // needed.
        if (!viewer.Load(path))
            return false;
        making.reset();
        RunModally(viewer, host.Modal());
        return true;
    });
    factory.Register<AboutDialog, TSplashScreen>([](TDialogHostBase &host, const std::string &programFolder) {
        std::optional<plat::BusyScope> making(std::in_place);
        TSplashScreen form(host.Window(), true);
        PrepareAbout(form, programFolder);
        making.reset();
        RunModally(form, host.Modal());
    });
}

} // namespace cam
