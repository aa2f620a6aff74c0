/*
 * Checks plat::IniFile against real files on disk, comparing raw bytes wherever the exact form of
 * a file matters. The reading tests put a prepared file in place first and then ask for sections,
 * keys, numbers and switches. The writing tests run one call or a few and compare the whole file,
 * so a change to a neighbouring line or a line end shows. Later tests cover refused writes, file
 * modes, links, changes made by others between two reads, and a large file. Paths lie under
 * testRoot(), and an IniFile is tied to a path rather than to one open file, so the file may
 * appear, change or vanish after the object is made.
 */
#include "platform/IniFile.h"
#include "platform/ByteStream.h"
#include "testing/StartedWithUmask.h"
#include "testing/TestEnv.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that CR and LF reach the comparison untouched. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates what was there. The unnamed stream is closed at the end of the statement, so the bytes
// are in the file before the caller goes on.
void putFile(const std::string &path, std::string_view text)
{
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Expects text with bare LF ends: a CR already before an LF would be kept and doubled when eol is
// CRLF. With eol "\n" the text comes back unchanged.
std::string withEnds(std::string_view text, std::string_view eol)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += eol;
        else
            out += c;
    }
    return out;
}

// The mask drops the file-type bits of st_mode, so the result compares directly with a value such
// as 0644. It follows links, and a failed stat is recorded as a test failure and gives 0.
mode_t modeOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// A file made the way people and other programs make them: blanks, quotes, comments, duplicates, odd lines.
constexpr std::string_view kFixture = "; made by hand\n"
                                      "stray=before any section\n"
                                      "[General]\n"
                                      "Name = Quill  \n"
                                      "Quoted=\"  spaced  \"\n"
                                      "Single='x'\n"
                                      "Mixed=\"abc'\n"
                                      "Lone=\"\n"
                                      "Empty=\n"
                                      "dup=first\n"
                                      "DUP=second\n"
                                      "\t Indented \t= \tyes it is \n"
                                      "No equals sign here\n"
                                      "; Commented=out\n"
                                      "Eq=a=b\n"
                                      "Number=42\n"
                                      "Hex=$1F\n"
                                      "HexC=0x1f\n"
                                      "AllBits=$FFFFFFFF\n"
                                      "Neg=-7\n"
                                      "Min=-2147483648\n"
                                      "Over=2147483648\n"
                                      "Bad=12abc\n"
                                      "Zero=0\n"
                                      "Accent\xE9=caf\xE9\n"
                                      "\n"
                                      "  [ Other ]  \n"
                                      "name=other section\n"
                                      "[Blank]\n"
                                      "\n"
                                      "[general]\n"
                                      "Late=in a second header of the same name\n";

// An expected "<default>" means the lookup must find nothing; that text does not occur in
// kFixture, so it cannot be mistaken for a stored value.
struct ReadCase {
    const char *section;
    const char *ident;
    const char *expected;
};

// Blanks around key and value go first, then one pair of matching quotes: "  spaced  " keeps its
// inner blanks, while "abc' and a lone quote stay whole. The key ends at the first equals sign, so
// Eq gives a=b. Of two keys that differ only in case the first wins. ACCENT with byte C9 finds the
// key with E9, so matching ignores case for accented letters of the single-byte code page too.
const ReadCase kReads[] = {
    {"General", "Name", "Quill"},
    {"GENERAL", "name", "Quill"},
    {"General", "Quoted", "  spaced  "},
    {"General", "Single", "x"},
    {"General", "Mixed", "\"abc'"},
    {"General", "Lone", "\""},
    {"General", "Empty", ""},
    {"General", "dup", "first"},
    {"General", "Indented", "yes it is"},
    {"General", "Eq", "a=b"},
    {"General", "No equals sign here", "<default>"},
    {"General", "Commented", "<default>"},
    {"General", "; Commented", "<default>"},
    {"General", "ACCENT\xC9", "caf\xE9"},
    {"General", "Missing", "<default>"},
    {"General", "stray", "<default>"},
    {"Other", "Name", "other section"},
    {"Missing", "Name", "<default>"},
    {"General", "Late", "<default>"}, // only the first header of a name is searched
};

} // namespace

// The parameter is the line end given to the fixture text.
class IniRead : public ::testing::TestWithParam<const char *> {};

