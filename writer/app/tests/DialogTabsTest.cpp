// The tab rows of the dialogs the Insert menu opens in the real penmoor window: every tab's caption shows whole
// at the dialog's first size, unless the row is wider than the screen, when the dialog spans the screen.
#include "testing/BoxSelection.h"
#include "testing/WidgetEvents.h"
#include "writer/app/tests/LinkDialogDriving.h"
#include "writer/app/tests/StartedWriter.h"

#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>

using linkdialog_driving::WithLinkDialog;

namespace {

class DialogTabs : public StartedWriterTest {
protected:
    DialogTabs() : StartedWriterTest("tabs.vek")
    {
    }
    void SetUp() override
    {
        StartedWriterTest::SetUp();
        startOn({{"Cover", "Some words to link."}, {"Second", "The second page."}});
    }
};

} // namespace

TEST_F(DialogTabs, TheInsertMenusDialogsShowEveryTabCaptionWhole)
{
    struct Case {
        const char *item;
        bool selectFirst; // a link needs words to hang on
    } cases[] = {
        {"&New page...", false},
        {"&Link...", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        if (c.selectFirst) {
            TVekbox &b = box();
            QTest::mouseClick(&b, Qt::LeftButton, {}, testing_support::PointInBox(b, 0, 0));
            QTest::keyClick(&b, Qt::Key_End, Qt::ShiftModifier);
        }
        std::vector<std::string> cut;
        int tabs = 0;
        bool screenWide = false;
        ASSERT_TRUE(WithLinkDialog(
            [&] { ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Insert", c.item)); },
            [&](TFCollega &d) {
                QTabBar *bar = d.PageControl1->tabBar();
                const QFontMetrics metrics(bar->font());
                tabs = bar->count();
                // Whole: unelided and not cut by the row's ends (a row that scrolls cuts its end tabs).
                for (int i = 0; i < bar->count(); ++i)
                    if (bar->tabRect(i).width() < metrics.horizontalAdvance(bar->tabText(i)) ||
                        !bar->rect().contains(bar->tabRect(i)))
                        cut.push_back(bar->tabText(i).trimmed().toStdString());
                screenWide = d.frameGeometry().width() >= d.screen()->availableGeometry().width() ||
                             d.width() >= d.screen()->availableGeometry().width();
            }));
        EXPECT_GT(tabs, 1);
        // More tabs than the screen holds in a row: the dialog as wide as the screen, the rest scrolls.
        if (!screenWide) {
            EXPECT_EQ(cut, std::vector<std::string>{}) << "tabs whose caption is cut";
        }
    }
}
