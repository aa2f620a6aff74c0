// Glassleaf's start-up in one place: every hook the reader's libraries offer is filled here, or named as a
// feature the reader does not have (its editing), for `main` and for the test that starts the real window.
#pragma once

#include "platform/HookSlots.h"

namespace plat {
class EndSignals;
class Services;
} // namespace plat
class TMainFormReader;

// Fills the services of the reader: the window system's prompter, the program's identity, the controls and
// printable twins of page objects, the mail settings asked before a page form mails, and the media player.
void InstallReaderProgram(plat::Services &services);

// SIGTERM and SIGINT end the program through File > Exit: the modal windows open are closed as Escape closes them,
// and the window keeps its state for the next run (the last file, the recent files) as Exit keeps it.
void EndReaderOnSignals(plat::EndSignals &ends, TMainFormReader &window);

// Every hook slot of the libraries the reader links, by name.
plat::HookSlots ReaderProgramSlots();