TEST_P(IniRead, FindsValuesTheWayProfileFilesAreRead)
{
    const std::string path = testing_support::testRoot() + "/fixture.ini";
    putFile(path, withEnds(kFixture, GetParam()));
    const IniFile ini(path);
    for (const ReadCase &c : kReads) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.ident);
        EXPECT_EQ(ini.readString(c.section, c.ident, "<default>"), c.expected);
    }
    // The list keeps the file's order and spelling. DUP is left out as a repeat of dup, and
    // comments, lines without an equals sign and the keys under the second [general] header do not
    // appear.
    EXPECT_EQ(ini.readSection("general"),
              (std::vector<std::string>{"Name", "Quoted", "Single", "Mixed", "Lone", "Empty", "dup", "Indented", "Eq",
                                        "Number", "Hex", "HexC", "AllBits", "Neg", "Min", "Over", "Bad", "Zero",
                                        "Accent\xE9"}));
    // The second [general] adds no entry, and Blank is listed here although sectionExists denies
    // it below.
    EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"General", "Other", "Blank"}));
    EXPECT_EQ(ini.readSectionValues("other"),
              (std::vector<std::pair<std::string, std::string>>{{"name", "other section"}}));
    EXPECT_TRUE(ini.sectionExists("OTHER"));
    EXPECT_FALSE(ini.sectionExists("Blank")); // a section without keys counts as absent
    EXPECT_FALSE(ini.sectionExists("Missing"));
    // A key with nothing after its equals sign still exists; only its value is empty.
    EXPECT_TRUE(ini.valueExists("General", "EMPTY"));
    EXPECT_FALSE(ini.valueExists("General", "Missing"));
    EXPECT_FALSE(ini.valueExists("Missing", "Name"));
}

// Both line ends must give identical answers, so no CR may stay on the end of a value or a header.
INSTANTIATE_TEST_SUITE_P(LineEnds, IniRead, ::testing::Values("\r\n", "\n"));

TEST(IniFile, NumbersAndSwitches)
{
    const std::string path = testing_support::testRoot() + "/fixture.ini";
    putFile(path, kFixture);
    const IniFile ini(path);
    // No number in the fixture is -99, so that result proves the default was used. $1F is 1 * 16 +
    // 15 = 31, and $FFFFFFFF fills all 32 bits and reads as -1. The decimal 2147483648 is one
    // above the largest 32-bit int and falls back to the default, as does 12abc, which is not read
    // as 12.
    const struct {
        const char *ident;
        int expected;
    } cases[] = {
        {"Number", 42}, {"Hex", 31},  {"HexC", 31},   {"AllBits", -1}, {"Neg", -7},      {"Min", INT32_MIN},
        {"Over", -99},  {"Bad", -99}, {"Empty", -99}, {"Name", -99},   {"Missing", -99}, {"Lone", -99},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.readInteger("General", c.ident, -99), c.expected) << c.ident;
    // A number other than 0 is true, here 42. The defaults for Number and Zero are the opposite of
    // the expected answers, so those must come from the file; Missing and Bad give back the
    // default.
    EXPECT_TRUE(ini.readBool("General", "Number", false));
    EXPECT_FALSE(ini.readBool("General", "Zero", true));
    EXPECT_TRUE(ini.readBool("General", "Missing", true));
    EXPECT_FALSE(ini.readBool("General", "Bad", false));
}

TEST(IniFile, AMissingFileReadsAsDefaults)
{
    const IniFile ini(testing_support::testRoot() + "/none.ini");
    EXPECT_EQ(ini.readString("S", "k", "def"), "def");
    EXPECT_EQ(ini.readInteger("S", "k", 5), 5);
    EXPECT_TRUE(ini.readSections().empty());
    EXPECT_TRUE(ini.readSection("S").empty());
    EXPECT_FALSE(ini.sectionExists("S"));

    // Deleting from a file that does not exist must neither raise an error nor create it.
    IniFile writable(testing_support::testRoot() + "/none.ini");
    writable.deleteKey("S", "k");
    writable.eraseSection("S");
    EXPECT_FALSE(fs::exists(writable.fileName())); // nothing to change, nothing made
}

