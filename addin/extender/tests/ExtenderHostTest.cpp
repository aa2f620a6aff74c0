// extender as the camera program meets it: registered by its own entry point, found by the add-in host in the
// program folder's "AddIns", joined to the View menu, showing the program's lines in its viewer, keeping its
// bounds for the next start, and unregistered again.
#include "FakeAutomationHost.h"
#include "camera/automation/AutomationServer.h"
#include "camera/profiles/uEventsList.h"
#include "platform/ComRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "testing/TestEnv.h"

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using com::ComPtr;

namespace {

const char *const kKey = "Software\\Brindle Software\\VerEda\\AddIns\\RizoziDora.Vezuro";

class TWindowHost : public cam_test::TFakeHost {
public:
    QWidget *MainWidget() override { return &window; }
    QWidget window;
};

// Registers or unregisters the library with the program's registration tool; what it said goes to Said.
int RegSvr(const std::string &library, bool unregister, std::string *said = nullptr)
{
    QProcess tool;
    QStringList args;
    if (unregister)
        args << "/u";
    args << QString::fromStdString(library);
    tool.start(PM_REGSVR_PATH, args);
    if (!tool.waitForFinished(20000))
        return -1;
    if (said)
        *said = (tool.readAllStandardOutput() + tool.readAllStandardError()).toStdString();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

QWidget *FindViewer()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "VerEda Task Message Viewer")
            return w;
    return nullptr;
}

class ExtenderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        addIns = plat::programFolder("vigilo") + "AddIns";
        fs::create_directories(addIns);
        library = addIns + "/extender.so";
        fs::copy_file(PM_EXTENDER_PATH, library);
    }
    std::string addIns, library;
};

TEST_F(ExtenderFixture, RegistersLoadsShowsSortsRemembersAndUnregisters)
{
    // A library outside the add-in folders is refused: Vigilo would never load it from there.
    const std::string elsewhere = testing_support::testRoot() + "/elsewhere";
    fs::create_directories(elsewhere);
    fs::copy_file(PM_EXTENDER_PATH, elsewhere + "/extender.so");
    EXPECT_EQ(RegSvr(elsewhere + "/extender.so", false), 1);
    // Registering writes the class store and the four values of the add-in key.
    ASSERT_EQ(RegSvr(library, false), 0);
    plat::Registry reg(plat::RegRoot::CurrentUser);
    const struct {
        const char *name;
        plat::RegType type;
        const char *text;
    } values[] = {{"FriendlyName", plat::RegType::String, "Brindle Extender Plug-In 1.0"},
                  {"Description", plat::RegType::String, "Brindle RizoziDora Object"},
                  {"LoadBehavior", plat::RegType::DWord, nullptr},
                  {"CommandLineSafe", plat::RegType::DWord, nullptr}};
    EXPECT_EQ(reg.valueNames(kKey),
              (std::vector<std::string>{"FriendlyName", "Description", "LoadBehavior", "CommandLineSafe"}));
    for (const auto &v : values) {
        SCOPED_TRACE(v.name);
        const auto value = reg.readValue(kKey, v.name);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, v.type);
        if (v.text)
            EXPECT_EQ(value->data, v.text);
        else
            EXPECT_EQ(value->dword, 0u);
    }
    const auto entry = com::LookupClass("RizoziDora.Vezuro");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->LibraryPath, library);

    std::vector<std::string> rendered;
    {
        TWindowHost host;
        cam::TAutomationServer server(host, {addIns});
        server.LoadAddIns();
        ASSERT_EQ(server.AddIns().Items.size(), 1u);

        cam::TMenuItem &view = *host.tree.Root().Item(1);
        ASSERT_EQ(view.Count(), 6);
        cam::TMenuItem &item = *view.Item(5);
        EXPECT_EQ(item.Caption(), "Tas&k Message Viewer");
        EXPECT_EQ(item.Hint(), "Displays the program's task messages");

        QWidget *viewer = FindViewer();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->parentWidget(), &host.window);
        EXPECT_FALSE(viewer->isVisible());
        // The first placement: right under the host, as wide, 175 high.
        EXPECT_EQ(viewer->geometry(), QRect(10, 500, 640, 175));

        item.SetTag(1);
        item.Click();
        EXPECT_FALSE(viewer->isVisible()) << "only tag 0 shows the viewer";
        item.SetTag(0);
        item.Click();
        EXPECT_TRUE(viewer->isVisible());
        viewer->close();

        auto *tabs = viewer->findChild<QTabBar *>("TabControl1");
        auto list = [&](const char *name) { return viewer->findChild<QListWidget *>(name); };
        ASSERT_TRUE(tabs && list("lbInfo") && list("lbUploadInfo") && list("lbErrors"));

        // Lines land in their list; an error line selects its tab and shows the viewer and the host.
        const struct {
            const char *line;
            const char *list;
            int tab;
            bool shown;
        } lines[] = {
            {"Timer Info:Upload interval", "lbInfo", 0, false},
            {"Upload Info:Sent\twebcam.jpg", "lbUploadInfo", 0, false},
            {"Upload Error:Not online", "lbUploadInfo", 1, true},
            {"Automation Error:Nothing does not exist!", "lbErrors", 2, true},
        };
        for (const auto &l : lines) {
            SCOPED_TRACE(l.line);
            viewer->close();
            host.visible = false;
            cam::AddToEventsList({l.line});
            QListWidget *target = list(l.list);
            ASSERT_GT(target->count(), 0);
            EXPECT_EQ(target->item(target->count() - 1)->text().toStdString(), cam::EventsList().Lines.back());
            EXPECT_EQ(tabs->currentIndex(), l.tab);
            EXPECT_EQ(viewer->isVisible(), l.shown);
            EXPECT_EQ(host.visible, l.shown);
        }

        // The 103rd line of a list empties it first.
        for (int i = 0; i < 101; ++i)
            cam::AddToEventsList({"Camera Info:" + std::to_string(i)});
        EXPECT_EQ(list("lbInfo")->count(), 102);
        cam::AddToEventsList({"Camera Info:103rd"});
        EXPECT_EQ(list("lbInfo")->count(), 1);

        // Closed by the user: it stays closed while the host hides and shows; open: it follows the host.
        viewer->close();
        server.Fire()->FireAppVisible(false);
        server.Fire()->FireAppVisible(true);
        EXPECT_FALSE(viewer->isVisible());
        item.Click();
        server.Fire()->FireAppVisible(false);
        EXPECT_FALSE(viewer->isVisible());
        server.Fire()->FireAppVisible(true);
        EXPECT_TRUE(viewer->isVisible());

        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        fs::create_directories(PM_RENDER_DIR);
        const std::string png = std::string(PM_RENDER_DIR) + "/extender_viewer.png";
        EXPECT_TRUE(viewer->grab().save(QString::fromStdString(png)));

        viewer->setGeometry(40, 60, 500, 200);
        server.Shutdown();
        EXPECT_FALSE(FindViewer()) << "the viewer goes with the add-in";
        EXPECT_EQ(server.Loader().OpenLibraries(), 0u) << "the library agreed to be unloaded";
    }
    // Its bounds were saved as its last object went, and return at the next start.
    const auto left = reg.readValue(kKey, "Left");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->data, "40");
    {
        TWindowHost host;
        cam::TAutomationServer server(host, {addIns});
        server.LoadAddIns();
        QWidget *viewer = FindViewer();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->geometry(), QRect(40, 60, 500, 200));
        server.Shutdown();
    }

    ASSERT_EQ(RegSvr(library, true), 0);
    EXPECT_FALSE(reg.keyExists(kKey));
    EXPECT_FALSE(com::LookupClass("RizoziDora.Vezuro"));
}

