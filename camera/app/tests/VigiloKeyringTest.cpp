// Vigilo started through its start-up function where the desktop's keyring runs (keyring.sh): an FTP password
// kept scrambled in the profile from before moves into the keyring when the user types it again, unchanged, in
// FTP Settings, as the mail password does; the profile keeps only the keyring's marker. A password changed in
// FTP Settings or over the bus, or the mail password in Security Cam Settings, leaves one entry in the keyring, not
// one for each password it ever had; a keyring that refuses (locked) is said once and the password still works.
#include "camera/app/VigiloProgram.h"

#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/motion/MotionOptsView.h"
#include "camera/motion/MotionSettings.h"
#include "camera/profiles/Passwords.h"
#include "camera/automation/ZintraBus.h"
#include "camera/app/VigiloAutomation.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"
#include "foundation/SecretStore.h"
#include "platform/Services.h"
#include "testing/FileSizeLimit.h"
#include "testing/ScriptedPrompter.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace cam;

namespace {

constexpr const char *kSecrets = "org.freedesktop.secrets";

QDBusMessage SecretCall(const QString &path, const QString &interface, const QString &method,
                        const QVariantList &args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kSecrets, path, interface, method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().call(call);
}

QList<QDBusObjectPath> Paths(const QVariant &argument)
{
    QList<QDBusObjectPath> paths;
    argument.value<QDBusArgument>() >> paths;
    return paths;
}

// The labels of every entry the camera line keeps in the keyring, locked or not, as the desktop's keyring manager
// lists them.
QStringList KeyringLabels()
{
    using Attributes = QMap<QString, QString>;
    qDBusRegisterMetaType<Attributes>();
    const QDBusMessage found =
        SecretCall("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "SearchItems",
                   {QVariant::fromValue(Attributes{{"xdg:schema", "org.corvane.vigilo.Password"}})});
    EXPECT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    QStringList labels;
    for (const QVariant &list : found.arguments())
        for (const QDBusObjectPath &item : Paths(list)) {
            const QDBusMessage label = SecretCall(item.path(), "org.freedesktop.DBus.Properties", "Get",
                                                  {QString("org.freedesktop.Secret.Item"), QString("Label")});
            labels << label.arguments().value(0).value<QDBusVariant>().variant().toString();
        }
    return labels;
}

// The program started as its main starts it, on the synthetic camera, with its object on the bus.
class VigiloKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "runs under keyring.sh";
        InstallVigiloProgram(plat::services(), true);
        ASSERT_NE(secrets::RunningKeyring(), nullptr);
        // The tests share one keyring: each names a server of its own.
        Server = std::string("ftp.") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".test";
        TUserProfile &p = CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.FTPUploadEnable = false;
        p.SetFTPServer(Server);
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{"/nowizard"});
        joins = std::make_unique<TVigiloJoins>(JoinVigiloWindow(*window));
        ASSERT_TRUE(testing_support::ShowActive(*window));
    }
    void TearDown() override
    {
        if (window)
            window->close();
        joins.reset();
        window.reset();
    }

    void TypeFtpPassword(const QString &password, bool ok = true)
    {
        vigilo_test::EditFtpSettings(
            *window,
            [&](TUploadOptionsFrm &page) {
                vigilo_test::ShowTabOf(*page.TabControl, page.txtFTPPassword);
                vigilo_test::Retype(page.txtFTPPassword, password);
            },
            ok);
    }
    // The password the saved profile file names.
    std::string PasswordInTheFile()
    {
        std::unique_ptr<TUserProfile> saved = TUserProfile::CreateFromFile(CurrentProfile().FileName(), 1);
        saved->Load();
        return RecallPassword(saved->FTPPassword());
    }
    qsizetype EntriesForTheServer()
    {
        return KeyringLabels().count(QString::fromStdString("Vigilo FTP password for " + Server));
    }

    std::string Server;
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TVigiloWindow> window;
    std::unique_ptr<TVigiloJoins> joins;
};

TEST_F(VigiloKeyring, TheSameFtpPasswordTypedAgainMovesIntoTheKeyring)
{
    CurrentProfile().SetFTPPassword(ScramblePassword("s3cret"));
    TypeFtpPassword("s3cret");
    EXPECT_TRUE(IsKeyringMarker(CurrentProfile().FTPPassword())) << CurrentProfile().FTPPassword();
    EXPECT_EQ(RecallPassword(CurrentProfile().FTPPassword()), "s3cret");
}

// Each change replaces the entry of the password before it once the profile that named it is saved; a dialog
// cancelled takes back the entry of what was typed into it.
TEST_F(VigiloKeyring, AChangedFtpPasswordLeavesOneEntryInTheKeyring)
{
    TypeFtpPassword("first");
    TypeFtpPassword("second");
    TypeFtpPassword("third");
    EXPECT_EQ(EntriesForTheServer(), 1) << KeyringLabels().join(", ").toStdString();
    EXPECT_EQ(RecallPassword(CurrentProfile().FTPPassword()), "third");
    EXPECT_EQ(PasswordInTheFile(), "third");

    TypeFtpPassword("never mind", false);
    EXPECT_EQ(EntriesForTheServer(), 1) << KeyringLabels().join(", ").toStdString();
    EXPECT_EQ(RecallPassword(CurrentProfile().FTPPassword()), "third");
}

