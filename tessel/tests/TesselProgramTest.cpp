// Tessel started as `main` starts it: the services filled by the program's one start-up function and the real
// wizard window offscreen, prompts scripted. Every hook slot of the libraries it links is filled or named as a
// feature the wizard does not have (it captures nothing); an empty one is named.
#include "tessel/TesselProgram.h"

#include "camera/profiles/CameraServices.h"
#include "platform/Services.h"
#include "tessel/WizardWindow.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <string>

TEST(TesselProgram, StartFillsEveryHookSlotOrNamesItAbsent)
{
    tessel::InstallTesselProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    tessel::TWizardFrm window;
    window.show();
    std::string listed;
    for (const std::string &name : plat::EmptySlots(tessel::TesselProgramSlots()))
        listed += name + "\n";
    EXPECT_EQ(listed, "");
    EXPECT_FALSE(cam::CameraCore().RecordCurrentUser);
}
