// The running program's automation object as an outside client meets it on a private session bus (the test runs
// under dbus-run-session): the window, the camera and the profile calls, the settings as bus properties, the menu
// items as objects of their own whose clicks come back as signals, and the add-ins. Started as `main` starts it,
// every member of every object answers without showing anything on the program's screen.
#include "camera/app/VigiloAutomation.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloProgram.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"

#include "camera/automation/ZintraBus.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/Passwords.h"
#include "camera/profiles/uEventsList.h"
#include "camera/tests/CameraTestSupport.h"
#include "platform/Services.h"
#include "testing/FileSizeLimit.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QXmlStreamReader>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace cam;

namespace {

constexpr const char *kProperties = "org.freedesktop.DBus.Properties";

class TBusSignals : public QObject {
    Q_OBJECT
public slots:
    void Clicked(int tag) { clicks.push_back(tag); }
    void Disconnected(const QString &name, int index) { disconnects << QStringLiteral("%1 %2").arg(name).arg(index); }
    void Connected(const QString &name, int index) { connects << QStringLiteral("%1 %2").arg(name).arg(index); }

public:
    std::vector<int> clicks;
    QStringList disconnects, connects;
};

// The window on the synthetic camera with its object on the bus, and a client connection of its own.
class VigiloBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        auto device = std::make_unique<TSyntheticDevice>();
        device->Count = 2;
        device->Names = {"Synthetic camera", "Second camera"};
        CaptureHooks().Device = std::move(device);
        TUserProfile &p = CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.ConnectAtStart = true;
        p.SetFTPServer("ftp.example.test");
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{});
        window->Hooks.SetupWizard = [] {};
        if (startAtSetUp) {
            ASSERT_TRUE(vigilo_test::ShowAndStart(*window));
        }
        ASSERT_TRUE(window->Automation->Bus()) << "the program's object is on the bus";
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        window.reset();
        QDBusConnection::disconnectFromBus("client");
    }
    // Whether SetUp shows the window and waits for its start work (the camera's connection).
    bool startAtSetUp = true;

    // A call from the client, answered by the program's event loop.
    QDBusMessage Call(const QString &path, const char *interface, const char *method, const QVariantList &args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kBusService, path, interface, method);
        call.setArguments(args);
        QDBusPendingCallWatcher watcher(client.asyncCall(call));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 60000)) << method;
        return watcher.reply();
    }
    QDBusMessage App(const char *method, const QVariantList &args = {})
    {
        return Call(kBusPath, kBusInterface, method, args);
    }
    QVariant Value(const QDBusMessage &reply)
    {
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }
    QString ObjectPath(const QDBusMessage &reply) { return Value(reply).value<QDBusObjectPath>().path(); }
    // An empty folder of that name under the test's root.
    QString Folder(const QString &name)
    {
        QString folder = QString::fromStdString(testing_support::testRoot()) + "/" + name;
        QDir(folder).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }
    // A new profile "Uploading.wcp" in Folder, made over the bus, that uploads to a server every hour: FTP on.
    QString UploadingProfile(const QString &folder)
    {
        QString uploading = folder + "/Uploading.wcp";
        EXPECT_TRUE(Value(App("NewUserProfile", {uploading})).toBool());
        TUserProfile &p = CurrentProfile();
        p.FTPUploadType = 0;
        p.FTPUploadInterval = 3600;
        p.SetFTPServer("ftp.example.test");
        window->Action("actToolsFTPToggle")->trigger();
        return uploading;
    }
    QDBusMessage Get(const QString &path, const char *interface, const char *name)
    {
        return Call(path, kProperties, "Get", {QString::fromLatin1(interface), QString::fromLatin1(name)});
    }
    QVariant Property(const QString &path, const char *interface, const char *name)
    {
        return Value(Get(path, interface, name)).value<QDBusVariant>().variant();
    }
    QDBusMessage Set(const QString &path, const char *interface, const char *name, const QVariant &value)
    {
        return Call(
            path, kProperties, "Set",
            {QString::fromLatin1(interface), QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(value))});
    }
    QDBusMessage SetSetting(const char *name, const QVariant &value)
    {
        return Set(kBusSettingsPath, kBusSettingsInterface, name, value);
    }

    std::unique_ptr<TVigiloWindow> window;
    QDBusConnection client{QString()};
};

TEST_F(VigiloBusTest, TheWindowTheCameraAndTheProfileAnswerOverTheBus)
{
    // Position and size: each edge read and written on its own; the others stay.
    window->setGeometry(100, 120, 640, 480);
    const QRect before = window->geometry();
    EXPECT_EQ(Value(App("Left")).toInt(), before.x());
    EXPECT_EQ(Value(App("Width")).toInt(), before.width());
    Value(App("SetWidth", {700}));
    Value(App("SetTop", {150}));
    EXPECT_EQ(window->geometry().width(), 700);
    EXPECT_EQ(window->geometry().y(), 150);
    EXPECT_EQ(window->geometry().x(), before.x());
    EXPECT_EQ(Value(App("Height")).toInt(), window->geometry().height());
    // Bounds far off or larger than the screens keep the window on them, no larger than they are.
    const QRect screens = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto &[edge, value] : std::vector<std::pair<const char *, int>>{{"SetLeft", 2147483647},
                                                                               {"SetTop", 2147483647},
                                                                               {"SetWidth", 100000},
                                                                               {"SetWidth", 2147483647},
                                                                               {"SetHeight", -2147483647 - 1},
                                                                               {"SetLeft", -2147483647 - 1}}) {
        SCOPED_TRACE(std::string(edge) + " " + std::to_string(value));
        Value(App(edge, {value}));
        const QRect now = window->geometry();
        EXPECT_TRUE(screens.contains(now.topLeft())) << now.x() << "," << now.y();
        EXPECT_LE(now.width(), screens.width());
        EXPECT_LE(now.height(), screens.height());
        EXPECT_GE(now.height(), 1);
    }

    EXPECT_EQ(Value(App("DeviceNames")).toStringList(), (QStringList{"Synthetic camera", "Second camera"}));
    EXPECT_EQ(Value(App("DefaultDevice")).toInt(), 0);

    Value(App("SetProgressBar", {true}));
    EXPECT_TRUE(Value(App("ProgressBar")).toBool());
    Value(App("ProgressBarPosition", {40}));

    // Disconnecting is told to every listener, the bus's too.
    TBusSignals heard;
    ASSERT_TRUE(client.connect(kBusService, kBusPath, kBusInterface, "OnDeviceDisconnect", &heard,
                               SLOT(Disconnected(QString, int))));
    ASSERT_TRUE(Value(App("DeviceConnected")).toBool());
    Value(App("DisconnectDevice"));
    EXPECT_FALSE(IsCameraConnected());
    EXPECT_FALSE(Value(App("DeviceConnected")).toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.disconnects.isEmpty(); }, 60000));
    EXPECT_EQ(heard.disconnects.front(), "Synthetic camera 0");
    // Connecting is told as well, whichever member connects.
    ASSERT_TRUE(client.connect(kBusService, kBusPath, kBusInterface, "OnDeviceConnected", &heard,
                               SLOT(Connected(QString, int))));
    EXPECT_TRUE(Value(App("ConnectDefaultDevice")).toBool());
    EXPECT_TRUE(Value(App("ConnectToDevice", {1})).toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.connects.size() == 2; }, 60000));
    EXPECT_EQ(heard.connects, (QStringList{"Synthetic camera 0", "Second camera 1"}));

    // The profile calls switch the live profile; a name taken or missing is False, not an error.
    const QString folder = Folder("bus-profiles");
    const QString fresh = folder + "/Fresh.wcp";
    EXPECT_TRUE(Value(App("NewUserProfile", {fresh})).toBool());
    EXPECT_EQ(QFileInfo(QString::fromStdString(CurrentProfile().FileName())).fileName(), "Fresh.wcp");
    EXPECT_FALSE(Value(App("NewUserProfile", {fresh})).toBool()) << "the name is taken now";
    EXPECT_FALSE(Value(App("OpenUserProfileFile", {folder + "/Missing.wcp"})).toBool());
    EXPECT_TRUE(Value(App("OpenUserProfileFile", {fresh})).toBool());
}

