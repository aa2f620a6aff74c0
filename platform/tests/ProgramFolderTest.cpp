#include "platform/ProgramFolder.h"
#include "platform/ShippedFolders.h"
#include "testing/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

TEST(ProgramFolder, ComesFromTheProgramVariableOrTheDataHome)
{
    const std::string root = testing_support::testRoot();
    EXPECT_EQ(programFolder("penmoor"), root + "/programs/penmoor/");
    EXPECT_TRUE(fs::is_directory(root + "/programs/penmoor"));

    ::unsetenv("VIGILO_HOME");
    EXPECT_EQ(programFolder("vigilo"), root + "/data/vigilo/");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dataHome(), root + "/home/.local/share");
    EXPECT_EQ(configHome(), root + "/config");
}

TEST(ProgramFolder, ANewFolderIsSeededFromTheResourcesOnce)
{
    const std::string root = testing_support::testRoot();
    fs::create_directories(root + "/res/tessel/Html");
    std::ofstream(root + "/res/tessel/Html/page.tpl") << "template";
    ::setenv("PM_RESOURCES", (root + "/res").c_str(), 1);
    EXPECT_EQ(resourceFolder("tessel"), root + "/res/tessel/");

    const std::string folder = programFolder("tessel");
    EXPECT_TRUE(fs::exists(folder + "Html/page.tpl"));
    // A user's change is not overwritten on a later start.
    std::ofstream(folder + "Html/page.tpl") << "mine";
    programFolder("tessel");
    std::ifstream in(folder + "Html/page.tpl");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "mine");
    ::unsetenv("PM_RESOURCES");
}

// The shipped data lie in "share/corvane/<program>" beside the program's folder (a build tree or any
// installation) and under the fixed prefix; a prefix the program already lies in is named once.
TEST(ProgramFolder, ShippedDataLieBesideTheProgramThenUnderTheInstallPrefix)
{
    struct Case {
        const char *exe, *prefix;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"/home/u/build/bin/penmoor",
         "/usr/local",
         {"/home/u/build/share/corvane/penmoor/", "/usr/local/share/corvane/penmoor/"}},
        {"/usr/local/bin/penmoor", "/usr/local", {"/usr/local/share/corvane/penmoor/"}},
        {"/opt/x/bin/../bin/penmoor", "", {"/opt/x/share/corvane/penmoor/"}},
        {"", "/usr", {"/usr/share/corvane/penmoor/"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shippedFolders("penmoor", c.exe, c.prefix), c.folders) << c.exe;

    // Without $PM_RESOURCES the first shipped folder that exists is the resource folder.
    ::unsetenv("PM_RESOURCES");
    const std::vector<std::string> shipped = shippedFolders("no-such-program");
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(resourceFolder("no-such-program"), shipped.front());
}
