// Vigilo's command table against the running window, started as `main` starts it on the synthetic camera: every
// item of the menus, tool bars and pop-ups is a row and every row an item, no caption or shortcut repeats within a
// menu, every command runs with every box cancelled, opening a window or a box or changing the program's state,
// and leaves no window behind; the capture picture's pop-up as a picture; the table's section of docs/COMMANDS.md.
#include "camera/app/VigiloCommands.h"

#include "camera/CameraServices.h"
#include "camera/CaptureCommands.h"
#include "camera/UserProfileUnit.h"
#include "camera/app/VigiloProgram.h"
#include "camera/app/VigiloWindow.h"
#include "camera/uEventsList.h"
#include "foundation/tests/Rendered.h"
#include "platform/ByteStream.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "testing/CancellingPrompter.h"
#include "testing/CommandsPage.h"
#include "testing/MenuWalk.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

using namespace cam;

namespace {

// The menus filled at run time: their items are the filters, the cameras found and the servers.
const std::set<std::string> kFilledMenus{"EditMenuFiltersItem", "ViewMenuCamerasItem", "SettingsMenuServersItem"};

// Commands that neither open anything nor change a state the test sees, with the reason.
const std::map<std::string, std::string> kQuietCommands{
    {"popToolbarCancelItem", "only closes the tool bar's pop-up, as the item says"},
    {"actToolsFTPTerminate", "terminates an upload; none runs, so it has nothing to ask"},
    {"actEditCopy", "copies the last picture taken, and the walk comes to it before any is taken"},
    {"EditMenuFiltersItem0", "\"None\" is the filter already chosen"},
    {"popGalleryFilterBasicItem", "\"Basic Images\" is the gallery's filter already chosen"},
};

struct Item {
    std::string Menu, Caption, Shortcut;
    // A menu filled at run time may make its items anew while the walk runs.
    QPointer<QAction> Action;
    QToolButton *Button = nullptr;
};

class VigiloCommandTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallVigiloProgram(plat::services(), true);
        plat::setPrompter(&prompter);
        plat::services().Part<plat::ShellPart>().Open = [this](const std::string &) { return ++shelled, true; };
        plat::services().Part<plat::ShellPart>().Start = [this](const std::string &, const std::vector<std::string> &) {
            return ++shelled, true;
        };
        TUserProfile &p = CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.ConnectAtStart = true;
        p.Preview = true;
        p.SetFTPServer("127.0.0.1");
        p.SetFTPPort("1"); // nothing listens: an upload fails at once
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{});
        joins = JoinVigiloWindow(*window);
        window->show();
        Settle();
    }
    void TearDown() override
    {
        joins = {};
        window.reset();
        plat::setPrompter(nullptr);
    }

    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    QMenu *Popup(const char *name) const { return window->findChild<QMenu *>(name); }

    // Every item the window offers, where it offers it.
    std::vector<Item> LiveItems() const
    {
        std::vector<Item> items;
        for (const auto &c : testing_support::LiveCommands(*window))
            items.push_back({c.Menu, c.Caption, c.Shortcut, c.Action});
        for (const char *name : {"popCapPro", "popToolbar", "popGallery"}) {
            QMenu *pop = Popup(name);
            if (!pop) {
                ADD_FAILURE() << "no pop-up " << name;
                continue;
            }
            std::vector<testing_support::LiveCommand> out;
            testing_support::menuwalk::walkMenu(*pop, std::string("Popup ") + name, out);
            for (const auto &c : out)
                items.push_back({c.Menu, c.Caption, c.Shortcut, c.Action});
        }
        for (QToolButton *b : window->findChildren<QToolButton *>())
            if (b->objectName().startsWith("tbn_"))
                items.push_back({"Toolbar Main", b->text().toStdString(), "", nullptr, b});
        return items;
    }

    // What a command may change: the profile, the checked items, the camera, the events, the clipboard, the
    // windows shown.
    std::string State() const
    {
        plat::MemoryStream m;
        CurrentProfile().WriteStream(m);
        std::string s(m.data().begin(), m.data().end());
        for (QAction *a : window->findChildren<QAction *>())
            s += a->isChecked() ? '1' : '0';
        for (QToolBar *bar : window->findChildren<QToolBar *>())
            s += bar->isVisible() ? 'v' : 'h';
        s += IsCameraConnected() ? 'c' : 'd';
        s += std::to_string(EventsList().Lines.size());
        if (!EventsList().Lines.empty())
            s += EventsList().Lines.back();
        if (const QMimeData *clip = QApplication::clipboard()->mimeData())
            s += clip->hasImage() ? "image" : "none";
        s += window->isVisible() ? 'w' : '-';
        return s;
    }

    testing_support::CancellingPrompter prompter;
    int shelled = 0;
    std::unique_ptr<TVigiloWindow> window;
    TVigiloJoins joins;
};

std::string Place(const std::string &menu, const std::string &caption)
{
    return menu + " | " + caption;
}

} // namespace

