/*
 * Builds and runs a tree of nested frames that show the pages of a document. A frame set holds one
 * top frame, and each frame either shows a page view on its inner panel or holds child frames
 * parted by split bars. Settings flow down the tree through SubFrames, while the end of a drag
 * comes back up as a split, a new set of sizes or a posted request to delete a frame. Frame
 * records carry the layout: ReadFrameRecord builds widgets from them, ArrangeChildFrames turns
 * them into sizes, and UpdateSizeFromBounds writes changed sizes back. The frame set must be
 * linked to a document first, since ShowPage does nothing without one.
 */
#include "frames/uVekCornice.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ColorIdents.h"
#include "foundation/uMsgDir.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/DelphiMath.h"
#include "platform/HookSlots.h"
#include "platform/Messages.h"
#include "platform/Prompter.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"
#include "textbox/uVekboxView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

// An object counts as inside itself, so a focus or control that is the frame itself is caught too.
// A null object gives false.
bool inside(const QObject *object, const QObject *ancestor)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

// Gives null for a missing document, a negative number such as the -1 of a frame without a page,
// an object of another type and a freed page. Callers hand that null on to ShowPage, which then
// makes an empty view.
TVektesto *pageOf(TVekset *document, std::int32_t number)
{
    if (!document || number < 0)
        return nullptr;
    auto *page = dynamic_cast<TVektesto *>(document->Objects().GetObject(testoHtml, number));
    return page && !page->IsFree() ? page : nullptr;
}

// The default name uses the low 24 bits of the identity as six lower-case hex digits: 26 gives
// "Frame00001a". Identities that differ only in the top eight bits would share a name, so the name
// is no key; OwnId is.
std::string frameName(std::int32_t identity)
{
    std::string hex = plat::IntToHex(static_cast<std::uint32_t>(identity) & 0xFFFFFFu, 6);
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "Frame" + hex;
}

// The extent that counts for a child: its width as a column, its height as a row.
int axisExtent(const TVekFrame &frame)
{
    return frame.EdgeMode() == 0 ? frame.width() : frame.height();
}

} // namespace

TVekFramePanel::TVekFramePanel(QWidget *parent) : TAlignedPanel(parent)
{
    resize(2000, 2000);
    TopEdgePanel = new QWidget(this);
    TopEdgePanel->setGeometry(0, 0, width(), 1);
    SetAlign(TopEdgePanel, TAlign::alTop);
    TopEdgePanel->hide();
    TopEdgeSplitter = new TTigerSplit(this);
    TopEdgeSplitter->setGeometry(0, 0, width(), barWidth_ - 1);
    TopEdgeSplitter->hide();
    TopEdgeSplitter->SetTargetControl(TopEdgePanel);
    LeftEdgePanel = new QWidget(this);
    LeftEdgePanel->setGeometry(0, 0, 1, height());
    SetAlign(LeftEdgePanel, TAlign::alLeft);
    LeftEdgePanel->hide();
    LeftEdgeSplitter = new TTigerSplit(this);
    LeftEdgeSplitter->setGeometry(0, 0, barWidth_ - 1, height());
    LeftEdgeSplitter->hide();
    LeftEdgeSplitter->SetTargetControl(LeftEdgePanel);
    // At rest both edge panels have no extent, so the extent found when a drag ends is the
    // distance the user pulled. edgeDragged puts it back to 0 after reading it.
    TopEdgePanel->resize(TopEdgePanel->width(), 0);
    LeftEdgePanel->resize(0, LeftEdgePanel->height());
    TopEdgeSplitter->OnEndSplit = [this](TWOxSplit *) { TopEdgeDragged(); };
    LeftEdgeSplitter->OnEndSplit = [this](TWOxSplit *) { LeftEdgeDragged(); };
    TopEdgeSplitter->OnBeginSplit = LeftEdgeSplitter->OnBeginSplit = [this](TWOxSplit *) { BeginSplit(); };
    for (TTigerSplit *s : {TopEdgeSplitter, LeftEdgeSplitter})
        s->SetTigerBevel(tigerBevel_);
    UpdateEdges();
}

// A frame set fills TopFrame and a frame fills ChildFrames; TopFrame wins if it is set. The list
// is a copy, so the loops over it do not depend on the members staying unchanged.
std::vector<TVekFrame *> TVekFramePanel::SubFrames() const
{
    if (TopFrame)
        return {TopFrame.data()};
    return ChildFrames;
}

// The flag is stored first because ApplyReadOnly and UpdateEdges read it back. ReadOnlyApplied
// comes last: in a frame set it may move the focus, and that choice depends on whether the text
// boxes further down are read-only by then.
void TVekFramePanel::SetReadOnly(bool value)
{
    if (value == readOnly_)
        return;
    readOnly_ = value;
    ApplyReadOnly();
    for (TVekFrame *f : SubFrames())
        f->SetReadOnly(value);
    UpdateEdges();
    ReadOnlyApplied();
}

void TVekFramePanel::SetAnimated(bool value)
{
    if (value == animated_)
        return;
    animated_ = value;
    ApplyAnimated();
    for (TVekFrame *f : SubFrames())
        f->SetAnimated(value);
}

void TVekFramePanel::SetShowFramesOnly(bool value)
{
    if (value == showFramesOnly_)
        return;
    showFramesOnly_ = value;
    ApplyShowFramesOnly();
    for (TVekFrame *f : SubFrames())
        f->SetShowFramesOnly(value);
}

void TVekFramePanel::SetMarginMode(bool value)
{
    if (value == marginMode_)
        return;
    marginMode_ = value;
    ApplyMarginMode();
    for (TVekFrame *f : SubFrames())
        f->SetMarginMode(value);
}

void TVekFramePanel::SetLineStep(int value)
{
    // Zero and negative steps are dropped here, before they can reach the splitters or the frames
    // below.
    if (value <= 0 || value == lineStep_)
        return;
    lineStep_ = value;
    TopEdgeSplitter->SetLineStep(value);
    LeftEdgeSplitter->SetLineStep(value);
    for (TVekFrame *f : SubFrames())
        f->SetLineStep(value);
    update();
}

void TVekFramePanel::SetTigerBevel(TPanelBevel value)
{
    if (value == tigerBevel_)
        return;
    tigerBevel_ = value;
    TopEdgeSplitter->SetTigerBevel(value);
    LeftEdgeSplitter->SetTigerBevel(value);
    for (TVekFrame *f : SubFrames())
        f->SetTigerBevel(value);
}

void TVekFramePanel::SetBarWidth(int value)
{
    if (value == barWidth_)
        return;
    barWidth_ = value;
    TopEdgeSplitter->resize(TopEdgeSplitter->width(), value);
    LeftEdgeSplitter->resize(value, LeftEdgeSplitter->height());
    Realign();
    for (TVekFrame *f : SubFrames())
        f->SetBarWidth(value);
}

void TVekFramePanel::SetEdgeMode(std::uint8_t value)
{
    if (value == edgeMode_)
        return;
    edgeMode_ = value;
    UpdateEdges();
}

