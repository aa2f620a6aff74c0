#include "platform/WinPaths.h"
#include "testing/TestEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

TEST(WinPaths, NamesExtensionsAndAbsoluteForms)
{
    EXPECT_TRUE(isAbsoluteWindowsPath("C:\\docs\\a.vek"));
    EXPECT_TRUE(isAbsoluteWindowsPath("\\docs"));
    EXPECT_TRUE(isAbsoluteWindowsPath("/docs"));
    EXPECT_FALSE(isAbsoluteWindowsPath("docs\\a.vek"));
    EXPECT_FALSE(isAbsoluteWindowsPath(""));
    EXPECT_EQ(windowsFileName("C:\\docs\\a.vek"), "a.vek");
    EXPECT_EQ(windowsFileName("pics/b.GIF"), "b.GIF");
    EXPECT_EQ(windowsFileName("E:a.txt"), "a.txt");
    EXPECT_EQ(windowsExtension("C:\\my.docs\\book"), "");
    EXPECT_EQ(windowsExtension("book.tar.vek"), ".vek");
}

TEST(WinPaths, ResolvesBothSeparatorsAndLettersCase)
{
    const std::string base = testing_support::testRoot() + "/doc";
    fs::create_directories(base + "/Pictures/Old");
    std::ofstream(base + "/Pictures/Old/Photo.JPG") << "x";
    EXPECT_EQ(resolveWindowsPath("pictures\\old\\photo.jpg", base), base + "/Pictures/Old/Photo.JPG");
    EXPECT_EQ(resolveWindowsPath("Pictures/Old/Photo.JPG", base), base + "/Pictures/Old/Photo.JPG");
    EXPECT_EQ(resolveWindowsPath("..\\doc\\PICTURES\\old\\PHOTO.jpg", base), base + "/Pictures/Old/Photo.JPG");
    // What does not exist keeps its spelling.
    EXPECT_EQ(resolveWindowsPath("pictures\\new\\x.gif", base), base + "/Pictures/new/x.gif");
    EXPECT_EQ(resolveWindowsPath(base + "/pictures", "/elsewhere"), base + "/Pictures");
    // Engine text is converted: an accented name written in the code page finds its UTF-8 file.
    std::ofstream(base + "/caf\xC3\xA9.txt") << "x";
    EXPECT_EQ(resolveWindowsPath("CAF\xC9.TXT", base), base + "/caf\xC3\xA9.txt");
}

TEST(WinPaths, SameFileMeansTheSameFileOnDisk)
{
    const std::string root = testing_support::testRoot();
    std::ofstream(root + "/Book.vek") << "a";
    std::ofstream(root + "/book.vek") << "b";
    fs::create_symlink(root + "/Book.vek", root + "/link.vek");
    EXPECT_FALSE(sameFile(root + "/Book.vek", root + "/book.vek"));
    EXPECT_TRUE(sameFile(root + "/Book.vek", root + "/link.vek"));
    EXPECT_TRUE(sameFile(root + "/Book.vek", root + "/./sub/../Book.vek"));
    EXPECT_TRUE(sameFile(root + "/none.vek", root + "/x/../none.vek"));
    EXPECT_FALSE(sameFile(root + "/none.vek", root + "/none2.vek"));
}