// The program's start connects the default camera from the event loop after the window's first paint, so a call
// from outside may come before or after it. ConnectDefaultDevice answered False when the start had connected the
// camera a moment before: whichever comes first, the answer is True, and the camera is connected once.
class VigiloBusBeforeStart : public VigiloBusTest {
protected:
    VigiloBusBeforeStart() { startAtSetUp = false; }
};

TEST_F(VigiloBusBeforeStart, ConnectingTheConnectedCameraIsTrueWhicheverConnectsFirst)
{
    const auto connections = [] {
        const auto &lines = EventsList().Lines;
        return std::count(lines.begin(), lines.end(), "Camera Info:Camera connected is Synthetic camera");
    };
    ASSERT_FALSE(IsCameraConnected());
    EXPECT_TRUE(Value(App("ConnectDefaultDevice")).toBool()) << "the call first";
    ASSERT_TRUE(vigilo_test::ShowAndStart(*window));
    EXPECT_TRUE(IsCameraConnected());
    EXPECT_EQ(connections(), 1) << "the start found it connected";

    window->Action("actFileDisconnectCamera")->trigger();
    window->Action("actFileConnectCamera")->trigger();
    ASSERT_EQ(Capture().DeviceIndex(), 0);
    EXPECT_TRUE(Value(App("ConnectDefaultDevice")).toBool()) << "the camera connected first";
    EXPECT_TRUE(Value(App("ConnectToDevice", {0})).toBool());
    EXPECT_EQ(Capture().DeviceIndex(), 0);
    EXPECT_EQ(connections(), 2) << "connected by the call, then by the window, and not again";
}

