/*
 * Installs and removes ebooks for the desktop by writing and deleting launchers, registry values
 * and the marker file in the program folder. RunStartSteps picks the steps from the switches; the
 * context carries the paths, and AdoptPackageInstall changes it before DoInit writes those paths
 * into launchers. The marker's "ebook" lines are the shared record: DoInit adds to them, and
 * DoDeinst takes from them and decides by what is left whether one file goes or the whole folder.
 * In the latter case the work passes to a second process: DoDeinst fills the pending start, that
 * copy runs DoDelete, and RemovePrivateCopy clears the copy away.
 */
#include "uReaderInstall.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/ReplacingFile.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace readerapp {

namespace {

constexpr const char *kMachineKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
constexpr const char *kMimeType = "application/x-pellio-hypertext";
constexpr const char *kGroup = "Ebooks";
// The blank is part of the prefix: the marker line "ebook My_Book.vek" gives "My_Book.vek".
constexpr const char *kEbookLine = "ebook ";
// Starts the name of the folder privateCopyOfProgram makes, and RemovePrivateCopy deletes no
// folder whose name starts otherwise.
constexpr const char *kCopyPrefix = "glassleaf-";

void settle(const TReaderInstallContext &ctx, int rounds, int pauseMs)
{
    if (ctx.Settle)
        ctx.Settle(rounds, pauseMs);
}

// The licence statement an ebook package extracts beside the reader.
constexpr const char *kPackageStatement = "!!licenseE.txt";

std::string programName(const TReaderInstallContext &ctx)
{
    return fs::path(ctx.ProgramFile).filename().string();
}

// The ebook's file name: the document argument's last part, so no argument reaches outside the program folder.
std::string ebookName(const std::string &document)
{
    return fs::path(document).filename().string();
}

// The extension is compared in lower case, so "Book.VEK" passes, while "", ".vek" and "Book.txt"
// do not.
bool isEbookName(const std::string &name)
{
    return !name.empty() && name != ".vek" && plat::lowerAscii(fs::path(name).extension().string()) == ".vek";
}

// A name for the ebook's desktop files: letters, digits, "-" and "_" kept, anything else "_".
std::string fileKey(const std::string &name)
{
    // The extension is dropped first, so "My Book.vek" becomes "My_Book". The test goes byte by
    // byte, so a letter of two bytes in UTF-8 becomes two "_".
    std::string key = fs::path(name).stem().string();
    for (char &c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            c = '_';
    return key;
}

// The default program of Type in a mimeapps.list text, "" when it has none.
std::string defaultApplicationOf(const std::string &listText, const std::string &type)
{
    std::istringstream in(listText);
    std::string line;
    bool inDefaults = false;
    while (std::getline(in, line)) {
        // getline cuts only at "\n", so a file with CRLF line ends would keep a "\r", and the
        // section name would not match.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Each section line switches the flag on or off, so an entry for the type in another
        // section is passed over. The text after "=" is returned as it stands.
        if (!line.empty() && line[0] == '[')
            inDefaults = line == "[Default Applications]";
        else if (inDefaults && line.rfind(type + "=", 0) == 0)
            return line.substr(type.size() + 1);
    }
    return {};
}

std::string markerPath(const std::string &folder)
{
    return (fs::path(folder) / plat::kInstallMarkerName).string();
}

// Rewrites the marker with the ebooks listed; the folder's files stay listed as the install wrote them.
bool writeEbookList(const std::string &folder, const std::vector<std::string> &ebooks)
{
    std::vector<std::string> lines;
    for (const std::string &e : ebooks)
        lines.push_back(kEbookLine + e);
    return plat::WriteInstallMarker(folder, lines);
}

void removeFiles(const std::vector<std::string> &paths)
{
    // With an error code, a file that is missing or cannot be removed does not stop the ones after
    // it.
    std::error_code ec;
    for (const std::string &p : paths)
        fs::remove(p, ec);
}

// The menu group's folder file goes with the last menu merged under it.
void removeGroupWhenEmpty(const plat::RegistrationFiles &files, const TReaderInstallContext &ctx)
{
    // Menu files that start with the folder file's stem and "-" count as members of the group.
    // DoDeinst therefore removes the ebook's own menu file before calling this. A missing menu
    // folder gives no entries, and the folder file then goes.
    const std::string prefix = fs::path(files.directoryFile).stem().string() + "-";
    std::error_code ec;
    bool inUse = false;
    for (const auto &e : fs::directory_iterator(ctx.Xdg.mergedMenus(), ec))
        inUse = inUse || e.path().filename().string().rfind(prefix, 0) == 0;
    if (!inUse)
        fs::remove(files.directoryFile, ec);
}

// A copy of the reader in a fresh private folder of the temporary folder, so no other user's file can stand in for
// it. Empty when it could not be made.
std::string privateCopyOfProgram(const TReaderInstallContext &ctx)
{
    // mkdtemp overwrites the six X in this buffer with the name it chose and creates the folder
    // open to its owner alone.
    std::string pattern = GetTempFolder() + kCopyPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    const fs::path copy = fs::path(pattern) / programName(ctx);
    std::error_code ec;
    // If the program is no regular file or copying fails, the new folder is removed again, so an
    // empty result leaves nothing behind.
    if (!fs::is_regular_file(ctx.ProgramFile, ec) || !fs::copy_file(ctx.ProgramFile, copy, ec) || ec) {
        fs::remove_all(pattern, ec);
        return {};
    }
    // Gives the owner the right to execute, whatever rights the copied file had, as the copy is
    // started later.
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::replace, ec);
    return copy.string();
}

} // namespace

