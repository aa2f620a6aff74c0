// The dialogs the object, insert, page and link commands open, as hooks: each command keeps its own rules
// (when it runs, what it does with the answer, undo) and the window joins the real dialogs here. An unset hook
// means the dialog is not there yet: its command does nothing.
#pragma once

#include "edit/uVekTextEdit.h"
#include "textbox/uVekTextAttributes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;
class TVekbox;
class TVekoggetto;
class TVektesto;

struct TObjectDialogs {
    // ---- inserting (the dialog makes the object; the command registers and inserts it)
    // The pictures dialog in insert mode: the document's pictures chosen, in order; none when cancelled.
    std::function<std::vector<TVekoggetto *>()> Pictures;
    // The clipboard-picture dialog and then the picture properties on Given: the picture made when Given was nil
    // and both ended with OK, else nil.
    std::function<TVekoggetto *(TVekoggetto *given)> PictureFromClipboard;

    // ---- page and frames
    // The album: on its pages tab (3) or as it opens (-1).
    std::function<void(int tab)> Album;

    // ---- objects
    std::function<void(TVekoggetto *placed)> PictureProperties;
    std::function<void(TVekoggetto *placed, TVekoggetto *picture)> PictureEdit;

    // ---- links to files
    // The album on a tab with Start (a file object, or nil) as the object it opens on.
    std::function<void(TVekoggetto *start, int tab)> AlbumOn;
};
