// The about box and the mail settings by id, as both programs' menus open them.
#pragma once

#include "writer/shared/DialogsById.h"

#include <string>
#include <string_view>

// ProgramFile: the program whose version the box shows; Reader: the reader's box.
struct TAboutRequest {
    std::string ProgramFile;
    bool Reader = false;
};
struct AboutDialog {
    using Request = TAboutRequest;
    using Answer = int;
    static constexpr std::string_view Id = "about.info";
};

// ShowNote: the note on what the settings are for (the reader, which writes no forms, leaves it out).
struct TMailSettingsRequest {
    bool ShowNote = true;
};
struct MailSettingsDialog {
    using Request = TMailSettingsRequest;
    using Answer = int;
    static constexpr std::string_view Id = "mail.settings";
};

void RegisterAboutAndMailDialogs(TDialogFactory &factory);
