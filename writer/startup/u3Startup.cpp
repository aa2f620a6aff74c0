/*
 * Decides how a run begins and ends, and installs or removes the program's desktop registration.
 * RunProgramBlock drives it: the arguments become a StartupState, CheckStartup tests the resources
 * and does any setup work, then the splash and main window run through hooks, and
 * RunDeinstallerAtExit closes the run. The state carries the deinstaller's path and target from
 * DoDeinst to that last step. The stored option TryRun links one run to the next: it is "1" from
 * the check until the normal end, so a start that finds "1" knows the previous run broke off.
 * StartupContext supplies folders, resource facts and tools, which lets tests replace them.
 */
#include "u3Startup.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/HookSlots.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Ends in a backslash because the key functions append their part directly.
constexpr const char *kMachineKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
// Used both for the file type and for the entry that opens it; the two must agree for the default
// program to take effect.
constexpr const char *kMimeType = "application/x-pellio-hypertext";
constexpr const char *kDeinstaller = "purgelo";

// Changes ASCII letters alone: 'a' is 97 and becomes 65. Bytes of UTF-8 characters pass through
// unchanged, and the locale plays no part.
std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

// The number in Text, Default when it is none.
int numberOr(const std::string &text, int def)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "-8 " or "2x" yields the default, as do an empty text, a
    // leading blank and a number too large for int.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : def;
}

std::string programName(const StartupContext &ctx)
{
    return fs::path(ctx.ProgramFile).filename().string();
}

void settle(const StartupContext &ctx, int rounds, int pauseMs)
{
    if (ctx.Settle)
        ctx.Settle(rounds, pauseMs);
}

// Writes the package and lets the desktop's MIME database take it in.
void updateMimeDatabase(const StartupContext &ctx)
{
    // A missing RunTool counts as a failed one, so both end in the exception, which DoInit and
    // DoDeinst turn into a box.
    const int status = ctx.RunTool ? ctx.RunTool("update-mime-database", {ctx.Xdg.mimeDatabase()}) : -1;
    if (status != 0)
        throw std::runtime_error("the MIME database could not be updated");
}

std::string reportRequest(const StartupContext &ctx)
{
    return " Please report this to " + ctx.SupportAddress + ".";
}

// The private copy of the deinstaller: a fresh folder of its own in the temporary folder, so no other user's
// file can stand in for it. Empty when it could not be made.
std::string copyDeinstaller(const StartupContext &ctx)
{
    const fs::path source = fs::path(ctx.ProgramDir) / kDeinstaller;
    // mkdtemp replaces the six X in place, so afterwards pattern holds the name of the folder it
    // created, open to its owner alone.
    std::string pattern = GetTempFolder() + "purgelo-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    const fs::path copy = fs::path(pattern) / kDeinstaller;
    std::error_code ec;
    // On failure the new folder is removed again, so an empty result leaves nothing behind in the
    // temporary folder.
    if (!fs::is_regular_file(source, ec) || !fs::copy_file(source, copy, ec) || ec) {
        fs::remove_all(pattern, ec);
        return {};
    }
    // Sets the owner's rights outright, so the copy can be executed whatever rights the source
    // file had.
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::replace, ec);
    return copy.string();
}

} // namespace

StartupContext StartupContext::current(const std::string &programFile)
{
    StartupContext ctx;
    std::error_code ec;
    // The path goes into the launchers and the registry, where a relative one would depend on the
    // caller's working directory.
    const fs::path file = fs::absolute(programFile, ec);
    ctx.ProgramFile = file.string();
    ctx.ProgramDir = file.parent_path().string();
    ctx.ProgramFolder = plat::programFolder(Identity().program);
    ctx.Xdg = plat::XdgFolders::current();
    // getenv gives null when HOME is unset, and a std::string must not be built from null.
    const char *home = std::getenv("HOME");
    ctx.Home = home ? home : "";
    ctx.Resources = SystemResourceFacts();
    ctx.Settle = plat::SettleDesktop;
    ctx.RunTool = plat::RunToolToEnd;
    return ctx;
}

