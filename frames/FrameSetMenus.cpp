#include "frames/FrameSetMenus.h"

#include "document/uVekogge.h"
#include "textbox/uVekboxView.h"

#include <QMenu>
#include <QMetaObject>
#include <QVariant>

#include <string>

namespace {

constexpr std::array<bool, kFramePopupCount> kAutoPopup = {false, false, false, true,  true,  true,
                                                           true,  true,  false, false, true,  false,
                                                           false, false, false, true,  false, false};

} // namespace

bool FramePopupAutoPopup(TFramePopup kind)
{
    return kAutoPopup[static_cast<std::size_t>(kind)];
}

TVekoggetto *TClickedLink::Object() const
{
    auto *box = qobject_cast<TVekbox *>(Box.data());
    return box && Id != NoObject ? box->Model().LinkObject(Id) : nullptr;
}

TVekFrameSetMenus::TVekFrameSetMenus(QWidget &frameSet) : DropMenuItems(new QMenu(&frameSet)), frameSet_(&frameSet)
{
    for (const char *item : {"&Move", "&Copy", "-", "&Cancel"}) {
        if (std::string(item) == "-")
            DropMenuItems->addSeparator();
        else
            DropMenuItems->addAction(QString::fromLatin1(item));
    }
}

void TVekFrameSetMenus::SetPopup(TFramePopup kind, QMenu *menu)
{
    if (menu)
        menu->setProperty("autoPopup", FramePopupAutoPopup(kind));
    popups_[static_cast<std::size_t>(kind)] = menu;
}

int TVekFrameSetMenus::DropMenu(QPoint where)
{
    const QList<QAction *> items = DropMenuItems->actions();
    const QAction *chosen = DropMenuItems->exec(where);
    const auto at = items.indexOf(const_cast<QAction *>(chosen));
    return at < 0 ? 3 : static_cast<int>(at);
}

void TVekFrameSetMenus::LinkPopup(QObject *box, TVekoggetto *link, QPoint where)
{
    QMenu *menu = link ? Popup(link->Kind == speclink ? TFramePopup::SpecLink : TFramePopup::GenLink) : nullptr;
    if (!menu)
        return;
    // The identifier the box's text names the link by: the page's copies of links go by their page-local one.
    ObjectId id = link->Id();
    if (link->Page && link->LocalId != NoObject && link->Page->ObjectById(link->LocalId) == link)
        id = link->LocalId;
    const TClickedLink clicked{box, id};
    clickedLink_ = clicked.Object() == link ? clicked : TClickedLink{};
    const unsigned serial = ++clickedSerial_;
    // A chosen item runs only after its menu has hidden: the record goes once that is over, unless another link
    // menu took its place meanwhile. The frame set scopes both calls, so none outlives these menus.
    QObject::connect(
        menu, &QMenu::aboutToHide, frameSet_,
        [this, serial] {
            QMetaObject::invokeMethod(
                frameSet_,
                [this, serial] {
                    if (serial == clickedSerial_)
                        ForgetClickedLink();
                },
                Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    menu->popup(where);
}

void TVekFrameSetMenus::InactivePopup(QPoint where)
{
    if (QMenu *menu = Popup(TFramePopup::Inactive))
        menu->popup(where);
}
