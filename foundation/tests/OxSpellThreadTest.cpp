/*
 * Runs a TOxSpellThread over queued texts with a five-word hunspell dictionary and checks which
 * call-backs arrive, in what order and on which thread. The fixture's call-backs feed the worker
 * from `texts` and log themselves in `calls`; through two hooks a test can stop or drop the thread
 * from within a call. The test body itself is the GUI thread, so a call-back is delivered only
 * while it processes events, which is what runUntil does. Several tests process twenty more rounds
 * of events at the end, to catch a call that comes too late.
 */
#include "foundation/OxSpellThread.h"
#include "foundation/OxSpellers.h"
#include "testing/SpellTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The host's snapshot: it tells when and on which thread it is freed.
struct PageSnapshot : TSpellThreadContext {
    explicit PageSnapshot(int *freedOnGui) : freedOnGui(freedOnGui) {}
    // Adds 1 only when freed on the GUI thread and 0 on another, so a count of 1 shows both that
    // the snapshot is gone and where it was freed.
    ~PageSnapshot() override { *freedOnGui += QThread::currentThread() == QCoreApplication::instance()->thread(); }
    int *freedOnGui;
    // Starts at -1 because OnNextText counts up as it hands out a text, which makes the first one
    // paragraph 0.
    int paragraph = -1;
};

class SpellThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        spelltest::RegisterSpeller(1033, "hunspell",
                                   spelltest::WriteDictionary("words", {"the", "cat", "sat", "on", "mat"}));
        checker.Open();
        ASSERT_TRUE(checker.IsOpen());
    }

    TSpellThreadCallbacks callbacks()
    {
        TSpellThreadCallbacks cb;
        // With an empty queue `text` is left untouched, which tells the worker that no text is
        // left; the call is logged and onNext runs either way.
        cb.OnNextText = [this](TOxSpellThread &t, TSpellThreadContext &c, std::string &text) {
            note("next");
            if (!texts.empty()) {
                text = texts.front();
                texts.pop_front();
                ++static_cast<PageSnapshot &>(c).paragraph;
            }
            if (onNext)
                onNext(t);
        };
        cb.OnMisspelling = [this](TOxSpellChecker &, int status, TSpellThreadContext &c, std::size_t len,
                                  std::size_t offset) {
            note("miss");
            errors.push_back({static_cast<PageSnapshot &>(c).paragraph, status, offset, len});
            if (onMisspelling)
                onMisspelling();
        };
        cb.OnParagraphChecked = [this](TOxSpellThread &, TSpellThreadContext &) { note("checked"); };
        cb.OnDone = [this](TOxSpellThread &, TSpellThreadContext &) {
            note("done");
            ++done;
        };
        return cb;
    }
    std::unique_ptr<TOxSpellThread> make()
    {
        auto t = std::make_unique<TOxSpellThread>(checker, 1, std::make_unique<PageSnapshot>(&freedOnGui), callbacks());
        t->SetSleepTimes(0ms, 0ms);
        return t;
    }
    void note(const char *what)
    {
        calls.push_back(what);
        offGui += QThread::currentThread() != QCoreApplication::instance()->thread();
    }
    // Runs the event loop until `until` holds; the limit only keeps a broken thread from hanging the run.
    template <typename F> bool runUntil(F until)
    {
        QElapsedTimer t;
        t.start();
        while (!until() && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asked once more after the loop, so a time-out comes back as false and fails the caller's
        // assertion.
        return until();
    }

    struct Error {
        int paragraph, status;
        std::size_t offset, length;
        bool operator==(const Error &) const = default;
    };
    TOxSpellChecker checker;
    std::deque<std::string> texts;
    std::vector<Error> errors;
    std::vector<std::string> calls;
    std::function<void(TOxSpellThread &)> onNext;
    std::function<void()> onMisspelling;
    int offGui = 0, done = 0, freedOnGui = 0;
};

} // namespace

