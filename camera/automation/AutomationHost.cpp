// The host's refusal of what a remote call would show: a prompter that answers without a window while the call
// runs, and the window's own refusal of its windows; and the work a call leaves running, whose end its caller hears.
#include "camera/automation/AutomationHost.h"

#include "camera/profiles/uEventsList.h"
#include "platform/Com.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

#include <QFileInfo>

#include <utility>

namespace cam {

struct TAutomationHost::TRemote {
    struct TWork {
        bool ended = false;
        std::string failure;
        std::function<void(const std::string &failure)> done;
    };
    int depth = 0;
    std::string refused;
    std::string failure;
    std::unique_ptr<plat::RefusingPrompter> prompter;
    // The work the running call started that goes on after it answers, and that of the call that ended last.
    std::shared_ptr<TWork> work, lastWork;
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
    remote_->work.reset();
    remote_->lastWork.reset();
    remote_->prompter = std::make_unique<plat::RefusingPrompter>(
        [this](const std::string &what) { Refused(what); },
        [this](const std::string &text, bool failure) { Noticed(text, failure); });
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
        remote_->lastWork = std::move(remote_->work);
    }
    return end;
}

std::function<void(const std::string &failure)> TAutomationHost::RemoteWorkStarted()
{
    if (!InRemoteCall())
        return nullptr;
    if (!remote_->work)
        remote_->work = std::make_shared<TRemote::TWork>();
    return [work = remote_->work](const std::string &failure) {
        if (std::exchange(work->ended, true))
            return;
        work->failure = failure;
        if (auto done = std::move(work->done))
            done(failure);
    };
}

bool TAutomationHost::AwaitRemoteWork(std::function<void(const std::string &failure)> done)
{
    const std::shared_ptr<TRemote::TWork> work = std::move(remote_->lastWork);
    if (!work)
        return false;
    if (work->ended)
        done(work->failure);
    else
        work->done = std::move(done);
    return true;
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
