// The writer's pop-up menus of frames, tables, page objects, links, pictures and click zones, and what each one
// prepares before it opens for the control it opens on. Joined to TMainForm as one object; the page host shows
// the menus of its kinds; the rules are in ObjectPopupRules. Commands add their items to Menu().
#pragma once

#include "writer/app/ObjectPopupRules.h"
#include "writer/app/WindowPorts.h"

#include <QObject>
#include <QPointer>

#include <array>

class QAction;
class QMenu;
class TVekoggetto;

class TObjectPopups : public QObject {
    Q_OBJECT
public:
    TObjectPopups(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts);

    QMenu *Menu(writerapp::TPopupMenu which) const { return menus_[static_cast<std::size_t>(which)]; }

    QAction *EditFrameItem = nullptr;                                  // "&Edit frame..." (child frame)
    QAction *RelatedSimpleItem = nullptr, *RelatedInputItem = nullptr; // "&Go to related page..."
    QAction *ImageFollowItem = nullptr, *ImageDefineItem = nullptr, *ImageSpecialItem = nullptr;
    QAction *ZoneFollowItem = nullptr, *ZoneDefineItem = nullptr, *ZoneSpecialItem = nullptr, *ZoneAnchorItem = nullptr;

    // The object the related-page items lead to, found again in the page of the control the menu opened on
    // (nil when that control is gone or names none).
    TVekoggetto *RelatedObject() const;
    // "&Go to related page...": the related object followed as a clicked link would be.
    void GoToRelatedPage();
    QAction *GenLinkFollowItem = nullptr, *GenLinkEditFileItem = nullptr;     // "Follow lin&k", "Edit file..."
    QAction *SpecLinkPropertiesItem = nullptr, *SpecLinkFollowItem = nullptr; // "&Link properties...", "&Follow link"

    // Run when a menu opens on Control (nil: the page host's current control). The two link menus open on the box
    // of the link the page host recorded, which the link commands take over.
    void Prepare(writerapp::TPopupMenu which, QObject *control);

private:
    void prepareCommon(writerapp::TPopupMenu which, QObject *control);
    void prepareLinkItems(QObject *control, bool zone);
    // The command table's pop-up TableName ("Popup <TableName>"), named Name, as the menu of Which.
    QMenu *make(writerapp::TPopupMenu which, const char *tableName, const char *name);
    void adopt(writerapp::TPopupMenu which, QMenu *menu);

    TDocumentWindow &window_;
    TWindowFrame &frame_;
    TWindowParts &parts_;
    std::array<QMenu *, 14> menus_{};
    QPointer<QObject> relatedControl_;
    std::int32_t relatedId_ = -1;
};
