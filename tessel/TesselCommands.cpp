#include "tessel/TesselCommands.h"

namespace tessel {

// "Buttons" is the row under every step; the others are the steps that hold the button.
const plat::ProgramCommands &TesselCommands()
{
    constexpr const char *kWindow = "tessel/WizardWindow.cpp";
    static const plat::ProgramCommands table{
        "Tessel",
        {
            {"wizard.back", "Buttons", "< &Back", "", kWindow, "model_.Back", ""},
            {"wizard.next", "Buttons", "&Next >", "", kWindow, "model_.Next", ""},
            {"wizard.cancel", "Buttons", "Cancel", "", kWindow, "close", ""},
            {"wizard.upload", "Buttons", "&Upload Web Page", "", kWindow, "model_.Upload", ""},
            {"page.background-color", "Page", "Ba&ckground Color", "", kWindow, "model_.PickBackground",
             "platform/Prompter color"},
            {"page.text-color", "Page", "&Text Color", "", kWindow, "model_.PickTextColor", "platform/Prompter color"},
            {"upload.terminate", "Upload", "Terminate Upload", "", kWindow, "model_.TerminateUpload", ""},
        }};
    return table;
}

} // namespace tessel
