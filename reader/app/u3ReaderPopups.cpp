#include "u3ReaderPopups.h"

#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyVisual.h"
#include "textbox/uVekboxView.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

using Item = TReaderPopupItem;

namespace {

// The text box and the link a special-link menu was shown for.
constexpr const char *PopupLinkBox = "popupLinkBox";
constexpr const char *PopupLinkId = "popupLinkId";

// The tail every menu ends with: full screen where the reader's background is, exit, the about box.
std::vector<Item> withTail(std::vector<Item> head, bool resize)
{
    if (!head.empty())
        head.push_back(Item::Separator);
    if (resize)
        head.push_back(Item::Resize);
    head.insert(head.end(), {Item::Exit, Item::Separator, Item::Info, Item::Maker});
    return head;
}

} // namespace

const std::vector<TReaderPopupMenu> &ReaderPopupSet()
{
    // "&Resize" sits in the five menus of the page's background (frames, tables, floating frames): in full screen
    // without a menu bar they are the way back.
    static const std::vector<TReaderPopupMenu> set = {
        {TFramePopup::Frame, withTail({Item::Copy, Item::SelectAll, Item::CopyBackground}, true)},
        {TFramePopup::FrameChild, withTail({Item::Copy, Item::SelectAll, Item::CopyBackground}, true)},
        {TFramePopup::Table, withTail({Item::Copy, Item::SelectTextInCell, Item::CopyBackground}, true)},
        {TFramePopup::TableChild, withTail({Item::Copy, Item::SelectTextInCell, Item::CopyBackground}, true)},
        {TFramePopup::Floating, withTail({Item::PreviousFloating, Item::Separator, Item::Copy, Item::SelectAll}, true)},
        {TFramePopup::MapZone, withTail({Item::FollowZoneLink}, false)},
        {TFramePopup::Image, withTail({Item::FollowImageLink, Item::Separator, Item::CopyBackground}, false)},
        {TFramePopup::Button, withTail({Item::FollowButtonLink}, false)},
        {TFramePopup::SpecLink, withTail({Item::FollowSpecialLink, Item::Separator, Item::Copy}, false)},
        {TFramePopup::Input, withTail({}, false)},
        {TFramePopup::FormStart, withTail({}, false)},
        {TFramePopup::Multimedia, withTail({}, false)},
        {TFramePopup::Comment, withTail({Item::Copy}, false)},
        {TFramePopup::Din, withTail({}, false)},
    };
    return set;
}

const char *ReaderPopupCaption(TReaderPopupItem item)
{
    switch (item) {
    case Item::Separator: return "";
    case Item::Copy: return "&Copy";
    case Item::CopyBackground: return "Copy &background in clipboard";
    case Item::SelectAll: return "&Select all";
    case Item::SelectTextInCell: return "&Select text in cell";
    case Item::FollowZoneLink:
    case Item::FollowImageLink: return "&Follow link";
    case Item::FollowButtonLink: return "Follo&w link";
    case Item::FollowSpecialLink: return "&Follow link...";
    case Item::PreviousFloating: return "P&revious...";
    case Item::Resize: return "&Resize";
    case Item::Exit: return "E&xit";
    case Item::Info: return "&Info...";
    case Item::Maker: return "Corvane";
    }
    return "";
}

TReaderPopups::TReaderPopups(QWidget *parent, TVekCustomFrameSet *host, QAction *resize, TReaderPopupHandlers handlers)
    : QObject(parent), handlers_(std::move(handlers))
{
    for (const TReaderPopupMenu &spec : ReaderPopupSet()) {
        auto *menu = new QMenu(parent);
        for (Item item : spec.items) {
            QAction *action = nullptr;
            if (item == Item::Separator) {
                menu->addSeparator();
                continue;
            }
            if (item == Item::Resize) {
                menu->addAction(resize);
                action = resize;
            } else {
                action = menu->addAction(ReaderPopupCaption(item));
                connect(action, &QAction::triggered, this, [this, item, menu] { follow(item, menu); });
            }
            items_.emplace(item, action);
        }
        if (QAction *image = nullptr; spec.kind == TFramePopup::Image) {
            for (QAction *a : menu->actions())
                if (a->text() == ReaderPopupCaption(Item::FollowImageLink))
                    image = a;
            // Only a picture with a link under the mouse has one to follow.
            connect(menu, &QMenu::aboutToShow, this, [menu, image] {
                auto *picture = qobject_cast<TMyyImage *>(PopupComponentOf(menu));
                image->setEnabled(picture && picture->UpdateHotLink() != nullptr);
            });
        }
        menus_[spec.kind] = menu;
        host->SetPopup(spec.kind, menu);
    }
}

QMenu *TReaderPopups::Menu(TFramePopup kind) const
{
    const auto it = menus_.find(kind);
    return it == menus_.end() ? nullptr : it->second;
}

std::vector<QAction *> TReaderPopups::Items(TReaderPopupItem item) const
{
    std::vector<QAction *> out;
    for (auto [it, end] = items_.equal_range(item); it != end; ++it)
        out.push_back(it->second);
    return out;
}

void TReaderPopups::PopupLink(QObject *box, std::int32_t linkId, QPoint where)
{
    QMenu *menu = Menu(TFramePopup::SpecLink);
    menu->setProperty(PopupLinkBox, QVariant::fromValue<QObject *>(box));
    menu->setProperty(PopupLinkId, linkId);
    menu->popup(where);
}

void TReaderPopups::follow(TReaderPopupItem item, QMenu *menu)
{
    QObject *component = PopupComponentOf(menu);
    const auto run = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    switch (item) {
    case Item::Copy: run(handlers_.copy); break;
    case Item::CopyBackground: run(handlers_.copyBackground); break;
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
        if (auto *box = qobject_cast<TVekbox *>(menu->property(PopupLinkBox).value<QObject *>()))
            box->FollowLink(menu->property(PopupLinkId).toInt());
        break;
    case Item::PreviousFloating:
        if (auto *floating = qobject_cast<TMyyFloating *>(component))
            if (TVekNestedFrameSet *inner = floating->InnerFrameSet())
                if (auto *frames = qobject_cast<TVekCustomFrameSet *>(inner->FrameSetObject()))
                    frames->ShowPreviousPage();
        break;
    case Item::Separator:
    case Item::Resize: break;
    }
}