TEST(IniFile, WritesChangeOnlyWhatTheyMust)
{
    struct Case {
        const char *what;
        std::string before; // empty: no file
        std::function<void(IniFile &)> write;
        std::string after;
    };
    // Some results are easy to miss. Updating "  Key = 1" keeps the indent but drops the blanks
    // around the equals sign. A last line without an end gets one before anything is added. Each
    // CR and each LF inside a value becomes one blank, so the CRLF after "a" leaves two.
    // writeString changes only the first of two duplicate keys, while deleteKey removes both.
    const std::vector<Case> cases = {
        {"update in place keeps the other lines, the key's spelling and indent",
         "; note\r\n[A]\r\n; about x\r\n  Key = 1\r\ny=2\r\n", [](IniFile &f) { f.writeString("a", "KEY", "9"); },
         "; note\r\n[A]\r\n; about x\r\n  Key=9\r\ny=2\r\n"},
        {"new key at the end of its section, before its trailing blank lines", "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n",
         [](IniFile &f) { f.writeString("A", "z", "3"); }, "[A]\r\nx=1\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in an empty section", "[A]\r\n[B]\r\n", [](IniFile &f) { f.writeString("A", "k", "v"); },
         "[A]\r\nk=v\r\n[B]\r\n"},
        {"new key in the last section of a file without a final line end", "[A]\r\nx=1",
         [](IniFile &f) { f.writeString("A", "y", "2"); }, "[A]\r\nx=1\r\ny=2\r\n"},
        {"new section at the end, in the file's line-end style", "[A]\nx=1",
         [](IniFile &f) { f.writeString("B", "k", "v"); }, "[A]\nx=1\n[B]\nk=v\n"},
        {"a new file has CRLF line ends", "", [](IniFile &f) { f.writeString("S", "k", "v"); }, "[S]\r\nk=v\r\n"},
        {"untouched lines keep their own line ends", "[A]\nx=1\r\ny=2\n",
         [](IniFile &f) { f.writeString("A", "y", "3"); }, "[A]\nx=1\r\ny=3\n"},
        {"a duplicate key: the first one is written", "[A]\r\nk=1\r\nK=2\r\n",
         [](IniFile &f) { f.writeString("A", "k", "3"); }, "[A]\r\nk=3\r\nK=2\r\n"},
        {"numbers and switches", "",
         [](IniFile &f) {
             // The first call makes the file and its section; the next two must add below it
             // without a second header.
             f.writeInteger("S", "i", -5);
             f.writeBool("S", "t", true);
             f.writeBool("S", "f", false);
         },
         "[S]\r\ni=-5\r\nt=1\r\nf=0\r\n"},
        {"a value is written as given", "", [](IniFile &f) { f.writeString("S", "k", " \"quoted\" \xE9\x81\xFF"); },
         "[S]\r\nk= \"quoted\" \xE9\x81\xFF\r\n"},
        {"a line break cannot plant lines", "[A]\r\n", [](IniFile &f) { f.writeString("A", "k", "a\r\n[B]\nz=1"); },
         "[A]\r\nk=a  [B] z=1\r\n"},
        {"deleteKey removes the key's lines in its section only", "[A]\r\nx=1\r\n;c\r\nX=2\r\ny=2\r\n[B]\r\nx=3\r\n",
         [](IniFile &f) { f.deleteKey("a", "x"); }, "[A]\r\n;c\r\ny=2\r\n[B]\r\nx=3\r\n"},
        {"eraseSection removes the header and its lines", "; top\r\n[A]\r\nx=1\r\n; in A\r\n\r\n[B]\r\ny=2\r\n",
         [](IniFile &f) { f.eraseSection("a"); }, "; top\r\n[B]\r\ny=2\r\n"},
        {"eraseSection of a missing section changes nothing", "[A]\nx=1\n", [](IniFile &f) { f.eraseSection("Z"); },
         "[A]\nx=1\n"},
    };
    const std::string path = testing_support::testRoot() + "/w.ini";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one path, so the previous result has to go first; a case with an empty
        // "before" then starts with no file at all.
        fs::remove(path);
        if (!c.before.empty())
            putFile(path, c.before);
        IniFile ini(path);
        c.write(ini);
        EXPECT_EQ(fileText(path), c.after);
    }
}

TEST(IniFile, WrittenValuesReadBack)
{
    IniFile ini(testing_support::testRoot() + "/rt.ini");
    std::string high;
    // All 128 bytes from 0x80 to 0xFF, which must come back unchanged rather than be converted to
    // another encoding. The counter is an int because it has to reach 0x100 to end the loop.
    for (int b = 0x80; b < 0x100; ++b)
        high += static_cast<char>(b);
    ini.writeString("S", "high", high);
    // The quotes survive reading because the last character is x, so there is no enclosing pair to
    // strip.
    ini.writeString("S", "quoted", "'kept'x");
    ini.writeInteger("S", "n", 123);
    ini.writeString("T", "k", "v");
    // Matches section S and key n despite the case, so it replaces 123 in place and the key list
    // below still has three names, with n as first spelt.
    ini.writeString("s", "N", "124");
    EXPECT_EQ(ini.readString("S", "high"), high);
    EXPECT_EQ(ini.readString("S", "quoted"), "'kept'x");
    EXPECT_EQ(ini.readInteger("S", "n", 0), 124);
    EXPECT_EQ(ini.readSection("S"), (std::vector<std::string>{"high", "quoted", "n"}));
    ini.eraseSection("S");
    EXPECT_EQ(ini.readSections(), std::vector<std::string>{"T"});
    ini.deleteKey("T", "K");
    EXPECT_FALSE(ini.valueExists("T", "k"));
}

