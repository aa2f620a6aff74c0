// The start-up decisions: switches and title from the command line, the resource check, the crash guard, the
// splash choice, and the program block's order with the windows faked.
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/Shell.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/startup/u3Startup.h"

#include <gtest/gtest.h>

#include <optional>

using testing_support::ScriptedPrompter;

namespace {

// A machine with enough resources, and no desktop to talk to.
StartupContext quietContext()
{
    // A major of 6 passes the resource check even with 0 percent free, so a test that wants a
    // refused start has to replace Resources as a whole.
    StartupContext ctx;
    ctx.ProgramFile = testing_support::testRoot() + "/bin/penmoor";
    ctx.ProgramDir = testing_support::testRoot() + "/bin";
    ctx.Resources = {6, [] { return 75; }};
    return ctx;
}

// One command line without the program name, and what ReadSwitches and ShowSplash should make of
// it. SetupMode has no column because the test derives it as install or deinstall.
struct SwitchCase {
    std::vector<std::string> args;
    bool install, deinstall;
    const char *title;
    SplashKind splash; // with "tipOfTheDay" unset
};

TEST(Startup, SwitchesTitleAndSplashFromTheArguments)
{
    // Letter case does not count, so "/init" and "/INIT" both install. The whole word must match,
    // so "/initial" is an ordinary argument, and the first argument alone decides, so "x" before
    // "/INIT" installs nothing. An argument of whatever kind suppresses the splash, which is why
    // "/HELP" and a plain file name both expect None.
    const SwitchCase cases[] = {
        {{}, false, false, "Quillmere", SplashKind::Tips},
        {{"/init"}, true, false, "Quillmere INST", SplashKind::None},
        {{"/INIT"}, true, false, "Quillmere INST", SplashKind::None},
        {{"/Deinst", "ignored"}, false, true, "Quillmere DEINST", SplashKind::None},
        {{"/HELP"}, false, false, "Quillmere", SplashKind::None},
        {{"/PRINT", "/home/me/my", "book.vek"}, false, false, "Quillmere", SplashKind::None},
        {{"/home/me/book.vek"}, false, false, "Quillmere", SplashKind::None},
        {{"/initial"}, false, false, "Quillmere", SplashKind::None},
        {{"x", "/INIT"}, false, false, "Quillmere", SplashKind::None},
    };
    for (const SwitchCase &c : cases) {
        const std::string label = c.args.empty() ? "(none)" : c.args.front();
        const StartupState s = ReadSwitches(c.args);
        EXPECT_EQ(s.InstallMode, c.install) << label;
        EXPECT_EQ(s.DeinstallMode, c.deinstall) << label;
        EXPECT_EQ(s.SetupMode, c.install || c.deinstall) << label;
        EXPECT_EQ(s.Title, c.title) << label;
        EXPECT_EQ(s.Args, c.args) << "the main window gets every argument as it came";
        EXPECT_EQ(ShowSplash(s), c.splash) << label;
    }
}

TEST(Startup, SplashFollowsTheTipsSetting)
{
    // The unset row has to stay first: the loop writes the option when a row has a value but never
    // removes it, so a later unset row would see the value of the row before it.
    const struct {
        std::optional<std::string> tip;
        SplashKind splash;
    } cases[] = {
        {std::nullopt, SplashKind::Tips}, {"", SplashKind::Tips},     {"1", SplashKind::Tips},
        {"0", SplashKind::About},         {"yes", SplashKind::About},
    };
    for (const auto &c : cases) {
        if (c.tip)
            WriteOption("tipOfTheDay", *c.tip);
        EXPECT_EQ(ShowSplash(ReadSwitches({})), c.splash) << c.tip.value_or("(unset)");
        // With an argument the setting is not consulted, so this must hold in each round, whatever
        // was written above.
        EXPECT_EQ(ShowSplash(ReadSwitches({"doc.vek"})), SplashKind::None);
    }
}

TEST(Startup, CrashGuardResetsTheWordProcessorLinkAfterAnUnfinishedRun)
{
    // TryRun "1" stands for a run that never reached its end. Then -8 and -10 become -9, while 2
    // and -9 stay. Text that is not wholly a number counts as -8: "abc", the empty value and "-8 "
    // with its trailing blank all end as "-9". With TryRun "0" or empty even -10 is left alone.
    const struct {
        std::optional<std::string> tryRun, lastDet;
        std::string expected;
    } cases[] = {
        {"1", std::nullopt, "-9"}, {"1", "-8", "-9"},  {"1", "-10", "-9"}, {"1", "abc", "-9"},
        {"1", "2", "2"},           {"1", "-9", "-9"},  {"0", "-8", "-8"},  {std::nullopt, "-10", "-10"},
        {"1", "-8 ", "-9"},        {"", "-10", "-10"},
    };
    for (const auto &c : cases) {
        // New services are put in place for each row, so that what one start leaves behind cannot
        // decide the next.
        plat::Services fresh;
        plat::ScopedServices scope(fresh);
        ScriptedPrompter prompter;
        // An absent value is written as an empty string, so std::nullopt and "" put the same thing
        // into the store.
        WriteOption("TryRun", c.tryRun.value_or(""));
        WriteOption("LastDetWordN", c.lastDet.value_or(""));
        StartupState state;
        EXPECT_TRUE(CheckStartup(state, quietContext()));
        const std::string label = c.tryRun.value_or("-") + "/" + c.lastDet.value_or("-");
        EXPECT_EQ(ReadOption("LastDetWordN"), c.expected) << label;
        EXPECT_EQ(ReadOption("TryRun"), "1") << label;
    }
}

TEST(Startup, LowResourcesEndTheProgramBeforeAnyChange)
{
    // A major of 5 or 6 passes with nothing free. For 4, and for an unknown major, the limit lies
    // between 19 and 20 percent: 20 passes, 19 is refused. The request to reinstall is added for
    // an install run but not for a deinstall run.
    const struct {
        std::optional<int> major;
        int freePercent;
        std::vector<std::string> args;
        std::optional<std::string> box; // nothing: the check passes
    } cases[] = {
        {6, 0, {}, std::nullopt},
        {5, 0, {}, std::nullopt},
        {4, 20, {}, std::nullopt},
        {std::nullopt, 20, {}, std::nullopt},
        {4, 19, {}, "System resources too low. Close some apps."},
        {std::nullopt, 3, {"/init"}, "System resources too low. Close some apps. Please reinstall."},
        {4, 19, {"/DEINST"}, "System resources too low. Close some apps."},
    };
    for (const auto &c : cases) {
        plat::Services fresh;
        plat::ScopedServices scope(fresh);
        ScriptedPrompter prompter;
        if (c.box)
            prompter.expect({.caption = std::string("Error!"), .text = *c.box, .icon = plat::MsgIcon::Error});
        WriteOption("TryRun", "");
        StartupContext ctx = quietContext();
        // The lambda keeps its own copy of the percentage, so it does not depend on the loop
        // variable.
        ctx.Resources = {c.major, [p = c.freePercent] { return p; }};
        StartupState state;
        // Args is all that needs filling in, since CheckStartup derives the other switches from it
        // again.
        state.Args = c.args;
        EXPECT_EQ(CheckStartup(state, ctx), !c.box) << c.box.value_or("passes");
        EXPECT_EQ(ReadOption("TryRun"), c.box ? "" : "1") << "the crash guard is untouched by a refused start";
        // DoInit writes "0" here as its first act, so an empty value proves it was not entered.
        // The "/init" row is the one that would show a wrong order of check and install.
        EXPECT_EQ(ReadOption("demoShown"), "") << "no install step ran";
    }
}

TEST(Startup, ThisMachinePassesTheResourceCheck)
{
    // Uses the real facts of the machine running the test, so the result depends on its resources
    // as well as on the code.
    StartupContext ctx = StartupContext::current(testing_support::testRoot() + "/bin/penmoor");
    StartupState state;
    EXPECT_TRUE(CheckStartup(state, ctx));
    EXPECT_EQ(ctx.ProgramDir, testing_support::testRoot() + "/bin");
}

// The program block's steps, recorded by the faked windows.
struct BlockRun {
    std::vector<std::string> steps;
    std::vector<std::string> startedPrograms;
    ProgramBlockHooks hooks;

