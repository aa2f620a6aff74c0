// The command handlers by id: what a command's state is with and without a handler and a status, and when running
// it runs.
#include "platform/CommandTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HandlerCase {
    const char *name;
    bool handler, withStatus;
    plat::CommandState status;
    bool enabled, visible, runs;
};

TEST(CommandHandlers, StateAndInvokeFollowTheHandlerAndItsStatus)
{
    const HandlerCase cases[] = {
        {"no handler", false, false, {}, false, true, false},
        {"handler without status", true, false, {}, true, true, true},
        {"enabled status", true, true, {true, true, std::nullopt}, true, true, true},
        {"disabled status", true, true, {false, true, std::nullopt}, false, true, false},
        {"hidden status", true, true, {true, false, std::nullopt}, true, false, false},
        {"checked status", true, true, {true, true, true}, true, true, true},
    };
    for (const HandlerCase &c : cases) {
        plat::CommandHandlers handlers;
        int runs = 0;
        if (c.handler) {
            plat::CommandHandlers::Status status;
            if (c.withStatus)
                status = [s = c.status] { return s; };
            handlers.Add(
                "cmd", [&runs] { ++runs; }, status);
        }
        const plat::CommandState state = handlers.State("cmd");
        EXPECT_EQ(state.Enabled, c.enabled) << c.name;
        EXPECT_EQ(state.Visible, c.visible) << c.name;
        EXPECT_EQ(state.Checked, c.withStatus ? c.status.Checked : std::nullopt) << c.name;
        EXPECT_EQ(handlers.HasStatus("cmd"), c.withStatus) << c.name;
        EXPECT_EQ(handlers.Invoke("cmd"), c.runs) << c.name;
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.name;
    }
}

TEST(CommandHandlers, StatusIsAskedEachTimeAndAHandlerMayReplaceItselfWhileItRuns)
{
    plat::CommandHandlers handlers;
    bool modified = false;
    std::vector<std::string> log;
    handlers.Add(
        "file.save", [&] { log.push_back("save"); }, [&] { return plat::CommandState{modified}; });
    EXPECT_FALSE(handlers.Invoke("file.save"));
    modified = true;
    EXPECT_TRUE(handlers.Invoke("file.save"));

    handlers.Add("once", [&] {
        log.push_back("first");
        handlers.Add("once", [&] { log.push_back("second"); });
    });
    EXPECT_TRUE(handlers.Invoke("once"));
    EXPECT_TRUE(handlers.Invoke("once"));
    EXPECT_EQ(log, (std::vector<std::string>{"save", "first", "second"}));
    EXPECT_EQ(handlers.Ids(), (std::vector<std::string>{"file.save", "once"}));
}

} // namespace
