// The session bus adapter of the application object.
#include "camera/ZintraBus.h"

#include "platform/ComRegistry.h"
#include "platform/ProgramFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace cam {

using com::HRESULT;

// Turns the application object's events into the adapter's signals.
class TZintraBusAdapter::TSink final : public com::TComObject<orvex::IZintraAppEvents> {
public:
    explicit TSink(TZintraBusAdapter &owner) : owner_(&owner) {}
    // After this call an event that still reaches the sink does nothing. The sink is a separate
    // COM object, so another holder's reference may keep it alive after the adapter is gone.
    void Forget() { owner_ = nullptr; }
    // Each handler emits the adapter's signal of the same name. Once Publish has exported the
    // object, Qt also sends that signal out on the bus; until then only connections inside the
    // program hear it.
    HRESULT OnUploadRequestDone(std::int32_t t, std::int32_t s, std::int32_t e) override
    {
        return Emit([&] { emit owner_->OnUploadRequestDone(t, s, e); });
    }
    HRESULT OnUploadError(const QString &m) override
    {
        return Emit([&] { emit owner_->OnUploadError(m); });
    }
    HRESULT OnDeviceConnected(const QString &n, std::int32_t i) override
    {
        return Emit([&] { emit owner_->OnDeviceConnected(n, i); });
    }
    HRESULT OnStatusBarProgress(std::int32_t p) override
    {
        return Emit([&] { emit owner_->OnStatusBarProgress(p); });
    }
    HRESULT OnEventsListUpdate(const QString &m) override
    {
        return Emit([&] { emit owner_->OnEventsListUpdate(m); });
    }
    HRESULT OnCapture(const QString &f, std::int32_t t) override
    {
        return Emit([&] { emit owner_->OnCapture(f, t); });
    }
    HRESULT OnBackgroundCapture(std::int32_t t) override
    {
        return Emit([&] { emit owner_->OnBackgroundCapture(t); });
    }
    HRESULT OnAppVisible(bool v) override
    {
        return Emit([&] { emit owner_->OnAppVisible(v); });
    }
    HRESULT OnDeviceDisconnect(const QString &n, std::int32_t i) override
    {
        return Emit([&] { emit owner_->OnDeviceDisconnect(n, i); });
    }

private:
    // The handlers' lambdas read owner_ only when f runs, which is after the null test, so a
    // forgotten owner is never dereferenced.
    template <typename F> HRESULT Emit(F &&f)
    {
        return SafeCall([&] {
            if (owner_)
                f();
        });
    }
    TZintraBusAdapter *owner_;
};

TZintraBusAdapter::TZintraBusAdapter(orvex::IZintraApp2 &app, QObject *parent)
    : QObject(parent), app_(&app), sink_(static_cast<orvex::IZintraAppEvents *>(new TSink(*this)))
{
    // An application object without this connection point leaves point_ null: the adapter still
    // answers methods but emits no events.
    if (auto container = app_.As<com::IConnectionPointContainer>())
        if (com::Succeeded(container->FindConnectionPoint(orvex::IZintraAppEvents::IID, point_.Put())) && point_)
            (void)point_->Advise(sink_.Get(), &cookie_);
}

TZintraBusAdapter::~TZintraBusAdapter()
{
    // The downcast holds because the constructor is the one place that sets sink_, and it puts a
    // TSink there. Forgetting comes before Unadvise, so an event raised while disconnecting cannot
    // emit from a half-destroyed adapter.
    static_cast<TSink *>(sink_.Get())->Forget();
    if (point_)
        (void)point_->Unadvise(cookie_);
    // Set only when Publish succeeded in full; a failed Publish has already taken back its own
    // path.
    if (published_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QString::fromLatin1(kBusPath));
        bus.unregisterService(QString::fromLatin1(kBusService));
    }
}

bool TZintraBusAdapter::Publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Error = bus.lastError().message();
        return false;
    }
    // The object goes up before the name is taken, so a client that sees the name appear finds the
    // object behind it. Every public slot becomes a bus method, so renaming one or changing its
    // parameters changes what clients call.
    if (!bus.registerObject(QString::fromLatin1(kBusPath), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)) {
        Error = QStringLiteral("The object path is taken");
        return false;
    }
    if (!bus.registerService(QString::fromLatin1(kBusService))) {
        Error = bus.lastError().message();
        // Undone here because published_ stays false and the destructor would leave the path
        // registered.
        bus.unregisterObject(QString::fromLatin1(kBusPath));
        return false;
    }
    published_ = true;
    return true;
}