// DoInit and DoDeinst both build their file names from this, so removal finds what installation
// wrote. If a name changes here, files from existing installs are no longer found.
plat::DesktopRegistration WriterRegistration(const StartupContext &ctx)
{
    const std::string title = Identity().title;
    plat::DesktopRegistration reg;
    reg.package = Identity().program;
    reg.group = "Corvane";
    plat::DesktopEntry open{reg.package + ".desktop",
                            title,
                            "Write and edit hypertext documents",
                            ctx.ProgramFile,
                            {},
                            true,
                            {kMimeType},
                            {"Office"}};
    plat::DesktopEntry deinst{reg.package + "-deinst.desktop",
                              "Uninstall " + title,
                              "",
                              ctx.ProgramFile,
                              {"/DEINST"},
                              false,
                              {},
                              {"Settings"}};
    plat::DesktopEntry help{
        reg.package + "-help.desktop", "Help on " + title, "", ctx.ProgramFile, {"/HELP"}, false, {}, {"Office"}};
    // The opening entry must stay first: both setup functions take entries.front() as the default
    // program for the file type.
    reg.entries = {open, deinst, help};
    reg.mime = {kMimeType, "Pellio hypertext", "*.vek"};
    return reg;
}

// The key ends in the program's file name, so "/opt/penmoor" gives "App Paths\penmoor", and a
// renamed program addresses a different key.
std::string AppPathsKey(const StartupContext &ctx)
{
    return kMachineKey + std::string("App Paths\\") + programName(ctx);
}

std::string UninstallKey(const StartupContext &ctx)
{
    return kMachineKey + std::string("Uninstall\\") + programName(ctx);
}

StartupState ReadSwitches(std::vector<std::string> args)
{
    StartupState state;
    state.Args = std::move(args);
    // Only this copy is put in upper case; Args keeps its spelling because file names depend on
    // it.
    const std::string first = state.Args.empty() ? std::string() : upper(state.Args.front());
    state.InstallMode = first == "/INIT";
    state.DeinstallMode = first == "/DEINST";
    state.SetupMode = state.InstallMode || state.DeinstallMode;
    state.Title = SetupRunTitle(Identity().title, state.InstallMode, state.DeinstallMode);
    return state;
}

bool CheckStartup(StartupState &state, const StartupContext &ctx)
{
    // Everything but Args is derived afresh, so a caller may pass a state with just Args filled
    // in.
    state = ReadSwitches(std::move(state.Args));
    // Boxes before the main window exists carry the run's title.
    if (Switches().QuestionCaption.empty())
        Switches().QuestionCaption = state.Title;
    // Comes before the first write to the options, so a refused start leaves TryRun as the
    // previous run left it.
    if (!StartResourcesEnough(ctx.Resources)) {
        ShowErrorBox(std::string(ResourcesTooLowText) + (state.InstallMode ? " Please reinstall." : ""));
        return false;
    }
    const bool result = DoInit(state, ctx);
    if (state.DeinstallMode)
        DoDeinst(state, ctx);
    // A run that did not reach its end leaves "1": the word-processor link it may have died in is not tried again.
    if (ReadOption("TryRun") == "1") {
        // An empty or unreadable value counts as -8 and so becomes -9 as well; other numbers, such
        // as 2, are kept.
        const int kind = numberOr(ReadOption("LastDetWordN"), -8);
        if (kind == -10 || kind == -8)
            WriteOption("LastDetWordN", "-9");
    }
    // Must follow the test above, or every start would look like one after a crash.
    // RunDeinstallerAtExit sets it back to "0".
    WriteOption("TryRun", "1");
    return result;
}

