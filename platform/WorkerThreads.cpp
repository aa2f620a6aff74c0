#include "WorkerThreads.h"

#include <QDeadlineTimer>
#include <algorithm>

namespace plat {

void WorkerThread::Abort()
{
    aborted_.store(true);
    requestInterruption();
    // Leaves the thread's event loop, or keeps it from starting one (QThread remembers an exit before exec).
    exit(1);
}

WorkerThreads::WorkerThreads() : receiver_(std::make_unique<QObject>()) {}

WorkerThreads::~WorkerThreads()
{
    Drain();
}

void WorkerThreads::Start(std::unique_ptr<WorkerThread> thread)
{
    const std::uint64_t id = nextId_++;
    // Queued: finished is emitted by the worker itself, and Ended() belongs on the GUI thread.
    QObject::connect(
        thread.get(), &QThread::finished, receiver_.get(), [this, id] { Finished(id); }, Qt::QueuedConnection);
    WorkerThread *raw = thread.get();
    entries_.push_back({id, std::move(thread)});
    raw->start();
}

void WorkerThreads::Finished(std::uint64_t id)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry &e) { return e.id == id; });
    if (it == entries_.end())
        return; // drained meanwhile
    // Out of the list before Ended(), which may start further work.
    std::unique_ptr<WorkerThread> thread = std::move(it->thread);
    entries_.erase(it);
    thread->wait(); // finished is emitted just before run's frame is left
    thread->Ended();
}

void WorkerThreads::Drain(std::chrono::milliseconds bound)
{
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();
    QDeadlineTimer deadline(bound);
    for (Entry &e : entries)
        e.thread->wait(deadline);
    for (Entry &e : entries)
        if (!e.thread->isFinished())
            e.thread->Abort();
    for (Entry &e : entries)
        e.thread->wait();
}

WorkerThreads &workerThreads()
{
    return services().Get<WorkerThreads>();
}

} // namespace plat
