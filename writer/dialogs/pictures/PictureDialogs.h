// The picture dialogs by id, as the Insert and Hypertext menus, the picture pop-ups and the other dialogs open them.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"

#include <string_view>
#include <vector>

class TVekoggetto;

// The delete-objects dialog over listed objects (the unused ones alone when asked): the editor lets go of its
// page while the objects go (its stored text would otherwise come back into a deleted page's slot) and shows it
// again, or page 0, or nothing when no page is left to show. The dialog's result.
struct TDeleteObjectsRequest {
    std::vector<TVekoggetto *> Objects;
    bool UnusedOnly = false;
};
struct DeleteObjectsDialog {
    using Request = TDeleteObjectsRequest;
    using Answer = int;
    static constexpr std::string_view Id = "pictures.delete-objects";
};

void RegisterPictureDialogs(TDialogFactory &factory);
