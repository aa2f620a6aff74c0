// The link commands that go through the link and special-links dialogs: links on the selection, on pictures and
// on click zones, link properties, following links, and quick special links to a page or the cover. The link
// buttons stay down exactly while the selection has a link: a click first puts them back, and only a real change
// of the link turns them again.
#include "writer/app/LinkCommands.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyVisual.h"
#include "platform/CommandMenus.h"
#include "platform/Prompter.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommandRules.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/pictures/PictureDialogs.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolBar>

#include <exception>

using namespace writerapp;

namespace {

void information(const std::string &text)
{
    plat::prompter().message({"", text, plat::MsgIcon::Information, plat::MsgButtons::Ok});
}

} // namespace

void TLinkCommands::buildDialogCommands()
{
    TEditingUi &ui = parts_.Editing();
    plat::CommandMenus &menus = frame_.CommandMenus();
    auto add = [&](const char *id, plat::Handler handler, std::function<plat::CommandState()> status = {}) {
        menus.Handle(id, std::move(handler), std::move(status));
        return menus.Action(id);
    };
    // The toggling buttons: Qt has turned them over before the handler runs; the handler decides.
    add("toolbar-format.link", PM_CALLS(LinkToolButtonClick));
    add("insert.link", PM_CALLS(LinkButtonClick));
    // The image toolbar's link button and the quick special links' "Cover" items are the editing side's.
    LinkImmagine = ui.LinkImmagine;
    add("toolbar-image.link-for-image", PM_CALLS(LinkImmagineButtonClick));
    for (const char *cover : {"insert.cover", "image.cover", "popup-image.cover", "popup-zone.cover"})
        add(cover, PM_CALLS(Copertina2Click));
    add("image.define-link", PM_CALLS(LinkImmagineClick));
    add("image.define-special-link", PM_CALLS(DefCollSpecImageClick));
    add("image.follow-link", PM_CALLS(Segui1Click));
    add("toolbar-image.link-zone", PM_CALLS(LinkZoneClick), [this] {
        TInsiemeCornici *host = window_.EditorHost();
        return plat::CommandState{window_.EditMode() && host && qobject_cast<TMyyZona *>(host->CurrentControl())};
    })->setToolTip("Link for click area / hot spot");
    Collegamentospeciale1 = add("insert.special-link", PM_CALLS(SpecialLinkSelection, false));
    Linktoshoppingcart1 = add("insert.link-to-shopping-cart", PM_CALLS(SpecialLinkSelection, true));
    // Hidden as the window is made, with the other web-site items; a cart link already in a document still opens
    // on the special-link dialog's cart tab.
    Linktoshoppingcart1->setVisible(false);
    Linktoexternalfile1 = add("insert.link-to-external-file", PM_CALLS(LinkOnTabClick, 1));
    Linktoembeddedfile1 = add("insert.link-to-embedded-file", PM_CALLS(LinkOnTabClick, 2));
    // "Cover" of the Insert menu's quick special links, which runs Copertina2Click through the editing handlers.
    Copertina2 = ui.QuickLinkMenus[0] ? ui.QuickLinkMenus[0]->actions().value(0) : nullptr;
    Proprietcollegamento2 = add("format.link-properties", PM_CALLS(Proprietcollegamento2Click));
    Seguicollegamentodoppioclic1 = add("format.follow-link-double-click", PM_CALLS(Seguicollegamentodoppioclic1Click));
}

void TLinkCommands::LinkToolButtonClick()
{
    QAction *button = parts_.Editing().LinkButton;
    setDown(button, !button->isChecked());
    LinkButtonClick();
}

void TLinkCommands::LinkImmagineButtonClick()
{
    LinkImmagine->setChecked(!LinkImmagine->isChecked());
    LinkImmagineClick();
}

void TLinkCommands::LinkOnTabClick(int tab)
{
    if (!window_.HelpMode())
        window_.Command([this, tab] { LinkSelection(tab); });
}

bool TLinkCommands::specialLink(int mode, TVekoggetto *link)
{
    return OpenDialog<SpecialLinkDialog>(window_.Dialogs(),
                                         {.Mode = mode,
                                          .Link = link,
                                          .ApplyLink = [this](TVekoggetto &made) { ApplyLink(&made); }});
}

TVekbox *TLinkCommands::currentTextBox() const
{
    TInsiemeCornici *host = window_.EditorHost();
    return host ? qobject_cast<TVekbox *>(host->CurrentControl()) : nullptr;
}

void TLinkCommands::setDown(QAction *button, bool state)
{
    if (!button)
        return;
    const QSignalBlocker quiet(button);
    button->setChecked(state);
}

