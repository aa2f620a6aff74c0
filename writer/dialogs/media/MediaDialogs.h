// The multimedia dialog by id, as the Insert menu and the object properties open it.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"

#include <memory>
#include <string_view>

class TVekoggetto;

// A new multimedia object: on the "Custom" page when the request is true, else on "Multimedia object". The
// dialog's result (3 asks for the pictures dialog next, 4 for Flash) and the object it made (nil when none).
struct TMultimediaAnswer {
    int Result = 0;
    std::unique_ptr<TVekoggetto> Made;
};
struct MultimediaDialog {
    using Request = bool;
    using Answer = TMultimediaAnswer;
    static constexpr std::string_view Id = "media.multimedia";
};

// The multimedia dialog on an existing object of the page.
struct EditMultimediaDialog {
    using Request = TVekoggetto *;
    using Answer = void;
    static constexpr std::string_view Id = "media.edit-multimedia";
};

void RegisterMediaDialogs(TDialogFactory &factory);