TEST_F(VigiloBusTest, TheSettingsAreBusPropertiesThatApplyWhereTheyShow)
{
    const QString settings = ObjectPath(App("Settings"));
    EXPECT_EQ(settings, kBusSettingsPath);

    // Introspection names every option with its type and access.
    const QString xml = Value(Call(settings, "org.freedesktop.DBus.Introspectable", "Introspect")).toString();
    EXPECT_TRUE(xml.contains(R"(<property name="FrameRate" type="i" access="readwrite"/>)")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(<property name="FTPPassword" type="s" access="write"/>)"));
    EXPECT_TRUE(xml.contains(R"(<property name="TimersList" type="as" access="readwrite"/>)"));
    EXPECT_TRUE(xml.contains(R"(<property name="WebCamMode" type="i" access="readwrite"/>)"));

    CurrentProfile().FrameRate = 10;
    EXPECT_EQ(Property(settings, kBusSettingsInterface, "FrameRate").toInt(), 10);
    Value(SetSetting("FrameRate", 15));
    EXPECT_EQ(CurrentProfile().FrameRate, 15);
    EXPECT_EQ(Property(settings, kBusSettingsInterface, "FrameRate").toInt(), 15);

    // A value the option does not take changes nothing, and the caller hears why.
    const std::int32_t type = CurrentProfile().SaveFileType;
    EXPECT_EQ(SetSetting("SaveFileType", 7).errorMessage(), "SaveFileType takes 0 to 6, 8 to 10, 21 to 25 or 29");
    EXPECT_EQ(CurrentProfile().SaveFileType, type);

    Value(SetSetting("TimersList", QStringList{"1|08:00", "2|09:30"}));
    EXPECT_EQ(Property(settings, kBusSettingsInterface, "TimersList").toStringList(),
              (QStringList{"1|08:00", "2|09:30"}));

    // The password goes in, never out, and is kept scrambled.
    Value(SetSetting("FTPPassword", QStringLiteral("s3cret")));
    EXPECT_EQ(UnscramblePassword(CurrentProfile().FTPPassword()), "s3cret");
    EXPECT_NE(CurrentProfile().FTPPassword(), "s3cret");
    // Set here or typed in FTP Settings, a password is the same bytes (the profile's code page), or it is refused.
    Value(SetSetting("FTPPassword", QString::fromUtf8("p\u00e4ssw\u00f6rd")));
    EXPECT_EQ(UnscramblePassword(CurrentProfile().FTPPassword()), "p\xE4ssw\xF6rd");
    const std::string kept = CurrentProfile().FTPPassword();
    EXPECT_TRUE(SetSetting("FTPPassword", QString::fromUtf8("\u5bc6\u7801")).errorMessage().contains(
        QString::fromUtf8("these letters: \u5bc6 \u7801")));
    EXPECT_EQ(CurrentProfile().FTPPassword(), kept);

    // Hiding the gallery runs the window's own action.
    const QString pictures = QString::fromStdString(testing_support::testRoot()) + "/bus-gallery";
    ASSERT_TRUE(QDir().mkpath(pictures));
    CurrentProfile().GrabFolder = pictures.toStdString();
    Value(SetSetting("GalleryVisible", true));
    EXPECT_TRUE(window->Action("actViewGallery")->isChecked());
    Value(SetSetting("GalleryVisible", false));
    EXPECT_FALSE(window->Action("actViewGallery")->isChecked());

    const QVariantMap all =
        qdbus_cast<QVariantMap>(Value(Call(settings, kProperties, "GetAll", {QString(kBusSettingsInterface)})));
    EXPECT_EQ(all.value("FrameRate").toInt(), 15);
    EXPECT_FALSE(all.contains("FTPPassword"));
    EXPECT_TRUE(all.contains("Version"));

    // What cannot be done is an error reply that says why.
    struct TRefused {
        QDBusMessage reply;
        QString error;
    };
    const TRefused refused[] = {
        {Get(settings, kBusSettingsInterface, "NoSuchOption"), "No setting NoSuchOption"},
        {Get(settings, kBusSettingsInterface, "FTPPassword"), "FTPPassword can be written, not read"},
        {SetSetting("Version", QStringLiteral("9")), "Version can be read, not written"},
        {SetSetting("FrameRate", QStringLiteral("fast")), "FrameRate takes a value of type i"},
        {SetSetting("TimersList", 3), "TimersList takes a value of type as"},
    };
    for (const TRefused &r : refused) {
        EXPECT_EQ(r.reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(r.reply.errorMessage(), r.error);
    }
    EXPECT_EQ(CurrentProfile().FrameRate, 15);
}

// A setting takes over the bus what its page in the options dialogs takes: 70000 for the web server's port used to
// be stored, and the server listened on 4464. A value out of range is an error that says what the setting takes,
// and nothing changes.
TEST_F(VigiloBusTest, ASettingTakesWhatItsPageTakes)
{
    TUserProfile &p = CurrentProfile();
    p.LocalIPPort = 8080;
    p.FTPTimeout = 30;
    p.BorderWidth = 2;
    p.FrameRate = 15;
    p.SetFTPPort("21");
    const struct {
        const char *name;
        QVariant value;
        const char *error;
    } refused[] = {
        {"LocalIPPort", 70000, "LocalIPPort takes a value from 1 to 65535"},
        {"LocalIPPort", 0, "LocalIPPort takes a value from 1 to 65535"},
        {"FTPPort", QStringLiteral("70000"), "FTPPort takes a port number from 1 to 65535"},
        {"FTPPort", QStringLiteral("21a"), "FTPPort takes a port number from 1 to 65535"},
        {"FTPTimeout", 5, "FTPTimeout takes a value from 10 to 120"},
        {"BorderWidth", 11, "BorderWidth takes a value from 1 to 10"},
        {"FrameRate", -15, "FrameRate takes a value from 1 to 50"},
        {"AudioBits", 12, "AudioBits takes 8 or 16"},
        {"FTPFileName", QStringLiteral("cam?.jpg"), "FTPFileName takes a file name without any of \" * / : < > ? \\ |"},
        // Those no page edits take what the code that uses them does.
        {"ResX", -640, "ResX takes a value from 0 to 16384"},
        {"CaptionHeight", 2000000000, "CaptionHeight takes a value from 0 to 16384"},
        {"ScaleWidth", -1, "ScaleWidth takes a value from 0 to 16384"},
        {"ScalePercent", 0, "ScalePercent takes a value from 10 to 400"},
        {"VAlign", 7, "VAlign takes 0 or 1"},
        {"FilterIndex", 26, "FilterIndex takes a value from 0 to 25"},
        {"GalleryWidth", -145, "GalleryWidth takes a value from 0 to 16384"},
        {"GalleryAlignment", 9, "GalleryAlignment takes a value from 1 to 4"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const QVariant before = Property(kBusSettingsPath, kBusSettingsInterface, c.name);
        const QDBusMessage reply = SetSetting(c.name, c.value);
        EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
        EXPECT_EQ(reply.errorMessage(), c.error);
        EXPECT_EQ(Property(kBusSettingsPath, kBusSettingsInterface, c.name), before);
    }
    Value(SetSetting("LocalIPPort", 65535));
    Value(SetSetting("FTPPort", QStringLiteral("2121")));
    EXPECT_EQ(p.LocalIPPort, 65535);
    EXPECT_EQ(p.FTPPort(), "2121");
}

// The server list used to show each stored password (scrambled bytes) as it is, and a client that wrote the list
// back made those bytes the password: the next log-in failed. The list shows a password as a marker; the marker
// written back keeps the stored password, a new text is a new password, kept as the upload page keeps one.
TEST_F(VigiloBusTest, AServerListReadAndWrittenBackKeepsItsPasswords)
{
    auto block = [](const std::string &name, const std::string &password) {
        return TStrings{"<" + name + ">", "Location=" + name + ".example.test",
                        "Username=cam",   "Password=" + password,
                        "Dir=/",          "Port=21",
                        "Rename=1",       "Proxy=",
                        "UseProxy=0",     "ImageName=cam.jpg",
                        "</" + name + ">"};
    };
    TUserProfile &p = CurrentProfile();
    const std::string home = ScramblePassword("s3cret\n2");
    p.FTPServerList = block("Home", home);
    for (const std::string &line : block("Work", ""))
        p.FTPServerList.push_back(line);
    const TStrings stored = p.FTPServerList;

    QStringList shown = Property(kBusSettingsPath, kBusSettingsInterface, "FTPServerList").toStringList();
    EXPECT_EQ(shown.filter("Password="), (QStringList{"Password=********", "Password="}));
    Value(SetSetting("FTPServerList", shown));
    EXPECT_EQ(p.FTPServerList, stored) << "written back as read, the list is the same";

    shown[shown.indexOf("Password=")] = "Password=w0rk";
    shown.append(QStringList{"<Lab>", "Password=********", "</Lab>"});
    Value(SetSetting("FTPServerList", shown));
    const std::string work = ServerBlockValue(p.FTPServerList, 11, 3);
    EXPECT_NE(work, "w0rk") << "a new password is not kept as it is";
    EXPECT_EQ(RecallPassword(work), "w0rk");
    EXPECT_EQ(ServerBlockValue(p.FTPServerList, 0, 3), home);
    EXPECT_EQ(p.FTPServerList[23], "Password=") << "a marker without a stored password keeps none";
}

// A text setting over the bus is kept in the profile's code page (Windows-1252): one that code page holds reads back
// as it was set, reaches the caption painter as it was set and is the same after the profile is saved and opened
// again; one with letters it lacks fails with the letters named and changes nothing (it used to be kept as UTF-8
// bytes and every picture read "ÅÃ³dÅº"). A folder of this computer keeps any letter, as the file system spells it.
TEST_F(VigiloBusTest, TextSettingsAreKeptAsSetOrRefusedWithTheLettersNamed)
{
    const QString grabs = Folder(QString::fromUtf8("Фото 東京"));
    TUserProfile &p = CurrentProfile();
    p.UseCaption = true;
    Value(SetSetting("Caption", QStringLiteral("Before")));
    Value(SetSetting("FTPDirectory", QStringLiteral("/before")));
    Value(SetSetting("RasUserName", QStringLiteral("before")));
    const struct {
        const char *name;
        QString value;
        const char *lacking; // nothing: kept
    } cases[] = {
        {"Caption", QString::fromUtf8("Мой сад"), "М о й с а д"},
        {"Caption", QString::fromUtf8("Łódź nocą"), "Ł ź ą"},
        {"Caption", QString::fromUtf8("東京 cam"), "東 京"},
        {"Caption", QString::fromUtf8("Café crème à Noël €"), nullptr},
        {"FTPDirectory", QString::fromUtf8("/Łódź"), "Ł ź"},
        {"FTPDirectory", QString::fromUtf8("/été"), nullptr},
        {"RasUserName", QString::fromUtf8("Иван"), "И в а н"},
        {"FTPServerList", QString::fromUtf8("<Łódź>"), "Ł ź"},
        {"GrabFolder", grabs, nullptr},
    };
    std::map<std::string, QVariant> expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const QVariant value =
            c.name == std::string("FTPServerList") ? QVariant(QStringList{c.value}) : QVariant(c.value);
        const QVariant before = Property(kBusSettingsPath, kBusSettingsInterface, c.name);
        const QDBusMessage reply = SetSetting(c.name, value);
        if (c.lacking) {
            EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
            EXPECT_TRUE(reply.errorMessage().startsWith(
                QString::fromUtf8("The profile's ") + c.name + QString::fromUtf8(" cannot hold these letters: ") +
                QString::fromUtf8(c.lacking) + ".\nIts code page, windows-1252, holds only "))
                << reply.errorMessage().toStdString();
            EXPECT_EQ(Property(kBusSettingsPath, kBusSettingsInterface, c.name), before);
        } else {
            Value(reply);
            EXPECT_EQ(Property(kBusSettingsPath, kBusSettingsInterface, c.name), value);
            expected[c.name] = value;
        }
    }
    EXPECT_EQ(CaptionText(p), QString::fromUtf8("Café crème à Noël €"));
    EXPECT_EQ(p.Caption, "Caf\xe9 cr\xe8me \xe0 No\xebl \x80") << "single bytes of the code page";
    EXPECT_EQ(p.RasUserName, "before");
    EXPECT_EQ(p.GrabFolder, grabs.toStdString()) << "the folder as the file system spells it";

    SaveCurrentProfile();
    const QString file = QString::fromStdString(p.FileName());
    EXPECT_TRUE(camera_test::FileBytes(file).contains("Caf\xe9 cr\xe8me"));
    ASSERT_TRUE(Value(App("OpenUserProfileFile", {file})).toBool());
    for (const auto &[name, value] : expected)
        EXPECT_EQ(Property(kBusSettingsPath, kBusSettingsInterface, name.c_str()), value) << name;
    EXPECT_EQ(CaptionText(CurrentProfile()), QString::fromUtf8("Café crème à Noël €"));
}

// Upload Now clicked by a client meets a server certificate no authority vouches for: nobody at the screen is asked
// to trust it, when the call has long ended either; the upload is skipped and the events say how to trust it.
TEST_F(VigiloBusTest, UploadNowClickedOverTheBusNeverAsksToTrustACertificate)
{
    OwnCertificateFtpServer nas;
    std::string error;
    ASSERT_TRUE(nas.start(error, {{"cam", "secret"}})) << error;
    TUserProfile &p = CurrentProfile();
    const bool uploading = std::exchange(p.FTPUploadEnable, false);
    p.SetFTPServer("127.0.0.1");
    p.SetFTPPort(std::to_string(nas.server.port()));
    p.SetFTPUserName("cam");
    p.SetFTPPassword(ScramblePassword("secret"));
    EventsList().Lines.clear();
    testing_support::ScriptedPrompter prompts; // any question fails the test

    const QString item = ObjectPath(App("Menu", {QStringLiteral("Tools|Upload Now")}));
    // The click answers once the upload is skipped, with the server's refusal.
    const QDBusMessage reply = Call(item, kBusMenuItemInterface, "Click");
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(reply.errorMessage().contains("certificate")) << reply.errorMessage().toStdString();
    EXPECT_TRUE(camera_test::AnyLineStartsWith("Upload Info:The upload is skipped. To trust this certificate"));
    EXPECT_EQ(CurrentServerValue(p, kCertificateKey), "");
    p.SetFTPPort("21");
    p.FTPUploadEnable = uploading;
}

TEST_F(VigiloBusTest, MenuItemsAreObjectsWhoseClicksComeBackAsSignals)
{
    const QString view = ObjectPath(App("Menu", {QStringLiteral("&View")}));
    EXPECT_EQ(ObjectPath(App("Menu", {QStringLiteral("View")})), view) << "one object per item";
    EXPECT_EQ(Property(view, kBusMenuItemInterface, "Caption").toString(), "&View");
    const int count = Property(view, kBusMenuItemInterface, "SubItemCount").toInt();
    ASSERT_GE(count, 2);

    const QString added = ObjectPath(Call(view, kBusMenuItemInterface, "InsertSubItem", {1}));
    Value(Set(added, kBusMenuItemInterface, "Caption", QStringLiteral("From the &bus")));
    Value(Set(added, kBusMenuItemInterface, "Tag", 42));
    Value(Set(added, kBusMenuItemInterface, "ShortCut", QStringLiteral("Ctrl+F9")));
    EXPECT_EQ(Property(added, kBusMenuItemInterface, "MenuIndex").toInt(), 1);
    EXPECT_EQ(ObjectPath(Call(view, kBusMenuItemInterface, "SubItem", {1})), added);

    TBusSignals heard;
    ASSERT_TRUE(client.connect(kBusService, added, kBusMenuItemInterface, "Clicked", &heard, SLOT(Clicked(int))));
    Value(Call(added, kBusMenuItemInterface, "SetClickHandler"));
    QMenu *viewMenu = nullptr;
    for (QAction *a : window->menuBar()->actions())
        if (a->text() == "&View")
            viewMenu = a->menu();
    ASSERT_TRUE(viewMenu);
    QAction *action = viewMenu->actions().at(1);
    EXPECT_EQ(action->text(), "From the &bus");
    EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+F9"));
    action->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.clicks.empty(); }, 60000));
    EXPECT_EQ(heard.clicks, std::vector<int>{42});

    // The program's own items keep their handlers; their click runs the window's command.
    const QString toolbar = ObjectPath(App("Menu", {QStringLiteral("View|Main")}));
    const QDBusMessage refused = Call(toolbar, kBusMenuItemInterface, "SetClickHandler");
    EXPECT_EQ(refused.errorMessage(), "IntfMenuItem cannot change pre-defined menu handlers.");
    const bool before = window->Action("actViewMainToolBar")->isChecked();
    Value(Call(toolbar, kBusMenuItemInterface, "Click"));
    EXPECT_NE(window->Action("actViewMainToolBar")->isChecked(), before);

    // Items of its own, two levels deep, that a client was handed.
    const QString sub = ObjectPath(Call(added, kBusMenuItemInterface, "InsertSubItem", {0}));
    const QString subSub = ObjectPath(Call(sub, kBusMenuItemInterface, "InsertSubItem", {0}));
    Value(Call(added, kBusMenuItemInterface, "DeleteMenu"));
    EXPECT_EQ(viewMenu->actions().size(), count);
    EXPECT_EQ(Property(view, kBusMenuItemInterface, "SubItemCount").toInt(), count);
    // The deleted item and the items below it answer no more: their paths are gone from the bus.
    for (const QString &gone : {added, sub, subSub}) {
        for (const char *member : {"Click", "SetClickHandler", "DeleteMenu"})
            EXPECT_EQ(Call(gone, kBusMenuItemInterface, member).errorName(), "org.freedesktop.DBus.Error.UnknownObject")
                << gone.toStdString() << " " << member;
        EXPECT_EQ(Get(gone, kBusMenuItemInterface, "Caption").errorName(), "org.freedesktop.DBus.Error.UnknownObject")
            << gone.toStdString();
    }

    // An item reads the state its action has now, not the one it had when the program started.
    CurrentProfile().LocalIPPort = ClosedPort();
    const QString fastCam = ObjectPath(App("Menu", {QStringLiteral("Tools|Fast Cam On/Off")}));
    QAction *fastCamAction = window->Action("actToolsFastCam");
    ASSERT_FALSE(fastCamAction->isChecked());
    {
        // The user switches the server on from the window; the first time it says what the server is.
        testing_support::ScriptedPrompter prompts;
        prompts.expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
        fastCamAction->trigger();
    }
    ASSERT_TRUE(fastCamAction->isChecked()) << "the server is on";
    EXPECT_TRUE(Property(fastCam, kBusMenuItemInterface, "Checked").toBool());
    fastCamAction->trigger();
    EXPECT_FALSE(Property(fastCam, kBusMenuItemInterface, "Checked").toBool());

    const QDBusMessage none = App("Menu", {QStringLiteral("No|Such")});
    EXPECT_EQ(none.errorMessage(), "No|Such does not exist!");
    EXPECT_EQ(EventsList().Lines.back(), "Automation Error:No|Such does not exist!");
    EXPECT_EQ(Call(view, kBusMenuItemInterface, "SubItem", {count + 5}).errorMessage(),
              QStringLiteral("There is no sub-item number %1").arg(count + 5));
    EXPECT_EQ(Call(view, kBusMenuItemInterface, "InsertSubItem", {count + 5}).type(), QDBusMessage::ErrorMessage);
}

