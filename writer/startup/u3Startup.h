// The writer's program block and start-up: the command-line switches, the resource check, the install ("/INIT")
// and deinstall ("/DEINST") modes on the freedesktop desktop, the crash guard, the choice of splash and the
// deinstaller left to run at exit. No widgets here: the windows come in through ProgramBlockHooks.
#pragma once

#include "foundation/u3LowResources.h"
#include "platform/XdgInstall.h"

#include <functional>
#include <string>
#include <vector>

// What start-up decided; owned by the program block for the whole run.
struct StartupState {
    std::vector<std::string> Args; // the arguments, without the program
    bool InstallMode = false;      // first argument, upper-cased, "/INIT"
    bool DeinstallMode = false;    // first argument, upper-cased, "/DEINST"
    bool SetupMode = false;        // either of them
    std::string Title;             // the application title
    // Set by a deinstall that placed its private copy of purgelo: the copy and its argument (the installation
    // root; empty when there is nothing to remove, and then it is not started).
    std::string DeinstallerPath;
    std::string DeinstallerParams;
};

// What start-up reads of the machine and how it acts on it; the program fills it from the running system, tests
// point every part at their own folders.
struct StartupContext {
    std::string ProgramFile;   // absolute path of the running program: what the launchers start
    std::string ProgramDir;    // the folder holding it, where purgelo lies too
    std::string ProgramFolder; // the writable program folder (ends with "/"): the installation root when marked
    plat::XdgFolders Xdg;
    std::string Home;
    ResourceFacts Resources;
    // Lets the desktop catch up between steps: Rounds times, pending events handled, then PauseMs asleep.
    std::function<void(int rounds, int pauseMs)> Settle;
    // Runs a tool to its end; its exit status, or -1 when it could not be started.
    std::function<int(const std::string &program, const std::vector<std::string> &arguments)> RunTool;
    // Named in the boxes that ask for a failed install or deinstall to be reported.
    std::string SupportAddress = "support@corvane.example";

    // The running system, for the program at ProgramFile.
    static StartupContext current(const std::string &programFile);
};

// The registration "/INIT" makes: the program's three launchers in the "Corvane" menu group and the ".vek" type.
plat::DesktopRegistration WriterRegistration(const StartupContext &ctx);
// The machine-wide install keys, below the emulated HKEY_LOCAL_MACHINE.
std::string AppPathsKey(const StartupContext &ctx);
std::string UninstallKey(const StartupContext &ctx);

// The switches and the title from Args.
StartupState ReadSwitches(std::vector<std::string> args);

// Sets the switches and title, checks the resources, runs the install or deinstall steps and the crash guard.
// False when the program must end at once (resources too low: nothing was changed).
bool CheckStartup(StartupState &state, const StartupContext &ctx);
// Registers the writer in install mode; True always (failures are reported on the way).
bool DoInit(const StartupState &state, const StartupContext &ctx);
// Asks, then removes the registration in deinstall mode and places the deinstaller; True always.
bool DoDeinst(StartupState &state, const StartupContext &ctx);

enum class SplashKind { None, Tips, About };
// The splash to show: none after any argument, else the tips window while "tipOfTheDay" is "1" or unset.
SplashKind ShowSplash(const StartupState &state);

// Ends the crash guard and starts the deinstaller when a deinstall left one with something to remove.
void RunDeinstallerAtExit(StartupState &state, const StartupContext &ctx);

// The windows of the run, supplied by the program.
struct ProgramBlockHooks {
    StartupContext Context;
    std::function<void(const std::string &title)> SetTitle;
    std::function<void(SplashKind)> ShowSplash;
    // Creates the main window, runs the event loop until it closes and returns the exit status. The state is the
    // run's: the main window reads the arguments from it.
    std::function<int(const StartupState &)> RunMainWindow;
    // Frees what is left of the splash windows.
    std::function<void()> FreeSplash;
};

// The program block: start-up, the splash, the main window and its loop, then the deinstaller. Returns the
// process's exit status (1 when start-up refused to go on).
int RunProgramBlock(int argc, char **argv, ProgramBlockHooks &hooks);
