/*
 * Picks the prompter that answers the programs' dialogs and implements two that need no window.
 * The installed prompter and the mark of an end asked from outside are kept in the services in
 * force. One implementation prints messages and takes default answers; the other hands each
 * request to a callback and declines it, unless it merely informs.
 */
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

// The old pointer may be null, which restores the quiet fallback. ScopedPrompter puts it back on
// destruction, so nested scopes must end in reverse order.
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

// QuietPrompter inherits this cancel; RefusingPrompter overrides it to report the request first.
std::optional<std::uint32_t> Prompter::color(const ColorRequest &)
{
    return std::nullopt;
}

int QuietPrompter::message(const MessageRequest &request)
{
    std::cerr << cp1252ToUtf8(request.caption) << ": " << (request.utf8 ? request.text : cp1252ToUtf8(request.text))
              << '\n';
    // The request's own default beats the button table: a YesNo box with default IdNo returns
    // IdNo, while 0 falls through to IdYes.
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

namespace {

// For engine text only: a prompt already in UTF-8 would be converted twice.
std::string Quoted(const std::string &engineText)
{
    return "\"" + cp1252ToUtf8(engineText) + "\"";
}

} // namespace

int RefusingPrompter::message(const MessageRequest &request)
{
    const std::string text = request.utf8 ? request.text : cp1252ToUtf8(request.text);
    // Told, not asked: the command goes on as it would once the user pressed OK.
    if (request.buttons == MsgButtons::Ok) {
        told_(text, request.icon == MsgIcon::Warning || request.icon == MsgIcon::Error);
        return IdOk;
    }
    refused_("the message \"" + text + "\"");
    // The request's default is ignored here, so a YesNo box defaulting to IdYes still gets IdNo.
    // Sets with a Cancel button reach the last case.
    switch (request.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoAll: return IdNo;
    case MsgButtons::AbortRetryIgnore: return IdAbort;
    default: return IdCancel;
    }
}
std::optional<std::string> RefusingPrompter::input(const InputRequest &request)
{
    refused_("the question " + (request.utf8Prompt ? "\"" + request.prompt + "\"" : Quoted(request.prompt)));
    return std::nullopt;
}
std::vector<std::string> RefusingPrompter::files(const FileRequest &request)
{
    refused_("the file chooser " + Quoted(request.title));
    return {};
}
std::optional<std::string> RefusingPrompter::folder(const FolderRequest &request)
{
    refused_("the folder chooser " + Quoted(request.caption));
    return std::nullopt;
}
std::optional<std::uint32_t> RefusingPrompter::color(const ColorRequest &request)
{
    refused_("the colour chooser " + Quoted(request.caption));
    return std::nullopt;
}

} // namespace plat
