/*
 * Moves a frame set between pages: followed links, the back history, slide shows, pages shown in
 * single frames, anchors and text searches. Following a link is queued on the frame set, because a
 * jump frees the page views, and with them the box that was clicked. The queued call runs
 * HandleFollowLink, which may record the current page in History, change the main page and then
 * tell OnDoLink. A slide takes the same route when the timer fires, with the frame set itself as
 * sender.
 */
#include "frames/FrameSetNavigator.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"
#include "textbox/uVekboxView.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// Searches from the start of the box: the old selection is dropped and the walk begins at 0, 0 of
// its model. When the walk cannot start, the text counts as not found.
bool findFirstIn(QObject *boxObject, const std::string &text)
{
    auto *box = qobject_cast<TVekbox *>(boxObject);
    TVekpage *view = PageViewOfBox(box);
    if (!view || text.empty())
        return false;
    view->PrepareSearch();
    box->ClearSelection();
    return view->StartTextWalkAt(box->Model(), 0, 0) && view->FindText(text);
}

// Shows the page of the linked document that Pick names and refocuses; the page number shown.
int showDocumentPage(TVekCustomFrameSet &frameSet, std::int32_t (*pick)(const TVekset &document))
{
    if (!frameSet.LinkedVekset())
        return frameSet.MainPageNumber();
    frameSet.SetMainPageNumber(pick(*frameSet.LinkedVekset()));
    frameSet.FocusCurrentBox();
    // Read back from the frame set, so the caller gets its current page even if that differs from
    // what pick returned.
    return frameSet.MainPageNumber();
}

// Sets a flag for the length of a scope, giving back what it was (a link followed inside another).
struct FollowingScope {
    bool &flag;
    bool before;
    explicit FollowingScope(bool &f) : flag(f), before(f) { flag = true; }
    ~FollowingScope() { flag = before; }
    FollowingScope(const FollowingScope &) = delete;
    FollowingScope &operator=(const FollowingScope &) = delete;
};

} // namespace

TVekFrameSetNavigator::TVekFrameSetNavigator(TVekCustomFrameSet &frameSet)
    : SlideTimer(new plat::Timer(&frameSet)), frameSet_(frameSet)
{
    // Idle until ScheduleSlide finds a next slide and sets that page's own delay.
    SlideTimer->setEnabled(false);
    SlideTimer->setInterval(100);
    SlideTimer->setOnTimer([this] { SlideTick(); });
}

// ---- links and pages asked for

void TVekFrameSetNavigator::PostFollowLink(QObject *sender, TVekoggetto *object)
{
    // A registered object is found again by its identifier; anything else (a page-local link of a working copy
    // that a rebuild may free) travels as a copy.
    TVekset *document = object ? object->Set : nullptr;
    const ObjectId id = object && object->Registered ? object->Id() : NoObject;
    std::shared_ptr<TVekoggetto> copy;
    if (object && !object->Registered) {
        copy = std::make_shared<TVekoggetto>();
        copy->Assign(*object);
    }
    // Queued, so the code that reported the click finishes before any view is freed. The sender
    // may die while the call waits; its QPointer is then null.
    QMetaObject::invokeMethod(
        &frameSet_,
        [self = QPointer<TVekCustomFrameSet>(&frameSet_), from = QPointer<QObject>(sender), document, id, copy] {
            if (!self)
                return;
            TVekoggetto *link = copy.get();
            // The document pointer is compared with the linked one before it is used, since
            // another document may have been linked while the call waited.
            if (!link && id != NoObject && document == self->LinkedVekset())
                link = document->Objects().ObjectById(id);
            self->Navigator.HandleFollowLink(link, document, from.data());
        },
        Qt::QueuedConnection);
}