// Mode 0 offers the top splitter, 1 the left one and 2 both; another value, such as the 3 that
// BuildSingleFrame uses, offers neither. Read-only hides both whatever the mode. The edge panels
// stay hidden in each case, since they serve just to measure a drag.
void TVekFramePanel::UpdateEdges()
{
    TopEdgePanel->hide();
    LeftEdgePanel->hide();
    const bool editable = !readOnly_;
    TopEdgeSplitter->setVisible(editable && (edgeMode_ == 0 || edgeMode_ == 2));
    LeftEdgeSplitter->setVisible(editable && (edgeMode_ == 1 || edgeMode_ == 2));
    Realign();
}

// Only a TVekFrame takes settings from another panel; on a frame set the call does nothing. The
// values go through the setters, so an existing page view and frames further down follow as well.
void TVekFramePanel::CopySettingsFrom(const TVekFramePanel &source)
{
    if (!qobject_cast<TVekFrame *>(this))
        return;
    SetReadOnly(source.readOnly_);
    SetAnimated(source.animated_);
    SetShowFramesOnly(source.showFramesOnly_);
    SetMarginMode(source.marginMode_);
    SetLineStep(source.lineStep_);
    SetBarWidth(source.barWidth_);
    setToolTip(source.toolTip());
    // The hint travels on the top edge panel, where SetHintMoveToCreate puts it. Each frame takes
    // it from its source and sets it on its own top panel, so frames created below it can pass it
    // on in turn.
    const QString hint = source.TopEdgePanel->toolTip();
    for (QWidget *w : {static_cast<QWidget *>(TopEdgePanel), static_cast<QWidget *>(LeftEdgePanel),
                       static_cast<QWidget *>(TopEdgeSplitter), static_cast<QWidget *>(LeftEdgeSplitter)})
        w->setToolTip(hint);
}

// Goes depth first, a panel's own view before those of its subframes, and appends to the list
// without clearing it. The save, discard, close and repaint methods all work on the result.
void TVekFramePanel::CollectPageViews(std::vector<TVekpage *> &list) const
{
    if (TVekpage *view = OwnPageView())
        list.push_back(view);
    for (TVekFrame *f : SubFrames())
        f->CollectPageViews(list);
}

void TVekFramePanel::ReformatFramePages() const
{
    std::vector<TVekpage *> views;
    CollectPageViews(views);
    // Styles change only in the writer, which installs the reformatting.
    const auto &reapply = BoxEditing().ReapplyStyles;
    // Without an installed hook the pages keep their present formatting and the empty hook is
    // reported.
    if (!reapply) {
        plat::ReportEmptyHook("BoxEditingHooks::ReapplyStyles");
        return;
    }
    for (TVekpage *v : views)
        if (TVekbox *box = v->Box())
            reapply(*box);
}

void TVekFramePanel::InvalidateFramePages() const
{
    std::vector<TVekpage *> views;
    CollectPageViews(views);
    for (TVekpage *v : views)
        if (TVekbox *box = v->Box())
            box->update();
}

void TVekFramePanel::SavePageViews() const
{
    std::vector<TVekpage *> views;
    CollectPageViews(views);
    for (TVekpage *v : views)
        v->SavePage();
}

void TVekFramePanel::DiscardPageViews() const
{
    std::vector<TVekpage *> views;
    CollectPageViews(views);
    for (TVekpage *v : views)
        v->DiscardPage();
}

void TVekFramePanel::ClosePageViews() const
{
    std::vector<TVekpage *> views;
    CollectPageViews(views);
    for (TVekpage *v : views)
        v->ClosePage();
}

void TVekFramePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintPanelFace(p, rect(), clBtnFace);
}

// ---- TVekCustomFrameSet

TVekCustomFrameSet::TVekCustomFrameSet(QWidget *parent) : TVekFramePanel(parent), Menus(*this), Navigator(*this)
{
    resize(100, 100);
    setFocusPolicy(Qt::StrongFocus);
}

TVekCustomFrameSet::~TVekCustomFrameSet()
{
    // The page views close while the frame set they report to is still whole.
    delete TopFrame.data();
    // Empties this frame set's slot in the document, which would otherwise keep a pointer to a
    // destroyed object.
    SetLinkedVekset(nullptr);
}

// The document knows its frame sets by index. The old slot is overwritten with null rather than
// removed, so the indexes held by other frame sets stay right. The current control and main page
// belong to the old document and are reset, with -1 for no page and, when nothing is linked, for
// no slot.
void TVekCustomFrameSet::SetLinkedVekset(TVekset *document)
{
    if (document == linkedVekset_)
        return;
    if (!document)
        LastFocusedBox = nullptr;
    if (ControlIndex >= 0 && linkedVekset_)
        linkedVekset_->FrameSets.Put(nullptr, ControlIndex);
    linkedVekset_ = document;
    currentControl_ = nullptr;
    mainPageNumber_ = -1;
    ControlIndex = document ? document->FrameSets.Add(this) : -1;
}

// The state is read through the Qt property "open". A checker without that property counts as
// closed, because an invalid QVariant converts to false.
bool TVekCustomFrameSet::SpellCheckerOpen() const
{
    return LinkedSpellChecker && LinkedSpellChecker->property("open").toBool();
}

void TVekCustomFrameSet::SetSaveOnExit(bool value)
{
    if (value == saveOnExit_)
        return;
    // Saving and a temporary frame set exclude each other, so turning saving on ends the temporary
    // one first. Turning it off leaves that state alone.
    if (value && isShowingTmpFrameSet_)
        SetIsShowingTmpFrameSet(false);
    saveOnExit_ = value;
}

void TVekCustomFrameSet::SetShowBoundaries(bool value)
{
    if (value == showBoundaries_)
        return;
    showBoundaries_ = value;
    InvalidateFramePages();
}

void TVekCustomFrameSet::SetHintMoveToCreate(const std::string &hint)
{
    if (hint == hintMoveToCreate_)
        return;
    hintMoveToCreate_ = hint;
    TopEdgePanel->setToolTip(plat::toQString(hint));
}

void TVekCustomFrameSet::SetEdgeMode(std::uint8_t value)
{
    edgeMode_ = value;
    ShowInfoBox("err");
}

void TVekCustomFrameSet::SetBarWidth(int value)
{
    // This call stands before the base method because that one returns early when the width has
    // not changed.
    TopEdgeSplitter->SetTrucco(value);
    TVekFramePanel::SetBarWidth(value);
}

// Gathers the identities of the whole tree with an explicit stack, then counts on from the last
// one given until it meets a free one: after 4, with 5 and 6 in use, it gives 7. The search is
// needed because records read from a frame map bring their own identities. The counter moves at
// each call, so two frames made before either joins ChildFrames still differ. -1 is skipped
// because ParentId uses it for "no parent".
std::int32_t TVekCustomFrameSet::NewFrameIdentity()
{
    std::vector<std::int32_t> used;
    std::vector<TVekFrame *> walk = SubFrames();
    while (!walk.empty()) {
        TVekFrame *f = walk.back();
        walk.pop_back();
        used.push_back(f->FrameRecord.OwnId);
        walk.insert(walk.end(), f->ChildFrames.begin(), f->ChildFrames.end());
    }
    do
        ++nextIdentity_;
    while (nextIdentity_ == -1 || std::find(used.begin(), used.end(), nextIdentity_) != used.end());
    return nextIdentity_;
}

