// Vigilo started through its start-up function where the desktop's keyring runs (keyring.sh): an FTP password
// kept scrambled in the profile from before moves into the keyring when the user types it again, unchanged, in
// FTP Settings, as the mail password does; the profile keeps only the keyring's marker. A password changed in
// FTP Settings or over the bus, or the mail password in Security Cam Settings, leaves one entry in the keyring, not
// one for each password it ever had; a keyring that refuses (locked) is said once and the password still works. The
// password typed again after a refused log-in belongs to the profile it was asked for, and an item that a profile
// switch leaves named by no file goes.
#include "camera/app/VigiloProgram.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/motion/MotionOptsView.h"
#include "camera/options/VastoWizardView.h"
#include "camera/motion/MotionSettings.h"
#include "camera/profiles/Passwords.h"
#include "camera/automation/ZintraBus.h"
#include "camera/app/VigiloAutomation.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"
#include "foundation/SecretStore.h"
#include "platform/Services.h"
#include "testing/FileSizeLimit.h"
#include "testing/FtpTestServer.h"
#include "testing/ScriptedPrompter.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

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

// Every entry the camera line keeps in the keyring, locked or not, as the desktop's keyring manager lists them: its
// label and the id its marker names.
struct KeyringItem {
    QString Path, Label, Id;
};
std::vector<KeyringItem> KeyringItems()
{
    using Attributes = QMap<QString, QString>;
    qDBusRegisterMetaType<Attributes>();
    const QDBusMessage found =
        SecretCall("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "SearchItems",
                   {QVariant::fromValue(Attributes{{"xdg:schema", "org.corvane.vigilo.Password"}})});
    EXPECT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    const auto property = [](const QDBusObjectPath &item, const char *name) {
        const QDBusMessage got = SecretCall(item.path(), "org.freedesktop.DBus.Properties", "Get",
                                            {QString("org.freedesktop.Secret.Item"), QString(name)});
        return got.arguments().value(0).value<QDBusVariant>().variant();
    };
    std::vector<KeyringItem> items;
    for (const QVariant &list : found.arguments())
        for (const QDBusObjectPath &item : Paths(list)) {
            Attributes attributes;
            property(item, "Attributes").value<QDBusArgument>() >> attributes;
            items.push_back({item.path(), property(item, "Label").toString(), attributes.value("id")});
        }
    return items;
}

QStringList KeyringLabels()
{
    QStringList labels;
    for (const KeyringItem &item : KeyringItems())
        labels << item.Label;
    return labels;
}

// The markers of the items labelled Label.
std::set<std::string> MarkersLabelled(const std::string &label)
{
    std::set<std::string> markers;
    for (const KeyringItem &item : KeyringItems())
        if (item.Label.toStdString() == label)
            markers.insert("{keyring:" + item.Id.toStdString() + "}");
    return markers;
}

// The program started as its main starts it, on the synthetic camera, with its object on the bus.
class VigiloKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "runs under keyring.sh";
        InstallVigiloProgram(plat::services(), true);
        // After the program's own prompter, which it takes the place of: a box no case expects fails that case.
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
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
    // Method of the program's object called over the bus by a client of its own, as another program calls it; the
    // reply, once it came.
    QDBusMessage CallOverTheBus(const QString &path, const QString &interface, const QString &method,
                                const QVariantList &args)
    {
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
        EXPECT_TRUE(client.isConnected());
        QDBusMessage call = QDBusMessage::createMethodCall(kBusService, path, interface, method);
        call.setArguments(args);
        QDBusPendingCallWatcher watcher(client.asyncCall(call));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 10000));
        const QDBusMessage reply = watcher.reply();
        QDBusConnection::disconnectFromBus("client");
        return reply;
    }
    void SetFtpPasswordOverTheBus(const QString &password)
    {
        const QDBusMessage reply = CallOverTheBus(
            kBusSettingsPath, "org.freedesktop.DBus.Properties", "Set",
            {QString(kBusSettingsInterface), QString("FTPPassword"), QVariant::fromValue(QDBusVariant(password))});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // OpenUserProfileFile over the bus: its answer.
    bool OpenProfileOverTheBus(const std::string &file)
    {
        const QDBusMessage reply =
            CallOverTheBus(kBusPath, kBusInterface, "OpenUserProfileFile", {QString::fromStdString(file)});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toBool();
    }
    // A second profile file, of another server, to switch to.
    std::string WriteOtherProfile()
    {
        std::filesystem::create_directories(ProgramFolder() + "User");
        std::string file = ProgramFolder() + "User/Other.wcp";
        TUserProfile other;
        other.SetFTPServer("ftp.other.test");
        other.SetFTPUserName("other");
        TStorageCfg(file).Save(other);
        return file;
    }

    std::string Server;
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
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
    for (const QString &password : {QString("one"), QString("two"), QString("three")})
        SetFtpPasswordOverTheBus(password);
    EXPECT_EQ(RecallPassword(CurrentProfile().FTPPassword()), "three");
    ASSERT_TRUE(CurrentProfile().Save());
    EXPECT_EQ(EntriesForTheServer(), 1) << KeyringLabels().join(", ").toStdString();
    EXPECT_EQ(PasswordInTheFile(), "three");
}

