// The NetworkManager dial-up backend against a mock of the service on a private bus (the test runs under
// dbus-run-session): saved connections listed, an activation reported connected, a deactivation reported
// disconnected, a removed active connection seen as dropped, and the password answered for one dial only.
#include "camera/dialup/NmDialUp.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/uEventsList.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <functional>

using namespace cam;
using Strings = std::vector<std::string>;

namespace {

// Runs the backend, alone and under the dial-up wrapper, against a mock network service in a child
// process. The fixture starts the mock, waits for its bus name, creates the backend and adds two
// saved connections; state changes then arrive as bus signals. Those signals are delivered by the
// event loop, so tests wait with `WaitFor` instead of sleeping. Two kinds of path are in play: a
// saved connection's path, which serves as the handle, and the active connection's path, which the
// service wants for taking it down. The last test needs no bus at all.
const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");
const QString kNmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kMockIface = QStringLiteral("org.freedesktop.DBus.Mock");

// Runs the event loop in short slices until the condition holds. The condition is tested before
// the deadline, so one that is already true returns at once, and one met during the last slice
// still counts.
bool WaitFor(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Each test gets its own mock process and backend, so no connection or event carries over from one
// test to the next.
struct NmMockFixture : ::testing::Test {
    void SetUp() override
    {
        // Skipping leaves `SetUp` here, but `TearDown` still runs, with no backend and no process;
        // it has to cope with both.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a private session bus: run under dbus-run-session";
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock.start("/usr/bin/python3", {"-m", "dbusmock", "--session", "--template", "networkmanager"});
        ASSERT_TRUE(mock.waitForStarted(5000)) << "python3-dbusmock is missing";
        QDBusConnectionInterface *names = bus.interface();
        // A started process only means that Python is running. The service takes its bus name some
        // time later, and the backend is created after that so that it finds the service there.
        ASSERT_TRUE(WaitFor([&] { return names->isServiceRegistered(kNm).value(); }, 15000));
        backend = std::make_unique<TNmDialUp>(bus);
        backend->OnStateChange = [this](const std::string &handle, int state, int error) {
            events.push_back({handle, state, error});
        };
        // The device's path is kept because the mock's `RemoveActiveConnection` asks for it.
        device = Call(kNmPath, kMockIface, "AddEthernetDevice", {"mock_Ethernet1", "eth0", 30u}).toString();
        home = AddConnection("Home ISP", "0d1f1c56-0000-4000-8000-000000000001");
        office = AddConnection("Office DSL", "0d1f1c56-0000-4000-8000-000000000002");
    }
    void TearDown() override
    {
        // The backend goes first, while the service it talks to is still on the bus.
        backend.reset();
        if (mock.state() != QProcess::NotRunning) {
            mock.terminate();
            if (!mock.waitForFinished(3000))
                mock.kill();
            // Waits for a killed process to be gone; after an ordinary end it returns at once.
            mock.waitForFinished(3000);
        }
    }

    // Calls the mock and waits up to 5 s for the answer. An error reply marks the test as failed
    // but does not stop it, and a reply without values gives an invalid variant.
    QVariant Call(const QString &path, const QString &iface, const QString &method, const QVariantList &args)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kNm, path, iface, method);
        call.setArguments(args);
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        if (reply.arguments().isEmpty())
            return {};
        const QVariant v = reply.arguments().front();
        // An object path does not turn into text through `toString`, so it is unpacked here and
        // callers can treat every path as a string.
        if (v.canConvert<QDBusObjectPath>())
            return v.value<QDBusObjectPath>().path();
        return v;
    }
    // Saves a connection and returns its settings path, the value the tests later expect as the
    // handle. No password is put in, which the password test relies on.
    QString AddConnection(const QString &id, const QString &uuid)
    {
        TNmSettings settings;
        settings["connection"] = QVariantMap{{"id", id}, {"uuid", uuid}, {"type", "pppoe"}};
        settings["pppoe"] = QVariantMap{{"username", "isp-user"}};
        return Call("/org/freedesktop/NetworkManager/Settings", "org.freedesktop.NetworkManager.Settings",
                    "AddConnection", {QVariant::fromValue(settings)})
            .toString();
    }
    // Looks up the active connection that belongs to a saved one by reading the service's
    // properties directly, since the backend's handle is the saved path. The result is empty while
    // the connection is not active, so tests also poll it to see a dial take effect.
    std::string ActivePathOf(const QString &connection)
    {
        std::vector<TActiveDialUp> active;
        std::string error;
        EXPECT_TRUE(backend->ActiveConnections(active, error)) << error;
        // The mock names active connections by number in order of activation; find it by its saved connection.
        QDBusMessage get = QDBusMessage::createMethodCall(kNm, kNmPath, "org.freedesktop.DBus.Properties", "Get");
        get << kNm << QStringLiteral("ActiveConnections");
        const QDBusMessage reply = bus.call(get);
        QList<QDBusObjectPath> paths;
        // The property comes wrapped twice: the reply holds a D-Bus variant, and the array inside
        // it is still in wire form and has to be streamed out.
        reply.arguments().front().value<QDBusVariant>().variant().value<QDBusArgument>() >> paths;
        for (const QDBusObjectPath &p : paths) {
            QDBusMessage conn = QDBusMessage::createMethodCall(kNm, p.path(), "org.freedesktop.DBus.Properties", "Get");
            conn << QStringLiteral("org.freedesktop.NetworkManager.Connection.Active") << QStringLiteral("Connection");
            const QDBusMessage r = bus.call(conn);
            if (r.arguments().front().value<QDBusVariant>().variant().value<QDBusObjectPath>().path() == connection)
                return p.path().toStdString();
        }
        return {};
    }

