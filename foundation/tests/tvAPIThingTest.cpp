/*
 * Checks the guard against low system resources and the facts read about the machine. The guard is
 * driven with made-up versions and percentages and with a scripted prompter that answers its
 * boxes; a result of true means that the caller should stop. Text formatting, memory figures and
 * processor names are checked on fixed input, while values from the real machine are tested only
 * for their shape and range. The version record is searched for in files written under the test's
 * root folder.
 */
#include "foundation/tvAPIThing.h"
#include "foundation/u3LowResources.h"

#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using testing_support::ScriptedPrompter;
using testing_support::testRoot;

namespace {

// The first text only warns, and the answer to it does not decide the result; the second asks, and
// there the answer does: yes goes on, no stops.
constexpr const char *kTooLow = "System resources too low. Close some apps.";
constexpr const char *kContinue =
    "System resources too low. Please close some apps.\nIf you continue, the system might not respond. Continue?";

} // namespace

TEST(LowResources, GuardTable)
{
    struct Case {
        std::optional<int> major;
        int percent, threshold;
        bool ask;
        const char *box; // the box shown, or none
        int answer;
        bool expected;
    };
    // The guard steps in when threshold + 4 is over the percentage. For 7 against 5, 9 is over 7,
    // so the user is warned and goes on, as 7 is not under 5. For 5 against 5 the question comes
    // instead, and it also comes for 22 against 20, where the threshold is no longer under 20.
    const Case cases[] = {
        {6, 1, 5, true, nullptr, 0, false},          // a recent system never asks
        {4, 75, 71, true, nullptr, 0, false},        // 75 free passes every threshold below 72
        {4, 75, 72, false, nullptr, 0, true},        // 72 + 4 > 75, 72 not under 20: without Ask, stop
        {4, 7, 5, true, kTooLow, plat::IdOk, false}, // warned, but 7 is not under 5
        {4, 3, 2, true, kTooLow, plat::IdOk, true},  // warned and under 5
        {4, 5, 5, true, kContinue, plat::IdYes, false},
        {4, 5, 5, true, kContinue, plat::IdNo, true},
        {4, 22, 20, false, nullptr, 0, true}, // no box, and without Ask the answer is to stop
        {4, 22, 20, true, kContinue, plat::IdNo, true},
        {std::nullopt, 5, 5, false, nullptr, 0, true}, // an unreadable version is no recent system
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "percent " << c.percent << " threshold " << c.threshold << " ask " << c.ask);
        ScriptedPrompter prompter;
        if (c.box)
            prompter.expectMessage(c.box, c.answer);
        int reads = 0;
        // The percentage is passed as a function and not as a number, so the test can count how
        // often the guard asks for it.
        const ResourceFacts facts{c.major, [&] {
                                      ++reads;
                                      return c.percent;
                                  }};
        EXPECT_EQ(CheckLowResourcesAt(c.ask, c.threshold, facts), c.expected);
        EXPECT_TRUE(prompter.finished());
        if (c.major && *c.major >= 5) {
            EXPECT_EQ(reads, 0) << "a recent system is not asked for its resources";
        }
    }
}

TEST(LowResources, ThisSystemPassesWithoutReading)
{
    // No 16-bit resource heaps here: the percentage is the one the guard reads where they are missing, and this
    // system's version is recent, so neither guard shows anything.
    EXPECT_EQ(GetFreeResourcesPercent(), 75);
    ScriptedPrompter prompter;
    EXPECT_FALSE(CheckLowResources(true));
    // Even on an old system this would pass, as 20 + 4 is well under 75.
    EXPECT_FALSE(CheckLowResourcesAt(false, 20));
}

TEST(SystemFacts, VersionTextHasItsShape)
{
    EXPECT_EQ(FormatOSVersion("Linux", 6, 8, "6.8.0-45", "#45 SMP"), "Linux Version 6.8\r\n (Build 6.8.0-45: #45 SMP)");
    const std::string os = TtvAPIThing().OSVersion();
    // The whole text must match, and a dot in the pattern does not match a line break, so the
    // build part must stay on one line.
    EXPECT_TRUE(std::regex_match(os, std::regex("\\S+ Version \\d+\\.\\d+\r\n \\(Build [^:]*: .*\\)"))) << os;
}

TEST(SystemFacts, ReadsThisMachine)
{
    TtvAPIThing facts;
    EXPECT_FALSE(facts.UserName().empty());
    EXPECT_GT(facts.PageSize(), 0);
    EXPECT_GT(facts.NumberOfProcessors(), 0);
    // The closing slash lets a caller append a file name directly.
    EXPECT_EQ(facts.TempPath().back(), '/');
    const auto drives = facts.LogicalDrives();
    EXPECT_NE(std::find(drives.begin(), drives.end(), "/"), drives.end());
    EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end()));
    // The figures are picked by number: 1 is a percentage, and 3 is a part of the total under 2.
    // The numbers 0 and 8 lie outside the range and give 0 instead of failing.
    EXPECT_GT(facts.GetMemoryStatus(2), 0u);
    EXPECT_LE(facts.GetMemoryStatus(3), facts.GetMemoryStatus(2));
    EXPECT_LE(facts.GetMemoryStatus(1), 100u);
    EXPECT_EQ(facts.GetMemoryStatus(0), 0u);
    EXPECT_EQ(facts.GetMemoryStatus(8), 0u);
    // Only the start is fixed, a date with a four-digit year and a space; the form of the time
    // after it is left open.
    EXPECT_EQ(std::regex_search(facts.LocalTime(), std::regex("^[0-9]+/[0-9]+/[0-9]{4} ")), true) << facts.LocalTime();
}

