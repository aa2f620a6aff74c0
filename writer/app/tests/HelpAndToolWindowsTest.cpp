// The writer window's tool windows and Help menu offscreen: help that is not installed is told, and a tool window
// running modally is never freed under it.
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/HelpCommandRules.h"
#include "writer/shared/HelpFiles.h"

#include <QAction>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;

namespace {

class MainFormTools : public ::testing::Test {
protected:
    ScriptedPrompter prompts;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    std::unique_ptr<TMainForm> form;
    std::string folder;

    void SetUp() override
    {
        plat::services().Get<plat::ShellService>().Start = [this](const std::string &program,
                                                                  const std::vector<std::string> &args) {
            started.emplace_back(program, args);
            return true;
        };
        form = CreateMainForm({});
        form->SettleSteps = 0;
        form->Tools->ProgramFile = "/opt/penmoor/bin/penmoor";
        folder = plat::programFolder("penmoor");
    }
};

// Without the help installed, "&Help..." and F1 say so; no second program is started for them, and the window
// is enabled and ready again afterwards.
TEST_F(MainFormTools, HelpThatIsNotInstalledIsToldAndNothingStarts)
{
    const std::string help = appshared::HelpDocumentPath("penmoor");
    prompts.expectMessage(appshared::MissingHelpText(help));
    form->Tools->Help1->trigger();
    prompts.expectMessage(appshared::MissingHelpText(help));
    form->Tools->ShowDialogHelp(); // F1 of a dialog
    EXPECT_TRUE(prompts.finished());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->Ready());
}

TEST_F(MainFormTools, AModalToolWindowSurvivesAFourthWindow)
{
    std::array<QPointer<QDialog>, 4> windows;
    const auto make = [this] { return new QDialog(form.get()); };
    TMainFormTools &tools = *form->Tools;
    tools.ToolWindows.FormLim = 3;
    tools.ShowToolWindow(windows[0], make);
    bool checked = false;
    // While the oldest runs modally, two more windows come: the second-oldest goes, the modal one stays.
    QTimer::singleShot(0, form.get(), [&] {
        tools.ShowToolWindow(windows[1], make);
        tools.ShowToolWindow(windows[2], make);
        tools.ShowToolWindow(windows[3], make);
        EXPECT_FALSE(windows[0].isNull());
        EXPECT_TRUE(windows[1].isNull());
        checked = true;
        windows[0]->accept();
    });
    windows[0]->exec();
    EXPECT_TRUE(checked);
    ASSERT_FALSE(windows[0].isNull());
    // No longer modal: the next window frees it, as the oldest.
    QPointer<QDialog> fifth;
    tools.ShowToolWindow(fifth, make);
    EXPECT_TRUE(windows[0].isNull());
    EXPECT_EQ(tools.ToolWindows.Windows().size(), 3u);
    EXPECT_TRUE(form->isEnabled());
}

} // namespace
