// The frame set as page host: the page shown and its change, the links followed (posted, with the link held until
// the call runs), the history, slide shows, and pages shown in named frames.
#include "frames/uVekCornice.h"

#include "document/VekRecords.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"
#include "print/uVekpageP.h"
#include "textbox/uVekboxView.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <memory>

FrameSetEditingHooks &FrameSetEditing()
{
    return plat::services().Part<FrameSetEditingHooks>();
}

SlideShowState &SlideShows()
{
    return plat::services().Part<SlideShowState>();
}

namespace {

constexpr const char *BrokenMessage = "Unknown error. Better to save and exit. You might have to reboot.";

// The page object numbered Number of Document; nil when there is none.
TVektesto *pageNumbered(TVekset *document, std::int64_t number)
{
    TVekoggetto *o = document && number >= 0 ? document->Objects().GetObject(testoHtml, number) : nullptr;
    return o && !o->IsFree() ? static_cast<TVektesto *>(o) : nullptr;
}

} // namespace

// ---- showing pages

void TVekCustomFrameSet::SetMainPageNumber(int value)
{
    if (Broken)
        return;
    if (value == mainPageNumber_ && !IsShowingTmpFrameSet()) {
        FocusCurrentBox();
        return;
    }
    try {
        SetCurrentControl(nullptr);
        LastFocusedBox = nullptr;
        PageChanging = true;
        if (LoadPageIntoFrames(value)) {
            SetCurrentControl(nullptr);
            LastFocusedBox = nullptr;
            PageChanging = false;
            FocusCurrentBox();
        }
        InPageChanged = true;
        if (OnPageChanged)
            OnPageChanged(this);
        InPageChanged = false;
    } catch (const std::exception &) {
        Broken = true;
        InPageChanged = false;
        ShowErrorBox(BrokenMessage);
    }
    PageChanging = false;
}

bool TVekCustomFrameSet::LoadPageIntoFrames(int value)
{
    SlideTimer->setEnabled(false);
    // The page a clicked link was recorded on goes now: its identifier names nothing in the next one.
    ForgetClickedLink();
    TVekset *document = LinkedVekset();
    if (!document) {
        ClearFrames();
        return false;
    }
    const bool wasAnimated = Animated();
    SetAnimated(false);
    if (TopFrame) {
        if (SaveOnExit())
            SavePageViews();
        else
            DiscardPageViews();
        std::int32_t map = -1;
        const auto &store = FrameSetEditing().StoreFrameMap;
        const bool storeMap = ShowingFrameMap && SaveOnExit() && store;
        if (storeMap)
            map = store(*this);
        ClosePageViews();
        if (TVektesto *left = MainPageObject(); !left)
            ShowErrorBox("Nessuna cornice \xe8 stata registrata come master per la mappa cornici!");
        else if (storeMap)
            left->Record.setI32(rec::page::FrameSet, map);
        ShowingFrameMap = false;
        PageViewRegistry = TVekundoIndiciList();
    }
    StoreMainPageNumber(value);
    TVektesto *page = nullptr;
    if (value != -1) {
        page = pageNumbered(document, value);
        if (!page)
            if (const auto &make = FrameSetEditing().NewPage) {
                // The writer makes the page a number names; the reader shows nothing for it.
                const int made = make(*document);
                page = pageNumbered(document, made);
                StoreMainPageNumber(page ? made : -1);
            }
    }
    if (page) {
        QPointer<TVekFrame> old = TopFrame;
        TopFrame = nullptr;
        FrameMapObject = document->PageFrameSet(static_cast<int>(page->Number));
        ShowingFrameMap = ShowNested;
        // The old tree goes once the new one stands (its page views were closed above).
        if (old)
            old->hide();
        if (ShowNested && FrameMapObject)
            BuildFromFrameMap(FrameMapObject, page);
        else
            BuildSingleFrame(page);
        delete old.data();
    } else {
        // -1, or a number that names no page and none was made for it.
        StoreMainPageNumber(-1);
        SetCurrentControl(nullptr);
        LastFocusedBox = nullptr;
        ClearFrames();
    }
    Modified = false;
    if (page && ReadOnly() && ActivePreviewOn) {
        const std::int32_t next = page->Record.i32(rec::page::NextSlide);
        SlideTarget = next != -1 ? document->Objects().ObjectById(next) : nullptr;
        if (SlideTarget) {
            const int delay = page->Record.i16(rec::page::SlideDelay);
            SlideTimer->setInterval(std::max(static_cast<int>(std::int64_t{delay} * SlideUnit), 100));
            SlideTimer->setEnabled(true);
        }
    }
    SetAnimated(wasAnimated);
    return page != nullptr;
}

