/*
 * Waits on a worker thread for another process to end, by polling its pidfd together with an
 * eventfd that can cut the wait short. Start passes a process handle and a callback to the worker
 * pool, run blocks until one of the two descriptors becomes readable, and Ended makes the
 * callback. The handle is moved from the caller into the thread object, so each pidfd has one
 * owner that closes it.
 */
#include "u3Pdthdu.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

TProcessHandle TProcessHandle::Open(pid_t pid)
{
    if (pid <= 0)
        return {};
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return TProcessHandle(fd < 0 ? -1 : static_cast<int>(fd));
}

TProcessHandle::~TProcessHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

TProcessHandle::TProcessHandle(TProcessHandle &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TProcessHandle &TProcessHandle::operator=(TProcessHandle &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TProcDoneThread::TProcDoneThread(TProcessHandle Process, plat::TWorkerDone OnDone)
    : process_(std::move(Process)), OnDone_(std::move(OnDone)), wake_(::eventfd(0, EFD_CLOEXEC))
{
}

TProcDoneThread::~TProcDoneThread()
{
    if (wake_ >= 0)
        ::close(wake_);
}

void TProcDoneThread::Start(TProcessHandle Process, plat::TWorkerDone OnDone)
{
    plat::workerThreads().Start(std::make_unique<TProcDoneThread>(std::move(Process), std::move(OnDone)));
}

void TProcDoneThread::Abort()
{
    WorkerThread::Abort();
    if (wake_ >= 0) {
        // An eventfd takes 8-byte integers. Nothing reads the counter back, so it stays readable
        // and a signal sent before poll begins still ends the wait.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }
}

void TProcDoneThread::run()
{
    if (process_.Valid()) {
        pollfd fds[2] = {{process_.Fd(), POLLIN, 0}, {wake_, POLLIN, 0}};
        const nfds_t count = wake_ >= 0 ? 2 : 1;
        // Without the eventfd an abort is noticed by looking now and then.
        const int timeout = wake_ >= 0 ? -1 : 200;
        while (!Aborted()) {
            const int n = ::poll(fds, count, timeout);
            if (n == 0 || (n < 0 && errno == EINTR))
                continue;
            // Readable (the process has ended), woken by Abort(), or an error of poll itself: stop waiting.
            break;
        }
    }
    // Assigning an empty handle closes the pidfd as soon as the wait is over.
    process_ = TProcessHandle();
}

void TProcDoneThread::Ended()
{
    if (OnDone_)
        OnDone_(true);
}
