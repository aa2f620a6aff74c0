#include "uVekpage.h"

#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "platform/HookSlots.h"
#include "platform/Timer.h"
#include "textbox/uVekboxView.h"
#include "uVeksfondo.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace {

constexpr const char *kPageReplaced =
    "Your changes to this page were not saved: the page was replaced in the document while you edited it.";

template <typename T> T *as(const QPointer<QObject> &object)
{
    return dynamic_cast<T *>(object.data());
}

void dropDead(std::vector<QPointer<QObject>> &list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QObject> &o) { return !o; }), list.end());
}

void removeFrom(std::vector<QPointer<QObject>> &list, QObject *object)
{
    list.erase(std::remove_if(list.begin(), list.end(), [object](const QPointer<QObject> &o) { return o == object; }),
               list.end());
}

// Forgets the stopped spelling runs that have ended.
template <typename Runs> void dropEndedRuns(Runs &stopped)
{
    stopped.erase(
        std::remove_if(stopped.begin(), stopped.end(), [](const auto &r) { return !r.run || r.run->Ended(); }),
        stopped.end());
}

} // namespace

TVekpage::TVekpage(TVekset *document, QWidget *parent)
    : QAbstractScrollArea(parent), document_(document), spellTimer_(new plat::Timer(this))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setTracking(true);
        bar->setSingleStep(ScrollIncrement);
    }
    spellTimer_->setEnabled(false);
    spellTimer_->setInterval(SpellDelay);
    spellTimer_->setOnTimer([this] {
        const int mode = spellTag_;
        spellTimer_->setEnabled(false);
        spellTag_ = -1;
        StartSpellThread(mode);
    });
    updateBars();
}

TVekpage::~TVekpage()
{
    ClosePage();
}

QObject *TVekpage::PageObject()
{
    // The controls stand in the viewport, so the bars stay outside them.
    return viewport();
}

QPointer<QObject> TVekpage::GuardedPageObject()
{
    return PageObject();
}

// ---- showing and ending

TVektesto *TVekpage::ShowPage(TVektesto *text)
{
    if (text && !text->Registered)
        return nullptr;
    StopSpellCheckAndWait();
    releaseShown();
    if (!text) {
        auto fresh = std::make_unique<TVektesto>();
        fresh->Set = document_;
        fresh->InitNew();
        return ShowText(std::move(fresh));
    }
    std::unique_ptr<TVektesto> copy = text->CreateWorkingPage(0, readOnly_, nullptr, frameSet_.data());
    if (!copy)
        return nullptr;
    ownedCopy_ = std::move(copy);
    ShownPage = text;
    ShownPageNumber = text->Number;
    NewText = false;
    showWorkingCopy(ownedCopy_.get());
    return text;
}

TVektesto *TVekpage::ShowText(std::unique_ptr<TVektesto> text)
{
    if (!text)
        return ShowPage(nullptr);
    StopSpellCheckAndWait();
    releaseShown();
    if (!text->Set)
        text->Set = document_;
    ownedCopy_ = std::move(text);
    ShownPage = nullptr;
    ShownPageNumber = -1;
    NewText = true;
    return showWorkingCopy(ownedCopy_.get());
}

TVektesto *TVekpage::showWorkingCopy(TVektesto *copy)
{
    working_ = copy;
    Modified = Committed = false;
    UndoIndex(); // registered in the frame set's registry before the controls record chains through it
    box_ = qobject_cast<TVekbox *>(copy->CreateControl(this));
    if (box_) {
        box_->PopupMenu = PopupMenu;
        box_->installEventFilter(this);
        placeBox();
        box_->CaretToStartNoFocus();
    }
    viewport()->setAutoFillBackground(ShownPage != nullptr);
    FollowAutoLinks();
    ScheduleSpellCheck(TParInfoForThread::UncheckedOnly);
    delete background_.data();
    return copy;
}

void TVekpage::ShowBackgroundOnly(const TVektesto &text)
{
    delete background_.data();
    auto *view = new TVeksfondo(viewport());
    const vek::Page page(text);
    view->Color = page.BackColor();
    const std::int32_t n = page.BackPicture();
    const TVekoggetto *picture = n >= 0 && text.Set ? text.Set->Objects().GetObject(immagine, n) : nullptr;
    view->Picture = picture && !picture->IsFree() ? picture : nullptr;
    view->setGeometry(viewport()->rect());
    view->show();
    background_ = view;
}

