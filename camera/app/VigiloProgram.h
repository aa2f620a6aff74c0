// Vigilo's start-up in one place: the services, the capture device and every hook and dialog the program has,
// for `main` and for the test that starts the real window the same way.
#pragma once

#include "camera/app/VigiloOptions.h"
#include "camera/app/VigiloSetup.h"
#include "platform/HookSlots.h"

#include <memory>

class TDialogFactory;
namespace plat {
class EndSignals;
class Services;
} // namespace plat

namespace cam {

class TVigiloWindow;

// Fills the services of the camera program: the window system's prompter, the media player and the capture
// device (the synthetic camera when Synthetic, else the machine's cameras).
void InstallVigiloProgram(plat::Services &services, bool synthetic);

// What the main window is joined to for its life: the setup wizard and dial-up settings, and the options dialog.
struct TVigiloJoins {
    std::unique_ptr<TVigiloSetup> Setup;
    std::unique_ptr<TVigiloOptions> Options;
};

// Joins the capture dialogs (camera choice, video settings), the setup and the options dialog to the main window.
TVigiloJoins JoinVigiloWindow(TVigiloWindow &window);

// SIGTERM and SIGINT end the program as File > Exit does: open dialogs are closed as their Escape would, then Exit
// runs (the profile is saved and recorded, the upload's connection quit, the camera let go).
void EndVigiloOnSignals(plat::EndSignals &ends, TVigiloWindow &window);

// Registers every dialog the program opens by id, each by its own folder; the window does it as it is made.
void RegisterVigiloDialogs(TDialogFactory &factory);

// Every hook slot of the libraries the camera program links, by name.
plat::HookSlots VigiloProgramSlots();
// The slots of the window's own parts (the window's dialogs, the pipeline, the gallery, the movie bar, security
// mode), each found empty reported by name when called: filled once the window is made and joined.
plat::HookSlots VigiloWindowSlots(const TVigiloWindow &window);

} // namespace cam
