/*
 * Drives the hive store and the key wrapper above it through real files below the test root. Many
 * Registry tests write through one object and then read through a second one on a copy of the
 * file, so that both the tree in memory and the text format are checked. Others damage, edit,
 * replace or remove the file from outside, or write it from several processes, and check that
 * reads follow the file and that a refused write leaves it alone. The RegKey tests cover relative
 * and rooted paths, value types and the exact error texts. The tests count on starting with empty
 * hives.
 */
#include "platform/Registry.h"
#include "testing/TestEnv.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;
using namespace std::literals;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so line ends and bytes that are not valid UTF-8 compare exactly. A file that
// cannot be opened gives an empty string.
std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The length comes from the view, so text with NUL bytes is written
// whole.
void putFile(const std::string &path, std::string_view text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The hive as another process would first see it: its file copied to a path no object of this process has read,
// so nothing comes from the in-memory copy.
std::unique_ptr<Registry> reloaded(const Registry &reg)
{
    // Counts on for the whole process, so two calls never share a path, whether in one test or in
    // two.
    static int serial = 0;
    const std::string copy = testing_support::testRoot() + "/copy" + std::to_string(++serial) + ".reg";
    // Throws if the hive has no file yet, so something must have been written through reg first.
    fs::copy_file(reg.file(), copy, fs::copy_options::overwrite_existing);
    return std::make_unique<Registry>(copy);
}

// All 256 byte values in order, or 255 without the backslash, which would split a key name into
// two levels. The counter is an int because an 8-bit one could never reach 256.
std::string allBytes(bool withBackslash = true)
{
    std::string s;
    for (int b = 0; b < 256; ++b)
        if (withBackslash || b != '\\')
            s += static_cast<char>(b);
    return s;
}

// Builds the expected lists from C strings, so a name given here ends at its first NUL byte.
std::vector<std::string> names(std::initializer_list<const char *> list)
{
    return {list.begin(), list.end()};
}

} // namespace

TEST(Registry, HivesLieInTheConfigFolderOfTheEnvironmentAtConstruction)
{
    const std::string &root = testing_support::testRoot();
    EXPECT_EQ(Registry::hiveFile(RegRoot::CurrentUser), root + "/config/corvane-registry/HKEY_CURRENT_USER.reg");
    EXPECT_EQ(Registry::hiveFile(RegRoot::LocalMachine), root + "/config/corvane-registry/HKEY_LOCAL_MACHINE.reg");

    Registry user(RegRoot::CurrentUser);
    user.writeString("SOFTWARE\\Corvane", "a", "1");
    ::setenv("XDG_CONFIG_HOME", (root + "/other").c_str(), 1);
    // Only this object is built after the variable changed. The first one keeps the path it was
    // built with and still finds its key below.
    Registry other(RegRoot::CurrentUser);
    EXPECT_EQ(other.file(), root + "/other/corvane-registry/HKEY_CURRENT_USER.reg");
    EXPECT_FALSE(other.keyExists("SOFTWARE"));
    EXPECT_TRUE(user.keyExists("SOFTWARE\\Corvane"));

    // The hives hold passwords: the folder and the files are the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(user.file().c_str(), &st), 0);
    // The mask leaves the permission bits; st_mode also carries the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(fs::path(user.file()).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Registry, ValuesAndKeysRoundTripThroughTheFile)
{
    struct Case {
        const char *what;
        std::string key;
        RegValue value;
    };
    // A value uses either its data or its number, and the other field must come back empty or 0.
    // Many cases share the key "A", so their value names must differ in more than case, or a later
    // one would overwrite an earlier one.
    const std::vector<Case> cases = {
        {"plain string", "SOFTWARE\\Corvane\\Quillmere_E\\options", {"Name", RegType::String, "text", 0}},
        {"empty string", "A", {"empty", RegType::String, "", 0}},
        {"every byte in a string", "A", {"bytes", RegType::String, allBytes(), 0}},
        {"every byte in a value name", "A", {allBytes(), RegType::String, "x", 0}},
        {"empty value name", "A", {"", RegType::DWord, {}, 7}},
        {"quotes and escapes", "A", {"q\"\\n", RegType::String, "\"\\x41\\\"", 0}},
        {"dword", "A", {"N", RegType::DWord, {}, 0x2a}},
        {"dword zero", "A", {"Z", RegType::DWord, {}, 0}},
        {"dword all bits", "A", {"M", RegType::DWord, {}, 0xFFFFFFFFu}},
        {"binary", "A", {"B", RegType::Binary, std::string("\x01\xff", 2), 0}},
        {"every byte in binary", "A", {"all", RegType::Binary, allBytes(), 0}},
        {"empty binary", "A", {"none", RegType::Binary, "", 0}},
        {"every byte in a key name", "K" + allBytes(false), {"v", RegType::String, "in odd key", 0}},
        {"key name with brackets and percent", "[x]\\%41]", {"v", RegType::String, "y", 0}},
        {"key name with blanks at the ends", " padded \\\tx\t", {"v", RegType::String, "y", 0}},
    };
    Registry reg(RegRoot::CurrentUser);
    // Everything is written before anything is read back, so a value that disturbs its neighbours
    // is noticed.
    for (const Case &c : cases) {
        switch (c.value.type) {
        case RegType::String: reg.writeString(c.key, c.value.name, c.value.data); break;
        case RegType::DWord: reg.writeDword(c.key, c.value.name, c.value.dword); break;
        case RegType::Binary: reg.writeBinary(c.key, c.value.name, c.value.data); break;
        }
    }
    const auto fresh = reloaded(reg);
    // The same checks run on the object that wrote the values and on one that knows only the
    // file's text.
    for (Registry *r : {&reg, fresh.get()}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const auto v = r->readValue(c.key, c.value.name);
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(v->name, c.value.name);
            EXPECT_EQ(v->type, c.value.type);
            EXPECT_EQ(v->data, c.value.data);
            EXPECT_EQ(v->dword, c.value.dword);
        }
    }
    EXPECT_EQ(fresh->subKeyNames(""), reg.subKeyNames(""));
    // The path "[x]\%41]" has two levels. The percent sign needs escaping in the heading, or the
    // second name would be read back as "A]".
    EXPECT_EQ(fresh->subKeyNames("[x]"), names({"%41]"}));
}

