// Penmoor's start-up in one place: every hook the writer's libraries offer is filled here and every dialog the
// program has is installed here, for `main` and for the test that starts the real window the same way.
#pragma once

#include "platform/HookSlots.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {
class EndSignals;
class Services;
} // namespace plat
class TMainForm;

// Fills the services of the writer: the window system's prompter, the program's identity, the engine's
// factories, editing, the frame-set blocks, titles from text, spelling, undo list, rich text on the clipboard,
// page picker, mail settings and the media player.
void InstallWriterProgram(plat::Services &services);

// The main window made from the start arguments, with the page spelling joined to its speller before it opens
// a document.
std::unique_ptr<TMainForm> StartWriterWindow(const std::vector<std::string> &args);

// SIGTERM and SIGINT end the program through File > Exit, with nobody there to answer: the modal windows open are
// closed as Escape closes them, and unsaved changes go to an emergency copy beside the document, never over it.
void EndWriterOnSignals(plat::EndSignals &ends, TMainForm &window);

// Every hook slot of the libraries the writer links, by name.
plat::HookSlots WriterProgramSlots();
