// The CA certificates file a setting names: its certificate blocks are taken out in their order, a block left open
// gives way to the next beginning, and a file as large as the bound, however its markers fall, is read at once.
#include "foundation/CaCertificatesFile.h"

#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kBegin = "-----BEGIN CERTIFICATE-----";
const std::string kEnd = "-----END CERTIFICATE-----";

std::string block(const std::string &body)
{
    return kBegin + "\n" + body + "\n" + kEnd;
}

std::vector<std::string> blocksOf(const std::string &text)
{
    std::vector<std::string> blocks;
    for (const std::string_view b : net::PemCertificateBlocks(text))
        blocks.emplace_back(b);
    return blocks;
}

} // namespace

TEST(CaCertificatesFile, BlocksAreTakenInTheirOrderAndAnOpenOneGivesWayToTheNext)
{
    const struct {
        const char *what;
        std::string text;
        std::vector<std::string> blocks;
    } cases[] = {
        {"text around and between",
         "Authority one\n" + block("AAA") + "\nAuthority two\n" + block("BBB") + "\nend\n",
         {block("AAA"), block("BBB")}},
        {"a block left open", kBegin + "\nlost\n" + block("CCC") + "\n", {block("CCC")}},
        {"no end at all", kBegin + "\nDDD\n" + kBegin + "\n", {}},
        {"an end before any beginning", kEnd + "\n" + block("EEE"), {block("EEE")}},
        // The beginning's closing dashes are not the start of an end, nor the end's closing dashes of a beginning.
        {"an end inside the beginning", "-----BEGIN CERTIFICATE-----END CERTIFICATE-----\n", {}},
        {"a beginning inside the end", block("FFF") + "BEGIN CERTIFICATE-----\nGGG\n" + kEnd, {block("FFF")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(blocksOf(c.text), c.blocks);
    }
}

// A file as large as the bound, all beginnings but for one block at its end: each beginning looked for the end
// afresh, through the whole rest of the file, and the file took minutes to read, the program's window and bus
// frozen meanwhile.
TEST(CaCertificatesFile, AFileOfBeginningsIsReadOnceThrough)
{
    const std::string last = block("MIIB");
    std::string text;
    text.reserve(net::kCaCertificatesFileLimit);
    while (text.size() + kBegin.size() + 1 + last.size() + 1 <= net::kCaCertificatesFileLimit)
        text += kBegin + "\n";
    text += last + "\n";
    const std::string path = testing_support::testRoot() + "/beginnings.pem";
    std::ofstream(path, std::ios::binary) << text;
    std::string why;
    EXPECT_EQ(net::ReadCaCertificatesFile(path, why), last + "\n");
    EXPECT_EQ(why, "");
}