TEST(Registry, TheFileIsTextAPersonCanRead)
{
    Registry reg(RegRoot::CurrentUser);
    reg.writeString("SOFTWARE\\Corvane", "Name", "caf\xE9 \"x\"\n");
    reg.writeDword("SOFTWARE\\Corvane", "N", 42);
    reg.writeBinary("SOFTWARE\\Corvane", "B", std::string("\x01\xff", 2));
    reg.writeString("SOFTWARE\\Corvane", "c1", "\x81");
    const std::string text = fileText(reg.file());
    // A key with no values of its own is implied by the heading of its subkey.
    EXPECT_EQ(text.find("[SOFTWARE]\n"), std::string::npos) << text;
    // Searching for one unbroken block also pins the order of the values. The byte E9 is written
    // as the UTF-8 pair C3 A9, 42 as eight hexadecimal digits, and the byte 81, which has no
    // character in Windows-1252, as an escape.
    EXPECT_NE(text.find("[SOFTWARE\\Corvane]\n"
                        "\"Name\"=sz:\"caf\xC3\xA9 \\\"x\\\"\\n\"\n"
                        "\"N\"=dword:0000002a\n"
                        "\"B\"=hex:01,ff\n"
                        "\"c1\"=sz:\"\\x81\"\n"),
              std::string::npos)
        << text;
}

TEST(Registry, EmptyKeysPersist)
{
    Registry reg(RegRoot::LocalMachine);
    // Creates the missing parents too. "Empty" needs no heading of its own in the file, since that
    // of "Deeper" implies it.
    EXPECT_TRUE(reg.createKey("\\SOFTWARE\\Empty\\Deeper\\"));
    EXPECT_TRUE(reg.createKey("SOFTWARE\\Lonely"));
    const auto fresh = reloaded(reg);
    EXPECT_TRUE(fresh->keyExists("SOFTWARE\\Empty\\Deeper"));
    EXPECT_EQ(fresh->subKeyNames("SOFTWARE"), names({"Empty", "Lonely"}));
    EXPECT_TRUE(fresh->valueNames("SOFTWARE\\Lonely").empty());
}

TEST(Registry, PathsIgnoreOuterAndDoubledBackslashes)
{
    Registry reg(RegRoot::CurrentUser);
    reg.writeString("\\a\\\\b\\", "v", "1");
    EXPECT_TRUE(reg.keyExists("a\\b"));
    EXPECT_EQ(reg.readValue("a\\b\\", "v")->data, "1");
    EXPECT_EQ(reg.subKeyNames("\\"), names({"a"}));
    EXPECT_TRUE(reg.keyExists(""));
}

TEST(Registry, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    Registry reg(RegRoot::CurrentUser);
    // C9 and E9 are É and é in Windows-1252, so matching has to fold accented letters as well as
    // ASCII ones.
    reg.createKey("Software\\Corvane\\\xC9t\xE9");
    // Creating a key that is already there succeeds and changes nothing, not even its spelling.
    EXPECT_TRUE(reg.createKey("SOFTWARE\\CORVANE\\\xC9T\xC9"));
    EXPECT_TRUE(reg.keyExists("software\\corvane\\\xE9t\xE9"));
    EXPECT_EQ(reg.subKeyNames("software"), names({"Corvane"}));
    EXPECT_EQ(reg.subKeyNames("SOFTWARE\\corvane"), names({"\xC9t\xE9"}));

    reg.writeString("software", "N\xE4me", "one");
    reg.writeString("software", "second", "two");
    reg.writeDword("SOFTWARE", "N\xC4ME", 5); // the same value: keeps its place and name, takes the new type
    EXPECT_EQ(reg.valueNames("Software"), names({"N\xE4me", "second"}));
    const auto v = reg.readValue("SOFTWARE", "n\xE4me");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, RegType::DWord);
    EXPECT_EQ(v->dword, 5u);
    EXPECT_EQ(v->name, "N\xE4me");
    EXPECT_TRUE(reg.deleteValue("SOFTWARE", "SECOND"));
    // The copy shows that the first spelling reaches the file, though the last write used another
    // one.
    EXPECT_EQ(reloaded(reg)->valueNames("software"), names({"N\xE4me"}));
}

