// Install and deinstall on the desktop, into the test's own XDG, program and configuration folders: the files
// "/INIT" writes pass the desktop's validator and a newly started program sees the ".vek" type; "/DEINST" takes
// exactly these away and leaves purgelo a private copy, which removes a marked folder and refuses any other.
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/XdgInstall.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/startup/u3Startup.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;
using testing_support::testRoot;

namespace {

// Ends at the open bracket; each test appends the folder it expects to be named and the closing
// bracket.
const std::string kQuestion = "Are you sure you want to deinstall? This will delete all Quillmere directory. (";

// A status of -1 with empty output means that the program did not start or did not finish in time.
struct Ran {
    int status = -1;
    std::string out;
};

Ran run(const std::string &program, const std::vector<std::string> &args)
{
    QStringList list;
    for (const std::string &a : args)
        list << QString::fromStdString(a);
    QProcess p;
    // Error output is merged in, so a check for empty output also catches what a tool writes to
    // its error channel.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(program), list);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), p.readAll().toStdString()};
}

// The MIME type and its name a program started now gives a file named `name`.
std::string typeOfFile(const std::string &name)
{
    return run(PM_MIME_QUERY, {testRoot() + "/" + name}).out;
}

// Creates missing parent folders and replaces the text of a file that is already there.
void touch(const std::string &path, const std::string &text = "x")
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// Gives each test a program file with purgelo beside it, the list of files an install is to write,
// and a shell that records starts. The tests then go through install() and deinstall(), which run
// the real DoInit and DoDeinst on ctx; a test may change ctx or the files in between to provoke a
// failure.
class Install : public ::testing::Test {
protected:
    StartupContext ctx;
    plat::RegistrationFiles files;
    std::vector<std::string> started; // programs started through the shell

    void SetUp() override
    {
        // A blank in the program's folder: the launchers must still start the program as one path.
        ctx = StartupContext::current(testRoot() + "/opt/Pen Moor/penmoor");
        ctx.Settle = nullptr;
        touch(ctx.ProgramFile, "#!/bin/sh\n");
        // The deinstall takes its private copy from here; FailedCopyDeletesNothing deletes this
        // file to make the copying fail.
        fs::copy_file(PM_PURGELO, ctx.ProgramDir + "/purgelo");
        // Worked out before anything is installed, so the tests compare the disk with the expected
        // paths and not with what the install reports.
        files = plat::FilesOf(WriterRegistration(ctx), ctx.Xdg);
        // Records the program and claims success without starting it. A test that needs the
        // deinstaller's effect has to run the copy itself.
        plat::services().Get<plat::ShellService>().Start = [this](const std::string &p,
                                                                  const std::vector<std::string> &) {
            started.push_back(p);
            return true;
        };
    }

    // The files that belong to this install alone. The defaults list mimeapps.list is left out
    // because it is shared with other programs, and the tests check it by its text.
    std::vector<std::string> allFiles() const
    {
        std::vector<std::string> all{files.directoryFile, files.menuFile, files.mimePackage};
        all.insert(all.end(), files.entryFiles.begin(), files.entryFiles.end());
        return all;
    }

    // DoInit is expected to return true even in the tests where writing fails; those failures show
    // as message boxes and as a missing marker.
    void install()
    {
        StartupState state = ReadSwitches({"/INIT"});
        EXPECT_TRUE(DoInit(state, ctx));
    }

    // The root is the folder the question is to name between its brackets. The default, an empty
    // one, fits a program folder without a marker, where the question ends in "()".
    StartupState deinstall(int answer = plat::IdYes, std::string root = "")
    {
        ScriptedPrompter prompter;
        prompter.expect({.text = kQuestion + root + ")", .buttons = plat::MsgButtons::YesNo, .result = answer});
        StartupState state = ReadSwitches({"/DEINST"});
        EXPECT_TRUE(DoDeinst(state, ctx));
        return state;
    }

