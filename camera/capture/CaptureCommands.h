// The capture commands of the camera program: one dispatcher with its status texts and failure report, and the
// connection of cameras (the default one by name, or one the user chooses). The device is the one installed in
// the services; the choosing dialog and the window's reflection of the connection come through hooks the main
// window fills.
#pragma once

#include "camera/capture/CaptureDevice.h"
#include "camera/capture/VideoDialogs.h"
#include "platform/Services.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cam {

// The status text of each command code ("Capturing Frame" ... "Performing Video Capture...").
const std::string &CaptureCommandText(int code);

struct TCaptureHooks : plat::Service {
    std::unique_ptr<CaptureDevice> Device;
    // Lets the user choose among the names; the chosen index or -1.
    std::function<int(const std::vector<std::string> &names)> ChooseCamera;
    // The window shows the connection (camera menu mark, device box) and its logo.
    std::function<void(bool mark)> UpdateCameraSelection;
    std::function<void(bool showLogo)> ShowStageLogo;
    // Shows the video dialog of the settings' kind; True when the user confirmed it (the settings are then
    // applied to the device).
    std::function<bool(TVideoSettings &settings)> EditVideoSettings;
    // Raised to the add-ins before a device is disconnected, and once one is connected.
    std::function<void(const std::string &name, int index)> OnDeviceDisconnect;
    std::function<void(const std::string &name, int index)> OnDeviceConnected;
};

// The services' device: the synthetic one until a program installs another.
CaptureDevice &Capture();
TCaptureHooks &CaptureHooks();

// Events line and status for all but codes 0 and 4; a device failure becomes the "Camera Error:" lines, a log
// entry and the error status, and the result is False.
bool RunCaptureCommand(int code, int deviceIndex);
bool IsCameraConnected();
int DefaultCameraIndex();
bool FillDeviceNames(std::vector<std::string> &target);
// False with the information box and a "Camera Error:" line when there is no camera (a count of 0 included).
bool CheckCameraDevices();
int ChooseCameraDialog();
bool ConnectCamera(int &index);
bool ConnectDefaultCamera();
void DisconnectCamera();

// What a camera that gives pictures of another size than asked is told with ("" while it gives the size asked,
// when none was asked, or none is connected).
std::string FrameSizeNotTaken();
// The connected camera takes the size asked of it (ResX x ResY) at once: it is connected again when it gives
// another size now and offers the one asked (or names none), and a size it then does not give is told in the events
// list. Nothing happens while no size, or one the camera does not offer (its other side may follow), is asked.
void ApplyFrameSize();

// Whether the connected device offers the video dialog of Kind (0 format, 1 display, 2 source, 3 compression;
// compression always).
bool CanShowVideoDialog(int kind);
// Shows it when it can; confirmed settings go to the device (a new frame size or rate reconnects it, and a
// setting the device refuses is reported as that dialog's failure). A format the camera did not take is told in a
// box, and the profile keeps the size and rate the camera then gives. The result is CanShowVideoDialog's.
bool ShowVideoDialog(int kind);

} // namespace cam
