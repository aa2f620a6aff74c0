/*
 * Puts the program together from its parts: the process-wide services and capture device, the
 * dialog factory, the joins of a window and its ending on signals. It also lists the hooks those
 * parts fill, each slot being a name with a test of whether the hook is set. Process-wide hooks
 * and the hooks of one window are listed separately, because the latter can only be read through a
 * living window.
 */
#include "camera/app/VigiloProgram.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDialogsById.h"
#include "camera/motion/MotionDialogsById.h"
#include "camera/options/OptionsDialogsById.h"
#include "camera/profiles/ScheduleDialogsById.h"
#include "camera/capture/CaptureDialogsView.h"
#include "camera/capture/CaptureSlots.h"
#include "camera/capture/V4l2Device.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloWindow.h"
#include "foundation/FoundationSlots.h"
#include "foundation/QtMediaPlayer.h"
#include "foundation/SecretService.h"
#include "platform/EndSignals.h"
#include "platform/FirstPaint.h"
#include "platform/QtPrompter.h"
#include "platform/Services.h"

#include <QAction>
#include <QCoreApplication>

namespace cam {

void InstallVigiloProgram(plat::Services &services, bool synthetic)
{
    plat::InstallGuiServices(services);
    plat::InstallFirstPaintReport(services);
    secrets::InstallSecretService();
    InstallQtMediaPlayer();
    // Exactly one capture device is installed, and the slot owns it: the synthetic one when asked
    // for, otherwise one built on the system's V4L2 kernel interface.
    if (synthetic)
        CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    else
        CaptureHooks().Device = MakeCaptureDevice(SystemV4l2Kernel());
    plat::MarkProgramStarted();
}

void EndVigiloOnSignals(plat::EndSignals &ends, TVigiloWindow &window)
{
    // The window is captured by reference, so it must still exist whenever an end signal can be
    // delivered.
    ends.Connect([&window] {
        plat::EndThroughExit([&window] {
            // Triggering the menu's own exit action makes a signal run the same handlers as a
            // user's exit, instead of a second way of closing.
            window.Action("actFileExit")->trigger();
            // Closed while minimised to the tray, the window was not the last one shown.
            if (!window.isVisible())
                QCoreApplication::quit();
        });
    });
}

// The caller has to keep the returned joins as long as the window should answer its options
// commands: destroying the Options join empties the window's hook again. Returning them is
// harmless to the hook's stored address, since moving a unique_ptr does not move the object it
// owns.
TVigiloJoins JoinVigiloWindow(TVigiloWindow &window)
{
    InstallCaptureDialogs(&window);
    TVigiloJoins joins;
    joins.Setup = InstallVigiloSetup(window);
    // Options holds only a plain pointer to the setup, so the setup is made first and must not be
    // released while the options dialog can still run.
    joins.Options = std::make_unique<TVigiloOptions>(window, joins.Setup.get());
    plat::ReportFirstPaint(window);
    return joins;
}

void RegisterVigiloDialogs(TDialogFactory &factory)
{
    RegisterCaptureDialogs(factory);
    RegisterMotionDialogs(factory);
    RegisterOptionsDialogs(factory);
    RegisterScheduleDialogs(factory);
}

// Starts from the platform's slots and appends the others in a fixed order: capture, secret store,
// media player.
plat::HookSlots VigiloProgramSlots()
{
    plat::HookSlots all = plat::PlatformSlots();
    plat::AppendSlots(all, CaptureSlots());
    plat::AppendSlots(all, SecretStoreSlots());
    plat::AppendSlots(all, MediaPlayerSlots());
    return all;
}

namespace {

// The test captures the part by reference and reads the member at each call, so it reports the
// present state and not that of when the list was made. For example, the Options slot gives true
// while a TVigiloOptions is joined to the window and false once it is destroyed. The part must
// outlive the slot, so a temporary must not be passed.
template <typename P, typename M> plat::HookSlot PartSlot(const char *name, const P &part, M P::*member)
{
    return {.Name = name, .Filled = [&part, member] { return static_cast<bool>(part.*member); }};
}

} // namespace

// The slots point into the window, its pipeline and its features, so the list must not be used
// after the window is gone.
plat::HookSlots VigiloWindowSlots(const TVigiloWindow &window)
{
    using W = TVigiloWindow::THooks;
    const TVigiloFeatures &parts = window.Features();
    const TPipelineHooks &pipe = window.Pipeline.Hooks;
    const TGalleryHooks &gallery = parts.Gallery.Hooks;
    const TMovieBarHooks &movies = parts.Movies.Hooks;
    const TSecurityHooks &security = parts.Security.Hooks;
    // Name and member pointer are paired by hand; the compiler checks the pointer but not the
    // text, so renaming a hook means changing both.
    return {PartSlot("TVigiloWindow::THooks::SetupWizard", window.Hooks, &W::SetupWizard),
            PartSlot("TVigiloWindow::THooks::Options", window.Hooks, &W::Options),
            PartSlot("TPipelineHooks::OnCapture", pipe, &TPipelineHooks::OnCapture),
            PartSlot("TPipelineHooks::OnBackgroundCapture", pipe, &TPipelineHooks::OnBackgroundCapture),
            PartSlot("TPipelineHooks::GalleryChanged", pipe, &TPipelineHooks::GalleryChanged),
            PartSlot("TGalleryHooks::Progress", gallery, &TGalleryHooks::Progress),
            PartSlot("TGalleryHooks::ChooseFolder", gallery, &TGalleryHooks::ChooseFolder),
            PartSlot("TGalleryHooks::Changed", gallery, &TGalleryHooks::Changed),
            PartSlot("TMovieBarHooks::EnableOtherFunctions", movies, &TMovieBarHooks::EnableOtherFunctions),
            PartSlot("TMovieBarHooks::SwitchOffUploadAndSecurity", movies, &TMovieBarHooks::SwitchOffUploadAndSecurity),
            PartSlot("TMovieBarHooks::StageBlack", movies, &TMovieBarHooks::StageBlack),
            PartSlot("TMovieBarHooks::ShowMoviePlayer", movies, &TMovieBarHooks::ShowMoviePlayer),
            PartSlot("TMovieBarHooks::Changed", movies, &TMovieBarHooks::Changed),
            PartSlot("TSecurityHooks::EnsureCamera", security, &TSecurityHooks::EnsureCamera),
            PartSlot("TSecurityHooks::GrabFrame", security, &TSecurityHooks::GrabFrame),
            PartSlot("TSecurityHooks::UploadFree", security, &TSecurityHooks::UploadFree),
            PartSlot("TSecurityHooks::SendFile", security, &TSecurityHooks::SendFile),
            PartSlot("TSecurityHooks::PlaySound", security, &TSecurityHooks::PlaySound),
            PartSlot("TSecurityHooks::SendMail", security, &TSecurityHooks::SendMail),
            PartSlot("TSecurityHooks::SetPreview", security, &TSecurityHooks::SetPreview),
            PartSlot("TSecurityHooks::SwitchLook", security, &TSecurityHooks::SwitchLook)};
}

} // namespace cam
