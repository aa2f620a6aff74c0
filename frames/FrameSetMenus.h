// The pop-up menus of a frame set (`TVekFrameSetMenus`, owned by the frame set as its Menus): one menu per kind of
// page control or link (TFramePopup) that the page objects, text boxes and frames show for their kind, the drop
// menu a text box offers after a drag with the right button, the link and inactive pop-ups of a right click in a
// box, and the link a link menu was opened on. Both programs.
#pragma once

#include "document/VekKinds.h"
#include "document/uVekPageModel.h"

#include <QPoint>
#include <QPointer>

#include <array>
#include <cstddef>

class QMenu;
class QObject;
class QWidget;
class TVekoggetto;

constexpr std::size_t kFramePopupCount = 18;
// Whether the menu of that kind pops up by itself on a right click.
bool FramePopupAutoPopup(TFramePopup kind);

// The link of a box's text that a link menu was opened on: the box, and the identifier its text names the link by
// (page-local for links and special links, so it means something only in that box's page).
struct TClickedLink {
    QPointer<QObject> Box;
    ObjectId Id = NoObject;
    // The link as the box's page holds it now; nil without a link, or once the box is gone.
    TVekoggetto *Object() const;
};

class TVekFrameSetMenus {
public:
    // The drop menu is made as a child of the frame set, which also scopes the link menus' connections.
    explicit TVekFrameSetMenus(QWidget &frameSet);
    TVekFrameSetMenus(const TVekFrameSetMenus &) = delete;
    TVekFrameSetMenus &operator=(const TVekFrameSetMenus &) = delete;

    // The menu kept for a kind; nil when none is set (or it was deleted). Setting one also sets whether it pops
    // up by itself (FramePopupAutoPopup).
    QMenu *Popup(TFramePopup kind) const { return popups_[static_cast<std::size_t>(kind)].data(); }
    void SetPopup(TFramePopup kind, QMenu *menu);

    // The drop menu at Where (screen): the item chosen (0 move, 1 copy, 3 cancel, also for no choice).
    int DropMenu(QPoint where);
    // A right click on a general or special link of an editable box: the link is recorded and the menu of its kind
    // opens at Where (screen). The record lasts until the command chosen from the menu has run (or the menu closed
    // without one), and never past the page it was made on.
    void LinkPopup(QObject *box, TVekoggetto *link, QPoint where);
    // A right click on a header or footer shown with an editable page, or on a locked object: the inactive popup
    // opens at Where (screen).
    void InactivePopup(QPoint where);
    const TClickedLink &ClickedLink() const { return clickedLink_; }
    void ForgetClickedLink() { clickedLink_ = {}; }

    QMenu *DropMenuItems; // "&Move", "&Copy", "-", "&Cancel"

private:
    QWidget *frameSet_;
    std::array<QPointer<QMenu>, kFramePopupCount> popups_;
    TClickedLink clickedLink_;
    unsigned clickedSerial_ = 0; // which link menu the last record belongs to
};
