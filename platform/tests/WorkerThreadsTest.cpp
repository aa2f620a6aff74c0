/*
 * Exercises the registry that owns running worker threads: a worker is handed over with Start,
 * leaves its event loop on exit(0), and its Ended is then called on the GUI thread. That call
 * needs the GUI thread to process events, so the tests pump them. The first two tests use the
 * registry workerThreads() gives by default and must leave it empty, because the first counts from
 * zero; the last one brings its own services.
 */
#include "platform/WorkerThreads.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace plat;

namespace {

// A worker that sits in its event loop until it is told to end or aborted, and logs what the GUI thread saw.
class LoopWorker : public WorkerThread {
public:
    explicit LoopWorker(std::function<void(LoopWorker &)> onEnded = {}) : onEnded_(std::move(onEnded)) {}
    bool endedOnGuiThread = false;
    bool finishedWhenEnded = false;

protected:
    void run() override { exec(); }
    void Ended() override
    {
        endedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        finishedWhenEnded = isFinished();
        if (onEnded_)
            onEnded_(*this);
    }

private:
    std::function<void(LoopWorker &)> onEnded_;
};

} // namespace

TEST(WorkerThreads, EndedRunsOnTheGuiThreadAfterTheThreadEndedAndMayStartMoreWork)
{
    WorkerThreads &registry = workerThreads();
    int ended = 0;
    bool firstOnGui = false, firstFinished = false;
    // The workers' callbacks refer to locals of this test, so both must have run before it
    // returns.
    auto second = [&](LoopWorker &) { ++ended; };
    auto first = [&](LoopWorker &w) {
        ++ended;
        // Copied out while the worker is surely alive; the registry owns it, and the test may not
        // rely on it after Ended.
        firstOnGui = w.endedOnGuiThread;
        firstFinished = w.finishedWhenEnded;
        auto next = std::make_unique<LoopWorker>(second);
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        LoopWorker *raw = next.get();
        registry.Start(std::move(next));
        raw->exit(0);
    };
    auto worker = std::make_unique<LoopWorker>(first);
    LoopWorker *raw = worker.get();
    registry.Start(std::move(worker));
    EXPECT_EQ(registry.Count(), 1u);
    // Once started, a QThread remembers an exit that comes before exec(), so there is no need to
    // wait for the loop.
    raw->exit(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 10000));
    EXPECT_TRUE(firstOnGui);
    EXPECT_TRUE(firstFinished);
    EXPECT_EQ(registry.Count(), 0u);
}

TEST(WorkerThreads, DrainAbortsWorkThatOutlivesTheBoundAndRunsNoEnded)
{
    WorkerThreads &registry = workerThreads();
    int ended = 0;
    for (int i = 0; i < 3; ++i)
        registry.Start(std::make_unique<LoopWorker>([&](LoopWorker &) { ++ended; }));
    // Nobody tells these workers to exit, so the 50 ms always run out and the drain has to abort
    // them.
    registry.Drain(std::chrono::milliseconds(50));
    EXPECT_EQ(registry.Count(), 0u);
    // An Ended still queued would run here and raise the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 0);
}

TEST(WorkerThreads, TheServicesDrainWhateverIsLeftWhenTheyGo)
{
    // Declared outside the block so that the services, and with them the worker, outlive the scope
    // that made them current.
    Services own;
    WorkerThread *left = nullptr;
    {
        ScopedServices scope(own);
        auto worker = std::make_unique<LoopWorker>();
        left = worker.get();
        workerThreads().Start(std::move(worker));
    }
    ASSERT_TRUE(left->isRunning());
    // Destroying the services joins the worker (after aborting it); nothing is left running behind them.
}
