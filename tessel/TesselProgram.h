// Tessel's start-up in one place, for `main` and for the test that starts the real wizard the same way.
#pragma once

#include "platform/HookSlots.h"

namespace plat {
class EndSignals;
class Services;
} // namespace plat

namespace tessel {

class TWizardFrm;

// Fills the services of the page wizard: the window system's prompter; the camera profile is read, never
// recorded as the current one; the capture slots of the camera library are named as absent (no camera here).
void InstallTesselProgram(plat::Services &services);

// SIGTERM and SIGINT close the wizard as its own closing does, without its questions (nobody may be there to
// answer): a running upload is stopped.
void EndTesselOnSignals(plat::EndSignals &ends, TWizardFrm &window);

// Every hook slot of the libraries the wizard links, by name.
plat::HookSlots TesselProgramSlots();

} // namespace tessel
