// Glassleaf's command table: every item of its menus, every tool bar button no menu holds and every item of the
// page host's pop-ups, with the function that runs it. The window's menus and pop-ups are built from it;
// docs/COMMANDS.md is made from it with the writer's.
#pragma once

#include "document/uVekPageModel.h"
#include "platform/CommandTable.h"

#include <string>
#include <vector>

const plat::ProgramCommands &ReaderCommands();

// The pop-up menus of the reader's page host, one per kind of object under the mouse, holding only what a reader
// does there: copy, follow the object's link, the previous page of a floating frame, full screen, exit and the
// about box.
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
    Resize,            // "&Resize": full screen on and off
    Exit,              // "E&xit"
    Info,              // "&Info..."
    Maker,             // "Corvane": the about box too
};

struct TReaderPopupMenu {
    TFramePopup kind;
    // The pop-up's name in the table ("Popup <Name>").
    std::string name;
    std::vector<TReaderPopupItem> items;
};
// The menus the reader gives its page host, each with its items in order.
const std::vector<TReaderPopupMenu> &ReaderPopupSet();
const char *ReaderPopupCaption(TReaderPopupItem item);
// The table's id of an item of a pop-up ("popup-table-child.copy").
std::string ReaderPopupRowId(const TReaderPopupMenu &menu, TReaderPopupItem item);