void TVekCustomFrameSet::ClearFrames()
{
    ForgetClickedLink();
    delete TopFrame.data();
    TopFrame = nullptr;
    update();
    ShowingFrameMap = false;
    SetCurrentControl(nullptr);
    LastFocusedBox = nullptr;
}

void TVekCustomFrameSet::Clear()
{
    Unselect();
    SetMainPageNumber(-1);
    History.clear();
    SetCurrentControl(nullptr);
}

int TVekCustomFrameSet::ShowCoverPage()
{
    if (!LinkedVekset())
        return MainPageNumber();
    SetMainPageNumber(LinkedVekset()->CoverPage());
    FocusCurrentBox();
    return MainPageNumber();
}

int TVekCustomFrameSet::ShowContentsPage()
{
    if (!LinkedVekset())
        return MainPageNumber();
    SetMainPageNumber(LinkedVekset()->ContentsPage());
    FocusCurrentBox();
    return MainPageNumber();
}

TVektesto *TVekCustomFrameSet::MainPageObject() const
{
    return pageNumbered(LinkedVekset(), MainPageNumber());
}

QObject *TVekCustomFrameSet::MainPageBox() const
{
    if (TopFrame && TopFrame->PageView() && TopFrame->PageView()->Box())
        return TopFrame->PageView()->Box();
    const TVektesto *main = MainPageObject();
    for (int i = PageViewRegistry.Count() - 1; i >= 0; --i)
        if (auto *view = qobject_cast<TVekpage *>(PageViewRegistry.Get(i));
            view && view->Box() && main && view->ShownPage == main)
            return view->Box();
    return nullptr;
}

void TVekCustomFrameSet::Unselect()
{
    if (auto *w = qobject_cast<QWidget *>(CurrentControl()); w && w->isVisible() && w->hasFocus())
        setFocus(Qt::OtherFocusReason);
    SetCurrentControl(nullptr);
}

void TVekCustomFrameSet::SetShowNested(bool value)
{
    if (value == ShowNested)
        return;
    ShowNested = value;
    LoadPageIntoFrames(MainPageNumber());
}

void TVekCustomFrameSet::SetAutoJump(bool value)
{
    if (value == AutoJump)
        return;
    AutoJump = value;
    History.clear();
}

void TVekCustomFrameSet::SetIsShowingTmpFrameSet(bool value)
{
    if (value == isShowingTmpFrameSet_)
        return;
    if (value) {
        isShowingTmpFrameSet_ = true;
        SavedReadOnly = ReadOnly();
        SavedSaveOnExit = SaveOnExit();
        SavedMainPage = MainPageNumber();
        if (!ReadOnly() || PreviewMode) {
            Clear();
            SetReadOnly(true);
            SetMainPageNumber(SavedMainPage);
        }
        SetSaveOnExit(false);
        return;
    }
    saveOnExit_ = false;
    Clear();
    if (LinkedVekset())
        LinkedVekset()->TmpFrameSetEnd();
    isShowingTmpFrameSet_ = false;
    if (LinkedVekset() && LinkedVekset()->Objects().SlotCount(testoHtml) > 0) {
        SetReadOnly(SavedReadOnly);
        SetMainPageNumber(SavedMainPage);
        SetSaveOnExit(SavedSaveOnExit);
    }
}

