// Joins the option dialogs and the Tools commands (writer/options) to the writer's main window: a "&Tools" menu
// and the document options items of the Hypertext menu.
#pragma once

#include "writer/options/OptionsDialogs.h"

class TMainForm;

namespace writerapp {

void InstallOptionsCommands(TMainForm &form);
// The program options on Page as the window's commands open them, with the window's speller, tool-window limit
// and options applied anew after OK.
TProgramOptionsRequest ProgramOptionsRequest(TMainForm &form, TProgramOptionsRequest::Page page);

} // namespace writerapp
