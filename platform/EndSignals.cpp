#include "EndSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace plat {

namespace {

sigset_t EndSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

EndSignals::EndSignals()
{
    const sigset_t set = EndSet();
    // Without the descriptor the signals keep their ordinary action: the program ends, but not cleanly.
    fd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ >= 0)
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

EndSignals::~EndSignals()
{
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void EndSignals::Connect(std::function<void()> end)
{
    if (fd_ < 0)
        return;
    end_ = std::move(end);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Read(); });
}

void EndSignals::Read()
{
    signalfd_siginfo info{};
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        const int signal = static_cast<int>(info.ssi_signo);
        if (ending_) {
            // Asked twice: the end that is under way is not waited for.
            std::signal(signal, SIG_DFL);
            const sigset_t set = EndSet();
            ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
            std::raise(signal);
            return;
        }
        ending_ = true;
        if (end_)
            end_();
    }
}

} // namespace plat
