// The host's refusal of what a remote call would show: a prompter that answers without a window while the call
// runs, and the window's own refusal of its windows.
#include "camera/automation/AutomationHost.h"

#include "camera/profiles/uEventsList.h"
#include "platform/Com.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"

#include <QFileInfo>

#include <utility>

namespace cam {

namespace {

std::string Utf8(const plat::MessageRequest &request)
{
    return request.utf8 ? request.text : plat::cp1252ToUtf8(request.text);
}

std::string Quoted(const std::string &engineText)
{
    return "\"" + plat::cp1252ToUtf8(engineText) + "\"";
}

// Answers every question as cancelled and tells the host what it was; a box that only tells (its one button is OK)
// goes to the host as a notice and is answered OK.
class TRefusingPrompter final : public plat::Prompter {
public:
    explicit TRefusingPrompter(TAutomationHost &host) : host_(host) {}
    int message(const plat::MessageRequest &request) override
    {
        // Told, not asked: the command goes on as it would once the user pressed OK.
        if (request.buttons == plat::MsgButtons::Ok) {
            host_.Noticed(Utf8(request),
                          request.icon == plat::MsgIcon::Warning || request.icon == plat::MsgIcon::Error);
            return plat::IdOk;
        }
        host_.Refused("the message \"" + Utf8(request) + "\"");
        switch (request.buttons) {
        case plat::MsgButtons::YesNo:
        case plat::MsgButtons::YesNoAll: return plat::IdNo;
        case plat::MsgButtons::AbortRetryIgnore: return plat::IdAbort;
        default: return plat::IdCancel;
        }
    }
    std::optional<std::string> input(const plat::InputRequest &request) override
    {
        host_.Refused("the question " + Quoted(request.prompt));
        return std::nullopt;
    }
    std::vector<std::string> files(const plat::FileRequest &request) override
    {
        host_.Refused("the file chooser " + Quoted(request.title));
        return {};
    }
    std::optional<std::string> folder(const plat::FolderRequest &request) override
    {
        host_.Refused("the folder chooser " + Quoted(request.caption));
        return std::nullopt;
    }
    std::optional<std::uint32_t> color(const plat::ColorRequest &request) override
    {
        host_.Refused("the colour chooser " + Quoted(request.caption));
        return std::nullopt;
    }

private:
    TAutomationHost &host_;
};

} // namespace

struct TAutomationHost::TRemote {
    int depth = 0;
    std::string refused;
    std::string failure;
    std::unique_ptr<TRefusingPrompter> prompter;
    std::unique_ptr<plat::ScopedPrompter> installed;
    // The shell's own opener and starter, put back at the end: another program's window is a window too.
    plat::ShellService shell;
};

TAutomationHost::TAutomationHost() : remote_(std::make_unique<TRemote>()) {}

TAutomationHost::~TAutomationHost() = default;

void TAutomationHost::BeginRemoteCall()
{
    if (remote_->depth++ > 0)
        return;
    remote_->refused.clear();
    remote_->failure.clear();
    remote_->prompter = std::make_unique<TRefusingPrompter>(*this);
    remote_->installed = std::make_unique<plat::ScopedPrompter>(*remote_->prompter);
    plat::ShellService &shell = plat::services().Get<plat::ShellService>();
    remote_->shell.Open = std::exchange(shell.Open, [this](const std::string &address) {
        Refused("the address \"" + address + "\" in another program");
        return false;
    });
    remote_->shell.Start = std::exchange(shell.Start, [this](const std::string &program, const auto &) {
        Refused("the program \"" + program + "\"");
        return false;
    });
    RefuseWindows(true);
}

TAutomationHost::TRemoteCallEnd TAutomationHost::EndRemoteCall()
{
    if (remote_->depth == 0)
        return {};
    TRemoteCallEnd end{std::move(remote_->refused), std::move(remote_->failure)};
    remote_->refused.clear();
    remote_->failure.clear();
    if (--remote_->depth == 0) {
        RefuseWindows(false);
        plat::ShellService &shell = plat::services().Get<plat::ShellService>();
        shell.Open = std::move(remote_->shell.Open);
        shell.Start = std::move(remote_->shell.Start);
        remote_->installed.reset();
        remote_->prompter.reset();
    }
    return end;
}

bool TAutomationHost::InRemoteCall() const
{
    return remote_->depth > 0;
}

void TAutomationHost::Refused(const std::string &what)
{
    remote_->refused += (remote_->refused.empty() ? "" : "; ") + what;
}

bool TAutomationHost::RefuseInRemoteCall(const std::string &what)
{
    if (!InRemoteCall())
        return false;
    Refused(what);
    return true;
}

void TAutomationHost::Noticed(const std::string &text, bool failure)
{
    // After a refusal the command only gives up: the caller hears what was refused, and nothing was done to tell.
    if (!remote_->refused.empty())
        return;
    // The caller follows the events list, where a user at the screen would have seen the box.
    AddToEventsList({(failure ? "Automation Error:" : "Automation Info:") + text});
    if (failure && remote_->failure.empty())
        remote_->failure = text;
}

void RefuseMissingGalleryFolder(TAutomationHost &host, const std::string &folder)
{
    if (!host.InRemoteCall())
        return;
    const std::string path = host.GalleryFolderPath(folder);
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isDir())
        throw com::ComError(com::E_FAIL, "The gallery folder " + (path.empty() ? std::string("(none)") : path) +
                                             " does not exist");
}

} // namespace cam
