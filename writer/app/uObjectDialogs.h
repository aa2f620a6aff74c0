// The dialogs the object, insert, page and link commands open, as hooks: each command keeps its own rules
// (when it runs, what it does with the answer, undo) and the window joins the real dialogs here. An unset hook
// means the dialog is not there yet: its command does nothing.
#pragma once

#include "textbox/uVekTextAttributes.h"
#include "edit/uVekTextEdit.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;
class TVekbox;
class TVekoggetto;
class TVektesto;

// The link dialog as the commands ask for it: Mode 0 link, 9 new page, 10 paste page; OnLink applies the chosen
// target (nil: none) while the dialog is open.
struct TLinkDialogRequest {
    int Mode = 0;
    int InitialTab = 0;
    TVekoggetto *StartObject = nullptr;
    std::function<void(TVekoggetto *target)> OnLink;
};
struct TLinkDialogAnswer {
    bool Ok = false;
    // 1 when the dialog already showed the chosen page, 0 after "Ok, but don't jump &now".
    int Jump = 0;
};

// What the multimedia dialog ended with: its result (3 asks for the pictures dialog next, 4 for Flash) and the
// object it made (nil when none).
struct TMultimediaAnswer {
    int Result = 0;
    std::unique_ptr<TVekoggetto> Made;
};

struct TObjectDialogs {
    // ---- links
    std::function<TLinkDialogAnswer(const TLinkDialogRequest &request)> Link;
    // The special-links dialog: mode 0 new, 2 edit Link, 5 new shopping-cart link; True on OK.
    std::function<bool(int mode, TVekoggetto *link)> SpecialLink;

    // ---- inserting (the dialog makes the object; the command registers and inserts it)
    // The pictures dialog in insert mode: the document's pictures chosen, in order; none when cancelled.
    std::function<std::vector<TVekoggetto *>()> Pictures;
    // Custom: the dialog opens on its "Custom" page, else on "Multimedia object".
    std::function<TMultimediaAnswer(bool custom)> Multimedia;
    std::function<std::unique_ptr<TVekoggetto>()> FloatingFrame;
    // Page 0 HTML or script, 1 annotation, 2 open or close windows.
    std::function<std::unique_ptr<TVekoggetto>(int page)> InsertObject;
    // The clipboard-picture dialog and then the picture properties on Given: the picture made when Given was nil
    // and both ended with OK, else nil.
    std::function<TVekoggetto *(TVekoggetto *given)> PictureFromClipboard;

    // ---- page and frames
    // The page-properties dialog in a mode on the box's page text and the frame that holds its page view.
    std::function<void(int mode, TVektesto *pageText, QObject *frame)> PageProperties;
    std::function<void(TVektesto *pageText)> Keywords;
    // The album: on its pages tab (3) or as it opens (-1).
    std::function<void(int tab)> Album;

    // ---- objects
    // The insert-object dialog on an existing comment, HTML fragment or window command.
    std::function<void(TVekoggetto *object)> EditInsertedObject;
    std::function<void(TVekoggetto *object)> EditMultimedia;
    std::function<void(TVekoggetto *floating)> FloatingProperties;
    std::function<void(TVekoggetto *placed)> PictureProperties;
    std::function<void(TVekoggetto *placed, TVekoggetto *picture)> PictureEdit;

    // ---- links to files
    // The album on a tab with Start (a file object, or nil) as the object it opens on.
    std::function<void(TVekoggetto *start, int tab)> AlbumOn;
};