void TVekpage::SavePage()
{
    StopSpellCheckAndWait();
    if (Committed)
        return;
    Committed = true;
    if (!ownedCopy_)
        return; // already committed, or nothing shown
    TVekFrameSetLink *fs = GetFrameSet();
    if (ShownPage && document_ && document_->Objects().GetObject(testoHtml, ShownPageNumber) != ShownPage) {
        // Another commit took the page's slot meanwhile: committing would replace that page.
        ShownPage = nullptr;
        if (Modified)
            ShowErrorBox(kPageReplaced);
        return;
    }
    // A copy showing why a page could not be decoded is never committed; the stored page keeps its text.
    if (ownedCopy_->ShowsStandInText()) {
        ShownPage = nullptr;
        return;
    }
    const std::int64_t slot = ShownPage ? ShownPageNumber : -1;
    ShownPage = nullptr;
    const bool modified = Modified || (fs && fs->IsModified());
    // Storing the copy of a page nobody changed puts back what was there: the document keeps its modified state,
    // so moving between pages in edit mode does not make the close question ask. A new page is a change.
    const bool changed = modified || slot < 0 || NewText;
    const bool documentWasModified = document_ && document_->Modified;
    TVektesto *registered = TVektesto::CommitPage(std::move(ownedCopy_), slot, modified);
    if (!changed && document_)
        document_->Modified = documentWasModified;
    working_ = registered;
    workingNumber_ = registered ? registered->Number : -1;
    ShownPageNumber = workingNumber_;
    if (registered)
        NewText = false;
    if (Modified && fs)
        fs->SetModified();
}

void TVekpage::DiscardPage()
{
    StopSpellCheck();
    ShownPage = nullptr;
    // Nothing of this page is committed any more.
    Committed = true;
}

void TVekpage::releaseShown()
{
    search_.reset();
    delete box_.data();
    if (ownedCopy_) {
        ownedCopy_.reset();
    } else if (working_ && document_ && document_->Objects().GetObject(testoHtml, workingNumber_) == working_) {
        // A committed copy belongs to the document now: only what it made for showing goes.
        working_->FreeControl();
        working_->FreeHeaderFooter();
    }
    working_ = nullptr;
    workingNumber_ = -1;
    ShownPage = nullptr;
    ShownPageNumber = -1;
    NewText = false;
    Modified = false;
    anchors_.clear();
    autoLinks_.clear();
    recheckPending_ = false;
}

void TVekpage::ClosePage()
{
    StopSpellCheckAndWait();
    releaseShown();
    if (document_ && std::exchange(holdsUndoSteps_, false))
        document_->UndoList().Clear();
}

// ---- modes

void TVekpage::SetReadOnly(bool value)
{
    if (value == readOnly_)
        return;
    readOnly_ = value;
    if (readOnly_)
        StopSpellCheck();
    if (box_)
        box_->SetReadOnly(value);
    ApplyScrollBarMode(scrollBarMode_);
}

void TVekpage::SetAnimated(bool value)
{
    if (value == animated_)
        return;
    animated_ = value;
    if (box_)
        box_->SetAnimated(value);
}

void TVekpage::SetShowFramesOnly(bool value)
{
    showFramesOnly_ = value;
    if (value) {
        setFrameShape(QFrame::NoFrame);
        SetVertRange(0);
        SetReadOnly(true);
        if (box_)
            box_->SetReadOnly(true);
    }
    viewport()->update();
}

void TVekpage::SetScrollBarMode(int mode)
{
    scrollBarMode_ = mode;
    ApplyScrollBarMode(mode);
}

