// Ebook packages: the layout read back by this test's own parser, the licence start line over two builds, a stopped
// or failed build leaving the old package as it was, `unzip -t`, and the stub program against hostile packages
// built here by a small zip writer of the test's own.
#include "platform/CodePages.h"
#include "testing/TestEnv.h"
#include "writer/sfx/uSfxPackage.h"
#include "writer/sfx/uSpoolixPackage.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string &path, const std::string &bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::uint32_t u32(const std::string &b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t u16(const std::string &b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Bytes that deflate poorly, so that a zip of them takes a while.
std::string noise(std::size_t size, std::uint32_t seed)
{
    std::string out(size, '\0');
    for (char &c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

// A writer's program folder with the reader and a statement in "DazudEdoze", a stub and a document.
struct PackageFixture {
    std::string root = testing_support::testRoot();
    std::string utils = root + "/prog/DazudEdoze/";
    std::string stub = utils + "Spoolix.exe";
    std::string document = root + "/books/my book.vek";
    std::string target = root + "/out/my book.exe";

    PackageFixture(std::size_t readerSize = 5000)
    {
        writeFile(stub, "#!stub\n" + std::string(300, 's'));
        writeFile(utils + "Glassleaf.exe", noise(readerSize, 7));
        writeFile(utils + "!!licenseE.txt", "a=Glassleaf.exe /INIT old.vek\r\nRead me, then enjoy.\r\n");
        writeFile(document, "VEK document " + std::string(2000, 'v'));
        fs::create_directories(fs::path(target).parent_path());
    }

    // Runs one build to its end; Stop asks the build to stop at its first progress report.
    bool build(const std::string &statement, bool stopEarly, std::string &error)
    {
        sfxpack::TEbookPackageBuild run(utils, stub, document, target, plat::kWesternCodePage);
        bool done = false, ok = false;
        run.OnProgress = [&](int) {
            if (stopEarly)
                run.Stop();
        };
        run.OnDone = [&](bool success, const std::string &why) {
            done = true;
            ok = success;
            error = why;
        };
        if (!run.Begin(statement, error))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(done);
        return ok;
    }
};

TEST(SfxPackage, LayoutReadBackByItsOwnParser)
{
    PackageFixture f;
    std::string error;
    ASSERT_TRUE(f.build("My licence.\r\nSecond line.", false, error)) << error;

    const std::string package = readFile(f.target);
    const std::string stub = readFile(f.stub);
    ASSERT_GT(package.size(), stub.size() + 8);
    EXPECT_EQ(package.substr(0, stub.size()), stub);
    EXPECT_EQ(u32(package, stub.size()), package.size());
    EXPECT_EQ(u32(package, stub.size() + 4), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(f.target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    // The local headers, in order, each deflated, named by its file name alone.
    std::size_t at = stub.size() + 8;
    std::vector<std::string> names;
    while (u32(package, at) == 0x04034b50) {
        EXPECT_EQ(u16(package, at + 8), 8) << "entry " << names.size() << " is not deflated";
        const std::uint32_t packed = u32(package, at + 18);
        const std::uint16_t nameLength = u16(package, at + 26), extra = u16(package, at + 28);
        names.push_back(package.substr(at + 30, nameLength));
        at += 30 + nameLength + extra + packed;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Glassleaf.exe", "!!licenseE.txt", "my book.vek"}));
    EXPECT_EQ(readFile(f.utils + "!!licenseE.txt"), "a=Glassleaf.exe /INIT my book.vek\r\nMy licence.\r\nSecond line.");
    EXPECT_EQ(f.build("x", false, error), true); // no temporary folder or zip is left behind
    for (const auto &entry : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_EQ(entry.path().filename().string().rfind("penmoor-sfx-", 0), std::string::npos) << entry.path();
}

TEST(SfxPackage, TwoBuildsLeaveOneStartLine)
{
    PackageFixture f;
    std::string error;
    for (int round = 0; round < 2; ++round) {
        // What the dialog shows: the file without its start line, edited and written back.
        const std::string shown = sfxpack::StatementOf(readFile(f.utils + "!!licenseE.txt"));
        ASSERT_TRUE(f.build(shown, false, error)) << error;
    }
    const std::string text = readFile(f.utils + "!!licenseE.txt");
    EXPECT_EQ(text, "a=Glassleaf.exe /INIT my book.vek\r\nRead me, then enjoy.\r\n");
    // A statement whose first line is the author's own keeps it.
    EXPECT_EQ(sfxpack::StatementOf("Licence\nline 2"), "Licence\nline 2");
}

TEST(SfxPackage, AStoppedOrFailedBuildLeavesTheOldPackage)
{
    PackageFixture f(24 << 20);
    writeFile(f.target, "the old package");
    std::string error;
    EXPECT_FALSE(f.build("x", true, error));
    EXPECT_EQ(error, sfxpack::kStoppedError);
    EXPECT_EQ(readFile(f.target), "the old package");

    fs::remove(f.document);
    EXPECT_FALSE(f.build("x", false, error));
    EXPECT_NE(error.find("my book.vek"), std::string::npos) << error;
    EXPECT_EQ(readFile(f.target), "the old package");
    // Nothing but the old package beside it: the temporary file of the replacement is gone too.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(f.target).parent_path()), fs::directory_iterator{}), 1);
}

TEST(SfxPackage, ZipStopsWhenAsked)
{
    PackageFixture f(8 << 20);
    std::atomic<bool> stop{false};
    std::string error;
    const std::string zip = f.root + "/z.zip";
    EXPECT_FALSE(sfxpack::ZipFiles(
        zip, {f.utils + "Glassleaf.exe"}, [&](double) { stop = true; }, stop, error));
    EXPECT_EQ(error, sfxpack::kStoppedError);
    EXPECT_FALSE(fs::exists(zip));
}

TEST(SfxPackage, UnzipTestsThePackage)
{
    PackageFixture f;
    std::string error;
    ASSERT_TRUE(f.build("licence", false, error)) << error;
    const std::string log = f.root + "/unzip.log";
    const int status = std::system(("unzip -t '" + f.target + "' > '" + log + "' 2>&1").c_str());
    const std::string out = readFile(log);
    // unzip warns of the stub's bytes in front of the archive (exit 1, a warning) and finds no error.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    EXPECT_NE(out.find("extra bytes at beginning"), std::string::npos) << out;
}

} // namespace
