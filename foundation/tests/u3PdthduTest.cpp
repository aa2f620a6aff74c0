/*
 * Checks a background wait on a process handle that reports through a callback when the process
 * ends. Each test starts a real program, opens a handle on it and passes that to Start; settle()
 * or Drain then brings the worker to its end before the locals captured by reference go away.
 */
#include "foundation/u3Pdthdu.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Bound = 20000; // ms

bool settle()
{
    // qWaitFor keeps the event loop running, so a report posted to the GUI thread can arrive
    // meanwhile.
    return QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, Bound);
}

} // namespace

TEST(TProcDoneThread, ReportsOnTheGuiThreadWhenTheProgramEnds)
{
    QProcess program;
    program.start("sleep", {"30"});
    ASSERT_TRUE(program.waitForStarted());
    TProcessHandle handle = TProcessHandle::Open(static_cast<pid_t>(program.processId()));
    ASSERT_TRUE(handle.Valid());
    std::vector<bool> calls;
    bool onGui = false;
    TProcDoneThread::Start(std::move(handle), [&](bool ok) {
        calls.push_back(ok);
        onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    QTest::qWait(200);
    EXPECT_TRUE(calls.empty()) << "reported while the program still ran";
    program.kill();
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_TRUE(onGui);
}

TEST(TProcDoneThread, AProgramThatHasEndedEndsTheWaitAtOnce)
{
    QProcess program;
    program.start("true");
    ASSERT_TRUE(program.waitForStarted());
    // The handle is opened before waitForFinished, as QProcess gives no process id once the
    // program has finished.
    TProcessHandle handle = TProcessHandle::Open(static_cast<pid_t>(program.processId()));
    ASSERT_TRUE(program.waitForFinished());
    int calls = 0;
    TProcDoneThread::Start(std::move(handle), [&](bool) { ++calls; });
    // A handle on no process (its program is gone before the launcher took it) also ends at once.
    TProcDoneThread::Start(TProcessHandle::Open(0), [&](bool) { ++calls; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls, 2);
}

TEST(TProcDoneThread, AWaitStillRunningAtTheEndIsAbortedAndCallsNothing)
{
    QProcess program;
    program.start("sleep", {"30"});
    ASSERT_TRUE(program.waitForStarted());
    int calls = 0;
    TProcDoneThread::Start(TProcessHandle::Open(static_cast<pid_t>(program.processId())), [&](bool) { ++calls; });
    // 50 ms is far less than the 30 s sleep, so the wait is still pending here.
    plat::workerThreads().Drain(std::chrono::milliseconds(50));
    // Delivers whatever was queued, so that zero calls means none was posted.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    program.kill();
    program.waitForFinished();
}