    // The hooks and the faked Start capture this, so the object must stay where it is while the
    // block runs. Creating it also replaces the program starter, which keeps a test from launching
    // a real deinstaller.
    BlockRun()
    {
        hooks.Context = quietContext();
        hooks.SetTitle = [this](const std::string &t) { steps.push_back("title " + t); };
        hooks.ShowSplash = [this](SplashKind k) { steps.push_back(k == SplashKind::Tips ? "tips" : "about"); };
        hooks.RunMainWindow = [this](const StartupState &s) {
            // ParamsFrom(2) leaves out the program name and the first argument and joins the rest
            // with blanks. TryRun is read here to show that the guard is already set while the
            // main window runs.
            steps.push_back("main " + ParamsFrom(2) + " TryRun=" + ReadOption("TryRun"));
            // Two different results let the tests see that the main window's status becomes the
            // result of the block.
            return s.Args.empty() ? 0 : 7;
        };
        hooks.FreeSplash = [this] { steps.push_back("free"); };
        plat::services().Get<plat::ShellService>().Start = [this](const std::string &p,
                                                                  const std::vector<std::string> &) {
            startedPrograms.push_back(p);
            return true;
        };
    }

    int run(std::vector<std::string> args)
    {
        // The program name goes in before the pointers are taken, because an insertion afterwards
        // could move the strings they point to. The pointers stay valid through the call as args
        // lives until run returns.
        args.insert(args.begin(), "/opt/penmoor");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        return RunProgramBlock(static_cast<int>(argv.size()), argv.data(), hooks);
    }
};

TEST(Startup, ProgramBlockRunsTheStepsInOrder)
{
    {
        BlockRun block;
        EXPECT_EQ(block.run({}), 0);
        // The two blanks after "main" are right: ParamsFrom(2) is empty when there are no
        // arguments.
        EXPECT_EQ(block.steps, (std::vector<std::string>{"title Quillmere", "tips", "main  TryRun=1", "free"}));
        EXPECT_EQ(ReadOption("TryRun"), "0") << "a run that ended normally";
    }
    {
        // A path with a blank comes as two arguments; the main window joins them.
        BlockRun block;
        WriteOption("tipOfTheDay", "0");
        EXPECT_EQ(block.run({"/PRINT", "/home/me/my", "book.vek"}), 7);
        EXPECT_EQ(block.steps,
                  (std::vector<std::string>{"title Quillmere", "main /home/me/my book.vek TryRun=1", "free"}));
    }
    {
        // The tips setting is still "0" from the block above, so this run without arguments gets
        // the about box.
        BlockRun block;
        block.run({});
        EXPECT_EQ(block.steps.at(1), "about");
        EXPECT_TRUE(block.startedPrograms.empty());
    }
}

TEST(Startup, RefusedStartCreatesNoWindow)
{
    BlockRun block;
    // A major of 3 with 10 percent free falls under the same limit as 4.
    block.hooks.Context.Resources = {3, [] { return 10; }};
    ScriptedPrompter prompter;
    prompter.expectMessage("System resources too low. Close some apps.");
    EXPECT_EQ(block.run({}), 1);
    EXPECT_EQ(block.steps, std::vector<std::string>{"title Quillmere"}) << "no splash, no main window";
    // The early return also skips RunDeinstallerAtExit, which would have written "0".
    EXPECT_EQ(ReadOption("TryRun"), "");
}

TEST(Startup, DeinstallRunCreatesNoWindow)
{
    BlockRun block;
    ScriptedPrompter prompter;
    // The program folder holds no marker here: nothing to remove, and the question says so.
    prompter.expect({.text = std::string("Are you sure you want to deinstall? This will delete all Quillmere "
                                         "directory. ()"),
                     .buttons = plat::MsgButtons::YesNo,
                     .result = plat::IdNo});
    // Without a marker the folder is refused for removal and its name is cleared, which leaves the
    // empty brackets in the expected question.
    block.hooks.Context.ProgramFolder = testing_support::testRoot() + "/programs/penmoor/";
    // The answer No ends DoDeinst before anything is removed, yet the run counts as normal: the
    // result is 0 and TryRun goes back to "0".
    EXPECT_EQ(block.run({"/DEINST"}), 0);
    EXPECT_EQ(block.steps, (std::vector<std::string>{"title Quillmere DEINST"}));
    EXPECT_EQ(prompter.seen().at(0).caption, "Quillmere DEINST");
    EXPECT_TRUE(block.startedPrograms.empty());
    EXPECT_EQ(ReadOption("TryRun"), "0");
}

} // namespace
