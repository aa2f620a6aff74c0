/*
 * Walks the menu set once at construction, binds a command to each row that is not a separator and
 * hands the finished menus to the host. Two lookups stay behind: one from kind to menu, one from
 * item to its actions. A choice, other than full screen, arrives in follow with the item and its
 * menu; follow finds the object the menu was shown for at that moment and either acts on it or
 * calls one of the window's handlers. The special-link menu differs: PopupLink leaves its target
 * as properties on the menu, and follow reads them back.
 */
#include "u3ReaderPopups.h"

#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyVisual.h"
#include "textbox/uVekboxView.h"

#include "platform/CommandMenus.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

using Item = TReaderPopupItem;

namespace {

// The text box and the link a special-link menu was shown for.
constexpr const char *PopupLinkBox = "popupLinkBox";
constexpr const char *PopupLinkId = "popupLinkId";

} // namespace

TReaderPopups::TReaderPopups(QWidget *parent, TVekCustomFrameSet *host, plat::CommandMenus &menus, QAction *resize,
                             TReaderPopupHandlers handlers)
    : QObject(parent), host_(host), resize_(resize), handlers_(std::move(handlers))
{
    for (const TReaderPopupMenu &spec : ReaderPopupSet()) {
        QMenu *menu = menus.Popup(spec.name);
        for (Item item : spec.items) {
            if (item == Item::Separator)
                continue;
            // The id comes from the menu and the item together, so one item can stand in several
            // menus with an action in each. That is why items_ is a multimap.
            const std::string id = ReaderPopupRowId(spec, item);
            QAction *action = menus.Action(id);
            if (item == Item::Resize) {
                // Every "&Resize" shows the one full-screen switch's check mark.
                menus.Handle(id, PM_CALLS(resizeClick));
                action->setCheckable(true);
                const auto follow = [resize, action] { action->setChecked(resize->isChecked()); };
                connect(resize, &QAction::changed, action, follow);
                // The changed signal reports only later changes, so the first state is copied here
                // by hand.
                follow();
            } else if (item == Item::FollowImageLink) {
                // Only a picture with a link under the mouse has one to follow.
                menus.Handle(
                    id, PM_CALLS(follow, item, menu),
                    [menu] {
                        // Gives a disabled command when the menu's object is no picture: the null
                        // test comes before UpdateHotLink is called.
                        auto *picture = qobject_cast<TMyyImage *>(PopupComponentOf(menu));
                        return plat::CommandState{picture && picture->UpdateHotLink() != nullptr};
                    });
            } else {
                menus.Handle(id, PM_CALLS(follow, item, menu));
            }
            items_.emplace(item, action);
        }
        menus_[spec.kind] = menu;
        host->Menus.SetPopup(spec.kind, menu);
    }
}

QMenu *TReaderPopups::Menu(TFramePopup kind) const
{
    // Uses find because operator[] would add a null menu for a kind that is not there, and cannot
    // be called in a const method.
    const auto it = menus_.find(kind);
    return it == menus_.end() ? nullptr : it->second;
}

std::vector<QAction *> TReaderPopups::Items(TReaderPopupItem item) const
{
    std::vector<QAction *> out;
    // The binding copies both iterators, so stepping the first one leaves the map alone. An item
    // in no menu gives an empty range and so an empty list.
    for (auto [it, end] = items_.equal_range(item); it != end; ++it)
        out.push_back(it->second);
    return out;
}

void TReaderPopups::PopupLink(QObject *box, std::int32_t linkId, QPoint where)
{
    QMenu *menu = Menu(TFramePopup::SpecLink);
    // Both properties must be set before the menu opens: popup returns at once, and follow reads
    // them only when the user chooses. The one menu serves every link, so each showing overwrites
    // the values of the last. The set has to contain a SpecLink menu, as the pointer is used
    // directly.
    menu->setProperty(PopupLinkBox, QVariant::fromValue<QObject *>(box));
    menu->setProperty(PopupLinkId, linkId);
    menu->popup(where);
}

void TReaderPopups::resizeClick()
{
    // Only the shared switch is triggered. The check marks of the menu items then follow through
    // the changed connections made in the constructor.
    resize_->trigger();
}

void TReaderPopups::follow(TReaderPopupItem item, QMenu *menu)
{
    // Found once for all cases, and each link case casts it to the class it needs. The cast gives
    // null for a null object or one of another class, so such an item does nothing.
    QObject *component = PopupComponentOf(menu);
    // A handler may be left empty by the window, and calling an empty std::function would throw.
    const auto run = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    // A menu a text box showed (a table cell's) copies and selects in that box.
    if (auto *box = qobject_cast<TVekbox *>(component);
        box && host_ && (item == Item::Copy || item == Item::SelectTextInCell || item == Item::SelectAll))
        host_->SetCurrentControl(box);
    switch (item) {
    case Item::Copy: run(handlers_.copy); break;
    case Item::CopyBackground: run(handlers_.copyBackground); break;
    // Both items share one handler; the text box made current above decides where it selects.
    case Item::SelectAll:
    case Item::SelectTextInCell: run(handlers_.selectAll); break;
    case Item::Exit: run(handlers_.exit); break;
    case Item::Info:
    case Item::Maker: run(handlers_.info); break;
    case Item::FollowZoneLink:
        if (auto *zone = qobject_cast<TMyyZona *>(component))
            zone->FollowLink();
        break;
    case Item::FollowImageLink:
        if (auto *picture = qobject_cast<TMyyImage *>(component))
            picture->FollowHotLink();
        break;
    case Item::FollowButtonLink:
        // Only a form button carries a link of its own.
        if (auto *button = qobject_cast<TMyyButton *>(component);
            button && button->Obj() && button->Obj()->Kind == bottoneCGI)
            button->FollowLink();
        break;
    case Item::FollowSpecialLink:
        // The target is the box stored by PopupLink, not the component found above. A property
        // that was never set reads as null, and the item then does nothing.
        if (auto *box = qobject_cast<TVekbox *>(menu->property(PopupLinkBox).value<QObject *>()))
            box->FollowLink(menu->property(PopupLinkId).toInt());
        break;
    case Item::PreviousFloating:
        // Going from the floating frame to its navigator takes three steps, and each may give
        // null, for instance when the frame holds no frame set. The page turns only when all of
        // them succeed.
        if (auto *floating = qobject_cast<TMyyFloating *>(component))
            if (TVekNestedFrameSet *inner = floating->InnerFrameSet())
                if (auto *frames = qobject_cast<TVekCustomFrameSet *>(inner->FrameSetObject()))
                    frames->Navigator.ShowPreviousPage();
        break;
    // Neither gets here: the constructor skips separators and binds full screen to resizeClick.
    case Item::Separator:
    case Item::Resize: break;
    }
}
