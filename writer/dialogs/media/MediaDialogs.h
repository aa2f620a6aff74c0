// The multimedia dialog by id, as the Insert menu and the object properties open it.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"
#include "platform/DialogTag.h"

#include <memory>

class TVekoggetto;

// A new multimedia object: on the "Custom" page when the request is true, else on "Multimedia object". The
// dialog's result (3 asks for the pictures dialog next, 4 for Flash) and the object it made (nil when none).
struct TMultimediaAnswer {
    int Result = 0;
    std::unique_ptr<TVekoggetto> Made;
};
struct MultimediaDialog : DialogTag<bool, TMultimediaAnswer, "media.multimedia"> {};

// The multimedia dialog on an existing object of the page.
struct EditMultimediaDialog : DialogTag<TVekoggetto *, void, "media.edit-multimedia"> {};

void RegisterMediaDialogs(TDialogFactory &factory);