TEST(Registry, ValuesKeepInsertionOrderAndSubkeysAreSorted)
{
    Registry reg(RegRoot::CurrentUser);
    for (const char *name : {"zeta", "Alpha", "mid", "10", "9"})
        reg.writeString("K", name, "x");
    for (const char *key : {"beta", "ALPHA2", "gamma", "Alpha", "_under", "\xE9t\xE9", "Zulu"})
        reg.createKey(std::string("K\\") + key);
    reg.writeString("K", "Alpha", "again"); // a rewrite does not move it
    const auto fresh = reloaded(reg);
    for (Registry *r : {&reg, fresh.get()}) {
        EXPECT_EQ(r->valueNames("K"), names({"zeta", "Alpha", "mid", "10", "9"}));
        // The sorting folds letters to upper case: "_" (5F) comes after Z (5A), but would come
        // before a lower-case "a" (61). "Alpha" precedes "ALPHA2" as the shorter of two equal
        // beginnings, and the accented name comes last because its first byte lies above ASCII.
        EXPECT_EQ(r->subKeyNames("k"), names({"Alpha", "ALPHA2", "beta", "gamma", "Zulu", "_under", "\xE9t\xE9"}));
    }
}

TEST(Registry, DeletingValuesAndKeyTrees)
{
    Registry reg(RegRoot::CurrentUser);
    reg.writeString("P\\Keep", "v", "1");
    reg.writeString("P\\Gone\\Child\\Grand", "v", "1");
    reg.writeDword("P\\Gone", "d", 1);
    reg.writeString("P", "a", "1");
    reg.writeString("P", "b", "2");

    EXPECT_TRUE(reg.deleteValue("P", "A"));
    EXPECT_FALSE(reg.deleteValue("P", "a"));
    EXPECT_FALSE(reg.deleteValue("Nowhere", "a"));
    // Takes the whole tree below the key with it, which is why deleting "P\Gone\Child" afterwards
    // finds nothing.
    EXPECT_TRUE(reg.deleteKey("p\\GONE\\"));
    EXPECT_FALSE(reg.deleteKey("P\\Gone"));
    EXPECT_FALSE(reg.deleteKey("P\\Gone\\Child"));
    EXPECT_FALSE(reg.deleteKey("")); // the root stays

    // A heading left behind for "Grand" would bring its parents back on loading, so the deletion
    // is checked in the file as well.
    const auto fresh = reloaded(reg);
    for (Registry *r : {&reg, fresh.get()}) {
        EXPECT_EQ(r->subKeyNames("P"), names({"Keep"}));
        EXPECT_FALSE(r->keyExists("P\\Gone\\Child\\Grand"));
        EXPECT_EQ(r->valueNames("P"), names({"b"}));
        EXPECT_FALSE(r->valueExists("P", "a"));
        EXPECT_TRUE(r->valueExists("P\\Keep", "V"));
    }
}

