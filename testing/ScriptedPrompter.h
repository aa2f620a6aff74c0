// The Prompter of tests: answers prompts from a script given in advance, records every prompt shown, and fails
// the running test on a prompt it was not told to expect or on a scripted prompt that never came. Constructing
// one installs it; destroying it puts back the previous prompter.
#pragma once

#include "platform/Prompter.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ScriptedPrompter : public plat::Prompter {
public:
    enum class Kind { Message, Input, Files, Folder, Color };

    struct Seen {
        Kind kind;
        std::string caption;
        std::string text; // message text, input prompt, dialog title
        plat::MsgIcon icon = plat::MsgIcon::None;
        plat::MsgButtons buttons = plat::MsgButtons::Ok;
        std::uint32_t color = 0; // the colour a colour dialog started with
        std::string folder;      // the folder a file dialog opened in
    };

    // What the next prompt must look like; unset fields are not checked.
    struct Expect {
        Kind kind = Kind::Message;
        std::optional<std::string> caption;
        std::optional<std::string> text;
        std::optional<plat::MsgIcon> icon;
        std::optional<plat::MsgButtons> buttons;
        int result = plat::IdOk;                  // message boxes
        std::optional<std::string> inputAnswer;   // input boxes (nothing = cancelled)
        std::vector<std::string> filesAnswer;     // file dialogs (empty = cancelled)
        std::optional<std::string> folderAnswer;  // folder dialogs
        std::optional<std::uint32_t> colorAnswer; // colour dialogs (nothing = cancelled)
        std::function<void()> whileShown;         // run while the prompt waits for its answer
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    ScriptedPrompter &expect(Expect e);
    // A message box with exactly this text, answered with `result`.
    ScriptedPrompter &expectMessage(std::string text, int result = plat::IdOk);
    ScriptedPrompter &expectInput(std::optional<std::string> answer);
    ScriptedPrompter &expectFiles(std::vector<std::string> answer);
    ScriptedPrompter &expectFolder(std::optional<std::string> answer);
    ScriptedPrompter &expectColor(std::optional<std::uint32_t> answer);

    const std::vector<Seen> &seen() const { return seen_; }
    bool finished() const { return script_.empty(); }
    // How many times the program beeped.
    int beeps() const { return beeps_; }

    int message(const plat::MessageRequest &request) override;
    std::optional<std::string> input(const plat::InputRequest &request) override;
    std::vector<std::string> files(const plat::FileRequest &request) override;
    std::optional<std::string> folder(const plat::FolderRequest &request) override;
    std::optional<std::uint32_t> color(const plat::ColorRequest &request) override;
    void beep() override { ++beeps_; }

private:
    std::optional<Expect> next(const Seen &seen);

    std::deque<Expect> script_;
    std::vector<Seen> seen_;
    int beeps_ = 0;
    plat::Prompter *previous_;
};

} // namespace testing_support
