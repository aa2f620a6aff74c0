// The stub program and its package reader against packages built here by a zip writer of the test's own (stored
// entries, from the zip format's tables): the start line's split, entry names, and hostile packages, each refused
// with nothing written outside the stub's own folder.
#include "testing/TestEnv.h"
#include "writer/sfx/uSfxPackage.h"
#include "writer/sfx/uSpoolixPackage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <zlib.h>

#include <algorithm>
#include <array>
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

std::uint32_t crc32(const std::string &data)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void put16(std::string &out, std::uint32_t v)
{
    out += static_cast<char>(v);
    out += static_cast<char>(v >> 8);
}
void put32(std::string &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Raw deflate of Data (as a zip entry holds it).
std::string deflated(const std::string &data)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A zip of stored entries (deflated ones where named): local headers with their data, the central directory, the
// end record.
std::string makeZip(const std::vector<std::pair<std::string, std::string>> &entries,
                    const std::vector<std::string> &deflate = {})
{
    std::string zip, directory;
    for (const auto &[name, data] : entries) {
        const auto offset = static_cast<std::uint32_t>(zip.size());
        const std::uint32_t crc = crc32(data);
        const auto size = static_cast<std::uint32_t>(data.size());
        const bool packed = std::find(deflate.begin(), deflate.end(), name) != deflate.end();
        const std::string stored = packed ? deflated(data) : data;
        const auto method = packed ? 8u : 0u;
        const auto storedSize = static_cast<std::uint32_t>(stored.size());
        put32(zip, 0x04034b50);
        put16(zip, 20), put16(zip, 0), put16(zip, method), put16(zip, 0), put16(zip, 0);
        put32(zip, crc), put32(zip, storedSize), put32(zip, size);
        put16(zip, static_cast<std::uint32_t>(name.size())), put16(zip, 0);
        zip += name + stored;
        put32(directory, 0x02014b50);
        put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, method);
        put16(directory, 0), put16(directory, 0);
        put32(directory, crc), put32(directory, storedSize), put32(directory, size);
        put16(directory, static_cast<std::uint32_t>(name.size()));
        put16(directory, 0), put16(directory, 0), put16(directory, 0), put16(directory, 0);
        put32(directory, 0), put32(directory, offset);
        directory += name;
    }
    const auto cdOffset = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    put32(zip, 0x06054b50);
    put16(zip, 0), put16(zip, 0);
    put16(zip, static_cast<std::uint32_t>(entries.size())), put16(zip, static_cast<std::uint32_t>(entries.size()));
    put32(zip, static_cast<std::uint32_t>(directory.size())), put32(zip, cdOffset);
    put16(zip, 0);
    return zip;
}

// The stub, the frame and the zip. Total: the length written in the frame (0: the true one).
std::string makePackage(const std::string &zip, std::uint32_t total = 0)
{
    std::string package = readFile(PM_SPOOLIX);
    put32(package, total ? total : static_cast<std::uint32_t>(package.size() + 8 + zip.size()));
    put32(package, 0);
    return package + zip;
}

const std::string kProgram =
    "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$(basename \"$0\")\" \"$1\" \"$2\" > started.txt\npwd >> started.txt\n";

struct RunResult {
    int exit = -1;
    std::string started;        // what the started program wrote, empty when it did not run
    std::vector<fs::path> left; // everything left in the stub's temporary folder
};

// Runs Package as a program with TMPDIR at a fresh folder of its own.
// Limits, when given, are shell commands run before the stub in its shell (a "ulimit").
RunResult runPackage(const std::string &package, const std::string &name, bool accept = true,
                     const std::string &limits = {})
{
    const std::string root = testing_support::testRoot() + "/" + name;
    const std::string tmp = root + "/tmp";
    fs::create_directories(tmp);
    const std::string file = root + "/book.exe";
    std::ofstream(file, std::ios::binary) << package;
    fs::permissions(file, fs::perms::owner_all);
    // No display: the stub talks on the terminal (its window has a test of its own under a virtual X server).
    const std::string command = limits + "cd '" + root + "' && env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR='" + tmp + "' '" + file +
                                "'" + (accept ? " --accept" : "") + " < /dev/null > '" + root + "/out.txt' 2>&1";
    RunResult result;
    const int status = std::system(command.c_str());
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const auto &entry : fs::recursive_directory_iterator(tmp)) {
        result.left.push_back(entry.path());
        if (entry.path().filename() == "started.txt")
            result.started = readFile(entry.path());
    }
    return result;
}

