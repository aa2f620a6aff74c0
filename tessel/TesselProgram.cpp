/*
 * Sets up the wizard's process: installs the GUI and secret services, marks the capture slots as
 * absent and ties the end signals to the window. InstallTesselProgram finishes by marking the
 * program as started, after the services and slots are settled. TesselProgramSlots joins the slot
 * lists of the linked libraries into one.
 */
#include "tessel/TesselProgram.h"

#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureSlots.h"
#include "foundation/FoundationSlots.h"
#include "foundation/SecretService.h"
#include "tessel/WizardWindow.h"
#include "platform/EndSignals.h"
#include "platform/QtPrompter.h"
#include "platform/Services.h"

#include <QCoreApplication>

namespace tessel {

void InstallTesselProgram(plat::Services &services)
{
    plat::InstallGuiServices(services);
    secrets::InstallSecretService();
    // The wizard reads the camera profile but never records it as the current one.
    cam::CameraCore().RecordCurrentUser = false;
    for (const plat::HookSlot &slot : cam::CaptureSlots())
        plat::MarkNotInThisProgram(slot.Name);
    plat::MarkProgramStarted();
}

void EndTesselOnSignals(plat::EndSignals &ends, TWizardFrm &window)
{
    // The window is captured by reference, so it must outlive the connection made here.
    ends.Connect([&window] {
        plat::EndThroughExit([&window] {
            window.close();
            QCoreApplication::quit();
        });
    });
}

plat::HookSlots TesselProgramSlots()
{
    plat::HookSlots all = plat::PlatformSlots();
    plat::AppendSlots(all, cam::CaptureSlots());
    plat::AppendSlots(all, SecretStoreSlots());
    return all;
}

} // namespace tessel
