#include "platform/ProgramFolder.h"
#include "testing/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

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
