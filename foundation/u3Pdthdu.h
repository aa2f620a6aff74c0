// The writer's wait for a program it launched: TProcDoneThread waits until the process behind a handle has ended
// and then reports on the GUI thread, so the form that started the program learns of its end. Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "platform/WorkerThreads.h"

#include <sys/types.h>

// A handle on a running process (a Linux pidfd), taken by the launcher right after the start so that it names
// that process even when its number is later reused. Closed with the handle.
class TProcessHandle {
public:
    TProcessHandle() = default;
    // A handle on the process `pid`; invalid when there is no such process (any more).
    static TProcessHandle Open(pid_t pid);
    ~TProcessHandle();
    TProcessHandle(TProcessHandle &&other) noexcept;
    TProcessHandle &operator=(TProcessHandle &&other) noexcept;
    TProcessHandle(const TProcessHandle &) = delete;
    TProcessHandle &operator=(const TProcessHandle &) = delete;

    bool Valid() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

private:
    explicit TProcessHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

class TProcDoneThread : public plat::WorkerThread {
public:
    // Waits for the process without a time limit; OnDone(true) once it has ended (at once when it ended
    // before, or when the handle is invalid: its process is gone). After an abort at shutdown nothing is called.
    // The process is not reaped here: the launcher starts programs detached, so they are not our children.
    TProcDoneThread(TProcessHandle Process, plat::TWorkerDone OnDone);
    ~TProcDoneThread() override;
    static void Start(TProcessHandle Process, plat::TWorkerDone OnDone);

    void Abort() override;

protected:
    void run() override;
    void Ended() override;

private:
    TProcessHandle process_;
    plat::TWorkerDone OnDone_;
    int wake_ = -1; // an eventfd that Abort() signals
};
