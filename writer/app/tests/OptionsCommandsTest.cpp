// The Tools menu of the writer window offscreen: "&Program options..." opens the dialog modally on its Editor tab
// and a new "Windows cache:" reaches the tool-window list at once; the other items reach their dialogs, and the
// pointer set of the options reaches the page views.
#include "foundation/ProgramSwitches.h"
#include "foundation/uOptionStore.h"
#include "foundation/uScreenCursors.h"
#include "objects/uMyyForms.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/options/uProgramOptionsView.h"
#include "writer/shared/u3email.h"
#include "writer/dialogs/links/LinkExplorerView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

TEST(OptionsCommands, ProgramOptionsOpenOnTheEditorTabAndFormLimTakesEffectAtOnce)
{
    std::unique_ptr<TMainForm> form = CreateMainForm({});
    form->SettleSteps = 0;
    EXPECT_EQ(form->Tools->ToolWindows.FormLim, 3);
    auto *item = form->findChild<QAction *>("&Program options...");
    ASSERT_NE(item, nullptr);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<writeroptions::TFopzProg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->Tabs()->currentIndex(), 0);
        for (QSpinBox *spin : dialog->findChildren<QSpinBox *>())
            if (spin->minimum() == 3 && spin->maximum() == 10)
                spin->setValue(10);
        dialog->BOkClick();
    });
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(form->Tools->ToolWindows.FormLim, 10);
    EXPECT_EQ(ReadOption("FormLim"), "10");
    EXPECT_TRUE(form->Ready());
}

namespace {

QAction *item(TMainForm &form, const char *caption)
{
    const auto found = form.findChildren<QAction *>(caption);
    EXPECT_EQ(found.size(), 1) << caption;
    return found.empty() ? nullptr : found.front();
}

} // namespace

// The items of the window reach the dialogs of other folders: the mail settings, the hypertext
// search (on top only when "&Hypertext search..." makes it while "CercaTop" is "1") and, from the hidden Publish
// menu, the program options on their Editor tab.
TEST(OptionsCommands, TheWindowsItemsOpenTheirDialogs)
{
    std::unique_ptr<TMainForm> form = CreateMainForm({});
    form->SettleSteps = 0;
    int tools = 0;
    for (QAction *menu : form->menuBar()->actions())
        tools += menu->text() == "&Tools";
    EXPECT_EQ(tools, 1) << "one Tools menu";

    // The mail settings are the window's own dialog, with the note on what they are for; the process-wide hook is
    // the form-send's, which has no window to own the dialog.
    int mailAsked = 0;
    MailSettings().Ask = [&] { ++mailAsked; };
    bool mailShown = false;
    QTimer::singleShot(0, [&] {
        auto *mail = qobject_cast<TFemail *>(QApplication::activeModalWidget());
        ASSERT_NE(mail, nullptr);
        mailShown = true;
        EXPECT_EQ(mail->parentWidget(), form.get());
        EXPECT_FALSE(mail->LabelNote->isHidden());
        mail->reject();
    });
    item(*form, "E&mail options...")->trigger();
    EXPECT_TRUE(mailShown);
    EXPECT_EQ(mailAsked, 0);

    // The link explorer, one window shown on each item's tab.
    std::vector<std::pair<int, bool>> searches;
    WriteOption("CercaTop", "1");
    for (const char *caption : {"&Link diagram...", "&Hypertext search..."}) {
        item(*form, caption)->trigger();
        const QList<TFricerca *> explorers = form->findChildren<TFricerca *>();
        ASSERT_EQ(explorers.size(), 1) << caption;
        EXPECT_TRUE(explorers.front()->isVisible());
        searches.emplace_back(explorers.front()->PageControl1->currentIndex(),
                              explorers.front()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    EXPECT_EQ(searches, (std::vector<std::pair<int, bool>>{{1, false}, {0, false}}))
        << "made by the diagram item: a normal window";

    QAction *browsers = item(*form, "&Options and browsers...");
    ASSERT_NE(browsers, nullptr);
    auto *publish = form->findChild<QMenu *>("PublishMenu");
    ASSERT_NE(publish, nullptr);
    EXPECT_FALSE(publish->menuAction()->isVisible());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<writeroptions::TFopzProg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->Tabs()->currentIndex(), 0) << "the Browser tab is never shown";
        dialog->reject();
    });
    browsers->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(form->Ready());
}

TEST(OptionsCommands, TheOptionsPointerSetReachesThePageViews)
{
    std::unique_ptr<TMainForm> form = CreateMainForm({});
    form->SettleSteps = 0;
    WriteOption("Cursors", "3");
    form->LoadProgramOptions();
    EXPECT_EQ(Switches().EditCursor, crs::EditText);
    EXPECT_EQ(ScreenCursor(crs::HandPoint).pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              CursorImage("GHANDPNT").convertToFormat(QImage::Format_ARGB32));
    WriteOption("Cursors", "0");
    form->LoadProgramOptions();
    EXPECT_EQ(Switches().EditCursor, 0);
    EXPECT_EQ(EditTextCursor().shape(), Qt::IBeamCursor);
}
