// The hook slots of a program: an empty one is named unless the program says its feature is absent, and a call
// that finds one empty in a started program is reported once (a debug build stops there instead), a call made
// through CallSlot too.
#include "platform/HookSlots.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DemoHooks : plat::Service {
    std::function<void()> Filled;
    std::function<void()> Empty;
    std::function<void()> Absent;
};

plat::HookSlots demoSlots()
{
    return {plat::SlotOf("DemoHooks::Filled", &DemoHooks::Filled), plat::SlotOf("DemoHooks::Empty", &DemoHooks::Empty),
            plat::SlotOf("DemoHooks::Absent", &DemoHooks::Absent)};
}

} // namespace

TEST(HookSlots, EmptySlotsAreNamedUnlessTheProgramSaysTheyAreAbsent)
{
    plat::services().Get<DemoHooks>().Filled = [] {};
    EXPECT_EQ(plat::EmptySlots(demoSlots()), (std::vector<std::string>{"DemoHooks::Empty", "DemoHooks::Absent"}));
    plat::MarkNotInThisProgram("DemoHooks::Absent");
    EXPECT_EQ(plat::EmptySlots(demoSlots()), std::vector<std::string>{"DemoHooks::Empty"});
    plat::services().Get<DemoHooks>().Empty = [] {};
    EXPECT_TRUE(plat::EmptySlots(demoSlots()).empty());
}

#ifdef NDEBUG
TEST(HookSlots, ACallOnAnEmptySlotIsLoggedOnceAndOnlyInAStartedProgram)
{
    const auto logged = [](const char *slot) {
        testing::internal::CaptureStderr();
        plat::ReportEmptyHook(slot);
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(logged("DemoHooks::Empty"), "") << "a component test fills what it needs";
    plat::MarkProgramStarted();
    plat::MarkNotInThisProgram("DemoHooks::Absent");
    EXPECT_EQ(logged("DemoHooks::Absent"), "");
    EXPECT_EQ(logged("DemoHooks::Empty"), "hook slot DemoHooks::Empty was never filled by the program's start-up\n");
    EXPECT_EQ(logged("DemoHooks::Empty"), "") << "once";
}

// A call through CallSlot: a filled slot gets the arguments and gives its answer; an empty one in a started program
// is reported by its name and answers what an unset call-back would.
TEST(HookSlots, ACallThroughAnEmptySlotIsReportedByItsName)
{
    std::function<int(int, const std::string &)> slot;
    plat::MarkProgramStarted();
    testing::internal::CaptureStderr();
    EXPECT_EQ(plat::CallSlot("DemoHooks::Measure", slot, 3, std::string("four")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "hook slot DemoHooks::Measure was never filled by the program's start-up\n");
    slot = [](int n, const std::string &text) { return n + static_cast<int>(text.size()); };
    testing::internal::CaptureStderr();
    EXPECT_EQ(plat::CallSlot("DemoHooks::Measure", slot, 3, std::string("four")), 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
#endif

namespace {

// A service that looks another up as it ends, as the camera's core does when its profile saves. A service is made
// by its default constructor, so each is handed the test's counts once it is made.
struct EndingCounts {
    int looker = 0, lookedUpMade = 0, lookedUp = 0;
};

struct LookedUpService : plat::Service {
    EndingCounts *counts = nullptr;
    void countIn(EndingCounts &c)
    {
        if (counts)
            return;
        counts = &c;
        ++c.lookedUpMade;
    }
    ~LookedUpService() override
    {
        if (counts)
            ++counts->lookedUp;
    }
};
struct LookingService : plat::Service {
    plat::Services *owner = nullptr;
    EndingCounts *counts = nullptr;
    ~LookingService() override
    {
        ++counts->looker;
        owner->Get<LookedUpService>().countIn(*counts);
    }
};

} // namespace

// Services that go without being ended first: a service that looks another up as it is destroyed finds the table
// whole (made anew when it had gone already), and everything made meanwhile goes too.
TEST(ServicesEnd, AServiceLookingAnotherUpAsItEndsFindsTheTableWhole)
{
    for (bool lookedUpFirst : {false, true}) {
        EndingCounts counts;
        {
            auto services = std::make_unique<plat::Services>();
            if (lookedUpFirst)
                services->Get<LookedUpService>().countIn(counts);
            auto &looking = services->Get<LookingService>();
            looking.owner = services.get();
            looking.counts = &counts;
        }
        EXPECT_EQ(counts.looker, 1);
        EXPECT_GE(counts.lookedUpMade, 1);
        EXPECT_EQ(counts.lookedUp, counts.lookedUpMade) << "a service made while the services end goes with them";
    }
}