TEST(SystemFacts, MemoryStatusFromMemInfo)
{
    // The kB figures become bytes, so 1000 gives 1024000. Available memory comes from MemAvailable
    // (250) and not from MemFree (100), which makes the load (1000 - 250) / 1000 = 75 percent. The
    // available page file is 250 + 400 free swap = 650 kB. Committed memory of 1600 against a
    // limit of 1500 would be negative, and is held at 0.
    const TMemoryStatus m =
        ParseMemInfo("MemTotal:        1000 kB\nMemFree:          100 kB\n"
                     "MemAvailable:      250 kB\nSwapTotal:        500 kB\nSwapFree:         400 kB\n"
                     "CommitLimit:      1500 kB\nCommitted_AS:     1600 kB\n");
    EXPECT_EQ(m.dwTotalPhys, 1024000u);
    EXPECT_EQ(m.dwAvailPhys, 256000u);
    EXPECT_EQ(m.dwMemoryLoad, 75u);
    EXPECT_EQ(m.dwTotalPageFile, 1500u * 1024);
    EXPECT_EQ(m.dwAvailPageFile, 650u * 1024);
    EXPECT_EQ(m.dwTotalVirtual, 1500u * 1024);
    EXPECT_EQ(m.dwAvailVirtual, 0u) << "an over-committed system has nothing left, not a wrapped number";
    // Lines that cannot be read count as missing, and a total of 0 must give a load of 0 and not a
    // division by zero.
    const TMemoryStatus none = ParseMemInfo("garbage\nMemTotal: x kB\n");
    EXPECT_EQ(none.dwTotalPhys, 0u);
    EXPECT_EQ(none.dwMemoryLoad, 0u);
}

TEST(SystemFacts, ProcessorNames)
{
    // An architecture without a name of its own gives an empty text, as does an empty one.
    const std::pair<const char *, const char *> cases[] = {
        {"i386", "386"}, {"x86_64", "Pentium"}, {"mips64", "MIPS"}, {"alpha", "ALPHA"}, {"arm64", ""}, {"", ""}};
    for (const auto &[arch, name] : cases)
        EXPECT_EQ(TtvAPIThing::ProcessorTypeName(arch), name) << arch;
}

TEST(SystemFacts, FixedFileInfoFromTheVersionRecord)
{
    const auto record = MakeVersionRecord(3, 1, 4, 15);
    const std::string path = testRoot() + "/program";
    {
        // The record past the first read chunk and across its boundary, after a marker with a wrong signature.
        std::ofstream out(path, std::ios::binary);
        out << std::string(1000, 'x') << kVersionRecordMarker << "nonsense";
        // The filler is sized so that the record starts 10 bytes before offset 65536: 1000 bytes,
        // the marker, the 8 of "nonsense" and this run add up to 65536 - 10. A search that forgot
        // the end of one chunk when reading the next would miss it.
        out << std::string((1 << 16) - 1000 - kVersionRecordMarker.size() - 8 - 10, 'y');
        out.write(reinterpret_cast<const char *>(record.data()), static_cast<std::streamsize>(record.size()));
        out << "tail";
    }
    TFixedFileInfo info;
    // The stream above was closed at the end of its block, so the file is complete before it is
    // read here.
    ASSERT_TRUE(TtvAPIThing::GetFixedFileInfo(path, info));
    EXPECT_EQ(info.dwSignature, kFixedFileInfoSignature);
    // Each half of the version packs two numbers, the first in the upper 16 bits: 3 and 1 here, 4
    // and 15 in the other.
    EXPECT_EQ(info.dwFileVersionMS, (3u << 16) | 1);
    EXPECT_EQ(info.dwFileVersionLS, (4u << 16) | 15);

    const std::string truncated = testRoot() + "/truncated";
    // The record lacks its last byte. The unnamed stream closes at the end of the statement, which
    // puts the bytes in the file before the read below.
    std::ofstream(truncated, std::ios::binary)
        << std::string(reinterpret_cast<const char *>(record.data()), record.size() - 1);
    TFixedFileInfo untouched;
    // A mark to show that a failed read leaves the caller's structure as it was, both for a cut
    // record and for a file that does not exist.
    untouched.dwFileType = 77;
    EXPECT_FALSE(TtvAPIThing::GetFixedFileInfo(truncated, untouched));
    EXPECT_FALSE(TtvAPIThing::GetFixedFileInfo(testRoot() + "/missing", untouched));
    EXPECT_EQ(untouched.dwFileType, 77u);
    EXPECT_EQ(untouched.dwSignature, 0u);
}
