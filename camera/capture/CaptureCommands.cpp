/*
 * Runs the camera's commands for the program and tells the user, the events list and the log how
 * they went. Commands go through RunCaptureCommand, which turns a device's exception into a report
 * and a false result. Connecting, disconnecting and the settings dialogs are built on it and call
 * the hooks that the user interface has filled in. The device, the hooks and the current profile
 * are shared state, and a device index of -1 stands for no camera throughout.
 */
#include "camera/capture/CaptureCommands.h"

#include "camera/profiles/CameraServices.h"
#include "platform/HookSlots.h"
#include "platform/Prompter.h"
#include "platform/Services.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace cam {

namespace {

constexpr int kStatusPanel = 4;
constexpr int kCodeError = 15;
constexpr char kProgramName[] = "VerEda 3.5";

std::string Format1(std::string pattern, const std::string &value)
{
    // Fills the first place only, so a text with two places needs two calls. A pattern without one
    // comes back unchanged.
    const std::size_t at = pattern.find("%s");
    return at == std::string::npos ? pattern : pattern.replace(at, 2, value);
}

// A device that already calls itself a camera ("Synthetic camera") is not told as "... camera camera...".
std::string ConnectingText(const std::string &device)
{
    static const std::string word = " camera";
    // The leading space is part of the comparison: "Synthetic Camera" matches in any case, but
    // "Webcamera" does not and still gets the word added.
    std::string tail = device.size() >= word.size() ? device.substr(device.size() - word.size()) : std::string();
    for (char &c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Format1(tail == word ? "Connecting to %s..." : "Connecting to %s camera...", device);
}

void Status(const std::string &text, int code = -1)
{
    SetStatusText(text, kStatusPanel, code);
}

void InfoLine(const std::string &text)
{
    Status(text);
    AddToEventsList({"Camera Info:" + text});
}

// The report of a command the device refused: two events lines around the log entry, and the error status.
void ReportCaptureFailure(int code, const TCaptureError &e)
{
    std::string message = "Unable to perform \"%s.\" Please make sure a camera is connected and try again. "
                          "\r\n%s!";
    // The inner call must come first, as it fills the quoted command name; the outer one then
    // finds the second place.
    message = Format1(Format1(message, CaptureCommandText(code)), "");
    AddToEventsList({"Camera Error:" + message});
    // The device's own words and its code go to the log alone; the user sees the general message.
    WriteEventsLog({std::string("Camera Error:") + e.what(), "ErrorCode=" + std::to_string(e.Code)}, false);
    Status(message, kCodeError);
    AddToEventsList({"Camera Error:You may have to disconnect and then reconnect the default camera. See the "
                     "File menu items on the main menu."});
}

std::string SizeText(QSize size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// The connected camera connected again to take new settings; the status then says it is connected rather than
// still connecting.
bool Reconnect()
{
    // Runs the command directly, because ConnectCamera returns at once for the index that is
    // already connected.
    if (!RunCaptureCommand(ccConnect, Capture().DeviceIndex()))
        return false;
    Status(Format1("Camera connected is %s", Capture().DeviceName(Capture().DeviceIndex())));
    return true;
}

void TellFrameSize()
{
    if (const std::string text = FrameSizeNotTaken(); !text.empty())
        AddToEventsList({"Camera Info:" + text});
}

// The format the user confirmed, as the camera took it. A size it did not take is told and the setting becomes
// the size it gives; the profile keeps the size and rate, so that the next start and the settings object say what
// the camera does.
void KeepFormat(const TVideoSettings &settings)
{
    // Reconnecting may have failed; the profile then keeps its old format.
    if (!IsCameraConnected())
        return;
    TCaptureProperties &p = Capture().Properties;
    // The message box appears only if the user picked a size in the dialog. The profile is updated
    // below in either case.
    if (const std::string text = FrameSizeNotTaken(); !text.empty() && !settings.ChosenSize().isEmpty()) {
        AddToEventsList({"Camera Info:" + text});
        plat::prompter().message({settings.Title(), text, plat::MsgIcon::Information, plat::MsgButtons::Ok});
        p.ResX = Capture().FrameSize().width();
        p.ResY = Capture().FrameSize().height();
    }
    TUserProfile &profile = CurrentProfile();
    profile.ResX = p.ResX;
    profile.ResY = p.ResY;
    profile.FrameRate = p.FrameRate;
}

} // namespace

const std::string &CaptureCommandText(int code)
{
    // The position in the table is the command code, so the order must follow the CaptureCommand
    // values. A code outside 0 to 10 gives an empty text.
    static const std::array<std::string, 11> texts{"Capturing Frame",
                                                   "Connecting to device...",
                                                   "Disconnecting device...",
                                                   "Ending Video Capture...",
                                                   "Grabing Frame",
                                                   "Saving Frame",
                                                   "Show Video Compression",
                                                   "Video Display Dialog",
                                                   "Show Video Format",
                                                   "Show Video Source",
                                                   "Performing Video Capture..."};
    static const std::string none;
    return code >= 0 && code < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(code)] : none;
}

TCaptureHooks &CaptureHooks()
{
    return plat::services().Get<TCaptureHooks>();
}

CaptureDevice &Capture()
{
    TCaptureHooks &hooks = CaptureHooks();
    // Created on first use, so a device put into the hooks before that is the one used. The
    // reference returned lasts until the hook's device is replaced.
    if (!hooks.Device)
        hooks.Device = std::make_unique<TSyntheticDevice>();
    return *hooks.Device;
}

bool RunCaptureCommand(int code, int deviceIndex)
{
    const std::string &text = CaptureCommandText(code);
    // Capturing and grabbing a frame are not announced; their failures are still reported.
    if (code != ccCaptureFrame && code != ccGrabFrame) {
        AddToEventsList({"Camera Info:" + text});
        Status(text);
    }
    try {
        Capture().Run(static_cast<CaptureCommand>(code), deviceIndex);
        return true;
    } catch (const TCaptureError &e) {
        ReportCaptureFailure(code, e);
        return false;
    }
}

bool IsCameraConnected()
{
    return Capture().DeviceIndex() != -1;
}

int DefaultCameraIndex()
{
    // The profile remembers a name, not an index. The comparison is exact, and of two devices with
    // the same name the first wins. An empty or unknown name gives -1.
    const std::string &name = CurrentProfile().DeviceName;
    if (name.empty())
        return -1;
    for (int i = 0; i < Capture().DeviceCount(); ++i)
        if (Capture().DeviceName(i) == name)
            return i;
    return -1;
}

bool FillDeviceNames(std::vector<std::string> &target)
{
    const int count = Capture().DeviceCount();
    // With no devices the target keeps what it held.
    if (count <= 0)
        return false;
    target.clear();
    for (int i = 0; i < count; ++i)
        target.push_back(Capture().DeviceName(i));
    return true;
}

bool CheckCameraDevices()
{
    if (Capture().DeviceCount() > 0)
        return true;
    const std::string text = Format1("%s did not detect any camera devices connected to the computer. Please "
                                     "make sure a camera is hooked to the computer.",
                                     kProgramName);
    plat::prompter().message({kProgramName, text, plat::MsgIcon::Information, plat::MsgButtons::Ok});
    AddToEventsList({"Camera Error:" + text});
    return false;
}

int ChooseCameraDialog()
{
    plat::BusyScope busy;
    std::vector<std::string> names;
    if (!CaptureHooks().ChooseCamera) {
        plat::ReportEmptyHook("TCaptureHooks::ChooseCamera");
        return -1;
    }
    if (!FillDeviceNames(names))
        return -1;
    const int chosen = CaptureHooks().ChooseCamera(names);
    // Positions in the list are device indexes, so the answer is checked against it: with two
    // names, 0 and 1 pass, and 2 or a cancel becomes -1.
    return chosen >= 0 && chosen < static_cast<int>(names.size()) ? chosen : -1;
}

void DisconnectCamera()
{
    if (!IsCameraConnected())
        return;
    // Index and name are fetched and the hook is called while the camera is still connected; the
    // command comes after that.
    const int index = Capture().DeviceIndex();
    plat::CallSlot("TCaptureHooks::OnDeviceDisconnect", CaptureHooks().OnDeviceDisconnect, Capture().DeviceName(index),
                   index);
    RunCaptureCommand(ccDisconnect, -1);
    plat::CallSlot("TCaptureHooks::UpdateCameraSelection", CaptureHooks().UpdateCameraSelection, false);
    Status("");
}

// The index goes both ways: -1 asks the user, and the choice is written back to the caller. False
// also means that this camera was already connected, not just a failure or a cancel.
bool ConnectCamera(int &index)
{
    // The first test matters: without a camera DeviceIndex is -1, which would equal an index of -1
    // and end the call before the user is asked.
    if (IsCameraConnected() && Capture().DeviceIndex() == index)
        return false;
    if (index == -1) {
        if (!CheckCameraDevices())
            return false;
        index = ChooseCameraDialog();
        if (index == -1)
            return false;
    }
    InfoLine(ConnectingText(Capture().DeviceName(index)));
    bool result = false;
    {
        plat::BusyScope busy;
        // The old camera is let go first; without one this does nothing. The braces end the busy
        // scope before the hooks below run.
        DisconnectCamera();
        result = RunCaptureCommand(ccConnect, index);
    }
    plat::CallSlot("TCaptureHooks::ShowStageLogo", CaptureHooks().ShowStageLogo, !result);
    // Asks the device itself rather than the result. OnDeviceConnected alone depends on the
    // command's success.
    if (IsCameraConnected()) {
        const std::string name = Capture().DeviceName(Capture().DeviceIndex());
        // Kept so that ConnectDefaultCamera finds the same camera next time.
        CurrentProfile().DeviceName = name;
        plat::CallSlot("TCaptureHooks::UpdateCameraSelection", CaptureHooks().UpdateCameraSelection, true);
        InfoLine(Format1("Camera connected is %s", name));
        TellFrameSize();
        if (result)
            plat::CallSlot("TCaptureHooks::OnDeviceConnected", CaptureHooks().OnDeviceConnected, name,
                           Capture().DeviceIndex());
    }
    return result;
}

bool ConnectDefaultCamera()
{
    int index = DefaultCameraIndex();
    // Without a usable default the index is -1, so the user is asked to choose.
    return ConnectCamera(index);
}

std::string FrameSizeNotTaken()
{
    // A size with a side of 0 or less counts as unknown, and nothing is told. Asked for 1280 x 720
    // and given 640 x 480, the text names both sizes.
    const QSize asked = Capture().AskedFrameSize(), given = Capture().FrameSize();
    if (!IsCameraConnected() || asked.isEmpty() || given.isEmpty() || asked == given)
        return {};
    return "The camera gives pictures of " + SizeText(given) + ", not the " + SizeText(asked) + " asked for.";
}

void ApplyFrameSize()
{
    const QSize asked = Capture().AskedFrameSize();
    if (!IsCameraConnected() || asked.isEmpty() || asked == Capture().FrameSize())
        return;
    const std::vector<QSize> offered = Capture().FrameSizes();
    // A size missing from the camera's list is not worth a reconnection, so the running picture
    // stays. An empty list says nothing about the sizes, and the attempt is made.
    if (!offered.empty() && std::find(offered.begin(), offered.end(), asked) == offered.end())
        return;
    if (Reconnect())
        TellFrameSize();
}

bool CanShowVideoDialog(int kind)
{
    if (!IsCameraConnected())
        return false;
    switch (kind) {
    case vdFormat: return Capture().VideoFormatDlg() > 0;
    case vdDisplay: return Capture().VideoDisplayDlg() > 0;
    case vdSource: return Capture().VideoSourceDlg() > 0;
    case vdCompression: return true;
    // Unknown kinds are refused here, and ShowVideoDialog relies on that when it uses the kind as
    // an array index.
    default: return false;
    }
}

// True means that the dialog was available, not that something changed: a cancel, an empty hook
// and a refused setting return true as well.
bool ShowVideoDialog(int kind)
{
    if (!CanShowVideoDialog(kind))
        return false;
    if (!CaptureHooks().EditVideoSettings) {
        plat::ReportEmptyHook("TCaptureHooks::EditVideoSettings");
        return true;
    }
    TVideoSettings settings(Capture(), kind);
    if (!CaptureHooks().EditVideoSettings(settings))
        return true;
    // Indexed by the kind, so the order must follow the values of the vd constants.
    static constexpr int kDialogCommand[] = {ccVideoFormatDlg, ccVideoDisplayDlg, ccVideoSourceDlg,
                                             ccVideoCompressionDlg};
    try {
        // Reconnecting comes before KeepFormat, which compares the size asked for with the one the
        // camera gives after the change.
        if (settings.Apply(Capture()))
            Reconnect();
        if (kind == vdFormat)
            KeepFormat(settings);
    } catch (const TCaptureError &e) {
        ReportCaptureFailure(kDialogCommand[kind], e);
    }
    return true;
}

} // namespace cam