std::vector<TVekpage *> TVekCustomFrameSet::PageViews() const
{
    std::vector<TVekpage *> views;
    CollectPageViews(views);
    return views;
}

TVekFrame *TVekCustomFrameSet::CreateTopFrame()
{
    // The selection may point into the tree about to be deleted, and SelectFrame recolours the
    // panel of the frame it finds there.
    SelectedFrame = nullptr;
    // The new frame is made while the old tree still stands, so its identity differs from those of
    // the old frames.
    auto *frame = new TVekFrame(this, this);
    SetAlign(frame, TAlign::alClient);
    frame->lower();
    frame->CopySettingsFrom(*this);
    delete TopFrame.data();
    TopFrame = frame;
    frame->show();
    Realign();
    return frame;
}

TVekFrame *TVekCustomFrameSet::BuildSingleFrame(TVektesto *page)
{
    TVekFrame *top = CreateTopFrame();
    // The menus must be set before ShowPage, because makePageView copies them from the frame into
    // the new view.
    top->PopupMenu = Menus.Popup(TFramePopup::Frame);
    top->TablePopup = Menus.Popup(TFramePopup::Table);
    if (ShowNested) {
        // Mode 2 lets the user split the frame from the top or the left edge; mode 3 shows no edge
        // splitter, so it stays a single frame.
        top->TopEdgeSplitter->SetTrucco(BarWidth());
        top->SetEdgeMode(2);
    } else {
        top->SetEdgeMode(3);
    }
    if (page)
        top->FrameRecord.SetName("Pag" + std::to_string(page->Number));
    top->ShowPage(page);
    return top;
}

// Returns false, after a warning and with a single frame showing the page, when there is no map,
// the map has no primary bytes or its bytes give no tree. On that path FrameMapObject is null, so
// nothing refers to the unusable map.
bool TVekCustomFrameSet::BuildFromFrameMap(TVekoggetto *map, TVektesto *page)
{
    std::optional<TFrameNode> tree;
    if (map && map->HasPrimary())
        tree = ReadFrameTree(map->PrimaryBytes(), vek::FrameSet(*map).ModelValue());
    if (!tree) {
        ShowWarningBox("Map problem.");
        FrameMapObject = nullptr;
        BuildSingleFrame(page);
        return false;
    }
    FrameMapObject = map;
    TVekFrame *top = CreateTopFrame();
    top->ReadFrameRecord(*tree);
    top->ArrangeChildFrames();
    // The leaves are filled in two passes over the whole tree: the first makes each view with just
    // its page's background, the second loads the pages into those views. The second needs the
    // views that the first made.
    top->ShowLeafPagesMode(1);
    top->ShowLeafPagesMode(2);
    return true;
}

// Looks in three places in turn: the text box at or above the current control, the top frame's own
// page view, then PageViewRegistry from its last entry backwards. The second step finds nothing
// once the top frame is split, since its view has moved to a child. The result is null when no
// view has a box.
QObject *TVekCustomFrameSet::CurrentBox() const
{
    for (QObject *o = currentControl_.data(); o && o != this; o = o->parent())
        if (auto *box = qobject_cast<TVekbox *>(o))
            return box;
    if (TopFrame && TopFrame->PageView() && TopFrame->PageView()->Box())
        return TopFrame->PageView()->Box();
    for (int i = PageViewRegistry.Count() - 1; i >= 0; --i)
        if (auto *view = qobject_cast<TVekpage *>(PageViewRegistry.Get(i)); view && view->Box())
            return view->Box();
    return nullptr;
}

// Does nothing while a page is changing. If no control is current it adopts the one CurrentBox
// finds, without raising OnSelectionChange.
void TVekCustomFrameSet::FocusCurrentBox()
{
    if (PageChanging)
        return;
    if (!currentControl_)
        currentControl_ = CurrentBox();
    auto *widget = qobject_cast<QWidget *>(currentControl_.data());
    if (!widget)
        return;
    // isHidden is true just for a widget that is itself hidden; one that is out of sight because
    // of a hidden parent is left as it is.
    if (widget->isHidden())
        widget->show();
    // An editable text box is no tab stop (its focus policy says so), yet it takes the focus whenever it is shown
    // and enabled; one that reads only leaves the focus where it is.
    const auto *control = qobject_cast<TDragCustomControl *>(widget);
    const bool canTake = control && control->IsTextBox() ? control->CanTakeFocus() && !control->IsReadOnly()
                                                         : widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
    if (canTake) {
        // Remembered even if the widget has the focus already, because keyPressEvent finds the
        // view to scroll from this box.
        LastFocusedBox = widget;
        if (!widget->hasFocus())
            widget->setFocus();
    }
}

// Shows the selection by colour: the old frame goes back to the button face and the new one turns
// to the shadow colour. Null clears the selection, and OnClickFrame is called for null and for the
// same frame again too.
void TVekCustomFrameSet::SelectFrame(TVekFrame *frame)
{
    if (SelectedFrame)
        SelectedFrame->InnerPanel->SetColor(clBtnFace);
    SelectedFrame = frame;
    if (frame)
        frame->InnerPanel->SetColor(clBtnShadow);
    if (OnClickFrame)
        OnClickFrame(frame);
}

void TVekCustomFrameSet::SetLastFocusedBox(QObject *box)
{
    if (box == LastFocusedBox)
        return;
    if (auto *previous = qobject_cast<TVekbox *>(LastFocusedBox.data()))
        previous->ClearSelection();
    // The box is remembered in read-only mode alone; while editing, the call forgets the old one
    // and stores null.
    LastFocusedBox = ReadOnly() ? box : nullptr;
}

void TVekCustomFrameSet::ControlSelected(QObject *control)
{
    auto *previous = qobject_cast<TVekbox *>(currentControl_.data());
    if (previous && previous != control)
        previous->ClearSelection();
    currentControl_ = control;
    if (OnEditStart)
        OnEditStart(control);
}

void TVekCustomFrameSet::ControlDeselected(QObject *control)
{
    if (OnEditStop)
        OnEditStop(control);
}

// Unlike ControlSelected, this leaves the text selection of the previous box alone. Null drops the
// current control without telling OnSelectionChange, which DeleteChildFrame uses before a control
// is destroyed with its frame.
void TVekCustomFrameSet::SetCurrentControl(QObject *control)
{
    currentControl_ = control;
    if (control && OnSelectionChange)
        OnSelectionChange(control);
}

void TVekCustomFrameSet::DoRulerPosChanged(QObject *object)
{
    if (OnRulerPosChanged)
        OnRulerPosChanged(object);
}

