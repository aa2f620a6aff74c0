// Vigilo's command table: every item of its menus, its tool bars and its pop-ups (the capture picture's, the tool
// bar's and the gallery's), with the function that runs it and the dialog it opens. docs/COMMANDS.md is made from
// it, and a test holds the running window to it.
#pragma once

#include "platform/CommandTable.h"

namespace cam {

const plat::ProgramCommands &VigiloCommands();

} // namespace cam