TReaderInstallContext TReaderInstallContext::current(const std::string &programFile)
{
    TReaderInstallContext ctx;
    std::error_code ec;
    // Made absolute now because launchers start the program from other folders, and
    // AdoptPackageInstall changes the current folder.
    ctx.ProgramFile = fs::absolute(programFile, ec).string();
    ctx.ProgramFolder = plat::programFolder(Identity().program);
    ctx.Xdg = plat::XdgFolders::current();
    const char *home = std::getenv("HOME");
    ctx.Home = home ? home : "";
    ctx.Settle = plat::SettleDesktop;
    ctx.RunTool = plat::RunToolToEnd;
    ctx.Resources = SystemResourceFacts();
    return ctx;
}

std::string UnderscoreToBlank(const std::string &text)
{
    std::string out = text;
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

std::string EbookTitle(const std::string &document)
{
    return UnderscoreToBlank(fs::path(ebookName(document)).stem().string());
}

// DoInit and DoDeinst both build the file names here from the ebook's name, so a change to the
// naming leaves launchers of earlier installs unfound. For "My_Book.vek" the names end in
// "-My_Book.desktop" and "-My_Book-deinst.desktop". The first launcher passes the ebook's full
// path, the second the bare name, which is the form the marker lists.
plat::DesktopRegistration EbookRegistration(const std::string &document, const TReaderInstallContext &ctx)
{
    const std::string name = ebookName(document);
    const std::string title = EbookTitle(document);
    const std::string key = fileKey(name);
    plat::DesktopRegistration reg;
    reg.package = Identity().program + "-" + key;
    reg.group = kGroup;
    reg.entries = {
        {reg.package + ".desktop", title, "", ctx.ProgramFile, {ctx.ProgramFolder + name}, false, {}, {"Education"}},
        {reg.package + "-deinst.desktop",
         "Uninstall " + title,
         "",
         ctx.ProgramFile,
         {"/DEINST", name},
         false,
         {},
         {"Settings"}},
    };
    return reg;
}

plat::DesktopRegistration ReaderRegistration(const TReaderInstallContext &ctx)
{
    plat::DesktopRegistration reg;
    reg.package = Identity().program;
    reg.group = kGroup;
    // DoInit takes the first entry as the one to write and to name as the default program, so the
    // reader's own entry must stay in front.
    reg.entries = {{reg.package + ".desktop",
                    Identity().title,
                    "Read Pellio ebooks",
                    ctx.ProgramFile,
                    {},
                    true,
                    {kMimeType},
                    {"Education"}}};
    reg.mime = {kMimeType, "Pellio hypertext/ebook", "*.vek"};
    return reg;
}

std::string AppPathsKey(const TReaderInstallContext &ctx)
{
    return kMachineKey + std::string("App Paths\\") + programName(ctx);
}

// Named after the program, not the ebook, so installing a second ebook writes over the same key.
std::string UninstallKey(const TReaderInstallContext &ctx)
{
    return kMachineKey + std::string("Uninstall\\") + programName(ctx);
}

std::vector<std::string> InstalledEbooks(const std::string &folder)
{
    std::vector<std::string> ebooks;
    // A folder without a marker, like a marker that cannot be read, gives an empty list instead of
    // an error.
    if (!plat::HoldsInstallMarker(folder))
        return ebooks;
    std::istringstream in(plat::ReadWholeFile(markerPath(folder)).value_or(""));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(kEbookLine, 0) == 0)
            ebooks.push_back(line.substr(std::string(kEbookLine).size()));
    return ebooks;
}

