// The about box and the mail settings by id, as both programs' menus open them.
#pragma once

#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

#include <string>

// ProgramFile: the program whose version the box shows; Reader: the reader's box; InfoBox: with its OK button, as
// the writer's Help menu shows it.
struct TAboutRequest {
    std::string ProgramFile;
    bool Reader = false;
    bool InfoBox = false;
};
struct AboutDialog : DialogTag<TAboutRequest, int, "about.info"> {};

// ShowNote: the note on what the settings are for (the reader, which writes no forms, leaves it out).
struct TMailSettingsRequest {
    bool ShowNote = true;
};
struct MailSettingsDialog : DialogTag<TMailSettingsRequest, int, "mail.settings"> {};

void RegisterAboutAndMailDialogs(TDialogFactory &factory);
