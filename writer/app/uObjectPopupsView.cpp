/*
 * Builds the context menus of the page's controls, registers them with the editor host, and sets
 * their items just before they open. Each menu's aboutToShow leads to Prepare, which settles on
 * the control concerned, updates the link items, and then does the work common to all menus. The
 * constructor needs the editing object's menus to exist already, and it wires link items only if
 * the link commands do. What Prepare remembers about a related page is used later, when the item
 * is clicked.
 */
#include "writer/app/uObjectPopupsUi.h"

#include "document/VekKinds.h"
#include "document/VekRecords.h"
#include "document/uVekPageModel.h"
#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyVisual.h"
#include "pageview/uVekpage.h"
#include "textbox/uVekboxView.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/uEditingUi.h"
#include "writer/app/uLinkCommandsUi.h"

#include <QAction>
#include <QMenu>

using namespace writerapp;

namespace {

TPopupControl controlKind(QObject *control)
{
    // qobject_cast gives null for a null control, which therefore ends as Other.
    if (qobject_cast<TMyyMultimedia *>(control))
        return TPopupControl::Multimedia;
    if (qobject_cast<TMyyBelPanel *>(control))
        return TPopupControl::IconPanel;
    return TPopupControl::Other;
}

} // namespace

TObjectPopups::TObjectPopups(TMainForm &form) : QObject(&form), form_(form)
{
    TEditingUi &editing = form.Editing();
    QMenu *child = make(TPopupMenu::ChildFrame, "PopupMenuCorniceFiglia");
    EditFrameItem = child->addAction("&Edit frame...");
    make(TPopupMenu::SingleFrame, "PopupMenuCorniceUnica");
    make(TPopupMenu::Table, "PopupMenuTabella");
    RelatedSimpleItem = make(TPopupMenu::Simple, "PopupMenuSemplice")->addAction("&Go to related page...");
    RelatedInputItem = make(TPopupMenu::Input, "PopupMenuInput")->addAction("&Go to related page...");
    make(TPopupMenu::Floating, "PopupMenuFloating");
    make(TPopupMenu::Button, "PopupMenuButton");
    QMenu *header = make(TPopupMenu::Header, "PopupHeader");
    // The outer lambda runs the step through the window's Command; the flag chooses between header
    // (false) and footer (true).
    connect(header->addAction("Go to &header"), &QAction::triggered, this,
            [this] { form_.Command([this] { form_.Editing().GoToHeaderOrFooter(false); }); });
    connect(header->addAction("Go to &footer"), &QAction::triggered, this,
            [this] { form_.Command([this] { form_.Editing().GoToHeaderOrFooter(true); }); });
    QMenu *special = make(TPopupMenu::SpecialLink, "PopupSpecLink");
    SpecLinkPropertiesItem = special->addAction("&Link properties...");
    SpecLinkFollowItem = special->addAction("&Follow link");
    make(TPopupMenu::Spell, "PopupSpell");
    QMenu *general = make(TPopupMenu::GeneralLink, "PopupGenLink");
    GenLinkFollowItem = general->addAction("Follow lin&k");
    GenLinkEditFileItem = general->addAction("Edit file...");
    // Without link commands these items still exist, but clicking them does nothing.
    if (TLinkCommands *links = form.Links) {
        connect(SpecLinkPropertiesItem, &QAction::triggered, links, &TLinkCommands::Proprietcollegamento1Click);
        for (QAction *follow : {SpecLinkFollowItem, GenLinkFollowItem})
            connect(follow, &QAction::triggered, links, &TLinkCommands::SeguicollegamentoClick);
        connect(GenLinkEditFileItem, &QAction::triggered, links, &TLinkCommands::EditFileClick);
    }
    for (QAction *related : {RelatedSimpleItem, RelatedInputItem})
        connect(related, &QAction::triggered, this, [this] { GoToRelatedPage(); });

    QMenu *image = make(TPopupMenu::Image, "PopupMenuImmagine");
    ImageFollowItem = image->addAction("&Follow link");
    ImageDefineItem = image->addAction("&Define link...");
    ImageSpecialItem = image->addAction("D&efine special link...");
    image->addMenu(editing.QuickLinkMenus[2]);
    QMenu *zone = make(TPopupMenu::Zone, "PopupMenuZona");
    ZoneFollowItem = zone->addAction("&Follow link");
    ZoneDefineItem = zone->addAction("&Define link...");
    // The two zone actions belong to the link commands and are only shown here, so this class
    // connects no handler to them. Otherwise plain actions owned by the menu take their place, and
    // later code can use both pointers without a null test.
    if (form.Links) {
        ZoneSpecialItem = form.Links->DefCollSpecZone;
        ZoneAnchorItem = form.Links->Definiscicollancora1;
    } else {
        ZoneSpecialItem = new QAction("D&efine special link...", zone);
        ZoneAnchorItem = new QAction("Define link to last inserted anchor", zone);
    }
    zone->addAction(ZoneSpecialItem);
    zone->addAction(ZoneAnchorItem);
    zone->addMenu(editing.QuickLinkMenus[3]);
    // setChecked has no effect on an action that is not checkable, so this must come before the
    // first Prepare.
    for (QAction *a : {ImageDefineItem, ImageSpecialItem, ZoneDefineItem, ZoneSpecialItem})
        a->setCheckable(true);
    if (TLinkCommands *links = form.Links) {
        connect(ImageFollowItem, &QAction::triggered, links, &TLinkCommands::Segui1Click);
        connect(ImageDefineItem, &QAction::triggered, links, &TLinkCommands::LinkImmagineClick);
        connect(ImageSpecialItem, &QAction::triggered, links, &TLinkCommands::DefCollSpecImageClick);
        connect(ZoneFollowItem, &QAction::triggered, links, &TLinkCommands::SeguiCollZoneClick);
        connect(ZoneDefineItem, &QAction::triggered, links, &TLinkCommands::LinkZoneClick);
    }
    // The page-change menu prepares its slide item itself, then as the others.
    QMenu *pageChange = editing.PopupMenuChPag;
    // This menu is made by the editing object, not by make(), so its slot and its aboutToShow
    // connection are set by hand.
    menus_[static_cast<std::size_t>(TPopupMenu::PageChange)] = pageChange;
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
    };
    // Runs last because Menu() must find every slot in the table filled. Several kinds share one
    // menu: a comment, a Java object and a multimedia object all open Simple. With no editor host
    // nothing is registered.
    if (TInsiemeCornici *host = form.EditorHost())
        for (const auto &[kind, menu] : shown)
            host->SetPopup(kind, Menu(menu));
}

