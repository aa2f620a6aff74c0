// The reader's install modes in the test's own XDG, program and configuration folders: "/INIT" twice counts two
// ebooks and writes one association; "/DEINST" removes an ebook's launchers and the ebook, or for the last one leaves
// a private copy of the reader to delete the folder; "/DELETE" refuses every folder an install did not mark.
#include "foundation/uOptionStore.h"
#include "platform/Registry.h"
#include "platform/XdgInstall.h"
#include "reader/app/uReaderInstall.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;
using namespace readerapp;
using testing_support::ScriptedPrompter;
using testing_support::testRoot;

namespace {

void touch(const std::string &path, const std::string &text = "x")
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

class ReaderInstall : public ::testing::Test {
protected:
    TReaderInstallContext ctx;
    ScriptedPrompter prompts;
    std::vector<std::vector<std::string>> tools;

    void SetUp() override
    {
        ctx = TReaderInstallContext::current(testRoot() + "/opt/Glass Leaf/glassleaf");
        ctx.ProgramFolder = testRoot() + "/books/";
        ctx.Settle = nullptr;
        ctx.RunTool = [this](const std::string &program, const std::vector<std::string> &args) {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            tools.push_back(call);
            return 0;
        };
        touch(ctx.ProgramFile, "#!/bin/sh\n");
        for (const char *book : {"My_Book.vek", "Second.vek"})
            touch(ctx.ProgramFolder + book);
    }
    plat::RegistrationFiles ebookFiles(const std::string &name) const
    {
        return plat::FilesOf(EbookRegistration(name, ctx), ctx.Xdg);
    }
    std::string mimeApps() const { return plat::ReadWholeFile(ctx.Xdg.mimeApps()).value_or(""); }
    static std::string machineString(const std::string &key, const std::string &name)
    {
        plat::Registry machine(plat::RegRoot::LocalMachine);
        const auto v = machine.readValue(key, name);
        return v ? v->data : std::string();
    }
    static int defaultLines(const std::string &text)
    {
        int n = 0;
        for (std::size_t at = text.find("application/x-pellio-hypertext="); at != std::string::npos;
             at = text.find("application/x-pellio-hypertext=", at + 1))
            ++n;
        return n;
    }
};

} // namespace

TEST(EbookTitle, UnderscoresBecomeBlanks)
{
    EXPECT_EQ(EbookTitle("My_Book.vek"), "My Book");
    EXPECT_EQ(EbookTitle("/x/y/__a_b.VEK"), "  a b");
    EXPECT_EQ(UnderscoreToBlank("a_b_"), "a b ");
}

// Two ebooks into one folder: both get their launchers, "inst" is 2, the association and "App Paths" are written
// once (the second install finds the reader the default already).
TEST_F(ReaderInstall, InitTwiceCountsTwoEbooksAndAssociatesOnce)
{
    DoInit({"/init", "My_Book.vek"}, ctx);
    EXPECT_EQ(ReadOption("inst"), "1");
    EXPECT_EQ(tools.size(), 1u) << "the MIME database is updated for the new type";
    plat::Registry machine(plat::RegRoot::LocalMachine);
    EXPECT_EQ(machineString(AppPathsKey(ctx), "Path"), ctx.ProgramFile);
    machine.deleteKey(AppPathsKey(ctx));

    DoInit({"/INIT", "Second.vek"}, ctx);
    EXPECT_EQ(ReadOption("inst"), "2");
    EXPECT_EQ(tools.size(), 1u) << "the association is not written again";
    EXPECT_EQ(machineString(AppPathsKey(ctx), "Path"), "") << "nor App Paths";
    EXPECT_EQ(defaultLines(mimeApps()), 1);
    EXPECT_EQ(InstalledEbooks(ctx.ProgramFolder), (std::vector<std::string>{"My_Book.vek", "Second.vek"}));
    EXPECT_EQ(machineString(UninstallKey(ctx), "DisplayName"), "Corvane glassleaf");
    EXPECT_NE(machineString(UninstallKey(ctx), "UninstallString").find("/DEINST Second.vek"), std::string::npos);

    const plat::RegistrationFiles files = ebookFiles("My_Book.vek");
    for (const std::string &f : files.entryFiles)
        EXPECT_TRUE(fs::exists(f)) << f;
    const std::string open = plat::ReadWholeFile(files.entryFiles[0]).value_or("");
    EXPECT_NE(open.find("Name=My Book\n"), std::string::npos) << open;
    const std::string uninstall = plat::ReadWholeFile(files.entryFiles[1]).value_or("");
    EXPECT_NE(uninstall.find("Name=Uninstall My Book\n"), std::string::npos) << uninstall;
    EXPECT_TRUE(fs::exists(files.menuFile));
}