namespace {

// The frame set of a floating frame: read-only, never saving, reading its host's document with the host's menus
// for floating frames, and handing every link followed in it to the host. The page the floating frame sits in asks
// it for its frames when a link names one.
class TNestedFrameSet : public TVekframeSet, public TVekNestedFrameSet, public TVekFramePanels {
public:
    TNestedFrameSet(TVekCustomFrameSet &host, QWidget *parent) : TVekframeSet(parent), host_(&host)
    {
        // With saving off, a frame that changes its page discards the old view's content instead
        // of saving it.
        SetSaveOnExit(false);
        SetLinkedVekset(host.LinkedVekset());
        ActivePreviewOn = host.ActivePreviewOn;
        SetReadOnly(true);
        // Each kind of menu is pointed at the host's menu for floating frames, so it does not
        // matter which kind a frame asks for. This must come before frames are built, because they
        // fetch their menus at that time.
        for (TFramePopup kind : {TFramePopup::Image, TFramePopup::Table, TFramePopup::TableChild,
                                 TFramePopup::FrameChild, TFramePopup::Frame, TFramePopup::Floating})
            Menus.SetPopup(kind, host.Menus.Popup(TFramePopup::Floating));
    }
    QObject *FrameSetObject() override { return this; }
    QObject *FindFramePanel(const std::string &name) override
    {
        return TVekFrameSetNavigator::FindFrameByName(this, name);
    }
    void SetAutoJump(bool value) override { TVekCustomFrameSet::SetAutoJump(value); }
    void SetShowNested(bool value) override { ShowNested = value; }
    void SetFloatingName(const std::string &name) override { FloatingName = name; }
    void ShowPage(ObjectId id) override
    {
        // An identity that is unknown, freed or not that of a text page leaves the page on show
        // unchanged. SetMainPageNumber takes the object's number, not its identity, hence the
        // lookup.
        TVekset *document = LinkedVekset();
        TVekoggetto *page = document ? document->Objects().ObjectById(id) : nullptr;
        if (!page || page->Kind != testoHtml || page->IsFree())
            return;
        SetMainPageNumber(static_cast<int>(page->Number));
    }
    void FollowLink(QObject *control, TVekoggetto *object) override
    {
        if (host_)
            host_->FollowLink(control, object);
    }
    void ShowNote(const std::string &text) override
    {
        if (host_)
            host_->ShowNote(text);
    }

private:
    // Becomes null when the host is destroyed; links and notes from the nested frame set are then
    // dropped.
    QPointer<TVekCustomFrameSet> host_;
};

} // namespace

TVekNestedFrameSet *TVekCustomFrameSet::CreateNestedFrameSet(QObject *parent)
{
    auto *widget = qobject_cast<QWidget *>(parent);
    return widget ? new TNestedFrameSet(*this, widget) : nullptr;
}

// Selects the nearest frame that encloses the page. If the climb reaches this frame set or runs
// out of parents first, the selection stays as it was.
void TVekCustomFrameSet::SelectFrameOf(QObject *page)
{
    for (QObject *o = page; o && o != this; o = o->parent())
        if (auto *frame = qobject_cast<TVekFrame *>(o)) {
            SelectFrame(frame);
            return;
        }
}

// Checks that the document's slot still holds this frame set and registers again if it does not,
// so the index may differ from one call to the next. Without a document the stored index is
// returned unchecked.
int TVekCustomFrameSet::UndoIndex()
{
    if (!linkedVekset_)
        return ControlIndex;
    if (ControlIndex < 0 || linkedVekset_->FrameSets.Get(ControlIndex) != this)
        ControlIndex = linkedVekset_->FrameSets.Add(this);
    return ControlIndex;
}

// Runs before the frames below have changed over. Going read-only remembers the current control,
// so that the keys scroll its page; leaving read-only ends a temporary frame set. The slide timer
// stops in both directions.
void TVekCustomFrameSet::ApplyReadOnly()
{
    if (ReadOnly())
        LastFocusedBox = currentControl_.data();
    else if (isShowingTmpFrameSet_)
        SetIsShowingTmpFrameSet(false);
    Navigator.SlideTimer->setEnabled(false);
}

void TVekCustomFrameSet::ReadOnlyApplied()
{
    if (ReadOnly())
        FocusCurrentBox();
}

// Scrolls the page view around the last focused box, which need not have the focus itself. Without
// such a view, and for other keys, the event goes to the base class. No limits are tested here
// because a QScrollBar clamps its value to its range.
void TVekCustomFrameSet::keyPressEvent(QKeyEvent *event)
{
    auto *box = qobject_cast<TVekbox *>(LastFocusedBox.data());
    TVekpage *view = nullptr;
    for (QObject *o = box; o && !view; o = o->parent())
        view = qobject_cast<TVekpage *>(o);
    if (!view) {
        TVekFramePanel::keyPressEvent(event);
        return;
    }
    // A page step keeps 20 units of the old view in sight: a view 400 high moves by 380. Below a
    // height of 30 the step stays at 10, which is also what 30 - 20 gives, so it cannot reach zero
    // or turn negative.
    const int page = view->height() >= 30 ? view->height() - 20 : 10;
    QScrollBar *v = view->verticalScrollBar(), *h = view->horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp: v->setValue(v->value() - page); break;
    case Qt::Key_PageDown: v->setValue(v->value() + page); break;
    case Qt::Key_Up: v->setValue(v->value() - 20); break;
    case Qt::Key_Down: v->setValue(v->value() + 20); break;
    case Qt::Key_Left: h->setValue(h->value() - 20); break;
    case Qt::Key_Right: h->setValue(h->value() + 20); break;
    default: TVekFramePanel::keyPressEvent(event); return;
    }
    event->accept();
}

void TVekCustomFrameSet::paintEvent(QPaintEvent *event)
{
    // Under a frame tree nothing of the frame set shows. isNull, not a cast: the top frame may be in its
    // destruction, no TVekFrame any more, while the frame set paints.
    if (TopFrame.isNull())
        TVekFramePanel::paintEvent(event);
}

// ---- TVekFrame

TVekFrame::TVekFrame(TVekCustomFrameSet *frameSet, QWidget *parent) : TVekFramePanel(parent), frameSet_(frameSet)
{
    Busy = true;
    // Identity 0 is for a frame made without a frame set, which has nobody to hand out numbers.
    FrameRecord.OwnId = frameSet ? frameSet->NewFrameIdentity() : 0;
    FrameRecord.SetName(frameName(FrameRecord.OwnId));
    // The inner panel takes the space the edge splitters leave. It is the Qt parent of the page
    // view, or of the child frames and their split bars.
    InnerPanel = new TNoBgPaintPanel(this);
    SetAlign(InnerPanel, TAlign::alClient);
    InnerPanel->SetCaption(FrameRecord.Name());
    InnerPanel->OnMyClick = [this](TNoBgPaintPanel *) {
        if (ShowFramesOnly() && FrameSet())
            FrameSet()->SelectFrame(this);
    };
    Busy = false;
}

// Children sit on their parent's InnerPanel, so the parent frame is two widgets up. The last test
// turns away a widget that lies in a frame by some other route. The top frame sits directly on the
// frame set and gets null, which other methods use to recognise it.
TVekFrame *TVekFrame::ParentFrame() const
{
    QWidget *inner = parentWidget();
    auto *frame = inner ? qobject_cast<TVekFrame *>(inner->parentWidget()) : nullptr;
    return frame && frame->InnerPanel == inner ? frame : nullptr;
}

void TVekFrame::SetAlignKind(std::uint8_t kind)
{
    FrameRecord.AlignKindValue = kind;
}

void TVekFrame::ApplyReadOnly()
{
    if (pageView_)
        pageView_->SetReadOnly(ReadOnly());
}

void TVekFrame::ApplyAnimated()
{
    if (pageView_)
        pageView_->SetAnimated(Animated());
}

void TVekFrame::ApplyShowFramesOnly()
{
    if (pageView_)
        pageView_->SetShowFramesOnly(ShowFramesOnly());
}