bool TLinkCommands::LinkSelection(int tab)
{
    TVekbox *box = currentTextBox();
    if (!box || !box->Model().SelectionExists) {
        information(SelectBlockFirstText);
        return false;
    }
    QAction *button = parts_.Editing().LinkButton;
    bool result = false;
    if (button && button->isChecked()) {
        ApplyLink(nullptr);
        setDown(button, false);
        result = true;
    } else if (!CheckLowResources(true)) {
        TLinkRequest request;
        request.InitialTab = tab;
        request.OnLink = [this](TVekoggetto *target) { ApplyLink(target); };
        const TLinkDialogAnswer answer = OpenDialog<LinkDialog>(window_.Dialogs(), request);
        result = answer.Ok;
        // After a jump the new page refreshes every control itself.
        if (answer.Ok && answer.Jump == 0)
            setDown(button, true);
    }
    focusAndRefresh();
    return result;
}

void TLinkCommands::ApplyLink(TVekoggetto *target)
{
    TInsiemeCornici *host = window_.EditorHost();
    QObject *control = host ? host->CurrentControl() : nullptr;
    if (auto *box = qobject_cast<TVekbox *>(control); box && box->Model().SelectionExists) {
        TVekTextEditor(box->Model()).SetLink(target);
        window_.SetModified(true);
    } else if (auto *zone = qobject_cast<TMyyZona *>(control)) {
        zone->SetLinkObject(target);
        window_.SetModified(true);
    }
    if (target && target->Kind == testoHtml)
        parts_.Editing().AddRecentPageItem(target->Number);
    if (host && !host->ReadOnly())
        host->FocusCurrentBox();
}

void TLinkCommands::LinkButtonClick()
{
    if (window_.HelpMode())
        return;
    window_.Command([this] { LinkSelection(0); });
}

bool TLinkCommands::SpecialLinkSelection(bool cart)
{
    if (window_.HelpMode())
        return false;
    bool result = false;
    frame_.Widget().setEnabled(false);
    window_.Command([&] {
        TVekbox *box = currentTextBox();
        if (!box || !box->Model().SelectionExists) {
            frame_.Widget().setEnabled(true);
            information(SelectBlockFirstText);
            return;
        }
        QAction *button = parts_.Editing().LinkButton;
        if (button && button->isChecked()) {
            ApplyLink(nullptr);
            result = true;
        } else if (!CheckLowResources(true)) {
            frame_.Widget().setEnabled(true);
            result = specialLink(cart ? 5 : 0, nullptr);
        }
        // No dialog showed a page meanwhile: the button follows the new state here.
        if (result && button)
            setDown(button, !button->isChecked());
    });
    frame_.Widget().setEnabled(true);
    focusAndRefresh();
    return result;
}

TClickedLink TLinkCommands::takeClickedLink()
{
    TClickedLink clicked = ClickedLink;
    ClickedLink = {};
    return clicked;
}

void TLinkCommands::editSpecialLink(TVekoggetto *link)
{
    if (!link || window_.HelpMode() || CheckLowResources(true))
        return;
    TInsiemeCornici *host = window_.EditorHost();
    window_.Command([&] {
        // The dialog writes into the page's copy of the link: the page is stored with it when it is left.
        if (specialLink(2, link)) {
            if (host)
                host->SetModified();
            window_.SetModified(true);
        }
    });
    if (host && !host->ReadOnly())
        host->FocusCurrentBox();
}

void TLinkCommands::Proprietcollegamento1Click()
{
    TVekoggetto *link = takeClickedLink().Object();
    if (link && link->Kind == speclink)
        editSpecialLink(link);
}

void TLinkCommands::Proprietcollegamento2Click()
{
    TVekbox *box = currentTextBox();
    editSpecialLink(box ? TVekTextEditor(box->Model()).GetLink() : nullptr);
}

void TLinkCommands::Seguicollegamentodoppioclic1Click()
{
    if (window_.HelpMode() || frame_.UpdatingControls())
        return;
    TVekbox *box = currentTextBox();
    TVekoggetto *link = box ? TVekTextEditor(box->Model()).GetLink() : nullptr;
    if (!link)
        return;
    try {
        window_.Shared().EditorDoLink(window_.EditorHost(), box, link);
    } catch (const std::exception &) {
        // A link that cannot be followed leaves the page as it is.
    }
}

void TLinkCommands::SeguicollegamentoClick()
{
    const TClickedLink clicked = takeClickedLink();
    auto *textBox = qobject_cast<TVekbox *>(clicked.Box.data());
    // The identifier means something only in the page of the box it was clicked in, while that box lives.
    if (!textBox || !clicked.Object())
        return;
    try {
        textBox->FollowLink(clicked.Id);
    } catch (const std::exception &) {
        // A link that cannot be followed leaves the page as it is.
    }
}

void TLinkCommands::EditFileClick()
{
    const TClickedLink clicked = takeClickedLink();
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    // The identifier, not the object: storing the page below replaces the page's copies of its links.
    const ObjectId id = qobject_cast<TVekbox *>(clicked.Box.data()) ? clicked.Id : NoObject;
    parts_.Editing().RefreshCurrentPage();
    TVekoggetto *start = id != NoObject ? window_.Document().Objects().ObjectById(id) : nullptr;
    window_.Command([&] { OpenDialog<AlbumDialog>(window_.Dialogs(), {TAlbumRequest::FilesTab, start}); });
}