TEST_F(VigiloBusTest, TheAddInsCountWhatTheProgramLoaded)
{
    const QString addIns = ObjectPath(App("AddIns"));
    EXPECT_EQ(addIns, kBusAddInsPath);
    EXPECT_EQ(Value(Call(addIns, kBusAddInsInterface, "Count")).toInt(),
              static_cast<int>(window->Automation->Server().AddIns().Items.size()));
    EXPECT_EQ(Call(addIns, kBusAddInsInterface, "AddIn", {-1}).errorMessage(), "There is no add-in number -1");
}

// Every window of the program that shows on the screen, but the main window; each is closed again at once, so that
// a call that opened one does not wait for an answer that never comes.
class TShownWindows : public QObject {
public:
    explicit TShownWindows(QWidget &main) : main_(main) { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = event->type() == QEvent::Show ? qobject_cast<QWidget *>(watched) : nullptr;
        if (!widget || !widget->isWindow() || widget == &main_ || widget->testAttribute(Qt::WA_DontShowOnScreen) ||
            widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
            return false;
        shown << (widget->windowTitle().isEmpty() ? widget->metaObject()->className() : widget->windowTitle());
        QPointer<QWidget> window(widget);
        QTimer::singleShot(0, [window] {
            if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                dialog->reject();
            else if (window)
                window->close();
        });
        return false;
    }
    QStringList shown;

private:
    QWidget &main_;
};

// An interface as its introspection describes it.
struct TBusInterface {
    struct TMethod {
        QString name;
        QStringList in;
    };
    struct TProperty {
        QString name, type, access;
    };
    std::vector<TMethod> methods;
    std::vector<TProperty> properties;
};

TBusInterface Describe(const QString &xml, const char *interface)
{
    TBusInterface found;
    QXmlStreamReader reader(xml);
    bool inside = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto a = reader.attributes();
        if (reader.isStartElement() && reader.name() == QLatin1String("interface"))
            inside = a.value("name") == QLatin1String(interface);
        else if (inside && reader.isStartElement() && reader.name() == QLatin1String("method"))
            found.methods.push_back({a.value("name").toString(), {}});
        else if (inside && reader.isStartElement() && reader.name() == QLatin1String("arg") &&
                 a.value("direction") != QLatin1String("out") && !found.methods.empty())
            found.methods.back().in << a.value("type").toString();
        else if (inside && reader.isStartElement() && reader.name() == QLatin1String("property"))
            found.properties.push_back(
                {a.value("name").toString(), a.value("type").toString(), a.value("access").toString()});
    }
    return found;
}