TEST(Registry, ADamagedFileLoadsWhatItCanAndTheNextWriteKeepsIt)
{
    const std::string path = testing_support::testRoot() + "/damaged.reg";
    // A bad value line costs only itself, while a bad heading also costs the values below it, up
    // to the next good heading. The suffix sv at the end keeps the NUL bytes in the text; as a
    // plain C string it would stop inside the value "nul".
    putFile(path, "\xEF\xBB\xBF; hand edited\r\n"
                  "\"orphan\"=sz:\"before any key\"\n"
                  "garbage line\n"
                  "[Good]\r\n"
                  "  \"s\" = sz: \"kept\"  \r\n"
                  "\"latin\"=sz:\"caf\xE9\"\n" // a code-page byte where UTF-8 belongs
                  "\"open\"=sz:\"no end\n"
                  "\"esc\"=sz:\"bad \\q escape\"\n"
                  "\"hx\"=sz:\"\\x4\"\n"
                  "\"long\"=dword:123456789\n"
                  "\"nodigits\"=dword:\n"
                  "\"trail\"=dword:1 junk\n"
                  "\"d\"=DWORD:ff\n"
                  "\"h\"=hex:1,02, ff\n"
                  "\"badhex\"=hex:123\n"
                  "\"comma\"=hex:01,\n"
                  "\"type\"=multi:\"x\"\n"
                  "\"nul\"=sz:\"a\0b\"\n"
                  "[Bad%zzKey]\n"
                  "\"lost\"=sz:\"below a bad heading\"\n"
                  "[Unclosed\n"
                  "\"lost2\"=sz:\"x\"\n"
                  "[good\\Sub]\n"
                  "[GOOD]\n"
                  "\"s\"=sz:\"later duplicate\"\n"
                  "\"more\"=dword:00000001\n"
                  "[\\\\]\n"
                  "\"root\"=sz:\"at the root\"\n"
                  "\xFF\xFE\x00\x01[\n"
                  "[Last]"sv);
    Registry reg(path);
    // "[Good]" and "[GOOD]" are one key, and "[Last]" counts though no line end follows it.
    EXPECT_EQ(reg.subKeyNames(""), names({"Good", "Last"}));
    EXPECT_EQ(reg.subKeyNames("Good"), names({"Sub"}));
    // Type names match in any case and hexadecimal bytes may have one digit or blanks around them,
    // so "d" and "h" load. Dropped are an unclosed string, bad escapes, nine digits or none in a
    // number, text after a number, an odd or trailing piece of hexadecimal and an unknown type.
    EXPECT_EQ(reg.valueNames("Good"), names({"s", "latin", "d", "h", "nul", "more"}));
    // The later duplicate replaces the data but not the position: "s" is still first in the list
    // above.
    EXPECT_EQ(reg.readValue("Good", "s")->data, "later duplicate");
    EXPECT_EQ(reg.readValue("Good", "latin")->data, "caf\xE9");
    EXPECT_EQ(reg.readValue("Good", "d")->dword, 0xFFu);
    EXPECT_EQ(reg.readValue("Good", "h")->data, std::string("\x01\x02\xff", 3));
    EXPECT_EQ(reg.readValue("Good", "nul")->data, std::string("a\0b", 3));
    // The heading holds nothing but backslashes, so it names the root. The value "orphan", which
    // stands before any heading, does not end up there.
    EXPECT_EQ(reg.valueNames(""), names({"root"}));

    // The write stores the loaded values together with the new one, so they must all survive a
    // second reading.
    reg.writeString("Good", "new", "1");
    const auto fresh = reloaded(reg);
    EXPECT_EQ(fresh->valueNames("Good"), names({"s", "latin", "d", "h", "nul", "more", "new"}));
    EXPECT_EQ(fresh->readValue("", "root")->data, "at the root");
    EXPECT_TRUE(fresh->keyExists("Last"));
}

TEST(Registry, MangledFilesNeverBreakTheReader)
{
    Registry source(testing_support::testRoot() + "/source.reg");
    source.writeString("A\\B\\C", "s", "text \"q\" \\ \x81\xE9\t");
    source.writeDword("A\\B", "d", 0x12345678);
    source.writeBinary("A", "b", std::string("\0\x01\xfe\xff", 4));
    source.createKey("A\\%25\\x");
    const std::string good = fileText(source.file());
    // Mostly characters that mean something in the format, with a few bytes outside ASCII, so that
    // insertions hit the reader's decisions more often than random bytes would.
    const std::string alphabet = "[]\\\"=:%,;x0fF\n\r\t \x80\xC3\xE9";
    // The fixed seed gives the same files on each run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size: that is valid for inserting at the end, but not for
            // erasing or overwriting, hence the checks below. The added 1 also avoids a division
            // by zero once the text is empty.
            const std::size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = static_cast<char>(random());
            }
        }
        const std::string path = testing_support::testRoot() + "/m" + std::to_string(round) + ".reg";
        putFile(path, text);
        Registry reg(path);
        // Nothing is expected of the values, since the edits may have changed or removed any of
        // them. The calls must only return without an exception or a crash.
        for (const auto &key : {"", "A", "A\\B", "A\\B\\C"}) {
            reg.subKeyNames(key);
            for (const auto &name : reg.valueNames(key))
                reg.readValue(key, name);
        }
        // Whatever was loaded, the hive must still take a write and give it back.
        reg.writeString("A", "after", "ok");
        EXPECT_EQ(reg.readValue("A", "after")->data, "ok");
    }
}