TMyyImage *TLinkCommands::linkPicture() const
{
    TInsiemeCornici *host = window_.EditorHost();
    QObject *control = host ? host->CurrentControl() : nullptr;
    if (auto *zone = qobject_cast<TMyyZona *>(control))
        return zone->Image();
    return qobject_cast<TMyyImage *>(control);
}

bool TLinkCommands::selectInBox(QWidget *control) const
{
    auto *visual = qobject_cast<TMyyVisual *>(control);
    TVekbox *box = visual ? visual->ParentBox() : nullptr;
    if (!box)
        return true;
    if (!box->SelectControl(control))
        return false;
    // The text that now holds the selection is what the link goes on.
    if (TInsiemeCornici *host = window_.EditorHost(); host && host->CurrentControl() != box)
        host->SetCurrentControl(box);
    return true;
}

void TLinkCommands::LinkImmagineClick()
{
    if (window_.HelpMode() || frame_.UpdatingControls())
        return;
    TMyyImage *image = linkPicture();
    if (!image)
        return;
    QPointer<TMyyImage> guard(image);
    TInsiemeCornici *host = window_.EditorHost();
    const int page = host->MainPageNumber();
    window_.Command([&] {
        if (!selectInBox(image))
            return;
        if (LinkSelection(0))
            setDown(LinkImmagine, !LinkImmagine->isChecked());
        if (guard && host->MainPageNumber() == page) {
            if (guard->isVisible() && guard->isEnabled())
                guard->setFocus();
            host->FocusCurrentBox();
        }
    });
}

void TLinkCommands::DefCollSpecImageClick()
{
    if (window_.HelpMode())
        return;
    TMyyImage *image = linkPicture();
    if (!image)
        return;
    QPointer<TMyyImage> guard(image);
    window_.Command([&] {
        TVekoggetto *link = image->UpdateHotLink();
        if (!selectInBox(image))
            return;
        if (link && link->Kind == speclink)
            specialLink(2, link);
        else
            setDown(LinkImmagine, specialLink(0, nullptr));
        if (guard) {
            try {
                guard->UpdateView();
            } catch (const std::exception &) {
                // A picture that cannot redraw keeps what it showed.
            }
        }
    });
}

void TLinkCommands::Segui1Click()
{
    auto *image = qobject_cast<TMyyImage *>(parts_.Editing().TakePopupControl());
    if (TInsiemeCornici *host = window_.EditorHost(); !image && host)
        image = qobject_cast<TMyyImage *>(host->CurrentControl());
    if (image)
        image->FollowHotLink();
}

void TLinkCommands::LinkZoneClick()
{
    TMyyZona *zone = currentZone();
    if (!zone || window_.HelpMode() || CheckLowResources(true))
        return;
    window_.Command([&] {
        TLinkRequest request;
        TVekoggetto *link = zone->LinkObject();
        if (link && link->Kind != speclink)
            request.StartObject = link;
        request.OnLink = [this](TVekoggetto *target) { ApplyLink(target); };
        OpenDialog<LinkDialog>(window_.Dialogs(), request);
    });
}

void TLinkCommands::SeguiCollZoneClick()
{
    auto *zone = qobject_cast<TMyyZona *>(parts_.Editing().TakePopupControl());
    if (!zone)
        zone = currentZone();
    if (zone)
        zone->FollowLink();
}

void TLinkCommands::QuickSpecialLink(int page)
{
    TInsiemeCornici *host = window_.EditorHost();
    if (!host || host->PageChanging || !host->CurrentControl())
        return;
    window_.Command([&] {
        if (auto *visual = qobject_cast<TMyyVisual *>(host->CurrentControl()); visual && !selectInBox(visual))
            return;
        TVekset &document = window_.Document();
        TVekoggetto *target = document.Objects().GetObject(testoHtml, page);
        if (!target || target->IsFree())
            return;
        TVekbox *box = currentTextBox();
        TVektesto *pageText = box ? box->Model().PageText : nullptr;
        std::unique_ptr<TVekoggetto> link = document.Objects().NewObject(speclink);
        link->InitNew();
        const vek::SpecialLinkEdit special(*link);
        special.SetSubtype(vek::SpecialAction::Jump);
        special.SetAnchor(-1);
        special.SetTargetIs(vek::TargetKind::Page);
        special.SetWindowName("");
        special.SetMode(vek::WindowMode::Replace);
        special.SetTarget(pageText ? target->IsContainedIn(pageText) : target->Id());
        if (TVekoggetto *registered = document.Objects().Register(std::move(link), -1))
            ApplyLink(registered);
    });
}

void TLinkCommands::Copertina2Click()
{
    QuickSpecialLink(window_.Document().CoverPage());
}
