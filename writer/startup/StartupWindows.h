// The writer's windows joined to its program block: the splash (tips window or about box), the main window made
// by the program's factory, and the event loop; and the built-in tips.
#pragma once

#include "writer/shared/u3FormTips.h"
#include "writer/shared/u3abouts.h"
#include "writer/startup/u3Startup.h"

#include <QWidget>
#include <functional>
#include <memory>

// The splash windows of the run. The main window switches and frees them (reset); what is left goes after the
// event loop.
struct SplashWindowsService : plat::Service {
    std::unique_ptr<TFabout> About;
    std::unique_ptr<TTipForm> Tips;
};
SplashWindowsService &SplashWindows();

// The tips shipped with the writer, one per line.
std::string BuiltInTips();

// Hooks for RunProgramBlock: the running program at ProgramFile, its splash windows, and CreateMainWindow's
// window shown and run until it closes.
ProgramBlockHooks WriterProgramBlockHooks(const std::string &programFile,
                                          std::function<std::unique_ptr<QWidget>()> createMainWindow);