void TVekFrame::ApplyMarginMode()
{
    InnerPanel->SetMargin(MarginMode() ? 10 : 0);
}

void TVekFrame::ApplyFrameRecord()
{
    const TFrameRecord &r = FrameRecord;
    InnerPanel->SetCaption(r.ParentId == -1 ? std::string() : r.Name());
    for (TVekSplit *bar : {SplitBar.data(), PrevSplitBar.data()})
        if (bar)
            bar->SetColor(r.BarColor);
    if (pageView_) {
        if (ShowFramesOnly()) {
            pageView_->setFrameShape(QFrame::Box);
            InnerPanel->SetCaption(r.Name());
        } else {
            pageView_->setFrameShape(r.BorderStyle == 0 ? QFrame::NoFrame : QFrame::Box);
        }
        pageView_->update();
    }
    // In read-only mode a frame that is not resizable locks the bars on both its sides. The bar
    // before it belongs to the previous frame, so it is locked from here but not released. While
    // editing, both bars can be moved whatever the record says.
    if (ReadOnly()) {
        if (SplitBar)
            SplitBar->SetSizeable(r.Resizable != 0);
        if (!r.Resizable && PrevSplitBar)
            PrevSplitBar->SetSizeable(false);
    } else {
        for (TVekSplit *bar : {SplitBar.data(), PrevSplitBar.data()})
            if (bar)
                bar->SetSizeable(true);
    }
    ScrollBarMode = r.Scroll == 1 ? 3 : 0;
    if (pageView_)
        pageView_->SetScrollBarMode(ScrollBarMode);
    // While editing, bars are at least 3 thick so that they can be grabbed: a border of 0 gives 3
    // and one of 5 stays 5. Read-only uses the recorded width as it is. The children are arranged
    // afterwards because their sizes depend on this value.
    BarSize = ReadOnly() ? r.BorderWidth : std::max<int>(r.BorderWidth, 3);
    for (TVekFrame *child : ChildFrames)
        if (child->SplitBar)
            child->SplitBar->resize(BarSize, BarSize);
    ArrangeChildFrames();
}

// The room left beside the visible edge splitters: a frame 300 wide with a left splitter of 8
// gives 292. A frame smaller than its splitter gives 0 and not a negative size.
QSize TVekFrame::ClientSizeForPage() const
{
    int w = width(), h = height();
    if (LeftEdgeSplitter->isVisible())
        w -= LeftEdgeSplitter->width();
    if (TopEdgeSplitter->isVisible())
        h -= TopEdgeSplitter->height();
    return {std::max(w, 0), std::max(h, 0)};
}

TVektesto *TVekFrame::PageObject() const
{
    return pageView_ ? pageView_->ShownPage : nullptr;
}

void TVekFrame::ShowPage(TVektesto *page)
{
    TVekCustomFrameSet *fs = FrameSet();
    if (!fs || !fs->LinkedVekset())
        return;
    if (pageView_) {
        // A page already on show keeps its view and whatever was changed in it. Null does not take
        // this way out, so asking for no page does replace the view.
        if (page && pageView_->ShownPage == page)
            return;
        if (fs->SaveOnExit())
            pageView_->SavePage();
        else
            pageView_->DiscardPage();
        delete pageView_.data();
    }
    makePageView();
    // In frames-only mode the new view stays hidden and loads nothing; the page number lives on in
    // FrameRecord.Page.
    if (!ShowFramesOnly())
        pageView_->ShowPage(page);
}

// Callers must have made sure of a frame set with a linked document and have removed the old view,
// since pageView_ is simply overwritten. Menus, flags and scroll mode are copied at this moment,
// so they have to be set on the frame beforehand.
void TVekFrame::makePageView()
{
    TVekCustomFrameSet *fs = FrameSet();
    auto *view = new TVekpage(fs->LinkedVekset(), InnerPanel);
    view->SetFrameSet(fs);
    view->SetFrame(this);
    view->PopupMenu = PopupMenu;
    view->TableCellMenu = TablePopup;
    SetAlign(view, TAlign::alClient);
    view->SetReadOnly(ReadOnly());
    view->SetAnimated(Animated());
    view->SetShowFramesOnly(ShowFramesOnly());
    view->SetScrollBarMode(ScrollBarMode);
    view->resize(ClientSizeForPage());
    if (!ShowFramesOnly())
        view->setFrameShape(FrameRecord.BorderStyle == 0 ? QFrame::NoFrame : QFrame::Box);
    view->setVisible(!ShowFramesOnly());
    pageView_ = view;
    InnerPanel->Realign();
}

// Moves an existing view here instead of loading its page again, so its content goes with it. The
// giving frame must have cleared its own pageView_. With null this frame is left without a view.
void TVekFrame::adoptPageView(TVekpage *view)
{
    pageView_ = view;
    if (!view)
        return;
    view->setParent(InnerPanel);
    view->SetFrame(this);
    SetAlign(view, TAlign::alClient);
    view->setVisible(!ShowFramesOnly());
    InnerPanel->Realign();
}

// Prepares a child but neither adds it to ChildFrames nor gives it a split bar; the callers do
// both. A size of 0 leaves the geometry alone, and x and y then go unused.
void TVekFrame::AttachChildFrame(TVekFrame *child, int x, int size, int y)
{
    child->CopySettingsFrom(*this);
    child->SetFrameSet(FrameSet());
    if (TVekCustomFrameSet *fs = FrameSet()) {
        child->PopupMenu = fs->Menus.Popup(TFramePopup::FrameChild);
        child->TablePopup = fs->Menus.Popup(TFramePopup::TableChild);
    }
    if (size > 0)
        child->setGeometry(x, y, size, size);
    child->hide();
    child->setParent(InnerPanel);
    child->FrameRecord.ParentId = FrameRecord.OwnId;
    // Qt hides a widget when setParent is called, so it has to be shown again.
    child->show();
}

void TVekFrame::CreateSplitBar(TVekFrame *child)
{
    auto *bar = new TVekSplit(InnerPanel);
    bar->SetColor(child->FrameRecord.BarColor);
    // Negative limits are raised to 0 before the cast, since -1 as unsigned would become a huge
    // limit.
    bar->SetMintargetlimit(static_cast<unsigned>(std::max(BarWidth() / 2, 0)));
    bar->SetMaxTargetLimit(static_cast<unsigned>(std::max(BarWidth(), 0)));
    bar->OnBeginSplit = [this](TWOxSplit *) { BeginSplit(); };
    // The end of a drag is handled by this frame, the parent, because the move changes the shares
    // of all its children.
    bar->OnEndSplit = [this](TWOxSplit *s) { SplitBarMoved(s); };
    bar->SetTargetControl(child);
    bar->resize(BarSize, BarSize);
    bar->show();
    // The bar goes with its frame.
    connect(child, &QObject::destroyed, bar, &QObject::deleteLater);
    child->SplitBar = bar;
}

