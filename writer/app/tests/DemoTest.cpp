// The demo player on the test clock: the speed bar's slide times, pause with Back, restart, links followed in the
// demo (document, program and web addresses), the "DemoWindow" target, and the demo command's one-time welcome.
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Timer.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMainForm.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"
#include "writer/app/DemoDialogs.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/u3demo.h"
#include "writer/app/DemoPlayerModel.h"
#include "writer/shared/u3FormTips.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Three pages; the first goes on to the second after Delay units, the second to the third after 1.
std::string writeShow(const std::string &path, int delay)
{
    // The pages form a chain of ids: Cover to Second to Third. Third gets no next slide, so the
    // show ends there.
    DocumentBuilder b;
    TVekoggetto *pages[3] = {b.page("Cover", "The cover."), b.page("Second", "Page two."), b.page("Third", "End.")};
    vek::PageEdit(*pages[0]).SetNextSlide(pages[1]->Id());
    vek::PageEdit(*pages[0]).SetSlideDelay(delay);
    vek::PageEdit(*pages[1]).SetNextSlide(pages[2]->Id());
    vek::PageEdit(*pages[1]).SetSlideDelay(1);
    // One link for each way the demo treats an address. The tests look them up later by this exact
    // text.
    b.link("run:notes.txt");
    b.link("http://www.example.org/");
    b.link("javascript:alert(1)");
    // An ASSERT cannot be used in a function that returns a value, so a failed save is recorded
    // here and the path is returned all the same.
    EXPECT_TRUE(TVeksetEditor(b.doc).SaveToFile(path));
    return path;
}

// Holds a demo window over a fake main form. Time moves only through advance(), and addresses sent
// to the shell are collected in opened instead of being launched. A test sets the speed, calls
// open() and then compares shown() with the page it expects.
class Demo : public ::testing::Test {
protected:
    ScriptedPrompter prompts;
    plat::TimerDriver &clock = plat::services().Get<plat::TimerDriver>();
    FakeMainForm main;
    std::vector<std::string> opened;
    std::unique_ptr<TFdemo> demo;

    void SetUp() override
    {
        // The clock goes manual before the demo exists, so no slide timer of the demo ever runs on
        // real time.
        clock.SetManual(true);
        plat::services().Get<plat::ShellService>().Open = [this](const std::string &address) {
            opened.push_back(address);
            return true;
        };
        demo = std::make_unique<TFdemo>(main);
    }
    void TearDown() override
    {
        // The demo goes while the main form it was built on still exists. Paused is shared by all
        // slide shows, so a test that pauses must not leave it set for the next one.
        demo.reset();
        SlideShows().Paused = false;
    }
    // Each show under a name of its own: the demo keeps a document it already shows.
    void open(int delay)
    {
        // Static, because each test gets a new fixture: the count runs on through the process,
        // giving show1.vek, show2.vek and so on.
        static int made = 0;
        const std::string path = testing_support::testRoot() + "/show" + std::to_string(++made) + ".vek";
        ASSERT_TRUE(demo->LoadDocument(writeShow(path, delay)));
        demo->Preview->Navigator.ShowCoverPage();
        run();
    }
    static void run()
    {
        // Handling one event can post another, so the queue is worked through several times before
        // a test looks at the page.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Pages count from 0: the cover is 0 and Second is 1.
    int shown() const { return demo->Preview->MainPageNumber(); }
    // Moves the clock on and lets the posted page changes run.
    void advance(int ms)
    {
        clock.Advance(ms);
        run();
    }
    TVekoggetto *linkNamed(const std::string &address)
    {
        // Stays null when no link matches, so callers check it before use. The kind is compared
        // too, so a page with the same name is not taken for the link.
        TVekoggetto *found = nullptr;
        demo->Vekset1->Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind == internetLink && o.DisplayName() == address)
                found = &o;
        });
        return found;
    }
};