// The mail server's password, typed in Security Cam Settings: each change saved replaces the item before it.
TEST_F(VigiloKeyring, AChangedMailPasswordLeavesOneEntryInTheKeyring)
{
    const std::string host = "smtp." + Server;
    SecuritySettings().EmailHost = host;
    const auto typeMailPassword = [&](const QString &password) {
        bool ran = false;
        vigilo_test::WhenShown<TMotionOptsFrm>(
            [&](TMotionOptsFrm &form) {
                vigilo_test::ShowTabOf(*form.Tabs, form.MailPassword);
                vigilo_test::Retype(form.MailPassword, password);
                QTest::mouseClick(form.OkButton, Qt::LeftButton);
            },
            ran);
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Settings", "Security &Cam Settings"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 20000));
    };
    for (const char *password : {"first", "second", "third"})
        typeMailPassword(password);
    EXPECT_EQ(KeyringLabels().count(QString::fromStdString("Vigilo mail server password for " + host)), 1)
        << KeyringLabels().join(", ").toStdString();
    EXPECT_EQ(RecallPassword(SecuritySettings().EmailPassword), "third");
}

// A profile that could not be saved (a full disk) still names the entry it had: that entry stays and still gives
// the password, until a save that no longer names it.
TEST_F(VigiloKeyring, AnEntryTheUnsavedFileStillNamesStays)
{
    TypeFtpPassword("kept on disk");
    ASSERT_EQ(PasswordInTheFile(), "kept on disk");
    {
        const testing_support::FileSizeLimit full(16);
        TypeFtpPassword("not saved");
    }
    EXPECT_EQ(PasswordInTheFile(), "kept on disk");
    EXPECT_EQ(RecallPassword(CurrentProfile().FTPPassword()), "not saved");
    EXPECT_EQ(EntriesForTheServer(), 2);

    ASSERT_TRUE(CurrentProfile().Save());
    EXPECT_EQ(PasswordInTheFile(), "not saved");
    EXPECT_EQ(EntriesForTheServer(), 1) << KeyringLabels().join(", ").toStdString();
}

// A client setting FTPPassword over the bus: the profile keeps each new password until it is saved, then only the
// last one's entry.
TEST_F(VigiloKeyring, FtpPasswordsSetOverTheBusLeaveOneEntry)
{
    ASSERT_TRUE(window->Automation->Bus()) << "the program's object is on the bus";
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    ASSERT_TRUE(client.isConnected());
    for (const QString &password : {QString("one"), QString("two"), QString("three")}) {
        QDBusMessage set = QDBusMessage::createMethodCall(kBusService, kBusSettingsPath,
                                                          "org.freedesktop.DBus.Properties", "Set");
        set.setArguments({QString(kBusSettingsInterface), QString("FTPPassword"),
                          QVariant::fromValue(QDBusVariant(password))});
        QDBusPendingCallWatcher watcher(client.asyncCall(set));
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 5000));
        EXPECT_FALSE(watcher.isError()) << watcher.error().message().toStdString();
    }
    QDBusConnection::disconnectFromBus("client");
    EXPECT_EQ(RecallPassword(CurrentProfile().FTPPassword()), "three");
    ASSERT_TRUE(CurrentProfile().Save());
    EXPECT_EQ(EntriesForTheServer(), 1) << KeyringLabels().join(", ").toStdString();
    EXPECT_EQ(PasswordInTheFile(), "three");
}

// Runs alone (a keyring of its own, see CMakeLists.txt): the keyring locked, as after the desktop locked it, with
// no unlock prompt that can show. The password goes scrambled into the profile, the events say so once, and the
// upload's password still is what the user typed.
TEST_F(VigiloKeyring, LockedKeyringIsToldOnceAndThePasswordStillWorks)
{
    const QDBusMessage locked =
        SecretCall("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
                   {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")})});
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();
    EventsList().Lines.clear();

    TypeFtpPassword("while locked");
    TypeFtpPassword("still locked");
    EXPECT_FALSE(IsKeyringMarker(CurrentProfile().FTPPassword()));
    EXPECT_EQ(RecallPassword(CurrentProfile().FTPPassword()), "still locked");
    EXPECT_EQ(PasswordInTheFile(), "still locked");
    int told = 0;
    for (const std::string &line : EventsList().Lines)
        told += line.find("keyring") != std::string::npos;
    EXPECT_EQ(told, 1) << ::testing::PrintToString(EventsList().Lines);
}

} // namespace