// A refused write has to leave the bytes, the mode and the object's own view of the file as they
// were.
TEST(IniFile, AFileThatCannotBeWrittenRaisesAndStaysAsItWas)
{
    const std::string &root = testing_support::testRoot();
    const std::string path = root + "/locked.ini";
    const std::string text = "[A]\r\nx=1\r\n";
    putFile(path, text);
    ::chmod(path.c_str(), 0444);
    IniFile ini(path);
    // One call for each kind of change: a value, a new section, a key removed, a section removed.
    // They share one object, so a change kept in memory after a failure would show in the next
    // steps.
    const std::function<void()> writes[] = {
        [&] { ini.writeString("A", "x", "2"); },
        [&] { ini.writeString("B", "y", "2"); },
        [&] { ini.deleteKey("A", "x"); },
        [&] { ini.eraseSection("A"); },
    };
    for (const auto &write : writes) {
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const StreamError &e) {
            // The message names the full path.
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
        EXPECT_EQ(fileText(path), text);
        // Catches a write that loosens the mode to get through and does not put it back.
        EXPECT_EQ(modeOf(path), 0444u);
    }
    EXPECT_EQ(ini.readString("A", "x"), "1");

    // A folder that is not there is not made.
    IniFile nowhere(root + "/no/such/folder/x.ini");
    EXPECT_THROW(nowhere.writeString("A", "x", "1"), StreamError);
    EXPECT_FALSE(fs::exists(root + "/no"));

    // A folder we may not write to (the super-user may write anywhere, so this part needs an ordinary user).
    if (::geteuid() != 0) {
        fs::create_directory(root + "/ro");
        putFile(root + "/ro/x.ini", text);
        ::chmod((root + "/ro").c_str(), 0555);
        // The file itself is still writable by its owner; only its folder refuses new entries. The
        // expected error therefore means that a write needs to make something in the folder and
        // does not fall back to overwriting the file in place.
        IniFile shut(root + "/ro/x.ini");
        EXPECT_THROW(shut.writeString("A", "x", "2"), StreamError);
        EXPECT_EQ(fileText(root + "/ro/x.ini"), text);
        ::chmod((root + "/ro").c_str(), 0755);
    }
    // No temporary file is left behind.
    for (const auto &entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(IniFile, NewFilesTakeTheCreateModeAndExistingFilesKeepTheirs)
{
    const std::string &root = testing_support::testRoot();
    // Held in an optional so that one mask can end and another begin halfway through the test.
    std::optional<testing_support::StartedWithUmask> started(std::in_place, 022);

    IniFile plain(root + "/plain.ini");
    plain.writeString("S", "k", "v");
    // A request for 0666 under mask 022 gives 0644; under 077, further down, it gives 0600.
    EXPECT_EQ(modeOf(plain.fileName()), 0644u);

    IniFile secret(root + "/secret.vpx");
    // The mode has to be set before the first write, since it counts only when the file is
    // created.
    secret.setCreateMode(0600);
    secret.writeString("S", "k", "v");
    EXPECT_EQ(modeOf(secret.fileName()), 0600u);

    started.reset();
    started.emplace(077);
    IniFile masked(root + "/masked.ini");
    masked.writeString("S", "k", "v");
    EXPECT_EQ(modeOf(masked.fileName()), 0600u);

    ::chmod(plain.fileName().c_str(), 0640);
    // Neither this mode nor the mask 077 still in force may touch the existing file: a replacement
    // made with either would end as 0600 instead of 0640.
    plain.setCreateMode(0600);
    plain.writeString("S", "k", "w");
    EXPECT_EQ(modeOf(plain.fileName()), 0640u);
    EXPECT_EQ(plain.readString("S", "k"), "w");
    started.reset();

    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(root))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified, hence the sort. The exact list also shows that no temporary
    // file remains, and it needs a root without other regular files at the start.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"masked.ini", "plain.ini", "secret.vpx"}));
}

// Renaming a finished copy over the link's own name would turn the link into a plain file and
// leave the target with the old value; the two checks catch both.
TEST(IniFile, AWriteThroughALinkChangesTheFileItPointsTo)
{
    const std::string &root = testing_support::testRoot();
    putFile(root + "/real.ini", "[A]\nx=1\n");
    fs::create_symlink(root + "/real.ini", root + "/link.ini");
    IniFile ini(root + "/link.ini");
    ini.writeString("A", "x", "2");
    EXPECT_TRUE(fs::is_symlink(root + "/link.ini"));
    EXPECT_EQ(fileText(root + "/real.ini"), "[A]\nx=2\n");
}

TEST(IniFile, ReadsSeeChangesMadeBehindTheirBack)
{
    // An object reads the file once and keeps what it parsed only while the file is the one it parsed: another
    // program's edit in place (same size, modification time put back), a replacement, a removal and something
    // that is not a file are all seen at the next read, fresh or settled.
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "settled" : "fresh");
        // Each round needs its own name, because a round leaves a pipe behind at its path and
        // opening that for writing would block the next putFile.
        const std::string path = testing_support::testRoot() + "/watched" + (settled ? "1" : "0") + ".ini";
        putFile(path, "[S]\nk=aaaa\n");
        const IniFile ini(path);
        // Lets the file grow 1.3 seconds old before its first read, so the second round covers a
        // file whose times lie clearly in the past.
        if (settled)
            ::usleep(1300 * 1000);
        EXPECT_EQ(ini.readString("S", "k"), "aaaa");
        // The repeated read must agree with the first, whether it is parsed again or answered from
        // what was kept.
        EXPECT_EQ(ini.readString("S", "k"), "aaaa");

        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        {
            // Opening for both input and output does not truncate, so the file keeps its identity
            // and its 11 bytes are overwritten by 11 others. The block closes the stream, so that
            // the write is done before the times are put back.
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.write("[S]\nk=bbbb\n", 11);
        }
        // Size, inode and modification time now match the earlier state. The status change time
        // cannot be set this way and still moves on.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        EXPECT_EQ(ini.readString("S", "k"), "bbbb");

        putFile(path + ".new", "[T]\nk=1\n");
        // The path now leads to another file, and the object must follow the name rather than the
        // file it first read.
        fs::rename(path + ".new", path);
        EXPECT_EQ(ini.readSections(), std::vector<std::string>{"T"});
        EXPECT_EQ(ini.readInteger("T", "k", 0), 1);
        fs::remove(path);
        EXPECT_TRUE(ini.readSections().empty());
        fs::create_directory(path);
        EXPECT_EQ(ini.readString("T", "k", "def"), "def");
        fs::remove(path);
        // A plain open of a pipe for reading blocks until a writer opens it, and none does here,
        // so a reader that waits would hang the test.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); // a pipe at the name reads as unreadable, without waiting
        EXPECT_EQ(ini.readString("T", "k", "def"), "def");
    }
}