TEST(Registry, KeysNestedTooDeepAreRefusedAndTheRestStays)
{
    // A hive with keys nested far deeper than any program writes, beside an ordinary one.
    const auto nested = [](int depth, const std::string &name) {
        // A depth of 3 with the name "k" gives k\k\k.
        std::string path;
        for (int i = 0; i < depth; ++i)
            path += (i ? "\\" : "") + name;
        return path;
    };
    // This path fails by its depth. The next has only 400 levels, fewer than the 512 allowed
    // below, but 400 * 60 + 399 = 24399 characters, so it must be refused for its length.
    const std::string deep = nested(20000, "k");
    const std::string longNames = nested(400, std::string(60, 'n'));
    const std::string path = testing_support::testRoot() + "/deep.reg";
    // The refused headings stand between good ones, so the reader has to skip the values below
    // them and then pick up again at "Settings\Sub".
    putFile(path, "[Settings]\n\"kept\"=sz:\"yes\"\n[" + deep + "]\n\"lost\"=sz:\"x\"\n[" + longNames +
                      "]\n\"lost\"=sz:\"x\"\n[Settings\\Sub]\n\"also\"=dword:00000001\n");
    Registry reg(path);
    EXPECT_EQ(reg.readValue("Settings", "kept")->data, "yes");
    EXPECT_EQ(reg.readValue("Settings\\Sub", "also")->dword, 1u);
    // A refused path leaves no trace, not even its first level.
    EXPECT_FALSE(reg.keyExists("k"));
    EXPECT_FALSE(reg.keyExists(std::string(60, 'n')));

    // A write keeps the file small and readable: it does not grow with the square of a depth.
    reg.writeString("Settings", "after", "ok");
    // The heading of the deepest key alone would take about 40000 characters, so this bound also
    // shows that the refused keys are not written back.
    EXPECT_LT(fileText(path).size(), 1000u);
    EXPECT_EQ(reloaded(reg)->readValue("Settings", "after")->data, "ok");

    // Keys as deep as allowed are written and read back; deeper ones are refused on writing too.
    const std::string allowed = nested(512, "a");
    // The path has only 512 + 511 = 1023 characters, so the refusal of 513 levels below is due to
    // the depth alone.
    reg.writeDword(allowed, "depth", 512);
    EXPECT_EQ(reloaded(reg)->readValue(allowed, "depth")->dword, 512u);
    // createKey reports the refusal by its result, while writing a value raises an error.
    EXPECT_FALSE(reg.createKey(nested(513, "a")));
    EXPECT_THROW(reg.writeDword(nested(513, "a"), "depth", 513), RegistryError);
}

TEST(Registry, AWriteToAHiveOfDeepChainsKeepsItsSizeAndItsSettings)
{
    // 16 chains of 512 keys with names of 31 characters: every chain's leaf heading is near the longest path
    // allowed, and only the leaves hold values.
    std::string text;
    std::vector<std::string> leaves;
    for (int chain = 0; chain < 16; ++chain) {
        std::string path;
        for (int level = 0; level < 512; ++level) {
            std::string name(31, static_cast<char>('a' + level % 26));
            // The first letter, A to P, differs by chain, so the chains share no key, not even at
            // the top. Each path has 512 * 31 + 511 = 16383 characters.
            name[0] = static_cast<char>('A' + chain);
            path += (level ? "\\" : "") + name;
        }
        leaves.push_back(path);
        // Seven zeros and one digit make the eight digits of a number; chain 15 gets 5, as 15 %
        // 10.
        text += "[" + path + "]\n\"n\"=dword:" + std::string(7, '0') + std::to_string(chain % 10) + "\n";
    }
    text += "[Settings]\n\"kept\"=sz:\"yes\"\n";
    const std::string path = testing_support::testRoot() + "/chains.reg";
    putFile(path, text);

    Registry reg(path);
    ASSERT_EQ(reg.readValue(leaves[3], "n")->dword, 3u);
    // This small change writes the whole hive again. A heading for each level would take about 4.2
    // MB a chain, some 67 MB in all, against about 262 KB of input.
    reg.writeString("Settings", "after", "ok");
    // The output grows with the keys: about the input's size, never the square of the depth.
    EXPECT_LT(fs::file_size(path), text.size() + 200);
    const auto fresh = reloaded(reg);
    EXPECT_EQ(fresh->readValue("Settings", "kept")->data, "yes");
    EXPECT_EQ(fresh->readValue("Settings", "after")->data, "ok");
    EXPECT_EQ(fresh->readValue(leaves[15], "n")->dword, 5u);
    // The 16 chains and "Settings".
    EXPECT_EQ(fresh->subKeyNames("").size(), 17u);
}

TEST(Registry, AWriteTheReaderWouldRefuseKeepsTheOldFileAndSaysWhy)
{
    Registry reg(RegRoot::CurrentUser);
    reg.writeString("Settings", "kept", "yes");
    const std::string before = fileText(reg.file());
    // Written as hexadecimal pairs, 22 MB of bytes take more than the 64 MB a hive may have.
    const std::string huge(22u << 20, '\x5a');
    // 22 MB are 23068672 bytes. With two digits and a comma for each that makes about 69.2 million
    // characters, while 64 MB are 67108864.
    try {
        reg.writeBinary("Settings", "huge", huge);
        ADD_FAILURE() << "no error";
    } catch (const RegistryError &e) {
        EXPECT_NE(std::string(e.what()).find("larger than the 64 MB"), std::string::npos) << e.what();
    }
    EXPECT_EQ(fileText(reg.file()), before);
    // The refused value must leave the copy in memory too, or the next small write would carry it
    // along and fail in the same way.
    EXPECT_FALSE(reg.valueExists("Settings", "huge"));
    EXPECT_EQ(reg.readValue("Settings", "kept")->data, "yes");
    reg.writeString("Settings", "next", "fine");
    EXPECT_EQ(reloaded(reg)->readValue("Settings", "next")->data, "fine");
}