// The program as `main` starts it (its services, the window joined to its dialogs) with a prompter that fails the
// test on anything it is asked to show. The gallery is hidden and its folder gone, there is no upload server to
// reach, and the program's object is on the private bus.
class VigiloBusProgram : public VigiloBusTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        InstallVigiloProgram(plat::services(), true);
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        TUserProfile &p = CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.ConnectAtStart = true;
        p.GalleryVisible = false;
        p.AutoLoadGallery = false;
        p.SetFTPServer("127.0.0.1");
        p.SetFTPPort(std::to_string(ClosedPort()));
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{});
        joins = JoinVigiloWindow(*window);
        ASSERT_TRUE(vigilo_test::ShowAndStart(*window));
        ASSERT_TRUE(window->Automation->Bus()) << "the program's object is on the bus";
        shown = std::make_unique<TShownWindows>(*window);
        missing = QString::fromStdString(testing_support::testRoot()) + "/no-such-folder";
        p.GrabFolder = missing.toStdString();
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        shown.reset();
        // The joins hold the window: they go first, as in the program's main.
        joins = {};
        VigiloBusTest::TearDown();
        prompts.reset();
    }
    TBusInterface Interface(const QString &path, const char *interface)
    {
        return Describe(Value(Call(path, "org.freedesktop.DBus.Introspectable", "Introspect")).toString(), interface);
    }
    // Calls every method of the interface with plain arguments (Arguments gives some of their own); each one must
    // answer, with a value or an error.
    void CallEveryMethod(const QString &path, const char *interface,
                         const std::map<QString, QVariantList> &arguments = {})
    {
        const auto methods = Interface(path, interface).methods;
        ASSERT_FALSE(methods.empty()) << path.toStdString();
        for (const auto &method : methods) {
            SCOPED_TRACE(method.name.toStdString());
            QVariantList args;
            if (auto given = arguments.find(method.name); given != arguments.end())
                args = given->second;
            else
                for (const QString &type : method.in)
                    args << (type == "s" ? QVariant(QStringLiteral("x")) : type == "b" ? QVariant(true) : QVariant(0));
            const QDBusMessage reply = Call(path, interface, method.name.toLatin1().constData(), args);
            EXPECT_NE(reply.type(), QDBusMessage::InvalidMessage);
        }
    }

    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    TVigiloJoins joins;
    std::unique_ptr<TShownWindows> shown;
    QString missing;
};

// Each member of each object, then each setting read and written back: nothing shows on the program's screen, and
// every call answers.
TEST_F(VigiloBusProgram, NoMemberOfAnyObjectShowsAWindow)
{
    const QString folder = QString::fromStdString(testing_support::testRoot()) + "/sweep";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString taken = folder + "/Taken.wcp";
    QFile(taken).open(QIODevice::WriteOnly);
    // The profile calls are given names that change nothing: a name taken for a new one, a missing one to open.
    CallEveryMethod(kBusPath, kBusInterface,
                    {{"NewUserProfile", {taken}},
                     {"OpenUserProfileFile", {folder + "/Missing.wcp"}},
                     {"SetVisible", {true}},
                     {"CaptureFrame", {QString()}}});

    const QString settings = ObjectPath(App("Settings"));
    const auto properties = Interface(settings, kBusSettingsInterface).properties;
    ASSERT_GT(properties.size(), 100u);
    for (const auto &property : properties) {
        SCOPED_TRACE(property.name.toStdString());
        const QByteArray name = property.name.toLatin1();
        if (property.access == "write") {
            Set(settings, kBusSettingsInterface, name.constData(), QStringLiteral("x"));
            continue;
        }
        const QVariant value = Property(settings, kBusSettingsInterface, name.constData());
        if (property.access == "readwrite")
            Set(settings, kBusSettingsInterface, name.constData(),
                property.type == "as" ? QVariant(qdbus_cast<QStringList>(value)) : value);
    }
    Call(settings, kProperties, "GetAll", {QString(kBusSettingsInterface)});

    const QString addIns = ObjectPath(App("AddIns"));
    CallEveryMethod(addIns, kBusAddInsInterface);

    // An item of its own under AddIns, every member on it (its deletion last), every property of a program item.
    const QString added =
        ObjectPath(Call(ObjectPath(App("Menu", {QStringLiteral("View")})), kBusMenuItemInterface, "AddSubItem"));
    auto members = Interface(added, kBusMenuItemInterface).methods;
    std::stable_partition(members.begin(), members.end(), [](const auto &m) { return m.name != "DeleteMenu"; });
    for (const auto &method : members)
        Call(added, kBusMenuItemInterface, method.name.toLatin1().constData(),
             method.in.isEmpty() ? QVariantList{} : QVariantList{0});
    const QString file = ObjectPath(App("Menu", {QStringLiteral("File")}));
    for (const auto &property : Interface(file, kBusMenuItemInterface).properties)
        Property(file, kBusMenuItemInterface, property.name.toLatin1().constData());

    EXPECT_EQ(shown->shown, QStringList{});
    EXPECT_TRUE(prompts->seen().empty());
}