TEST(Spoolix, StartLineSplitsIntoProgramSwitchAndOneDocument)
{
    struct Case {
        std::string line;
        bool ok;
        std::string program;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"a=Glassleaf.exe /INIT my book.vek", true, "Glassleaf.exe", {"/INIT", "my book.vek"}},
        {"a=Glassleaf.exe /INIT a;rm -rf ~ $(x).vek\r", true, "Glassleaf.exe", {"/INIT", "a;rm -rf ~ $(x).vek"}},
        {"a=Glassleaf.exe", true, "Glassleaf.exe", {}},
        {"a=Glassleaf.exe /INIT", true, "Glassleaf.exe", {"/INIT"}},
        {"a=", false, "", {}},
        {"b=Glassleaf.exe /INIT x.vek", false, "", {}},
        {"", false, "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto run = spoolix::ParseAutoRun(c.line);
        ASSERT_EQ(run.has_value(), c.ok);
        if (run) {
            EXPECT_EQ(run->program, c.program);
            EXPECT_EQ(run->arguments, c.arguments);
        }
    }
    for (const char *bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "..\\x", "a\nb"})
        EXPECT_FALSE(spoolix::IsSafeEntryName(bad)) << bad;
    for (const char *good : {"Glassleaf.exe", "!!licenseE.txt", "my book.vek", "..a"})
        EXPECT_TRUE(spoolix::IsSafeEntryName(good)) << good;
}

TEST(Spoolix, ExtractsAndStartsTheNamedProgramWithoutAShell)
{
    const std::string zip = makeZip({{"Run.sh", kProgram},
                                     {"!!licenseE.txt", "a=Run.sh /INIT my book;$(id).vek\r\nThe statement.\r\n"},
                                     {"my book;$(id).vek", "document"}});
    const RunResult r = runPackage(makePackage(zip), "good");
    EXPECT_EQ(r.exit, 0);
    ASSERT_FALSE(r.started.empty());
    EXPECT_EQ(r.started.substr(0, r.started.find('\n')), "Run.sh|/INIT|my book;$(id).vek");
    // It ran in the stub's private folder, beside the extracted document.
    const fs::path folder = r.started.substr(r.started.find('\n') + 1, r.started.size() - r.started.find('\n') - 2);
    EXPECT_EQ(readFile((folder / "my book;$(id).vek").string()), "document");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Spoolix, RefusesHostilePackagesAndWritesNothingOutside)
{
    const std::string root = testing_support::testRoot();
    const std::string license = "a=Run.sh /INIT b.vek\r\nStatement\r\n";
    const std::string good = makeZip({{"Run.sh", kProgram}, {"!!licenseE.txt", license}, {"b.vek", "doc"}});
    const std::string goodPackage = makePackage(good);
    struct Case {
        std::string name;
        std::string package;
    };
    const Case cases[] = {
        {"truncated", goodPackage.substr(0, goodPackage.size() - 40)},
        {"wrong total", makePackage(good, static_cast<std::uint32_t>(goodPackage.size() + 1))},
        {"nonzero word",
         [&] {
             std::string p = goodPackage;
             p[readFile(PM_SPOOLIX).size() + 4] = 1;
             return p;
         }()},
        {"parent name", makePackage(makeZip({{"Run.sh", kProgram}, {"!!licenseE.txt", license}, {"../x", "x"}}))},
        {"absolute name",
         makePackage(makeZip({{"Run.sh", kProgram}, {"!!licenseE.txt", license}, {root + "/abs", "x"}}))},
        {"missing program", makePackage(makeZip({{"!!licenseE.txt", "a=Ghost.exe /INIT b.vek\r\n"}, {"b.vek", "d"}}))},
        {"licence as program", makePackage(makeZip({{"!!licenseE.txt", "a=!!licenseE.txt /INIT b.vek\r\n"}}))},
        {"no licence", makePackage(makeZip({{"Run.sh", kProgram}}))},
        {"twice the same name",
         makePackage(makeZip({{"Run.sh", kProgram}, {"!!licenseE.txt", license}, {"Run.sh", "x"}}))},
        {"no archive", readFile(PM_SPOOLIX)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runPackage(c.package, c.name);
        EXPECT_NE(r.exit, 0);
        EXPECT_TRUE(r.started.empty());
        EXPECT_TRUE(r.left.empty()) << r.left.front();
        EXPECT_FALSE(fs::exists(root + "/" + c.name + "/x"));
        EXPECT_FALSE(fs::exists(root + "/abs"));
    }
    // Not accepted: nothing starts and nothing stays.
    const RunResult declined = runPackage(goodPackage, "declined", false);
    EXPECT_NE(declined.exit, 0);
    EXPECT_TRUE(declined.started.empty());
    EXPECT_TRUE(declined.left.empty());
}

TEST(Spoolix, ExtractingReportsItsProgressUpToTheWhole)
{
    const std::string root = testing_support::testRoot() + "/progress";
    fs::create_directories(root + "/out");
    const std::string document(300000, 'd');
    const std::string package = makePackage(makeZip(
        {{"Run.sh", kProgram}, {"!!licenseE.txt", "a=Run.sh /INIT b.vek\r\n"}, {"b.vek", document}}, {"b.vek"}));
    std::ofstream(root + "/book.exe", std::ios::binary) << package;
    std::string error;
    const auto place = spoolix::LocateZipInFile(root + "/book.exe", error);
    ASSERT_TRUE(place) << error;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> heard;
    ASSERT_TRUE(spoolix::ExtractAll(root + "/book.exe", *place, root + "/out", error,
                                    [&](std::uint64_t done, std::uint64_t total) { heard.emplace_back(done, total); }))
        << error;
    const std::uint64_t whole = kProgram.size() + 22 + document.size();
    ASSERT_GT(heard.size(), 3u); // more than once per entry: the document comes in blocks
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].second, whole);
        if (i) {
            EXPECT_GT(heard[i].first, heard[i - 1].first);
        }
    }
    EXPECT_EQ(heard.back().first, whole);
}

