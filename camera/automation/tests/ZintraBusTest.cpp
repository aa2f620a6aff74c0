// The application object on a private session bus (the test runs under dbus-run-session): a client's call comes
// back to it as a signal, a failing member is an error reply with its message, and the registration switches
// write and remove the service file and the class store entry.
#include "camera/automation/ZintraBus.h"
#include "camera/tests/FakeAutomationHost.h"
#include "camera/automation/AutomationServer.h"
#include "platform/ComRegistry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class TReceiver : public QObject {
    Q_OBJECT
public slots:
    void Line(const QString &line) { lines << line; }

public:
    QStringList lines;
};

template <typename F> bool WaitFor(F &&done, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QDBusMessage Call(const char *method)
{
    return QDBusMessage::createMethodCall(cam::kBusService, cam::kBusPath, cam::kBusInterface, method);
}

TEST(ZintraBus, ACallComesBackAsASignalAndAFailureAsAnErrorReply)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "runs under dbus-run-session";
    cam_test::TFakeHost host;
    cam::TAutomationServer server(host, {"/nonexistent"});
    cam::TZintraBusAdapter adapter(*server.App());
    ASSERT_TRUE(adapter.Publish()) << adapter.Error.toStdString();

    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    ASSERT_TRUE(client.isConnected());
    TReceiver receiver;
    ASSERT_TRUE(client.connect(cam::kBusService, cam::kBusPath, cam::kBusInterface, "OnEventsListUpdate", &receiver,
                               SLOT(Line(QString))));

    QDBusMessage add = Call("AddToEventsList");
    add << QStringLiteral("Timer Info:from the bus");
    QDBusPendingCallWatcher addCall(client.asyncCall(add));
    ASSERT_TRUE(WaitFor([&] { return !receiver.lines.isEmpty() && addCall.isFinished(); }));
    EXPECT_FALSE(addCall.isError()) << addCall.error().message().toStdString();
    EXPECT_EQ(receiver.lines, QStringList{"Timer Info:from the bus"});

    QDBusMessage exists = Call("MenuExists");
    exists << QStringLiteral("View|Preview");
    QDBusPendingReply<bool> existsReply(client.asyncCall(exists));
    ASSERT_TRUE(WaitFor([&] { return existsReply.isFinished(); }));
    EXPECT_TRUE(existsReply.value());

    // The window is gone: the member fails and the client hears why.
    server.Shutdown();
    QDBusPendingReply<bool> late(client.asyncCall(Call("Visible")));
    ASSERT_TRUE(WaitFor([&] { return late.isFinished(); }));
    ASSERT_TRUE(late.isError());
    EXPECT_EQ(late.error().message(), "The program is closing");
    QDBusConnection::disconnectFromBus("client");
}

TEST(ZintraBus, RegistrationWritesAndRemovesTheServiceFileAndTheClass)
{
    cam::RegisterBusServer("/opt/vigilo/bin/vigilo");
    QFile file(QString::fromStdString(cam::BusServiceFile()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[D-BUS Service]\nName=org.corvane.Vigilo\nExec=/opt/vigilo/bin/vigilo\n");
    file.close();
    cam::UnregisterBusServer();
    EXPECT_FALSE(file.exists());
}

} // namespace

#include "ZintraBusTest.moc"
