// The pop-up menus of the reader's page host, one per kind of object under the mouse, holding only what a reader
// does there: copy, follow the object's link, the previous page of a floating frame, full screen, exit and the
// about box.
#pragma once

#include "document/uVekPageModel.h"

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;
class TVekCustomFrameSet;

enum class TReaderPopupItem {
    Separator,
    Copy,              // "&Copy"
    CopyBackground,    // "Copy &background in clipboard"
    SelectAll,         // "&Select all"
    SelectTextInCell,  // "&Select text in cell"
    FollowZoneLink,    // "&Follow link" of a click zone
    FollowImageLink,   // "&Follow link" of a picture: enabled only over a link
    FollowButtonLink,  // "Follo&w link" of a form button
    FollowSpecialLink, // "&Follow link..." of a special link
    PreviousFloating,  // "P&revious..." of a floating frame
    Resize,            // "&Resize": one checkable action in every menu that has it
    Exit,              // "E&xit"
    Info,              // "&Info..."
    Maker,             // "Corvane": the about box too
};

struct TReaderPopupMenu {
    TFramePopup kind;
    std::vector<TReaderPopupItem> items;
};
// The menus the reader gives its page host, each with its items in order.
const std::vector<TReaderPopupMenu> &ReaderPopupSet();
const char *ReaderPopupCaption(TReaderPopupItem item);

// What the window does for the items that do not act on the object under the menu.
struct TReaderPopupHandlers {
    std::function<void()> copy, copyBackground, selectAll, exit, info;
};

// Builds the set's menus, gives them to the page host and carries out the items. The follow-link items act on the
// object the menu was shown for.
class TReaderPopups : public QObject {
    Q_OBJECT
public:
    TReaderPopups(QWidget *parent, TVekCustomFrameSet *host, QAction *resize, TReaderPopupHandlers handlers);

    QMenu *Menu(TFramePopup kind) const;
    // Shows the special-link menu for the link LinkId of the text box Box at Where (global); its "&Follow link..."
    // follows that link through the box.
    void PopupLink(QObject *box, std::int32_t linkId, QPoint where);
    // Every item of that kind over all menus (the copy permission enables them together).
    std::vector<QAction *> Items(TReaderPopupItem item) const;

private:
    void follow(TReaderPopupItem item, QMenu *menu);

    std::map<TFramePopup, QMenu *> menus_;
    std::multimap<TReaderPopupItem, QAction *> items_;
    TReaderPopupHandlers handlers_;
};
