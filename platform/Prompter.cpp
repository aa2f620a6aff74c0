#include "Prompter.h"

#include "Services.h"
#include "Win1252.h"

#include <iostream>

namespace plat {

namespace {

struct QuietService : Service {
    QuietPrompter prompter;
};

struct EndService : Service {
    bool askedFromOutside = false;
};

} // namespace

Prompter &prompter()
{
    Services &s = services();
    return s.Prompt ? *s.Prompt : s.Get<QuietService>().prompter;
}

Prompter *setPrompter(Prompter *p)
{
    Services &s = services();
    Prompter *old = s.Prompt;
    s.Prompt = p;
    return old;
}

bool EndAskedFromOutside()
{
    return services().Get<EndService>().askedFromOutside;
}

void MarkEndAskedFromOutside()
{
    services().Get<EndService>().askedFromOutside = true;
}

std::optional<std::uint32_t> Prompter::color(const ColorRequest &)
{
    return std::nullopt;
}

int QuietPrompter::message(const MessageRequest &request)
{
    std::cerr << cp1252ToUtf8(request.caption) << ": " << (request.utf8 ? request.text : cp1252ToUtf8(request.text))
              << '\n';
    if (request.defaultResult != 0)
        return request.defaultResult;
    switch (request.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNoAll: return IdYes;
    case MsgButtons::RetryCancel: return IdRetry;
    case MsgButtons::AbortRetryIgnore: return IdAbort;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: break;
    }
    return IdOk;
}

std::optional<std::string> QuietPrompter::input(const InputRequest &)
{
    return std::nullopt;
}

std::vector<std::string> QuietPrompter::files(const FileRequest &)
{
    return {};
}

std::optional<std::string> QuietPrompter::folder(const FolderRequest &)
{
    return std::nullopt;
}

} // namespace plat
