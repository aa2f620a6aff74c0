// Penmoor started as `main` starts it: the services filled by the program's one start-up function, the real main
// window made from the arguments offscreen, prompts scripted. Every hook slot of the libraries the writer links
// must then be filled; an empty one is named.
#include "writer/app/WriterProgram.h"
#include "document/EngineServices.h"
#include "platform/HookSlots.h"
#include "platform/Services.h"
#include "testing/ScriptedPrompter.h"
#include "writer/app/u3MainForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string joined(const std::vector<std::string> &names)
{
    std::string all;
    for (const std::string &n : names)
        all += n + "\n";
    return all;
}

} // namespace

TEST(WriterProgram, StartFillsEveryHookSlotOfItsLibraries)
{
    InstallWriterProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form = StartWriterWindow({});
    const std::vector<std::string> empty = plat::EmptySlots(WriterProgramSlots());
    EXPECT_TRUE(empty.empty()) << "empty hook slots:\n" << joined(empty);
    EXPECT_GT(WriterProgramSlots().size(), 40u);
}

TEST(WriterProgram, AnEmptySlotIsNamedAndAnAbsentOneIsNot)
{
    InstallWriterProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form = StartWriterWindow({});
    Engine().UndoHistory = nullptr;
    EXPECT_EQ(plat::EmptySlots(WriterProgramSlots()), std::vector<std::string>{"EngineServices::UndoHistory"});
    plat::MarkNotInThisProgram("EngineServices::UndoHistory");
    EXPECT_TRUE(plat::EmptySlots(WriterProgramSlots()).empty());
}