void TVekFrameSetNavigator::HandleFollowLink(TVekoggetto *w, TVekset *document, QObject *sender)
{
    const FollowingScope following(FollowingLink);
    TVekCustomFrameSet &fs = frameSet_;
    // Dropped before any jump, which frees the boxes these could still refer to.
    fs.SetCurrentControl(nullptr);
    fs.LastFocusedBox = nullptr;
    if (!w || !document || document != fs.LinkedVekset())
        return;
    // A jump below frees the page views, and with them the box that was clicked: the handler then hears the frame
    // set instead of a freed sender.
    const QPointer<QObject> alive(sender);
    // True for a slide, which then skips both jump branches below: SlideTick has done the
    // recording, and OnDoLink receives the target.
    const bool fromFrameSet = qobject_cast<TVekCustomFrameSet *>(sender) != nullptr;
    const auto remember = [this] {
        if (!GoingBack)
            History.push_back(frameSet_.MainPageNumber());
    };
    try {
        if (w->Kind == testoHtml && !fromFrameSet) {
            // With KeepHistory alone the page is recorded although no jump happens here.
            if (fs.AutoJump || KeepHistory)
                remember();
            if (fs.AutoJump)
                fs.SetMainPageNumber(static_cast<int>(w->Number));
        } else if (w->Kind == speclink && fs.AutoJump && !fromFrameSet) {
            // The sender may be the box itself or something up to two levels below it, so its
            // parent and grandparent are tried too.
            TVekbox *box = qobject_cast<TVekbox *>(sender);
            if (!box && sender)
                box = qobject_cast<TVekbox *>(sender->parent());
            if (!box && sender && sender->parent())
                box = qobject_cast<TVekbox *>(sender->parent()->parent());
            TVekPageModel *view = box ? box->Page() : nullptr;
            TVektesto *boxPage = view ? view->WorkingPageText() : nullptr;
            std::int64_t target = -1;
            const vek::SpecialLink special(*w);
            switch (special.Subtype()) {
            case vek::SpecialAction::Jump:
                if (boxPage) {
                    // The target identifier is looked up in the box's working page; the page link
                    // found there carries the page number in Number.
                    TVekoggetto *named = boxPage->ObjectById(special.Target());
                    if (named && named->Kind == testoHtml)
                        target = named->Number;
                }
                break;
            case vek::SpecialAction::PreviousPage:
                if (boxPage)
                    target = boxPage->PreviousInSequence();
                break;
            case vek::SpecialAction::NextPage:
                if (boxPage)
                    target = boxPage->NextInSequence();
                break;
            default: break;
            }
            // An unresolved link leaves target at -1, so it neither jumps nor adds to History. The
            // highest page number accepted is 0xFFFFFF.
            if (target >= 0 && target <= 0xFFFFFF) {
                remember();
                fs.SetMainPageNumber(static_cast<int>(target));
                // From here on w is the page now shown, so the onclick test and OnDoLink work on
                // that page and not on the link that led to it.
                if (TVektesto *shown = PageNumbered(document, target))
                    w = shown;
            }
        }
        // Compared in lower case and anywhere in the attribute, so "window.Print(1)" matches too.
        if (plat::lowerCase(w->GetAttribute("onclick")).find("print(1)") != std::string::npos)
            fs.PrintPage(true, sender);
    } catch (const std::exception &) {
    }
    // Reached even when the jump or the print threw a standard exception, so the handler still
    // hears of the link.
    if (fs.OnDoLink) {
        try {
            fs.OnDoLink(alive ? alive.data() : &fs, w);
        } catch (const std::exception &) {
        }
    }
    SlideFollowing = false;
}

void TVekFrameSetNavigator::PostShowPage(int page)
{
    QMetaObject::invokeMethod(
        &frameSet_,
        [self = QPointer<TVekCustomFrameSet>(&frameSet_), page] {
            if (!self)
                return;
            // Read before Clear. With -1 this is the page that is current when the queued call
            // runs, not when it was posted.
            const int number = page == -1 ? self->MainPageNumber() : page;
            self->Clear();
            self->SetMainPageNumber(number);
        },
        Qt::QueuedConnection);
}

int TVekFrameSetNavigator::ShowCoverPage()
{
    return showDocumentPage(frameSet_, [](const TVekset &document) { return document.CoverPage(); });
}

int TVekFrameSetNavigator::ShowContentsPage()
{
    return showDocumentPage(frameSet_, [](const TVekset &document) { return document.ContentsPage(); });
}

// ---- the back history

int TVekFrameSetNavigator::ShowPreviousPage()
{
    SlideTimer->setEnabled(false);
    if (History.empty())
        return frameSet_.MainPageNumber();
    // Only read, not removed as in GoBack: with 3 and 7 in History this asks for 7 and pops
    // neither.
    const int last = History.back();
    try {
        frameSet_.SetMainPageNumber(last);
    } catch (const std::exception &) {
    }
    return last;
}

