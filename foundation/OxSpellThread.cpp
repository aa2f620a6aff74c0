#include "foundation/OxSpellThread.h"

#include "foundation/OxSpellers.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// One call the worker has the GUI thread make. Its results live here, not on the worker's stack, so a call
// that is let go early (the host waits for the worker from inside a call-back) writes nowhere it should not.
struct Request {
    std::function<void(Request &)> fn;
    bool done = false; // under the state's mutex
    bool ran = false;  // under the state's mutex: the call was made and returned normally
    bool flag = false;
    bool loading = false;
    TSpellVerifyResult result;
};

} // namespace

struct TOxSpellThread::State {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::shared_ptr<Request>> pending;
    std::atomic<bool> stop{false};
    bool workerEnded = false; // under the mutex
    std::chrono::milliseconds first{300}, between{100};

    // GUI thread only from here on.
    QPointer<TOxSpellChecker> checker;
    std::unique_ptr<TSpellThreadContext> context;
    TSpellThreadCallbacks callbacks;
    TOxSpellThread *owner = nullptr; // the handle, nil once it is gone
    std::string text;                // the text being checked
    std::shared_ptr<Request> running;
    int callbackDepth = 0;

    void runPending();
    // Lets the worker go on; a call that was let go early keeps the outcome it was given then.
    void release(const std::shared_ptr<Request> &req, bool ran)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (req->done)
                return;
            req->ran = ran;
            req->done = true;
        }
        cv.notify_all();
    }
    void requestStop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        cv.notify_all();
    }
    // Runs a host call-back; a handle dropped inside it leaves the context to be freed here afterwards.
    template <typename F> void callHost(F &&f)
    {
        ++callbackDepth;
        try {
            f();
        } catch (...) {
            --callbackDepth;
            afterCallback();
            throw;
        }
        --callbackDepth;
        afterCallback();
    }
    void afterCallback()
    {
        if (callbackDepth == 0 && !owner)
            context.reset();
    }
};

void TOxSpellThread::State::runPending()
{
    for (;;) {
        std::shared_ptr<Request> req;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (pending.empty())
                return;
            req = pending.front();
            pending.pop_front();
        }
        // The stop request is looked at here, on the GUI thread, right before the call.
        bool ran = false;
        if (!stop && owner && context) {
            std::shared_ptr<Request> outer = running;
            running = req;
            try {
                req->fn(*req);
                ran = true;
            } catch (...) {
                ran = false;
            }
            running = outer;
        }
        release(req, ran);
    }
}

namespace {

class Worker {
public:
    explicit Worker(std::shared_ptr<TOxSpellThread::State> s) : s_(std::move(s)) {}

    void operator()()
    {
        const bool natural = run();
        {
            std::lock_guard<std::mutex> lock(s_->mutex);
            s_->workerEnded = true;
        }
        s_->cv.notify_all();
        if (natural)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [s = s_] {
                    if (s->stop || !s->owner || !s->context)
                        return;
                    s->stop = true; // the check is over: nothing more reaches the host
                    if (s->callbacks.OnDone)
                        s->callHost([&] { s->callbacks.OnDone(*s->owner, *s->context); });
                },
                Qt::QueuedConnection);
    }

private:
    // True when stopped.
    bool sleep(std::chrono::milliseconds d)
    {
        std::unique_lock<std::mutex> lock(s_->mutex);
        s_->cv.wait_for(lock, d, [&] { return s_->stop.load(); });
        return s_->stop;
    }

