// The Tools menu of the writer window offscreen: "&Program options..." opens the dialog modally on its Editor tab
// and a new "Windows cache:" reaches the tool-window list at once.
#include "foundation/uOptionStore.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/u3MainFormTools.h"
#include "writer/options/uProgramOptionsView.h"

#include <QAction>
#include <QApplication>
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
