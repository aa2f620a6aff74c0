// The background spelling of a page: a worker thread walks the texts its host hands over and reports each error,
// while every engine call and every call-back to the host runs on the GUI thread (the worker only sleeps and
// keeps its place in the text).
//
// Ownership: the host holds the thread by its handle (`std::unique_ptr<TOxSpellThread>`). Stop() (on the GUI
// thread) guarantees that no call-back and no engine call happens after it returns; destroying the handle stops
// the worker and waits for its end, so a handle can be dropped at any time, also from inside one of its own
// call-backs. OnDone comes only when the check ends by itself (texts done, or an error inside the check), as a
// queued call once the worker has ended, never after a Stop.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include <QPointer>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QThread;
class TOxSpellChecker;
class TOxSpellThread;

// What the host hands a thread to carry: its snapshot of the page. Owned by the thread and freed on the GUI
// thread with it.
class TSpellThreadContext {
public:
    virtual ~TSpellThreadContext() = default;
};

struct TSpellThreadCallbacks {
    // The next text to check; an empty text ends the check.
    std::function<void(TOxSpellThread &Thread, TSpellThreadContext &Context, std::string &Text)> OnNextText;
    // An error of the current text: engine status, its length and its offset in the text.
    std::function<void(TOxSpellChecker &Checker, int Status, TSpellThreadContext &Context, std::size_t ErrorLength,
                       std::size_t Offset)>
        OnMisspelling;
    std::function<void(TOxSpellThread &Thread, TSpellThreadContext &Context)> OnParagraphChecked;
    std::function<void(TOxSpellThread &Thread, TSpellThreadContext &Context)> OnDone;
};

class TOxSpellThread {
public:
    TOxSpellThread(TOxSpellChecker &Checker, int Mode, std::unique_ptr<TSpellThreadContext> Context,
                   TSpellThreadCallbacks Callbacks);
    // Stops the worker and waits for its end.
    ~TOxSpellThread();
    TOxSpellThread(const TOxSpellThread &) = delete;
    TOxSpellThread &operator=(const TOxSpellThread &) = delete;

    // The sleep before the first text and before each further one (300 ms and 100 ms); set before Start.
    void SetSleepTimes(std::chrono::milliseconds First, std::chrono::milliseconds Between);
    void Start();
    // Asks the worker to end; from now on nothing of the host or the engine is called. GUI thread only.
    void Stop();
    bool StopRequested() const;
    // Returns when the worker has ended (at once when it never started). GUI thread only; calls the worker is
    // blocked on are answered (and skipped) while waiting, so this does not dead-lock, also inside a call-back.
    void Wait();
    // The worker has ended.
    bool Ended() const;

    int Mode() const { return mode_; }
    TSpellThreadContext &Context() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<QThread> thread_;
    int mode_;
};