// A password given over the bus is kept in the profile's file at once, as the options dialog's OK keeps one: a
// profile switch (or a program killed) does not lose it, and its keyring item, which the file names, stays.
TEST_F(VigiloKeyring, APasswordSetOverTheBusIsKeptAcrossAProfileSwitch)
{
    const std::string other = WriteOtherProfile();
    SetFtpPasswordOverTheBus("kept at once");
    ASSERT_EQ(EntriesForTheServer(), 1);
    EXPECT_EQ(PasswordInTheFile(), "kept at once");
    ASSERT_TRUE(OpenProfileOverTheBus(other));
    EXPECT_EQ(CurrentProfile().FTPServer(), "ftp.other.test");
    EXPECT_EQ(EntriesForTheServer(), 1) << KeyringLabels().join(", ").toStdString();
}

// The log-in the server refuses, retried in the wizard's login page: profile A (the current one) on the test
// server with a wrong password kept in the keyring, and a profile of another server to switch to over the bus.
class VigiloLoginRetry : public VigiloKeyring {
protected:
    static constexpr const char *kLabel = "Vigilo FTP password for 127.0.0.1";

    void SetUp() override
    {
        VigiloKeyring::SetUp();
        std::string error;
        ASSERT_TRUE(ftp.start(error, {{"cam", "right"}, {"other", "pw"}})) << error;
        // The cases share the keyring and the host: what an earlier one kept goes first.
        for (const KeyringItem &item : KeyringItems())
            if (item.Label == kLabel)
                SecretCall(item.Path, "org.freedesktop.Secret.Item", "Delete", {});
        Other = WriteOtherProfile();
        TUserProfile &p = CurrentProfile();
        p.SaveFileType = 8;
        p.SetFTPServer("127.0.0.1");
        p.SetFTPPort(std::to_string(ftp.port()));
        p.SetFTPUserName("cam");
        p.SetFTPFileName("webcam.jpg");
        p.SetFTPDirectory("");
        p.FTPTimeout = 10;
        TypeFtpPassword("wrong");
        Wrong = CurrentProfile().FTPPassword();
        ASSERT_TRUE(IsKeyringMarker(Wrong)) << Wrong;
        FileA = CurrentProfile().FileName();
        ASSERT_TRUE(QTest::qWaitFor([] { return IsCameraConnected(); }, 10000));
    }

    // Upload Now from the Tools menu; on the login page the server's refusal opens, WhileOpen runs, Password is
    // typed and OK clicked. Returns once the upload is over.
    void UploadNowRetyping(const QString &password, const std::function<void()> &whileOpen = {})
    {
        bool ran = false;
        vigilo_test::WhenShown<TVastoWizardFrm>(
            [&](TVastoWizardFrm &wizard) {
                EXPECT_EQ(wizard.windowTitle(), kLoginWizardCaption);
                if (whileOpen)
                    whileOpen();
                vigilo_test::Retype(wizard.txtFTPPassword, password);
                QTest::mouseClick(wizard.btnBack, Qt::LeftButton); // "OK"
            },
            ran);
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "&Upload Now"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ran && !QApplication::activeModalWidget() && !window->Handler.Uploading(); }, 20000));
    }

    // What the file of profile A keeps as its password.
    std::string PasswordOfA()
    {
        std::unique_ptr<TUserProfile> a = TUserProfile::CreateFromFile(FileA, 1);
        a->Load();
        return a->FTPPassword();
    }

    FtpTestServer ftp;
    std::string Other, FileA, Wrong;
};

