// The worker threads of a program and the one registry that owns them. A worker does slow work away from the GUI
// thread and reports back only through Ended(), which the registry calls on the GUI thread after the thread has
// ended; it never shows a box or touches a widget itself. The registry lives in the services, so a program's
// shutdown, and the end of every test, joins whatever is still running: first with a bound, then after aborting it.
#pragma once

#include "Services.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

// What a finished piece of background work tells its owner: true when it did what it was asked.
using TWorkerDone = std::function<void(bool Ok)>;

class WorkerThread : public QThread {
public:
    // Asks the work to end soon; any thread. Blocking work that does not wait in the thread's event loop
    // extends this to wake itself.
    virtual void Abort();
    bool Aborted() const { return aborted_.load(); }

protected:
    friend class WorkerThreads;
    // Runs on the GUI thread once the thread has ended; not after an abort at shutdown.
    virtual void Ended() {}

private:
    std::atomic<bool> aborted_{false};
};

class WorkerThreads : public Service {
public:
    WorkerThreads();
    // Drains with the default bound.
    ~WorkerThreads() override;

    // How long a drain waits for running work before it aborts it.
    static constexpr std::chrono::milliseconds DrainBound{3000};

    // Starts the thread and keeps it until it has ended and its Ended() has run. GUI thread only.
    void Start(std::unique_ptr<WorkerThread> thread);
    // Waits up to `bound` for the running threads, aborts those still running and waits for their end. Ended()
    // runs for none of them: a drain belongs to shutdown. GUI thread only.
    void Drain(std::chrono::milliseconds bound = DrainBound);
    // Threads started and not yet reported.
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t id;
        std::unique_ptr<WorkerThread> thread;
    };
    void Finished(std::uint64_t id);

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    // Receives the threads' finished signals on the thread that made the registry (the GUI thread).
    std::unique_ptr<QObject> receiver_;
};

// The registry of the services in force.
WorkerThreads &workerThreads();

} // namespace plat
