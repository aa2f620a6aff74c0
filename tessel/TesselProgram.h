// Tessel's start-up in one place, for `main` and for the test that starts the real wizard the same way.
#pragma once

#include "platform/HookSlots.h"

namespace plat {
class Services;
}

namespace tessel {

// Fills the services of the page wizard: the window system's prompter; the camera profile is read, never
// recorded as the current one; the capture slots of the camera library are named as absent (no camera here).
void InstallTesselProgram(plat::Services &services);

// Every hook slot of the libraries the wizard links, by name.
plat::HookSlots TesselProgramSlots();

} // namespace tessel
