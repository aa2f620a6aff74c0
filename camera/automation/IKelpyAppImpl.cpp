// The application object's members: each runs in the safecall frame and reaches the window through its host.
#include "camera/automation/IKelpyAppImpl.h"

#include "camera/capture/CapturePipeline.h"
#include "camera/automation/IAddInsImpl.h"
#include "camera/automation/ISettingsImpl.h"
#include "camera/profiles/ImagXUtils.h"
#include "camera/automation/IntfMenuItem.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/uEventsList.h"
#include "platform/ProgramFolder.h"

#include <algorithm>
#include <array>

namespace cam {

using com::HRESULT;
using orvex::IZintraAppEvents;

// Carries automation calls from add-ins and remote callers to the window's host, and sends the
// program's events back to connected sinks. Most members run a lambda under SafeCall, directly or
// through Get, and fetch the host inside it with Host(), which throws once Detach has cut the
// link. Menu, add-in and settings objects are handed out with a reference the caller owns. The
// Fire methods go straight to the connection point and need no host. The remote call methods test
// the host themselves and give a neutral answer when it is gone.
TZintraApp::TZintraApp(TAutomationHost &host, TAddInList &addIns)
    : host_(&host), addIns_(addIns), events_(new com::TConnectionPoint<IZintraAppEvents>)
{
}

TZintraApp::~TZintraApp() = default;

void TZintraApp::Detach()
{
    // The object is reference counted and may live on in an add-in's hands after the window is
    // gone; a null host marks that state.
    host_ = nullptr;
}

TAutomationHost &TZintraApp::Host()
{
    // Call this inside the SafeCall lambda, never before it, or the exception would leave through
    // the interface method itself.
    if (!host_)
        throw std::runtime_error("The program is closing");
    return *host_;
}

// Answers for IZintraApp alone, by a cast through IZintraApp2. For another id the output is left
// untouched, and no reference is counted here.
bool TZintraApp::QueryExtra(const com::Guid &iid, void **object)
{
    if (iid != orvex::IZintraApp::IID)
        return false;
    *object = static_cast<orvex::IZintraApp *>(static_cast<orvex::IZintraApp2 *>(this));
    return true;
}

template <typename T, typename F> HRESULT TZintraApp::Get(T *value, F &&read)
{
    if (!value)
        return com::E_POINTER;
    // The result is assigned only after read() has finished, so when it throws the caller's
    // variable keeps its old value.
    return SafeCall([&] { *value = read(); });
}

HRESULT TZintraApp::CaptureFrame(const QString &fileName, bool *value)
{
    return Get(value, [&] { return Host().GrabFrameAndSave(fileName.toStdString()); });
}
HRESULT TZintraApp::ConnectDefaultDevice(bool *value)
{
    return Get(value, [&] {
        TAutomationHost &host = Host();
        const int index = host.DefaultCameraIndex();
        // Without a default camera the user would be asked to choose one; a remote caller hears why instead.
        if (host.InRemoteCall() && index == -1) {
            const std::string &name = CurrentProfile().DeviceName;
            throw com::ComError(com::E_FAIL, name.empty() ? std::string("The profile names no camera")
                                                          : "The profile's camera \"" + name +
                                                                "\" is not among the cameras found");
        }
        // The caller asks for the camera to be connected: when it is already (the program connects it at its start,
        // maybe just before the call came), that is the answer; connecting it again would do nothing.
        if (index != -1 && host.DeviceIndex() == index)
            return true;
        // Reached when the default camera is not the connected one, or with index -1 in a local
        // call. The test for -1 above matters because DeviceIndex() is also -1 with nothing
        // connected: without it the two would compare equal and an unconnected program would
        // answer true.
        return host.ConnectDefaultCamera();
    });
}
HRESULT TZintraApp::ConnectToDevice(std::int32_t deviceIndex, bool *value)
{
    return Get(value, [&] {
        TAutomationHost &host = Host();
        // An index already connected answers true without a new connection. The test for 0 or more
        // keeps -1 from matching the "nothing connected" value; a negative index goes on to
        // ConnectCamera.
        return (deviceIndex >= 0 && host.DeviceIndex() == deviceIndex) || host.ConnectCamera(deviceIndex);
    });
}
HRESULT TZintraApp::BringToFront()
{
    return SafeCall([&] { Host().BringToFront(); });
}
HRESULT TZintraApp::SendToBack()
{
    return SafeCall([&] { Host().SendToBack(); });
}

HRESULT TZintraApp::Menu(const QString &menuPath, orvex::IIntfMenuItem **value)
{
    if (!value)
        return com::E_POINTER;
    *value = nullptr;
    // An unknown path does not throw: the caller gets a null item and the events list gets a line.
    // The cam:: prefix is needed there because the plain name would find the member
    // AddToEventsList.
    return SafeCall([&] {
        TMenuTree &tree = Host().MainMenu();
        const std::string path = menuPath.toStdString();
        if (TMenuItem *item = FindMenuItemByPath(tree.Root(), path))
            *value = MakeMenuItemWrapper(tree, *item).Detach();
        else
            cam::AddToEventsList({"Automation Error:" + path + " does not exist!"});
    });
}
HRESULT TZintraApp::MenuExists(const QString &menuPath, bool *value)
{
    // Uses the same lookup as Menu but writes nothing to the events list, so it suits a caller
    // that only wants to test a path.
    return Get(value, [&] { return FindMenuItemByPath(Host().MainMenu().Root(), menuPath.toStdString()) != nullptr; });
}

HRESULT TZintraApp::StatusBarText(const QString &text, std::int32_t panelIndex, std::int32_t imageIndex)
{
    return SafeCall([&] {
        // Called only for its exception: SetStatusText does not go through the host, so without
        // this line the text would still be set after Detach.
        Host();
        SetStatusText(text.toStdString(), panelIndex, imageIndex);
    });
}
HRESULT TZintraApp::ProgressBarPosition(std::int32_t position)
{
    return SafeCall([&] { Host().SetProgressPosition(position); });
}

HRESULT TZintraApp::BrowseForFolderDlg(QString *path, const QString &title, bool *value)
{
    if (!path || !value)
        return com::E_POINTER;
    return SafeCall([&] {
        // The path goes in as well as out: the host receives the caller's text in a local copy,
        // which is written back only when it returns true.
        std::string folder = path->toStdString();
        *value = Host().BrowseForFolder(folder, title.toStdString());
        if (*value)
            *path = QString::fromStdString(folder);
    });
}

HRESULT TZintraApp::UploadNow()
{
    return SafeCall([&] {
        TAutomationHost &host = Host();
        // The alert is off for this upload only, and comes back however the capture ends.
        TUserProfile &profile = CurrentProfile();
        // The old setting is copied into saved before the option is cleared below, so the order of
        // these two steps matters. The destructor puts it back on a normal return and on an
        // exception alike.
        struct TRestore {
            bool &option;
            bool saved;
            ~TRestore() { option = saved; }
        } restore{profile.CaptureAlert, profile.CaptureAlert};
        profile.CaptureAlert = false;
        host.CaptureAndDeliver(ctUpload);
    });
}

HRESULT TZintraApp::get_AppPath(QString *value)
{
    return Get(value, [&] {
        // The path itself needs no host; this call makes the member fail after Detach like its
        // neighbours.
        Host();
        return QString::fromStdString(plat::programFolder("vigilo"));
    });
}
HRESULT TZintraApp::get_DeviceIndex(std::int32_t *value)
{
    return Get(value, [&] { return Host().DeviceIndex(); });
}
HRESULT TZintraApp::get_DeviceNames(QStringList *value)
{
    return Get(value, [&] {
        // With no device the names of the previous call stay.
        const auto names = Host().DeviceNames();
        if (!names.empty()) {
            // The list is kept between calls, so it is emptied first; otherwise two calls with the
            // same two cameras would return four names.
            deviceNames_.clear();
            for (const auto &n : names)
                deviceNames_ << QString::fromStdString(n);
        }
        return deviceNames_;
    });
}
HRESULT TZintraApp::get_DeviceConnected(bool *value)
{
    return Get(value, [&] { return Host().DeviceIndex() != -1; });
}
HRESULT TZintraApp::get_DefaultDevice(std::int32_t *value)
{
    return Get(value, [&] { return Host().DefaultCameraIndex(); });
}

namespace {
// The bounds as left, top, width, height, indexed by the edge.
std::array<int, 4> Edges(const QRect &r)
{
    // The order must match the numeric values of TEdge, because GetBound and PutBound cast the
    // edge straight to an index.
    return {r.x(), r.y(), r.width(), r.height()};
}
} // namespace

HRESULT TZintraApp::GetBound(std::int32_t *value, TEdge edge)
{
    return Get(value, [&] { return Edges(Host().Bounds())[static_cast<std::size_t>(edge)]; });
}

HRESULT TZintraApp::PutBound(std::int32_t value, TEdge edge)
{
    return SafeCall([&] {
        TAutomationHost &host = Host();
        auto e = Edges(host.Bounds());
        // Setting a bound to the value it already has leaves the window alone, with no call to
        // SetBounds.
        if (e[static_cast<std::size_t>(edge)] == value)
            return;
        // Far beyond any screen, yet small enough that the rectangle's right and bottom edges are still numbers;
        // the host keeps the window on its screens.
        constexpr std::int32_t kFarthest = 1 << 24;
        // The limit is 16777216. A left of 2000000000 is cut to that, and with a width of 800 the
        // right edge becomes 16778015, well inside a 32-bit integer; the uncut value with a large
        // width could overflow.
        e[static_cast<std::size_t>(edge)] = std::clamp(value, -kFarthest, kFarthest);
        host.SetBounds(QRect(e[0], e[1], e[2], e[3]));
    });
}

HRESULT TZintraApp::get_Height(std::int32_t *value)
{
    return GetBound(value, TEdge::Height);
}
HRESULT TZintraApp::put_Height(std::int32_t value)
{
    return PutBound(value, TEdge::Height);
}
HRESULT TZintraApp::get_Left(std::int32_t *value)
{
    return GetBound(value, TEdge::Left);
}
HRESULT TZintraApp::put_Left(std::int32_t value)
{
    // Moves the window without resizing it: PutBound reads all four values, replaces one and
    // writes them back, and width and height are stored rather than right and bottom.
    return PutBound(value, TEdge::Left);
}
HRESULT TZintraApp::get_Top(std::int32_t *value)
{
    return GetBound(value, TEdge::Top);
}
HRESULT TZintraApp::put_Top(std::int32_t value)
{
    return PutBound(value, TEdge::Top);
}
HRESULT TZintraApp::get_Width(std::int32_t *value)
{
    return GetBound(value, TEdge::Width);
}
HRESULT TZintraApp::put_Width(std::int32_t value)
{
    return PutBound(value, TEdge::Width);
}

// There are no instance or window handles here; add-ins reach the window through IHostWindow.
HRESULT TZintraApp::get_HInstance(std::int32_t *value)
{
    // Host() is not asked here, so this answers 0 even after Detach.
    return Get(value, [] { return 0; });
}
HRESULT TZintraApp::get_hWnd(std::int32_t *value)
{
    return Get(value, [] { return 0; });
}

HRESULT TZintraApp::get_Gallery(bool *value)
{
    return Get(value, [&] { return Host().GalleryActionChecked(); });
}
HRESULT TZintraApp::put_Gallery(bool value)
{
    return SafeCall([&] {
        TAutomationHost &host = Host();
        if (value == host.GalleryActionChecked())
            return;
        // The folder check applies only when switching on a gallery that is not loaded yet, and it
        // has to come before the action runs.
        if (value && !host.GalleryLoaded())
            RefuseMissingGalleryFolder(host, CurrentProfile().GrabFolder);
        // Here value differs from the checked state, so !value equals the state before the switch:
        // turning the gallery on passes false.
        host.ExecuteGalleryAction(!value);
    });
}

HRESULT TZintraApp::get_ImageBuffer(QByteArray *value)
{
    return Get(value, [&] {
        const QImage frame = Host().LoadFrameIntoImage();
        // Having no frame is not a failed call: the caller gets an empty array, and the reason
        // goes to the events list.
        if (frame.isNull()) {
            cam::AddToEventsList({std::string("Error:") + "ImageBuffer is Unassinged. Capture Source hDib=0."});
            return QByteArray();
        }
        const std::string bmp = DIBToBitmap(frame);
        // The size is passed along because bitmap data contains zero bytes, at which a plain C
        // string would end. The array takes its own copy, so bmp may go.
        return QByteArray(bmp.data(), static_cast<qsizetype>(bmp.size()));
    });
}

HRESULT TZintraApp::get_ProgressBar(bool *value)
{
    return Get(value, [&] { return Host().ProgressBarVisible(); });
}
HRESULT TZintraApp::put_ProgressBar(bool value)
{
    return SafeCall([&] { Host().SetProgressBarVisible(value); });
}

HRESULT TZintraApp::get_AddIns(orvex::IAddIns **value)
{
    return Get(value, [&] {
        Host();
        // Made on first use and kept, so later calls return the same object. It reads the live
        // add-in list rather than a copy. The temporary pointer below adds the reference that
        // Detach hands to the caller.
        if (!addInsObject_)
            addInsObject_ = MakeAddInsCollection(addIns_);
        return com::ComPtr<orvex::IAddIns>(addInsObject_).Detach();
    });
}
HRESULT TZintraApp::get_Settings(orvex::ISettings **value)
{
    return Get(value, [&] {
        TAutomationHost &host = Host();
        // Created once and tied to the host of that first call; each caller receives its own
        // reference, taken as ISettings2 and handed out as ISettings.
        if (!settings_)
            settings_ = MakeSettings(host);
        return static_cast<orvex::ISettings *>(com::ComPtr<orvex::ISettings2>(settings_).Detach());
    });
}

HRESULT TZintraApp::DisconnectDevice()
{
    return SafeCall([&] { Host().DisconnectCamera(); });
}
HRESULT TZintraApp::get_Visible(bool *value)
{
    return Get(value, [&] { return Host().Visible(); });
}
HRESULT TZintraApp::put_Visible(bool value)
{
    return SafeCall([&] {
        TAutomationHost &host = Host();
        // Shown first and raised afterwards; hiding does not touch the window order.
        host.SetVisible(value);
        if (value)
            host.BringToFront();
    });
}
HRESULT TZintraApp::OpenUserProfileFile(const QString &fileName, bool *value)
{
    return Get(value, [&] { return Host().OpenUserProfileFile(fileName.toStdString()); });
}
HRESULT TZintraApp::NewUserProfile(const QString &fileName, bool *value)
{
    return Get(value, [&] { return Host().NewUserProfile(fileName.toStdString()); });
}

HRESULT TZintraApp::UploadFile(const QString &fileName, bool *value)
{
    return Get(value, [&] {
        Host().UploadFile(fileName.toStdString());
        // Says only that the host's call returned without an exception.
        return true;
    });
}
HRESULT TZintraApp::AddToEventsList(const QString &message)
{
    return SafeCall([&] {
        Host();
        // The prefix picks the free function; the plain name would find this member instead.
        cam::AddToEventsList({message.toStdString()});
    });
}

void TZintraApp::FireAppVisible(bool visible)
{
    // As in the other Fire methods, the lambda borrows the arguments by reference, so it must not
    // be kept beyond this call.
    events_->Fire([&](IZintraAppEvents *s) { return s->OnAppVisible(visible); });
}
void TZintraApp::FireUploadRequestDone(std::int32_t requestType, std::int32_t statusCode, std::int32_t error)
{
    events_->Fire([&](IZintraAppEvents *s) { return s->OnUploadRequestDone(requestType, statusCode, error); });
}
void TZintraApp::FireUploadError(const QString &message)
{
    events_->Fire([&](IZintraAppEvents *s) { return s->OnUploadError(message); });
}
void TZintraApp::FireDeviceConnected(const QString &deviceName, std::int32_t deviceIndex)
{
    events_->Fire([&](IZintraAppEvents *s) { return s->OnDeviceConnected(deviceName, deviceIndex); });
}
void TZintraApp::FireStatusBarProgress(std::int32_t progress)
{
    events_->Fire([&](IZintraAppEvents *s) { return s->OnStatusBarProgress(progress); });
}
void TZintraApp::FireEventsListUpdate(const QString &eventMsg)
{
    // Reached from the hook TAutomationServer sets on the events list, so lines added after its
    // Shutdown no longer arrive here.
    events_->Fire([&](IZintraAppEvents *s) { return s->OnEventsListUpdate(eventMsg); });
}
void TZintraApp::FireCapture(const QString &fileName, std::int32_t captureType)
{
    events_->Fire([&](IZintraAppEvents *s) { return s->OnCapture(fileName, captureType); });
}
void TZintraApp::FireBackgroundCapture(std::int32_t captureType)
{
    events_->Fire([&](IZintraAppEvents *s) { return s->OnBackgroundCapture(captureType); });
}
void TZintraApp::FireDeviceDisconnect(const QString &deviceName, std::int32_t deviceIndex)
{
    events_->Fire([&](IZintraAppEvents *s) { return s->OnDeviceDisconnect(deviceName, deviceIndex); });
}

HRESULT TZintraApp::FindConnectionPoint(const com::Guid &iid, com::IConnectionPoint **point)
{
    if (!point)
        return com::E_POINTER;
    *point = nullptr;
    // There is one event interface, and any other id is refused with the output already null. The
    // host is not needed, so this still works after Detach.
    if (iid != IZintraAppEvents::IID)
        return Fail(com::CONNECT_E_NOCONNECTION, QStringLiteral("No such connection point"));
    *point = com::ComPtr<com::IConnectionPoint>(events_.Get()).Detach();
    return com::S_OK;
}

QWidget *TZintraApp::MainWidget()
{
    // Gives null after Detach instead of throwing, as it runs outside SafeCall; callers have to
    // test the result.
    return host_ ? host_->MainWidget() : nullptr;
}

void TZintraApp::BeginRemoteCall()
{
    if (host_)
        host_->BeginRemoteCall();
}

QString TZintraApp::EndRemoteCall(QString &failure)
{
    if (!host_)
        return {};
    // The host ends the call once and both texts come from that one result: Failure goes out
    // through the parameter, Refused as the return value. After Detach the return is empty and
    // failure keeps what the caller put in it.
    const TAutomationHost::TRemoteCallEnd end = host_->EndRemoteCall();
    failure = QString::fromStdString(end.Failure);
    return QString::fromStdString(end.Refused);
}

bool TZintraApp::AwaitRemoteWork(std::function<void(const QString &failure)> done)
{
    // After Detach this is false and done is never called. Otherwise done moves into the wrapper,
    // which turns the host's std::string into a QString, and the host's own answer is returned.
    return host_ && host_->AwaitRemoteWork([done = std::move(done)](const std::string &failure) {
        done(QString::fromStdString(failure));
    });
}

} // namespace cam