TEST(Registry, ReadsSeeChangesMadeBehindTheirBack)
{
    Registry reg(RegRoot::CurrentUser);
    reg.writeDword("K", "n", 0x2a);
    EXPECT_EQ(reg.readValue("K", "n")->dword, 0x2au);

    // Another program edits the file in place: same inode, same size, and the old modification time put back.
    struct stat before {};
    ASSERT_EQ(::stat(reg.file().c_str(), &before), 0);
    std::string text = fileText(reg.file());
    const std::size_t at = text.find("\"n\"=dword:0000002a");
    ASSERT_NE(at, std::string::npos);
    // Both texts have 18 characters, so the size of the file stays the same.
    text.replace(at, 18, "\"n\"=dword:0000002b");
    {
        // Opening for reading and writing does not truncate the file. The block closes the stream
        // before the times are put back; a later flush would set a new modification time.
        std::fstream f(reg.file(), std::ios::in | std::ios::out | std::ios::binary);
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, reg.file().c_str(), times, 0), 0);
    EXPECT_EQ(reg.readValue("K", "n")->dword, 0x2bu);

    // ... or replaces it, or removes it.
    putFile(reg.file() + ".new", "[K]\n\"n\"=dword:00000001\n");
    // Renaming puts another inode under the old name.
    fs::rename(reg.file() + ".new", reg.file());
    EXPECT_EQ(reg.readValue("K", "n")->dword, 1u);
    fs::remove(reg.file());
    // A missing file reads as an empty hive, in which only the root exists. The key read before
    // must not linger in memory.
    EXPECT_FALSE(reg.keyExists("K"));
    EXPECT_TRUE(reg.keyExists(""));
}

TEST(Registry, AnUnchangedFileIsTrustedOnlyWhileItsIdentityHolds)
{
    // Once a file is old enough, reads trust its identity instead of its text. An edit in place that keeps the
    // size and puts the modification time back still changes the status-change time.
    Registry reg(RegRoot::CurrentUser);
    reg.writeString("K", "v", "aaaa");
    ::usleep(1300 * 1000);
    // Read twice, so that the second read meets a file whose content the first has already
    // confirmed at this age.
    EXPECT_EQ(reg.readValue("K", "v")->data, "aaaa");
    EXPECT_EQ(reg.readValue("K", "v")->data, "aaaa");
    struct stat before {};
    ASSERT_EQ(::stat(reg.file().c_str(), &before), 0);
    std::string text = fileText(reg.file());
    const std::size_t at = text.find("\"aaaa\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 6, "\"bbbb\"");
    {
        std::fstream f(reg.file(), std::ios::in | std::ios::out | std::ios::binary);
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // This sets the access and modification times only. The call itself moves the status-change
    // time, which is what gives the edit away.
    ASSERT_EQ(::utimensat(AT_FDCWD, reg.file().c_str(), times, 0), 0);
    EXPECT_EQ(reg.readValue("K", "v")->data, "bbbb");
}

TEST(Registry, ConcurrentWritersLoseNoUpdate)
{
    constexpr int kWriters = 3;
    constexpr int kValues = 200;
    // Created before the fork, so the key exists for the writers and for the reader from the
    // start.
    Registry(RegRoot::CurrentUser).createKey("SOFTWARE\\Corvane\\Shared");
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A check that fails in a child would not be counted in the parent, so the child
            // reports through its exit status: 0 for success, another number for a failure.
            int status = 0;
            try {
                for (int i = 0; i < kValues && status == 0; ++i) {
                    // As the programs do: a fresh wrapper per value, the key opened with creation allowed.
                    RegKey key;
                    const std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
                    if (!key.openKey("\\SOFTWARE\\Corvane\\Shared", true))
                        status = 2;
                    key.writeString(name, std::to_string(i * 7));
                    // Other writers may have replaced the file since the write; the value must be
                    // in their version too.
                    if (key.readString(name) != std::to_string(i * 7))
                        status = 3;
                }
            } catch (...) {
                status = 4;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    // Meanwhile this process reads: the file it sees is never a torn one.
    Registry reader(RegRoot::CurrentUser);
    std::vector<int> statuses(children.size(), 0);
    std::vector<bool> done(children.size(), false);
    std::size_t lastCount = 0;
    // Polls without blocking, so the reads go on for as long as a writer is still running.
    for (std::size_t left = children.size(); left > 0;) {
        const auto count = reader.valueNames("SOFTWARE\\Corvane\\Shared").size();
        // The writers only add values, so a smaller count would mean a lost update or a
        // half-written file.
        EXPECT_GE(count, lastCount);
        lastCount = count;
        for (std::size_t c = 0; c < children.size(); ++c) {
            int status = 0;
            // A child can be collected only once; the flag keeps it from being waited for again.
            if (!done[c] && ::waitpid(children[c], &status, WNOHANG) == children[c]) {
                done[c] = true;
                statuses[c] = status;
                --left;
            }
        }
    }
    for (int status : statuses) {
        // Fails if a signal ended the child, in which case the exit code below means nothing.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const auto values = reader.valueNames("SOFTWARE\\Corvane\\Shared");
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kWriters * kValues));
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; ++i) {
            // The capital W differs from the name as written, so the lookup also has to ignore
            // case.
            const auto v =
                reader.readValue("SOFTWARE\\Corvane\\Shared", "W" + std::to_string(w) + "_" + std::to_string(i));
            ASSERT_TRUE(v) << w << " " << i;
            EXPECT_EQ(v->data, std::to_string(i * 7));
        }
    // Each writer's values are in the order it wrote them.
    std::vector<int> next(kWriters, 0);
    for (const auto &name : values) {
        // One digit is enough for the writer's number, as there are three. The values of different
        // writers may mix freely; only the order within each writer is checked.
        const int w = name[1] - '0';
        EXPECT_EQ(name, "w" + std::to_string(w) + "_" + std::to_string(next[w]++));
    }
}