void TVekCustomFrameSet::SetPreviewMode(bool value)
{
    if (value == PreviewMode)
        return;
    PreviewMode = value;
    if (!value) {
        SetIsShowingTmpFrameSet(false);
        return;
    }
    if (IsShowingTmpFrameSet()) {
        ShowInfoBox("Error: this property must be set true with IsShowingTmpFrameSet false");
        return;
    }
    if (LinkedVekset())
        LinkedVekset()->TmpFrameSetBegin();
    SetIsShowingTmpFrameSet(true);
}

TVekoggetto *TVekCustomFrameSet::ImageFromClipboard(QObject *control, TVekoggetto *object)
{
    if (Wrapper || !OnImageFromClip)
        return object;
    OnImageFromClip(control, object);
    return object;
}

// ---- commands on the current control

TVekpage *PageViewOfBox(QObject *box)
{
    auto *b = qobject_cast<TVekbox *>(box);
    return b ? dynamic_cast<TVekpage *>(b->Page()) : nullptr;
}

namespace {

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

} // namespace

bool TVekCustomFrameSet::ClearSelection()
{
    FocusCurrentBox();
    auto *box = qobject_cast<TVekbox *>(CurrentControl());
    if (!box)
        return false;
    box->ClearSelection();
    return true;
}

void TVekCustomFrameSet::CopySelection()
{
    if (auto *box = qobject_cast<TVekbox *>(CurrentControl()))
        box->CopyToClipboard();
    else if (auto *control = qobject_cast<TDragCustomControl *>(CurrentControl()))
        control->CopySelection(Wrapper);
}

void TVekCustomFrameSet::CaretToPageStart()
{
    if (TVekpage *view = PageViewOfBox(CurrentBox()); view && view->Box())
        view->Box()->CaretToStart();
}

bool TVekCustomFrameSet::FindFirst(const std::string &text)
{
    return findFirstIn(CurrentBox(), text);
}

bool TVekCustomFrameSet::FindFirstInMainPage(const std::string &text)
{
    return findFirstIn(MainPageBox(), text);
}

bool TVekCustomFrameSet::FindNext(const std::string &text)
{
    TVekpage *view = PageViewOfBox(CurrentBox());
    if (!view || text.empty())
        return false;
    return view->StartTextWalkAt() && view->FindText(text);
}

bool TVekCustomFrameSet::GotoAnchor(int number)
{
    if (number == -1)
        return false;
    TVekpage *view = TopFrame ? TopFrame->PageView() : nullptr;
    if (!view)
        view = PageViewOfBox(CurrentBox());
    return view && view->GoToAnchor(number);
}

void TVekCustomFrameSet::PrintPage(bool showDialog, QObject *source)
{
    QObject *boxObject = CurrentBox();
    if (qobject_cast<TVekbox *>(source)) {
        boxObject = source;
    } else if (source) {
        for (QObject *o = source->parent(); o; o = o->parent())
            if (auto *view = qobject_cast<TVekpage *>(o)) {
                boxObject = view->Box();
                break;
            }
    }
    TVekpage *view = PageViewOfBox(boxObject);
    TVekset *document = LinkedVekset();
    if (!view || !document || !PageSetupDialog || (!view->ShownPage && !view->Modified))
        return;
    plat::BusyScope hourglass;
    PageSetupDialog->SetIniSettings("PrinterSettings1");
    bool confirmed = true;
    if (showDialog) {
        confirmed = !PrinterSetupDialog || PrinterSetupDialog();
        PageSetupDialog->SaveSettings();
    }
    if (!confirmed)
        return;
    const TPrintDestination destination(PageSetupDialog, document->VekFileName());
    if (!destination.Ready())
        return;
    // What prints is what the box shows: in the writer, edits not yet committed are committed first (the page
    // shown again with its caret); the stored page then holds them.
    int number = view->ShownPageNumber;
    if (const auto &commit = FrameSetEditing().CommitShownPages; commit && view->Modified && !ReadOnly())
        number = commit(*this, *view);
    TVektesto *page = pageNumbered(document, number);
    if (!page)
        return;
    TVekpageP printer;
    printer.Riempi(page, PageSetupDialog);
    FocusCurrentBox();
}

