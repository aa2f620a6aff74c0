// The running program's automation object as an outside client meets it on a private session bus (the test runs
// under dbus-run-session): the window, the camera and the profile calls, the settings as bus properties, the menu
// items as objects of their own whose clicks come back as signals, and the add-ins.
#include "camera/app/VigiloAutomation.h"
#include "camera/app/VigiloWindow.h"

#include "camera/CameraServices.h"
#include "camera/CaptureCommands.h"
#include "camera/FtpServerList.h"
#include "camera/ZintraBus.h"
#include "testing/TestEnv.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace cam;

namespace {

constexpr const char *kProperties = "org.freedesktop.DBus.Properties";

class TBusSignals : public QObject {
    Q_OBJECT
public slots:
    void Clicked(int tag) { clicks.push_back(tag); }
    void Disconnected(const QString &name, int index) { disconnects << QStringLiteral("%1 %2").arg(name).arg(index); }

public:
    std::vector<int> clicks;
    QStringList disconnects;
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
        window->show();
        QTest::qWait(50);
        ASSERT_TRUE(window->Automation->Bus()) << "the program's object is on the bus";
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        window.reset();
        QDBusConnection::disconnectFromBus("client");
    }

    // A call from the client, answered by the program's event loop.
    QDBusMessage Call(const QString &path, const char *interface, const char *method, const QVariantList &args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kBusService, path, interface, method);
        call.setArguments(args);
        QDBusPendingCallWatcher watcher(client.asyncCall(call));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 5000)) << method;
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.disconnects.isEmpty(); }, 5000));
    EXPECT_EQ(heard.disconnects.front(), "Synthetic camera 0");

    // The profile calls switch the live profile; a name taken or missing is False, not an error.
    const QString folder = QString::fromStdString(testing_support::testRoot()) + "/bus-profiles";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fresh = folder + "/Fresh.wcp";
    EXPECT_TRUE(Value(App("NewUserProfile", {fresh})).toBool());
    EXPECT_EQ(QFileInfo(QString::fromStdString(CurrentProfile().FileName())).fileName(), "Fresh.wcp");
    EXPECT_FALSE(Value(App("NewUserProfile", {fresh})).toBool()) << "the name is taken now";
    EXPECT_FALSE(Value(App("OpenUserProfileFile", {folder + "/Missing.wcp"})).toBool());
    EXPECT_TRUE(Value(App("OpenUserProfileFile", {fresh})).toBool());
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

    // A value the option does not take is ignored, as from an add-in.
    const std::int32_t type = CurrentProfile().SaveFileType;
    Value(SetSetting("SaveFileType", 7));
    EXPECT_EQ(CurrentProfile().SaveFileType, type);

    Value(SetSetting("TimersList", QStringList{"1|08:00", "2|09:30"}));
    EXPECT_EQ(Property(settings, kBusSettingsInterface, "TimersList").toStringList(),
              (QStringList{"1|08:00", "2|09:30"}));

    // The password goes in, never out, and is kept scrambled.
    Value(SetSetting("FTPPassword", QStringLiteral("s3cret")));
    EXPECT_EQ(UnscramblePassword(CurrentProfile().FTPPassword()), "s3cret");
    EXPECT_NE(CurrentProfile().FTPPassword(), "s3cret");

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.clicks.empty(); }, 5000));
    EXPECT_EQ(heard.clicks, std::vector<int>{42});

    // The program's own items keep their handlers; their click runs the window's command.
    const QString toolbar = ObjectPath(App("Menu", {QStringLiteral("View|Main")}));
    const QDBusMessage refused = Call(toolbar, kBusMenuItemInterface, "SetClickHandler");
    EXPECT_EQ(refused.errorMessage(), "IntfMenuItem cannot change pre-defined menu handlers.");
    const bool before = window->Action("actViewMainToolBar")->isChecked();
    Value(Call(toolbar, kBusMenuItemInterface, "Click"));
    EXPECT_NE(window->Action("actViewMainToolBar")->isChecked(), before);

    Value(Call(added, kBusMenuItemInterface, "DeleteMenu"));
    EXPECT_EQ(viewMenu->actions().size(), count);
    EXPECT_EQ(Property(view, kBusMenuItemInterface, "SubItemCount").toInt(), count);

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

// A profile switched from outside shows in the window as a whole: the new profile's upload off with its timer,
// the old one's upload on again with its timer and interval. A folder that is not there is refused, not made.
TEST_F(VigiloBusTest, AProfileSwitchShowsTheWholeProfileAndAMissingFolderIsRefused)
{
    const QString folder = QString::fromStdString(testing_support::testRoot()) + "/switched-profiles";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString uploading = folder + "/Uploading.wcp";
    ASSERT_TRUE(Value(App("NewUserProfile", {uploading})).toBool());
    TUserProfile &p = CurrentProfile();
    p.FTPUploadType = 0;
    p.FTPUploadInterval = 3600;
    p.SetFTPServer("ftp.example.test");
    window->Action("actToolsFTPToggle")->trigger();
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

} // namespace

#include "VigiloBusTest.moc"