void TVekpage::ApplyScrollBarMode(int mode)
{
    Qt::ScrollBarPolicy policy;
    if (!readOnly_ || mode == 2 || mode == 3)
        policy = Qt::ScrollBarAlwaysOn;
    else if (mode == 0 || mode == 1)
        policy = Qt::ScrollBarAlwaysOff;
    else
        return;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

// ---- anchors, auto links and embedded frame sets

void TVekpage::AddAnchor(QObject *anchor)
{
    if (dynamic_cast<TVekAnchor *>(anchor))
        anchors_.emplace_back(anchor);
}

void TVekpage::RemoveAnchor(QObject *anchor)
{
    removeFrom(anchors_, anchor);
}

bool TVekpage::HasAnchors() const
{
    return std::any_of(anchors_.begin(), anchors_.end(), [](const QPointer<QObject> &a) { return !a.isNull(); });
}

int TVekpage::NextAnchorNumber() const
{
    int next = 0;
    for (const QPointer<QObject> &a : anchors_)
        if (const auto *anchor = as<TVekAnchor>(a))
            next = std::max(next, anchor->AnchorNumber() + 1);
    return next;
}

bool TVekpage::GoToAnchor(int number)
{
    if (number < 0)
        return false;
    dropDead(anchors_);
    for (const QPointer<QObject> &a : anchors_) {
        const auto *anchor = as<TVekAnchor>(a);
        TVekbox *box = anchor && anchor->AnchorNumber() == number ? anchor->AnchorBox() : nullptr;
        if (!box)
            continue;
        TVekTextPos at = anchor->AnchorPosition();
        box->Model().ResolvePosition(at);
        if (!at.Paragraph)
            continue;
        box->ClearSelection();
        box->SetSelection(at, at);
        box->Model().PlaceCaret(at);
        box->CaretMark()->SetPosition(box->Model().Caret, false);
        const QPoint top = box_ && box != box_ ? box->mapTo(box_.data(), QPoint(at.X, at.Y)) : QPoint(at.X, at.Y);
        SetVertScrollPos(std::max(top.y() - AnchorTopGap, 0));
        box->update();
        return true;
    }
    if (!readOnly_)
        ShowWarningBox("Anchor not found: a" + std::to_string(number));
    return false;
}

void TVekpage::AddAutoLink(QObject *element)
{
    if (dynamic_cast<TVekAutoLink *>(element))
        autoLinks_.emplace_back(element);
}

void TVekpage::RemoveAutoLink(QObject *element)
{
    removeFrom(autoLinks_, element);
}

void TVekpage::FollowAutoLinks()
{
    TVekFrameSetLink *fs = GetFrameSet();
    if (!fs || !fs->ActivePreview())
        return;
    dropDead(autoLinks_);
    // Following a link may change the page: the list is walked over a copy.
    const std::vector<QPointer<QObject>> elements = autoLinks_;
    for (const QPointer<QObject> &e : elements)
        if (const auto *link = as<TVekAutoLink>(e))
            fs->FollowLink(e.data(), link->AutoLinkObject());
}

void TVekpage::AddFrameSet(QObject *frameSet)
{
    if (frameSet)
        frameSets_.emplace_back(frameSet);
}

void TVekpage::RemoveFrameSet(QObject *frameSet)
{
    removeFrom(frameSets_, frameSet);
}

void TVekpage::RefreshFrameSets()
{
    dropDead(frameSets_);
    for (const QPointer<QObject> &f : frameSets_)
        if (auto *w = qobject_cast<QWidget *>(f.data()))
            w->update();
}

QObject *TVekpage::FindFramePanel(const std::string &name)
{
    dropDead(frameSets_);
    for (const QPointer<QObject> &f : frameSets_)
        if (auto *panels = as<TVekFramePanels>(f))
            if (QObject *panel = panels->FindFramePanel(name))
                return panel;
    return nullptr;
}

// ---- searching

void TVekpage::PrepareSearch()
{
    const TVekFrameSetLink *fs = GetFrameSet();
    searchOptions_ = fs ? fs->SearchOptions() : 0;
    search_ = box_ ? std::make_unique<TVekTextSearch>(box_->Model(), this, searchOptions_) : nullptr;
}

bool TVekpage::StartTextWalkAt(TVekboxModel &box, int paraIndex, int charIndex)
{
    if (!search_)
        PrepareSearch();
    return search_ && search_->StartAt(box, paraIndex, charIndex);
}

bool TVekpage::StartTextWalkAt()
{
    if (!box_)
        return false;
    TVekboxModel *from = &box_->Model();
    if (const TVekFrameSetLink *fs = GetFrameSet())
        if (TVekboxModel *current = BoxModelOf(fs->CurrentControl()); current && current->Page() == this)
            from = current;
    const auto [para, ch] = from->GetSelEnd();
    return StartTextWalkAt(*from, para, ch);
}

bool TVekpage::FindText(const std::string &text)
{
    if (!search_)
        PrepareSearch();
    if (!search_)
        return false;
    TVekFoundText found;
    const bool hit = search_->FindText(text, found);
    // The selection the search set in the model is shown by the widget of its box (a cell's in its table).
    TVekboxModel *m = hit ? found.Box : search_->LastBox();
    if (auto *widget = m ? qobject_cast<TVekbox *>(m->Holder) : nullptr) {
        const TVekTextPos start = m->SelStart, end = m->SelEnd;
        widget->SetSelection(start, end);
        if (hit) {
            widget->FocusWithCaret();
            widget->ScrollRectIntoView(widget, start.X, start.Y, 1, std::max(start.Height, 1));
        }
        widget->update();
        if (QWidget *parent = widget->parentWidget(); parent && widget->IsEmbedded())
            parent->update();
    }
    return hit;
}

// ---- background spelling

bool TVekpage::SpellTimerRunning() const
{
    return spellTimer_->running();
}

void TVekpage::ScheduleSpellCheck(int mode)
{
    // Only an editable text is checked, and only where a spelling library installed its starter.
    if (readOnly_ || !box_)
        return;
    if (!PageSpellingHook().Start) {
        plat::ReportEmptyHook("PageSpelling::Start");
        return;
    }
    // A check of everything asked for is not narrowed by an edit that follows before it starts.
    if (spellTag_ == TParInfoForThread::Everything || recheckPending_)
        mode = TParInfoForThread::Everything;
    recheckPending_ = false;
    spellTimer_->setEnabled(false);
    spellTag_ = mode;
    spellTimer_->setEnabled(true);
}

void TVekpage::StopSpellCheck()
{
    if (spellTag_ == TParInfoForThread::Everything)
        recheckPending_ = true;
    spellTimer_->setEnabled(false);
    spellTag_ = -1;
    if (run_.run) {
        run_.run->Stop();
        stopped_.push_back(std::move(run_));
        run_ = {};
    }
    dropEndedRuns(stopped_);
}

void TVekpage::StopSpellCheckAndWait()
{
    StopSpellCheck();
    for (int round = 0; round < SpellWaitRounds && !stopped_.empty(); ++round) {
        for (SpellRun &r : stopped_) {
            r.run->Stop();
            r.run->Wait(SpellWaitStep);
        }
        QCoreApplication::processEvents();
        dropEndedRuns(stopped_);
    }
}

bool TVekpage::spellAlive(const std::shared_ptr<TParInfoForThread> &snapshot) const
{
    return snapshot && snapshot == run_.snapshot;
}

void TVekpage::StartSpellThread(int mode)
{
    if (!box_)
        return;
    StopSpellCheck();
    const TVekFrameSetLink *fs = GetFrameSet();
    const auto &start = PageSpellingHook().Start;
    if (!fs || !fs->AutoSpellCheck() || readOnly_ || !fs->SpellCheckerOpen())
        return;
    if (!start) {
        plat::ReportEmptyHook("PageSpelling::Start");
        return;
    }
    auto snapshot = std::make_shared<TParInfoForThread>(box_->Model(), this, mode);
    // The call-backs reach the page only while this run is the page's running one: a run told to end may still
    // call, and then finds nothing to do.
    QPointer<TVekpage> self(this);
    std::weak_ptr<TParInfoForThread> weak = snapshot;
    const auto live = [self, weak]() -> TVekpage * {
        return self && self->spellAlive(weak.lock()) ? self.data() : nullptr;
    };
    TPageSpellCallbacks callbacks;
    callbacks.NextText = [live]() -> std::string {
        TVekpage *page = live();
        return page ? page->SpellNextText() : std::string();
    };
    callbacks.Misspelling = [live](int s, int l) {
        if (TVekpage *page = live())
            page->SpellMisspelling(s, l);
    };
    callbacks.ParagraphChecked = [live] {
        if (TVekpage *page = live())
            page->SpellParagraphChecked();
    };
    callbacks.Done = [live] {
        if (TVekpage *page = live())
            page->SpellDone();
    };
    SpellEnded = false;
    run_.snapshot = snapshot;
    run_.run = start(*this, mode, *snapshot, callbacks);
    if (!run_.run)
        run_ = {};
    else
        snapshot->Thread = run_.run.get();
}

std::string TVekpage::SpellNextText()
{
    if (!run_.snapshot)
        return {};
    if (const TVekFrameSetLink *fs = GetFrameSet(); fs && fs->StopSpellChecking()) {
        run_.run->Stop();
        return {};
    }
    return run_.snapshot->NextText();
}

void TVekpage::SpellMisspelling(int start, int length)
{
    if (run_.snapshot)
        run_.snapshot->Misspelling(start, length);
}

void TVekpage::SpellParagraphChecked()
{
    if (run_.snapshot)
        run_.snapshot->ParagraphChecked();
}

void TVekpage::SpellDone()
{
    // The run that calls this is still on its way out: it is kept until it has ended.
    SpellEnded = true;
    stopped_.push_back(std::move(run_));
    run_ = {};
    dropEndedRuns(stopped_);
}

// ---- the page model

TVekoggetto *TVekpage::IndexedObject(int index)
{
    const auto *control = dynamic_cast<const TObjectControl *>(Registry.Get(index));
    return control ? control->BoundObject() : nullptr;
}

TVekTableCells *TVekpage::TableOf(TVekoggetto &table)
{
    // The table control offers its cells; until tables have controls a table has none.
    return dynamic_cast<TVekTableCells *>(table.Control());
}

TVekoggetto *TVekpage::LocalObject(ObjectId id)
{
    return working_ && KindOfId(id) == LocalIdKind ? working_->ObjectById(id) : nullptr;
}

TVekoggetto *TVekpage::AdoptObject(std::unique_ptr<TVekoggetto> object)
{
    if (ownedCopy_)
        return ownedCopy_->Adopt(std::move(object));
    return TVekPageModel::AdoptObject(std::move(object));
}

int TVekpage::HorzScrollPos() const
{
    return horizontalScrollBar()->value();
}

int TVekpage::VertScrollPos() const
{
    return verticalScrollBar()->value();
}

void TVekpage::SetHorzScrollPos(int position)
{
    horizontalScrollBar()->setValue(position);
}

void TVekpage::SetVertScrollPos(int position)
{
    verticalScrollBar()->setValue(position);
}

void TVekpage::SetHorzRange(int range)
{
    hRange_ = std::max(range, 0);
    updateBars();
}

void TVekpage::SetVertRange(int range)
{
    vRange_ = std::max(range, 0);
    updateBars();
}

int TVekpage::ClientWidth() const
{
    return viewport()->width();
}

int TVekpage::ClientHeight() const
{
    return viewport()->height();
}

void TVekpage::updateBars()
{
    // A range is the extent of the content; the bar scrolls over what does not fit the client area.
    const QSize client = viewport()->size();
    QScrollBar *h = horizontalScrollBar(), *v = verticalScrollBar();
    h->setRange(0, std::max(hRange_ - client.width(), 0));
    h->setPageStep(std::max(client.width(), 1));
    v->setRange(0, std::max(vRange_ - client.height(), 0));
    v->setPageStep(std::max(client.height(), 1));
}

void TVekpage::placeBox()
{
    if (box_)
        box_->move(-HorzScrollPos(), -VertScrollPos());
}

int TVekpage::UndoIndex()
{
    auto *member = dynamic_cast<TUndoChainMember *>(frameSet_.data());
    TVekundoIndiciList *pages = member ? member->ChildRegistry() : nullptr;
    if (!pages)
        return FrameSetIndex;
    const int i = pages->IndexOf(this);
    FrameSetIndex = i >= 0 ? i : pages->Add(this);
    return FrameSetIndex;
}

// ---- events

void TVekpage::scrollContentsBy(int, int)
{
    // A fixed background stays where it is while the text moves over it: the whole box is painted again.
    if (box_ && box_->Model().FixedBackground)
        box_->update();
    placeBox();
}

void TVekpage::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateBars();
    if (box_)
        box_->SetBounds(box_->x(), box_->y(), ClientWidth(), ClientHeight());
    if (background_)
        background_->setGeometry(viewport()->rect());
}

void TVekpage::wheelEvent(QWheelEvent *event)
{
    // A turn of the wheel pages: away from the user up, towards the user down.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    else if (delta < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    event->accept();
}

void TVekpage::clicked()
{
    if (!showFramesOnly_)
        return;
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SelectFrameOf(this);
}

bool TVekpage::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        clicked();
    return QAbstractScrollArea::viewportEvent(event);
}

bool TVekpage::eventFilter(QObject *watched, QEvent *event)
{
    // A page that shows frames only takes a click on its box as a click on itself. The event's type is looked at
    // first: the box being destroyed sends its child events here while it is no TVekbox any more.
    if (event->type() == QEvent::MouseButtonRelease && watched == box_.data())
        clicked();
    return QAbstractScrollArea::eventFilter(watched, event);
}
