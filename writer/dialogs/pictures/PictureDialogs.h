// The picture dialogs by id, as the Insert and Hypertext menus, the picture pop-ups, the plug-in menus, pasting
// and the other dialogs open them.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"
#include "platform/DialogTag.h"

#include <string>
#include <vector>

class TVekoggetto;

// The delete-objects dialog over listed objects (the unused ones alone when asked): the editor lets go of its
// page while the objects go (its stored text would otherwise come back into a deleted page's slot) and shows it
// again, or page 0, or nothing when no page is left to show. The dialog's result.
struct TDeleteObjectsRequest {
    std::vector<TVekoggetto *> Objects;
    bool UnusedOnly = false;
};
struct DeleteObjectsDialog : DialogTag<TDeleteObjectsRequest, int, "pictures.delete-objects"> {};

// The pictures dialog choosing several pictures to insert: the document's pictures chosen (those from disk or
// another document registered), in order; none when cancelled.
struct InsertPicturesDialog : DialogTag<TNoRequest, std::vector<TVekoggetto *>, "pictures.insert"> {};

// The clipboard's picture and then the picture properties on the request's picture (nil: a new one). The picture
// made and registered when there was none and both ended with OK, else nil.
struct ClipboardPictureDialog : DialogTag<TVekoggetto *, TVekoggetto *, "pictures.from-clipboard"> {};

// The album on a tab (-1: the one it opens on), starting on an object of that tab when one is given.
struct TAlbumRequest {
    static constexpr int FilesTab = 1, PagesTab = 3;
    int Tab = -1;
    TVekoggetto *Start = nullptr;
};
struct AlbumDialog : DialogTag<TAlbumRequest, void, "pictures.album"> {};

// The image properties of a picture on the page; the undo entry and the refresh around the change are the
// dialog's.
struct PicturePropertiesDialog : DialogTag<TVekoggetto *, void, "pictures.properties"> {};

// The image editing dialog: a picture on the page in the program associated with pictures (mode 0), or a
// plug-in's run: an image plug-in (1) on the picture, a text (2) or object plug-in (3) making a new picture at the
// caret. Params are the program's arguments, each one word.
struct TEditPictureRequest {
    int Mode = 0;
    std::string Program;
    std::vector<std::string> Params;
    TVekoggetto *Placed = nullptr;
    TVekoggetto *Picture = nullptr;
};
struct EditPictureDialog : DialogTag<TEditPictureRequest, void, "pictures.edit"> {};

void RegisterPictureDialogs(TDialogFactory &factory);
