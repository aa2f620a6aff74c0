// The application object on the session bus, for outside clients: its members as methods and its events as
// signals; the objects it hands out are objects of their own under its path: the settings (the profile's options
// as bus properties), the add-ins, and one object per menu item a client asked for (gone once the item is deleted).
// No call from the bus shows anything on the program's screen. Owning the bus name stands for
// the running object's registration; "/regserver" writes the class store entry and a bus service file that starts
// the program, "/unregserver" removes both.
#pragma once

#include "camera/automation/IKelpyAppImpl.h"

#include <QDBusContext>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <memory>
#include <type_traits>

namespace cam {

inline constexpr const char *kBusService = "org.corvane.Vigilo";
inline constexpr const char *kBusPath = "/ZintraApp";
inline constexpr const char *kBusInterface = "org.corvane.Vigilo.ZintraApp";
inline constexpr const char *kBusSettingsPath = "/ZintraApp/Settings";
inline constexpr const char *kBusSettingsInterface = "org.corvane.Vigilo.Settings";
inline constexpr const char *kBusAddInsPath = "/ZintraApp/AddIns";
inline constexpr const char *kBusAddInsInterface = "org.corvane.Vigilo.AddIns";
inline constexpr const char *kBusMenuPath = "/ZintraApp/Menu";
inline constexpr const char *kBusMenuItemInterface = "org.corvane.Vigilo.MenuItem";

class TBusMenuItem;
class TMenuItem;

// An object on the bus: each of its members is a call from outside the program, which may not ask anything on the
// program's screen (the application object refuses it meanwhile); a call that would have is answered with an
// error that names what it would have shown.
class TBusObject : public QObject, protected QDBusContext {
    // The bus finds the call's context through the meta-object: the base is named there.
    Q_OBJECT

protected:
    TBusObject(com::ComPtr<orvex::IZintraApp2> app, QObject *parent) : QObject(parent), app_(std::move(app)) {}
    // Runs a member's body as a call from outside the program. Work the body started that goes on (an upload)
    // holds the answer until it ends, at most kWorkAnswerMs: then its failure is the error; the value answered
    // meanwhile is the one the body returned. (A member with out-arguments starts no such work.)
    template <typename F> auto Remote(F &&body)
    {
        Begin();
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            End({});
        } else {
            auto result = body();
            End({QVariant::fromValue(result)});
            return result;
        }
    }
    // A failed member becomes the bus's error reply with Object's message (InvalidArgs for a refused value).
    bool Reply(com::HRESULT hr, IUnknown *object);
    void Fail(QDBusError::ErrorType type, const QString &message);

    com::ComPtr<orvex::IZintraApp2> app_;

private:
    void Begin();
    void End(const QVariantList &answer);
    bool failed_ = false;
    // Set while the answer waits for the call's work; true once it is given.
    std::shared_ptr<bool> answered_;
};

// How long a call waits for the work it started before it answers that the work goes on (its outcome then in the
// events list): under the 25 seconds a bus client waits for an answer by default.
inline constexpr int kWorkAnswerMs = 20000;

class TZintraBusAdapter : public TBusObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.corvane.Vigilo.ZintraApp")

public:
    explicit TZintraBusAdapter(orvex::IZintraApp2 &app, QObject *parent = nullptr);
    ~TZintraBusAdapter() override;
    // Registers the object and takes the bus name on the session bus; false (with the bus's reason in Error) when
    // either fails, for example while another instance owns the name.
    bool Publish();
    QString Error;

public slots:
    bool CaptureFrame(const QString &fileName);
    bool ConnectDefaultDevice();
    bool ConnectToDevice(int deviceIndex);
    void BringToFront();
    // The item's object (under /ZintraApp/Menu); an error reply when the path names no item.
    QDBusObjectPath Menu(const QString &menuPath);
    bool MenuExists(const QString &menuPath);
    void StatusBarText(const QString &text, int panelIndex, int imageIndex);
    void ProgressBarPosition(int position);
    void SendToBack();
    // True with the chosen folder in Chosen; False (Chosen is Path) when the user cancelled.
    bool BrowseForFolderDlg(const QString &path, const QString &title, QString &chosen);
    // Answers once the upload it starts has ended (at most kWorkAnswerMs later): an error says why it failed.
    void UploadNow();
    QString AppPath();
    int DeviceIndex();
    QStringList DeviceNames();
    bool DeviceConnected();
    int DefaultDevice();
    int Left();
    void SetLeft(int left);
    int Top();
    void SetTop(int top);
    int Width();
    void SetWidth(int width);
    int Height();
    void SetHeight(int height);
    bool Gallery();
    void SetGallery(bool visible);
    bool ProgressBar();
    void SetProgressBar(bool visible);
    QDBusObjectPath AddIns();
    QDBusObjectPath Settings();
    void DisconnectDevice();
    bool Visible();
    void SetVisible(bool visible);
    QByteArray ImageBuffer();
    bool OpenUserProfileFile(const QString &fileName);
    bool NewUserProfile(const QString &fileName);
    // As UploadNow, with the one file.
    bool UploadFile(const QString &fileName);
    void AddToEventsList(const QString &message);

signals:
    void OnUploadRequestDone(int requestType, int statusCode, int error);
    void OnUploadError(const QString &message);
    void OnDeviceConnected(const QString &deviceName, int deviceIndex);
    void OnStatusBarProgress(int progress);
    void OnEventsListUpdate(const QString &eventMsg);
    void OnCapture(const QString &fileName, int captureType);
    void OnBackgroundCapture(int captureType);
    void OnAppVisible(bool visible);
    void OnDeviceDisconnect(const QString &deviceName, int deviceIndex);

public:
    // The object of a menu item on the bus, made the first time a client is handed the item; the path is "/" when
    // the adapter is not on the bus.
    QDBusObjectPath MenuItemPath(com::ComPtr<orvex::IIntfMenuItem> item);
    // The objects of a deleted item and of every item below it leave the bus: their paths answer no more.
    void ForgetMenuItems(const TMenuItem &deleted);

private:
    class TSink;
    template <typename T, typename M> T Read(M member);
    template <typename T, typename M> void Write(M member, T value);
    void Reply(com::HRESULT hr) { TBusObject::Reply(hr, app_.Get()); }
    com::ComPtr<orvex::IZintraAppEvents> sink_;
    com::ComPtr<com::IConnectionPoint> point_;
    std::uint32_t cookie_ = 0;
    bool published_ = false;
    // The menu items handed out, by the item they stand for; owned as children of the adapter.
    std::map<const void *, TBusMenuItem *> menuItems_;
    int nextMenuItem_ = 1;
};

// "/regserver": the class store entry of the application class and the bus service file; "/unregserver" removes
// both. Program is the program file's absolute path.
void RegisterBusServer(const std::string &program);
void UnregisterBusServer();
// Where the service file lives ($XDG_DATA_HOME/dbus-1/services).
std::string BusServiceFile();

} // namespace cam
