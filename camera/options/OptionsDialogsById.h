// Vigilo's option windows by id (platform/DialogsById.h), as its commands open them: the options dialog on a page,
// the setup wizard, the picture viewer and the about box.
#pragma once

#include "camera/options/OptionsView.h"
#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

#include <functional>
#include <string>

namespace cam {

// The options dialog on Profile, on the page of PageKind. Hooks join its pages to the window (their schedule editor
// is the dialog's own); Apply runs when a page's settings are applied to the live profile.
struct TOptionsRequest {
    TUserProfile *Profile = nullptr;
    int PageKind = 0;
    TOptionsHooks Hooks;
    std::function<void(int pageKind)> Apply;
};
struct OptionsDialog : DialogTag<TOptionsRequest, void, "options.options"> {};

// The setup wizard on Profile with the first-run mark it uses and clears; in login mode its login page alone. True
// when it ended with OK.
struct TSetupWizardRequest {
    TUserProfile *Profile = nullptr;
    int *FirstRunMark = nullptr;
    bool LoginMode = false;
    std::function<void(TUserProfile &profile)> DialSettings;
};
struct SetupWizardDialog : DialogTag<TSetupWizardRequest, bool, "options.setup-wizard"> {};

// The picture viewer on the picture file at the path; False, nothing shown, when the file holds no picture.
struct ImageViewerDialog : DialogTag<std::string, bool, "options.image-viewer"> {};

// The about box; the request is the program's folder.
struct AboutDialog : DialogTag<std::string, void, "options.about"> {};

void RegisterOptionsDialogs(TDialogFactory &factory);

} // namespace cam