// Returns true even when a step fails, since failures are reported in boxes and do not stop the
// program. An exception skips the remaining steps, including the marker.
bool DoInit(const StartupState &state, const StartupContext &ctx)
{
    if (!state.SetupMode || !state.InstallMode)
        return true;
    try {
        WriteOption("demoShown", "0");
        WriteOption("LastFile", "");
        settle(ctx, 4, 30);

        const plat::DesktopRegistration reg = WriterRegistration(ctx);
        const plat::RegistrationFiles files = plat::FilesOf(reg, ctx.Xdg);
        std::vector<std::string> written;
        // Notes a path only after its file was written, so the marker lists what really exists.
        const auto write = [&written](const std::string &path, const std::string &text) {
            if (!plat::WriteWholeFile(path, text))
                return false;
            written.push_back("file " + path);
            return true;
        };

        // The maker's group, then the three launchers; each failure is told and the install goes on.
        const std::string directoryName = fs::path(files.directoryFile).filename().string();
        // If the group's folder file fails, the menu file is not tried, and one box with number 1
        // covers both.
        if (!write(files.directoryFile, plat::DirectoryFileText(reg.group)) ||
            !write(files.menuFile, plat::MenuFileText(reg.group, directoryName, reg.entries)))
            ShowInfoBox("Error writing the desktop menu entries.  Please reinstall. (1)");
        // The launchers' boxes are numbered from 2, as 1 is the group: a failure of the third,
        // with i = 2, shows (4).
        for (std::size_t i = 0; i < reg.entries.size(); ++i)
            if (!write(files.entryFiles[i], plat::DesktopEntryText(reg.entries[i])))
                ShowWarningBox("Error writing the desktop menu entries.  Please reinstall. (" + std::to_string(i + 2) +
                               ")");
        settle(ctx, 1, 0);

        // The file type, with the writer as its default in place of any other.
        if (!write(files.mimePackage, plat::MimePackageText(reg.mime)))
            throw std::runtime_error("the file type could not be written");
        // Needs the package file written just before, as that is what the tool takes in.
        updateMimeDatabase(ctx);
        // Without a readable list the install stops here, so the user's other defaults are not
        // overwritten by a list built from nothing.
        const std::optional<std::string> apps = plat::ReadListToRewrite(ctx.Xdg.mimeApps());
        if (!apps || !plat::WriteWholeFile(ctx.Xdg.mimeApps(), plat::WithDefaultApplication(
                                                                   *apps, reg.mime.type, reg.entries.front().fileName)))
            throw std::runtime_error("the default program could not be set");
        written.push_back("default " + reg.mime.type + " " + reg.entries.front().fileName);

        plat::Registry machine(plat::RegRoot::LocalMachine);
        machine.writeString(AppPathsKey(ctx), "Path", ctx.ProgramFile);
        const std::string name = programName(ctx);
        machine.writeString(UninstallKey(ctx), "DisplayName", "Corvane " + fs::path(name).stem().string());
        // The path is quoted so that one with blanks remains a single argument before the switch.
        machine.writeString(UninstallKey(ctx), "UninstallString",
                            plat::QuoteExecArgument(ctx.ProgramFile) + " /DEINST");
        written.push_back("key HKLM" + AppPathsKey(ctx));
        written.push_back("key HKLM" + UninstallKey(ctx));

        // Comes after all the entries have been collected, because the marker is written from that
        // list.
        if (!plat::WriteInstallMarker(ctx.ProgramFolder, written))
            throw std::runtime_error("the installation marker could not be written");
        settle(ctx, 11, 30);
    } catch (const std::exception &) {
        ShowInfoBox("Error in DoInit." + reportRequest(ctx) + " Please reinstall.");
    }
    return true;
}

