// The menu builder on a small table: the places it makes and their order, the items' captions, shortcuts,
// separators, groups and shared tool bar buttons, and the items' state and commands through the handlers.
#include "platform/CommandMenus.h"
#include "testing/MenuWalk.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The table the tests share. In a row's second text " > " leads into a submenu, and a leading
// "Toolbar " or "Popup " makes it a tool bar or a pop-up instead of a menu of the menu bar.
std::vector<plat::CommandRow> sampleRows()
{
    std::vector<plat::CommandRow> rows{
        {"file.new", "&File", "&New", "Ctrl+N", ""},
        {"file.save", "&File", "&Save", "Ctrl+S", ""},
        {"file.exit", "&File", "E&xit", "", ""},
        {"view.zoom.in", "&View > &Zoom", "Zoom &in", "Ctrl++", ""},
        {"view.left", "&View", "&Left", "", ""},
        {"view.right", "&View", "&Right", "", ""},
        {"tool.bold", "Toolbar Format", "Bold", "", ""},
        {"page.next", "Popup Page", "Go to &next", "F6", ""},
        {"page.sub", "Popup Page > &More", "&Header", "", ""},
    };
    // Rows are addressed by index: 0 is file.new, 1 file.save, 2 file.exit, 4 and 5 the left and
    // right pair, 6 tool.bold. A row inserted before them would move these settings to other
    // commands.
    rows[1].AlsoOn = "Toolbar Main";
    rows[0].AlsoOn = "Toolbar Main";
    rows[2].Separated = true;
    rows[4].Group = rows[5].Group = "side";
    rows[6].Icon = "format-text-bold";
    return rows;
}

// Writes a separator as "-", so one comparison covers captions, order and separators.
std::vector<std::string> titles(const QList<QAction *> &actions)
{
    std::vector<std::string> out;
    for (QAction *a : actions)
        out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
}

// The window and the handlers are declared before menus because it is built from both. At the end
// the handlers go before the window, so the window's destruction must not call them.
class CommandMenusTest : public ::testing::Test {
protected:
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    plat::CommandHandlers handlers;
    plat::CommandMenus *menus = new plat::CommandMenus(*window, sampleRows(), handlers);
};

TEST_F(CommandMenusTest, BuildsEveryPlaceInTableOrder)
{
    EXPECT_EQ(titles(window->menuBar()->actions()), (std::vector<std::string>{"&File", "&View"}));
    EXPECT_EQ(titles(menus->Menu("&File")->actions()), (std::vector<std::string>{"&New", "&Save", "-", "E&xit"}));
    // The submenu comes first because view.zoom.in stands before view.left in the table.
    EXPECT_EQ(titles(menus->Menu("&View")->actions()), (std::vector<std::string>{"&Zoom", "&Left", "&Right"}));
    EXPECT_EQ(menus->Menu("&View")->actions()[0]->menu(), menus->Menu("&View > &Zoom"));
    EXPECT_EQ(titles(menus->ToolBar("Main")->actions()), (std::vector<std::string>{"&New", "&Save"}));
    EXPECT_EQ(menus->ToolBar("Main")->actions()[1], menus->Action("file.save")) << "one action in both places";
    EXPECT_EQ(titles(menus->Popup("Page")->actions()), (std::vector<std::string>{"Go to &next", "&More"}));
    // Popup and ToolBar take the bare name, while Menu takes the whole place, here with "Popup "
    // still in front.
    EXPECT_EQ(titles(menus->Menu("Popup Page > &More")->actions()), (std::vector<std::string>{"&Header"}));
    EXPECT_EQ(menus->Menu("&Nothing"), nullptr);
    EXPECT_EQ(menus->Action("no.such"), nullptr);

    // The walk of the window finds each menu bar and tool bar row once, at the place the row names.
    std::vector<std::string> live;
    for (const testing_support::LiveCommand &c : testing_support::LiveCommands(*window))
        live.push_back(c.Menu + " | " + c.Caption + " | " + c.Shortcut);
    // New and Save are on the main tool bar as well but are listed once, under &File. The two rows
    // of the pop-up do not appear.
    EXPECT_EQ(live, (std::vector<std::string>{"&File | &New | Ctrl+N", "&File | &Save | Ctrl+S", "&File | E&xit | ",
                                              "&View > &Zoom | Zoom &in | Ctrl++", "&View | &Left | ",
                                              "&View | &Right | ", "Toolbar Format | Bold | "}));
    // A pop-up's shortcut works in its window.
    EXPECT_TRUE(window->actions().contains(menus->Action("page.next")));
}