TEST(Registry, AHiveThatCannotBeWrittenRaisesRegistryError)
{
    const std::string &root = testing_support::testRoot();
    // A plain file stands where the config folder should be, so no folder can be made below it,
    // whatever rights the user has.
    putFile(root + "/notafolder", "x");
    ::setenv("XDG_CONFIG_HOME", (root + "/notafolder").c_str(), 1);
    Registry reg(RegRoot::CurrentUser);
    // Reading does not raise an error here; the hive just looks empty.
    EXPECT_FALSE(reg.keyExists("K"));
    EXPECT_THROW(reg.writeString("K", "v", "1"), RegistryError);
    EXPECT_THROW(reg.createKey("K"), RegistryError);

    RegKey key;
    // With creation allowed the wrapper still reports the failure by its result, where createKey
    // above raised an error.
    EXPECT_FALSE(key.openKey("\\K", true));
    EXPECT_TRUE(key.openKey("\\", false)); // the root is always there
    try {
        key.writeString("v", "1");
        ADD_FAILURE() << "no error";
    } catch (const RegistryError &e) {
        // The wrapper's error names the value that could not be written.
        EXPECT_STREQ(e.what(), "Failed to set data for 'v'");
    }
}

TEST(Registry, AnUnreadableHiveIsNotOverwritten)
{
    Registry reg(RegRoot::CurrentUser);
    reg.writeString("K", "v", "1");
    const std::string file = reg.file();
    fs::remove(file);
    fs::create_directory(file); // something that is not a hive file sits in its place
    EXPECT_FALSE(reg.keyExists("K"));
    // The read above sees an empty hive, but a write must not act on that and replace what is
    // there. Only a missing file may be created anew.
    EXPECT_THROW(reg.writeString("K", "v", "2"), RegistryError);
    EXPECT_TRUE(fs::is_directory(file));
}

// --------------------------------------------------------------------------------------------------------------

namespace {
// Returns the error's text, or "no error" if nothing was thrown, so a missing error shows up as a
// plain text difference. Other exceptions pass through.
std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const RegistryError &e) {
        return e.what();
    }
    return "no error";
}
} // namespace

TEST(RegKey, OpensKeysFromTheRootOrBelowTheOpenKey)
{
    RegKey key;
    EXPECT_FALSE(key.isOpen());
    EXPECT_EQ(key.currentPath(), "");
    EXPECT_FALSE(key.openKey("SOFTWARE\\Corvane", false));
    EXPECT_TRUE(key.openKey("SOFTWARE\\Corvane", true)); // relative with no key open: from the root
    EXPECT_EQ(key.currentPath(), "SOFTWARE\\Corvane");
    // Without a leading backslash and with a key open, the path continues from that key; the
    // trailing backslash is dropped.
    EXPECT_TRUE(key.openKey("Quillmere_E\\options\\", true));
    EXPECT_EQ(key.currentPath(), "SOFTWARE\\Corvane\\Quillmere_E\\options");
    EXPECT_TRUE(key.registry().keyExists("SOFTWARE\\Corvane\\Quillmere_E\\options"));

    // A key that cannot be opened leaves the open one as it was.
    EXPECT_FALSE(key.openKey("\\SOFTWARE\\Missing", false));
    EXPECT_FALSE(key.openKey("Missing", false));
    EXPECT_EQ(key.currentPath(), "SOFTWARE\\Corvane\\Quillmere_E\\options");

    // A leading backslash starts from the root, whatever key is open.
    EXPECT_TRUE(key.openKey("\\SOFTWARE\\Corvane\\", false));
    EXPECT_EQ(key.currentPath(), "SOFTWARE\\Corvane");
    EXPECT_TRUE(key.keyExists("quillmere_e"));
    EXPECT_TRUE(key.keyExists("\\SOFTWARE"));
    // Looked for below "SOFTWARE\Corvane", the open key, where there is none.
    EXPECT_FALSE(key.keyExists("SOFTWARE"));
    EXPECT_EQ(key.getKeyNames(), names({"Quillmere_E"}));

    key.writeString("b", "x");
    key.writeInteger("a", 1);
    EXPECT_EQ(key.getValueNames(), names({"b", "a"}));
    EXPECT_TRUE(key.deleteKey("Quillmere_E"));
    EXPECT_FALSE(key.deleteKey("Quillmere_E"));
    EXPECT_TRUE(key.getKeyNames().empty());

    key.closeKey();
    EXPECT_FALSE(key.isOpen());
    EXPECT_TRUE(key.getValueNames().empty());
    // With no key open, relative paths start at the root again.
    EXPECT_TRUE(key.keyExists("SOFTWARE\\Corvane"));
}

