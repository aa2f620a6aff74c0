// A prompter that cancels every box, for the tests that run commands as a user would and cancel what they ask.
#pragma once

#include "platform/Prompter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Cancels every box: a question is answered No or Cancel (OK when that is its only button), an input, file, folder
// or colour request gets nothing. Counts what it was shown.
class CancellingPrompter : public plat::Prompter {
public:
    int Shown = 0;
    std::vector<std::string> Texts;

    int message(const plat::MessageRequest &request) override
    {
        note(request.text);
        switch (request.buttons) {
        case plat::MsgButtons::Ok: return plat::IdOk;
        case plat::MsgButtons::YesNo: return plat::IdNo;
        case plat::MsgButtons::AbortRetryIgnore: return plat::IdAbort;
        default: return plat::IdCancel;
        }
    }
    std::optional<std::string> input(const plat::InputRequest &request) override
    {
        note(request.prompt);
        return std::nullopt;
    }
    std::vector<std::string> files(const plat::FileRequest &request) override
    {
        note(request.title);
        return {};
    }
    std::optional<std::string> folder(const plat::FolderRequest &request) override
    {
        note(request.caption);
        return std::nullopt;
    }
    std::optional<std::uint32_t> color(const plat::ColorRequest &) override
    {
        note("colour");
        return std::nullopt;
    }

private:
    void note(const std::string &text)
    {
        ++Shown;
        Texts.push_back(text);
    }
};

} // namespace testing_support
