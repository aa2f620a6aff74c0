// The writer window's tool windows and Help menu offscreen: F1 and "&Help..." start a help-mode writer through the
// shell, missing examples tell so, and a tool window running modally is never freed under it.
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/u3MainFormTools.h"
#include "writer/app/uHelpCommands.h"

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
        plat::services().Part<plat::ShellPart>().Start = [this](const std::string &program,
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

TEST_F(MainFormTools, HelpStartsAHelpModeWriterOrTellsTheExamplesAreMissing)
{
    const std::string index = folder + "es_vek/index.vek";
    fs::remove_all(folder + "es_vek");
    prompts.expectMessage(writerapp::MissingExamplesText(index));
    form->Tools->Help1->trigger();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(prompts.finished());

    fs::create_directories(folder + "es_vek");
    std::ofstream(index) << "x";
    form->Tools->ShowDialogHelp(); // F1 of a dialog
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "/opt/penmoor/bin/penmoor");
    EXPECT_EQ(started[0].second, (std::vector<std::string>{"/HELP", index}));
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