    // A missing value comes back as nullopt, so comparing it with a text fails the check and does
    // not throw.
    std::optional<std::string> machineValue(const std::string &key, const std::string &name)
    {
        plat::Registry machine(plat::RegRoot::LocalMachine);
        const auto v = machine.readValue(key, name);
        return v ? std::optional<std::string>(v->data) : std::nullopt;
    }
};

TEST_F(Install, WritesValidEntriesTheTypeAndTheMachineKeys)
{
    // An option left from earlier use; the install has to clear it, which is checked further down
    // together with demoShown.
    WriteOption("LastFile", "/old/doc.vek");
    install();
    for (const std::string &f : allFiles())
        EXPECT_TRUE(fs::is_regular_file(f)) << f;
    // The menu file and the MIME package are XML, which this validator does not read, so just the
    // launchers and the directory file go through it.
    for (const std::string &f : {files.entryFiles[0], files.entryFiles[1], files.entryFiles[2], files.directoryFile}) {
        const Ran v = run("desktop-file-validate", {f});
        EXPECT_EQ(v.status, 0) << f << "\n" << v.out;
        // The validator can print warnings and still exit with 0, so its output has to be empty as
        // well.
        EXPECT_EQ(v.out, "") << f;
    }
    const std::string open = plat::ReadWholeFile(files.entryFiles[0]).value();
    EXPECT_NE(open.find("Name=Quillmere\n"), std::string::npos);
    // The blank in "Pen Moor" forces the quotes, and %f has to stand outside them to be replaced
    // by the file that is opened.
    EXPECT_NE(open.find("Exec=\"" + testRoot() + "/opt/Pen Moor/penmoor\" %f\n"), std::string::npos) << open;
    EXPECT_NE(open.find("MimeType=application/x-pellio-hypertext;\n"), std::string::npos);
    const std::string deinst = plat::ReadWholeFile(files.entryFiles[1]).value();
    EXPECT_NE(deinst.find("Name=Uninstall Quillmere\n"), std::string::npos);
    EXPECT_NE(deinst.find("Exec=\"" + testRoot() + "/opt/Pen Moor/penmoor\" /DEINST\n"), std::string::npos);
    const std::string help = plat::ReadWholeFile(files.entryFiles[2]).value();
    EXPECT_NE(help.find("Name=Help on Quillmere\n"), std::string::npos);
    EXPECT_NE(help.find("\" /HELP\n"), std::string::npos);
    const std::string menu = plat::ReadWholeFile(files.menuFile).value();
    EXPECT_NE(menu.find("<Name>Corvane</Name>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>penmoor-deinst.desktop</Filename>"), std::string::npos);

    EXPECT_NE(plat::ReadWholeFile(ctx.Xdg.mimeApps())
                  .value()
                  .find("[Default Applications]\napplication/x-pellio-hypertext=penmoor.desktop;\n"),
              std::string::npos);
    // Asked in a new process, so the answer comes from the database on disk and not from anything
    // this process holds in memory.
    EXPECT_EQ(typeOfFile("Some book.vek"), "application/x-pellio-hypertext\nPellio hypertext\n");

    const std::string appPaths = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\penmoor";
    const std::string uninstall = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\penmoor";
    EXPECT_EQ(machineValue(appPaths, "Path"), ctx.ProgramFile);
    EXPECT_EQ(machineValue(uninstall, "DisplayName"), "Corvane penmoor");
    EXPECT_EQ(machineValue(uninstall, "UninstallString"), "\"" + ctx.ProgramFile + "\" /DEINST");

    EXPECT_EQ(ReadOption("demoShown"), "0");
    EXPECT_EQ(ReadOption("LastFile"), "");
    // Asserted and not just expected, because the next step reads the marker's text and would
    // throw if there were none.
    ASSERT_TRUE(plat::HoldsInstallMarker(ctx.ProgramFolder));
    const std::string marker = plat::ReadWholeFile(ctx.ProgramFolder + plat::kInstallMarkerName).value();
    // The marker records each file as a line "file" plus path and each registry key as a line
    // "key" plus root and key. The key text begins with a backslash, so "HKLM" is joined to it
    // without a separator.
    for (const std::string &f : allFiles())
        EXPECT_NE(marker.find("file " + f + "\n"), std::string::npos) << f;
    EXPECT_NE(marker.find("key HKLM" + uninstall + "\n"), std::string::npos);
}

TEST_F(Install, DeinstallRemovesExactlyWhatWasWrittenAndPurgeloTheFolder)
{
    // Another program's default and the maker's other menu stay through install and deinstall.
    touch(ctx.Xdg.mimeApps(), "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\nx/y=z;\n");
    // Stands for a second product in the same menu group. While it exists the shared directory
    // file has to stay, which is why the loop below expects exactly that one file to survive.
    touch(ctx.Xdg.mergedMenus() + "/corvane-glassleaf.menu");
    touch(ctx.Xdg.applications() + "/other.desktop");
    install();
    touch(ctx.ProgramFolder + "Templates/mine.vek"); // the user's files in the program folder go with it

    const StartupState state = deinstall(plat::IdYes, ctx.ProgramFolder);
    for (const std::string &f : allFiles())
        EXPECT_EQ(fs::exists(f), f == files.directoryFile) << f << " (the other menu still uses the group)";
    EXPECT_TRUE(fs::exists(ctx.Xdg.applications() + "/other.desktop"));
    // The whole text is compared, so the install's own line must be gone and the other lines and
    // the blank line between the sections must be unchanged.
    EXPECT_EQ(plat::ReadWholeFile(ctx.Xdg.mimeApps()).value(),
              "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\nx/y=z;\n");
    // rfind with position 0 tests for a prefix: npos means that the answer no longer starts with
    // our type.
    EXPECT_EQ(typeOfFile("Some book.vek").rfind("application/x-pellio-hypertext", 0), std::string::npos);
    plat::Registry machine(plat::RegRoot::LocalMachine);
    EXPECT_FALSE(machine.keyExists(AppPathsKey(ctx)));
    EXPECT_FALSE(machine.keyExists(UninstallKey(ctx)));

    // The deinstaller waits in a private copy; the folder is still there until it runs.
    EXPECT_EQ(state.DeinstallerParams, ctx.ProgramFolder);
    // The copy lies in a folder of its own, as in temp folder, "purgelo-" with a suffix, program.
    // Going up two levels must therefore give the temp folder, whose name ends in a slash.
    const fs::path copy = state.DeinstallerPath;
    EXPECT_EQ(copy.parent_path().parent_path().string() + "/", GetTempFolder());
    EXPECT_EQ(copy.parent_path().filename().string().rfind("purgelo-", 0), 0u);
    EXPECT_TRUE(fs::exists(ctx.ProgramFolder + "Templates/mine.vek"));

    // RunDeinstallerAtExit gets a copy of the state, as the original is const.
    StartupState exiting = state;
    RunDeinstallerAtExit(exiting, ctx);
    EXPECT_EQ(started, std::vector<std::string>{copy.string()});
    // The recording shell started nothing, so the copy is run here with the folder that the state
    // hands over.
    const Ran purge = run(copy.string(), {exiting.DeinstallerParams});
    EXPECT_EQ(purge.status, 0) << purge.out;
    EXPECT_FALSE(fs::exists(ctx.ProgramFolder));
    EXPECT_FALSE(fs::exists(copy.parent_path())) << "the private copy removes itself";
    // ProgramFolder, which is removed, is not the folder of the executable, so the program file
    // itself remains.
    EXPECT_TRUE(fs::exists(ctx.ProgramFile));
}

// Answering no must leave the files and the uninstall key in place and must not even make the
// private copy.
TEST_F(Install, DeinstallAnsweredNoChangesNothing)
{
    install();
    const StartupState state = deinstall(plat::IdNo, ctx.ProgramFolder);
    for (const std::string &f : allFiles())
        EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_TRUE(state.DeinstallerPath.empty());
    EXPECT_TRUE(plat::Registry(plat::RegRoot::LocalMachine).keyExists(UninstallKey(ctx)));
}

TEST_F(Install, UnmarkedFolderIsNeverGivenToTheDeinstaller)
{
    // Never installed here: nothing names the program folder as ours.
    touch(ctx.ProgramFolder + "Templates/mine.vek");
    // With no marker the question names no folder, hence the empty root. Even after a yes the
    // parameters stay empty, and that is what keeps RunDeinstallerAtExit from starting anything.
    StartupState state = deinstall(plat::IdYes, "");
    EXPECT_TRUE(state.DeinstallerParams.empty());
    EXPECT_FALSE(state.DeinstallerPath.empty()) << "copied all the same";
    // Noted before the exit step, which deletes this folder when the copy was not used.
    const fs::path copyFolder = fs::path(state.DeinstallerPath).parent_path();
    RunDeinstallerAtExit(state, ctx);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(fs::exists(copyFolder)) << "an unused copy goes again";
    EXPECT_TRUE(fs::exists(ctx.ProgramFolder + "Templates/mine.vek"));
}

TEST_F(Install, FailedCopyDeletesNothing)
{
    install();
    // Takes away the source of the private copy after a complete install, so that the copying is
    // the step that fails.
    fs::remove(ctx.ProgramDir + "/purgelo");
    StartupState state;
    {
        ScriptedPrompter prompter;
        prompter.expect({.text = kQuestion + ctx.ProgramFolder + ")", .result = plat::IdYes});
        // After the yes a second box tells the user that something is left to remove by hand.
        prompter.expect({.caption = std::string("Information"), .text = std::string("Something to remove manually!")});
        state = ReadSwitches({"/DEINST"});
        DoDeinst(state, ctx);
    }
    EXPECT_TRUE(plat::HoldsInstallMarker(ctx.ProgramFolder)) << "the folder stays for the user";
    EXPECT_TRUE(state.DeinstallerPath.empty());
    // Both the path and the parameters have to be empty, so that the exit step finds nothing to
    // start.
    EXPECT_TRUE(state.DeinstallerParams.empty());
    RunDeinstallerAtExit(state, ctx);
    EXPECT_TRUE(started.empty());
}

// Runs two installs in a row on the same folders. The file that blocks the launchers' folder stays
// from the first to the second, so the second expects the same three warnings before its own error
// box.
TEST_F(Install, FailuresAreToldAndTheInstallGoesOn)
{
    {
        // The launchers' folder cannot be made: each launcher is reported by its number, the rest is written.
        touch(ctx.Xdg.applications(), "a file where the folder should be");
        ScriptedPrompter prompter;
        for (const char *n : {"(2)", "(3)", "(4)"})
            prompter.expect({.caption = std::string("Warning!"),
                             .text = std::string("Error writing the desktop menu entries.  Please reinstall. ") + n});
        install();
        EXPECT_TRUE(fs::exists(files.menuFile));
        EXPECT_TRUE(fs::exists(files.mimePackage));
        EXPECT_TRUE(plat::HoldsInstallMarker(ctx.ProgramFolder));
    }
    {
        // A MIME database that cannot be updated stops the install there, with one box.
        ctx.RunTool = [](const std::string &, const std::vector<std::string> &) { return 1; };
        // Removes the marker of the first install; otherwise the last check would find the old one
        // and say nothing about this run.
        fs::remove(ctx.ProgramFolder + plat::kInstallMarkerName);
        ScriptedPrompter prompter;
        for (const char *n : {"(2)", "(3)", "(4)"})
            prompter.expect({.text = std::string("Error writing the desktop menu entries.  Please reinstall. ") + n});
        prompter.expect({.caption = std::string("Information"),
                         .text = std::string("Error in DoInit. Please report this to support@corvane.example. "
                                             "Please reinstall.")});
        install();
        EXPECT_FALSE(plat::HoldsInstallMarker(ctx.ProgramFolder));
    }
}

// A mimeapps.list larger than any desktop's list was read whole and written back with our line; one of gigabytes
// cost the install its memory. It is left exactly as it is, and the install says it could not finish.
TEST_F(Install, AnOversizedDefaultsListIsLeftAsItIs)
{
    // The heading takes 23 bytes and the final line break one, so the list is 24 bytes over the
    // limit. The filler is a single comment line.
    const std::string list = "[Default Applications]\n" + std::string(plat::kDesktopFileLimit, '#') + "\n";
    touch(ctx.Xdg.mimeApps(), list);
    ScriptedPrompter prompter;
    prompter.expect({.caption = std::string("Information"),
                     .text = std::string("Error in DoInit. Please report this to support@corvane.example. "
                                         "Please reinstall.")});
    install();
    // Checks the size alone: an added default line would make the file longer.
    EXPECT_EQ(fs::file_size(ctx.Xdg.mimeApps()), list.size());
}

// Runs the real purgelo on folders that each break one rule, and at the end on one that breaks
// none. A refusal must give exit code 2 and leave the named file or folder in place.
TEST_F(Install, PurgeloRemovesOnlyAMarkedFolder)
{
    const std::string base = testRoot() + "/purge";
    // Builds a folder with a file in a subfolder and a valid marker, so a refusal in a case that
    // uses it must have another reason than a missing marker.
    const auto marked = [&](const std::string &name) {
        const std::string f = base + "/" + name;
        fs::create_directories(f + "/sub");
        touch(f + "/sub/file");
        EXPECT_TRUE(plat::WriteInstallMarker(f, {"file x"}));
        return f;
    };
    const std::string good = marked("good");
    const std::string unmarked = base + "/unmarked";
    touch(unmarked + "/file");
    const std::string wrongHeader = base + "/wrong";
    touch(wrongHeader + "/" + plat::kInstallMarkerName, "Not a marker\n");
    // The marker's text is valid here but is reached through a link into another folder, which
    // must not count as a marker.
    const std::string linkedMarker = base + "/linkedMarker";
    fs::create_directories(linkedMarker);
    fs::create_symlink(good + "/" + plat::kInstallMarkerName, linkedMarker + "/" + plat::kInstallMarkerName);
    // The folder behind this link is marked; naming it by way of the link must still be refused.
    const std::string linkToGood = base + "/link";
    fs::create_directory_symlink(good, linkToGood);
    const std::string fakeHome = marked("home");
    // Marked too, but the home folder of its case lies inside it, so removing it would take the
    // home folder along.
    const std::string aboveHome = marked("above");
    fs::create_directories(aboveHome + "/user");

    // The order matters: the last case deletes "good", which earlier cases use and check. Besides
    // the unsuitable folders, the table covers a relative path, a missing folder, two arguments
    // and none. A trailing slash, as in the last case, is accepted.
    const struct {
        std::vector<std::string> args;
        std::string home;
        bool removed;
        std::string keeps; // what must still exist afterwards
    } cases[] = {
        {{unmarked}, "", false, unmarked + "/file"},
        {{wrongHeader}, "", false, wrongHeader},
        {{linkedMarker}, "", false, linkedMarker},
        {{linkToGood}, "", false, good + "/sub/file"},
        {{"purge/good"}, "", false, good + "/sub/file"},
        {{base + "/missing"}, "", false, good},
        {{fakeHome}, fakeHome, false, fakeHome + "/sub/file"},
        {{aboveHome}, aboveHome + "/user", false, aboveHome + "/sub/file"},
        {{good, unmarked}, "", false, good + "/sub/file"},
        {{}, "", false, good},
        {{good + "/"}, fakeHome, true, unmarked},
    };
    for (const auto &c : cases) {
        const std::string label = c.args.empty() ? "(none)" : c.args.front();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(c.home.empty() ? testRoot() + "/home" : c.home));
        p.setProcessEnvironment(env);
        // Makes "purge/good" lead to the real marked folder, so that case is refused for being
        // relative and not for being missing.
        p.setWorkingDirectory(QString::fromStdString(testRoot()));
        QStringList list;
        for (const std::string &a : c.args)
            list << QString::fromStdString(a);
        p.start(PM_PURGELO, list);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), c.removed ? 0 : 2) << label << ": " << p.readAllStandardError().toStdString();
        EXPECT_TRUE(fs::exists(c.keeps)) << label;
        if (c.removed) {
            EXPECT_FALSE(fs::exists(good)) << label;
        }
    }
    EXPECT_TRUE(fs::exists(PM_PURGELO)) << "only a private copy removes itself";
}