// Turns the recorded sizes into widths for columns and heights for rows; the alignment settles the
// other dimension. Alignment is off while the sizes change, so that the panel does not lay out
// half-updated children.
void TVekFrame::ArrangeChildFrames()
{
    if (ChildFrames.empty())
        return;
    InnerPanel->DisableAlign();
    std::vector<TChildSizing> sizing;
    for (TVekFrame *child : ChildFrames)
        sizing.push_back({child->EdgeMode(), &child->FrameRecord});
    const std::vector<int> sizes = ArrangeChildSizes(sizing, size(), BarSize);
    for (std::size_t i = 0; i < ChildFrames.size(); ++i) {
        TVekFrame *child = ChildFrames[i];
        const int s = std::max(sizes[i], 0);
        if (child->EdgeMode() == 0)
            child->resize(s, child->height());
        else if (child->EdgeMode() == 1)
            child->resize(child->width(), s);
    }
    InnerPanel->EnableAlign();
    for (std::size_t i = 0; i + 1 < ChildFrames.size(); ++i) {
        TVekFrame *child = ChildFrames[i];
        if (!child->SplitBar)
            continue;
        // Each bar goes to the far edge of its frame before the last Realign: a column at x 0 with
        // width 100 puts its bar at 99. The last child is left out, as no frame follows it.
        if (child->EdgeMode() == 0)
            child->SplitBar->move(child->x() + child->width() - 1, child->SplitBar->y());
        else if (child->EdgeMode() == 1)
            child->SplitBar->move(child->SplitBar->x(), child->y() + child->height() - 1);
    }
    InnerPanel->Realign();
}

// The reverse of ArrangeChildFrames: records the present bounds relative to the parent's size,
// child count and bar size. It must run after the layout is done and with ChildFrames complete.
// The top frame has no parent to measure against and is skipped.
void TVekFrame::UpdateSizeFromBounds()
{
    TVekFrame *parent = ParentFrame();
    if (!parent)
        return;
    SizeFromBounds(FrameRecord, EdgeMode(), size(), parent->size(), static_cast<int>(parent->ChildFrames.size()),
                   parent->BarSize);
}

void TVekFrame::resizeEvent(QResizeEvent *event)
{
    TVekFramePanel::resizeEvent(event);
    ArrangeChildFrames();
}

// Stops the blinking caret during a drag and notes whether it was running. ResumeCaretTimer starts
// it again only if it was on and the frame set is not read-only.
void TVekFrame::BeginSplit()
{
    plat::Timer *caret = TVekcursor::BlinkTimer();
    CaretTimerWasOn = caret && caret->enabled();
    if (caret)
        caret->setEnabled(false);
}

void TVekFrame::ResumeCaretTimer()
{
    plat::Timer *caret = TVekcursor::BlinkTimer();
    if (caret && CaretTimerWasOn && FrameSet() && !FrameSet()->ReadOnly())
        caret->setEnabled(true);
}

void TVekFrame::TopEdgeDragged()
{
    edgeDragged(TopEdgePanel, true);
}

void TVekFrame::LeftEdgeDragged()
{
    edgeDragged(LeftEdgePanel, false);
}

void TVekFrame::edgeDragged(QWidget *edgePanel, bool top)
{
    const int h = top ? edgePanel->height() : edgePanel->width();
    // A short pull counts as a slip: with a bar width of 8, 32 does nothing and 33 splits the
    // frame.
    if (h > 4 * BarWidth())
        SplitFrame(top ? 0 : 1, h);
    if (top)
        edgePanel->resize(edgePanel->width(), 0);
    else
        edgePanel->resize(0, edgePanel->height());
    if (TVekCustomFrameSet *fs = FrameSet()) {
        fs->Modified = true;
        if (fs->OnFrameSetChanged)
            fs->OnFrameSetChanged(this);
    }
    ResumeCaretTimer();
}

void TVekFrame::refocus(QPointer<QWidget> remembered)
{
    TVekCustomFrameSet *fs = FrameSet();
    if (ShowFramesOnly()) {
        if (fs)
            fs->SelectFrame(this);
        return;
    }
    // The pointer is a QPointer, so a widget destroyed during the split reads as null here and
    // FocusCurrentBox makes the choice.
    if (remembered && remembered->isEnabled() && remembered->isVisible())
        remembered->setFocus();
    if (fs)
        fs->FocusCurrentBox();
}

// Direction 0 makes rows with the new frame on top, 1 makes columns with the new frame on the
// left; position is measured from that edge. A leaf turns into a parent of two frames, while a
// frame that has children gets one more in front.
void TVekFrame::SplitFrame(int direction, int position)
{
    Busy = true;
    QPointer<QWidget> remembered = QApplication::focusWidget();
    if (HasChildFrames())
        splitInner(direction, position);
    else
        splitLeaf(direction, position);
    Busy = false;
    refocus(remembered);
}

void TVekFrame::splitInner(int direction, int position)
{
    const int m = InnerPanel->Margin();
    if (direction != EdgeMode())
        ShowErrorBox("?");
    auto *child = new TVekFrame(FrameSet(), InnerPanel);
    child->SetAlignKind(direction == 0 ? TFrameRecord::FirstRow : TFrameRecord::FirstColumn);
    SetAlign(child, direction == 0 ? TAlign::alTop : TAlign::alLeft);
    AttachChildFrame(child, m, position - m, m);
    child->SetEdgeMode(direction == 0 ? 1 : 0);
    // The bar must exist before ApplyFrameRecord, which sets its colour and whether it can be
    // moved.
    CreateSplitBar(child);
    child->ApplyFrameRecord();
    child->ShowPage(nullptr);
    TVekFrame *oldFirst = ChildFrames.front();
    ChildFrames.insert(ChildFrames.begin(), child);
    oldFirst->PrevSplitBar = child->SplitBar;
    // The old first frame gives up the room for the new frame and its bar. With position 100, bar
    // size 4 and margin 10 the new frame gets 90 and the shift is 94, so the old one moves from 10
    // to 104.
    const int shift = position + BarSize - m;
    if (direction == 0)
        oldFirst->setGeometry(oldFirst->x(), oldFirst->y() + shift, oldFirst->width(),
                              std::max(oldFirst->height() - shift, 0));
    else
        oldFirst->setGeometry(oldFirst->x() + shift, oldFirst->y(), std::max(oldFirst->width() - shift, 0),
                              oldFirst->height());
    InnerPanel->Realign();
    for (TVekFrame *c : ChildFrames)
        c->UpdateSizeFromBounds();
}

