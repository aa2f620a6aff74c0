/*
 * Fills an options request with the live profile and with callbacks into the window, the capture
 * device and the setup, then runs the options dialog on it. The constructor puts Run into the
 * window's Options hook and the destructor clears it, so the window must outlive this object.
 */
#include "camera/app/VigiloOptions.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/options/OptionsDialogsById.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloSetup.h"
#include "camera/app/VigiloWindow.h"
#include "camera/profiles/uEventsList.h"

namespace cam {

TVigiloOptions::TVigiloOptions(TVigiloWindow &window, TVigiloSetup *setup) : window_(window), setup_(setup)
{
    // The hook keeps this object's address, so the object must stay where it was built until the
    // destructor empties the hook.
    window_.Hooks.Options = [this](int pageKind) { Run(pageKind); };
}

TVigiloOptions::~TVigiloOptions()
{
    window_.Hooks.Options = nullptr;
}

void TVigiloOptions::Run(int pageKind)
{
    TOptionsRequest request{&window_.Pipeline.Profile, pageKind};
    request.Apply = [this](int kind) { window_.ApplyProfileToCapture(OptionsPageShown(kind)); };
    TOptionsHooks &h = request.Hooks;
    // Without a setup object both hooks stay unset.
    if (setup_) {
        h.DialSettings = [this](TUserProfile &p) { return setup_->RunDialUpSettings(p); };
        h.SetupWizard = [this](TUserProfile &p, bool &lan, std::string &camera) {
            if (!setup_->RunSetupWizard(p, false))
                return false;
            // Read from the profile only after the wizard succeeded; a cancelled one leaves both
            // outputs untouched. ConnectionType 0 gives lan true, any other value false.
            lan = p.ConnectionType == 0;
            camera = p.DeviceName;
            return true;
        };
    }
    h.LookUpIP = [this](const std::string &host, std::function<void(const std::string &)> done) {
        window_.Features().FastCam.IPLookupRequest(host, std::move(done));
    };
    h.DeviceNames = [] {
        std::vector<std::string> names;
        FillDeviceNames(names);
        return names;
    };
    h.DefaultCamera = [] { return DefaultCameraIndex(); };
    h.CanShowVideoDialog = [](int kind) { return CanShowVideoDialog(kind); };
    h.ShowVideoDialog = [](int kind) { return ShowVideoDialog(kind); };
    h.GrabPreview = [this] {
        // The connect result is not looked at here: a failed grab ends in a null image.
        if (!IsCameraConnected())
            ConnectDefaultCamera();
        if (!window_.Pipeline.GrabFrameAndSave(""))
            return QImage();
        return window_.Pipeline.Imaging.Picture;
    };
    h.LogEvent = [](const std::string &line) {
        WriteEventsLog({line}, true);
        AddToEventsList({line});
    };
    TRunModal modal;
    // An unset RunDialog leaves modal empty. The cast relies on this host opening only the options
    // dialog.
    if (RunDialog)
        modal = [this](QDialog &dialog) { return RunDialog(static_cast<TOptionsDlg &>(dialog)); };
    TWindowDialogHost host(&window_, modal);
    OpenDialog<OptionsDialog>(host, request);
    // The image page may have moved the grab folder: the gallery shows the new one's pictures.
    window_.Features().Gallery.FollowGrabFolder(CurrentProfile().GalleryVisible);
}

} // namespace cam