// ---- links, pages asked for, history and slides

void TVekCustomFrameSet::PostFollowLink(QObject *sender, TVekoggetto *object)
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
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<TVekCustomFrameSet>(this), from = QPointer<QObject>(sender), document, id, copy] {
            if (!self)
                return;
            TVekoggetto *link = copy.get();
            if (!link && id != NoObject && document == self->LinkedVekset())
                link = document->Objects().ObjectById(id);
            self->HandleFollowLink(link, document, from.data());
        },
        Qt::QueuedConnection);
}

void TVekCustomFrameSet::HandleFollowLink(TVekoggetto *w, TVekset *document, QObject *sender)
{
    SetCurrentControl(nullptr);
    LastFocusedBox = nullptr;
    if (!w || !document || document != LinkedVekset())
        return;
    // A jump below frees the page views, and with them the box that was clicked: the handler then hears the frame
    // set instead of a freed sender.
    const QPointer<QObject> alive(sender);
    const bool fromFrameSet = qobject_cast<TVekCustomFrameSet *>(sender) != nullptr;
    const auto remember = [this] {
        if (!GoingBack)
            History.push_back(MainPageNumber());
    };
    try {
        if (w->Kind == testoHtml && !fromFrameSet) {
            if (AutoJump || KeepHistory)
                remember();
            if (AutoJump)
                SetMainPageNumber(static_cast<int>(w->Number));
        } else if (w->Kind == speclink && AutoJump && !fromFrameSet) {
            TVekbox *box = qobject_cast<TVekbox *>(sender);
            if (!box && sender)
                box = qobject_cast<TVekbox *>(sender->parent());
            if (!box && sender && sender->parent())
                box = qobject_cast<TVekbox *>(sender->parent()->parent());
            TVekPageModel *view = box ? box->Page() : nullptr;
            TVektesto *boxPage = view ? view->WorkingPageText() : nullptr;
            std::int64_t target = -1;
            switch (w->Subtype()) {
            case rec::speclink::Jump:
                if (boxPage) {
                    TVekoggetto *named = boxPage->ObjectById(w->Record.i32(rec::speclink::Target));
                    if (named && named->Kind == testoHtml)
                        target = named->Number;
                }
                break;
            case rec::speclink::PreviousPage:
                if (boxPage)
                    target = boxPage->PreviousInSequence();
                break;
            case rec::speclink::NextPage:
                if (boxPage)
                    target = boxPage->NextInSequence();
                break;
            default: break;
            }
            if (target >= 0 && target <= 0xFFFFFF) {
                remember();
                SetMainPageNumber(static_cast<int>(target));
                if (TVektesto *shown = pageNumbered(document, target))
                    w = shown;
            }
        }
        if (plat::lowerCase(w->GetAttribute("onclick")).find("print(1)") != std::string::npos)
            PrintPage(true, sender);
    } catch (const std::exception &) {
    }
    if (OnDoLink) {
        try {
            OnDoLink(alive ? alive.data() : this, w);
        } catch (const std::exception &) {
        }
    }
    SlideFollowing = false;
}

void TVekCustomFrameSet::PostShowPage(int page)
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<TVekCustomFrameSet>(this), page] {
            if (!self)
                return;
            const int number = page == -1 ? self->MainPageNumber() : page;
            self->Clear();
            self->SetMainPageNumber(number);
        },
        Qt::QueuedConnection);
}