// A tool bar mixes menu items and buttons of its own in an order of its own; its separators go with their items,
// and the menus keep the table's order.
TEST(CommandMenusPlaces, AToolBarShowsItsPlacedButtonsFirstInTheirPlaces)
{
    std::vector<plat::CommandRow> rows = sampleRows();
    rows.push_back({"main.back", "Toolbar Main", "Back", "", ""});
    rows.back().Separated = true;
    rows.back().ToolbarPlace = 1;
    rows[1].ToolbarPlace = 0; // file.save
    QMainWindow window;
    plat::CommandHandlers handlers;
    auto *menus = new plat::CommandMenus(window, rows, handlers);
    // Save has place 0 and Back place 1, so they lead in that order; New has no place and follows
    // them. The separator belongs to Back and stands before it.
    EXPECT_EQ(titles(menus->ToolBar("Main")->actions()), (std::vector<std::string>{"&Save", "-", "Back", "&New"}));
    EXPECT_EQ(titles(menus->Menu("&File")->actions()), (std::vector<std::string>{"&New", "&Save", "-", "E&xit"}));
    EXPECT_EQ(titles(menus->ToolBar("Format")->actions()), (std::vector<std::string>{"Bold"}));
}

// A program's own kind of tool bar: the maker makes every bar, and the builder names, fills and places it as it does
// its own.
TEST(CommandMenusPlaces, AGivenMakerMakesEveryToolBar)
{
    struct OwnBar : QToolBar {
        using QToolBar::QToolBar;
    };
    QMainWindow window;
    plat::CommandHandlers handlers;
    std::vector<std::string> made;
    auto *menus = new plat::CommandMenus(window, sampleRows(), handlers, [&](const QString &title, QWidget *parent) {
        made.push_back(title.toStdString());
        return new OwnBar(title, parent);
    });
    // Each bar is made once, in the order the table first mentions it: Main through AlsoOn of
    // file.new, then Format through tool.bold.
    EXPECT_EQ(made, (std::vector<std::string>{"Main", "Format"}));
    for (const char *name : {"Main", "Format"}) {
        QToolBar *bar = menus->ToolBar(name);
        // OwnBar is a local class without Q_OBJECT, so qobject_cast could not tell it from a plain
        // QToolBar; dynamic_cast can.
        ASSERT_NE(dynamic_cast<OwnBar *>(bar), nullptr) << name;
        // The object name keeps the prefix, as in "Toolbar Main", while the window title is the
        // bare name.
        EXPECT_EQ(bar->objectName().toStdString(), std::string("Toolbar ") + name);
        EXPECT_EQ(bar->windowTitle().toStdString(), name);
        EXPECT_EQ(window.toolBarArea(bar), Qt::TopToolBarArea) << name;
    }
    EXPECT_EQ(titles(menus->ToolBar("Main")->actions()), (std::vector<std::string>{"&New", "&Save"}));
}