TEST_F(Demo, TheSpeedBarSetsTheSlideTimes)
{
    struct Case {
        int speed, delay, due;
    };
    // The due times fit a unit of 4250 minus the speed, in milliseconds. Speed 250 gives 4000, and
    // 3 units make 12000; speed 4000 gives 250, so 750; speed 3000 gives 1250, so 3750. A delay of
    // 0 still waits 100 ms.
    for (const Case c : {Case{250, 3, 12000}, Case{4000, 3, 750}, Case{3000, 3, 3750}, Case{250, 0, 100}}) {
        SCOPED_TRACE(std::to_string(c.speed) + " delay " + std::to_string(c.delay));
        demo->TrackBar1->setValue(c.speed);
        open(c.delay);
        ASSERT_EQ(shown(), 0);
        // Stopping one millisecond short and then adding it pins the exact moment of the change,
        // so a timer that is early or late by 1 ms fails.
        advance(c.due - 1);
        EXPECT_EQ(shown(), 0);
        advance(1);
        EXPECT_EQ(shown(), 1);
    }
    EXPECT_EQ(writerapp::DemoSlideUnit(writerapp::kDemoSpeedStart), 1250);
}

TEST_F(Demo, PauseThenBackStaysPausedUntilPlay)
{
    demo->TrackBar1->setValue(4000); // 250 ms a unit
    open(1);
    advance(250);
    ASSERT_EQ(shown(), 1);
    demo->Bpause->trigger();
    EXPECT_TRUE(SlideShows().Paused);
    demo->Bback->trigger();
    run();
    EXPECT_EQ(shown(), 0);
    // Twenty units of 250 ms, where the cover needs only one, so a timer still running would show
    // itself.
    advance(5000);
    EXPECT_EQ(shown(), 0) << "paused: the slide does not advance";
    demo->Bplay->trigger();
    run();
    EXPECT_FALSE(SlideShows().Paused);
    EXPECT_FALSE(demo->Bpause->isChecked());
    // The 5000 ms spent paused count for nothing: the cover waits its full 250 ms again, 249 here
    // and the last one below.
    advance(249);
    EXPECT_EQ(shown(), 0) << "Play starts the page's timer from the beginning";
    advance(1);
    EXPECT_EQ(shown(), 1);
    demo->Binizio->trigger();
    run();
    EXPECT_EQ(shown(), 0);
}

TEST_F(Demo, LinksAreFollowedByTheirAddress)
{
    open(3);
    struct Case {
        std::string address;
        std::string mainCall;
        std::vector<std::string> opened;
        int answer; // to the question, 0 when none is asked
    };
    // A program link is handed to the main form and a web address goes straight to the shell. The
    // script address is asked about first, and reaches the shell only on Yes.
    const Case cases[] = {
        {"run:notes.txt", "RunProgramLink run:notes.txt", {}, 0},
        {"http://www.example.org/", "", {"http://www.example.org/"}, 0},
        {"javascript:alert(1)", "", {}, plat::IdNo},
        {"javascript:alert(1)", "", {"javascript:alert(1)"}, plat::IdYes},
    };
    demo->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // Both records are compared as whole lists, so anything left from the case before would
        // fail this one.
        main.calls.clear();
        opened.clear();
        // The answer must be queued before the link is followed. The finished() check below then
        // proves the question was really asked.
        if (c.answer)
            prompts.expect({.kind = ScriptedPrompter::Kind::Message, .result = c.answer});
        TVekoggetto *link = linkNamed(c.address);
        ASSERT_NE(link, nullptr);
        demo->PreviewDoLink(demo->Preview, link);
        EXPECT_EQ(main.calls, c.mainCall.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mainCall});
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(demo->isVisible()) << "the demo window stays";
        EXPECT_TRUE(demo->Preview->isEnabled());
        EXPECT_TRUE(prompts.finished());
    }
    // Target names are matched with their case, so the lower-case spelling finds nothing.
    EXPECT_EQ(demo->FindTarget("DemoWindow"), demo->Preview);
    EXPECT_EQ(demo->FindTarget("demowindow"), nullptr);
}

