// The capture device's video dialogs by id (platform/DialogsById.h), as the capture picture's pop-up opens them.
#pragma once

#include "camera/capture/VideoDialogs.h"
#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

namespace cam {

// The video dialog of the settings' kind; True when it ended with OK, the settings then holding its controls.
struct VideoSettingsDialog : DialogTag<TVideoSettings *, bool, "capture.video-settings"> {};

void RegisterCaptureDialogs(TDialogFactory &factory);

} // namespace cam