// What would have asked the user instead is an error that names the problem, and nothing changes.
TEST_F(VigiloBusProgram, WhatWouldAskTheUserIsAnErrorThatSaysWhy)
{
    const QString settings = ObjectPath(App("Settings"));
    const QString other = missing + "-too";
    const QString options = ObjectPath(App("Menu", {QStringLiteral("Tools|Program Options")}));
    const QString gone = missing + "/";
    CurrentProfile().DeviceName.clear();
    const struct {
        const char *call;
        QDBusMessage reply;
        QString error;
    } cases[] = {
        {"SetGallery", App("SetGallery", {true}), "The gallery folder " + gone + " does not exist"},
        {"GalleryVisible", SetSetting("GalleryVisible", true), "The gallery folder " + gone + " does not exist"},
        {"GrabFolder", SetSetting("GrabFolder", other), "The gallery folder " + other + "/ does not exist"},
        {"BrowseForFolderDlg", App("BrowseForFolderDlg", {QStringLiteral("/"), QStringLiteral("Pick one")}),
         "BrowseForFolderDlg would have shown the folder chooser \"Pick one\"; a call over the bus shows nothing on "
         "the screen"},
        {"ConnectDefaultDevice", App("ConnectDefaultDevice"), "The profile names no camera"},
        {"Program Options", Call(options, kBusMenuItemInterface, "Click"),
         "Click would have shown the window \"Program Options\"; a call over the bus shows nothing on the screen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(c.reply.errorMessage(), c.error);
    }
    EXPECT_FALSE(window->Action("actViewGallery")->isChecked());
    EXPECT_EQ(CurrentProfile().GrabFolder, missing.toStdString());
    EXPECT_EQ(shown->shown, QStringList{});
    EXPECT_TRUE(prompts->seen().empty());
}

// What a click could change: every command's check mark and state, the camera, the picture server, the security
// mode, the upload timer, the profile's options the commands write, and the windows on the screen.
std::map<std::string, std::string> ProgramState(TVigiloWindow &window)
{
    std::map<std::string, std::string> state;
    for (const QAction *a : window.findChildren<QAction *>())
        if (!a->objectName().isEmpty())
            state["action " + a->objectName().toStdString()] =
                std::string(a->isChecked() ? "checked" : "") + (a->isEnabled() ? " enabled" : "");
    state["camera"] = std::to_string(Capture().DeviceIndex());
    state["picture server"] = std::to_string(window.Features().FastCam.Checked());
    state["security mode"] = std::to_string(window.Features().Security.Checked());
    state["upload timer"] = std::to_string(window.Timer.TimerMain.enabled());
    const TUserProfile &p = CurrentProfile();
    state["profile"] = std::to_string(p.FTPUploadEnable) + " " + p.GrabFolder + " " + std::to_string(p.GalleryVisible) +
                       " " + p.DeviceName + " " + std::to_string(p.FilterIndex) + " " + std::to_string(p.WebCamMode);
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            state["shown " + w->windowTitle().toStdString()] = w->metaObject()->className();
    return state;
}

// A click over the bus on an item whose command needs the screen (a window, a folder chooser, its own menu, another
// program) is refused with what it would have shown, before it changes anything. The security mode connected the
// camera before its set-up dialog was refused, and with the camera connected the refused dialog's "are you sure?"
// kept it open unseen, holding the call and the program; the gallery switched itself on before its missing folder
// was asked for; a menu of items popped up on the user's screen and the call answered that all went well.
TEST_F(VigiloBusProgram, AClickThatNeedsTheScreenIsRefusedBeforeItChangesAnything)
{
    const std::string chooser = R"(the folder chooser "Select a folder for the Gallery")";
    const std::string tessel = QCoreApplication::applicationDirPath().toStdString() + "/tessel";
    const struct {
        const char *path;
        bool camera;
        std::string shown;
    } cases[] = {
        {"Tools|Security Mode On/Off", false, R"(the window "Security Camera Wizard")"},
        {"Tools|Security Mode On/Off", true, R"(the window "Security Camera Wizard")"},
        {"View|Show/Hide Gallery", true, chooser},
        {"View|Refresh Gallery", false, chooser},
        {"View|Gallery Folder", true, chooser},
        {"Edit|Image Save Filters", true, R"(the menu "Image Save Filters")"},
        {"View|Cameras", true, R"(the menu "Cameras")"},
        {"Edit|Upload Schedule Timer", true, R"(the window "Timer Schedule Editor")"},
        {"Settings|FTP Settings", false, R"(the window "Program Options")"},
        {"Settings|Security Cam Settings", true, R"(the window "Security Camera Options")"},
        {"Help|Setup Wizard...", true, R"(the window "Setup Wizard")"},
        {"File|Make HTML", true, "the program \"" + tessel + "\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.camera ? " with the camera" : " without a camera"));
        if (c.camera != IsCameraConnected())
            window->Action(c.camera ? "actFileConnectCamera" : "actFileDisconnectCamera")->trigger();
        ASSERT_EQ(IsCameraConnected(), c.camera);
        const auto before = ProgramState(*window);
        const std::vector<std::string> lines = EventsList().Lines;
        const QString item = ObjectPath(App("Menu", {QString::fromLatin1(c.path)}));
        const QDBusMessage reply = Call(item, kBusMenuItemInterface, "Click");
        EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.AccessDenied");
        EXPECT_EQ(reply.errorMessage().toStdString(),
                  "Click would have shown " + c.shown + "; a call over the bus shows nothing on the screen");
        QApplication::processEvents();
        EXPECT_EQ(ProgramState(*window), before);
        EXPECT_EQ(EventsList().Lines, lines) << "nothing was done to tell";
    }
    EXPECT_EQ(shown->shown, QStringList{});
    EXPECT_TRUE(prompts->seen().empty());
}

// The answer to a click says what its command did. Fast Cam used to answer AccessDenied ("would have shown the
// message ...") while it started the server: its notice goes to the events list now, where a caller follows the
// program, and the click succeeds; a server that cannot listen answers with the reason. A disabled item is not run
// and says so (it answered success), and an item whose command the window deleted since (it fills its camera menu
// again as cameras come and go) says so too: its click used to run the deleted command.
TEST_F(VigiloBusProgram, AClickAnswersWhatItsCommandDid)
{
    TUserProfile &p = CurrentProfile();
    p.IPAddress = "0.0.0.0";
    p.IPLookupHost.clear();
    p.LocalIPPort = ClosedPort();
    const QString fastCam = ObjectPath(App("Menu", {QStringLiteral("Tools|Fast Cam On/Off")}));
    Value(Call(fastCam, kBusMenuItemInterface, "Click"));
    EXPECT_TRUE(window->Action("actToolsFastCam")->isChecked());
    EXPECT_TRUE(camera_test::AnyLineStartsWith(
        "Automation Info:Dara Dad is a highly advanced feature for experienced and power users."));
    QTcpSocket browser;
    browser.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(p.LocalIPPort));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.state() == QAbstractSocket::ConnectedState; }, 10000));
    browser.write("GET / HTTP/1.0\r\n\r\n");
    QByteArray answer;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            answer += browser.readAll();
            return browser.state() == QAbstractSocket::UnconnectedState;
        },
        20000));
    answer += browser.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200") || answer.startsWith("HTTP/1.0 200")) << answer.left(200).data();
    EXPECT_TRUE(answer.contains("\r\n\r\n\xFF\xD8")) << "a JPEG picture";
    Value(Call(fastCam, kBusMenuItemInterface, "Click"));
    EXPECT_FALSE(window->Action("actToolsFastCam")->isChecked());

    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4));
    p.LocalIPPort = taken.serverPort();
    p.IPAddress = "127.0.0.1";
    const QDBusMessage failed = Call(fastCam, kBusMenuItemInterface, "Click");
    EXPECT_EQ(failed.errorName(), "org.freedesktop.DBus.Error.Failed");
    EXPECT_TRUE(failed.errorMessage().startsWith(QStringLiteral("Dara Dad could not listen on port %1 - ").arg(p.LocalIPPort)))
        << failed.errorMessage().toStdString();
    EXPECT_FALSE(window->Action("actToolsFastCam")->isChecked());

    ASSERT_TRUE(IsCameraConnected());
    const std::size_t lines = EventsList().Lines.size();
    EXPECT_EQ(Call(ObjectPath(App("Menu", {QStringLiteral("File|Connect Default Camera")})), kBusMenuItemInterface,
                   "Click")
                  .errorMessage(),
              R"(The menu item "Connect Default Camera" is disabled)");
    EXPECT_EQ(EventsList().Lines.size(), lines);

    const QString camera = ObjectPath(App("Menu", {QStringLiteral("View|Cameras|Synthetic camera")}));
    window->Action("actFileDisconnectCamera")->trigger();
    EXPECT_EQ(Call(camera, kBusMenuItemInterface, "Click").errorMessage(),
              R"(The menu item "Synthetic camera" is no longer in the menu)");
    EXPECT_FALSE(IsCameraConnected());
    EXPECT_EQ(shown->shown, QStringList{});
    EXPECT_TRUE(prompts->seen().empty());
}

