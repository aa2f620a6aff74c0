/*
 * Takes a clicked link to its target. DoLink sorts links by kind; FollowObjectLink handles pages,
 * addresses and files; FollowSpecialLink collects the situation into a TSpecialLinkState, lets
 * ActionForSpecial choose and carries out the choice on the editor or a separate window. A special
 * link can lead back into FollowObjectLink with its target, or into itself once page changes are
 * dropped. PageModified, DropPageChanges, HideMainWindow and AutoImport are optional callbacks,
 * tested before each call.
 */
#include "LinkFollower.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekPageModel.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/DesktopOpen.h"
#include "foundation/uMsgDir.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "textbox/uVekboxView.h"
#include "writer/shared/FileLinkDialog.h"
#include "writer/shared/LinkControls.h"
#include "writer/shared/SharedMainWindowModel.h"
#include "writer/shared/MainWindowServices.h"
#include "writer/shared/SeparateWindow.h"
#include "writer/shared/SeparateWindowModel.h"

#include <filesystem>

using namespace appshared;

namespace {

// An empty path, a folder and a check that fails all count as no file; nothing is thrown.
bool fileExists(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

void TLinkFollower::DoLink(QObject *control, TVekoggetto *link)
{
    TVekCustomFrameSet *editor = main_.Editor();
    // A disabled widget takes no mouse or key input, so a second click on the editor cannot start
    // another link while this one is followed, for instance while a dialog is open.
    editor->setEnabled(false);
    // The destructor enables the editor again on every way out, including the early return just
    // below and an exception.
    struct Enable {
        TVekCustomFrameSet *e;
        ~Enable() { e->setEnabled(true); }
    } enable{editor};
    if (!FollowsLinks(control))
        return;
    const bool pageView = qobject_cast<TVekpage *>(control) != nullptr;
    switch (ActionForLink(link->Kind, editor->ReadOnly(), pageView)) {
    case LinkAction::ObjectLink: FollowObjectLink(link, -1, control); break;
    case LinkAction::SpecialLink: FollowSpecialLink(link, control); break;
    case LinkAction::PageOwnSpecialLink: {
        // The cast relies on ActionForLink giving this action only when pageView is true. The
        // link's Subject is looked up in the page being worked on, and unless it is a special link
        // there, the click does nothing.
        TVektesto *page = static_cast<TVekpage *>(control)->WorkingPageText();
        if (TVekoggetto *own = page ? page->ObjectById(vek::Element(*link).Subject()) : nullptr;
            own && own->Kind == speclink)
            FollowSpecialLink(own, control);
        break;
    }
    case LinkAction::Nothing: break;
    case LinkAction::Unsupported: ShowInfoBox("Undefined or unsupported."); break;
    }
}

void TLinkFollower::FollowObjectLink(TVekoggetto *link, int anchor, QObject *control)
{
    if (!link)
        return;
    TVekCustomFrameSet *editor = main_.Editor();
    if (link->Kind == testoHtml) {
        // A page number has meaning only within its own document, so that document must be open
        // before the number is used. A link that belongs to no set is taken as part of the main
        // document.
        const std::string file = link->Set ? link->Set->VekFileName() : main_.mainVekset()->VekFileName();
        if (!main_.EnsureDocumentOpen(file))
            return;
        // A click in a frame set changes the page of that frame set; any other control changes the
        // main editor's.
        auto *frameSet = qobject_cast<TVekCustomFrameSet *>(control);
        (frameSet ? frameSet : editor)->SetMainPageNumber(static_cast<int>(link->Number));
        editor->Navigator.GotoAnchor(anchor);
    } else if (link->Kind == internetLink) {
        // The scheme decides: "pellio:" goes to the main window, "run:" and "prog:" to the program
        // launcher. Any other address opens on the desktop only in a read-only document; while
        // editing, the click does nothing.
        const std::string address = link->DisplayName();
        if (plat::startsWithText(address, "pellio:"))
            main_.OpenLinkAddress(plat::addressFromCp1252(address));
        else if (plat::startsWithText(address, "run:") || plat::startsWithText(address, "prog:"))
            main_.RunProgramLink(address, link);
        else if (editor->ReadOnly())
            OpenAddressOnDesktop(address);
    } else if (link->Kind == genLink) {
        main_.ShowFileLink(link);
    }
}

void TLinkFollower::FollowSpecialLink(TVekoggetto *link, QObject *control)
{
    TVekCustomFrameSet *editor = main_.Editor();
    TVekbox *box = LinkBoxOf(control);
    const vek::SpecialLink special(*link);
    const ObjectId targetId = special.Target();
    // The id is looked up in the link's own page if it has one, otherwise in the main document.
    // The result may be null, which hasTarget passes on to the decision.
    TVekoggetto *target =
        link->Page ? link->Page->ObjectById(targetId) : main_.mainVekset()->Objects().ObjectById(targetId);
    TSpecialLinkState s;
    s.kind = link->Subtype();
    s.mode = static_cast<int>(special.Mode());
    s.anchor = special.Anchor();
    s.hasTarget = target != nullptr;
    s.readOnly = editor->ReadOnly();
    s.hasBox = box != nullptr;
    // Without the callback the page counts as unmodified.
    s.pageModified = PageModified && PageModified();
    // False only when the click came from a frame set other than the main editor.
    s.clickedIsEditor = !qobject_cast<TVekCustomFrameSet *>(control) || control == editor;
    const int frames = static_cast<int>(special.TargetIs());
    const std::string name = special.WindowName();

    switch (ActionForSpecial(s)) {
    case SpecialAction::None: break;
    case SpecialAction::AskSavePage:
        // Starts over so that the state is collected afresh. PageModified must answer false after
        // the changes are dropped, or the same action could be chosen again without end.
        if (DropPageChanges && DropPageChanges())
            FollowSpecialLink(link, control);
        break;
    case SpecialAction::ShowInClicked:
        editor->Navigator.ShowInPageFrame(PageViewOfBox(box), target, s.anchor, frames);
        break;
    case SpecialAction::ShowInNamed: main_.ShowInNamedTarget(name, target, s.anchor, frames); break;
    case SpecialAction::ShowInSeparate:
        if (TFseparato *w = main_.FindOrCreateSeparateWindow(name)) {
            w->Panel1->hide();
            // The window's data is applied before the target is shown in it; the popup below is
            // also placed near the clicked box first.
            w->ApplyWindowData(link->LoadedPrimary(), name);
            w->ShowLinkTarget(nullptr, target, s.anchor, skNamed, frames);
        }
        break;
    case SpecialAction::ShowInNew:
        if (TFseparato *w = main_.FindOrCreateSeparateWindow(NewWindowName))
            w->ShowLinkTarget(nullptr, target, s.anchor, skMainSize, frames);
        break;
    case SpecialAction::ShowInPopup:
        if (TFseparato *w = main_.FindOrCreateSeparateWindow(PopupWindowName)) {
            w->ApplyWindowData(link->LoadedPrimary(), PopupWindowName);
            w->PlaceNearObject(box);
            w->ShowLinkTarget(nullptr, target, s.anchor, skPopup, frames);
        }
        break;
    // The target may be null here; FollowObjectLink then returns at once.
    case SpecialAction::FollowAsLink: FollowObjectLink(target, s.anchor, control); break;
    case SpecialAction::GotoAnchor: editor->Navigator.GotoAnchor(s.anchor); break;
    case SpecialAction::HideMainWindow:
        if (HideMainWindow)
            HideMainWindow();
        break;
    case SpecialAction::CloseWindow: main_.CloseSeparateWindow(name); break;
    case SpecialAction::KeywordSearch: main_.CercaKeyButtonClick(control); break;
    case SpecialAction::PreviousInOrder:
    case SpecialAction::NextInOrder: {
        // ActionForSpecial must choose these two actions only when hasBox was true, as box is used
        // untested.
        TVekPageModel *view = box->Page();
        TVektesto *page = view ? view->WorkingPageText() : nullptr;
        if (page && main_.EnsureDocumentOpen(main_.mainVekset()->VekFileName()))
            editor->SetMainPageNumber(s.kind == static_cast<int>(vek::SpecialAction::PreviousPage)
                                          ? page->PreviousInSequence()
                                          : page->NextInSequence());
        break;
    }
    case SpecialAction::AutoImport:
        if (AutoImport)
            AutoImport(link, control);
        break;
    }
}

void TLinkFollower::OpenAddress(const std::string &address,
                                const std::function<bool(const std::string &file)> &openOther)
{
    TVekset &document = *main_.mainVekset();
    TVekCustomFrameSet *editor = main_.Editor();
    std::string file;
    bool isThis = false;
    // The starting value -2 stands for an address that names no page, and leads to the cover page
    // below. A page of 0 or more is shown, and any other negative value leaves the view alone.
    int page = -2;
    if (!document.ParseDocumentAddress(address, file, isThis, page))
        return;
    ForgetMissingCdDrive(address);
    // openOther is asked only about an existing file that is not the current document; when it
    // answers false the page stays as it was.
    if (fileExists(file) && !isThis && !openOther(file))
        return;
    // An address naming a file that does not exist changes nothing, because its page number would
    // otherwise be applied to the document now open.
    if (file.empty() || fileExists(file) || isThis) {
        if (page >= 0) {
            // A page already on show is not set again.
            if (editor->MainPageNumber() != page)
                editor->SetMainPageNumber(page);
        } else if (page == -2 && editor->MainPageNumber() != document.CoverPage()) {
            editor->Navigator.ShowCoverPage();
        }
    }
}

void TLinkFollower::ShowFileLink(TVekoggetto *link, QWidget *parent)
{
    // A freed object is treated like a missing one.
    if (!link || link->IsFree())
        return;
    // Built even when a stored rule decides; it becomes visible only if the model asks for a
    // choice.
    TFFiles dialog(parent);
    dialog.LinkObject = link;
    dialog.HandleFileLink();
}