TEST(RegKey, ReadsAndWritesWithTheWrapperErrors)
{
    RegKey key;
    // Without an open key the writes fail with the same text as a failed store.
    EXPECT_EQ(errorOf([&] { key.writeString("S", "x"); }), "Failed to set data for 'S'");
    EXPECT_EQ(errorOf([&] { key.writeInteger("I", 1); }), "Failed to set data for 'I'");
    EXPECT_EQ(errorOf([&] { key.writeBinary("B", "x"); }), "Failed to set data for 'B'");
    // A string that cannot be found reads as empty, whereas a number raises an error.
    EXPECT_EQ(key.readString("S"), "");
    EXPECT_EQ(errorOf([&] { key.readInteger("I"); }), "Failed to get data for 'I'");
    EXPECT_FALSE(key.valueExists("S"));
    EXPECT_FALSE(key.deleteValue("S"));

    ASSERT_TRUE(key.openKey("\\SOFTWARE\\Corvane\\Test", true));
    key.writeString("S", "text");
    key.writeInteger("I", -1);
    key.writeBool("T", true);
    key.writeBool("F", false);
    key.writeBinary("B", std::string("\0\x01", 2));

    EXPECT_EQ(key.readString("s"), "text");
    EXPECT_EQ(key.readInteger("i"), -1);
    // A negative number is kept as its 32 bits, so -1 is stored as FFFFFFFF and read back as -1.
    EXPECT_EQ(key.registry().readValue(key.currentPath(), "I")->dword, 0xFFFFFFFFu);
    EXPECT_TRUE(key.readBool("T"));
    EXPECT_FALSE(key.readBool("F"));
    EXPECT_EQ(key.readBinary("B"), std::string("\0\x01", 2));
    EXPECT_EQ(key.readString("Absent"), "");
    EXPECT_EQ(key.readBinary("Absent"), "");

    struct Case {
        std::function<void()> action;
        const char *message;
    };
    // A missing value and one of another type give different messages. No reader converts: a
    // number is not read as text, nor text as bytes.
    const std::vector<Case> cases = {
        {[&] { key.readInteger("Absent"); }, "Failed to get data for 'Absent'"},
        {[&] { key.readBool("Absent"); }, "Failed to get data for 'Absent'"},
        {[&] { key.readString("I"); }, "Invalid data type for 'I'"},
        {[&] { key.readString("B"); }, "Invalid data type for 'B'"},
        {[&] { key.readInteger("S"); }, "Invalid data type for 'S'"},
        {[&] { key.readInteger("B"); }, "Invalid data type for 'B'"},
        {[&] { key.readBinary("S"); }, "Invalid data type for 'S'"},
        {[&] { key.readBinary("I"); }, "Invalid data type for 'I'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.action), c.message);

    EXPECT_TRUE(key.valueExists("S"));
    EXPECT_TRUE(key.deleteValue("S"));
    EXPECT_FALSE(key.valueExists("S"));
    EXPECT_EQ(key.readString("S"), "");
    key.writeString("I", "now text"); // a rewrite takes the new type
    EXPECT_EQ(key.readString("I"), "now text");
}

TEST(RegKey, ReadingAnOptionThroughCanCreateLeavesAnEmptyKey)
{
    {
        // The block ends the wrapper before the check, so the key must outlast the object that
        // opened it.
        RegKey key;
        ASSERT_TRUE(key.openKey("\\SOFTWARE\\Corvane\\Quillmere_E\\options\\", true));
        EXPECT_EQ(key.readString("never written"), "");
    }
    Registry fresh(RegRoot::CurrentUser);
    // The copy proves that the key is in the file and not only in memory.
    EXPECT_TRUE(reloaded(fresh)->keyExists("SOFTWARE\\Corvane\\Quillmere_E\\options"));
}

TEST(RegKey, TheMachineHiveIsSeparate)
{
    RegKey machine(RegRoot::LocalMachine);
    ASSERT_TRUE(machine.openKey("\\SOFTWARE\\Corvane\\Install", true));
    machine.writeString("Path", "/opt/x");
    // Without an argument the wrapper works on the current user's hive.
    RegKey user;
    EXPECT_FALSE(user.openKey("\\SOFTWARE\\Corvane\\Install", false));
    EXPECT_EQ(machine.registry().file(), Registry::hiveFile(RegRoot::LocalMachine));
}