// ResX and ResY over the bus used to be kept while the synthetic camera went on at 320 x 240. A size the camera
// offers is taken at once: one side waits for the other, and the pictures then have that size. A side that no
// offered size has is refused with the sizes there are, and nothing changes.
TEST_F(VigiloBusProgram, AFrameSizeSetOverTheBusIsTheSizeOfThePictures)
{
    const QString folder = QString::fromStdString(testing_support::testRoot()) + "/sizes";
    ASSERT_TRUE(QDir().mkpath(folder));
    int pictures = 0;
    auto captured = [&] {
        const QString file = folder + QStringLiteral("/picture%1.jpg").arg(++pictures);
        EXPECT_TRUE(Value(App("CaptureFrame", {file})).toBool());
        return QImage(file).size();
    };
    EXPECT_EQ(captured(), QSize(320, 240));
    Value(SetSetting("ResX", 640));
    EXPECT_EQ(captured(), QSize(320, 240)) << "640 x 240 is no size of the camera's: it waits for the height";
    Value(SetSetting("ResY", 480));
    EXPECT_EQ(captured(), QSize(640, 480));
    EXPECT_EQ(Property(kBusSettingsPath, kBusSettingsInterface, "ResX").toInt(), 640);
    EXPECT_EQ(Property(kBusSettingsPath, kBusSettingsInterface, "ResY").toInt(), 480);

    const struct {
        const char *name;
        int value;
        const char *error;
    } refused[] = {
        {"ResX", 1000, "ResX takes 0 or a width the camera offers: 160, 320 or 640"},
        {"ResY", 600, "ResY takes 0 or a height the camera offers: 120, 240 or 480"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        const QDBusMessage reply = SetSetting(r.name, r.value);
        EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
        EXPECT_EQ(reply.errorMessage(), r.error);
    }
    EXPECT_EQ(QSize(CurrentProfile().ResX, CurrentProfile().ResY), QSize(640, 480));
    EXPECT_EQ(captured(), QSize(640, 480));
    Value(SetSetting("ResY", 120));
    Value(SetSetting("ResX", 160));
    EXPECT_EQ(captured(), QSize(160, 120));
    EXPECT_EQ(shown->shown, QStringList{});
}

// An outside caller switches from a profile that uploads over a kept connection to one that does not upload: the
// connection ends with a QUIT the server reads before the socket closes, not dropped by the switch's own FTP off
// while that QUIT is on its way.
TEST_F(VigiloBusProgram, AProfileSwitchQuitsTheKeptConnection)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    const auto quits = [&server] {
        const std::vector<std::string> verbs = server.verbs();
        return std::count(verbs.begin(), verbs.end(), "QUIT");
    };
    const QString folder = QString::fromStdString(testing_support::testRoot()) + "/kept-profiles";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString quiet = folder + "/Quiet.wcp";
    ASSERT_TRUE(Value(App("NewUserProfile", {quiet})).toBool());
    ASSERT_TRUE(Value(App("NewUserProfile", {folder + "/Uploading.wcp"})).toBool());
    TUserProfile &p = camera_test::UploadToLoopback(server.port());
    p.FTPUploadType = 0;
    p.FTPUploadInterval = 5; // kept; the switch comes between two pictures
    QTest::mouseClick(window->MainToolbar()->widgetForAction(window->Action("tbn_actToolsFTPToggle")), Qt::LeftButton);
    ASSERT_TRUE(window->Action("actToolsFTPToggle")->isChecked());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<std::string> verbs = server.verbs();
            return std::count(verbs.begin(), verbs.end(), "STOR") == 1 && window->Client.Connected() &&
                   !window->Handler.Uploading();
        },
        20000));
    ASSERT_EQ(quits(), 0);

    ASSERT_TRUE(Value(App("OpenUserProfileFile", {quiet})).toBool());
    EXPECT_FALSE(window->Action("actToolsFTPToggle")->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Client.Connected() && !window->Client.Busy(); }, 20000));
    // The socket is closed on this side: a QUIT dropped on the way would never reach the server's log now.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits() == 1; }, 60000));
}

// The faults an upload meets that the program asks the user about: a log-in the server refuses (the setup wizard's
// log-in page), a folder the server lacks ("Folder Not Found": make it, or type another) and a server name that
// names none ("Host Server Not Found"); and a server that takes no connection, which asks nothing.
struct TUploadFault {
    const char *name;
    std::function<void(TUserProfile &)> make;
    // Found in the error of Upload Now over the bus.
    std::vector<std::string> said;
    // What the user's own Upload Now shows: the window's title or the prompt's caption; "" for nothing.
    std::string asks;
};

std::vector<TUploadFault> UploadFaults()
{
    return {
        {"wrong password",
         [](TUserProfile &p) { p.SetFTPPassword(ScramblePassword("wrong")); },
         {"530 ", "would have shown the setup wizard's login page"},
         "wizard"},
        {"missing folder",
         [](TUserProfile &p) { p.SetFTPDirectory("/missing"); },
         {"550 ",
          R"(would have shown the message "The folder "/missing" is not on 127.0.0.1. Do you want to create it?")"},
         "Folder Not Found"},
        {"unknown server",
         [](TUserProfile &p) { p.SetFTPServer("no-such-host.invalid"); },
         {R"(would have shown the question "Please enter the name of your upload server")"},
         "Host Server Not Found"},
        {"dead server", [](TUserProfile &p) { p.SetFTPPort(std::to_string(ClosedPort())); }, {"refused"}, ""},
    };
}

// What an upload could have changed in the profile when it asked: the server, its folder, the log-in.
std::string ServerSettings(const TUserProfile &p)
{
    return p.FTPServer() + " " + p.FTPPort() + " " + p.FTPDirectory() + " " + p.FTPUserName() + " " + p.FTPPassword();
}