// A file-size limit (ulimit -f) smaller than a document of the package: the stub is not killed halfway, it says why
// it stopped and leaves no folder behind.
TEST(Spoolix, AFileSizeLimitIsAFailureThatLeavesNothingBehind)
{
    // Bytes that do not compress, so that the archive is as large as what it unpacks to.
    std::string document(3u << 20, '\0');
    std::uint32_t state = 2463534242u;
    for (char &c : document) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state & 0xFF);
    }
    const std::string package = makePackage(makeZip(
        {{"Run.sh", kProgram}, {"!!licenseE.txt", "a=Run.sh /INIT b.vek\r\nThe statement.\r\n"}, {"b.vek", document}}));
    const RunResult r = runPackage(package, "limited", true, "ulimit -f 1024 && ");
    EXPECT_EQ(r.exit, 1) << "ended by a signal: " << (r.exit == -1);
    EXPECT_TRUE(r.started.empty());
    EXPECT_TRUE(r.left.empty());
    const std::string said = readFile(testing_support::testRoot() + "/limited/out.txt");
    EXPECT_NE(said.find("spoolix: "), std::string::npos) << said;
}

TEST(Spoolix, TheStatementIsAskedFirstAndTheArchiveUnpacksWithinBounds)
{
    // 40 MB of one byte deflate to some 40 KB: past a hundred times the package's size.
    const std::string license = "a=Run.sh /INIT b.vek\r\nThe bomb's statement.\r\n";
    const std::string bomb = makePackage(makeZip(
        {{"Run.sh", kProgram}, {"!!licenseE.txt", license}, {"b.vek", std::string(40u << 20, 'x')}}, {"b.vek"}));
    ASSERT_LT(bomb.size(), 2u << 20);

    // Declined: asked before anything is unpacked.
    const RunResult declined = runPackage(bomb, "bomb-declined", false);
    EXPECT_NE(declined.exit, 0);
    EXPECT_TRUE(declined.left.empty());
    const std::string said = readFile(testing_support::testRoot() + "/bomb-declined/out.txt");
    EXPECT_NE(said.find("The bomb's statement."), std::string::npos) << said;
    EXPECT_NE(said.find("not accepted"), std::string::npos) << said;

    // Accepted: refused with the reason, nothing started and nothing left.
    const RunResult accepted = runPackage(bomb, "bomb-accepted", true);
    EXPECT_NE(accepted.exit, 0);
    EXPECT_TRUE(accepted.started.empty());
    EXPECT_TRUE(accepted.left.empty());
    const std::string refused = readFile(testing_support::testRoot() + "/bomb-accepted/out.txt");
    EXPECT_NE(refused.find("more than 100 times its size"), std::string::npos) << refused;

    // A well compressed document of ordinary size unpacks.
    const std::string small = makePackage(
        makeZip({{"Run.sh", kProgram}, {"!!licenseE.txt", license}, {"b.vek", std::string(200000, 'x')}}, {"b.vek"}));
    const RunResult fine = runPackage(small, "small", true);
    EXPECT_EQ(fine.exit, 0);
    EXPECT_FALSE(fine.started.empty());
}

} // namespace

// The statement as the writer keeps it, in its book's code page, reaches the person who runs the package as the
// same letters; a first line that only looks like a code-page line is the statement's own.
TEST(Spoolix, TheStatementIsShownInTheCodePageOfItsBook)
{
    const struct {
        const char *name;
        int codePage;
        std::string statement; // as the book keeps it
        std::string shown;     // UTF-8
    } cases[] = {
        {"western", 1252, "Caf\xE9 cr\xE8me.", "Café crème."},
        {"cyrillic", 1251, "\xCC\xEE\xE9 \xF1\xE0\xE4.", "Мой сад."},
        {"polish", 1250, "\xA3\xF3\x64\x9F noc\xB9.", "Łódź nocą."},
        {"own-first-line", 1252, "c=see below\r\nTerms.", "c=see below\r\nTerms."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = testing_support::testRoot() + "/" + c.name + "-license.txt";
        ASSERT_TRUE(sfxpack::WriteLicenseFile(file, "/books/b.vek", c.statement, c.codePage));
        const std::string license = readFile(file);
        // The writer reads back what it wrote.
        EXPECT_EQ(sfxpack::StatementOf(license), c.statement);
        EXPECT_EQ(sfxpack::StatementCodePage(license), c.codePage);

        const std::string package =
            makePackage(makeZip({{"Glassleaf.exe", kProgram}, {"!!licenseE.txt", license}, {"b.vek", "document"}}));
        const RunResult declined = runPackage(package, std::string("shown-") + c.name, false);
        EXPECT_NE(declined.exit, 0);
        const std::string said = readFile(testing_support::testRoot() + "/shown-" + c.name + "/out.txt");
        EXPECT_NE(said.find(c.shown), std::string::npos) << said;
    }
}
