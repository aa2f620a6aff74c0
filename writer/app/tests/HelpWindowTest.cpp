// The help, the examples, the demo and the templates the build makes, opened through the real writer window as a
// user does: every one opens in the running program, with no "missing" box and no second program. The first start
// shows one window at a time (the demo, then the tips, then the quick-start box).
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "testing/ScriptedPrompter.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/HelpTestSupport.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/u3demo.h"
#include "writer/dialogs/links/NewHypertextView.h"
#include "writer/shared/u3FormTips.h"
#include "writer/startup/StartupWindows.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

using testing_support::ScriptedPrompter;

namespace {

bool endsWith(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string coverTitle(TVekset &document)
{
    TVekoggetto *cover = document.Objects().GetObject(testoHtml, document.CoverPage());
    return cover ? cover->DisplayName() : std::string();
}

class HelpWindow : public ::testing::Test {
protected:
    ScriptedPrompter prompts; // any box the test did not script fails it
    std::unique_ptr<TMainForm> form;
    int starts = 0;

    void SetUp() override
    {
        // The documents the build made, as an installation holds them.
        ::setenv("PM_RESOURCES", PM_SHIPPED_DIR, 1);
        plat::services().Get<plat::ShellService>().Start = [this](const std::string &,
                                                                  const std::vector<std::string> &) {
            ++starts;
            return true;
        };
        WriteOption("demoShown", "1"); // the first-run demo is a test of its own
        form = CreateMainForm({});
        form->SettleSteps = 0;
        form->resize(800, 600);
        form->show();
        QApplication::processEvents();
    }
    TFseparato *window(const char *name) { return helptest::WindowNamed(form->SeparateWindows(), name); }
};

TEST_F(HelpWindow, ContentsAndF1OpenTheHelpInTheRunningProgram)
{
    form->Tools->Help1->trigger();
    TFseparato *help = window(appshared::HelpWindowName);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(endsWith(help->Preview->LinkedVekset()->VekFileName(), "/help/penmoor.vek"));
    EXPECT_EQ(helptest::ShownPageFile(help), "index.html");
    EXPECT_NE(help->Preview->LinkedVekset(), &form->Document()) << "the help is a document of its own";

    help->resize(640, 520);
    QApplication::processEvents();
    const QImage picture = help->grab().toImage();
    SaveRendering(picture, "penmoor-help-contents");
    EXPECT_GT(DarkPixels(picture, picture.rect()), 2000) << "the contents page is drawn";

    // Another page, then F1 in the main window: the contents again, in the same window.
    ASSERT_TRUE(help->ShowDocumentPage(help->Preview->LinkedVekset()->VekFileName(), "styles.html"));
    EXPECT_EQ(helptest::ShownPageFile(help), "styles.html");
    QApplication::processEvents();
    SaveRendering(help->grab().toImage(), "penmoor-help-styles");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(helptest::ShownPageFile(help), "index.html");
    EXPECT_EQ(window(appshared::HelpWindowName), help);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(HelpWindow, TheExamplesOpenReadOnlyAndInTheEditor)
{
    form->Tools->Esempi1->trigger();
    TFseparato *examples = window("Examples");
    ASSERT_NE(examples, nullptr);
    EXPECT_TRUE(endsWith(examples->Preview->LinkedVekset()->VekFileName(), "/es_vek/indexE.vek"));
    EXPECT_EQ(helptest::ShownPageFile(examples), "index.html");
    EXPECT_EQ(coverTitle(*examples->Preview->LinkedVekset()), "Penmoor examples");

    form->Tools->Esempiineditor1->trigger();
    EXPECT_TRUE(endsWith(form->DocumentName(), "/es_vek/indexE.vek"));
    EXPECT_EQ(coverTitle(form->Document()), "Penmoor examples");
    EXPECT_EQ(starts, 0);
}

TEST_F(HelpWindow, ShowDemoPlaysTheInstalledDemo)
{
    int runs = 0;
    const auto play = [&](TFdemo &demo) {
        ++runs;
        EXPECT_TRUE(endsWith(demo.Vekset1->VekFileName(), "/es_vek/demoQLM.vek"));
        EXPECT_EQ(coverTitle(*demo.Vekset1), "Welcome to Penmoor");
        EXPECT_EQ(demo.Preview->MainPageNumber(), demo.Vekset1->CoverPage());
        // Its pages turn by themselves: each leads on to another after its delay.
        TVekoggetto *cover = demo.Vekset1->Objects().GetObject(testoHtml, demo.Vekset1->CoverPage());
        ASSERT_NE(cover, nullptr);
        EXPECT_GT(vek::Page(*cover).SlideDelay(), 0);
        EXPECT_NE(vek::Page(*cover).NextSlide(), -1);
    };
    form->RunModal = [&](QDialog &dialog) {
        if (auto *demo = qobject_cast<TFdemo *>(&dialog))
            play(*demo);
        return 0;
    };
    form->Tools->Mostrademo1->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(HelpWindow, NewFromOffersTheInstalledTemplates)
{
    std::string listed;
    form->RunModal = [&](QDialog &dialog) {
        if (auto *chooser = dynamic_cast<TFNewHyp *>(&dialog)) {
            listed = chooser->EditMod->text().toStdString();
            chooser->BOk->click();
        }
        return dialog.result();
    };
    form->NewFromAction->trigger();
    EXPECT_TRUE(endsWith(listed, ".vek")) << listed;
    EXPECT_NE(listed.find("/HypTemplates/"), std::string::npos) << listed;
    // The template opens as a new untitled document.
    const std::string title = coverTitle(form->Document());
    EXPECT_TRUE(title == "Photo album" || title == "User manual") << title;
    EXPECT_FALSE(endsWith(form->DocumentName(), ".vek") &&
                 form->DocumentName().find("HypTemplates") != std::string::npos);
}

// Runs Step every few milliseconds from the event loop, the nested loops of modal windows included, until it
// returns True; never inside itself, when a step waits for the window system.
class Poller {
public:
    explicit Poller(std::function<bool()> step) : step_(std::move(step))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (done_ || running_)
                return;
            running_ = true;
            done_ = step_();
            running_ = false;
        });
        timer_.start();
    }
    bool Done() const { return done_; }

private:
    std::function<bool()> step_;
    QTimer timer_;
    bool done_ = false, running_ = false;
};

template <class T> T *visibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// The first start as the program block makes it (the tips window as its splash, then the main window): the demo
// plays alone, the splash gone; once it is stopped the tips window comes with the built-in tips and working
// buttons, and holds the quick-start box back until it is closed. Which window is in front the window manager
// decides: first_start_on_top.sh checks that under one.
TEST(FirstStart, TheDemoThenTheTipsThenTheQuickStartBoxEachAloneInFront)
{
    ::setenv("PM_RESOURCES", PM_SHIPPED_DIR, 1);
    InstallWriterProgram(plat::services());
    ScriptedPrompter prompts;
    const std::string quickStart = "Press F1 then click on \"Tutorials\" for a quick start...";
    prompts.expectMessage(quickStart);
    WriterProgramBlockHooks(plat::programFolder("penmoor") + "penmoor", {}).ShowSplash(SplashKind::Tips);
    ASSERT_NE(visibleWindow<TTipForm>(), nullptr) << "the splash shows";

    std::unique_ptr<TMainForm> form = StartWriterWindow({});
    form->SettleSteps = 0;
    form->resize(800, 600);
    form->show();
    int stage = 0;
    std::vector<std::string> seen;
    const Poller driver([&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (stage == 0 && qobject_cast<TFdemo *>(modal)) {
            auto *demo = qobject_cast<TFdemo *>(modal);
            seen.push_back(std::string("demo") + (visibleWindow<TTipForm>() ? " under tips" : ""));
            QTest::mouseClick(demo->Main->widgetForAction(demo->BStop), Qt::LeftButton);
            stage = 1;
        } else if (stage == 1 && qobject_cast<TTipForm *>(modal)) {
            auto *tips = qobject_cast<TTipForm *>(modal);
            seen.push_back(std::string("tips") + (prompts.seen().empty() ? "" : " under a box"));
            EXPECT_EQ(tips->Header->text().toStdString(), "Welcome to Quillmere!");
            EXPECT_NE(tips->TipText->text().toStdString(), "No tips available !");
            EXPECT_TRUE(tips->Next->isEnabled());
            QTest::mouseClick(tips->Next, Qt::LeftButton);
            EXPECT_FALSE(tips->TipText->text().isEmpty());
            QTest::mouseClick(tips->CloseBtn, Qt::LeftButton);
            stage = 2;
        } else if (stage == 2 && !modal && prompts.finished()) {
            seen.push_back("quick-start box");
            return true;
        }
        return false;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }, 60000)) << "stopped at stage " << stage;
    EXPECT_EQ(seen, (std::vector<std::string>{"demo", "tips", "quick-start box"}));
    EXPECT_EQ(visibleWindow<TTipForm>(), nullptr);
    EXPECT_EQ(ReadOption("demoShown"), "1");
    SplashWindows().Tips.reset();
}

} // namespace
