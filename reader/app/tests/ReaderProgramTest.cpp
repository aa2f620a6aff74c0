// Glassleaf started as `main` starts it: the services filled by the program's one start-up function and the real
// main window offscreen, prompts scripted. Every hook slot of the libraries the reader links is then filled or
// named as a feature the reader does not have; an empty one is named.
#include "reader/app/ReaderProgram.h"
#include "foundation/MediaPlayer.h"
#include "foundation/ProgramSwitches.h"
#include "objects/uMyyForms.h"
#include "platform/HookSlots.h"
#include "platform/Services.h"
#include "reader/app/u3MainFormReader.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "textbox/uVekTransfer.h"
#include "write/VeksetEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(ReaderProgram, StartFillsEveryHookSlotOrNamesItAbsent)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    testing_support::DocumentBuilder b;
    b.page("Cover", "The cover.");
    const std::string book = testing_support::testRoot() + "/book.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    auto form = std::make_unique<TMainFormReader>();
    form->WindowStepDelay = 60000;
    form->show();
    form->Start({book}, false);
    std::string listed;
    for (const std::string &name : plat::EmptySlots(ReaderProgramSlots()))
        listed += name + "\n";
    EXPECT_EQ(listed, "");
    // The reader's forms ask for the mail settings and its media objects play; its editing is named absent.
    EXPECT_TRUE(MailSettings().Ask);
    EXPECT_TRUE(MediaPlayers().Make);
    EXPECT_FALSE(EditHooks().TaggedToRtf);
    EXPECT_TRUE(plat::IsNotInThisProgram("TextEditHooks::TaggedToRtf"));
    form.reset();
    SetIdentity(ProgramIdentity::writer());
}
