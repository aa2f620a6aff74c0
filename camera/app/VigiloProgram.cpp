#include "camera/app/VigiloProgram.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDialogsById.h"
#include "camera/motion/MotionDialogsById.h"
#include "camera/options/OptionsDialogsById.h"
#include "camera/profiles/ScheduleDialogsById.h"
#include "camera/capture/CaptureDialogsView.h"
#include "camera/capture/CaptureSlots.h"
#include "camera/capture/V4l2Device.h"
#include "camera/app/VigiloWindow.h"
#include "foundation/FoundationSlots.h"
#include "foundation/QtMediaPlayer.h"
#include "foundation/SecretService.h"
#include "platform/FirstPaint.h"
#include "platform/QtPrompter.h"
#include "platform/Services.h"

namespace cam {

void InstallVigiloProgram(plat::Services &services, bool synthetic)
{
    plat::InstallGuiServices(services);
    plat::InstallFirstPaintReport(services);
    secrets::InstallSecretService();
    InstallQtMediaPlayer();
    if (synthetic)
        CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    else
        CaptureHooks().Device = MakeCaptureDevice(SystemV4l2Kernel());
    plat::MarkProgramStarted();
}

TVigiloJoins JoinVigiloWindow(TVigiloWindow &window)
{
    InstallCaptureDialogs(&window);
    TVigiloJoins joins;
    joins.Setup = InstallVigiloSetup(window);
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

plat::HookSlots VigiloProgramSlots()
{
    plat::HookSlots all = plat::PlatformSlots();
    plat::AppendSlots(all, CaptureSlots());
    plat::AppendSlots(all, SecretStoreSlots());
    plat::AppendSlots(all, MediaPlayerSlots());
    return all;
}

} // namespace cam
