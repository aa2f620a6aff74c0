// The camera program's automation interfaces: the application object and its events, menu items and click
// handlers, the settings, the add-in contract and the add-ins collection, in their slot order and with their
// identifiers. Add-in libraries include this header only; every value that crosses it is an int32_t, a bool or a
// Qt value.
#pragma once

#include "camera/profiles/SettingsTable.h"
#include "platform/Com.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

namespace orvex {

using com::Guid;
using com::HRESULT;
using com::IUnknown;

inline const Guid LIBID_Orvex = Guid::FromString("{B5323B81-452D-11D4-9FEB-E1007D53DA27}");
inline const Guid CLSID_ZintraApp = Guid::FromString("{B5323B86-452D-11D4-9FEB-E1007D53DA27}");

struct IIntfClickHandler : IUnknown {
    static inline const Guid IID = Guid::FromString("{4D0B0D62-45C9-11D4-9FEB-D400D846C527}");
    virtual HRESULT Click(std::int32_t tag) = 0;
};

struct IIntfMenuItem : IUnknown {
    static inline const Guid IID = Guid::FromString("{4D0B0D60-45C9-11D4-9FEB-D400D846C527}");
    virtual HRESULT Click() = 0;
    virtual HRESULT SetClickHandler(IIntfClickHandler *handler) = 0;
    virtual HRESULT AddSubItem(IIntfMenuItem **value) = 0;
    virtual HRESULT InsertSubItem(std::int32_t index, IIntfMenuItem **value) = 0;
    virtual HRESULT SubItem(std::int32_t index, IIntfMenuItem **value) = 0;
    virtual HRESULT get_Caption(QString *value) = 0;
    virtual HRESULT put_Caption(const QString &value) = 0;
    virtual HRESULT get_Checked(bool *value) = 0;
    virtual HRESULT put_Checked(bool value) = 0;
    virtual HRESULT get_Enabled(bool *value) = 0;
    virtual HRESULT put_Enabled(bool value) = 0;
    virtual HRESULT get_Hint(QString *value) = 0;
    virtual HRESULT put_Hint(const QString &value) = 0;
    virtual HRESULT get_ShortCut(QString *value) = 0;
    virtual HRESULT put_ShortCut(const QString &value) = 0;
    virtual HRESULT get_SubItemCount(std::int32_t *value) = 0;
    virtual HRESULT get_Tag(std::int32_t *value) = 0;
    virtual HRESULT put_Tag(std::int32_t value) = 0;
    virtual HRESULT get_Visible(bool *value) = 0;
    virtual HRESULT put_Visible(bool value) = 0;
    virtual HRESULT get_MenuIndex(std::int32_t *value) = 0;
    virtual HRESULT put_MenuIndex(std::int32_t value) = 0;
    virtual HRESULT get_ImageIndex(std::int32_t *value) = 0;
    virtual HRESULT put_ImageIndex(std::int32_t value) = 0;
    virtual HRESULT DeleteMenu() = 0;
};

// The settings' member types.
using Long = std::int32_t;
using Bool = bool;
using Text = QString;
using Color = std::int32_t;
using Font = QFont;
using Strings = QStringList;

#define ORVEX_SLOTS_RW(Name, Type)                                                                                     \
    virtual HRESULT get_##Name(Type *value) = 0;                                                                       \
    virtual HRESULT put_##Name(const Type &value) = 0;
#define ORVEX_SLOTS_RO(Name, Type) virtual HRESULT get_##Name(Type *value) = 0;
#define ORVEX_SLOTS_WO(Name, Type) virtual HRESULT put_##Name(const Type &value) = 0;
#define ORVEX_SETTING_SLOTS(Name, Dispid, Type, Access, Store, Apply, Check) ORVEX_SLOTS_##Access(Name, Type)

struct ISettings : IUnknown {
    static inline const Guid IID = Guid::FromString("{4D0B0D64-45C9-11D4-9FEB-D400D846C527}");
    ORVEX_SETTINGS(ORVEX_SETTING_SLOTS)
};

struct ISettings2 : ISettings {
    static inline const Guid IID = Guid::FromString("{20B07E80-7F17-11D4-9FEC-444553540000}");
    ORVEX_SETTINGS2(ORVEX_SETTING_SLOTS)
};

// Optional for add-ins to offer; the program neither implements nor reads it.
struct IAddIn : IUnknown {
    static inline const Guid IID = Guid::FromString("{4D0B0D68-45C9-11D4-9FEB-D400D846C527}");
    virtual HRESULT get_Description(QString *value) = 0;
    virtual HRESULT get_ProgId(QString *value) = 0;
    virtual HRESULT get_Guid(QString *value) = 0;
    virtual HRESULT get_Version(QString *value) = 0;
};

// What every add-in implements. Custom stands for the shared variant the host passes; here it is an empty text.
struct IZintraAppExtender : IUnknown {
    static inline const Guid IID = Guid::FromString("{4D0B0D6A-45C9-11D4-9FEB-D400D846C527}");
    virtual HRESULT OnConnection(IUnknown *zintraApp, std::int32_t connectMode, IUnknown *addInInst) = 0;
    virtual HRESULT OnDisconnection(std::int32_t removeMode) = 0;
    virtual HRESULT OnAddInsUpdate(QString *custom) = 0;
    virtual HRESULT OnStartUpComplete(QString *custom) = 0;
    virtual HRESULT OnBeginShutDown(QString *custom) = 0;
};

// An enumerator over objects: Next gives S_FALSE and no object at the end.
struct IEnumUnknown : IUnknown {
    static inline const Guid IID = Guid::FromString("{00000100-0000-0000-C000-000000000046}");
    virtual HRESULT Next(IUnknown **item) = 0;
    virtual HRESULT Reset() = 0;
};

struct IAddIns : IUnknown {
    static inline const Guid IID = Guid::FromString("{78F021C0-469D-11D4-9FEB-E1BDABD4E727}");
    virtual HRESULT get_AddIn(std::int32_t index, IUnknown **value) = 0;
    virtual HRESULT get_Count(std::int32_t *value) = 0;
    virtual HRESULT get__NewEnum(IUnknown **value) = 0;
};

struct IZintraApp : IUnknown {
    static inline const Guid IID = Guid::FromString("{B5323B82-452D-11D4-9FEB-E1007D53DA27}");
    virtual HRESULT CaptureFrame(const QString &fileName, bool *value) = 0;
    virtual HRESULT ConnectDefaultDevice(bool *value) = 0;
    virtual HRESULT ConnectToDevice(std::int32_t deviceIndex, bool *value) = 0;
    virtual HRESULT BringToFront() = 0;
    virtual HRESULT Menu(const QString &menuPath, IIntfMenuItem **value) = 0;
    virtual HRESULT MenuExists(const QString &menuPath, bool *value) = 0;
    virtual HRESULT StatusBarText(const QString &text, std::int32_t panelIndex, std::int32_t imageIndex) = 0;
    virtual HRESULT ProgressBarPosition(std::int32_t position) = 0;
    virtual HRESULT SendToBack() = 0;
    virtual HRESULT BrowseForFolderDlg(QString *path, const QString &title, bool *value) = 0;
    virtual HRESULT UploadNow() = 0;
    virtual HRESULT get_AppPath(QString *value) = 0;
    virtual HRESULT get_DeviceIndex(std::int32_t *value) = 0;
    virtual HRESULT get_DeviceNames(QStringList *value) = 0;
    virtual HRESULT get_DeviceConnected(bool *value) = 0;
    virtual HRESULT get_DefaultDevice(std::int32_t *value) = 0;
    virtual HRESULT get_Height(std::int32_t *value) = 0;
    virtual HRESULT put_Height(std::int32_t value) = 0;
    virtual HRESULT get_HInstance(std::int32_t *value) = 0;
    virtual HRESULT get_hWnd(std::int32_t *value) = 0;
    virtual HRESULT get_Gallery(bool *value) = 0;
    virtual HRESULT put_Gallery(bool value) = 0;
    // The frame as a BMP file image; empty with no frame.
    virtual HRESULT get_ImageBuffer(QByteArray *value) = 0;
    virtual HRESULT get_Left(std::int32_t *value) = 0;
    virtual HRESULT put_Left(std::int32_t value) = 0;
    virtual HRESULT get_ProgressBar(bool *value) = 0;
    virtual HRESULT put_ProgressBar(bool value) = 0;
    virtual HRESULT get_Top(std::int32_t *value) = 0;
    virtual HRESULT put_Top(std::int32_t value) = 0;
    virtual HRESULT get_Width(std::int32_t *value) = 0;
    virtual HRESULT put_Width(std::int32_t value) = 0;
    virtual HRESULT get_AddIns(IAddIns **value) = 0;
    virtual HRESULT get_Settings(ISettings **value) = 0;
    virtual HRESULT DisconnectDevice() = 0;
    virtual HRESULT get_Visible(bool *value) = 0;
    virtual HRESULT put_Visible(bool value) = 0;
    virtual HRESULT OpenUserProfileFile(const QString &fileName, bool *value) = 0;
    virtual HRESULT NewUserProfile(const QString &fileName, bool *value) = 0;
};

struct IZintraApp2 : IZintraApp {
    static inline const Guid IID = Guid::FromString("{D8461700-7A88-11D4-9FEC-EECD2EAA3A26}");
    virtual HRESULT UploadFile(const QString &fileName, bool *value) = 0;
    virtual HRESULT AddToEventsList(const QString &message) = 0;
};

// The events, one method per dispid in dispid order.
struct IZintraAppEvents : IUnknown {
    static inline const Guid IID = Guid::FromString("{B5323B84-452D-11D4-9FEB-E1007D53DA27}");
    virtual HRESULT OnUploadRequestDone(std::int32_t requestType, std::int32_t statusCode, std::int32_t error) = 0;
    virtual HRESULT OnUploadError(const QString &message) = 0;
    virtual HRESULT OnDeviceConnected(const QString &deviceName, std::int32_t deviceIndex) = 0;
    virtual HRESULT OnStatusBarProgress(std::int32_t progress) = 0;
    virtual HRESULT OnEventsListUpdate(const QString &eventMsg) = 0;
    virtual HRESULT OnCapture(const QString &fileName, std::int32_t captureType) = 0;
    virtual HRESULT OnBackgroundCapture(std::int32_t captureType) = 0;
    virtual HRESULT OnAppVisible(bool visible) = 0;
    virtual HRESULT OnDeviceDisconnect(const QString &deviceName, std::int32_t deviceIndex) = 0;
};

// Internal: how the program raises the events on its own object.
struct IZintraAppFire : IUnknown {
    static inline const Guid IID = Guid::FromString("{4D0B0D67-45C9-11D4-9FEB-D400D846C527}");
    virtual void FireAppVisible(bool visible) = 0;
    virtual void FireUploadRequestDone(std::int32_t requestType, std::int32_t statusCode, std::int32_t error) = 0;
    virtual void FireUploadError(const QString &message) = 0;
    virtual void FireDeviceConnected(const QString &deviceName, std::int32_t deviceIndex) = 0;
    virtual void FireStatusBarProgress(std::int32_t progress) = 0;
    virtual void FireEventsListUpdate(const QString &eventMsg) = 0;
    virtual void FireCapture(const QString &fileName, std::int32_t captureType) = 0;
    virtual void FireBackgroundCapture(std::int32_t captureType) = 0;
    virtual void FireDeviceDisconnect(const QString &deviceName, std::int32_t deviceIndex) = 0;
};

// Internal: the main window as a widget, the parent an add-in gives its own windows (the window handle of the
// application object is 0 here).
struct IHostWindow : IUnknown {
    static inline const Guid IID = Guid::FromString("{0C6E2A51-93D4-4B7F-A1E8-5D2F4C9B7E10}");
    virtual QWidget *MainWidget() = 0;
};

// Internal: a call from outside the program (over the session bus) begins and ends. Meanwhile nothing asks on the
// program's screen; End tells what would have ("" when nothing would), and in Failure the first warning or error
// the program told meanwhile in a box with only OK ("" when none).
struct IRemoteCalls : IUnknown {
    static inline const Guid IID = Guid::FromString("{5B7C1E94-2D3A-4F60-9E18-A4C7D2B36F51}");
    virtual void BeginRemoteCall() = 0;
    virtual QString EndRemoteCall(QString &failure) = 0;
    // Right after EndRemoteCall: Done hears how the work the call started and left running (an upload) ended, with
    // why it failed ("" when it went through); false when the call started none.
    virtual bool AwaitRemoteWork(std::function<void(const QString &failure)> done) = 0;
};

} // namespace orvex
