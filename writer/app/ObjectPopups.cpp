/*
 * Collects the pop-ups once, connects their aboutToShow to Prepare and registers them with the
 * page host by kind of control. When a menu is about to open, Prepare settles which control it is
 * for, sets the link items of the picture and zone menus, then does the part common to the menus
 * and hands the control to the editing part for the commands. The related-page target is held
 * between opening and click as a guarded control pointer and an object id, and is looked up again
 * at the click.
 */
#include "writer/app/ObjectPopups.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekPageModel.h"
#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyVisual.h"
#include "pageview/uVekpage.h"
#include "platform/CommandMenus.h"
#include "textbox/uVekboxView.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommands.h"

#include <QAction>
#include <QMenu>

#include <utility>

using namespace writerapp;

namespace {

// Sorts a control by its class; a null control or one of another class gives Other, as
// qobject_cast then yields null.
TPopupControl controlKind(QObject *control)
{
    if (qobject_cast<TMyyMultimedia *>(control))
        return TPopupControl::Multimedia;
    if (qobject_cast<TMyyBelPanel *>(control))
        return TPopupControl::IconPanel;
    return TPopupControl::Other;
}

} // namespace

// The frame's widget is the Qt parent and deletes this object with itself. Window, frame and parts
// are held as references, so they must live at least as long.
TObjectPopups::TObjectPopups(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts)
    : QObject(&frame.Widget()), window_(window), frame_(frame), parts_(parts)
{
    TEditingUi &editing = parts.Editing();
    plat::CommandMenus &menus = frame.CommandMenus();
    // The pop-ups and their items are the command table's; the commands run through their objects.
    make(TPopupMenu::ChildFrame, "ChildFrame", "PopupMenuCorniceFiglia");
    make(TPopupMenu::SingleFrame, "SingleFrame", "PopupMenuCorniceUnica");
    make(TPopupMenu::Table, "Table", "PopupMenuTabella");
    make(TPopupMenu::Simple, "Simple", "PopupMenuSemplice");
    make(TPopupMenu::Input, "Input", "PopupMenuInput");
    make(TPopupMenu::Floating, "Floating", "PopupMenuFloating");
    make(TPopupMenu::Button, "Button", "PopupMenuButton");
    // The spelling pop-up gets its items (the word's suggestions) as it opens.
    auto *spell = new QMenu(&frame_.Widget());
    spell->setObjectName("PopupSpell");
    adopt(TPopupMenu::Spell, spell);
    make(TPopupMenu::Header, "Header", "PopupHeader");
    make(TPopupMenu::SpecialLink, "SpecialLink", "PopupSpecLink");
    make(TPopupMenu::GeneralLink, "GeneralLink", "PopupGenLink");
    make(TPopupMenu::Image, "Image", "PopupMenuImmagine");
    make(TPopupMenu::Zone, "Zone", "PopupMenuZona");

    // The prepare functions use several of these pointers without a null check, so the ids must
    // match those of the command table.
    EditFrameItem = menus.Action("popup-child-frame.edit-frame");
    RelatedSimpleItem = menus.Action("popup-simple.go-to-related-page");
    RelatedInputItem = menus.Action("popup-input.go-to-related-page");
    for (const char *related : {"popup-simple.go-to-related-page", "popup-input.go-to-related-page"})
        menus.Handle(related, PM_CALLS(GoToRelatedPage));
    // One pass for the header item and one for the footer item. The state lambda captures footer
    // by value because it runs long after the loop variable is gone, and it looks for the page
    // afresh each time.
    for (const bool footer : {false, true})
        menus.Handle(footer ? "popup-header.go-to-footer" : "popup-header.go-to-header",
                     AsWindowCommand(window_, PM_CALLS(parts_.Editing().GoToHeaderOrFooter, footer)), [this, footer] {
                         return plat::CommandState{parts_.Editing().HeaderOrFooterPage(footer) != nullptr};
                     });
    SpecLinkPropertiesItem = menus.Action("popup-special-link.link-properties");
    SpecLinkFollowItem = menus.Action("popup-special-link.follow-link");
    GenLinkFollowItem = menus.Action("popup-general-link.follow-link");
    GenLinkEditFileItem = menus.Action("popup-general-link.edit-file");
    ImageFollowItem = menus.Action("popup-image.follow-link");
    ImageDefineItem = menus.Action("popup-image.define-link");
    ImageSpecialItem = menus.Action("popup-image.define-special-link");
    ZoneFollowItem = menus.Action("popup-zone.follow-link");
    ZoneDefineItem = menus.Action("popup-zone.define-link");
    ZoneSpecialItem = menus.Action("popup-zone.define-special-link");
    ZoneAnchorItem = menus.Action("popup-zone.define-link-to-last-inserted-anchor");
    // An action shows a check mark only if it is checkable, and prepareLinkItems relies on
    // setChecked to mark the kind of link.
    for (QAction *a : {ImageDefineItem, ImageSpecialItem, ZoneDefineItem, ZoneSpecialItem})
        a->setCheckable(true);
    if (TLinkCommands *links = parts.LinkPart()) {
        menus.Handle("popup-special-link.link-properties", PM_CALLS(links->Proprietcollegamento1Click));
        menus.Handle("popup-special-link.follow-link", PM_CALLS(links->SeguicollegamentoClick));
        menus.Handle("popup-general-link.follow-link", PM_CALLS(links->SeguicollegamentoClick));
        menus.Handle("popup-general-link.edit-file", PM_CALLS(links->EditFileClick));
        menus.Handle("popup-image.follow-link", PM_CALLS(links->Segui1Click));
        menus.Handle("popup-image.define-link", PM_CALLS(links->LinkImmagineClick));
        menus.Handle("popup-image.define-special-link", PM_CALLS(links->DefCollSpecImageClick));
        menus.Handle("popup-zone.follow-link", PM_CALLS(links->SeguiCollZoneClick));
        menus.Handle("popup-zone.define-link", PM_CALLS(links->LinkZoneClick));
    }
    // The page-change menu prepares its slide item itself, then as the others.
    QMenu *pageChange = editing.PopupMenuChPag;
    menus_[static_cast<std::size_t>(TPopupMenu::PageChange)] = pageChange;
    // Qt runs slots in the order they were connected, so a slot joined to this menu earlier has
    // finished before Prepare starts.
    connect(pageChange, &QMenu::aboutToShow, this,
            [this, pageChange] { Prepare(TPopupMenu::PageChange, PopupComponentOf(pageChange)); });

    // The page host shows these for the controls of its kinds.
    const std::pair<TFramePopup, TPopupMenu> shown[] = {
        {TFramePopup::FrameChild, TPopupMenu::ChildFrame},
        {TFramePopup::Frame, TPopupMenu::SingleFrame},
        {TFramePopup::Table, TPopupMenu::Table},
        {TFramePopup::TableChild, TPopupMenu::Table},
        {TFramePopup::Comment, TPopupMenu::Simple},
        {TFramePopup::Java, TPopupMenu::Simple},
        {TFramePopup::Multimedia, TPopupMenu::Simple},
        {TFramePopup::Input, TPopupMenu::Input},
        {TFramePopup::Din, TPopupMenu::Input},
        {TFramePopup::FormStart, TPopupMenu::Input},
        {TFramePopup::Floating, TPopupMenu::Floating},
        {TFramePopup::Button, TPopupMenu::Button},
        {TFramePopup::SpecLink, TPopupMenu::SpecialLink},
        {TFramePopup::Spell, TPopupMenu::Spell},
        {TFramePopup::GenLink, TPopupMenu::GeneralLink},
        {TFramePopup::Image, TPopupMenu::Image},
        {TFramePopup::MapZone, TPopupMenu::Zone},
        // A right click on a header or footer shown with an editable page, or on a locked object.
        {TFramePopup::Inactive, TPopupMenu::Header},
    };
    // Must come after the menus are made, since Menu() only reads the array. Several kinds may
    // share one menu: Comment, Java and Multimedia all open the simple one. Without a page host
    // nothing is registered.
    if (TInsiemeCornici *host = window.EditorHost())
        for (const auto &[kind, menu] : shown)
            host->Menus.SetPopup(kind, Menu(menu));
}