TEST_F(SpellThread, EveryErrorOfEveryTextIsReportedAtItsOffsetOnTheGuiThread)
{
    texts = {"the cst sat on the mta", "the cat", "mta  on cst"};
    auto thread = make();
    thread->Start();
    ASSERT_TRUE(runUntil([&] { return done == 1; }));
    // In the first text "the " puts cst at 4 and "the cst sat on the " puts mta at 19. The second
    // text is clean, so no entry has paragraph 1, and the double blank in the third moves cst to
    // 8.
    EXPECT_EQ(errors, (std::vector<Error>{{0, SpellUnknownInputWord, 4, 3},
                                          {0, SpellUnknownInputWord, 19, 3},
                                          {2, SpellUnknownInputWord, 0, 3},
                                          {2, SpellUnknownInputWord, 8, 3}}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "checked"), 3);
    EXPECT_EQ(calls.back(), "done");
    EXPECT_EQ(offGui, 0);
    EXPECT_TRUE(runUntil([&] { return thread->Ended(); }));
    EXPECT_EQ(freedOnGui, 0); // the handle still holds the snapshot
    thread.reset();
    EXPECT_EQ(freedOnGui, 1);
}

TEST_F(SpellThread, NothingReachesTheHostOrTheEngineOnceStopped)
{
    // Stopped from inside a call-back: the report under way is the last call.
    for (int i = 0; i < 1000; ++i)
        texts.push_back("cst mta cst");
    std::unique_ptr<TOxSpellThread> thread = make();
    // One text holds three misspellings, so stopping in the second report must also hold back the
    // third of that same text.
    onMisspelling = [&] {
        if (errors.size() == 2)
            thread->Stop();
    };
    thread->Start();
    ASSERT_TRUE(runUntil([&] { return thread->Ended(); }));
    const auto seen = calls;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(calls, seen);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(done, 0);

    // Stopped from outside, between two calls.
    calls.clear();
    errors.clear();
    // The old hook would stop the new thread at its second error, short of the five awaited below.
    onMisspelling = nullptr;
    thread = make();
    thread->Start();
    ASSERT_TRUE(runUntil([&] { return errors.size() >= 5; }));
    thread->Stop();
    const auto before = calls;
    thread->Wait();
    EXPECT_TRUE(thread->Ended());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(calls, before);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(offGui, 0);
}

TEST_F(SpellThread, StopAndWaitWhileTheWorkerIsBlockedOnTheGuiThreadReturns)
{
    texts = {"cst"};
    auto thread = make();
    thread->Start();
    // The worker's first call is now waiting for the GUI thread, which does not look at its events.
    std::this_thread::sleep_for(50ms);
    // No events are processed from here to the end of Wait, so the stop itself has to release the
    // worker from its pending call, or Wait would hang.
    thread->Stop();
    thread->Wait();
    EXPECT_TRUE(thread->Ended());
    EXPECT_TRUE(calls.empty());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(calls.empty());
}

TEST_F(SpellThread, TheHostMayDropTheHandleInsideACallBack)
{
    for (int i = 0; i < 100; ++i)
        texts.push_back("cst mta");
    std::unique_ptr<TOxSpellThread> thread = make();
    onMisspelling = [&] {
        if (errors.size() == 3) {
            thread.reset();           // stops and waits for the worker, which is blocked on this very call
            EXPECT_EQ(freedOnGui, 0); // the snapshot outlives the call-back it is handed to
        }
    };
    thread->Start();
    ASSERT_TRUE(runUntil([&] { return !thread; }));
    EXPECT_EQ(freedOnGui, 1);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(done, 0);
}

TEST_F(SpellThread, ACheckerThatIsNotOpenEndsTheCheckAtOnce)
{
    // SetUp opened it. The text queued next is never asked for: `done` comes alone.
    checker.Close();
    texts = {"cst"};
    auto thread = make();
    thread->Start();
    ASSERT_TRUE(runUntil([&] { return done == 1; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(SpellThread, AStopThatComesBeforeTheQueuedEndSilencesDone)
{
    auto thread = make();
    // Posted while the worker still waits for this call, so it arrives before the end the worker posts next.
    onNext = [&](TOxSpellThread &t) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&t] { t.Stop(); }, Qt::QueuedConnection);
    };
    thread->Start();
    // The queue is empty, so the worker gets no text from its first request and goes on to its
    // end; the stop must be processed before that end for OnDone to stay silent.
    ASSERT_TRUE(runUntil([&] { return thread->StopRequested(); }));
    thread->Wait();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
}
