/*
 * Plays a document as a slide show in a dialog that has its own toolbar, document and page host.
 * The toolbar handlers act on the preview and on the pause flag kept by SlideShows(). A click in a
 * page enters through PreviewDoLink, which passes the link by its kind to FollowDemoLink or
 * FollowDemoSpecialLink; these turn pages here or call the main window's services. Targets sent
 * from outside come in through FindTarget and ShowInTarget. The preview shows pages of the
 * document that Vekset1 owns, so it has to be cleared before that document is swapped, emptied or
 * destroyed.
 */
#include "writer/app/u3demo.h"

#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/DesktopOpen.h"
#include "foundation/uMsgDir.h"
#include "pageview/uVekpage.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "textbox/uVekboxView.h"
#include "writer/app/DemoPlayerModel.h"
#include "writer/shared/LinkControls.h"
#include "writer/shared/SharedMainWindowModel.h"
#include "writer/shared/MainWindowServices.h"
#include "writer/shared/SeparateWindow.h"
#include "writer/shared/SeparateWindowModel.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

TFdemo::TFdemo(TMainFormServices &main, QWidget *parent)
    : QDialog(parent), Vekset1(std::make_unique<TVekset>()), main_(main)
{
    setWindowTitle("Demo");
    setObjectName("Fdemo");
    Vekset1->SetUndoDeep(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Main = new QToolBar("Main", this);
    Main->setObjectName("TopDock");
    Bplay = Main->addAction("Play", this, [this] { BplayClick(); });
    Bpause = Main->addAction("Pause", this, [this] { BpauseClick(); });
    Bpause->setCheckable(true);
    BStop = Main->addAction("Stop", this, [this] { BStopClick(); });
    Bback = Main->addAction("Back", this, [this] { BbackClick(); });
    Binizio = Main->addAction("Restart", this, [this] { BinizioClick(); });
    Main->addWidget(new QLabel(" Speed ", Main));
    TrackBar1 = new QSlider(Qt::Horizontal, Main);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(writerapp::kDemoSpeedMin, writerapp::kDemoSpeedMax);
    TrackBar1->setTickInterval(writerapp::kDemoSpeedTick);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(2);
    TrackBar1->setValue(writerapp::kDemoSpeedStart);
    // Connected only after the start value is set, because TrackBar1Change uses Preview, which is
    // still null at this point. The direct call at the end of the constructor hands the start
    // speed on instead.
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    Main->addWidget(TrackBar1);
    layout->addWidget(Main);

    Preview = new TVekframeSet(this);
    Preview->setObjectName("Preview");
    Preview->SetReadOnly(true);
    Preview->ActivePreviewOn = true;
    Preview->ShowNested = true;
    // The window's own link steps show the pages; the back history is kept on every slide step.
    Preview->SetAutoJump(false);
    Preview->Navigator.KeepHistory = true;
    Preview->SetLinkedVekset(Vekset1.get());
    Preview->OnDoLink = [this](QObject *control, TVekoggetto *link) { PreviewDoLink(control, link); };
    layout->addWidget(Preview, 1);
    TrackBar1Change();
    resize(640, 480);
}

TFdemo::~TFdemo()
{
    // The page host lets go of its page before the document it shows goes.
    Preview->Clear();
    Preview->SetLinkedVekset(nullptr);
    // Deleted by hand because Qt would destroy this child only in the base class destructor, which
    // runs after the members, Vekset1 among them, are already gone.
    delete Preview;
}

void TFdemo::enablePreview()
{
    Preview->setEnabled(true);
}

void TFdemo::bringToFront()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void TFdemo::BplayClick()
{
    enablePreview();
    SlideShows().Paused = false;
    // setChecked does not emit triggered, the signal the toolbar handlers are connected to, so
    // BpauseClick does not run from here and the flag has to be set separately.
    Bpause->setChecked(false);
    // Showing the page again starts its slide timer from the beginning.
    const int page = Preview->MainPageNumber();
    if (page >= 0) {
        // The page number is read before this call because Clear takes the page away. With a
        // negative number there is no page to show again, and only the pause state changes.
        Preview->Clear();
        Preview->SetMainPageNumber(page);
    }
}

void TFdemo::BpauseClick()
{
    enablePreview();
    // Qt flips a checkable action before it emits triggered, so the new state is read here: one
    // click pauses, the next resumes.
    SlideShows().Paused = Bpause->isChecked();
}

void TFdemo::BStopClick()
{
    enablePreview();
    // Stop ends the dialog with result 1; the links that end it use 0, so a caller can tell the
    // two apart.
    done(1);
}

void TFdemo::BbackClick()
{
    enablePreview();
    Preview->Navigator.GoBack();
}

void TFdemo::BinizioClick()
{
    enablePreview();
    Preview->Navigator.ShowCoverPage();
    SlideShows().Paused = false;
    Bpause->setChecked(false);
}

void TFdemo::TrackBar1Change()
{
    Preview->Navigator.SlideUnit = writerapp::DemoSlideUnit(TrackBar1->value());
}

// A non-empty name equal to the current one returns at once and leaves the page on show untouched;
// an empty name goes through the load each time. The preview is cleared before loading, so it
// stays blank after a failure. Success means that the document carries the requested name
// afterwards, not merely that nothing was thrown.
bool TFdemo::LoadDocument(const std::string &file)
{
    if (Vekset1->VekFileName() == file && !file.empty())
        return true;
    Preview->Clear();
    try {
        Vekset1->SetVekFileName(file);
    } catch (const std::exception &) {
        return false;
    }
    return Vekset1->VekFileName() == file;
}

void TFdemo::OpenDocumentLink(const std::string &address)
{
    std::string file;
    bool same = false;
    // The page value doubles as a code: 0 or more is a page number, -2 asks for the cover, and
    // another negative value leaves the page alone. A link to page 3 of the same document skips
    // the loading and only turns to page 3.
    int page = -2;
    if (!Vekset1->ParseDocumentLink(address, file, same, page))
        return;
    if (!same) {
        if (file.empty())
            Preview->Clear();
        else if (!LoadDocument(file))
            ShowInfoBox("u3demo");
    }
    if (page >= 0)
        Preview->SetMainPageNumber(page);
    else if (page == -2)
        Preview->Navigator.ShowCoverPage();
}

QObject *TFdemo::FindTarget(const std::string &name)
{
    if (name == TargetName)
        return Preview;
    return TVekFrameSetNavigator::FindFrameByName(Preview, name);
}

bool TFdemo::ShowInTarget(QObject *frame, TVekoggetto *object, int anchor, int mode, int frames)
{
    // No frame, a whole frame set or a separate window all lead to the main preview. A single
    // TVekFrame gets the object inside itself, without the window being raised. Here frames
    // switches nested frames off with 0 and on with 1, and other values keep the present setting.
    if (!frame || qobject_cast<TVekCustomFrameSet *>(frame) || qobject_cast<TFseparato *>(frame)) {
        if (frames == 0 || frames == 1)
            Preview->SetShowNested(frames == 1);
        if (object && object->Kind == testoHtml) {
            if (!LoadDocument(object->Set ? object->Set->VekFileName() : std::string()))
                ShowInfoBox("u3demo");
            Preview->SetMainPageNumber(static_cast<int>(object->Number));
            Preview->Navigator.GotoAnchor(anchor);
            bringToFront();
        } else if (object && object->Kind == internetLink) {
            if (object->IsDocumentLink()) {
                OpenDocumentLink(object->DisplayName());
                bringToFront();
            } else {
                OpenAddressOnDesktop(object->DisplayName());
                done(0);
            }
        }
    } else if (auto *inner = qobject_cast<TVekFrame *>(frame); inner && object) {
        LoadDocument(object->Set ? object->Set->VekFileName() : std::string());
        Preview->Navigator.ShowInFrame(inner, object, anchor, mode);
    }
    return true;
}

void TFdemo::PreviewDoLink(QObject *control, TVekoggetto *link)
{
    if (!link || !FollowsLinks(control))
        return;
    // Following a link can close this window or replace the view that was clicked. Both guarded
    // pointers turn null if their object is destroyed, so the control is enabled again only while
    // it and the window still exist.
    QPointer<TFdemo> self(this);
    QPointer<QWidget> clicked = qobject_cast<QWidget *>(control);
    if (clicked)
        clicked->setEnabled(false);
    switch (link->Kind) {
    case testoHtml:
    case internetLink:
    case zipLink:
    case genLink: FollowDemoLink(link, -1, control); break;
    case speclink: FollowDemoSpecialLink(link, control); break;
    // This kind only points at another object: its subject is looked up by id in the page being
    // worked on, and followed only if it is a special link.
    case shortObj:
        if (auto *view = qobject_cast<TVekpage *>(control)) {
            TVektesto *page = view->WorkingPageText();
            if (TVekoggetto *own = page ? page->ObjectById(vek::Element(*link).Subject()) : nullptr;
                own && own->Kind == speclink)
                FollowDemoSpecialLink(own, control);
        }
        break;
    default: ShowInfoBox("Undefined or unsupported.");
    }
    if (self && clicked)
        clicked->setEnabled(true);
}

void TFdemo::FollowDemoLink(TVekoggetto *link, int anchor, QObject *control)
{
    if (!link)
        return;
    if (link->Kind == testoHtml) {
        changingPage_ = true;
        // A control that is itself a frame set turns its own page; for other controls the main
        // preview does.
        auto *frameSet = qobject_cast<TVekCustomFrameSet *>(control);
        (frameSet ? frameSet : Preview)->SetMainPageNumber(static_cast<int>(link->Number));
        changingPage_ = false;
        Preview->Navigator.GotoAnchor(anchor);
    } else if (link->Kind == internetLink) {
        const std::string address = link->DisplayName();
        switch (writerapp::DemoAddressActionFor(address)) {
        case writerapp::DemoAddressAction::DocumentLink: OpenDocumentLink(address); break;
        case writerapp::DemoAddressAction::ProgramLink: main_.RunProgramLink(address, link); break;
        case writerapp::DemoAddressAction::Open:
        case writerapp::DemoAddressAction::AskFirst: OpenAddressOnDesktop(address); break;
        }
    } else if (link->Kind == genLink) {
        main_.ShowFileLink(link);
    }
}

void TFdemo::FollowDemoSpecialLink(TVekoggetto *link, QObject *control)
{
    TVekbox *box = LinkBoxOf(control);
    const vek::SpecialLink special(*link);
    const ObjectId targetId = special.Target();
    // The id is looked up among the objects of the link's own page, or among the document's
    // objects when the link belongs to no page.
    TVekoggetto *target = link->Page ? link->Page->ObjectById(targetId) : Vekset1->Objects().ObjectById(targetId);
    const int mode = static_cast<int>(special.Mode());
    const int anchor = special.Anchor();
    const int frames = static_cast<int>(special.TargetIs());
    const std::string name = special.WindowName();
    switch (special.Subtype()) {
    case vek::SpecialAction::Jump:
        // Mode 6 only moves to an anchor and so needs no target; the other modes stop here without
        // one. In mode 5, a target page numbered 4 with anchor 2 goes through FollowDemoLink,
        // which shows page 4 and then moves to anchor 2.
        if (!target && mode != 6)
            break;
        switch (mode) {
        case 0:
            if (box)
                Preview->Navigator.ShowInPageFrame(PageViewOfBox(box), target, anchor, frames);
            break;
        case 1: main_.ShowInNamedTarget(name, target, anchor, frames); break;
        case 2:
            if (TFseparato *w = main_.FindOrCreateSeparateWindow(name)) {
                w->Panel1->hide();
                w->ApplyWindowData(link->LoadedPrimary(), name);
                w->ShowLinkTarget(nullptr, target, anchor, skNamed, frames);
            }
            break;
        case 3:
            if (TFseparato *w = main_.FindOrCreateSeparateWindow(NewWindowName))
                w->ShowLinkTarget(nullptr, target, anchor, skMainSize, frames);
            break;
        case 4:
            // The popup is placed next to the clicked box, so without a box the step ends before a
            // window is created.
            if (!box)
                break;
            if (TFseparato *w = main_.FindOrCreateSeparateWindow(PopupWindowName)) {
                w->ApplyWindowData(link->LoadedPrimary(), PopupWindowName);
                w->PlaceNearObject(box);
                w->ShowLinkTarget(nullptr, target, anchor, skPopup, frames);
            }
            break;
        case 5: FollowDemoLink(target, anchor, control); break;
        case 6: Preview->Navigator.GotoAnchor(anchor); break;
        default: break;
        }
        break;
    case vek::SpecialAction::CloseWindow:
        // Anchor -2 closes the demo itself; with other values the main window closes the separate
        // window of that name.
        if (anchor == -2)
            done(0);
        else
            main_.CloseSeparateWindow(name);
        break;
    case vek::SpecialAction::KeywordsWindow: main_.CercaKeyButtonClick(this); break;
    case vek::SpecialAction::PreviousPage:
    case vek::SpecialAction::NextPage:
        // The neighbour is worked out from the page in the clicked box, but it is shown as the
        // preview's main page.
        if (TVekPageModel *view = box ? box->Page() : nullptr) {
            if (TVektesto *page = view->WorkingPageText())
                Preview->SetMainPageNumber(special.Subtype() == vek::SpecialAction::PreviousPage
                                               ? page->PreviousInSequence()
                                               : page->NextInSequence());
        }
        break;
    default: break;
    }
}

void TFdemo::closeEvent(QCloseEvent *event)
{
    Preview->Clear();
    Vekset1->New();
    QDialog::closeEvent(event);
}