    // Comparable as a whole, so a test can check the full list of events and notice an extra one.
    struct Event {
        std::string Handle;
        int State, Error;
        bool operator==(const Event &) const = default;
    };

    QDBusConnection bus = QDBusConnection::sessionBus();
    QProcess mock;
    std::unique_ptr<TNmDialUp> backend;
    std::vector<Event> events;
    QString device, home, office;
};

} // namespace

using NmDialUp = NmMockFixture;

TEST_F(NmDialUp, SavedConnectionsAreTheEntries)
{
    std::vector<TDialUpEntry> entries;
    std::string error;
    ASSERT_TRUE(backend->ListEntries(entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "Home ISP");
    EXPECT_EQ(entries[0].Id, "0d1f1c56-0000-4000-8000-000000000001");
    EXPECT_EQ(entries[0].Path, home.toStdString());
    EXPECT_EQ(entries[1].Name, "Office DSL");

    TRasWrapper ras(CurrentProfile(), *backend);
    TStrings names;
    ras.ListEntries(names);
    EXPECT_EQ(names, (Strings{"Home ISP", "Office DSL"}));
}

TEST_F(NmDialUp, ActivationReportsConnectedAndDeactivationDisconnected)
{
    std::string handle, error;
    // The name is found in another letter case, and the handle is the saved connection's path,
    // known before any active connection exists.
    ASSERT_TRUE(backend->Activate("home isp", "", "", handle, error)) << error;
    EXPECT_EQ(handle, home.toStdString());
    ASSERT_TRUE(WaitFor([&] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<Event>{{handle, kRasConnected, 0}}));
    EXPECT_EQ(backend->Status(handle, error), kDialUpStatusOk);

    std::vector<TActiveDialUp> active;
    ASSERT_TRUE(backend->ActiveConnections(active, error));
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].Name, "Home ISP");

    // Taken down by someone else (as a network applet would).
    const std::string activePath = ActivePathOf(home);
    ASSERT_FALSE(activePath.empty());
    // Sent straight to the service and not through the backend's `Deactivate`, so the backend can
    // learn of it only from the signal.
    Call(kNmPath, kNm, "DeactivateConnection",
         {QVariant::fromValue(QDBusObjectPath(QString::fromStdString(activePath)))});
    // Waiting for exactly two events also shows that connected was reported once: a repeat would
    // make the last event wrong or the count too high.
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events.back(), (Event{handle, kRasDisconnected, 0}));
    // The handle stays usable after the line has gone; asking about it gives the gone status and
    // not a failure.
    EXPECT_EQ(backend->Status(handle, error), kDialUpStatusGone);

    // An unknown name is refused at once, with nothing started.
    EXPECT_FALSE(backend->Activate("Nowhere", "", "", handle, error));
    EXPECT_EQ(error, "The connection is not in the system's list of connections: Nowhere");
}