void TVekFrame::splitLeaf(int direction, int position)
{
    const int m = InnerPanel->Margin();
    if (!ShowFramesOnly() && pageView_ && pageView_->Box())
        pageView_->Box()->setFocus();
    // Mode 2 means a top frame not yet divided. The first split fixes its direction, and
    // SetEdgeMode then hides the splitter for the other one, so later splits run the same way.
    if (EdgeMode() == 2) {
        SetEdgeMode(static_cast<std::uint8_t>(direction));
        SetAlignKind(direction == 0 ? TFrameRecord::FirstColumn : TFrameRecord::FirstRow);
    }
    // Children take the opposite mode: the rows of a column can be split into columns, and the
    // other way round.
    const std::uint8_t childMode = direction == 0 ? 1 : 0;
    auto *first = new TVekFrame(FrameSet(), InnerPanel);
    first->SetAlignKind(direction == 0 ? TFrameRecord::FirstRow : TFrameRecord::FirstColumn);
    SetAlign(first, direction == 0 ? TAlign::alTop : TAlign::alLeft);
    AttachChildFrame(first, m, position - m, m);
    first->SetEdgeMode(childMode);
    CreateSplitBar(first);
    first->ApplyFrameRecord();
    first->ShowPage(nullptr);

    auto *second = new TVekFrame(FrameSet(), InnerPanel);
    second->SetAlignKind(direction == 0 ? TFrameRecord::RestRow : TFrameRecord::RestColumn);
    SetAlign(second, TAlign::alClient);
    const int after = position + BarSize;
    AttachChildFrame(second, direction == 0 ? m : after, 0, direction == 0 ? after : m);
    second->SetEdgeMode(childMode);
    second->PrevSplitBar = first->SplitBar;
    second->ApplyFrameRecord();
    TVekpage *view = pageView_.data();
    // Cleared before the view is handed over, so that two frames do not refer to the same view.
    // The first frame has just been given an empty view of its own.
    pageView_ = nullptr;
    // The page the frame showed goes on in the second frame, in the record too: a frame set that shows frames
    // only keeps its pages there.
    second->FrameRecord.Page = std::exchange(FrameRecord.Page, -1);
    if (view)
        second->adoptPageView(view);
    else
        ShowErrorBox("Errore in creazione cornice, non c'\xe8 Vekpage.");
    // The list must be filled before the sizes are recorded, because UpdateSizeFromBounds counts
    // the parent's children.
    ChildFrames = {first, second};
    InnerPanel->Realign();
    for (TVekFrame *c : ChildFrames)
        c->UpdateSizeFromBounds();
}

void TVekFrame::SplitBarMoved(TWOxSplit *bar)
{
    TVekCustomFrameSet *fs = FrameSet();
    auto *target = qobject_cast<TVekFrame *>(bar->TargetControl());
    if (!target)
        return;
    // A frame dragged below the bar width in either dimension is taken as one to delete: with a
    // bar width of 8, a width of 5 asks for deletion and 8 is kept as a new size.
    if (target->width() >= BarWidth() && target->height() >= BarWidth()) {
        if (fs)
            fs->Modified = true;
        if (ChildFrames.empty())
            return;
        if (axisExtent(*ChildFrames.back()) < 20) {
            // The last frame was squeezed: the nearest wider frame before it (the first one excepted) gives
            // way; with none, the sizes stay as they are.
            for (std::size_t i = ChildFrames.size() - 1; i-- > 1;) {
                // With rows of 200, 120 and 10 the middle one drops to 90 and the last, which
                // fills the rest, grows to 40. With just two children the loop has no candidate.
                TVekFrame *c = ChildFrames[i];
                if (axisExtent(*c) > 50) {
                    if (c->EdgeMode() == 0)
                        c->resize(c->width() - 30, c->height());
                    else
                        c->resize(c->width(), c->height() - 30);
                    InnerPanel->Realign();
                    break;
                }
            }
        }
        for (TVekFrame *c : ChildFrames)
            c->UpdateSizeFromBounds();
        if (fs)
            if (auto *box = qobject_cast<TVekbox *>(fs->CurrentControl()))
                fs->DoRulerPosChanged(box);
        ResumeCaretTimer();
    } else if (!ReadOnly() || ShowFramesOnly()) {
        // Posted rather than done here, because the deletion also destroys the split bar whose
        // handler is still running.
        plat::postMessage(QPointer<QObject>(this), WM_DELETEFRAME, reinterpret_cast<std::intptr_t>(target), 0);
        if (fs)
            fs->Modified = true;
    }
    if (fs && fs->OnFrameSetChanged)
        fs->OnFrameSetChanged(this);
}

void TVekFrame::customEvent(QEvent *event)
{
    // The target travels as a plain number and is compared with the present children without being
    // dereferenced, as the frame may be gone when the message arrives.
    if (const plat::WindowMessage *m = plat::asMessage(event, WM_DELETEFRAME)) {
        // Only a child that is still one of ours is deleted.
        for (TVekFrame *child : ChildFrames)
            if (reinterpret_cast<std::intptr_t>(child) == m->wParam) {
                DeleteChildFrame(child);
                // The loop must end here, since DeleteChildFrame may have changed ChildFrames and
                // made the iterators invalid.
                break;
            }
        return;
    }
    TVekFramePanel::customEvent(event);
}

// A view showing a page of the document is saved without a question. One without a page has
// content that exists nowhere else, so the user is asked, but only if it was modified; on any
// answer but yes it is lost.
void TVekFrame::saveDeletedPage(TVekFrame *child)
{
    TVekpage *view = child->PageView();
    if (!view)
        return;
    if (view->ShownPage)
        child->SavePageViews();
    else if (view->Modified &&
             AskYesNo("Save deleted frame?\nIf you save, you shall reuse the page  in another frame set, or as a "
                      "single page. If not, frame will be lost.") == plat::IdYes)
        child->SavePageViews();
}

// With two children the frame becomes a leaf again and takes over the view of the one that
// remains. With more, the child is taken out and the others share the space. A child that has
// children itself is refused.
void TVekFrame::DeleteChildFrame(TVekFrame *child)
{
    if (std::find(ChildFrames.begin(), ChildFrames.end(), child) == ChildFrames.end())
        return;
    const auto refuse = [&](const char *message) {
        // The drag squeezed the frame almost to nothing, so a refusal makes it large enough to be
        // seen and grabbed again.
        child->resize(60, 60);
        InnerPanel->Realign();
        ShowInfoBox(message);
    };
    if (child->HasChildFrames()) {
        refuse("You should delete nested frames before!");
        return;
    }
    TVekCustomFrameSet *fs = FrameSet();
    Busy = true;
    QPointer<QWidget> remembered = QApplication::focusWidget();
    if (!ShowFramesOnly() && child->PageView() && child->PageView()->Box())
        child->PageView()->Box()->setFocus();
    // A focus widget inside the child dies with it. Forgetting it here sends the end of the method
    // to FocusCurrentBox, and the current control is dropped for the same reason.
    if (remembered && inside(remembered, child))
        remembered = nullptr;
    if (fs && fs->CurrentControl() && inside(fs->CurrentControl(), child))
        fs->SetCurrentControl(nullptr);

    if (ChildFrames.size() == 2) {
        TVekFrame *other = ChildFrames[0] == child ? ChildFrames[1] : ChildFrames[0];
        if (other->HasChildFrames()) {
            Busy = false;
            refuse("You should modify another frame before.");
            return;
        }
        saveDeletedPage(child);
        other->hide();
        TVekpage *view = other->pageView_.data();
        // The view has to leave the other frame before that frame is deleted, because Qt deletes
        // child widgets along with their parent.
        other->pageView_ = nullptr;
        adoptPageView(view);
        PopupMenu = other->PopupMenu;
        TablePopup = other->TablePopup;
        ChildFrames.clear();
        delete other->SplitBar.data();
        delete child->SplitBar.data();
        delete other;
        delete child;
        if (!ParentFrame()) {
            // The top frame is undivided again, so both edge splitters return, and it goes back to
            // the main page if it now shows another one. ShowPage replaces the view, so the
            // remembered widget can no longer be relied on.
            SetEdgeMode(2);
            TVektesto *main = fs ? pageOf(fs->LinkedVekset(), fs->MainPageNumber()) : nullptr;
            if (fs && PageObject() != main) {
                ShowPage(main);
                remembered = nullptr;
            }
        }
    } else {
        child->hide();
        if (child->SplitBar)
            child->SplitBar->hide();
        saveDeletedPage(child);
        const bool wasLast = child == ChildFrames.back();
        ChildFrames.erase(std::find(ChildFrames.begin(), ChildFrames.end(), child));
        for (TVekFrame *c : ChildFrames)
            if (c->PrevSplitBar == child->SplitBar)
                c->PrevSplitBar = nullptr;
        if (wasLast) {
            // The frame before takes the rest of the space, as the frame deleted did.
            TVekFrame *last = ChildFrames.back();
            last->SetAlignKind(child->FrameRecord.AlignKindValue);
            SetAlign(last, AlignOf(child));
            // No frame follows the new last one, so its bar has nothing left to divide.
            delete last->SplitBar.data();
        }
        // Deleted directly, so that the bar is gone before Realign; the deleteLater tied to the
        // frame's destruction would leave it in the layout until the event loop runs.
        delete child->SplitBar.data();
        delete child;
        InnerPanel->Realign();
        for (TVekFrame *c : ChildFrames)
            c->UpdateSizeFromBounds();
    }
    Busy = false;
    if (ShowFramesOnly()) {
        if (fs) {
            // Cleared first so that SelectFrame does not recolour the panel of the frame just
            // deleted.
            fs->SelectedFrame = nullptr;
            fs->SelectFrame(this);
        }
    } else if (!remembered) {
        if (fs) {
            fs->SetCurrentControl(nullptr);
            fs->FocusCurrentBox();
        }
    } else {
        remembered->setFocus();
    }
}

