/*
 * Decides from plain values alone: the functions keep no state, and the caller that prepares a
 * menu applies the answers to its items.
 */
#include "writer/app/ObjectPopupRules.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"

namespace writerapp {

std::optional<int> QuickLinkIndex(TPopupMenu menu)
{
    // Positions count the menu's actions from 0 with the submenu itself taken out, so an item
    // added above one shifts the place.
    switch (menu) {
    case TPopupMenu::ChildFrame: return 11;
    case TPopupMenu::SingleFrame: return 8;
    case TPopupMenu::Table: return 10;
    default: return std::nullopt;
    }
}

bool EditFrameEnabled(bool onTextBox, bool newPage)
{
    return !(onTextBox && newPage);
}

TRelatedPageItems RelatedPageItems(TPopupControl control, int kind, int subtype, std::int32_t related)
{
    if (subtype != static_cast<int>(vek::ElementType::Reference))
        return {};
    // With related -1 a multimedia control falls through to the hidden default.
    if (control == TPopupControl::Multimedia && related != -1)
        return {related, true, true};
    // An icon standing for a reference element leads to what it references; only the simple menu offers it.
    if (control == TPopupControl::IconPanel && kind == shortObj)
        return {related, true, false};
    return {};
}

TLinkItems LinkItemsFor(bool hasLink, bool specialLink)
{
    return {hasLink, hasLink && !specialLink, hasLink && specialLink};
}

} // namespace writerapp