bool CameWithEbookPackage(const std::string &programFile, const std::string &programFolder)
{
    std::error_code ec;
    // Without the absolute path, a bare program name would have an empty parent folder.
    const fs::path folder = fs::absolute(programFile, ec).parent_path();
    // equivalent compares the folders themselves, not their spelling, so a path through a link
    // matches as well. A folder that does not exist counts as different.
    return fs::is_regular_file(folder / kPackageStatement, ec) || fs::equivalent(folder, programFolder, ec);
}

bool AdoptPackageInstall(const std::vector<std::string> &args, TReaderInstallContext &ctx)
{
    if (args.size() < 2 || plat::lowerAscii(args[0]) != "/init")
        return false;
    std::error_code ec;
    const fs::path from = fs::path(ctx.ProgramFile).parent_path();
    const std::string name = ebookName(args[1]);
    // The last test matters most: if the program already ran from the program folder, the clean-up
    // below would delete the very files just put in place. A program folder that does not exist
    // yet counts as different, so a first install goes on.
    if (!fs::is_regular_file(from / kPackageStatement, ec) || !isEbookName(name) ||
        !fs::is_regular_file(from / name, ec) || fs::equivalent(from, ctx.ProgramFolder, ec))
        return false;
    const fs::path program = fs::path(ctx.ProgramFolder) / programName(ctx);
    fs::create_directories(ctx.ProgramFolder, ec);
    // Copies under temporary names, renamed into place, so a failure leaves no half-written program or ebook.
    const auto place = [](const fs::path &source, const fs::path &target) {
        // The source's permission bits go over to the copy, so an executable program stays
        // executable.
        std::error_code e;
        const auto mode = static_cast<mode_t>(fs::status(source, e).permissions() & fs::perms::mask);
        try {
            plat::replaceFileWithCopyOf(target.string(), source.string(), {.createMode = mode, .fixedMode = true});
            return true;
        } catch (const plat::StreamError &) {
            return false;
        }
    };
    // Both files must be in place before anything is deleted. If either fails, the package folder
    // keeps its files and ProgramFile still names the old program.
    if (!place(ctx.ProgramFile, program) || !place(from / name, fs::path(ctx.ProgramFolder) / name))
        return false;
    // The package's left-overs: only the files it extracted, then the folder when nothing else is in it.
    for (const fs::path &leftOver : {from / kPackageStatement, from / name, fs::path(ctx.ProgramFile)})
        fs::remove(leftOver, ec);
    fs::remove(from, ec);
    // Set only after the clean-up, which still needs the old path. DoInit then writes the new one
    // into the launchers.
    ctx.ProgramFile = program.string();
    fs::current_path(ctx.ProgramFolder, ec);
    return true;
}

