/*
 * Answers the program's prompts from a queue of expectations. The expect functions append to it;
 * each prompt is turned into a Seen record and passed to next, which takes the front entry, checks
 * it and hands it back for its answer. Prompts must therefore come in the order they were
 * scripted. A mismatch is a gtest failure that does not stop the call, so the program still gets
 * an answer.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace {

const char *kindName(ScriptedPrompter::Kind k)
{
    switch (k) {
    case ScriptedPrompter::Kind::Message: return "message box";
    case ScriptedPrompter::Kind::Input: return "input box";
    case ScriptedPrompter::Kind::Files: return "file dialog";
    case ScriptedPrompter::Kind::Folder: return "folder dialog";
    case ScriptedPrompter::Kind::Color: return "colour dialog";
    }
    return "?";
}

} // namespace

// Nested prompters must be destroyed in reverse order, or the later one puts back a pointer to one
// already gone.
ScriptedPrompter::ScriptedPrompter() : previous_(plat::setPrompter(this)) {}

ScriptedPrompter::~ScriptedPrompter()
{
    plat::setPrompter(previous_);
    for (const auto &e : script_)
        ADD_FAILURE() << "a scripted " << kindName(e.kind) << " was never shown"
                      << (e.text ? " (text \"" + *e.text + "\")" : std::string());
}

ScriptedPrompter &ScriptedPrompter::expect(Expect e)
{
    script_.push_back(std::move(e));
    return *this;
}

// Caption, icon and buttons stay unset and so go unchecked; a test that cares about them uses
// expect.
ScriptedPrompter &ScriptedPrompter::expectMessage(std::string text, int result)
{
    Expect e;
    e.kind = Kind::Message;
    e.text = std::move(text);
    e.result = result;
    return expect(std::move(e));
}

ScriptedPrompter &ScriptedPrompter::expectInput(std::optional<std::string> answer)
{
    Expect e;
    e.kind = Kind::Input;
    e.inputAnswer = std::move(answer);
    return expect(std::move(e));
}

ScriptedPrompter &ScriptedPrompter::expectFiles(std::vector<std::string> answer)
{
    Expect e;
    e.kind = Kind::Files;
    e.filesAnswer = std::move(answer);
    return expect(std::move(e));
}

ScriptedPrompter &ScriptedPrompter::expectFolder(std::optional<std::string> answer)
{
    Expect e;
    e.kind = Kind::Folder;
    e.folderAnswer = std::move(answer);
    return expect(std::move(e));
}

ScriptedPrompter &ScriptedPrompter::expectColor(std::optional<std::uint32_t> answer)
{
    Expect e;
    e.kind = Kind::Color;
    e.colorAnswer = answer;
    return expect(std::move(e));
}

std::optional<ScriptedPrompter::Expect> ScriptedPrompter::next(const Seen &seen)
{
    // Recorded before the check, so seen() holds unexpected prompts too.
    seen_.push_back(seen);
    // Only the front entry counts: with an input box and then a message box scripted, a message
    // box shown first fails and leaves both queued.
    if (script_.empty() || script_.front().kind != seen.kind) {
        ADD_FAILURE() << "unexpected " << kindName(seen.kind) << ": caption \"" << seen.caption << "\", text \""
                      << seen.text << "\"";
        return std::nullopt;
    }
    // Taken off the queue before whileShown runs, so a prompt raised from inside it meets the next
    // entry.
    Expect e = std::move(script_.front());
    script_.pop_front();
    if (e.caption) {
        EXPECT_EQ(*e.caption, seen.caption) << "caption of the " << kindName(seen.kind);
    }
    if (e.text) {
        EXPECT_EQ(*e.text, seen.text) << "text of the " << kindName(seen.kind);
    }
    if (e.icon) {
        EXPECT_EQ(static_cast<int>(*e.icon), static_cast<int>(seen.icon)) << "icon of \"" << seen.text << "\"";
    }
    if (e.buttons) {
        EXPECT_EQ(static_cast<int>(*e.buttons), static_cast<int>(seen.buttons)) << "buttons of \"" << seen.text << "\"";
    }
    if (e.whileShown)
        e.whileShown();
    return e;
}

int ScriptedPrompter::message(const plat::MessageRequest &request)
{
    auto e = next({Kind::Message, request.caption, request.text, request.icon, request.buttons});
    // An unexpected message box is answered as cancelled.
    return e ? e->result : plat::IdCancel;
}

std::optional<std::string> ScriptedPrompter::input(const plat::InputRequest &request)
{
    // Icon and buttons are fixed here, so an expectation that sets them is compared with None and
    // OkCancel.
    auto e = next({Kind::Input, request.caption, request.prompt, plat::MsgIcon::None, plat::MsgButtons::OkCancel});
    return e ? e->inputAnswer : std::nullopt;
}

std::vector<std::string> ScriptedPrompter::files(const plat::FileRequest &request)
{
    // The title serves as caption and text alike; the 0 fills the colour field, which comes before
    // the folder.
    auto e = next({Kind::Files, request.title, request.title, plat::MsgIcon::None, plat::MsgButtons::OkCancel, 0,
                   request.initialDir});
    return e ? e->filesAnswer : std::vector<std::string>{};
}

std::optional<std::string> ScriptedPrompter::folder(const plat::FolderRequest &request)
{
    auto e = next({Kind::Folder, request.caption, request.caption, plat::MsgIcon::None, plat::MsgButtons::OkCancel});
    return e ? e->folderAnswer : std::nullopt;
}

std::optional<std::uint32_t> ScriptedPrompter::color(const plat::ColorRequest &request)
{
    auto e = next({Kind::Color, request.caption, request.caption, plat::MsgIcon::None, plat::MsgButtons::OkCancel,
                   request.color});
    return e ? e->colorAnswer : std::nullopt;
}

} // namespace testing_support
