// What a page asks of the markers placed on it: anchors, which a link can jump to, and auto-link elements, which
// a page shown in active preview follows at once. Placeholder controls implement these; the page view keeps them.
#pragma once

#include "textbox/uVekbox.h"

class TVekbox;
class TVekoggetto;

// An anchor on a page (a page object): its number and the character that holds it in its box.
class TVekAnchor {
public:
    virtual ~TVekAnchor() = default;
    virtual int AnchorNumber() const = 0;
    // The box the anchor stands in (nil: none) and its character there.
    virtual TVekbox *AnchorBox() const = 0;
    virtual TVekTextPos AnchorPosition() const = 0;
};

// An auto-link element on a page: the link followed when the page shows in active preview.
class TVekAutoLink {
public:
    virtual ~TVekAutoLink() = default;
    virtual TVekoggetto *AutoLinkObject() const = 0;
};
