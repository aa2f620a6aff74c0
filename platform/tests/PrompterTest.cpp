#include "platform/Prompter.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace plat;
using testing_support::ScriptedPrompter;

TEST(ScriptedPrompter, AnswersFromTheScriptAndRecordsWhatWasShown)
{
    ScriptedPrompter p;
    p.expect({.kind = ScriptedPrompter::Kind::Message,
              .caption = "Q",
              .text = "Save?",
              .icon = MsgIcon::Question,
              .buttons = MsgButtons::YesNoCancel,
              .result = IdNo})
        .expectInput(std::string("typed"))
        .expectFolder(std::nullopt);

    EXPECT_EQ(prompter().message({"Q", "Save?", MsgIcon::Question, MsgButtons::YesNoCancel}), IdNo);
    EXPECT_EQ(prompter().input({"Title", "Name:", "", false}), std::optional<std::string>("typed"));
    EXPECT_EQ(prompter().folder({"Select CD path:", ""}), std::nullopt);
    EXPECT_TRUE(p.finished());
    ASSERT_EQ(p.seen().size(), 3u);
    EXPECT_EQ(p.seen()[1].text, "Name:");
    EXPECT_EQ(p.seen()[2].caption, "Select CD path:");
}

TEST(ScriptedPrompter, ColourDialogsAreChosenOrCancelled)
{
    ScriptedPrompter p;
    p.expectColor(0x00EFAB12u).expectColor(std::nullopt);
    EXPECT_EQ(prompter().color({"Colour", 0x000000FFu}), std::optional<std::uint32_t>(0x00EFAB12u));
    EXPECT_EQ(prompter().color({"Colour", 0x00FF0000u}), std::nullopt);
    ASSERT_EQ(p.seen().size(), 2u);
    EXPECT_EQ(p.seen()[0].color, 0x000000FFu) << "the dialog starts at the colour it was given";
    EXPECT_EQ(p.seen()[1].kind, ScriptedPrompter::Kind::Color);

    QuietPrompter quiet;
    EXPECT_EQ(quiet.color({"Colour", 1}), std::nullopt) << "without a window system the dialog is cancelled";
}

TEST(ScriptedPrompter, FailsOnAnUnexpectedPromptAndOnOneNeverShown)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            prompter().message({"", "surprise", MsgIcon::Error, MsgButtons::Ok});
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            p.expectMessage("never");
        },
        "never shown");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            p.expectMessage("this");
            prompter().message({"", "that", MsgIcon::None, MsgButtons::Ok});
        },
        "text of the message box");
}

TEST(ScriptedPrompter, NestedPromptersRestoreTheOuterOne)
{
    ScriptedPrompter outer;
    outer.expectMessage("outer", IdYes);
    {
        ScriptedPrompter inner;
        inner.expectMessage("inner", IdNo);
        EXPECT_EQ(prompter().message({"", "inner", MsgIcon::None, MsgButtons::YesNo}), IdNo);
    }
    EXPECT_EQ(prompter().message({"", "outer", MsgIcon::None, MsgButtons::YesNo}), IdYes);
}