TEST(IniFile, ASectionOfManyKeysReadsWholeAndInOrder)
{
    // The shape of a large password store: many sections, one with many keys, duplicates spelt differently.
    std::string text;
    for (int s = 0; s < 300; ++s)
        text += "[Sec" + std::to_string(s) + "]\nk=" + std::to_string(s) + "\n";
    text += "[Big]\n";
    for (int k = 0; k < 5000; ++k)
        text += "key" + std::to_string(k) + "=" + std::to_string(k) + "\nKEY" + std::to_string(k) + "=dup\n";
    const std::string path = testing_support::testRoot() + "/big.ini";
    putFile(path, text);
    const IniFile ini(path);
    const auto sections = ini.readSections();
    // The 300 numbered sections plus Big; Sec299 stands at index 299 and Big comes last.
    ASSERT_EQ(sections.size(), 301u);
    EXPECT_EQ(sections[299], "Sec299");
    const auto values = ini.readSectionValues("big");
    // Big has 10000 lines, but each KEYn repeats the keyn before it, so 5000 pairs remain, each
    // with the first value and never "dup".
    ASSERT_EQ(values.size(), 5000u);
    EXPECT_EQ(values[4999], (std::pair<std::string, std::string>{"key4999", "4999"}));
    // Samples eleven keys, from 0 to 4990, with a third spelling that occurs nowhere in the file.
    for (int k = 0; k < 5000; k += 499)
        EXPECT_EQ(ini.readInteger("BIG", "Key" + std::to_string(k), -1), k);
}
