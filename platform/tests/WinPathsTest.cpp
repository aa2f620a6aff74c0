/*
 * Checks how Windows-style paths are taken apart and matched to real files whose names may differ
 * in case. The tests that touch the disk first create their files under testRoot(), then compare
 * the result with the exact spelling there. They need a file system that tells upper from lower
 * case.
 */
#include "platform/WinPaths.h"
#include "testing/TestEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

TEST(WinPaths, NamesExtensionsAndAbsoluteForms)
{
    // One leading separator is enough to be absolute; a drive letter is not required.
    EXPECT_TRUE(isAbsoluteWindowsPath("C:\\docs\\a.vek"));
    EXPECT_TRUE(isAbsoluteWindowsPath("\\docs"));
    EXPECT_TRUE(isAbsoluteWindowsPath("/docs"));
    EXPECT_FALSE(isAbsoluteWindowsPath("docs\\a.vek"));
    EXPECT_FALSE(isAbsoluteWindowsPath(""));
    EXPECT_EQ(windowsFileName("C:\\docs\\a.vek"), "a.vek");
    EXPECT_EQ(windowsFileName("pics/b.GIF"), "b.GIF");
    // The colon ends the drive part just as a separator would, even with no separator after it.
    EXPECT_EQ(windowsFileName("E:a.txt"), "a.txt");
    // Only a dot in the last component counts, so the one in "my.docs" gives no extension.
    EXPECT_EQ(windowsExtension("C:\\my.docs\\book"), "");
    EXPECT_EQ(windowsExtension("book.tar.vek"), ".vek");
}

TEST(WinPaths, ResolvesBothSeparatorsAndLettersCase)
{
    const std::string base = testing_support::testRoot() + "/doc";
    fs::create_directories(base + "/Pictures/Old");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is looked up.
    std::ofstream(base + "/Pictures/Old/Photo.JPG") << "x";
    EXPECT_EQ(resolveWindowsPath("pictures\\old\\photo.jpg", base), base + "/Pictures/Old/Photo.JPG");
    EXPECT_EQ(resolveWindowsPath("Pictures/Old/Photo.JPG", base), base + "/Pictures/Old/Photo.JPG");
    EXPECT_EQ(resolveWindowsPath("..\\doc\\PICTURES\\old\\PHOTO.jpg", base), base + "/Pictures/Old/Photo.JPG");
    // What does not exist keeps its spelling.
    EXPECT_EQ(resolveWindowsPath("pictures\\new\\x.gif", base), base + "/Pictures/new/x.gif");
    // An absolute path ignores the base given with it, yet its components still get their case
    // from the disk.
    EXPECT_EQ(resolveWindowsPath(base + "/pictures", "/elsewhere"), base + "/Pictures");
}

// Letters' case is matched in every script, and a name is never taken for another one: a look-up through the code
// page made every Cyrillic or Chinese letter "?", so a missing "карта.vek" found "книга.vek".
TEST(WinPaths, NamesInAnyScriptAreFoundAsThemselves)
{
    const std::string base = testing_support::testRoot() + "/doc";
    fs::create_directories(base + "/Сад");
    for (const char *name : {"caf\u00e9.txt", "книга.vek", "庭の本.vek"})
        std::ofstream(base + "/Сад/" + name) << "x";
    // The last two names are absent but as long as existing ones, so a match by length or by
    // replaced letters would show; they keep the spelling asked for.
    const struct {
        const char *asked, *found;
    } cases[] = {
        {"сад\\CAF\u00c9.TXT", "/Сад/caf\u00e9.txt"},
        {"САД/КНИГА.VEK", "/Сад/книга.vek"},
        {"Сад\\庭の本.VEK", "/Сад/庭の本.vek"},
        {"Сад\\карта.vek", "/Сад/карта.vek"},
        {"Сад\\庭の箱.vek", "/Сад/庭の箱.vek"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveWindowsPath(c.asked, base), base + c.found) << c.asked;
}

TEST(WinPaths, SameFileMeansTheSameFileOnDisk)
{
    const std::string root = testing_support::testRoot();
    std::ofstream(root + "/Book.vek") << "a";
    std::ofstream(root + "/book.vek") << "b";
    fs::create_symlink(root + "/Book.vek", root + "/link.vek");
    // Two files must really exist here: were case ignored, the second stream would have
    // overwritten the first.
    EXPECT_FALSE(sameFile(root + "/Book.vek", root + "/book.vek"));
    EXPECT_TRUE(sameFile(root + "/Book.vek", root + "/link.vek"));
    // "sub" is never created, so "sub/.." has to be folded away in the text of the path before the
    // file can be found.
    EXPECT_TRUE(sameFile(root + "/Book.vek", root + "/./sub/../Book.vek"));
    // Neither spelling exists on disk, so the normalised paths alone decide.
    EXPECT_TRUE(sameFile(root + "/none.vek", root + "/x/../none.vek"));
    EXPECT_FALSE(sameFile(root + "/none.vek", root + "/none2.vek"));
}