// A program that already owns ".vek" keeps it.
TEST_F(ReaderInstall, AnExistingDefaultStays)
{
    plat::WriteWholeFile(ctx.Xdg.mimeApps(), "[Default Applications]\napplication/x-pellio-hypertext=other.desktop\n");
    DoInit({"/INIT", "My_Book.vek"}, ctx);
    EXPECT_NE(mimeApps().find("=other.desktop"), std::string::npos);
    EXPECT_EQ(defaultLines(mimeApps()), 1);
    EXPECT_TRUE(tools.empty());
}

// With two ebooks a deinstall removes only the one named (by its base name, and only a ".vek"); with the last one
// it leaves the folder to a private copy of the reader started with "/DELETE" and the folder as two arguments.
TEST_F(ReaderInstall, DeinstallRemovesTheEbookThenLeavesTheFolderToACopy)
{
    DoInit({"/INIT", "My_Book.vek"}, ctx);
    DoInit({"/INIT", "Second.vek"}, ctx);
    touch(testRoot() + "/outside.vek");

    TPendingStart pending;
    prompts.expectMessage("Are you sure you want to deinstall?", plat::IdNo);
    DoDeinst({"/DEINST", "My_Book.vek"}, ctx, pending);
    EXPECT_TRUE(fs::exists(ctx.ProgramFolder + "My_Book.vek")) << "No changes nothing";

    prompts.expectMessage("Are you sure you want to deinstall?", plat::IdYes);
    DoDeinst({"/DEINST", "../outside.vek"}, ctx, pending);
    EXPECT_TRUE(fs::exists(testRoot() + "/outside.vek")) << "only a file of the program folder goes";
    touch(ctx.ProgramFolder + "notes.txt");
    prompts.expectMessage("Are you sure you want to deinstall?", plat::IdYes);
    DoDeinst({"/DEINST", "notes.txt"}, ctx, pending);
    EXPECT_TRUE(fs::exists(ctx.ProgramFolder + "notes.txt")) << "only an ebook goes";
    EXPECT_EQ(ReadOption("inst"), "2");

    prompts.expectMessage("Are you sure you want to deinstall?", plat::IdYes);
    DoDeinst({"/DEINST", "My_Book.vek"}, ctx, pending);
    EXPECT_FALSE(fs::exists(ctx.ProgramFolder + "My_Book.vek"));
    EXPECT_TRUE(fs::exists(ctx.ProgramFolder + "Second.vek"));
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(ReadOption("inst"), "1");
    EXPECT_EQ(ReadOption("LastFile"), "My_Book.vek");
    for (const std::string &f : ebookFiles("My_Book.vek").entryFiles)
        EXPECT_FALSE(fs::exists(f)) << f;
    for (const std::string &f : ebookFiles("Second.vek").entryFiles)
        EXPECT_TRUE(fs::exists(f)) << f;

    prompts.expectMessage("Are you sure you want to deinstall?", plat::IdYes);
    DoDeinst({"/DEINST", "Second.vek"}, ctx, pending);
    EXPECT_TRUE(fs::exists(ctx.ProgramFolder + "Second.vek")) << "the folder goes whole, later";
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.arguments, (std::vector<std::string>{"/DELETE", ctx.ProgramFolder}));
    const fs::path copyFolder = fs::path(pending.program).parent_path();
    EXPECT_EQ(fs::status(copyFolder).permissions() & fs::perms::all, fs::perms::owner_all) << "a private folder";
    EXPECT_EQ(fs::path(pending.program).filename(), "glassleaf");
    EXPECT_FALSE(fs::exists(ebookFiles("Second.vek").directoryFile)) << "the empty group goes with its last menu";
    EXPECT_TRUE(prompts.finished());
    fs::remove_all(copyFolder);
}

