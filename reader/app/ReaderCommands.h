// Glassleaf's command table: every item of its menus and every tool bar button no menu holds, with the function
// that runs it. The window's menus are built from it; docs/COMMANDS.md is made from it with the writer's.
#pragma once

#include "platform/CommandTable.h"

const plat::ProgramCommands &ReaderCommands();
