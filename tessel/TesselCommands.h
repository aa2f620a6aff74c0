// Tessel's command table: the page wizard has no menus, so its commands are the buttons of its steps, each with
// the function that runs it and the window it opens. docs/COMMANDS.md is made from it.
#pragma once

#include "platform/CommandTable.h"

namespace tessel {

const plat::ProgramCommands &TesselCommands();

} // namespace tessel