QMenu *TObjectPopups::make(TPopupMenu which, const char *tableName, const char *name)
{
    QMenu *menu = frame_.CommandMenus().Popup(tableName);
    menu->setObjectName(name);
    adopt(which, menu);
    return menu;
}

// The enum value is the index into menus_, which has 14 places, so a further TPopupMenu value
// needs a larger array. The control is asked for at each opening, because one menu serves many
// controls.
void TObjectPopups::adopt(TPopupMenu which, QMenu *menu)
{
    menus_[static_cast<std::size_t>(which)] = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, which, menu] { Prepare(which, PopupComponentOf(menu)); });
}

TVekoggetto *TObjectPopups::RelatedObject() const
{
    // The QPointer reads null once the control is destroyed, and the id is resolved in the
    // control's page at the moment of use, so no pointer to the target object is kept between
    // opening and click.
    TVektesto *page = relatedControl_ ? GetControlPageText(relatedControl_.data()) : nullptr;
    return page && relatedId_ != -1 ? page->ObjectById(relatedId_) : nullptr;
}

void TObjectPopups::GoToRelatedPage()
{
    // A target is found only while relatedControl_ is alive, so the pointer passed on below is not
    // null.
    if (TVekoggetto *target = RelatedObject())
        window_.Shared().EditorDoLink(window_.EditorHost(), relatedControl_.data(), target);
}