// Removing an add-in that was never registered used to say "Unregistered" and succeed: the tool says it was not
// registered and fails, so a script that removes it learns that nothing was removed.
TEST_F(ExtenderFixture, UnregisteringWhatIsNotRegisteredSaysSoAndFails)
{
    const std::string path = fs::canonical(library).string();
    const struct {
        const char *step;
        bool unregister;
        int code;
        std::string said;
    } steps[] = {
        {"never registered", true, 1, "vigilo-regsvr: " + path + " was not registered\n"},
        {"registered", false, 0, "Registered " + path + "\n"},
        {"removed", true, 0, "Unregistered " + path + "\n"},
        {"removed again", true, 1, "vigilo-regsvr: " + path + " was not registered\n"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        std::string said;
        EXPECT_EQ(RegSvr(library, s.unregister, &said), s.code);
        EXPECT_EQ(said, s.said);
    }
    EXPECT_FALSE(com::LookupClass("RizoziDora.Vezuro"));
}

// The registration keeps the library's size and digest. Another build put in its place without registering it is
// refused with its reason in the events, not run; registering it again makes it load again.
TEST_F(ExtenderFixture, ALibraryChangedSinceItsRegistrationLoadsOnlyOnceRegisteredAgain)
{
    ASSERT_EQ(RegSvr(library, false), 0);
    const auto registered = com::LookupClass("RizoziDora.Vezuro");
    ASSERT_TRUE(registered && registered->Registered);
    EXPECT_EQ(registered->Registered->size, fs::file_size(library));
    EXPECT_EQ(registered->Registered->sha256.size(), 64u);
    // Bytes after the section table: the loader takes it as before.
    std::ofstream(library, std::ios::binary | std::ios::app) << std::string(4096, 'x');
    const auto loaded = [&] {
        TWindowHost host;
        cam::TAutomationServer server(host, {addIns});
        server.LoadAddIns();
        const std::size_t count = server.AddIns().Items.size();
        server.Shutdown();
        return count;
    };
    EXPECT_EQ(loaded(), 0u);
    const std::string said = "Automation Error:The add-in RizoziDora.Vezuro was not loaded: its library " + library +
                             " has changed since it was registered";
    const auto &lines = cam::EventsList().Lines;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.starts_with(said); }))
        << said;
    ASSERT_EQ(RegSvr(library, false), 0);
    EXPECT_EQ(loaded(), 1u);
}

} // namespace
