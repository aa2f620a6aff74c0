// The navigation of a frame set (`TVekFrameSetNavigator`, owned by the frame set as its Navigator): the links
// followed (posted, with the link held until the call runs), the pages asked for, the back history, slide shows,
// objects shown in a frame (by frame, page view or name), and the places gone to in a page: an anchor, the start,
// a text found. Both programs; the frame set's own page change (SetMainPageNumber) does the showing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QObject;
class TVekCustomFrameSet;
class TVekFrame;
class TVekoggetto;
class TVekpage;
class TVekset;
class TVektesto;
namespace plat {
class Timer;
}

class TVekFrameSetNavigator {
public:
    // The slide timer (100 ms, disabled) is made as a child of the frame set.
    explicit TVekFrameSetNavigator(TVekCustomFrameSet &frameSet);
    TVekFrameSetNavigator(const TVekFrameSetNavigator &) = delete;
    TVekFrameSetNavigator &operator=(const TVekFrameSetNavigator &) = delete;

    // ---- links and pages asked for
    // Links and pages arrive as posted calls, so that a page is never rebuilt inside the handler of one of its
    // own controls. The link is held (a page-local link as a copy) until the call runs.
    void PostFollowLink(QObject *sender, TVekoggetto *object);
    void PostShowPage(int page);
    // True while a followed link or the slide timer is handled: the program's page commands wait for it to end.
    bool FollowingLink = false;
    // The document's cover or contents page shown and refocused; the page number shown.
    int ShowCoverPage();
    int ShowContentsPage();

    // ---- the back history
    // The last entry shown (and kept), or taken off and shown; MainPageNumber when it is empty.
    int ShowPreviousPage();
    int GoBack();
    std::vector<int> History;
    bool KeepHistory = false, GoingBack = false;

    // ---- slide shows
    // After Page was shown: a read-only frame set in active preview goes to the page's next slide after its delay
    // (delay times SlideUnit, at least 100 ms).
    void ScheduleSlide(const TVektesto &page);
    plat::Timer *SlideTimer;
    int SlideUnit = 1000;
    TVekoggetto *SlideTarget = nullptr;
    bool SlideFollowing = false;

    // ---- frames
    // Shows Object in a frame (a page, or a temporary page that offers any other object), a page view's frame, or
    // the frame of that name; mode 1 shows a page's frame map in the frame.
    bool ShowInFrame(TVekFrame *frame, TVekoggetto *object, int anchor, int mode);
    bool ShowInPageFrame(TVekpage *view, TVekoggetto *object, int anchor, int mode);
    bool ShowInNamedFrame(const std::string &name, TVekoggetto *object, int anchor, int mode);
    // The frame named Name (without case) under Panel (a frame set or frame), depth first, then in the frame sets
    // embedded in each frame's page.
    static TVekFrame *FindFrameByName(QObject *panel, const std::string &name);
    // 1 when a frame of that name was found (and selected while only frames show), else 0.
    int SelectFrameByName(const std::string &name);
    // The top frame is split into child frames.
    bool HasFrames() const;

    // ---- places in a page
    // The page view of the main page (else the current box's) goes to anchor Number; False for -1 or none.
    bool GotoAnchor(int number);
    void CaretToPageStart();
    // The first occurrence in the current box's page, or the main page's; the next one after the selection.
    bool FindFirst(const std::string &text);
    bool FindFirstInMainPage(const std::string &text);
    bool FindNext(const std::string &text);

private:
    void HandleFollowLink(TVekoggetto *object, TVekset *document, QObject *sender);
    // A tick of the slide timer: the next slide is followed as a link; paused slide shows wait.
    void SlideTick();

    TVekCustomFrameSet &frameSet_;
};
