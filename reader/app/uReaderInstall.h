// The reader's install modes on the freedesktop desktop: "/INIT <ebook>" adds the ebook's launchers to the "Ebooks"
// menu and, when no program opens ".vek" files yet, makes the reader their default; "/DEINST <ebook>" removes them
// and the ebook, or, for the folder's last ebook, leaves a private copy of the reader to delete the folder;
// "/DELETE <folder>" deletes a folder that an install marked as ours. No widgets: boxes go through the prompter.
#pragma once

#include "foundation/uStartResources.h"
#include "platform/XdgInstall.h"
#include "reader/app/uReaderModel.h"

#include <functional>
#include <string>
#include <vector>

namespace readerapp {

// What the install modes read of the machine and how they wait; tests point every part at their own folders.
struct TReaderInstallContext {
    std::string ProgramFile;   // absolute path of the running reader: what the launchers start
    std::string ProgramFolder; // where the ebooks are installed (ends with "/"): the folder the marker names
    plat::XdgFolders Xdg;
    std::string Home;
    // Lets the desktop catch up: Rounds times, pending events handled, then PauseMs asleep (tests: nothing).
    std::function<void(int rounds, int pauseMs)> Settle;
    // Runs a tool to its end; its exit status, or -1 when it could not be started.
    std::function<int(const std::string &program, const std::vector<std::string> &arguments)> RunTool;
    std::string SupportAddress = "support@corvane.example";
    ResourceFacts Resources;

    static TReaderInstallContext current(const std::string &programFile);
};

// A program to start once the run is over (the private copy that deletes the folder), with its arguments.
struct TPendingStart {
    std::string program;
    std::vector<std::string> arguments;
    bool empty() const { return program.empty(); }
};

// "My_Book.vek" -> "My Book": the file name without its extension, every "_" a blank.
std::string UnderscoreToBlank(const std::string &text);
std::string EbookTitle(const std::string &document);

// The launchers of one ebook in the "Ebooks" menu, and the reader's own entry with the ".vek" type.
plat::DesktopRegistration EbookRegistration(const std::string &document, const TReaderInstallContext &ctx);
plat::DesktopRegistration ReaderRegistration(const TReaderInstallContext &ctx);
std::string AppPathsKey(const TReaderInstallContext &ctx);
std::string UninstallKey(const TReaderInstallContext &ctx);

// The ebooks the folder's marker lists (their file names).
std::vector<std::string> InstalledEbooks(const std::string &folder);

// A reader started by an ebook package runs from the package's private extraction folder (the folder that holds
// the licence statement "!!licenseE.txt" beside the program). The program and the ebook the arguments name move
// into the program folder, so the launchers outlive the temporary folder, what the package left there goes, and
// the current folder becomes the program folder. ProgramFile is then the moved program. False (nothing changed)
// for any other run; a failed move is told by DoInit's own box.
bool AdoptPackageInstall(const std::vector<std::string> &args, TReaderInstallContext &ctx);

// True when the reader at ProgramFile came with an ebook package, which carries no help: it runs from the package's
// extraction folder (the licence statement beside it) or from ProgramFolder, where packages install their reader.
bool CameWithEbookPackage(const std::string &programFile, const std::string &programFolder);
// What the reader says when its help document is missing and it came with an ebook package.
inline constexpr const char *kNoHelpInPackage =
    "The help of this reader is not in this ebook package: it carries only the reader and the ebook.";

// "/INIT": True always (failures are told on the way; an exception tells "Error in DoInit...").
bool DoInit(const std::vector<std::string> &args, const TReaderInstallContext &ctx);
// "/DEINST": asks first; sets Pending when the folder's last ebook went.
bool DoDeinst(const std::vector<std::string> &args, const TReaderInstallContext &ctx, TPendingStart &pending);
// "/DELETE <folder>": after Wait, asks and deletes the folder when it is one an install marked; refused folders
// end the run silently.
void DoDelete(const std::vector<std::string> &args, const TReaderInstallContext &ctx,
              const std::function<void()> &wait);

// The steps a run takes before any window, by its switch. Normal and "/INIT" runs check the system's resources
// first; short of them, the error box is shown and no step runs (False), though the window still opens. Then
// "/INIT" installs (a run from a package's extraction folder first adopts the package into the program folder,
// which moves ProgramFile), "/DEINST" deinstalls (setting Pending), "/DELETE" waits (WaitBeforeDelete) and deletes.
bool RunStartSteps(const TStartSwitches &switches, const std::vector<std::string> &args, TReaderInstallContext &ctx,
                   TPendingStart &pending, const std::function<void()> &waitBeforeDelete);

// The private copy that ran "/DELETE" takes its own folder away: only a "glassleaf-*" folder directly in TempFolder
// holding ProgramFile. True when it was removed.
bool RemovePrivateCopy(const std::string &programFile, const std::string &tempFolder);

} // namespace readerapp