// On a first start the demo plays once the window has been painted: played before, its modal loop held the
// window's first paint back behind it.
TEST(DemoCommand, AFirstStartPlaysTheDemoOnceTheWindowIsPainted)
{
    ScriptedPrompter prompts;
    const std::string folder = plat::programFolder("penmoor");
    fs::create_directories(folder + "es_vek");
    writeShow(folder + "es_vek/demoQLM.vek", 3);
    std::unique_ptr<TMainForm> form = CreateMainForm({});
    form->SettleSteps = 0;
    int runs = 0;
    bool shownFirst = false;
    std::vector<std::string> welcomes;
    // Stands in for the modal loop: dialogs are noted and dismissed at once with 0, which is
    // QDialog::Rejected, so the test never blocks.
    form->RunModal = [&](QDialog &dialog) {
        if (qobject_cast<TFdemo *>(&dialog)) {
            ++runs;
            shownFirst = form->isVisible();
        }
        if (auto *tips = qobject_cast<TTipForm *>(&dialog))
            welcomes.push_back(tips->Header->text().toStdString());
        return 0;
    };
    // Events run for 300 ms with the window still hidden, which gives a demo started too early the
    // chance to show itself.
    QTest::qWait(300);
    EXPECT_EQ(runs, 0) << "the demo came before the window was on screen";

    // Queued before show(), because the message comes up while the wait below is processing
    // events.
    prompts.expectMessage("Press F1 then click on \"Tutorials\" for a quick start...");
    form->resize(640, 480);
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 60000));
    EXPECT_TRUE(shownFirst);
    EXPECT_EQ(welcomes, std::vector<std::string>{"Welcome to Quillmere!"}) << "the tips follow the demo";
    EXPECT_EQ(ReadOption("demoShown"), "1");
}

TEST(DemoCommand, TheMainWindowsLinksReachTheDemoAndTheWelcomeIsWritten)
{
    ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form = CreateMainForm({});
    form->SettleSteps = 0;
    const std::string folder = plat::programFolder("penmoor");
    fs::create_directories(folder + "es_vek");
    writeShow(folder + "es_vek/demoQLM.vek", 3);
    // The welcome depends on this option, so the test makes sure it starts out unset.
    EXPECT_NE(ReadOption("demoShown"), "1");

    int runs = 0;
    // The demo window lives only while its command runs, so everything about it has to be checked
    // inside this call.
    const auto play = [&](TFdemo &demo) {
        ++runs;
        EXPECT_EQ(demo.Preview->MainPageNumber(), 0) << "the demo opens on its cover page";
        EXPECT_EQ(demo.windowTitle(), "Demo");
        // A link of the main document naming the demo shows its target there.
        TVekoggetto *third = nullptr;
        demo.Vekset1->Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind == testoHtml && o.DisplayName() == "Third")
                third = &o;
        });
        ASSERT_NE(third, nullptr);
        // The page belongs to the demo's document, but the request goes through the main window,
        // which must find the demo by its target name.
        form->ShowInNamedTarget("DemoWindow", third, -1, 2);
        EXPECT_EQ(demo.Preview->MainPageNumber(), static_cast<int>(third->Number));
        demo.resize(480, 320);
        SaveRendering(demo.grab().toImage(), "demo-window");
    };
    std::vector<std::string> welcomes;
    form->RunModal = [&](QDialog &dialog) {
        if (auto *demo = qobject_cast<TFdemo *>(&dialog))
            play(*demo);
        if (auto *tips = qobject_cast<TTipForm *>(&dialog))
            welcomes.push_back(tips->Header->text().toStdString());
        return 0;
    };
    prompts.expectMessage("Press F1 then click on \"Tutorials\" for a quick start...");
    form->Tools->Mostrademo1->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ShownDemo(*form), nullptr) << "the command frees the window it made";
    EXPECT_EQ(ReadOption("demoShown"), "1");
    form->Tools->Mostrademo1->trigger(); // no welcome the second time
    EXPECT_EQ(runs, 2);
    // Still a single entry after two runs: the option set by the first run kept the second one
    // quiet.
    EXPECT_EQ(welcomes, std::vector<std::string>{"Welcome to Quillmere!"});

    // With the file gone the command reports the full path and runs no dialog, so the count stays
    // at 2.
    fs::remove(folder + "es_vek/demoQLM.vek");
    prompts.expectMessage("File not found: " + folder + "es_vek/demoQLM.vek");
    form->Tools->Mostrademo1->trigger();
    EXPECT_EQ(runs, 2);
}

} // namespace
