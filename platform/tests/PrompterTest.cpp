/*
 * Exercises the scripted prompter, which answers dialogs from a prepared list, and the password
 * prompt that asks through the same interface. Constructing a ScriptedPrompter is enough for
 * prompter() to reach it; a test queues its expectations first, and the prompts then use them up
 * in order and are recorded in seen(). A prompt that was not expected, differs from its
 * expectation or never comes is reported as a test failure. The password cases put a forwarding
 * wrapper in front of the script to see the flags of the request.
 */
#include "platform/Prompter.h"
#include "platform/PasswordPrompt.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace plat;
using testing_support::ScriptedPrompter;

TEST(ScriptedPrompter, AnswersFromTheScriptAndRecordsWhatWasShown)
{
    ScriptedPrompter p;
    // The three answers are queued in the order the prompts come below: message box, input box,
    // folder dialog. std::nullopt stands for a dialog the user cancels.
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
    // The folder dialog's title is recorded as the caption, and a cancelled dialog is recorded
    // like an answered one.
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

    // Called directly and not through prompter(), so the script of p, already used up, is not
    // asked.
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
    // The failure is reported when p goes out of scope, so p must live inside the statement: the
    // macro catches only what is reported while the statement runs.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            p.expectMessage("never");
        },
        "never shown");
    // The macro demands exactly one failure. A prompt with the wrong text must therefore still use
    // up its expectation, or the end of p would add a second one, "never shown".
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
        // While it lives, inner takes the prompts; its end puts outer back, whose own expectation
        // is still waiting.
        ScriptedPrompter inner;
        inner.expectMessage("inner", IdNo);
        EXPECT_EQ(prompter().message({"", "inner", MsgIcon::None, MsgButtons::YesNo}), IdNo);
    }
    EXPECT_EQ(prompter().message({"", "outer", MsgIcon::None, MsgButtons::YesNo}), IdYes);
}

// A password is asked for hidden and as typed, and kept as Windows-1252 bytes; each letter that code page lacks is
// named once, in the order typed, and then no bytes come back (a malformed answer counts as the replacement
// character).
TEST(PasswordPrompt, TheAnswerIsWindows1252BytesOrTheLettersItLacks)
{
    struct Case {
        std::string typed; // UTF-8, as the box gives it
        std::string bytes, lacking;
    };
    // In the second case Ł comes twice but is named once, ó is left out because the code page has
    // it, and a blank separates the letters: "Ł ź". Its literal is split before the d because a
    // hexadecimal escape would otherwise take that letter as another digit.
    const Case cases[] = {
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80", ""},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA \xC5\x81",
         "", "\xC5\x81 \xC5\xBA"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "", "\xE6\x9D\xB1 \xE4\xBA\xAC"},
        {"ab\xFF", "", "\xEF\xBF\xBD"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        ScriptedPrompter p;
        bool hidden = false, asTyped = false;
        p.expect({.kind = ScriptedPrompter::Kind::Input, .inputAnswer = c.typed});
        // Forwards to the script and notes two flags of the input request on the way. It holds
        // references only, so the prompter and the flags must be declared before it.
        struct Watch : Prompter {
            Prompter &inner;
            bool &hidden, &asTyped;
            Watch(Prompter &i, bool &h, bool &a) : inner(i), hidden(h), asTyped(a) {}
            int message(const MessageRequest &r) override { return inner.message(r); }
            std::optional<std::string> input(const InputRequest &r) override
            {
                hidden = r.password;
                asTyped = r.utf8;
                return inner.input(r);
            }
            std::vector<std::string> files(const FileRequest &r) override { return inner.files(r); }
            std::optional<std::string> folder(const FolderRequest &r) override { return inner.folder(r); }
        } watch(p, hidden, asTyped);
        // Must come after p, which made itself the current prompter when it was built; this puts
        // the watcher in front of it.
        ScopedPrompter scoped(watch);
        const std::optional<PasswordAnswer> answer = askPassword({"Editor mode", "Please insert edit password"});
        ASSERT_TRUE(answer) << c.typed;
        EXPECT_EQ(answer->bytes, c.bytes) << c.typed;
        EXPECT_EQ(answer->lacking, c.lacking) << c.typed;
        EXPECT_EQ(answer->ok(), c.lacking.empty());
        EXPECT_TRUE(hidden && asTyped);
    }
    ScriptedPrompter cancelled;
    cancelled.expectInput(std::nullopt);
    // Cancelling gives no answer at all, unlike the empty password above, which gives an answer
    // with no bytes that is ok().
    EXPECT_EQ(askPassword({"Editor mode", "Please insert edit password"}), std::nullopt);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and leaves the list of allowed letters free.
    EXPECT_EQ(passwordLacksText("\xC5\x81")
                  .rfind("A password cannot hold these letters: \xC5\x81.\nIts code page, "
                         "windows-1252, holds only ",
                         0),
              0u);
}
