// The frame set as page host: the page shown and its change (leaving the page shown, building the tree of the
// next), the temporary and preview states, the current control, and the commands on it that both programs run.
// Links, the history, slides and frames by name are the navigator's (FrameSetNavigator.cpp).
#include "frames/uVekCornice.h"
#include "platform/HookSlots.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "foundation/uMsgDir.h"
#include "pageview/uVekpage.h"
#include "platform/Timer.h"
#include "print/uVekpageP.h"
#include "textbox/uVekboxView.h"

#include <QApplication>
#include <QPointer>

FrameSetEditingHooks &FrameSetEditing()
{
    return plat::services().Get<FrameSetEditingHooks>();
}

SlideShowState &SlideShows()
{
    return plat::services().Get<SlideShowState>();
}

namespace {

constexpr const char *BrokenMessage = "Unknown error. Better to save and exit. You might have to reboot.";

// Whether a page view shows what stands in for a page that could not be opened (a protected page left closed by a
// wrong or missing password): choosing the page shown again then opens it anew, which asks again.
bool showsClosedPage(const TVekCustomFrameSet &frameSet)
{
    for (const TVekpage *view : frameSet.PageViews())
        if (const TVektesto *copy = view ? view->WorkingCopy() : nullptr; copy && copy->ShowsStandInText())
            return true;
    return false;
}

} // namespace

TVektesto *PageNumbered(TVekset *document, std::int64_t number)
{
    TVekoggetto *o = document && number >= 0 ? document->Objects().GetObject(testoHtml, number) : nullptr;
    return o && !o->IsFree() ? static_cast<TVektesto *>(o) : nullptr;
}

// ---- showing pages

void TVekCustomFrameSet::SetMainPageNumber(int value)
{
    if (Broken)
        return;
    if (value == mainPageNumber_ && !IsShowingTmpFrameSet() && !showsClosedPage(*this)) {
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
    Navigator.SlideTimer->setEnabled(false);
    // The page a clicked link was recorded on goes now: its identifier names nothing in the next one.
    Menus.ForgetClickedLink();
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
        bool storeMap = ShowingFrameMap && SaveOnExit();
        if (storeMap && !store) {
            plat::ReportEmptyHook("FrameSetEditingHooks::StoreFrameMap");
            storeMap = false;
        }
        if (storeMap)
            map = store(*this);
        ClosePageViews();
        if (TVektesto *left = MainPageObject(); !left)
            ShowErrorBox("Nessuna cornice \xe8 stata registrata come master per la mappa cornici!");
        else if (storeMap)
            vek::PageEdit(*left).SetFrameSet(map);
        ShowingFrameMap = false;
        PageViewRegistry = TVekundoIndiciList();
    }
    StoreMainPageNumber(value);
    TVektesto *page = nullptr;
    if (value != -1) {
        page = PageNumbered(document, value);
        if (!page && !ReadOnly())
            if (const auto &make = FrameSetEditing().NewPage) {
                // The writer makes the page a number names; the reader, and a preview that only looks, show
                // nothing for it.
                const int made = make(*document);
                page = PageNumbered(document, made);
                StoreMainPageNumber(page ? made : -1);
            } else {
                plat::ReportEmptyHook("FrameSetEditingHooks::NewPage");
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
    if (page)
        Navigator.ScheduleSlide(*page);
    SetAnimated(wasAnimated);
    return page != nullptr;
}

void TVekCustomFrameSet::ClearFrames()
{
    Menus.ForgetClickedLink();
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
    Navigator.History.clear();
    SetCurrentControl(nullptr);
}

TVektesto *TVekCustomFrameSet::MainPageObject() const
{
    return PageNumbered(LinkedVekset(), MainPageNumber());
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
    Navigator.History.clear();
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

TVektesto *PageTextOfBox(QObject *box)
{
    auto *b = qobject_cast<TVekbox *>(box);
    if (b && b->Model().PageText)
        return b->Model().PageText;
    TVekpage *view = PageViewOfBox(box);
    return view ? view->WorkingCopy() : nullptr;
}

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
    TPrintDestination destination(PageSetupDialog, document->VekFileName());
    if (!destination.Ready())
        return;
    // What prints is what the box shows: in the writer, edits not yet committed are committed first (the page
    // shown again with its caret); the stored page then holds them.
    int number = view->ShownPageNumber;
    if (view->Modified && !ReadOnly()) {
        if (const auto &commit = FrameSetEditing().CommitShownPages)
            number = commit(*this, *view);
        else
            plat::ReportEmptyHook("FrameSetEditingHooks::CommitShownPages");
    }
    TVektesto *page = PageNumbered(document, number);
    if (!page)
        return;
    TVekpageP printer;
    printer.Riempi(page, PageSetupDialog);
    destination.Finish();
    FocusCurrentBox();
}
