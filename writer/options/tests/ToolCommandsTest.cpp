/*
 * Checks how a menu caption is turned into a dialog and a tab, and what happens to the window
 * around that. The fake window answers the questions the commands ask of their host and records
 * the targets, the ready state and the returns of focus. A command that opens a dialog marks the
 * window not ready, shows the target and makes it ready again, even when showing throws. Help mode
 * and low resources can stop a command before any dialog is shown.
 */
#include "writer/options/uToolCommands.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace writeroptions;

namespace {

struct FakeWindow {
    bool help = false, low = false, ready = true;
    std::vector<ToolTarget> shown;
    int focused = 0;
    bool failShow = false;
    ToolCommandsHost host()
    {
        // The callbacks are matched by position: help mode, low resources, set ready, get ready,
        // show, focus. Several share a signature, so swapping two of those would still build but
        // make the tests check the wrong state.
        return {[this] { return help; },
                [this] { return low; },
                [this](bool r) { ready = r; },
                [this] { return ready; },
                [this](const ToolTarget &t) {
                    EXPECT_FALSE(ready); // not ready while the dialog runs
                    // Recorded before the throw, so a dialog that fails still counts as attempted.
                    shown.push_back(t);
                    if (failShow)
                        throw std::runtime_error("cannot show");
                },
                [this] { ++focused; }};
    }
};

} // namespace

TEST(ToolCommands, EachItemOpensItsDialogOnItsTab)
{
    using D = ToolDialog;
    struct Row {
        const char *caption;
        ToolTarget target;
        bool inHelpMode; // still opens in help mode
    };
    const Row rows[] = {
        {"&Program options...", {D::ProgramOptions, 0}, true},
        {"&Options and browsers...", {D::ProgramOptions, 1}, true},
        {"E&mail options...", {D::MailOptions, 0}, true},
        {"Current hypertext &properties...", {D::DocumentOptions, 0}, false},
        {"Pass&word...", {D::DocumentOptions, 1}, false},
        {"&Page spell check...", {D::PageSpellCheck, 0}, false},
        {"&Hypertext spell check...", {D::HypertextSpellCheck, 0}, false},
        {"&Toolbars...", {D::Toolbars, 0}, false},
        {"&Windows...", {D::Windows, 0}, false},
        {"&Hypertext search...", {D::HypertextSearch, 0}, false},
        {"&Link diagram...", {D::HypertextSearch, 1}, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.caption);
        // Each caption runs in both modes with a new window. "&Windows..." opens normally but not
        // in help mode, while "&Program options..." opens in both.
        for (bool help : {false, true}) {
            FakeWindow w;
            w.help = help;
            TToolCommands commands(w.host());
            const bool opens = !help || r.inHelpMode;
            EXPECT_EQ(commands.Run(r.caption), opens);
            // Asserted rather than expected, because the target is read from the first element
            // below.
            ASSERT_EQ(w.shown.size(), opens ? 1u : 0u);
            if (opens) {
                EXPECT_EQ(w.shown[0], r.target);
            }
            EXPECT_TRUE(w.ready);
        }
    }
}

TEST(ToolCommands, ItemsThatDoNothingOnlyReturnTheFocus)
{
    for (const char *caption : {"&Cd-Rom...", "&Publish hypertext on the net...", "&Current page in default browser",
                                "&Custom component prototypes..."}) {
        SCOPED_TRACE(caption);
        FakeWindow w;
        TToolCommands commands(w.host());
        // False tells the caller that no dialog was opened, yet the focus is still given back
        // exactly once.
        EXPECT_FALSE(commands.Run(caption));
        EXPECT_TRUE(w.shown.empty());
        EXPECT_EQ(w.focused, 1);
    }
}

TEST(ToolCommands, LowResourcesOpenNoDialogAndAFailingDialogLeavesTheWindowReady)
{
    FakeWindow low;
    low.low = true;
    TToolCommands lowCommands(low.host());
    EXPECT_FALSE(lowCommands.Run("&Program options..."));
    EXPECT_TRUE(low.shown.empty());

    FakeWindow failing;
    failing.failShow = true;
    TToolCommands commands(failing.host());
    // The exception reaches the caller, but the ready state and the focus have to be restored on
    // the way out, or the window would stay blocked after one failed dialog.
    EXPECT_THROW(commands.Run("&Windows..."), std::runtime_error);
    EXPECT_TRUE(failing.ready);
    EXPECT_EQ(failing.focused, 1);
}

TEST(ToolCommands, TheSearchDialogIsOnTopOnlyWhenTheSearchItemMakesIt)
{
    struct Row {
        const char *first;
        const char *cercaTop;
        bool onTop;
    };
    const Row rows[] = {
        {"&Link diagram...", "1", false},
        {"&Hypertext search...", "1", true},
        {"&Hypertext search...", "0", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.first);
        FakeWindow w;
        TToolCommands commands(w.host());
        int reads = 0;
        // Counts its calls, since when the setting is read matters as much as its value: it is
        // read only when the search item is the one that makes the dialog.
        commands.cercaTop = [&] {
            ++reads;
            return std::string(r.cercaTop);
        };
        // In the first row the link diagram makes the dialog, so the later search item reads
        // nothing and onTop stays false despite the "1". In the second row the search item makes
        // it, giving one read and true.
        commands.Run(r.first);
        commands.Run("&Hypertext search..."); // made once: the second use changes nothing
        EXPECT_EQ(commands.search.onTop, r.onTop);
        EXPECT_EQ(reads, std::string(r.first) == "&Link diagram..." ? 0 : 1);
        EXPECT_EQ(w.shown.size(), 2u);
    }
}
