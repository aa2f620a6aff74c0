// The pop-up menus of the reader's page host, one per kind of object under the mouse, holding only what a reader
// does there: copy, follow the object's link, the previous page of a floating frame, full screen, exit and the
// about box.
#pragma once

#include "reader/app/ReaderCommands.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;
namespace plat {
class CommandMenus;
}
class TVekCustomFrameSet;

// What the window does for the items that do not act on the object under the menu.
struct TReaderPopupHandlers {
    std::function<void()> copy, copyBackground, selectAll, exit, info;
};

// Carries out the items of the set's menus, which the window's command builder makes from their rows, and gives the
// menus to the page host. The follow-link items act on the object the menu was shown for, the copy and select items
// of a menu a text box showed (a table cell's) on that box; "&Resize" runs Resize and shows its check mark.
class TReaderPopups : public QObject {
    Q_OBJECT
public:
    TReaderPopups(QWidget *parent, TVekCustomFrameSet *host, plat::CommandMenus &menus, QAction *resize,
                  TReaderPopupHandlers handlers);

    QMenu *Menu(TFramePopup kind) const;
    // Shows the special-link menu for the link LinkId of the text box Box at Where (global); its "&Follow link..."
    // follows that link through the box.
    void PopupLink(QObject *box, std::int32_t linkId, QPoint where);
    // Every item of that kind over all menus (the copy permission enables them together).
    std::vector<QAction *> Items(TReaderPopupItem item) const;

private:
    void follow(TReaderPopupItem item, QMenu *menu);
    // Each "&Resize": the window's one full-screen switch.
    void resizeClick();

    QPointer<TVekCustomFrameSet> host_;
    QAction *resize_;
    std::map<TFramePopup, QMenu *> menus_;
    std::multimap<TReaderPopupItem, QAction *> items_;
    TReaderPopupHandlers handlers_;
};