void TVekFrame::ReadFrameRecord(const TFrameNode &node)
{
    TVekCustomFrameSet *fs = FrameSet();
    // True just for the top frame: it sits on the frame set itself and has no parent frame.
    const bool underFrameSet = !ParentFrame() && fs && parentWidget() == fs;
    const TFrameRecord &read = node.Record;
    if (read.ParentId == -1 && !underFrameSet) {
        // A page's frame map loaded into a frame of another tree: the frame keeps its name and colours.
        FrameRecord.OwnId = read.OwnId;
        FrameRecord.AlignKindValue = read.AlignKindValue;
        FrameRecord.HasChildren = read.HasChildren;
        FrameRecord.Page = read.Page;
        FrameRecord.BorderWidth = read.BorderWidth;
        FrameRecord.SizeKindValue = read.SizeKindValue;
    } else {
        FrameRecord = read;
        // The kind settles both mode and alignment: rows get mode 1 and stack from the top,
        // columns get mode 0 and stack from the left, and the two rest kinds fill what is left.
        // The field is set directly, so UpdateEdges follows once after the switch.
        switch (read.AlignKindValue) {
        case TFrameRecord::FirstRow:
        case TFrameRecord::Row:
            edgeMode_ = 1;
            SetAlign(this, TAlign::alTop);
            break;
        case TFrameRecord::FirstColumn:
        case TFrameRecord::Column:
            edgeMode_ = 0;
            SetAlign(this, TAlign::alLeft);
            break;
        case TFrameRecord::RestRow:
            edgeMode_ = 1;
            SetAlign(this, TAlign::alClient);
            break;
        case TFrameRecord::RestColumn:
            edgeMode_ = 0;
            SetAlign(this, TAlign::alClient);
            break;
        default: break;
        }
        UpdateEdges();
    }
    ScrollBarMode = FrameRecord.Scroll == 1 ? 3 : 0;
    ApplyFrameRecord();
    if (underFrameSet) {
        // The top frame fills the frame set whatever alignment its record asked for.
        SetAlign(this, TAlign::alClient);
        FrameRecord.SetName("Pag" + std::to_string(fs->MainPageNumber()));
    }
    SplitBar = nullptr;
    int i = 0;
    for (const TFrameNode &childNode : node.Children) {
        auto *child = new TVekFrame(fs, InnerPanel);
        // The staggered places are temporary: the third child starts at 20, 20 with size 5. The
        // sizes from the records come in when ArrangeChildFrames runs.
        AttachChildFrame(child, i * 10, 5, i * 10);
        child->ReadFrameRecord(childNode);
        ChildFrames.push_back(child);
        // A rest frame takes what the others leave, so it has no bar of its own.
        if (child->FrameRecord.AlignKindValue != TFrameRecord::RestRow &&
            child->FrameRecord.AlignKindValue != TFrameRecord::RestColumn)
            CreateSplitBar(child);
        ++i;
    }
}

// Writes depth first, each frame before its children, after bringing page, parent and child flag
// up to date from the live tree. A stream error anywhere below gives false all the way up, and the
// records already written stay in the stream.
bool TVekFrame::WriteFrameRecord(plat::Stream &stream, int mode)
{
    try {
        // In frames-only mode the views hold no pages, so the recorded number is kept. Otherwise
        // it is -1 unless the view shows a page or, in mode 1, works on a registered copy, whose
        // number is then used.
        if (!ShowFramesOnly()) {
            std::int32_t page = -1;
            if (pageView_) {
                if (pageView_->ShownPage)
                    page = pageView_->ShownPage->Number;
                else if (mode == 1 && pageView_->WorkingCopy() && pageView_->WorkingCopy()->Registered)
                    page = pageView_->WorkingCopy()->Number;
            }
            FrameRecord.Page = page;
        }
        TVekFrame *parent = ParentFrame();
        FrameRecord.ParentId = parent ? parent->FrameRecord.OwnId : -1;
        FrameRecord.HasChildren = HasChildFrames() ? 1 : 0;
        stream.writeBytes(FrameRecord.Write());
        for (TVekFrame *child : ChildFrames)
            if (!child->WriteFrameRecord(stream, mode))
                return false;
        return true;
    } catch (const plat::StreamError &) {
        return false;
    }
}

// Loads each leaf from its recorded page number. A page that is gone or freed comes back as null,
// so that leaf gets an empty view.
void TVekFrame::ShowLeafPages()
{
    if (!HasChildFrames()) {
        ShowPage(pageOf(FrameSet() ? FrameSet()->LinkedVekset() : nullptr, FrameRecord.Page));
        return;
    }
    for (TVekFrame *child : ChildFrames)
        child->ShowLeafPages();
}

// Mode 1 replaces each leaf's view and paints just the background of its page; mode 2 loads the
// page into the view that is there. In frames-only mode the second pass loads nothing.
void TVekFrame::ShowLeafPagesMode(int mode)
{
    if (HasChildFrames()) {
        for (TVekFrame *child : ChildFrames)
            child->ShowLeafPagesMode(mode);
        return;
    }
    TVekCustomFrameSet *fs = FrameSet();
    TVektesto *page = pageOf(fs ? fs->LinkedVekset() : nullptr, FrameRecord.Page);
    if (mode == 1) {
        if (!fs || !fs->LinkedVekset())
            return;
        delete pageView_.data();
        makePageView();
        if (page)
            pageView_->ShowBackgroundOnly(*page);
    } else if (mode == 2 && pageView_ && !ShowFramesOnly()) {
        pageView_->ShowPage(page);
    }
}
