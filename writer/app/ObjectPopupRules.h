// What the writer's pop-up menus show and enable for the object they open on, decided without widgets: where the
// frames' quick special-link submenu goes, whether a frame can be edited, the related-page items of the simple and
// input menus, and the link items of the picture and zone menus.
#pragma once

#include <cstdint>
#include <optional>

namespace writerapp {

// The writer's pop-up menus that are prepared before they open.
enum class TPopupMenu {
    ChildFrame,  // PopupMenuCorniceFiglia
    SingleFrame, // PopupMenuCorniceUnica
    Table,       // PopupMenuTabella
    Simple,      // PopupMenuSemplice
    Input,       // PopupMenuInput
    Floating,
    Button,
    Header, // PopupHeader
    SpecialLink,
    Spell,
    GeneralLink,
    Image,      // PopupMenuImmagine
    Zone,       // PopupMenuZona
    PageChange, // PopupMenuChPag, the page toolbar's
};

// The place at which a frame pop-up takes the frames' "&Quick special link to" submenu when it opens; nothing for
// the menus that do not take it.
std::optional<int> QuickLinkIndex(TPopupMenu menu);

// "&Edit frame..." of the child-frame pop-up: not for a text box whose page view holds a page not stored yet.
bool EditFrameEnabled(bool onTextBox, bool newPage);

// The control a pop-up opened on, as the related-page items see it.
enum class TPopupControl { Other, Multimedia, IconPanel };

// The "&Go to related page..." items of the simple and input pop-ups. Related is the object the control's object
// names (-1: none); Target the object the items lead to (-1: hidden).
struct TRelatedPageItems {
    std::int32_t target = -1;
    bool simpleShown = false;
    bool inputShown = false;
    bool operator==(const TRelatedPageItems &) const = default;
};
TRelatedPageItems RelatedPageItems(TPopupControl control, int kind, int subtype, std::int32_t related);

// The link items of the picture and zone pop-ups for the link under the mouse.
struct TLinkItems {
    bool followEnabled = false;
    bool defineChecked = false;  // "&Define link...": a link that is no special link
    bool specialChecked = false; // "D&efine special link..."
    bool operator==(const TLinkItems &) const = default;
};
TLinkItems LinkItemsFor(bool hasLink, bool specialLink);

} // namespace writerapp