TEST_F(CommandMenusTest, ItemsRunTheirHandlersAndTakeTheirStateFromTheStatus)
{
    EXPECT_FALSE(menus->Action("file.save")->isEnabled()) << "no handler yet";
    bool modified = false, exited = false;
    int saves = 0;
    // The handler clears the flag its own status reads, so saving disables the item. The captured
    // locals die before the fixture's window, so nothing may run these handlers after the test
    // body.
    menus->Handle(
        "file.save", [&] { ++saves, modified = false; }, [&] { return plat::CommandState{modified}; });
    menus->Handle("file.exit", [&] { exited = true; });
    EXPECT_FALSE(menus->Action("file.save")->isEnabled());
    EXPECT_TRUE(menus->Action("file.exit")->isEnabled());

    modified = true;
    // Changing the bool tells the menus nothing; Refresh makes them ask the statuses again.
    menus->Refresh();
    ASSERT_TRUE(menus->Action("file.save")->isEnabled());
    menus->Action("file.save")->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(menus->Action("file.save")->isEnabled()) << "the command's effect is shown at once";
    menus->Action("file.exit")->trigger();
    EXPECT_TRUE(exited);

    // Opening a menu asks the statuses again.
    modified = true;
    // Emitting the signal stands in for a user opening the menu, so no window has to be shown.
    emit menus->Menu("&File")->aboutToShow();
    EXPECT_TRUE(menus->Action("file.save")->isEnabled());

    bool shown = true, bold = false;
    menus->Handle(
        "tool.bold", [&] { bold = !bold; },
        [&] {
            return plat::CommandState{true, shown, bold};
        });
    QAction *boldItem = menus->Action("tool.bold");
    // A status that fills Checked makes the item checkable, even though the value is false at this
    // point.
    EXPECT_TRUE(boldItem->isCheckable());
    boldItem->trigger();
    EXPECT_TRUE(bold);
    // A checkable QAction flips its own mark before it emits triggered. The handler flips bold to
    // match, so the mark and the status agree afterwards.
    EXPECT_TRUE(boldItem->isChecked());
    shown = false;
    menus->Refresh("tool.bold");
    EXPECT_FALSE(boldItem->isVisible());
}

TEST_F(CommandMenusTest, GroupItemsExcludeEachOther)
{
    std::string side;
    // Neither handler has a status, so the marks checked below come from the group: choosing right
    // must clear left.
    menus->Handle("view.left", [&] { side = "left"; });
    menus->Handle("view.right", [&] { side = "right"; });
    menus->Action("view.left")->trigger();
    menus->Action("view.right")->trigger();
    EXPECT_EQ(side, "right");
    EXPECT_FALSE(menus->Action("view.left")->isChecked());
    EXPECT_TRUE(menus->Action("view.right")->isChecked());
}

TEST_F(CommandMenusTest, ACommandThatClosesTheWindowEndsCleanly)
{
    QPointer<QMainWindow> watched = window.get();
    // The handler deletes the window itself, so the fixture has to give up ownership or its
    // unique_ptr would delete the window a second time.
    QMainWindow *raw = window.release();
    // The window goes while trigger is still running, and its child objects go with it. After a
    // handler returns, the menus must not touch the window or its items without checking that they
    // still exist.
    menus->Handle("file.exit", [raw] { delete raw; });
    menus->Action("file.exit")->trigger();
    EXPECT_TRUE(watched.isNull());
}

TEST(CommandMenusOwner, AWidgetThatIsNoMainWindowGetsFreeStandingMenusAndBars)
{
    // A plain QWidget has neither a menu bar nor tool bar areas, so it serves as the parent of the
    // menus and bars.
    QWidget owner;
    plat::CommandHandlers handlers;
    // Declared last and so destroyed first, while the handlers and the owner it was built from
    // still exist.
    const plat::CommandMenus menus(owner, sampleRows(), handlers);
    ASSERT_NE(menus.Menu("&File"), nullptr);
    EXPECT_EQ(menus.Menu("&File")->parent(), &owner);
    ASSERT_NE(menus.ToolBar("Format"), nullptr);
    EXPECT_EQ(menus.ToolBar("Format")->parent(), &owner);
    EXPECT_EQ(titles(menus.ToolBar("Format")->actions()), (std::vector<std::string>{"Bold"}));
}

} // namespace
