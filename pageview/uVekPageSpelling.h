// The seam between a page view's background spelling and the spelling library that runs the check: the page
// hands a snapshot and four call-backs to the installed starter and keeps the run it gets back. Without a
// starter (the reader) a page schedules no check at all.
#pragma once

#include "platform/Services.h"

#include <functional>
#include <memory>
#include <string>

class TParInfoForThread;
class TVekPageModel;

// A running background check, as the page sees it.
class TPageSpellRun {
public:
    virtual ~TPageSpellRun() = default;
    // Asks the run to end; the call-backs may still come until it has ended.
    virtual void Stop() = 0;
    virtual bool Ended() const = 0;
    // Waits up to Ms milliseconds for the end; True when it has ended.
    virtual bool Wait(int ms) = 0;
};

// What the run calls back, always on the GUI thread: the next text to check (empty: the check is done), a
// misspelling at Start (0-based) over Length characters of that text, the text checked, the run done.
struct TPageSpellCallbacks {
    std::function<std::string()> NextText;
    std::function<void(int start, int length)> Misspelling;
    std::function<void()> ParagraphChecked;
    std::function<void()> Done;
};

// The spelling library's starter of background checks (installed by the writer's spelling library).
struct PageSpelling : plat::Service {
    // Starts a check of Page in Mode (0: paragraphs not yet checked, 1: all) over the snapshot; nil when none
    // could be started.
    std::function<std::unique_ptr<TPageSpellRun>(TVekPageModel &page, int mode, TParInfoForThread &snapshot,
                                                 const TPageSpellCallbacks &callbacks)>
        Start;
};
PageSpelling &PageSpellingHook();