// sendErrorReply also stops Qt from sending the slot's return value, so a bus client gets either
// the error or the value. In a direct C++ call there is no message to answer, and a failure shows
// only as the value the slot returns.
void TZintraBusAdapter::Reply(HRESULT hr)
{
    if (com::Succeeded(hr))
        return;
    // Called from a bus method: the caller gets the member's message as the error reply.
    if (calledFromDBus())
        sendErrorReply(QDBusError::Failed, com::ErrorText(app_.Get(), hr));
}

bool TZintraBusAdapter::CaptureFrame(const QString &fileName)
{
    // The starting value is what a direct caller gets when the member fails without writing its
    // result; the other forwarding slots with a result work alike.
    bool v = false;
    Reply(app_->CaptureFrame(fileName, &v));
    return v;
}
bool TZintraBusAdapter::ConnectDefaultDevice()
{
    bool v = false;
    Reply(app_->ConnectDefaultDevice(&v));
    return v;
}
bool TZintraBusAdapter::ConnectToDevice(int deviceIndex)
{
    bool v = false;
    Reply(app_->ConnectToDevice(deviceIndex, &v));
    return v;
}
void TZintraBusAdapter::BringToFront()
{
    Reply(app_->BringToFront());
}
bool TZintraBusAdapter::MenuExists(const QString &menuPath)
{
    bool v = false;
    Reply(app_->MenuExists(menuPath, &v));
    return v;
}
void TZintraBusAdapter::StatusBarText(const QString &text, int panelIndex, int imageIndex)
{
    Reply(app_->StatusBarText(text, panelIndex, imageIndex));
}
void TZintraBusAdapter::UploadNow()
{
    Reply(app_->UploadNow());
}
QString TZintraBusAdapter::AppPath()
{
    QString v;
    Reply(app_->get_AppPath(&v));
    return v;
}
int TZintraBusAdapter::DeviceIndex()
{
    // Starts at -1 because 0 is a valid device index.
    std::int32_t v = -1;
    Reply(app_->get_DeviceIndex(&v));
    return v;
}
bool TZintraBusAdapter::DeviceConnected()
{
    bool v = false;
    Reply(app_->get_DeviceConnected(&v));
    return v;
}
bool TZintraBusAdapter::Visible()
{
    bool v = false;
    Reply(app_->get_Visible(&v));
    return v;
}
void TZintraBusAdapter::SetVisible(bool visible)
{
    Reply(app_->put_Visible(visible));
}
QByteArray TZintraBusAdapter::ImageBuffer()
{
    QByteArray v;
    Reply(app_->get_ImageBuffer(&v));
    return v;
}
bool TZintraBusAdapter::UploadFile(const QString &fileName)
{
    bool v = false;
    Reply(app_->UploadFile(fileName, &v));
    return v;
}
void TZintraBusAdapter::AddToEventsList(const QString &message)
{
    Reply(app_->AddToEventsList(message));
}

std::string BusServiceFile()
{
    // With a data home of /data this gives /data/dbus-1/services/org.corvane.Vigilo.service.
    // Registering and unregistering both take the path from here, so they act on the same file.
    return plat::dataHome() + "/dbus-1/services/" + kBusService + ".service";
}

void RegisterBusServer(const std::string &program)
{
    com::RegisterLocalClass(orvex::CLSID_ZintraApp, "Orvex.ZintraApp", "IZintraApp CoClass Object", program);
    const QString file = QString::fromStdString(BusServiceFile());
    // QSaveFile does not create folders. If this step fails, the open below fails and throws.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The text goes to a temporary file that replaces the real one at commit, so the bus never
    // reads half a file and an earlier one survives a failure.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("Cannot write " + file.toStdString());
    // Name has to be the name Publish takes: after starting Exec, the bus waits for that name to
    // appear.
    out.write("[D-BUS Service]\nName=" + QByteArray(kBusService) + "\nExec=" + QByteArray::fromStdString(program) +
              "\n");
    // A failed write is remembered by QSaveFile and makes commit return false, so the write itself
    // needs no test.
    if (!out.commit())
        throw std::runtime_error("Cannot write " + file.toStdString());
}

void UnregisterBusServer()
{
    com::UnregisterInprocClass(orvex::CLSID_ZintraApp, "Orvex.ZintraApp");
    // A file that is already gone only makes remove return false, which is ignored.
    QFile::remove(QString::fromStdString(BusServiceFile()));
}

} // namespace cam