// "/DELETE" asks only for a folder an install marked, never "/", the home folder or a relative path.
TEST_F(ReaderInstall, DeleteRefusesUnmarkedFoldersAndDeletesAMarkedOne)
{
    const std::string unmarked = testRoot() + "/plain";
    fs::create_directories(unmarked);
    const std::string marked = testRoot() + "/marked";
    ASSERT_TRUE(plat::WriteInstallMarker(marked, {"ebook a.vek"}));
    touch(marked + "/a.vek");
    ctx.Home = testRoot() + "/home";
    fs::create_directories(ctx.Home);
    ASSERT_TRUE(plat::WriteInstallMarker(ctx.Home, {}));

    int waits = 0;
    const auto wait = [&waits] { ++waits; };
    for (const std::string &folder : {std::string("marked"), std::string("/"), ctx.Home, unmarked, std::string()}) {
        DoDelete({"/DELETE", folder}, ctx, wait);
        EXPECT_TRUE(prompts.seen().empty()) << "no question for '" << folder << "'";
    }
    DoDelete({"/DELETE"}, ctx, wait);
    EXPECT_TRUE(fs::exists(unmarked));
    EXPECT_TRUE(fs::exists(ctx.Home));

    prompts.expectMessage("Can I delete " + marked + "?", plat::IdNo);
    DoDelete({"/DELETE", marked}, ctx, wait);
    EXPECT_TRUE(fs::exists(marked + "/a.vek"));
    prompts.expectMessage("Can I delete " + marked + "?", plat::IdYes);
    DoDelete({"/DELETE", marked}, ctx, wait);
    EXPECT_FALSE(fs::exists(marked));
    EXPECT_EQ(waits, 8) << "every run waits for the removed program to end first";
}

// The resource check comes before every step of a normal or install run: short of resources the box is shown (the
// install run's request two blanks after it), nothing is installed, and the run goes on to its window. Systems of
// version 5 or later, or with more than 19 per cent free, pass; deinstall and delete runs are not checked.
TEST_F(ReaderInstall, ResourceCheckComesBeforeEveryStep)
{
    constexpr const char *low = "System resources too low. Close some apps.";
    struct Case {
        std::optional<int> major;
        int freePercent;
        std::string switchArg; // "" : a normal run with the ebook as its argument
        std::string box;       // "" = no box: the steps run
    };
    const std::string reinstall = std::string(low) + "  Please reinstall.";
    const Case cases[] = {
        {5, 0, "/INIT", ""},
        {4, 20, "/init", ""},
        {std::nullopt, 20, "/INIT", ""},
        {4, 19, "/INIT", reinstall},
        {std::nullopt, 3, "/INIT", reinstall},
        {4, 19, "", low},
        {3, 0, "", low},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case its own ebook: installing one twice counts it once.
        const std::string ebook = "Book" + std::to_string(++n) + ".vek";
        touch(ctx.ProgramFolder + ebook);
        std::vector<std::string> args{ebook};
        if (!c.switchArg.empty())
            args.insert(args.begin(), c.switchArg);
        const std::string what =
            (c.switchArg.empty() ? "(none)" : c.switchArg) + " at " + std::to_string(c.freePercent);
        ctx.Resources = {c.major, [p = c.freePercent] { return p; }};
        const std::string before = ReadOption("inst");
        if (!c.box.empty())
            prompts.expectMessage(c.box);
        TPendingStart pending;
        const bool ran = RunStartSteps(ParseStartSwitches(args), args, ctx, pending, {});
        EXPECT_EQ(ran, c.box.empty()) << what;
        EXPECT_EQ(ReadOption("inst") != before, ran && !c.switchArg.empty()) << what;
        EXPECT_EQ(InstalledEbooks(ctx.ProgramFolder).size(),
                  static_cast<std::size_t>(std::stoi("0" + ReadOption("inst"))))
            << what;
        EXPECT_TRUE(prompts.finished()) << what;
    }

    // Not checked: a deinstall asks its question and a delete waits, whatever the resources.
    ctx.Resources = {3, [] { return 0; }};
    prompts.expectMessage("Are you sure you want to deinstall?", plat::IdNo);
    TPendingStart pending;
    EXPECT_TRUE(
        RunStartSteps(ParseStartSwitches({"/DEINST", "My_Book.vek"}), {"/DEINST", "My_Book.vek"}, ctx, pending, {}));
    EXPECT_TRUE(prompts.finished());
    int waits = 0;
    EXPECT_TRUE(RunStartSteps(ParseStartSwitches({"/DELETE", "relative"}), {"/DELETE", "relative"}, ctx, pending,
                              [&waits] { ++waits; }));
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(pending.empty());
}