    // Has the GUI thread make the call and waits for it; the request, or nil when it was not made.
    std::shared_ptr<Request> gui(std::function<void(Request &)> fn)
    {
        auto req = std::make_shared<Request>();
        req->fn = std::move(fn);
        {
            std::lock_guard<std::mutex> lock(s_->mutex);
            if (s_->stop)
                return nullptr;
            s_->pending.push_back(req);
        }
        s_->cv.notify_all();
        std::weak_ptr<TOxSpellThread::State> weak = s_;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (auto s = weak.lock())
                    s->runPending();
            },
            Qt::QueuedConnection);
        std::unique_lock<std::mutex> lock(s_->mutex);
        s_->cv.wait(lock, [&] { return req->done; });
        if (!req->ran || s_->stop)
            return nullptr;
        return req;
    }

    // False when the check was stopped, true when it ended by itself (also by an error inside it).
    bool run()
    {
        auto &s = *s_;
        if (sleep(s.first))
            return false;
        // A checker still reading its dictionaries (the program's start) is waited for here, off the GUI thread:
        // the text typed meanwhile is checked once they are in.
        for (;;) {
            auto open = gui([&s](Request &r) {
                r.flag = s.checker && s.checker->IsOpen();
                r.loading = r.flag && s.checker->Loading();
            });
            if (!open)
                return !s.stop;
            if (!open->flag || !s.callbacks.OnNextText)
                return true;
            if (!open->loading)
                break;
            if (sleep(s.between))
                return false;
        }
        for (;;) {
            if (sleep(s.between))
                return false;
            auto fetched = gui([&s](Request &r) {
                s.text.clear();
                s.callHost([&] { s.callbacks.OnNextText(*s.owner, *s.context, s.text); });
                r.flag = !s.text.empty();
            });
            if (!fetched)
                return !s.stop;
            if (!fetched->flag)
                return true;
            if (s.stop)
                return false;
            auto verify = [&s](std::size_t from, bool first) {
                return [&s, from, first](Request &r) {
                    if (!s.checker)
                        throw std::runtime_error("checker gone");
                    r.result = s.checker->Verify(s.text, from, first);
                };
            };
            // Errors of the first call are ignored: the text counts as checked.
            auto result = gui(verify(0, true));
            if (s.stop)
                return false;
            TSpellVerifyResult r = result ? result->result : TSpellVerifyResult{};
            while (r.Status != SpellNoErrors) {
                const std::size_t offset = r.ErrorOffset, length = r.ErrorLength;
                const int status = r.Status;
                auto reported = gui([&s, status, offset, length](Request &) {
                    if (s.callbacks.OnMisspelling && s.checker)
                        s.callHost([&] { s.callbacks.OnMisspelling(*s.checker, status, *s.context, length, offset); });
                });
                if (!reported)
                    return !s.stop;
                // Always forward, even past an error the engine gave no length.
                const std::size_t next = offset + std::max<std::size_t>(length, 1);
                if (s.stop)
                    return false;
                auto more = gui(verify(next, false));
                if (!more)
                    return !s.stop;
                r = more->result;
            }
            auto checked = gui([&s](Request &) {
                if (s.callbacks.OnParagraphChecked)
                    s.callHost([&] { s.callbacks.OnParagraphChecked(*s.owner, *s.context); });
            });
            if (!checked)
                return !s.stop;
        }
    }

    std::shared_ptr<TOxSpellThread::State> s_;
};

} // namespace

TOxSpellThread::TOxSpellThread(TOxSpellChecker &Checker, int Mode, std::unique_ptr<TSpellThreadContext> Context,
                               TSpellThreadCallbacks Callbacks)
    : state_(std::make_shared<State>()), mode_(Mode)
{
    state_->checker = &Checker;
    state_->context = std::move(Context);
    if (!state_->context)
        state_->context = std::make_unique<TSpellThreadContext>();
    state_->callbacks = std::move(Callbacks);
    state_->owner = this;
}

TOxSpellThread::~TOxSpellThread()
{
    Stop();
    Wait();
    thread_.reset();
    state_->owner = nullptr;
    state_->afterCallback();
}

void TOxSpellThread::SetSleepTimes(std::chrono::milliseconds First, std::chrono::milliseconds Between)
{
    state_->first = First;
    state_->between = Between;
}

void TOxSpellThread::Start()
{
    if (thread_ || state_->stop)
        return;
    thread_.reset(QThread::create(Worker(state_)));
    thread_->start();
}

void TOxSpellThread::Stop()
{
    state_->requestStop();
}

bool TOxSpellThread::StopRequested() const
{
    return state_->stop;
}

bool TOxSpellThread::Ended() const
{
    if (!thread_)
        return true;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->workerEnded;
}

void TOxSpellThread::Wait()
{
    if (!thread_)
        return;
    State &s = *state_;
    if (s.running) {
        // Called from inside a call-back: the worker waits for the very call we are in. It is let go at once
        // (its results are no longer wanted), and the worker can only end once it is told to.
        s.requestStop();
        s.release(s.running, false);
    }
    for (;;) {
        s.runPending();
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.workerEnded)
            break;
        s.cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return s.workerEnded || !s.pending.empty(); });
        if (s.workerEnded)
            break;
    }
    thread_->wait();
}

TSpellThreadContext &TOxSpellThread::Context() const
{
    return *state_->context;
}