// The password typed again is the one profile A keeps: its file names it, and it is the only item kept for the
// server (the wrong one's went), also once another profile is opened.
TEST_F(VigiloLoginRetry, TheCorrectedPasswordBelongsToItsProfileAcrossASwitch)
{
    UploadNowRetyping("right");
    EXPECT_TRUE(QFile::exists(ftp.root() + "/webcam.jpg"));
    ASSERT_TRUE(OpenProfileOverTheBus(Other));
    EXPECT_EQ(CurrentProfile().FTPServer(), "ftp.other.test");
    const std::string kept = PasswordOfA();
    EXPECT_EQ(RecallPassword(kept), "right");
    EXPECT_EQ(MarkersLabelled(kLabel), std::set<std::string>{kept});
}

// Another profile opened (over the bus) while the login page is open: the log-in typed for A goes neither into the
// profile now open nor into the keyring, and A keeps what it had.
TEST_F(VigiloLoginRetry, AProfileOpenedWhileTheLoginIsAskedTakesNothingOfIt)
{
    UploadNowRetyping("right", [&] { EXPECT_TRUE(OpenProfileOverTheBus(Other)); });
    const TUserProfile &p = CurrentProfile();
    EXPECT_EQ(p.FTPServer(), "ftp.other.test");
    EXPECT_EQ(p.FTPUserName(), "other");
    EXPECT_EQ(p.FTPPassword(), "");
    EXPECT_EQ(PasswordOfA(), Wrong);
    EXPECT_EQ(MarkersLabelled(kLabel), std::set<std::string>{Wrong});
    const std::vector<std::string> heard = ftp.commands();
    EXPECT_EQ(std::find(heard.begin(), heard.end(), "PASS right"), heard.end());
    // The switch ended the upload; the OK afterwards cancelled nothing.
    for (const std::string &line : EventsList().Lines)
        EXPECT_EQ(line.find("cancelled by user"), std::string::npos) << line;
}

// The events lines that hold Text.
int LinesWith(const std::string &text)
{
    const std::vector<std::string> &lines = EventsList().Lines;
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string &line) {
        return line.find(text) != std::string::npos;
    }));
}

// While A's login page is open, another profile on the same server is opened and a file sent over the bus: an
// upload of its own, which the answer for A (given after it began) neither cancels nor logs in. Begun from outside,
// it asks nobody: with its own right log-in it goes on, the file goes up, and the call answers once it has.
TEST_F(VigiloLoginRetry, AnUploadBegunSinceIsNotEndedByTheAnswerForA)
{
    const std::string local = ProgramFolder() + "User/OtherLocal.wcp";
    TUserProfile profile;
    profile.SetFTPServer("127.0.0.1");
    profile.SetFTPPort(std::to_string(ftp.port()));
    profile.SetFTPUserName("other");
    profile.SetFTPPassword(ScramblePassword("pw"));
    profile.SetFTPDirectory("");
    profile.FTPTimeout = 10;
    TStorageCfg(local).Save(profile);
    const QString picture = QString::fromStdString(ProgramFolder()) + "sent.jpg";
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("picture") == 7);
    file.close();

    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    ASSERT_TRUE(client.isConnected());
    std::unique_ptr<QDBusPendingCallWatcher> sent;
    bool first = false, runningWhenAnswered = false;
    vigilo_test::WhenShown<TVastoWizardFrm>(
        [&](TVastoWizardFrm &wizard) {
            EXPECT_TRUE(OpenProfileOverTheBus(local));
            QDBusMessage call = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusInterface, "UploadFile");
            call.setArguments({picture});
            sent = std::make_unique<QDBusPendingCallWatcher>(client.asyncCall(call));
            runningWhenAnswered = QTest::qWaitFor([&] { return window->Handler.Uploading(); }, 10000);
            vigilo_test::Retype(wizard.txtFTPPassword, "right");
            QTest::mouseClick(wizard.btnBack, Qt::LeftButton); // "OK"
        },
        first);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "&Upload Now"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && sent && sent->isFinished(); }, 30000));
    EXPECT_TRUE(runningWhenAnswered);
    EXPECT_EQ(sent->reply().type(), QDBusMessage::ReplyMessage) << sent->reply().errorMessage().toStdString();
    EXPECT_EQ(LinesWith("cancelled by user"), 0);
    EXPECT_TRUE(QFile::exists(ftp.root() + "/sent.jpg"));
    const std::vector<std::string> heard = ftp.commands();
    EXPECT_EQ(std::find(heard.begin(), heard.end(), "PASS right"), heard.end()) << "A's answer logs nothing in";
    EXPECT_EQ(PasswordOfA(), Wrong);
    sent.reset();
    QDBusConnection::disconnectFromBus("client");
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
