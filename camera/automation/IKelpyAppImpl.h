// The application object: the one way into the running program for add-ins and outside clients. It acts on the
// main window through TAutomationHost, hands out the menu wrappers, the settings and the add-ins collection, and
// raises the nine events on every advised sink.
#pragma once

#include "camera/automation/AutomationHost.h"
#include "camera/automation/Orvex.h"
#include "platform/ComConnection.h"

#include <vector>

namespace cam {

using com::HRESULT;
using com::IUnknown;

// The add-ins the program loaded, in load order; the collection object reads it.
struct TAddInList {
    // Each entry holds a reference, so an add-in cannot be destroyed while it is listed; erasing
    // the entry gives that reference up.
    std::vector<com::ComPtr<orvex::IZintraAppExtender>> Items;
};

// One object with several faces: clients call IZintraApp2 and find the event source through
// IConnectionPointContainer, while IZintraAppFire, IHostWindow and IRemoteCalls are interfaces of
// the same instance and share its state. Work on the window goes through the host, which Detach
// cuts off, so a client may still hold this object after the window has gone.
class TZintraApp final : public com::TComObject<orvex::IZintraApp2, orvex::IZintraAppFire,
                                                com::IConnectionPointContainer, orvex::IHostWindow,
                                                orvex::IRemoteCalls> {
public:
    // Both arguments are borrowed. The host can be dropped early through Detach, but the add-in
    // list is bound as a reference and cannot be, so it must outlive this object's use of it.
    TZintraApp(TAutomationHost &host, TAddInList &addIns);
    ~TZintraApp() override;

    // The window is going: every later call fails instead of reaching it.
    void Detach();
    // Reads events_ without a null test, so the connection point must exist whenever this can be
    // called.
    std::size_t SinkCount() const { return events_->Count(); }

    // IZintraApp
    HRESULT CaptureFrame(const QString &fileName, bool *value) override;
    HRESULT ConnectDefaultDevice(bool *value) override;
    HRESULT ConnectToDevice(std::int32_t deviceIndex, bool *value) override;
    HRESULT BringToFront() override;
    HRESULT Menu(const QString &menuPath, orvex::IIntfMenuItem **value) override;
    HRESULT MenuExists(const QString &menuPath, bool *value) override;
    HRESULT StatusBarText(const QString &text, std::int32_t panelIndex, std::int32_t imageIndex) override;
    HRESULT ProgressBarPosition(std::int32_t position) override;
    HRESULT SendToBack() override;
    HRESULT BrowseForFolderDlg(QString *path, const QString &title, bool *value) override;
    HRESULT UploadNow() override;
    HRESULT get_AppPath(QString *value) override;
    HRESULT get_DeviceIndex(std::int32_t *value) override;
    HRESULT get_DeviceNames(QStringList *value) override;
    HRESULT get_DeviceConnected(bool *value) override;
    HRESULT get_DefaultDevice(std::int32_t *value) override;
    HRESULT get_Height(std::int32_t *value) override;
    HRESULT put_Height(std::int32_t value) override;
    HRESULT get_HInstance(std::int32_t *value) override;
    HRESULT get_hWnd(std::int32_t *value) override;
    HRESULT get_Gallery(bool *value) override;
    // A put that matches what the gallery shows now does nothing; the settings object's
    // GalleryVisible runs the action in either case.
    HRESULT put_Gallery(bool value) override;
    HRESULT get_ImageBuffer(QByteArray *value) override;
    HRESULT get_Left(std::int32_t *value) override;
    HRESULT put_Left(std::int32_t value) override;
    HRESULT get_ProgressBar(bool *value) override;
    HRESULT put_ProgressBar(bool value) override;
    HRESULT get_Top(std::int32_t *value) override;
    HRESULT put_Top(std::int32_t value) override;
    HRESULT get_Width(std::int32_t *value) override;
    HRESULT put_Width(std::int32_t value) override;
    HRESULT get_AddIns(orvex::IAddIns **value) override;
    // Hands out the base ISettings although settings_ holds an ISettings2; a caller that wants the
    // newer members queries the result for that interface.
    HRESULT get_Settings(orvex::ISettings **value) override;
    HRESULT DisconnectDevice() override;
    HRESULT get_Visible(bool *value) override;
    HRESULT put_Visible(bool value) override;
    HRESULT OpenUserProfileFile(const QString &fileName, bool *value) override;
    HRESULT NewUserProfile(const QString &fileName, bool *value) override;
    // IZintraApp2
    HRESULT UploadFile(const QString &fileName, bool *value) override;
    HRESULT AddToEventsList(const QString &message) override;

    // IZintraAppFire
    void FireAppVisible(bool visible) override;
    // Like the other Fire methods this returns nothing, so the code raising an event gets no
    // status back from the sinks.
    void FireUploadRequestDone(std::int32_t requestType, std::int32_t statusCode, std::int32_t error) override;
    void FireUploadError(const QString &message) override;
    void FireDeviceConnected(const QString &deviceName, std::int32_t deviceIndex) override;
    void FireStatusBarProgress(std::int32_t progress) override;
    void FireEventsListUpdate(const QString &eventMsg) override;
    void FireCapture(const QString &fileName, std::int32_t captureType) override;
    void FireBackgroundCapture(std::int32_t captureType) override;
    void FireDeviceDisconnect(const QString &deviceName, std::int32_t deviceIndex) override;

    // IConnectionPointContainer
    HRESULT FindConnectionPoint(const com::Guid &iid, com::IConnectionPoint **point) override;

    // IHostWindow
    QWidget *MainWidget() override;

    // IRemoteCalls
    void BeginRemoteCall() override;
    // Closes what BeginRemoteCall opens, so the two go in pairs. Whether the host reports a remote
    // call decides how TSettings treats a value it refuses: an error inside one, a silent success
    // for an add-in outside one.
    QString EndRemoteCall(QString &failure) override;
    // `done` is taken by value and can be kept past the return, so whatever it captures must live
    // until it has run.
    bool AwaitRemoteWork(std::function<void(const QString &failure)> done) override;

protected:
    // Answers for interface ids outside the class's base list. As in TSettings, an override sets
    // `object` and returns true for an id it knows, and returns false otherwise.
    bool QueryExtra(const com::Guid &iid, void **object) override;

private:
    // Returns a reference, so it has no way to say "no host" by its result; members should come
    // through here and not read host_ themselves.
    TAutomationHost &Host();
    template <typename T, typename F> HRESULT Get(T *value, F &&read);
    // A put of the window's bounds with one edge changed; the same value does nothing.
    enum class TEdge { Left, Top, Width, Height };
    HRESULT GetBound(std::int32_t *value, TEdge edge);
    HRESULT PutBound(std::int32_t value, TEdge edge);

    // A pointer and not a reference, because Detach has to be able to let go of it.
    TAutomationHost *host_;
    TAddInList &addIns_;
    // Counted separately from this object, so a client holding the connection point keeps that
    // alive and not the application object.
    com::ComPtr<com::TConnectionPoint<orvex::IZintraAppEvents>> events_;
    com::ComPtr<orvex::IAddIns> addInsObject_;
    // The object MakeSettings builds refers to the host and not to this one, so holding it here
    // makes no reference cycle.
    com::ComPtr<orvex::ISettings2> settings_;
    QStringList deviceNames_;
};

} // namespace cam
