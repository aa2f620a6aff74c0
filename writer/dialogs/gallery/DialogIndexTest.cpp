// docs/DIALOGS.md is the page the dialog table makes, and every file the table names exists. The page made is
// written into the build folder (rendered/DIALOGS.md): copy it over docs/DIALOGS.md when the table changes.
#include "platform/ReplacingFile.h"
#include "writer/dialogs/gallery/DialogTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#ifndef PM_RENDER_DIR
#define PM_RENDER_DIR "rendered"
#endif

namespace {

std::filesystem::path sourceRoot()
{
    const char *root = std::getenv("PM_SOURCE_DIR");
    return root ? root : ".";
}

TEST(DialogIndex, ThePageIsTheTableAndNamesFilesThatExist)
{
    const std::string made = gallery::DialogIndex(gallery::DialogTable());
    std::filesystem::create_directories(PM_RENDER_DIR);
    plat::replaceFileWith(PM_RENDER_DIR "/DIALOGS.md", made);

    std::ifstream in(sourceRoot() / "docs" / "DIALOGS.md", std::ios::binary);
    ASSERT_TRUE(in) << "docs/DIALOGS.md is missing";
    std::stringstream page;
    page << in.rdbuf();
    EXPECT_EQ(page.str(), made) << "docs/DIALOGS.md is stale: copy " PM_RENDER_DIR "/DIALOGS.md over it";

    std::set<std::string> classes;
    for (const gallery::TDialogEntry &e : gallery::DialogTable()) {
        EXPECT_TRUE(classes.insert(e.ClassName).second) << e.ClassName << " is in the table twice";
        for (const std::string &file : {e.Model, e.View})
            EXPECT_TRUE(std::filesystem::is_regular_file(sourceRoot() / file))
                << e.ClassName << " names " << file << ", which does not exist";
    }
}

} // namespace
