// Moving between pages in the real penmoor window as an author does, with the mouse and keys: a page chosen from a
// preview in the link dialog (Hypertext > Go to page > "Select page from preview...", Hypertext > "All hypertext
// pages..." and the page number's pop-up "Go to page..."), and the page commands, which wait while the page host
// is following a link.
#include "document/VekKinds.h"
#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/LinkDialogDriving.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "foundation/OxSpinView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using linkdialog_driving::ClickRow;
using linkdialog_driving::WithLinkDialog;

namespace {

constexpr const char *kWebAddress = "http://www.example.org/";
constexpr int kLinkAt = 3; // "Go there": the linked word starts here

class PageBrowse : public ::testing::Test {
protected:
    std::string book = testing_support::testRoot() + "/browse.vek";
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        InstallWriterProgram(plat::services());
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        testing_support::DocumentBuilder b;
        TVekoggetto *web = b.link(kWebAddress);
        b.page("Cover", "Go <$" + testing_support::hex(web->Id()) + ">there<%> now.");
        b.page("One", "The first page.");
        b.page("Two", "The second page.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));
    }
    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
        prompts.reset();
    }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    TEditingUi &ui() { return form->Editing(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Clicks Item of an open menu with the mouse (a submenu's item opens the submenu); False when it is missing.
    static bool clickItem(QMenu &menu, const QString &item)
    {
        if (!QTest::qWaitFor([&] { return menu.isVisible(); }, 60000))
            return false;
        for (QAction *a : menu.actions())
            if (a->text() == item && a->isEnabled()) {
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
                return true;
            }
        return false;
    }
    // Opens a menu of the menu bar with the mouse.
    void openMenu(const QString &title)
    {
        QMenuBar *bar = form->menuBar();
        for (QAction *a : bar->actions())
            if (a->text() == title)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
    }
    // A point inside character At of the box's first paragraph.
    static QPoint charPoint(TVekbox &box, int at)
    {
        const TVekparag &p = *box.Model().Paragraphs[0];
        int x = p.Lines[0].Left;
        for (int i = 0; i < at; ++i)
            x += p.Chars[static_cast<std::size_t>(i)].DrawWidth;
        return {x + 2, p.Top + p.Style.GetTopMargin() + 3};
    }
};

} // namespace

// Each of the three commands opens the link dialog showing pages ("Show...", the pages of this hypertext alone) on
// the page the editor shows; the page clicked in its list and OK show that page in the editor, Cancel leaves it.
TEST_F(PageBrowse, TheGoToPageCommandsChooseThePageInTheLinkDialog)
{
    struct Case {
        const char *name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Hypertext > Go to page > Select page from preview...",
         [&] {
             openMenu("&Hypertext");
             ASSERT_TRUE(clickItem(*form->HypertextMenu, "&Go to page"));
             ASSERT_TRUE(clickItem(*ui().Vaiapagina1, "&Select page from preview..."));
         }},
        {"Hypertext > All hypertext pages...",
         [&] {
             openMenu("&Hypertext");
             ASSERT_TRUE(clickItem(*form->HypertextMenu, "All h&ypertext pages..."));
         }},
        {"the page number's pop-up Go to page...",
         [&] {
             TOxSpinEdit *number = ui().PageNumber;
             const QPoint at = number->rect().center();
             QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, number->mapToGlobal(at));
             QApplication::sendEvent(number, &rightClick);
             ASSERT_TRUE(clickItem(*ui().PopupMenuChPag, "&Go to page..."));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool ok : {false, true}) {
            host().SetMainPageNumber(1);
            settle();
            std::string caption;
            int tabs = 0;
            ObjectId preselected = NoObject;
            ASSERT_TRUE(WithLinkDialog(c.open, [&](TFCollega &d) {
                caption = d.windowTitle().toStdString();
                tabs = d.PageControl1->count();
                if (TVekoggetto *selected = d.VekListView1->SelectedObject())
                    preselected = selected->Id();
                ASSERT_TRUE(ClickRow(d.VekListView1, "Two"));
                QTest::mouseClick(ok ? d.BOk : d.BCancel, Qt::LeftButton);
            }));
            settle();
            EXPECT_EQ(caption, "Show...");
            EXPECT_EQ(tabs, 1);
            EXPECT_EQ(preselected, form->Document().Objects().GetObject(testoHtml, 1)->Id());
            EXPECT_EQ(host().MainPageNumber(), ok ? 2 : 1);
        }
    }
}

// While the page host follows a link (here while the desktop opens a web address from the reading view), the
// author's Previous, a page number typed with Return and an entry of the browsed pages do nothing; afterwards
// Previous goes back again.
TEST_F(PageBrowse, ThePageCommandsWaitWhileALinkIsFollowed)
{
    host().SetMainPageNumber(1);
    host().SetMainPageNumber(0);
    settle();
    form->SetEditMode(false);
    settle();
    QWidget *previous = form->ToolbarFile->widgetForAction(form->BPrecedente);
    ASSERT_NE(previous, nullptr);
    ASSERT_TRUE(form->BPrecedente->isEnabled());
    struct Case {
        const char *name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"Previous", [&] { QTest::mouseClick(previous, Qt::LeftButton); }},
        {"a page number and Return",
         [&] {
             ui().PageNumber->setFocus();
             ui().PageNumber->selectAll();
             QTest::keyClicks(ui().PageNumber, "2");
             QTest::keyClick(ui().PageNumber, Qt::Key_Return);
         }},
        {"a browsed page", [&] { QTest::keyClick(form->HistoryCombo, Qt::Key_Up); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> opened;
        int shownMeanwhile = -1;
        plat::services().Get<plat::ShellService>().Open = [&](const std::string &address) {
            opened.push_back(address);
            c.press();
            shownMeanwhile = host().MainPageNumber();
            return true;
        };
        auto *box = qobject_cast<TVekbox *>(host().MainPageBox());
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, charPoint(*box, kLinkAt + 1));
        settle();
        ASSERT_EQ(opened, std::vector<std::string>{kWebAddress});
        EXPECT_EQ(shownMeanwhile, 0);
        EXPECT_EQ(host().MainPageNumber(), 0);
    }
    plat::services().Get<plat::ShellService>().Open = nullptr;
    QTest::mouseClick(previous, Qt::LeftButton);
    settle();
    EXPECT_EQ(host().MainPageNumber(), 1);
}
