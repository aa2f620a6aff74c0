/*
 * Runs a gnome-keyring-daemon in a folder of its own for the length of a test suite. Start checks
 * that the bus has no keyring yet, launches the daemon, hands it a password and polls the bus
 * until its name is taken; an empty string means success, other text is the reason for failure.
 * KeyringSuite keeps that text beside the daemon in one static, so a failed start shows up in each
 * test's SetUp.
 */
#include "testing/KeyringDaemon.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace testing_support {

namespace {

const QString SecretsName = QStringLiteral("org.freedesktop.secrets");

} // namespace

KeyringDaemon::~KeyringDaemon()
{
    Stop();
}

std::string KeyringDaemon::Start()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return "no session bus: run the tests under dbus-run-session";
    QDBusConnectionInterface *names = QDBusConnection::sessionBus().interface();
    if (!names)
        return "the session bus does not answer";
    // A keyring on this bus is the user's: the tests never store in it.
    if (names->isServiceRegistered(SecretsName).value())
        return "a keyring already runs on this session bus: run the tests under dbus-run-session";
    if (!folder_.isValid())
        return "no folder for the keyring";
    const QString root = folder_.path();
    for (const char *sub : {"home", "data", "config", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    // XDG_RUNTIME_DIR must be accessible to its owner alone, hence mode 0700.
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root + "/home");
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_RUNTIME_DIR", root + "/runtime");
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    // "--unlock" reads the login keyring's password from the standard input and makes that keyring.
    daemon_.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!daemon_.waitForStarted(5000))
        return "gnome-keyring-daemon did not start (is gnome-keyring installed? scripts/setup)";
    daemon_.write("keyring-of-the-tests");
    // The end of the input ends the password, so the channel has to be closed before the wait
    // below.
    daemon_.closeWriteChannel();

    const QDeadlineTimer deadline(15000);
    while (!names->isServiceRegistered(SecretsName).value()) {
        if (deadline.hasExpired() || daemon_.state() != QProcess::Running) {
            Stop();
            return "gnome-keyring-daemon did not take the Secret Service's name";
        }
        // Running the event loop lets QProcess notice a daemon that died, which ends the wait
        // before the 15 seconds are over.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // Another keyring may have taken the name since the first check, so the owner's process id
    // must be the one started here.
    if (names->servicePid(SecretsName).value() != static_cast<uint>(daemon_.processId())) {
        Stop();
        return "another keyring took the Secret Service's name";
    }
    return {};
}

void KeyringDaemon::Stop()
{
    // Start's failure paths and the destructor both come here, so a daemon that has already ended
    // or never ran is left alone.
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(3000)) {
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
}

KeyringSuite::SuiteState &KeyringSuite::Suite()
{
    static SuiteState state;
    return state;
}

void KeyringSuite::SetUpTestSuite()
{
    Suite().daemon = std::make_unique<KeyringDaemon>();
    // A failure is only kept here; SetUp reports it.
    Suite().startError = Suite().daemon->Start();
}

void KeyringSuite::TearDownTestSuite()
{
    Suite().daemon.reset();
}

void KeyringSuite::SetUp()
{
    ASSERT_EQ(Suite().startError, "");
}

} // namespace testing_support