// Works in the order launchers, file type, uninstall entry, marker. A failed launcher only shows a
// box; the later failures that throw skip the rest, and what was written before them stays.
bool DoInit(const std::vector<std::string> &args, const TReaderInstallContext &ctx)
{
    if (args.size() < 2 || plat::lowerAscii(args[0]) != "/init")
        return true;
    try {
        const std::string name = ebookName(args[1]);
        if (!isEbookName(name))
            throw std::runtime_error("no ebook named");

        // The ebook's two launchers in the "Ebooks" menu; a failure is told and the install goes on.
        const plat::DesktopRegistration ebook = EbookRegistration(name, ctx);
        const plat::RegistrationFiles files = plat::FilesOf(ebook, ctx.Xdg);
        const std::string directoryName = fs::path(files.directoryFile).filename().string();
        // The menu file is written only if the folder file it refers to was, so a failure of
        // either shows one box.
        if (!plat::WriteWholeFile(files.directoryFile, plat::DirectoryFileText(ebook.group)) ||
            !plat::WriteWholeFile(files.menuFile, plat::MenuFileText(ebook.group, directoryName, ebook.entries)))
            ShowInfoBox("PM: No set link!");
        // Relies on FilesOf giving one path per entry, in the same order.
        for (std::size_t i = 0; i < ebook.entries.size(); ++i)
            if (!plat::WriteWholeFile(files.entryFiles[i], plat::DesktopEntryText(ebook.entries[i])))
                ShowWarningBox("PM error 2");

        // The ".vek" type goes to the reader only while no program is its default.
        const plat::DesktopRegistration reader = ReaderRegistration(ctx);
        // A list that cannot be read whole is left as it is, and so is the file type.
        const std::optional<std::string> list = plat::ReadListToRewrite(ctx.Xdg.mimeApps());
        const std::string apps = list.value_or("");
        plat::Registry machine(plat::RegRoot::LocalMachine);
        // The two tests differ: no list means it could not be read and must not be rewritten,
        // while a list that was read but names no default lets the reader in.
        if (list && defaultApplicationOf(apps, kMimeType).empty()) {
            const plat::RegistrationFiles own = plat::FilesOf(reader, ctx.Xdg);
            plat::WriteWholeFile(own.entryFiles.front(), plat::DesktopEntryText(reader.entries.front()));
            if (!plat::WriteWholeFile(own.mimePackage, plat::MimePackageText(reader.mime)))
                throw std::runtime_error("the file type could not be written");
            // A missing RunTool counts as a failure, like any exit status other than 0.
            if (!ctx.RunTool || ctx.RunTool("update-mime-database", {ctx.Xdg.mimeDatabase()}) != 0)
                throw std::runtime_error("the MIME database could not be updated");
            // Comes after the type and its database. If one of those throws, the list still has no
            // default, and a later "/INIT" goes through this block again.
            if (!plat::WriteWholeFile(ctx.Xdg.mimeApps(),
                                      plat::WithDefaultApplication(apps, kMimeType, reader.entries.front().fileName)))
                throw std::runtime_error("the default program could not be set");
            machine.writeString(AppPathsKey(ctx), "Path", ctx.ProgramFile);
        }
        machine.writeString(UninstallKey(ctx), "DisplayName", "Corvane " + fs::path(programName(ctx)).stem().string());
        // Both parts are quoted, so a path or name with blanks stays one argument. The bare name
        // is what DoDeinst looks up in the marker.
        machine.writeString(UninstallKey(ctx), "UninstallString",
                            plat::QuoteExecArgument(ctx.ProgramFile) + " /DEINST " + plat::QuoteExecArgument(name));

        // The folder's marker lists its ebooks; "inst" counts them.
        std::vector<std::string> ebooks = InstalledEbooks(ctx.ProgramFolder);
        // Installing the same ebook again must not list it twice, or "inst" would be too high and
        // the last deinstall would not be seen as the last.
        if (std::find(ebooks.begin(), ebooks.end(), name) == ebooks.end())
            ebooks.push_back(name);
        if (!writeEbookList(ctx.ProgramFolder, ebooks))
            throw std::runtime_error("the installation marker could not be written");
        WriteOption("inst", std::to_string(ebooks.size()));
        // At least about a second in all: 21 rounds with 50 ms of sleep each.
        settle(ctx, 21, 50);
    } catch (const std::exception &) {
        ShowInfoBox("Error in DoInit. Please report to " + ctx.SupportAddress + ". Please reinstall.");
    }
    return true;
}

