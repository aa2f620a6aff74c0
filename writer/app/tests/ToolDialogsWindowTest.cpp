// The dialogs the Tools and Hypertext menus reach in the real penmoor window, with a second window opened after it:
// the document options' page and picture buttons, the link explorer of "&Hypertext search..." and "&Link
// diagram...", each belongs to the window whose menu opened it and works on that window's document.
#include "document/VekKinds.h"
#include "foundation/uOptionStore.h"
#include "testing/WidgetEvents.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/options/uDocumentOptionsView.h"

#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testing_support::WhenModalShown;

class ToolDialogsWindow : public StartedWriterTest {
protected:
    ToolDialogsWindow() : StartedWriterTest("tooldialogs/first.vek") {}

    std::unique_ptr<TMainForm> second;

    void SetUp() override
    {
        StartedWriterTest::SetUp();
        std::filesystem::create_directories(testing_support::testRoot() + "/tooldialogs");
        const std::string other = testing_support::testRoot() + "/tooldialogs/second.vek";
        for (const auto &[file, title] : {std::pair{book, "First cover"}, std::pair{other, "Second cover"}}) {
            testing_support::DocumentBuilder b;
            b.page(title, "Words.");
            ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(file));
        }
        form = StartEditingWriter(book);
        second = StartEditingWriter(other);
        ASSERT_TRUE(testing_support::ShowActive(*second));
        ASSERT_TRUE(testing_support::ShowActive(*form));
    }
    void TearDown() override
    {
        if (second)
            second->SetModified(false);
        second.reset();
        StartedWriterTest::TearDown();
    }
    // The window a dialog belongs to.
    static QWidget *ownerOf(QWidget &dialog)
    {
        return dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    }
    // A click on the options' tab holding Button, then on the button.
    static void click(writeroptions::TFopzHyp &options, const char *button)
    {
        auto *b = options.findChild<QPushButton *>(button);
        ASSERT_NE(b, nullptr) << button;
        QTabWidget &tabs = *options.Tabs();
        for (int i = 0; i < tabs.count(); ++i)
            if (tabs.widget(i)->isAncestorOf(b))
                QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(i).center());
        ASSERT_TRUE(b->isVisible()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

// "Current hypertext properties...": the cover's "browse" button opens the link dialog, the background picture
// button the pictures dialog, both over the window that opened the options, though another window opened later.
TEST_F(ToolDialogsWindow, TheDocumentOptionsButtonsOpenTheDialogsOfTheirOwnWindow)
{
    QWidget *linkOwner = nullptr, *pictureOwner = nullptr;
    const auto linkShown = WhenModalShown<TFCollega>(form.get(), [&](TFCollega &link) {
        linkOwner = ownerOf(link);
        link.reject();
    });
    const auto picturesShown = WhenModalShown<TFimmagini>(form.get(), [&](TFimmagini &pictures) {
        pictureOwner = ownerOf(pictures);
        pictures.reject();
    });
    const auto optionsShown =
        WhenModalShown<writeroptions::TFopzHyp>(form.get(), [&](writeroptions::TFopzHyp &options) {
            click(options, "coverBrowse");
            click(options, "pictureButton");
            options.reject();
        });
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext", "Current hypertext &properties..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return optionsShown(); }, 60000));
    EXPECT_TRUE(linkShown());
    EXPECT_TRUE(picturesShown());
    EXPECT_EQ(linkOwner, form.get());
    EXPECT_EQ(pictureOwner, form.get());
    EXPECT_TRUE(form->Ready());
}

// "&Link diagram..." makes the explorer of the window on its diagram tab, a normal window even when "CercaTop" asks
// for one on top; "&Hypertext search..." shows the same window on its search tab. The other window has none.
TEST_F(ToolDialogsWindow, TheLinkExplorerIsTheWindowsOwnAndMadeOnce)
{
    WriteOption("CercaTop", "1");
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Tools", "&Link diagram..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->findChildren<TFricerca *>().empty(); }, 60000));
    TFricerca *explorer = form->findChildren<TFricerca *>().front();
    EXPECT_TRUE(explorer->isVisible());
    EXPECT_EQ(explorer->PageControl1->currentIndex(), 1);
    EXPECT_FALSE(explorer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    ASSERT_TRUE(testing_support::ShowActive(*form));
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext", "&Hypertext search..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer->PageControl1->currentIndex() == 0; }, 60000));
    EXPECT_EQ(form->findChildren<TFricerca *>().size(), 1);
    EXPECT_TRUE(explorer->isVisible());
    EXPECT_FALSE(explorer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(second->findChildren<TFricerca *>().empty());
}

} // namespace
