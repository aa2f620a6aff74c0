// The link dialogs by id, as the link commands, the Insert menu, the link pop-ups and the other dialogs open them.
#pragma once

#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/parts/DialogFactory.h"
#include "platform/DialogTag.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TVekoggetto;

// The link dialog on a request (its mode, tab, start object, the target applied while it is open; the window's
// parts it offers are the host's): whether it ended with OK, whether it already showed the chosen page (1, 0 after
// "Ok, but don't jump &now") and the object chosen, a new one registered.
struct TLinkDialogAnswer {
    bool Ok = false;
    int Jump = 0;
    TVekoggetto *Chosen = nullptr;
};
struct LinkDialog : DialogTag<TLinkRequest, TLinkDialogAnswer, "links.link"> {};

// The new-hypertext dialog, Preset (a hypertext to copy, or "") chosen at first: the chosen path ("" for a blank
// document), nothing when cancelled. F1 in it shows the program's help, which the caller gives.
struct TNewHypertextRequest {
    std::string Preset;
    std::function<void()> ShowHelp;
};
struct NewHypertextDialog : DialogTag<TNewHypertextRequest, std::optional<std::string>, "links.new-hypertext"> {};

// The link dialog copying page Page of the hypertext Source into the document.
void PastePageFrom(TDialogHost &host, const std::string &source, int page);

// The link dialog choosing an object in a mode, on a tab, Start chosen at first: the chosen one, nil when cancelled.
TVekoggetto *ChooseWithLink(TDialogHost &host, int mode, int tab, TVekoggetto *start = nullptr);

// The special-links dialog: mode 0 new, 2 edit Link, 5 new shopping-cart link; ApplyLink puts the link written on
// the selection. True on OK; a new link belongs to the page it was put on.
struct TSpecialLinkDialogRequest {
    int Mode = 0;
    TVekoggetto *Link = nullptr;
    std::function<void(TVekoggetto &made)> ApplyLink;
};
struct SpecialLinkDialog : DialogTag<TSpecialLinkDialogRequest, bool, "links.special-link"> {};

// The insert-object dialog making a new object on its page 0 HTML or script, 1 annotation, 2 open or close windows:
// the object made, nil when cancelled.
struct InsertObjectDialog : DialogTag<int, std::unique_ptr<TVekoggetto>, "links.insert-object"> {};

// The insert-object dialog on an existing comment, HTML fragment or window command.
struct EditInsertedObjectDialog : DialogTag<TVekoggetto *, void, "links.edit-inserted-object"> {};

// The link explorer ("Hypertext search - Link explorer"), modeless and kept by the window: made on first use, shown
// again on Tab (0 the search, 1 the diagram), staying on top when asked. It follows the host's editor.
struct TLinkExplorerRequest {
    int Tab = 0;
    bool OnTop = false;
};
struct LinkExplorerDialog : DialogTag<TLinkExplorerRequest, void, "links.explorer"> {};
// The explorer Window keeps goes, when it is shown.
void CloseKeptLinkExplorer(QWidget &window);

void RegisterLinkDialogs(TDialogFactory &factory);