bool DoDeinst(const std::vector<std::string> &args, const TReaderInstallContext &ctx, TPendingStart &pending)
{
    // Any answer but yes returns before anything is touched.
    if (AskYesNo("Are you sure you want to deinstall?") != plat::IdYes)
        return true;
    try {
        // Without an argument the name is empty: the launcher step is skipped, while the registry
        // keys still go.
        const std::string document = args.size() > 1 ? args[1] : std::string();
        const std::string name = ebookName(document);

        if (isEbookName(name)) {
            const plat::RegistrationFiles files = plat::FilesOf(EbookRegistration(name, ctx), ctx.Xdg);
            removeFiles(files.entryFiles);
            removeFiles({files.menuFile});
            removeGroupWhenEmpty(files, ctx);
        }
        plat::Registry machine(plat::RegRoot::LocalMachine);
        machine.deleteKey(AppPathsKey(ctx));
        machine.deleteKey(UninstallKey(ctx));

        std::vector<std::string> ebooks = InstalledEbooks(ctx.ProgramFolder);
        // Must be taken before the erase below. A name the marker never held leaves the marker
        // unwritten.
        const bool listed = std::find(ebooks.begin(), ebooks.end(), name) != ebooks.end();
        ebooks.erase(std::remove(ebooks.begin(), ebooks.end(), name), ebooks.end());
        WriteOption("LastFile", document);
        WriteOption("inst", std::to_string(ebooks.size()));
        if (listed)
            writeEbookList(ctx.ProgramFolder, ebooks);

        // With "A.vek" and "B.vek" listed, removing A leaves one entry, so only the file A.vek
        // goes; removing B then empties the list, and the whole folder is handed over. An empty
        // list alone is not enough, since a folder without a marker gives one too.
        if (ebooks.empty() && plat::HoldsInstallMarker(ctx.ProgramFolder)) {
            // The folder's last ebook: a private copy of the reader deletes the folder once this run has ended.
            const std::string copy = privateCopyOfProgram(ctx);
            if (copy.empty())
                ShowInfoBox("Something to remove manually!");
            else
                pending = {copy, {"/DELETE", ctx.ProgramFolder}};
        } else if (!ebooks.empty() && isEbookName(name)) {
            // The isEbookName test keeps out an empty name, which would make this path the program
            // folder itself.
            std::error_code ec;
            fs::remove(fs::path(ctx.ProgramFolder) / name, ec);
        }
        settle(ctx, 25, 10);
    } catch (const std::exception &) {
        ShowInfoBox("Error in DoDeinst. Please report to " + ctx.SupportAddress + ".");
    }
    return true;
}

void DoDelete(const std::vector<std::string> &args, const TReaderInstallContext &ctx, const std::function<void()> &wait)
{
    // Waits first so that the run that started this copy can end before its folder is deleted.
    if (wait)
        wait();
    if (args.size() < 2 || args[1].empty())
        return;
    const std::string folder = args[1];
    // Refused folders are turned away before the question, so the user is not asked about a folder
    // that will stay.
    if (plat::RefuseRemovalOf(folder, ctx.Home))
        return;
    if (AskYesNo("Can I delete " + folder + "?") != plat::IdYes)
        return;
    // Checked again through the one handle it is removed by: the answer may have taken a while.
    plat::RemoveMarkedFolder(folder, ctx.Home);
}

bool RunStartSteps(const TStartSwitches &switches, const std::vector<std::string> &args, TReaderInstallContext &ctx,
                   TPendingStart &pending, const std::function<void()> &waitBeforeDelete)
{
    // Deinstalling and deleting go ahead even when resources are low.
    if (!switches.deinstall && !switches.remove && !StartResourcesEnough(ctx.Resources)) {
        // The install run's request stands two blanks after the first sentence, as the box always had it.
        ShowErrorBox(std::string(ResourcesTooLowText) +
                     (switches.install ? std::string(" ") + " Please reinstall." : ""));
        return false;
    }
    if (switches.install) {
        // Must come before DoInit, which writes ctx.ProgramFile into launchers and registry. The
        // result is not needed: for a run that is no package the context is unchanged, and DoInit
        // works with it as it is.
        AdoptPackageInstall(args, ctx);
        DoInit(args, ctx);
    }
    // When both switches are set, deinstalling wins and the delete step does not run.
    if (switches.deinstall)
        DoDeinst(args, ctx, pending);
    else if (switches.remove)
        DoDelete(args, ctx, waitBeforeDelete);
    return true;
}

bool RemovePrivateCopy(const std::string &programFile, const std::string &tempFolder)
{
    std::error_code ec;
    const fs::path folder = fs::path(programFile).parent_path();
    // Both sides are resolved before they are compared, so a temporary folder reached through a
    // link still matches.
    const fs::path temp = fs::weakly_canonical(tempFolder, ec);
    // With "/tmp" as temporary folder, "/tmp/glassleaf-Ab12Cd/reader" passes, but
    // "/tmp/x/glassleaf-Ab12Cd/reader" fails because its folder's parent is "/tmp/x". A folder
    // that is itself a link is refused, and so is any path that cannot be resolved.
    if (ec || folder.filename().string().rfind(kCopyPrefix, 0) != 0 || fs::is_symlink(folder, ec) ||
        fs::weakly_canonical(folder.parent_path(), ec) != temp || ec)
        return false;
    // On an error remove_all returns the largest unsigned value, which is above 0, so the error
    // code has to be tested too.
    return fs::remove_all(folder, ec) > 0 && !ec;
}

} // namespace readerapp