int TVekFrameSetNavigator::GoBack()
{
    // While this is set, neither HandleFollowLink nor SlideTick adds to History; otherwise the
    // page being left could be recorded and the next step back would return to it.
    GoingBack = true;
    SlideTimer->setEnabled(false);
    if (History.empty()) {
        GoingBack = false;
        return frameSet_.MainPageNumber();
    }
    const int last = History.back();
    // Removed before the page is shown, so an entry whose page no longer exists is used up without
    // a jump, and the next call goes one further back.
    History.pop_back();
    try {
        if (PageNumbered(frameSet_.LinkedVekset(), last))
            frameSet_.SetMainPageNumber(last);
    } catch (const std::exception &) {
    }
    GoingBack = false;
    return last;
}

// ---- slide shows

void TVekFrameSetNavigator::ScheduleSlide(const TVektesto &page)
{
    TVekset *document = frameSet_.LinkedVekset();
    if (!document || !frameSet_.ReadOnly() || !frameSet_.ActivePreviewOn)
        return;
    const vek::Page shown(page);
    const std::int32_t next = shown.NextSlide();
    // Null when the page names no next slide (-1) or the identifier is not found; the timer is
    // then not started.
    SlideTarget = next != -1 ? document->Objects().ObjectById(next) : nullptr;
    if (SlideTarget) {
        const int delay = shown.SlideDelay();
        // The interval never falls below 100, so a delay of 0 does not make the timer fire without
        // pause.
        SlideTimer->setInterval(std::max(static_cast<int>(std::int64_t{delay} * SlideUnit), 100));
        SlideTimer->setEnabled(true);
    }
}

void TVekFrameSetNavigator::SlideTick()
{
    // Leaves before the timer is switched off, so a later tick can still move on once the pause
    // has ended.
    if (SlideShows().Paused)
        return;
    const FollowingScope following(FollowingLink);
    SlideTimer->setEnabled(false);
    // Recorded here because HandleFollowLink records nothing when the frame set is the sender.
    if ((frameSet_.AutoJump || KeepHistory) && !GoingBack)
        History.push_back(frameSet_.MainPageNumber());
    if (frameSet_.ActivePreviewOn) {
        SlideFollowing = true;
        PostFollowLink(&frameSet_, SlideTarget);
    }
}

// ---- frames

bool TVekFrameSetNavigator::ShowInFrame(TVekFrame *frame, TVekoggetto *object, int anchor, int mode)
{
    if (!frame || !object || !frameSet_.LinkedVekset())
        return false;
    frameSet_.SetIsShowingTmpFrameSet(true);
    // DeleteChildFrame has to take the frame out of ChildFrames, as nothing else ends this loop.
    while (!frame->ChildFrames.empty())
        frame->DeleteChildFrame(frame->ChildFrames.back());
    TVekset &document = *frameSet_.LinkedVekset();
    // Anything but a page is shown as a link on a small page made for the purpose.
    if (object->Kind != testoHtml) {
        std::unique_ptr<TVekoggetto> made = document.Objects().NewObject(testoHtml);
        made->Clear();
        TVekoggetto *temporary = document.Objects().Register(std::move(made));
        if (!temporary)
            return false;
        // The link names the object by its identifier in eight hex digits. The display name is
        // escaped so that a "<" in it is not read as a tag. The closing zero byte is a string of
        // its own, because inside a plain literal it would end the text and be lost.
        const std::string text = "<Z S0 >Here an object will be shown. Click here to display:<Z S0 ><$" +
                                 IntToLowHex(static_cast<std::uint32_t>(object->Id()), 8) + ">" +
                                 HtmlEscape(object->DisplayName()) + "<%>" + std::string(1, '\0');
        temporary->SetPrimary(std::make_unique<plat::MemoryStream>(text));
        // The page view works on its own copy; the temporary page's slot is free again at once.
        frame->ShowPage(static_cast<TVektesto *>(temporary));
        temporary->Clear();
        return true;
    }
    auto *page = static_cast<TVektesto *>(object);
    // Only mode 1 looks for a frame set kept for the page. In other modes, or when no tree can be
    // read, the page itself is shown.
    TVekoggetto *map = mode == 1 ? document.PageFrameSet(static_cast<int>(page->Number)) : nullptr;
    std::optional<TFrameNode> tree;
    if (map && map->HasPrimary())
        tree = ReadFrameTree(map->PrimaryBytes(), vek::FrameSet(*map).ModelValue());
    if (tree) {
        // The frame's own view goes first, since the pages will be shown in the leaves of the
        // tree. The record has to be read before its frames can be arranged and filled.
        frame->ClosePageViews();
        delete frame->PageView();
        frame->SetReadOnly(true);
        frame->ReadFrameRecord(*tree);
        frame->ArrangeChildFrames();
        frame->ShowLeafPages();
        return true;
    }
    frame->ShowPage(page);
    // Asked for after ShowPage, so a view made by that call is the one moved. An anchor that is
    // not found does not change the result.
    if (TVekpage *view = frame->PageView())
        view->GoToAnchor(anchor);
    return true;
}

