/*
 * Tests the windows dialog and the toolbars dialog against real Qt windows, and the toolbar list
 * on its own with plain callbacks. The windows dialog lists the other open windows, asks them to
 * close and ends only when none is left. The toolbar tests check the order by dock and that a
 * chosen mode reaches the toolbar at once, without waiting for OK. Windows have to be shown and
 * their events processed before a dialog is made, because it works from what is open.
 */
#include "writer/options/uWindowsToolbarsView.h"

#include "foundation/uTB97extView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMainWindow>
#include <gtest/gtest.h>

using namespace writeroptions;

namespace {

// A separate window that may refuse to close, as one asking to save would.
class SeparateWindow : public QWidget {
public:
    // Has no parent, which makes it a window of its own, and shows itself at once so that a test
    // only needs to declare it.
    explicit SeparateWindow(const QString &caption, bool refuses = false) : refuses_(refuses)
    {
        setWindowTitle(caption);
        resize(200, 100);
        show();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuses_)
            event->ignore();
        else
            event->accept();
    }

private:
    bool refuses_;
};

// Keeps the order of the list; a test that does not care about the order sorts the result itself.
std::vector<std::string> captions(const TWindowsList &list)
{
    std::vector<std::string> out;
    for (const ListedWindow &w : list.lines)
        out.push_back(w.caption);
    return out;
}

} // namespace

TEST(WindowsDialog, ListsTheOtherWindowsAndCloseAllEndsTheDialog)
{
    QMainWindow main;
    main.setWindowTitle("Main");
    main.show();
    SeparateWindow one("Chapter one"), two("Chapter two");
    QApplication::processEvents();
    TFFinestre dialog(&main);
    dialog.show();
    std::vector<std::string> listed = captions(dialog.Model());
    // The order in which the open windows are found is not part of what is tested, so the captions
    // are sorted before comparing. Neither "Main" nor the dialog itself may be among them.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Chapter one", "Chapter two"}));
    dialog.BchiudiTuttoClick();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(one.isVisible());
    EXPECT_FALSE(two.isVisible());
}

TEST(WindowsDialog, AWindowThatRefusesToCloseStaysListedAndTheDialogOpen)
{
    QMainWindow main;
    main.show();
    SeparateWindow keeps("Unsaved", true), goes("Notes");
    QApplication::processEvents();
    TFFinestre dialog(&main);
    dialog.show();
    // One window closes and one refuses. The list is rebuilt from what is still open, so both the
    // model and the list box drop "Notes", and the remaining line keeps the dialog open.
    dialog.BchiudiTuttoClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(captions(dialog.Model()), std::vector<std::string>{"Unsaved"});
    EXPECT_EQ(dialog.ListBox1()->count(), 1);
    EXPECT_TRUE(keeps.isVisible());
    EXPECT_FALSE(goes.isVisible());
}

TEST(ToolbarsDialog, ListsDockedToolbarsByDockAndAHiddenOneStaysHiddenAfterCancel)
{
    QMainWindow main;
    auto *format = new TOxToolBar97("Format");
    auto *mainBar = new TOxToolBar97("Main");
    auto *tools = new TOxToolBar97("Tools");
    // Added in the order left, top, bottom, while the list is expected as top, bottom, left, so
    // the order of adding cannot produce the right answer by chance.
    main.addToolBar(Qt::LeftToolBarArea, format);
    main.addToolBar(Qt::TopToolBarArea, mainBar);
    main.addToolBar(Qt::BottomToolBarArea, tools);
    for (auto *tb : {format, mainBar, tools})
        tb->addAction("x");
    main.resize(500, 300);
    main.show();
    QApplication::processEvents();
    TFtoolbar dialog(main);
    dialog.show();
    ASSERT_EQ(dialog.ListaTool()->count(), 3);
    EXPECT_EQ(dialog.ListaTool()->item(0)->text(), "Main");
    EXPECT_EQ(dialog.ListaTool()->item(1)->text(), "Tools");
    EXPECT_EQ(dialog.ListaTool()->item(2)->text(), "Format");
    // The mode applies to the selected line, and row 0 is the "Main" toolbar checked above.
    dialog.ListaTool()->setCurrentRow(0);
    dialog.ChooseMode(vmEverInvisible);
    EXPECT_FALSE(mainBar->isVisible()); // at once
    // Cancel does not undo the mode, since it was already applied to the toolbar itself when it
    // was chosen.
    dialog.reject();
    EXPECT_FALSE(mainBar->isVisible());
    EXPECT_EQ(mainBar->VisibleMode(), vmEverInvisible);
}

TEST(ToolbarsList, FloatingToolbarsAreNotListedAndGlobalModesReachEveryLine)
{
    std::vector<TVisibleMode> modes(3, vmAuto);
    // Each line reads and writes its own slot of modes. The index is captured by value, because
    // the parameter is gone once the helper returns, while modes is captured by reference and has
    // to outlive the list.
    auto bar = [&](const char *caption, DockArea area, int order, bool floating, int index) {
        return ListedToolbar{caption,
                             area,
                             order,
                             floating,
                             [&modes, index] { return modes[index]; },
                             [&modes, index](TVisibleMode m) { modes[index] = m; }};
    };
    // "Right" has the lower order, 0 against 2, and is given first, yet "Second" leads: the dock
    // is compared before the order within it.
    TToolbarsList list({bar("Right", DockArea::Right, 0, false, 0), bar("Floating", DockArea::Top, 0, true, 1),
                        bar("Second", DockArea::Top, 2, false, 2)});
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].caption, "Second");
    EXPECT_EQ(list.lines[1].caption, "Right");
    list.ApplyGlobal(vmEverVisible);
    // The middle slot belongs to the floating toolbar, which was left out of the lines and so
    // keeps vmAuto.
    EXPECT_EQ(modes, (std::vector<TVisibleMode>{vmEverVisible, vmAuto, vmEverVisible}));
}