TEST_F(NmDialUp, RemovedActiveConnectionIsSeenAsDroppedByTheStatusWatch)
{
    TUserProfile profile;
    profile.RasConnection = "Office DSL";
    TRasWrapper ras(profile, *backend);
    std::vector<std::pair<int, int>> posted;
    // With the wrapper on top, states are followed through its `PostEvent` and not through the
    // fixture's `events`.
    ras.PostEvent = [&](int state, int error) { posted.push_back({state, error}); };
    // The events list is shared by the whole program, so lines from earlier tests must go before
    // the exact comparison below.
    EventsList().Lines.clear();

    ras.Dial();
    ASSERT_TRUE(WaitFor([&] { return !posted.empty(); }));
    EXPECT_EQ(posted.front(), (std::pair<int, int>{kRasConnected, 0}));
    // In the program the main window does this on the connected event; here `PostEvent` merely
    // records, so the test has to do it to switch the watch on.
    ras.MarkConnected();

    const std::string activePath = ActivePathOf(office);
    Call(kNmPath, kMockIface, "RemoveActiveConnection", {device, QString::fromStdString(activePath)});
    std::string error;
    EXPECT_EQ(backend->Status(ras.Connection, error), kDialUpStatusGone);
    // Called by hand in place of the timer, which would take 5 s to fire. The status is gone, so
    // the wrapper logs the drop, clears `Connected` and stops the watch.
    ras.CheckConnectionStatus();
    EXPECT_EQ(EventsList().Lines,
              (Strings{"Ras Info:Dialing Office DSL...", "Ras Info:Dialup connection disconnected by the other side"}));
    EXPECT_FALSE(ras.Connected);
    EXPECT_FALSE(ras.StatusTimer.enabled());
}

TEST_F(NmDialUp, OwnHangUpEndsTheActiveConnection)
{
    TUserProfile profile;
    profile.RasConnection = "Home ISP";
    TRasWrapper ras(profile, *backend);
    ras.Dial();
    ASSERT_TRUE(WaitFor([&] { return !ActivePathOf(home).empty(); }));
    ras.HangUp();
    std::vector<TActiveDialUp> active;
    std::string error;
    // Hanging up is carried out by the service in its own time, so the list is read again until it
    // is empty; dialling earlier could still find the old connection.
    ASSERT_TRUE(WaitFor([&] {
        backend->ActiveConnections(active, error);
        return active.empty();
    }));
    // Dialled again while already up: found under another letter case and not dialled twice.
    ras.Dial();
    ASSERT_TRUE(WaitFor([&] { return !ActivePathOf(home).empty(); }));
    profile.RasConnection = "HOME ISP";
    // Cleared after the second dial, so the one line expected below comes from the third. A
    // "Dialing" line beside it would mean that the connection was started twice.
    EventsList().Lines.clear();
    ras.Dial();
    EXPECT_EQ(EventsList().Lines, Strings{"Ras Info:Dialup Connection already active"});
}

