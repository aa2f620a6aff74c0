// The capture commands' hook slots by name (the device, the window's and the dialogs' call-backs), for the
// programs' start-up checks.
#pragma once

#include "camera/capture/CaptureCommands.h"
#include "platform/HookSlots.h"

namespace cam {

inline plat::HookSlots CaptureSlots()
{
    using H = TCaptureHooks;
    return {plat::SlotOf("TCaptureHooks::Device", &H::Device),
            plat::SlotOf("TCaptureHooks::ChooseCamera", &H::ChooseCamera),
            plat::SlotOf("TCaptureHooks::UpdateCameraSelection", &H::UpdateCameraSelection),
            plat::SlotOf("TCaptureHooks::ShowStageLogo", &H::ShowStageLogo),
            plat::SlotOf("TCaptureHooks::EditVideoSettings", &H::EditVideoSettings),
            plat::SlotOf("TCaptureHooks::OnDeviceDisconnect", &H::OnDeviceDisconnect),
            plat::SlotOf("TCaptureHooks::OnDeviceConnected", &H::OnDeviceConnected)};
}

} // namespace cam