int TVekCustomFrameSet::ShowPreviousPage()
{
    SlideTimer->setEnabled(false);
    if (History.empty())
        return MainPageNumber();
    const int last = History.back();
    try {
        SetMainPageNumber(last);
    } catch (const std::exception &) {
    }
    return last;
}

int TVekCustomFrameSet::GoBack()
{
    GoingBack = true;
    SlideTimer->setEnabled(false);
    if (History.empty()) {
        GoingBack = false;
        return MainPageNumber();
    }
    const int last = History.back();
    History.pop_back();
    try {
        if (pageNumbered(LinkedVekset(), last))
            SetMainPageNumber(last);
    } catch (const std::exception &) {
    }
    GoingBack = false;
    return last;
}

void TVekCustomFrameSet::SlideTick()
{
    if (SlideShows().Paused)
        return;
    SlideTimer->setEnabled(false);
    if ((AutoJump || KeepHistory) && !GoingBack)
        History.push_back(MainPageNumber());
    if (ActivePreviewOn) {
        SlideFollowing = true;
        PostFollowLink(this, SlideTarget);
    }
}

// ---- frames by name

bool TVekCustomFrameSet::ShowInFrame(TVekFrame *frame, TVekoggetto *object, int anchor, int mode)
{
    if (!frame || !object || !LinkedVekset())
        return false;
    SetIsShowingTmpFrameSet(true);
    while (!frame->ChildFrames.empty())
        frame->DeleteChildFrame(frame->ChildFrames.back());
    TVekset &document = *LinkedVekset();
    if (object->Kind != testoHtml) {
        std::unique_ptr<TVekoggetto> made = document.Objects().NewObject(testoHtml);
        made->Clear();
        TVekoggetto *temporary = document.Objects().Register(std::move(made));
        if (!temporary)
            return false;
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
    TVekoggetto *map = mode == 1 ? document.PageFrameSet(static_cast<int>(page->Number)) : nullptr;
    std::optional<TFrameNode> tree;
    if (map && map->HasPrimary())
        tree = ReadFrameTree(map->PrimaryBytes(), map->Record.i32(rec::frameset::ModelValue));
    if (tree) {
        frame->ClosePageViews();
        delete frame->PageView();
        frame->SetReadOnly(true);
        frame->ReadFrameRecord(*tree);
        frame->ArrangeChildFrames();
        frame->ShowLeafPages();
        return true;
    }
    frame->ShowPage(page);
    if (TVekpage *view = frame->PageView())
        view->GoToAnchor(anchor);
    return true;
}

bool TVekCustomFrameSet::ShowInPageFrame(TVekpage *view, TVekoggetto *object, int anchor, int mode)
{
    return view && ShowInFrame(qobject_cast<TVekFrame *>(view->GetFrame()), object, anchor, mode);
}

bool TVekCustomFrameSet::ShowInNamedFrame(const std::string &name, TVekoggetto *object, int anchor, int mode)
{
    TVekFrame *frame = FindFrameByName(this, name);
    return frame && ShowInFrame(frame, object, anchor, mode);
}

TVekFrame *TVekCustomFrameSet::FindFrameByName(QObject *panel, const std::string &name)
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
    if (TVekpage *view = frame->PageView())
        if (QObject *embedded = view->FindFramePanel(name))
            return qobject_cast<TVekFrame *>(embedded);
    return nullptr;
}

int TVekCustomFrameSet::SelectFrameByName(const std::string &name)
{
    TVekFrame *frame = TopFrame ? FindFrameByName(TopFrame, name) : nullptr;
    if (!frame)
        return 0;
    if (ShowFramesOnly())
        SelectFrame(frame);
    return 1;
}

bool TVekCustomFrameSet::HasFrames() const
{
    return TopFrame && TopFrame->HasChildFrames();
}
