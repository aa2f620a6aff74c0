// The security camera's settings window by id (platform/DialogsById.h), as Vigilo's commands open it.
#pragma once

#include "camera/motion/MotionSettings.h"
#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

#include <QImage>

namespace cam {

// The settings form in a mode (TMotionOptsFrm::kWizardMode, the set-up at the first switch-on, or kNormalMode)
// over Settings, with Picture to draw the watch area on. On OK the form's boxes go back into Settings and the
// answer is True.
struct TMotionOptionsRequest {
    int Mode = 0;
    TMotionSettings *Settings = nullptr;
    QImage Picture;
};
struct MotionOptionsDialog : DialogTag<TMotionOptionsRequest, bool, "motion.options"> {};

void RegisterMotionDialogs(TDialogFactory &factory);

} // namespace cam
