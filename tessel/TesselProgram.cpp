#include "tessel/TesselProgram.h"

#include "camera/CameraServices.h"
#include "camera/CaptureSlots.h"
#include "camera/Passwords.h"
#include "platform/QtPrompter.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"

namespace tessel {

void InstallTesselProgram(plat::Services &services)
{
    plat::InstallGuiServices(services);
    services.Part<cam::TCameraCore>().Secrets = plat::MakeDesktopSecretStore("vigilo");
    // The wizard reads the camera profile but never records it as the current one.
    cam::CameraCore().RecordCurrentUser = false;
    for (const plat::HookSlot &slot : cam::CaptureSlots())
        plat::MarkNotInThisProgram(slot.Name);
    plat::MarkProgramStarted();
}

plat::HookSlots TesselProgramSlots()
{
    plat::HookSlots all = plat::PlatformSlots();
    plat::AppendSlots(all, cam::CaptureSlots());
    plat::AppendSlots(all, cam::PasswordSlots());
    return all;
}

} // namespace tessel