void TObjectPopups::Prepare(TPopupMenu which, QObject *control)
{
    TInsiemeCornici *host = window_.EditorHost();
    // For the link menus the recorded box replaces the control passed in; this comes before the
    // fallback to the current control, which would otherwise be used when the caller passes null.
    if (host && (which == TPopupMenu::SpecialLink || which == TPopupMenu::GeneralLink)) {
        const TClickedLink &clicked = host->Menus.ClickedLink();
        if (clicked.Box)
            control = clicked.Box.data();
        // Passed on even when the record has no box, so that the link commands do not go on with
        // the link of an earlier opening.
        if (parts_.LinkPart())
            parts_.LinkPart()->ClickedLink = clicked;
    }
    if (!control && host)
        control = host->CurrentControl();
    // In help mode the link items keep the state they had, while the common part below still runs.
    if (!window_.HelpMode() && (which == TPopupMenu::Image || which == TPopupMenu::Zone))
        prepareLinkItems(control, which == TPopupMenu::Zone);
    prepareCommon(which, control);
}

void TObjectPopups::prepareLinkItems(QObject *control, bool zone)
{
    TVekoggetto *link = nullptr;
    if (zone) {
        if (auto *z = qobject_cast<TMyyZona *>(control))
            link = z->LinkObject();
        // The anchor item depends on the last anchor number alone, with -1 meaning none, and not
        // on whether the zone has a link. For a control that is no zone, link stays null and the
        // zone's other items are disabled and unchecked.
        ZoneAnchorItem->setEnabled(parts_.LinkPart() && parts_.LinkPart()->LastAnchorNumber() != -1);
    } else if (auto *picture = qobject_cast<TMyyImage *>(control)) {
        link = picture->UpdateHotLink();
    } else {
        // The picture menu on a control that is no picture leaves its items as they were.
        return;
    }
    // A special link gives follow enabled, define unchecked and special checked; no link gives
    // false for all three. The second argument tests link first because it may be null.
    const TLinkItems items = LinkItemsFor(link != nullptr, link && link->Kind == speclink);
    QAction *follow = zone ? ZoneFollowItem : ImageFollowItem;
    follow->setEnabled(items.followEnabled);
    (zone ? ZoneDefineItem : ImageDefineItem)->setChecked(items.defineChecked);
    (zone ? ZoneSpecialItem : ImageSpecialItem)->setChecked(items.specialChecked);
}

void TObjectPopups::prepareCommon(TPopupMenu which, QObject *control)
{
    if (!window_.HelpMode()) {
        // One submenu of quick special links serves the three frame menus: it goes where the menu opens.
        if (const std::optional<int> at = QuickLinkIndex(which)) {
            // The submenu is taken out of all three menus first, the one now opening included, so
            // that the index counts the other items only. Otherwise, on a second opening of the
            // table menu, it could itself be the item at index 10 that it should go before.
            QAction *quick = parts_.Editing().QuickLinkMenus[4]->menuAction();
            for (TPopupMenu frame : {TPopupMenu::ChildFrame, TPopupMenu::SingleFrame, TPopupMenu::Table})
                Menu(frame)->removeAction(quick);
            QMenu *menu = Menu(which);
            // If the menu has too few items, value() gives null and insertAction then appends the
            // submenu at the end.
            menu->insertAction(menu->actions().value(*at), quick);
        }
        if (which == TPopupMenu::ChildFrame) {
            auto *box = qobject_cast<TVekbox *>(control);
            TVekpage *view = box ? PageViewOfBox(box) : nullptr;
            // A control that is no text box leaves the item enabled, and so does a text box
            // without a page view.
            EditFrameItem->setEnabled(EditFrameEnabled(box != nullptr, view && view->NewText));
        }
        if (which == TPopupMenu::Simple || which == TPopupMenu::Input) {
            auto *visual = qobject_cast<TMyyVisual *>(control);
            TVekoggetto *object = visual ? visual->Obj() : nullptr;
            // Only a page element names what it refers to; a control of any other kind leads nowhere.
            const std::int32_t related =
                object && object->Kind == shortObj ? vek::Element(*object).Subject() : NoObject;
            // For a multimedia control whose page element is a reference to object 42, the target
            // is 42 and both menus show the item; an icon panel shows it in the simple menu only.
            // Without an object the default hides both.
            const TRelatedPageItems items =
                object ? RelatedPageItems(controlKind(control), object->Kind, object->Subtype(), related)
                       : TRelatedPageItems{};
            // Like every item that changes the document's pages, they are offered in edit mode only.
            RelatedSimpleItem->setVisible(items.simpleShown && window_.EditMode());
            RelatedInputItem->setVisible(items.inputShown && window_.EditMode());
            // inputShown is set only together with simpleShown, so this one test serves both
            // menus. Control and id are rewritten at each opening outside help mode, which clears
            // what an earlier opening left.
            relatedControl_ = items.simpleShown ? control : nullptr;
            relatedId_ = items.target;
        }
    }
    // From here on the work is done in help mode too. Without a control the editing part is not
    // told of a new one.
    if (!control)
        return;
    parts_.Editing().SetPopupControl(control);
    // The menu takes the keyboard: a text box that has the focus stops blinking under it.
    auto *widget = qobject_cast<QWidget *>(control);
    // This asks for the focus widget of the whole window, which need not be the control the menu
    // opened on.
    if (auto *box = qobject_cast<TVekbox *>(widget ? widget->window()->focusWidget() : nullptr))
        box->CaretMark()->SetBlinking(false);
}