TEST(RemovalRefusal, NeverTheRootOrTheHomeFolder)
{
    const std::string home = testRoot() + "/home";
    // The home folder is marked first, so a missing marker cannot be the reason it is refused
    // below.
    EXPECT_TRUE(plat::WriteInstallMarker(home, {}));
    EXPECT_TRUE(plat::RefuseRemovalOf("/", home).has_value());
    EXPECT_TRUE(plat::RefuseRemovalOf("//", home).has_value());
    // This and the path through "/../home/" are other spellings of the root and the home folder;
    // comparing the plain texts would miss them.
    EXPECT_TRUE(plat::RefuseRemovalOf("/..", home).has_value());
    EXPECT_TRUE(plat::RefuseRemovalOf(home, home).has_value()) << "marked, but the home folder";
    EXPECT_TRUE(plat::RefuseRemovalOf(home + "/../home/", home).has_value());
    EXPECT_TRUE(plat::RefuseRemovalOf("", home).has_value());
    fs::create_directories(home + "/app");
    EXPECT_TRUE(plat::RefuseRemovalOf(home + "/app", home).has_value()) << "unmarked";
    // The marker is the one thing that changes between the refusal above and the permission below.
    EXPECT_TRUE(plat::WriteInstallMarker(home + "/app", {}));
    EXPECT_FALSE(plat::RefuseRemovalOf(home + "/app", home).has_value());
}