// Upload Now over the bus with each fault: nothing shows on the screen, neither while the call runs nor after, when
// the upload meets the fault (the call used to answer at once, and the upload then opened the log-in wizard and the
// "Folder Not Found" and "Host Server Not Found" boxes on the screen of a program nobody may be sitting at); the
// call answers when the upload has ended, with the error that names the fault and what it would have asked, and the
// profile keeps its server settings. The server's own picture goes through and answers with no error.
TEST_F(VigiloBusProgram, UploadNowOverTheBusAsksNothingAndAnswersWhyTheUploadFailed)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    for (const TUploadFault &fault : UploadFaults()) {
        SCOPED_TRACE(fault.name);
        TUserProfile &p = camera_test::UploadToLoopback(server.port());
        fault.make(p);
        const std::string before = ServerSettings(p);
        const QDBusMessage reply = App("UploadNow");
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << camera_test::EventLines();
        for (const std::string &part : fault.said)
            EXPECT_TRUE(reply.errorMessage().contains(QString::fromStdString(part)))
                << reply.errorMessage().toStdString();
        EXPECT_FALSE(window->Handler.Uploading());
        // Whatever the upload would have shown later shows by now.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Handler.Uploading(); }, 20000));
        QTest::qWait(200);
        EXPECT_EQ(shown->shown, QStringList{});
        EXPECT_TRUE(prompts->seen().empty());
        for (const QWidget *w : QApplication::topLevelWidgets())
            EXPECT_TRUE(w == window.get() || !w->isVisible()) << w->windowTitle().toStdString();
        EXPECT_EQ(ServerSettings(p), before);
    }
    EXPECT_EQ(QDir(server.root()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});

    camera_test::UploadToLoopback(server.port());
    EXPECT_EQ(App("UploadNow").type(), QDBusMessage::ReplyMessage) << camera_test::EventLines();
    EXPECT_TRUE(QFile::exists(server.root() + "/webcam.jpg"));
}

// The user's own Upload Now, clicked on the toolbar, with the same faults asks as it did: the upload waits for the
// user's answer (here Cancel), and the profile keeps its server settings.
TEST_F(VigiloBusProgram, TheUsersUploadNowStillAsksAboutTheSameFaults)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    QWidget *button = window->MainToolbar()->widgetForAction(window->Action("tbn_actToolsUploadCapture"));
    ASSERT_TRUE(button);
    for (const TUploadFault &fault : UploadFaults()) {
        SCOPED_TRACE(fault.name);
        TUserProfile &p = camera_test::UploadToLoopback(server.port());
        fault.make(p);
        const std::string before = ServerSettings(p);
        shown->shown.clear();
        // The one before puts its own back first.
        prompts.reset();
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        if (fault.asks == "Folder Not Found")
            prompts->expect({.caption = fault.asks, .result = plat::IdCancel});
        else if (fault.asks == "Host Server Not Found")
            prompts->expect({.kind = testing_support::ScriptedPrompter::Kind::Input, .caption = fault.asks});
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Handler.Uploading(); }, 20000)) << camera_test::EventLines();
        EXPECT_TRUE(prompts->finished());
        if (fault.asks == "wizard")
            EXPECT_EQ(shown->shown.size(), 1) << shown->shown.join(", ").toStdString();
        else
            EXPECT_EQ(shown->shown, QStringList{});
        EXPECT_EQ(ServerSettings(p), before);
    }
}

// A profile switched from outside shows in the window as a whole: the new profile's upload off with its timer,
// the old one's upload on again with its timer and interval. A folder that is not there is refused, not made.
TEST_F(VigiloBusTest, AProfileSwitchShowsTheWholeProfileAndAMissingFolderIsRefused)
{
    const QString folder = Folder("switched-profiles");
    const QString uploading = UploadingProfile(folder);
    ASSERT_TRUE(window->Action("actToolsFTPToggle")->isChecked());

    EXPECT_FALSE(Value(App("NewUserProfile", {folder + "/Missing/Fresh.wcp"})).toBool());
    EXPECT_FALSE(QDir(folder + "/Missing").exists());
    EXPECT_EQ(QString::fromStdString(CurrentProfile().FileName()), uploading);
    EXPECT_TRUE(window->Action("actToolsFTPToggle")->isChecked());

    ASSERT_TRUE(Value(App("NewUserProfile", {folder + "/Fresh.wcp"})).toBool());
    EXPECT_FALSE(CurrentProfile().FTPUploadEnable);
    EXPECT_FALSE(window->Action("actToolsFTPToggle")->isChecked());
    EXPECT_FALSE(window->Uploader.FtpUploadOn);

    ASSERT_TRUE(Value(App("OpenUserProfileFile", {uploading})).toBool());
    EXPECT_TRUE(CurrentProfile().FTPUploadEnable);
    EXPECT_TRUE(window->Action("actToolsFTPToggle")->isChecked());
    EXPECT_TRUE(window->Uploader.FtpUploadOn);
    EXPECT_TRUE(window->Timer.TimerMain.enabled());
    EXPECT_EQ(window->Timer.TimerMain.interval(), 3600 * 1000);
}

// A file that is no profile (random bytes, a profile cut short) is refused with an error that says why: the window
// keeps the profile in use, its server and its upload on with its timer, the file is left as it was, and the events
// say it once.
TEST_F(VigiloBusTest, AProfileThatCannotBeReadIsRefusedAndTheUploadGoesOn)
{
    const QString folder = Folder("refused-profiles");
    const QString uploading = UploadingProfile(folder);
    ASSERT_TRUE(window->Uploader.FtpUploadOn);
    for (const auto &c : camera_test::UnreadableProfiles()) {
        SCOPED_TRACE(c.Name);
        const std::string file = vigilo_test::WriteUnreadableProfile(folder, c);
        const QDBusMessage reply = App("OpenUserProfileFile", {QString::fromStdString(file)});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorMessage().toStdString(), "Profile \"" + file + "\" not opened: " + c.Reason);
        vigilo_test::ExpectProfileKept(*window, uploading.toStdString(), file, c.Bytes);
    }
}

// A new profile on a full disk (or a read-only one) answered False, as for a name taken, with nothing said. It is an
// error that says why, the events say it, and the profile in use stays with its upload on.
TEST_F(VigiloBusTest, ANewProfileThatCannotBeWrittenIsAnErrorThatSaysWhy)
{
    const QString folder = Folder("full-disk");
    const QString uploading = UploadingProfile(folder);
    const std::string file = (folder + "/Fresh.wcp").toStdString();
    QDBusMessage reply;
    {
        testing_support::FileSizeLimit full(16);
        reply = App("NewUserProfile", {QString::fromStdString(file)});
    }
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    const std::string said = reply.errorMessage().toStdString();
    EXPECT_TRUE(said.starts_with("Profile \"" + file + "\" not made: ")) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_TRUE(camera_test::HasLine("Error:" + said)) << camera_test::EventLines();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    EXPECT_EQ(QString::fromStdString(CurrentProfile().FileName()), uploading);
    EXPECT_TRUE(window->Uploader.FtpUploadOn);
}

// A certificate trusted for the server's host and port goes when either is changed over the bus, as it does in FTP
// Settings; the same value put again keeps it.
TEST_F(VigiloBusTest, ANewServerNameOrPortOverTheBusDropsTheTrustedCertificate)
{
    const std::string fingerprint(95, 'A');
    const struct {
        const char *Setting;
        QString Same, Other;
    } cases[] = {{"FTPServer", "127.0.0.1", "localhost"}, {"FTPPort", "2121", "2122"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Setting);
        CurrentProfile().SetFTPServer("127.0.0.1");
        CurrentProfile().SetFTPPort("2121");
        TrustFingerprint(CurrentProfile(), fingerprint);
        ASSERT_EQ(SetSetting(c.Setting, c.Same).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCertificateKey), fingerprint);
        EXPECT_EQ(TrustedFingerprint(CurrentProfile()), fingerprint);
        ASSERT_EQ(SetSetting(c.Setting, c.Other).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCertificateKey), "");
        EXPECT_EQ(TrustedFingerprint(CurrentProfile()), "");
    }
}

} // namespace

#include "VigiloBusTest.moc"
