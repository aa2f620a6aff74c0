// The program block with the real splash windows and a stand-in main window: the tips window or the about box
// shows before the main window is made and is gone after the loop; the built-in tips are complete.
#include "writer/startup/StartupWindows.h"
#include "foundation/uOptionStore.h"
#include "testing/TestEnv.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What the main window's factory finds when it is called. It has to be noted at that moment,
// because the splash windows are gone once the block returns.
struct SeenAtCreation {
    bool tips = false, about = false;
    QString tipsCaption;
};

int runBlock(std::vector<std::string> args, SeenAtCreation &seen)
{
    ProgramBlockHooks hooks =
        WriterProgramBlockHooks(testing_support::testRoot() + "/bin/penmoor", [&seen]() -> std::unique_ptr<QWidget> {
            // The factory runs between the ShowSplash and FreeSplash steps, so a splash that was
            // chosen still exists here.
            SplashWindowsService &splash = SplashWindows();
            seen.tips = splash.Tips != nullptr;
            seen.about = splash.About != nullptr;
            if (splash.Tips)
                seen.tipsCaption = splash.Tips->windowTitle();
            auto main = std::make_unique<QWidget>();
            // Ends the event loop as soon as it starts, so the test needs no user. With the window
            // as context, the timer is dropped if the window goes first.
            QTimer::singleShot(0, main.get(), [] { QApplication::quit(); });
            return main;
        });
    // With no Settle function the pauses of the setup steps are skipped.
    hooks.Context.Settle = nullptr;
    args.insert(args.begin(), "penmoor");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    return RunProgramBlock(static_cast<int>(argv.size()), argv.data(), hooks);
}

TEST(StartupWindows, SplashBeforeTheMainWindowAndGoneAfter)
{
    // The last row has the tips switched on but passes an argument, which outweighs the setting.
    const struct {
        std::string tipOfTheDay;
        std::vector<std::string> args;
        bool tips, about;
    } cases[] = {
        {"", {}, true, false},
        {"0", {}, false, true},
        {"1", {"/HELP"}, false, false},
    };
    for (const auto &c : cases) {
        WriteOption("tipOfTheDay", c.tipOfTheDay);
        SeenAtCreation seen;
        EXPECT_EQ(runBlock(c.args, seen), 0);
        EXPECT_EQ(seen.tips, c.tips) << c.tipOfTheDay;
        EXPECT_EQ(seen.about, c.about) << c.tipOfTheDay;
        if (c.tips) {
            EXPECT_EQ(seen.tipsCaption, "Loading in progress");
        }
        // Checked after rows without a splash too, since FreeSplash is called for those as well.
        EXPECT_EQ(SplashWindows().Tips, nullptr);
        EXPECT_EQ(SplashWindows().About, nullptr);
        EXPECT_EQ(ReadOption("TryRun"), "0");
    }
    // None of the rows is a setup run, so the title carries no INST or DEINST ending.
    EXPECT_EQ(QApplication::applicationDisplayName(), "Quillmere");
}

TEST(StartupWindows, BuiltInTipsAreFiftyTwoLines)
{
    TTipModel m;
    m.LoadTips(BuiltInTips());
    // ASSERT rather than EXPECT, because front() must not be reached with an empty list. The
    // double blank in the first tip belongs to the expected text.
    ASSERT_EQ(m.Tips.size(), 52u);
    EXPECT_EQ(m.Tips.front(), "To start the spell check, press F7. Red error underline is also  available in some "
                              "versions (enable/disable with \"Tools >Program options\").");
    for (const std::string &t : m.Tips)
        EXPECT_FALSE(t.empty());
}

} // namespace