// The password goes to the service only through our agent, only for the connection being dialled and only until
// that dial is answered; the saved connection never holds it.
TEST_F(NmDialUp, PasswordIsAnsweredForTheDialledConnectionOnly)
{
    // A second connection to the same bus plays the service, so the question travels over the bus
    // to the agent as a real one would.
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "as-the-service");
    auto ask = [&](const QString &connection) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(bus.baseService(), "/org/freedesktop/NetworkManager/SecretAgent",
                                           "org.freedesktop.NetworkManager.SecretAgent", "GetSecrets");
        // Apart from the path the question is the same for both connections, so the path alone
        // decides who gets the password.
        call << QVariant::fromValue(TNmSettings{}) << QVariant::fromValue(QDBusObjectPath(connection))
             << QStringLiteral("pppoe") << QStringList{} << 1u;
        // Has to be asynchronous: the agent answers from this thread's event loop, and a blocking
        // call would hold up that loop until it timed out.
        QDBusPendingCallWatcher watcher(service.asyncCall(call, 5000));
        EXPECT_TRUE(WaitFor([&] { return watcher.isFinished(); }));
        const QDBusMessage reply = watcher.reply();
        // Errors are returned as text with a prefix, so a refusal cannot be mistaken for an empty
        // password.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::string("error:") + reply.errorName().toStdString();
        const TNmSettings s = qdbus_cast<TNmSettings>(reply.arguments().front());
        return s.value("pppoe").value("password").toString().toStdString();
    };

    TNmSecretAgent &agent = backend->Agent();
    agent.Start(home, "s3cret-pw");
    EXPECT_EQ(ask(home), "s3cret-pw");
    EXPECT_EQ(ask(office), "error:org.freedesktop.NetworkManager.SecretAgent.NoSecrets");
    agent.Stop();

    TUserProfile profile;
    profile.RasConnection = "Home ISP";
    profile.RasPassword = ScramblePassword("s3cret-pw");
    TRasWrapper ras(profile, *backend);
    std::vector<std::pair<int, int>> posted;
    ras.PostEvent = [&](int state, int error) { posted.push_back({state, error}); };
    ras.Dial();
    // Checked before the test runs the event loop again, while the dial still waits for its
    // answer.
    EXPECT_TRUE(agent.Serving(home));
    ASSERT_TRUE(WaitFor([&] { return !posted.empty(); }));
    EXPECT_FALSE(agent.Serving(home));
    // Zero means that the text starts with "error:". The same question was answered with the
    // password above, so the end of the dial has closed the agent.
    EXPECT_EQ(ask(home).rfind("error:", 0), 0u);

    QDBusMessage get =
        QDBusMessage::createMethodCall(kNm, home, "org.freedesktop.NetworkManager.Settings.Connection", "GetSettings");
    const QDBusMessage saved = bus.call(get);
    ASSERT_EQ(saved.type(), QDBusMessage::ReplyMessage);
    const TNmSettings settings = qdbus_cast<TNmSettings>(saved.arguments().front());
    // Goes through every group and not just "pppoe", so the password would be noticed wherever it
    // had been stored.
    for (const QVariantMap &group : settings)
        for (const QVariant &value : group)
            EXPECT_NE(value.toString(), "s3cret-pw");
}

// Without the service, and for the entry editors, no bus traffic is needed: the reasons come back as texts.
TEST(NmDialUpWithoutService, FailuresComeBackAsTextsAndTheEditorGetsAnArgumentList)
{
    // Naming a connection that was never opened gives a disconnected one. That is why this test
    // does without the fixture and also runs where there is no session bus.
    TNmDialUp backend(QDBusConnection(QStringLiteral("no-such-bus")));
    backend.CallTimeoutMs = 500;
    std::vector<TDialUpEntry> entries;
    std::string error;
    EXPECT_FALSE(backend.ListEntries(entries, error));
    EXPECT_EQ(error, "The network service is not running");
    std::string handle;
    EXPECT_FALSE(backend.Activate("Home ISP", "", "pw", handle, error));
    // A dial that fails at the start must not leave its password waiting in the agent.
    EXPECT_FALSE(backend.Agent().Serving(QString::fromStdString(handle)));
    EXPECT_EQ(backend.Status("/org/freedesktop/NetworkManager/Settings/0", error), kDialUpErrorServiceDown);

    std::vector<std::pair<std::string, Strings>> started;
    bool installed = true;
    // Replaces the launcher, so no program is started; `installed` is read at each call and
    // decides whether the launch succeeds.
    plat::services().Get<plat::ShellService>().Start = [&](const std::string &program, const Strings &args) {
        started.push_back({program, args});
        return installed;
    };
    EXPECT_TRUE(backend.NewEntryDialog(error));
    EXPECT_TRUE(backend.EditEntryDialog({"Home ISP", "0d1f1c56-0000-4000-8000-000000000001", ""}, error));
    // The editor is given the connection's id and not its name, joined to the option as a single
    // argument.
    EXPECT_EQ(started, (std::vector<std::pair<std::string, Strings>>{
                           {"nm-connection-editor", {"--create"}},
                           {"nm-connection-editor", {"--edit=0d1f1c56-0000-4000-8000-000000000001"}}}));
    installed = false;
    EXPECT_FALSE(backend.NewEntryDialog(error));
    EXPECT_EQ(error, "The connection editor is not installed");
}
