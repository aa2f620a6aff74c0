#include "tessel/TesselCommands.h"

namespace tessel {

// "Buttons" is the row under every step; the others are the steps that hold the button.
const plat::ProgramCommands &TesselCommands()
{
    static const plat::ProgramCommands table{
        "Tessel",
        {
            {"wizard.back", "Buttons", "< &Back", "", ""},
            {"wizard.next", "Buttons", "&Next >", "", ""},
            {"wizard.cancel", "Buttons", "Cancel", "", ""},
            {"wizard.upload", "Buttons", "&Upload Web Page", "", ""},
            {"page.background-color", "Page", "Ba&ckground Color", "", "platform/Prompter color"},
            {"page.text-color", "Page", "&Text Color", "", "platform/Prompter color"},
            {"upload.terminate", "Upload", "Terminate Upload", "", ""},
        }};
    return table;
}

} // namespace tessel
