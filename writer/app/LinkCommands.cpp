/*
 * Connects link menu items to their handlers and carries out the commands for a link made from
 * selected text, a paragraph linked to the next page, and special links on the current click zone.
 * Each handler looks up the editor host's current control afresh; a control of the wrong kind ends
 * the command, with a problem box for the zone commands. New link objects are registered in the
 * document before text or a zone is pointed at them. The last anchor number, set from outside,
 * decides whether the anchor item is enabled.
 */
#include "writer/app/LinkCommands.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "platform/CommandMenus.h"
#include "platform/Prompter.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommandRules.h"

#include <QAction>
#include <QMenu>

#include <exception>

using namespace writerapp;

namespace {

void Information(const std::string &text)
{
    plat::prompter().message({"", text, plat::MsgIcon::Information, plat::MsgButtons::Ok});
}

} // namespace

TLinkCommands::TLinkCommands(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts)
    : QObject(&frame.Widget()), window_(window), frame_(frame), parts_(parts)
{
    auto add = [&](const char *id, plat::Handler handler) {
        frame.CommandMenus().Handle(id, std::move(handler));
        return frame.CommandMenus().Action(id);
    };
    Collegamentoautoreferente1 = add("insert.autoreferenced-link", PM_CALLS(Collegamentoautoreferente1Click));
    Linktofollowingpage1 = add("insert.link-to-following-page", PM_CALLS(Linktofollowingpage1Click));
    // The zone items live on the zone pop-up, not in the Insert menu; the anchor link waits for an anchor.
    DefCollSpecZone = add("popup-zone.define-special-link", PM_CALLS(DefCollSpecZoneClick));
    Definiscicollancora1 = frame.CommandMenus().Action("popup-zone.define-link-to-last-inserted-anchor");
    // The state callback reads lastAnchor_ each time it is asked, so 0 is already a usable anchor
    // and only the initial -1 or another negative number disables the item.
    frame.CommandMenus().Handle("popup-zone.define-link-to-last-inserted-anchor", PM_CALLS(Definiscicollancora1Click),
                                [this] { return plat::CommandState{lastAnchor_ >= 0}; });
    // Takes actions and menus from parts_.Editing(), so the editing side must have made them
    // before this object is constructed.
    buildDialogCommands();
}

void TLinkCommands::SetLastAnchorNumber(int number)
{
    lastAnchor_ = number;
    // Switches the item at once, by the same test as the state callback, so the two cannot
    // disagree.
    Definiscicollancora1->setEnabled(number >= 0);
}

TMyyZona *TLinkCommands::currentZone() const
{
    TInsiemeCornici *host = window_.EditorHost();
    return host ? qobject_cast<TMyyZona *>(host->CurrentControl()) : nullptr;
}

void TLinkCommands::focusAndRefresh()
{
    TInsiemeCornici *host = window_.EditorHost();
    // A read-only host is not given the focus, but the text controls are refreshed in either case.
    if (host && !host->ReadOnly())
        host->FocusCurrentBox();
    parts_.Editing().UpdateTextControls();
}

void TLinkCommands::Collegamentoautoreferente1Click()
{
    if (window_.HelpMode())
        return;
    window_.Command([this] {
        TInsiemeCornici *host = window_.EditorHost();
        auto *box = host ? qobject_cast<TVekbox *>(host->CurrentControl()) : nullptr;
        if (!box)
            return;
        try {
            // The address is the text as typed; following it later asks first like every outside link.
            const std::string address = TVekTextEditor(box->Model()).GetSelText();
            // Leaves before an object is registered, so an empty selection adds no unused link to
            // the document.
            if (address.empty() || !box->Model().SelectionExists)
                return;
            TVekoggetto *link =
                window_.Document().Objects().Register(TVeksetEditor(window_.Document()).NewLinkObject(address), -1);
            if (link)
                TVekTextEditor(box->Model()).SetLink(link);
        } catch (const std::exception &) {
            // A link that cannot be made leaves the text as it was.
        }
        focusAndRefresh();
    });
}

void TLinkCommands::Linktofollowingpage1Click()
{
    if (CheckLowResources(true))
        return;
    window_.Command([this] {
        TInsiemeCornici *host = window_.EditorHost();
        auto *box = host ? qobject_cast<TVekbox *>(host->CurrentControl()) : nullptr;
        if (!box)
            return;
        TVekset &document = window_.Document();
        int page = FollowingPage(host->MainPageNumber(), document.CoverPage(), document.Objects().SlotCount(testoHtml),
                                 [&document](int p) {
                                     TVekoggetto *o = document.Objects().GetObject(testoHtml, p);
                                     // A slot without an object is treated like a deleted page and
                                     // skipped.
                                     return !o || o->IsFree();
                                 });
        if (page < 0) {
            Information(NoFollowingPageText());
            // The command goes on after the box and aims the paragraph at page slot 0; nothing is
            // inserted when that slot has no object.
            page = 0;
        }
        TVekoggetto *target = document.Objects().GetObject(testoHtml, page);
        if (!target)
            return;
        TVektesto *pageText = box->Model().PageText;
        // Text names a link by an identifier that belongs to its page, so the target is asked for
        // the one it has in this box's page. A box without page text uses the object's own Id.
        // QuickSpecialLink makes the same choice.
        const ObjectId id = pageText ? target->IsContainedIn(pageText) : target->Id();
        TVekTextEditor(box->Model()).InsertLinkParagraph(ContinueText, id);
        focusAndRefresh();
    });
}

TMyyZona *TLinkCommands::zoneOrProblem(const char *problem) const
{
    if (window_.HelpMode())
        return nullptr;
    // Help mode returned above without a box, so callers simply stop on null: the user has been
    // told whatever there is to tell.
    TMyyZona *zone = currentZone();
    if (!zone)
        Information(problem);
    return zone;
}

void TLinkCommands::DefCollSpecZoneClick()
{
    TMyyZona *zone = zoneOrProblem(ZoneProblem2Text);
    if (!zone)
        return;
    TVekoggetto *link = zone->LinkObject();
    // Mode 2 edits the special link already there; mode 0 makes a new one, which also replaces an
    // ordinary link on the zone once ApplyLink receives it.
    if (link && link->Kind == speclink)
        specialLink(2, link);
    else
        specialLink(0, nullptr);
}

void TLinkCommands::Definiscicollancora1Click()
{
    TMyyZona *zone = zoneOrProblem(ZoneProblem3Text);
    if (!zone)
        return;
    TVekset &document = window_.Document();
    std::unique_ptr<TVekoggetto> link = document.Objects().NewObject(speclink);
    link->InitNew();
    // The setters write through to the object, so every field is filled in before Register takes
    // ownership and leaves the local pointer empty.
    const vek::SpecialLinkEdit jump(*link);
    // The number is not tested here: the item being disabled below 0 is what keeps -1 out of the
    // link.
    jump.SetAnchor(lastAnchor_);
    jump.SetSubtype(vek::SpecialAction::Jump);
    jump.SetMode(vek::WindowMode::Anchor);
    // The reverse of QuickSpecialLink, which sets the anchor to -1 and gives a real page as
    // target.
    jump.SetTarget(-1);
    if (TVekoggetto *registered = document.Objects().Register(std::move(link), -1))
        zone->SetLinkObject(registered);
    window_.SetModified(true);
}