bool TVekFrameSetNavigator::ShowInPageFrame(TVekpage *view, TVekoggetto *object, int anchor, int mode)
{
    // A view whose host is not a TVekFrame gives a null cast, which ShowInFrame answers with
    // false.
    return view && ShowInFrame(qobject_cast<TVekFrame *>(view->GetFrame()), object, anchor, mode);
}

bool TVekFrameSetNavigator::ShowInNamedFrame(const std::string &name, TVekoggetto *object, int anchor, int mode)
{
    TVekFrame *frame = FindFrameByName(&frameSet_, name);
    return frame && ShowInFrame(frame, object, anchor, mode);
}

// Searches depth first and ignores case: the frame itself, then its children, then frames embedded
// in its page, and the first match wins. Asking a frame set can also change it, as its floating
// name, cut to 19 characters, is written into the top frame's record before the names are
// compared.
TVekFrame *TVekFrameSetNavigator::FindFrameByName(QObject *panel, const std::string &name)
{
    if (auto *set = qobject_cast<TVekCustomFrameSet *>(panel)) {
        if (!set->TopFrame)
            return nullptr;
        // A frame set inside a floating frame answers to the floating object's name.
        if (!set->FloatingName.empty())
            set->TopFrame->FrameRecord.SetName(set->FloatingName.substr(0, 19));
        return FindFrameByName(set->TopFrame, name);
    }
    auto *frame = qobject_cast<TVekFrame *>(panel);
    if (!frame)
        return nullptr;
    if (plat::lowerCase(frame->FrameRecord.Name()) == plat::lowerCase(name))
        return frame;
    for (TVekFrame *child : frame->ChildFrames)
        if (TVekFrame *found = FindFrameByName(child, name))
            return found;
    // An embedded panel that is not a TVekFrame counts as not found.
    if (TVekpage *view = frame->PageView())
        if (QObject *embedded = view->FindFramePanel(name))
            return qobject_cast<TVekFrame *>(embedded);
    return nullptr;
}

int TVekFrameSetNavigator::SelectFrameByName(const std::string &name)
{
    TVekFrame *frame = frameSet_.TopFrame ? FindFrameByName(frameSet_.TopFrame, name) : nullptr;
    if (!frame)
        return 0;
    // The result is 1 for a frame that exists, even when this test keeps it from being selected.
    if (frameSet_.ShowFramesOnly())
        frameSet_.SelectFrame(frame);
    return 1;
}

bool TVekFrameSetNavigator::HasFrames() const
{
    return frameSet_.TopFrame && frameSet_.TopFrame->HasChildFrames();
}

// ---- places in a page

bool TVekFrameSetNavigator::GotoAnchor(int number)
{
    if (number == -1)
        return false;
    // The top frame's page comes first. When it has no view, as after ShowInFrame has split it
    // into child frames, the page of the current box is used.
    TVekpage *view = frameSet_.TopFrame ? frameSet_.TopFrame->PageView() : nullptr;
    if (!view)
        view = PageViewOfBox(frameSet_.CurrentBox());
    return view && view->GoToAnchor(number);
}

void TVekFrameSetNavigator::CaretToPageStart()
{
    if (TVekpage *view = PageViewOfBox(frameSet_.CurrentBox()); view && view->Box())
        view->Box()->CaretToStart();
}

bool TVekFrameSetNavigator::FindFirst(const std::string &text)
{
    return findFirstIn(frameSet_.CurrentBox(), text);
}

bool TVekFrameSetNavigator::FindFirstInMainPage(const std::string &text)
{
    // Searches the main page whichever box is current.
    return findFirstIn(frameSet_.MainPageBox(), text);
}

bool TVekFrameSetNavigator::FindNext(const std::string &text)
{
    TVekpage *view = PageViewOfBox(frameSet_.CurrentBox());
    if (!view || text.empty())
        return false;
    // Unlike findFirstIn, this neither prepares a new search, clears the selection nor gives a
    // start position, so repeated calls can step from one match to the next.
    return view->StartTextWalkAt() && view->FindText(text);
}