// Removes the registration itself but leaves the program folder to the deinstaller, which is
// started at the very end of the run. Here it just stores the path and target in state.
bool DoDeinst(StartupState &state, const StartupContext &ctx)
{
    if (!state.DeinstallMode)
        return true;
    try {
        // Only a marked folder is ours to remove whole, and never the root or home folder even when marked.
        std::string root = ctx.ProgramFolder;
        // An empty root still lets the registration be removed, but no folder is handed to the
        // deinstaller.
        if (plat::RefuseRemovalOf(root, ctx.Home))
            root.clear();
        if (AskYesNo("Are you sure you want to deinstall? This will delete all Quillmere directory. (" + root + ")") !=
            plat::IdYes)
            return true;

        const plat::DesktopRegistration reg = WriterRegistration(ctx);
        const plat::RegistrationFiles files = plat::FilesOf(reg, ctx.Xdg);
        std::error_code ec;
        // Errors go into ec and are passed over, so a file that is already missing does not stop
        // the removal.
        for (const std::string &entry : files.entryFiles)
            fs::remove(entry, ec);
        fs::remove(files.menuFile, ec);
        // The group's folder file goes with the last program of the maker that had its menu there.
        const std::string prefix = fs::path(files.directoryFile).stem().string() + "-";
        // The prefix is the folder file's stem plus a hyphen. The writer's own menu file is
        // deleted before this scan, so that it does not count as a use of the group.
        bool groupInUse = false;
        for (const auto &e : fs::directory_iterator(ctx.Xdg.mergedMenus(), ec))
            groupInUse = groupInUse || e.path().filename().string().rfind(prefix, 0) == 0;
        if (!groupInUse)
            fs::remove(files.directoryFile, ec);

        // The database is updated only if a package was there to remove. A failed update throws,
        // and then no deinstaller is prepared.
        if (fs::remove(files.mimePackage, ec))
            updateMimeDatabase(ctx);
        if (const auto apps = plat::ReadWholeFile(ctx.Xdg.mimeApps()))
            plat::WriteWholeFile(ctx.Xdg.mimeApps(),
                                 plat::WithoutDefaultApplication(*apps, reg.mime.type, reg.entries.front().fileName));
        settle(ctx, 21, 25);

        plat::Registry machine(plat::RegRoot::LocalMachine);
        machine.deleteKey(AppPathsKey(ctx));
        machine.deleteKey(UninstallKey(ctx));

        // Without its private copy nothing is deleted: the folder stays for the user to remove.
        const std::string copy = copyDeinstaller(ctx);
        // Both fields in state stay empty in this case, so nothing is started at exit.
        if (copy.empty()) {
            ShowInfoBox("Something to remove manually!");
        } else {
            // The path is set even when root is empty; RunDeinstallerAtExit then deletes the copy
            // instead of starting it.
            state.DeinstallerPath = copy;
            state.DeinstallerParams = root;
        }
        settle(ctx, 25, 10);
    } catch (const std::exception &) {
        ShowInfoBox("Error in DoDeinst." + reportRequest(ctx));
    }
    return true;
}

// Any argument means no splash. Otherwise an empty setting counts as "1" and gives the tips, while
// all other values, such as "0" or "yes", give the about box.
SplashKind ShowSplash(const StartupState &state)
{
    if (!state.Args.empty())
        return SplashKind::None;
    const std::string tip = ReadOption("tipOfTheDay");
    return tip == "1" || tip.empty() ? SplashKind::Tips : SplashKind::About;
}

// Has to be the last step, since the started program removes the folder this one runs from.
void RunDeinstallerAtExit(StartupState &state, const StartupContext &ctx)
{
    WriteOption("TryRun", "0");
    if (!state.DeinstallerParams.empty()) {
        // The copy is left in place here because it is the program being started.
        plat::StartProgram(state.DeinstallerPath, {state.DeinstallerParams});
    } else if (!state.DeinstallerPath.empty()) {
        // Nothing to remove: the private copy goes again.
        std::error_code ec;
        // The parent is the folder made by mkdtemp for this copy alone, so it can be removed
        // whole.
        fs::remove_all(fs::path(state.DeinstallerPath).parent_path(), ec);
        state.DeinstallerPath.clear();
    }
}

int RunProgramBlock(int argc, char **argv, ProgramBlockHooks &hooks)
{
    std::vector<std::string> all(argv, argv + argc);
    // Done before the hooks run, as code behind them may read the arguments through ParamsFrom.
    SetCommandLine(all);
    // Skips the program name, but steps forward only if there is one, so an argc of 0 does not
    // move past the end.
    StartupState state = ReadSwitches({all.begin() + (all.empty() ? 0 : 1), all.end()});
    // The title is the run's before any box can show.
    plat::CallSlot("ProgramBlockHooks::SetTitle", hooks.SetTitle, state.Title);
    const StartupContext &ctx = hooks.Context;
    // A refused start returns here without touching TryRun and without a window.
    if (!CheckStartup(state, ctx))
        return 1;
    int status = 0;
    if (!state.DeinstallMode) {
        const SplashKind splash = ShowSplash(state);
        if (splash != SplashKind::None)
            plat::CallSlot("ProgramBlockHooks::ShowSplash", hooks.ShowSplash, splash);
        // The main window's result becomes the program's exit status; a deinstall run skips this
        // and keeps 0.
        status = plat::CallSlot("ProgramBlockHooks::RunMainWindow", hooks.RunMainWindow, state);
        // Called even when no splash was shown, so the hook must cope with having nothing to free.
        plat::CallSlot("ProgramBlockHooks::FreeSplash", hooks.FreeSplash);
    }
    RunDeinstallerAtExit(state, ctx);
    return status;
}