QMenu *TObjectPopups::make(TPopupMenu which, const char *name)
{
    auto *menu = new QMenu(&form_);
    menu->setObjectName(name);
    // The slot is filled here, so calling make() twice for one kind would replace the pointer
    // while the first menu lives on as the form's child.
    menus_[static_cast<std::size_t>(which)] = menu;
    // The control is looked up at each opening, since one menu serves many controls.
    connect(menu, &QMenu::aboutToShow, this, [this, which, menu] { Prepare(which, PopupComponentOf(menu)); });
    return menu;
}

TVekoggetto *TObjectPopups::RelatedObject() const
{
    // Only the control and an id are kept, not the object; the id is looked up in the control's
    // page text on every call. No control, no page text or id -1 gives null.
    TVektesto *page = relatedControl_ ? GetControlPageText(relatedControl_.data()) : nullptr;
    return page && relatedId_ != -1 ? page->ObjectById(relatedId_) : nullptr;
}

void TObjectPopups::GoToRelatedPage()
{
    // The target is looked up at the click, so nothing happens if it cannot be found by then.
    if (TVekoggetto *target = RelatedObject())
        form_.EditorDoLink(form_.EditorHost(), relatedControl_.data(), target);
}

void TObjectPopups::Prepare(TPopupMenu which, QObject *control)
{
    TInsiemeCornici *host = form_.EditorHost();
    if (host && (which == TPopupMenu::SpecialLink || which == TPopupMenu::GeneralLink)) {
        // Link menus concern the link that was clicked, so its box, when there is one, replaces
        // the control passed in.
        const TClickedLink &clicked = host->ClickedLink();
        if (clicked.Box)
            control = clicked.Box.data();
        // The link handlers run only after the menu opens, so the clicked link is handed over now.
        if (form_.Links)
            form_.Links->ClickedLink = clicked;
    }
    // The current control is a last resort, tried after the clicked box so that it cannot override
    // it.
    if (!control && host)
        control = host->CurrentControl();
    // In help mode the link items are left as they are; the common part still runs, with its own
    // help-mode test.
    if (!form_.HelpMode() && (which == TPopupMenu::Image || which == TPopupMenu::Zone))
        prepareLinkItems(control, which == TPopupMenu::Zone);
    prepareCommon(which, control);
}

