// Penmoor's command table: every item of its menus and every tool bar button no menu holds, with the function
// that runs it and the dialog it opens. docs/COMMANDS.md is made from it.
#pragma once

#include "platform/CommandTable.h"

const plat::ProgramCommands &WriterCommands();
