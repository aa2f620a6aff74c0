// Joins the option dialogs and the Tools commands (writer/options) to the writer's main window: a "&Tools" menu
// and the document options items of the Hypertext menu.
#pragma once

#include "writer/app/WindowPorts.h"
#include "writer/options/OptionsDialogs.h"

namespace writerapp {

void InstallOptionsCommands(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts,
                            TProgramSettings &settings);
// The program options on Page as the window's commands open them, with the window's speller, tool-window limit
// and options applied anew after OK.
TProgramOptionsRequest ProgramOptionsRequest(TProgramSettings &settings, TWindowParts &parts,
                                             TProgramOptionsRequest::Page page);

} // namespace writerapp