void TObjectPopups::prepareLinkItems(QObject *control, bool zone)
{
    TVekoggetto *link = nullptr;
    if (zone) {
        // A control that is not a zone leaves the link null, and the items are then set as for a
        // zone without a link.
        if (auto *z = qobject_cast<TMyyZona *>(control))
            link = z->LinkObject();
        // An anchor number of -1 means none was inserted in this run, so there is nothing to link
        // to.
        ZoneAnchorItem->setEnabled(form_.Links && form_.Links->LastAnchorNumber() != -1);
    } else if (auto *picture = qobject_cast<TMyyImage *>(control)) {
        link = picture->UpdateHotLink();
    } else {
        // Not a picture: the image items keep the state of the previous opening.
        return;
    }
    // The second argument tests the link first, so Kind is never read through a null pointer.
    const TLinkItems items = LinkItemsFor(link != nullptr, link && link->Kind == speclink);
    QAction *follow = zone ? ZoneFollowItem : ImageFollowItem;
    follow->setEnabled(items.followEnabled);
    (zone ? ZoneDefineItem : ImageDefineItem)->setChecked(items.defineChecked);
    (zone ? ZoneSpecialItem : ImageSpecialItem)->setChecked(items.specialChecked);
}

void TObjectPopups::prepareCommon(TPopupMenu which, QObject *control)
{
    if (!form_.HelpMode()) {
        // One submenu of quick special links serves the three frame menus: it goes where the menu opens.
        if (const std::optional<int> at = QuickLinkIndex(which)) {
            QAction *quick = form_.Editing().QuickLinkMenus[4]->menuAction();
            // A Qt action can sit in several menus at once, so the submenu is taken out of all
            // three before it is put into the one opening.
            for (TPopupMenu frame : {TPopupMenu::ChildFrame, TPopupMenu::SingleFrame, TPopupMenu::Table})
                Menu(frame)->removeAction(quick);
            QMenu *menu = Menu(which);
            // The position counts the items without the submenu, which is why removal comes first.
            // Past the end, value() returns null and insertAction then appends.
            menu->insertAction(menu->actions().value(*at), quick);
        }
        if (which == TPopupMenu::ChildFrame) {
            auto *box = qobject_cast<TVekbox *>(control);
            TVekpage *view = box ? PageViewOfBox(box) : nullptr;
            // Both facts are passed on: whether the control is a text box at all, and whether its
            // page view has a NewText.
            EditFrameItem->setEnabled(EditFrameEnabled(box != nullptr, view && view->NewText));
        }
        if (which == TPopupMenu::Simple || which == TPopupMenu::Input) {
            auto *visual = qobject_cast<TMyyVisual *>(control);
            TVekoggetto *object = visual ? visual->Obj() : nullptr;
            // A control without an object gets the default-made result, so items from an earlier
            // opening do not linger.
            const TRelatedPageItems items =
                object ? RelatedPageItems(controlKind(control), object->Kind, object->Subtype(),
                                          object->Record.i32(rec::element::Subject))
                       : TRelatedPageItems{};
            // Both items are set from the one result, whichever of the two menus is opening.
            RelatedSimpleItem->setVisible(items.simpleShown);
            RelatedInputItem->setVisible(items.inputShown);
            relatedControl_ = items.simpleShown ? control : nullptr;
            // Kept for RelatedObject, which reads it when the item is clicked.
            relatedId_ = items.target;
        }
    }
    if (!control)
        return;
    // Also reached in help mode, so the editing object learns which control the menu belongs to
    // there too.
    form_.Editing().SetPopupControl(control);
    // The menu takes the keyboard: a text box that has the focus stops blinking under it.
    auto *widget = qobject_cast<QWidget *>(control);
    // The box searched for is the focus widget of the control's window, which need not be the
    // control itself. If the control is no widget, or the focus is not in a text box, the cast
    // gives null and no caret is touched.
    if (auto *box = qobject_cast<TVekbox *>(widget ? widget->window()->focusWidget() : nullptr))
        box->CaretMark()->SetBlinking(false);
}