// Plain arguments stay bare. A percent sign is doubled, since a single one starts a field code,
// but needs no quotes. A blank or an apostrophe brings quotes; a dollar sign, a double quote or a
// backslash also gets a backslash in front. An empty argument becomes a pair of quotes so that it
// is not lost.
TEST(DesktopFiles, ExecArgumentsAreQuotedAsTheDesktopReadsThem)
{
    const struct {
        std::string arg, exec;
    } cases[] = {
        {"/DEINST", "/DEINST"},
        {"/home/me/book.vek", "/home/me/book.vek"},
        {"my book.vek", "\"my book.vek\""},
        {"50%", "50%%"},
        {"$HOME", "\"\\$HOME\""},
        {"a\"b", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"it's", "\"it's\""},
        {"", "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plat::QuoteExecArgument(c.arg), c.exec) << c.arg;

    // The whole value is escaped once more: a backslash in the program's path is four in the file.
    plat::DesktopEntry e{"x.desktop", "X", "", "/opt/a\\b %c/x", {"my file"}, true, {}, {}};
    const std::string text = plat::DesktopEntryText(e);
    // Quoting turns the one backslash of the path into two and the escaping of the value turns
    // these into four. The doubled percent sign keeps "%c" from being read as a field code.
    EXPECT_NE(text.find("Exec=\"/opt/a\\\\\\\\b %%c/x\" \"my file\" %f\n"), std::string::npos) << text;
}

TEST(RemovalRefusal, AFolderSwappedForALinkWhileItIsRemovedLeadsNowhereElse)
{
    // Another process swaps the marked folder for a link to an unmarked one, over and over, while it is removed:
    // whatever the moment, the unmarked folder keeps every file.
    const std::string base = testRoot() + "/race";
    const std::string victim = base + "/victim", target = base + "/app", saved = base + "/saved";
    touch(victim + "/keep/file");
    int removed = 0;
    // The outcome of one round depends on timing, so many rounds are run to hit different moments
    // of the removal.
    for (int round = 0; round < 150; ++round) {
        touch(target + "/sub/file");
        ASSERT_TRUE(plat::WriteInstallMarker(target, {}));
        std::atomic<bool> stop{false};
        // Moves the folder aside, puts the link in its place for a moment, then restores the
        // folder. Once the folder has been removed the first rename fails and the loop just spins
        // until it is told to stop.
        std::thread swapper([&] {
            while (!stop) {
                if (::rename(target.c_str(), saved.c_str()) != 0)
                    continue;
                (void)::symlink(victim.c_str(), target.c_str());
                std::this_thread::yield();
                (void)::unlink(target.c_str());
                (void)::rename(saved.c_str(), target.c_str());
            }
        });
        const bool gone = !plat::RemoveMarkedFolder(target, "").has_value();
        stop = true;
        // The thread has to end before the checks and the clean-up, or it would go on moving the
        // folders under them.
        swapper.join();
        // Counted but not checked, because whether a removal succeeds during the race is a matter
        // of timing; the number goes into the test report at the end.
        removed += gone;
        ASSERT_TRUE(fs::exists(victim + "/keep/file")) << "round " << round;
        std::error_code ec;
        // Clears what the race left under either name, so the next round starts from a new folder.
        // For a link, remove_all deletes the link and not what it leads to, and the error code
        // keeps a failure from throwing.
        fs::remove_all(target, ec);
        fs::remove_all(saved, ec);
    }
    // Unraced, it goes whole.
    touch(target + "/sub/file");
    ASSERT_TRUE(plat::WriteInstallMarker(target, {}));
    {
        const auto failure = plat::RemoveMarkedFolder(target, "");
        EXPECT_FALSE(failure) << failure.value_or("");
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::exists(victim + "/keep/file"));
    // A link in the folder is removed as the link it is.
    touch(target + "/sub/file");
    ASSERT_TRUE(plat::WriteInstallMarker(target, {}));
    // The removal must delete this link without going through it; the victim's file is checked
    // afterwards.
    fs::create_directory_symlink(victim, target + "/sub/to-victim");
    {
        const auto failure = plat::RemoveMarkedFolder(target, "");
        EXPECT_FALSE(failure) << failure.value_or("");
    }
    EXPECT_TRUE(fs::exists(victim + "/keep/file"));
    RecordProperty("removedWhileRaced", removed);
}

TEST(DesktopFiles, DefaultApplicationEditsKeepOtherLines)
{
    const std::string type = "application/x-t";
    // Each row gives the text before, after adding the default and after taking it away again. An
    // empty list gains heading and line and keeps the heading on removal. A new line goes to the
    // end of its section, ahead of the blank line. The same type under "Added Associations" is not
    // touched. An existing default is replaced, and removal does not bring it back.
    const struct {
        std::string before, after, removed;
    } cases[] = {
        {"", "[Default Applications]\napplication/x-t=p.desktop;\n", "[Default Applications]\n"},
        {"[Default Applications]\ntext/plain=e.desktop;\n\n[Added Associations]\na/b=c;\n",
         "[Default Applications]\ntext/plain=e.desktop;\napplication/x-t=p.desktop;\n\n[Added Associations]\na/b=c;\n",
         "[Default Applications]\ntext/plain=e.desktop;\n\n[Added Associations]\na/b=c;\n"},
        {"[Added Associations]\napplication/x-t=q.desktop;\n",
         "[Added Associations]\napplication/x-t=q.desktop;\n\n[Default Applications]\napplication/x-t=p.desktop;\n",
         "[Added Associations]\napplication/x-t=q.desktop;\n\n[Default Applications]\n"},
        {"[Default Applications]\napplication/x-t=other.desktop;\n",
         "[Default Applications]\napplication/x-t=p.desktop;\n", "[Default Applications]\n"},
    };
    for (const auto &c : cases) {
        const std::string after = plat::WithDefaultApplication(c.before, type, "p.desktop");
        EXPECT_EQ(after, c.after) << c.before;
        // Starts from the result of the first edit, so the two functions are also tested as a
        // pair.
        EXPECT_EQ(plat::WithoutDefaultApplication(after, type, "p.desktop"), c.removed) << c.before;
    }
    // A default the user chose since is theirs.
    const std::string chosen = "[Default Applications]\napplication/x-t=other.desktop;\n";
    // The line names other.desktop and not p.desktop, so the text has to come back unchanged.
    EXPECT_EQ(plat::WithoutDefaultApplication(chosen, type, "p.desktop"), chosen);
}

} // namespace