// The files "/INIT" writes pass the desktop's validator.
TEST_F(ReaderInstall, DesktopFilesValidate)
{
    DoInit({"/INIT", "My_Book.vek"}, ctx);
    const std::string validator = QStandardPaths::findExecutable("desktop-file-validate").toStdString();
    if (validator.empty())
        GTEST_FAIL() << "desktop-file-validate is missing (scripts/setup installs it)";
    std::vector<std::string> entries = ebookFiles("My_Book.vek").entryFiles;
    entries.push_back(plat::FilesOf(ReaderRegistration(ctx), ctx.Xdg).entryFiles.front());
    for (const std::string &f : entries) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString::fromStdString(validator), {QString::fromStdString(f)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << f << ": " << p.readAll().toStdString();
    }
}

// After "/DELETE" the private copy goes with its folder, and only such a folder of the temporary folder.
TEST(PrivateCopy, RemovesOnlyItsOwnFolder)
{
    const std::string temp = testRoot() + "/tmp";
    struct Case {
        std::string program;
        bool removed;
    };
    const Case cases[] = {
        {temp + "/glassleaf-a1b2c3/glassleaf", true},
        {temp + "/other-a1b2c3/glassleaf", false},
        {temp + "/deeper/glassleaf-a1b2c3/glassleaf", false},
        {testRoot() + "/glassleaf-a1b2c3/glassleaf", false},
    };
    for (const Case &c : cases) {
        touch(c.program);
        EXPECT_EQ(RemovePrivateCopy(c.program, temp), c.removed) << c.program;
        EXPECT_EQ(fs::exists(fs::path(c.program).parent_path()), !c.removed) << c.program;
    }
}

// A package's reader is known by where it runs: beside the package's licence statement, or in the folder packages
// install their reader into; a reader installed anywhere else is not one.
TEST(EbookPackage, TheReaderKnowsItCameWithAPackage)
{
    const std::string books = testRoot() + "/books/";
    const std::string extracted = testRoot() + "/extracted/";
    const std::string installed = testRoot() + "/usr/bin/";
    for (const std::string &folder : {books, extracted, installed})
        fs::create_directories(folder);
    std::ofstream(extracted + "!!licenseE.txt") << "a=Glassleaf.exe /INIT book.vek\n";
    struct Case {
        std::string program;
        bool package;
    };
    for (const Case &c : {Case{books + "Glassleaf.exe", true}, Case{extracted + "Glassleaf.exe", true},
                          Case{installed + "glassleaf", false}}) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(CameWithEbookPackage(c.program, books), c.package);
    }
}