TEST_F(VigiloCommandTable, TheWindowShowsItsTableAndNothingElse)
{
    const auto &rows = cam::VigiloCommands().Rows;
    std::map<std::string, std::string> table; // place -> shortcut
    std::set<std::string> filled;             // the menus filled at run time, by their path
    for (const plat::CommandRow &r : rows) {
        EXPECT_TRUE(table.emplace(Place(r.Menu, r.Caption), r.Shortcut).second) << "twice: " << r.Id;
        if (kFilledMenus.count(r.Id))
            filled.insert(r.Menu + " > " + r.Caption);
        else
            EXPECT_FALSE(r.HandlerFile.empty() && r.Id != "popToolbarCancelItem") << "no handler: " << r.Id;
    }
    std::set<std::string> seen;
    for (const Item &item : LiveItems()) {
        if (filled.count(item.Menu)) {
            seen.insert(item.Menu);
            continue;
        }
        const std::string place = Place(item.Menu, item.Caption);
        const auto row = table.find(place);
        if (row == table.end()) {
            ADD_FAILURE() << "an item the table does not have: " << place;
            continue;
        }
        EXPECT_EQ(row->second, item.Shortcut) << place;
        seen.insert(place);
    }
    for (const plat::CommandRow &r : rows) {
        const std::string place = kFilledMenus.count(r.Id) ? r.Menu + " > " + r.Caption : Place(r.Menu, r.Caption);
        EXPECT_TRUE(seen.count(place)) << "a row the window does not show: " << r.Id << " (" << place << ")";
    }
    std::set<std::string> ids;
    for (const plat::CommandRow &r : rows)
        EXPECT_TRUE(ids.insert(r.Id).second) << "id twice: " << r.Id;
    EXPECT_EQ(plat::RepeatsWithinMenus(rows), std::vector<std::string>{});
}

// Every enabled item in turn, the way a user chooses it, with every box cancelled and any window it opens closed:
// nothing crashes, nothing stays open, and each opens something or changes the state (or is listed quiet, with
// why). Exit comes last.
TEST_F(VigiloCommandTable, EveryCommandRunsWithEveryBoxCancelled)
{
    std::vector<std::string> opened; // the windows the last command opened
    QTimer closer;
    closer.setInterval(20);
    QPointer<QDialog> refused; // a dialog that stayed open after its Cancel: it is ended
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (dialog == refused) {
                dialog->done(QDialog::Rejected);
                continue;
            }
            opened.push_back(dialog->metaObject()->className());
            refused = dialog;
            dialog->reject();
        }
    });
    closer.start();
    std::vector<Item> items = LiveItems();
    std::stable_partition(items.begin(), items.end(), [](const Item &i) {
        return !(i.Action && i.Action->objectName() == QLatin1String("actFileExit"));
    });
    for (const Item &item : items) {
        const std::string place = Place(item.Menu, item.Caption);
        SCOPED_TRACE(place);
        if (!item.Button && !item.Action)
            continue; // made anew: its twin in the new list is the same command
        // A pop-up sets its items' states as it opens.
        if (item.Menu.starts_with("Popup "))
            if (QMenu *pop = Popup(item.Menu.substr(6, item.Menu.find(' ', 6) - 6).c_str()))
                emit pop->aboutToShow();
        const bool enabled = item.Button ? item.Button->isEnabled() : item.Action->isEnabled();
        if (!enabled)
            continue;
        std::set<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        const std::string state = State();
        const int asked = prompter.Shown;
        const int shells = shelled;
        opened.clear();
        if (qEnvironmentVariableIsSet("PM_WALK_TRACE"))
            std::fprintf(stderr, "walk: %s\n", place.c_str());
        if (item.Button)
            item.Button->click();
        else
            item.Action->trigger();
        Settle();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu *>(w)) {
                opened.push_back(w->metaObject()->className());
                w->close();
            }
        Settle();
        const bool didSomething = !opened.empty() || prompter.Shown != asked || shelled != shells || State() != state;
        const std::string id = item.Action ? item.Action->objectName().toStdString() : std::string();
        // Choosing the server already chosen changes nothing.
        const bool currentServer =
            item.Menu == "&Settings > &Servers" && item.Caption == CurrentProfile().FTPDefaultServer;
        if (!kQuietCommands.count(id) && !currentServer) {
            EXPECT_TRUE(didSomething) << "a command that does nothing: " << place;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(w->isVisible() && !before.count(w) && !qobject_cast<QMenu *>(w))
                << "left open: " << w->metaObject()->className();
        }
    }
    EXPECT_FALSE(window->isVisible()) << "Exit closes the window";
}

// The capture picture's pop-up with the camera connected: connect is off, disconnect and the device's video
// dialogs are on.
TEST_F(VigiloCommandTable, TheCapturePopupOffersTheVideoDialogs)
{
    QMenu *pop = Popup("popCapPro");
    ASSERT_TRUE(pop);
    pop->popup(window->mapToGlobal(QPoint(40, 80)));
    Settle();
    ASSERT_TRUE(pop->isVisible());
    std::map<std::string, bool> enabled;
    for (QAction *a : pop->actions())
        if (!a->isSeparator())
            enabled[a->objectName().toStdString()] = a->isEnabled();
    EXPECT_FALSE(enabled["popCapProConnectItem"]);
    EXPECT_TRUE(enabled["popCapProDisconnectItem"]);
    EXPECT_EQ(enabled.size(), 6u);
    SaveRendering(pop->grab().toImage(), "vigilo_capture_popup");
    pop->close();
}

TEST(VigiloCommandsPage, DocsCommandsHoldsTheTable)
{
    testing_support::ExpectCommandsPageHolds(cam::VigiloCommands());
}
