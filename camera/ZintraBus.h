// The application object on the session bus, for outside clients: its members as methods and its events as
// signals. Owning the bus name stands for the running object's registration; "/regserver" writes the class store
// entry and a bus service file that starts the program, "/unregserver" removes both.
#pragma once

#include "camera/IKelpyAppImpl.h"

#include <QDBusContext>
#include <QObject>
#include <QString>

#include <memory>

namespace cam {

inline constexpr const char *kBusService = "org.corvane.Vigilo";
inline constexpr const char *kBusPath = "/ZintraApp";
inline constexpr const char *kBusInterface = "org.corvane.Vigilo.ZintraApp";

class TZintraBusAdapter : public QObject, protected QDBusContext {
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
    bool MenuExists(const QString &menuPath);
    void StatusBarText(const QString &text, int panelIndex, int imageIndex);
    void UploadNow();
    QString AppPath();
    int DeviceIndex();
    bool DeviceConnected();
    bool Visible();
    void SetVisible(bool visible);
    QByteArray ImageBuffer();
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

private:
    class TSink;
    // A failed member becomes the bus's error reply with the member's message.
    void Reply(com::HRESULT hr);
    com::ComPtr<orvex::IZintraApp2> app_;
    com::ComPtr<orvex::IZintraAppEvents> sink_;
    com::ComPtr<com::IConnectionPoint> point_;
    std::uint32_t cookie_ = 0;
    bool published_ = false;
};

// "/regserver": the class store entry of the application class and the bus service file; "/unregserver" removes
// both. Program is the program file's absolute path.
void RegisterBusServer(const std::string &program);
void UnregisterBusServer();
// Where the service file lives ($XDG_DATA_HOME/dbus-1/services).
std::string BusServiceFile();

} // namespace cam
