#include "VekFixture.h"
#include "document/EngineServices.h"
#include "document/VekPageTexts.h"
#include "document/uVekebookpass.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "platform/ByteStream.h"
#include "platform/IniFile.h"
#include "platform/Win1252.h"
#include "testing/ChildDeadline.h"
#include "testing/FileCallLog.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"

#include <QObject>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <optional>
#include <set>

using testing_support::ScriptedPrompter;
using namespace vekfixture;
namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string &path)
{
    plat::MemoryStream m;
    m.loadFromFile(path);
    return m.takeData();
}

// Where two byte strings first differ, with a little of each around it; empty when they are equal.
std::string firstDifference(const std::string &a, const std::string &b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return {};
    const auto around = [i](const std::string &s) {
        std::string out;
        for (std::size_t k = i; k < std::min(s.size(), i + 12); ++k)
            out += std::to_string(static_cast<unsigned char>(s[k])) + " ";
        return out;
    };
    return "at " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ": " +
           around(a) + "| " + around(b);
}

void writeFile(const std::string &path, const std::string &bytes)
{
    plat::MemoryStream(bytes).saveToFile(path);
}

std::string headerWithCode(std::string h)
{
    VekHeader v;
    std::memcpy(v.data(), h.data(), VekHeader::Size);
    putStr(h, 1773, HeaderCheckCode(v));
    return h;
}

std::string primaryOf(int kind)
{
    return "primary of kind " + std::to_string(kind) + std::string(1, '\0');
}
std::string secondaryOf(int kind)
{
    return std::string("\0\0\0\0", 4) + "notes of kind " + std::to_string(kind);
}

// One live and one free object of every stored kind; the table and the frame set carry their own layouts.
File everyKind()
{
    File f(headerWithCode(defaultHeader("tester", 96)));
    f.header[1620] = 25;
    for (const KindData &k : kKinds) {
        std::string live = File::record(k.kind, k.live);
        if (k.kind == 0) {
            live[194] = 0; // not protected
            live[195] = 2;
            putStr(live, 5, "First page");
        }
        if (k.kind == 1)
            putStr(live, 5, "http://example.com/");
        if (k.kind == 2 || k.kind == 3)
            putStr(live, 5, "file" + std::to_string(k.kind) + ".bin");
        if (k.kind == 5 || k.kind == 6)
            putStr(live, 94, "pic" + std::to_string(k.kind) + ".gif");
        if (k.kind == 24)
            put32(live, 17, 0x03000000);
        Slot &s = f.add(k.kind, live);
        if (k.primarySize != kNone) {
            s.places.emplace_back(0, k.primarySize);
            s.blocks.push_back(primaryOf(k.kind));
        }
        if (k.secondaryPos != kNone) {
            s.places.emplace_back(k.secondaryPos, k.secondarySize);
            s.blocks.push_back(secondaryOf(k.kind));
        }
        std::string free = File::record(k.kind, k.free);
        if (k.kind == 0)
            free[194] = 0;
        if (k.kind == 2) // kinds 2 and 6 are never free: this is a second live one
            putStr(free, 5, "second2.bin");
        if (k.kind == 6)
            putStr(free, 94, "second6.gif");
        if (k.kind == 2 || k.kind == 6) {
            Slot &second = f.add(k.kind, free);
            second.places.emplace_back(0, k.primarySize);
            second.blocks.push_back("second " + primaryOf(k.kind));
            continue;
        }
        f.add(k.kind, free);
    }
    // Keywords: a live text and a free "-".
    std::string kw = File::record(4, -1);
    putStr(kw, 0, "alpha");
    f.add(4, kw);
    std::string kwFree = File::record(4, -1);
    putStr(kwFree, 0, "-");
    f.add(4, kwFree);
    // A table: cells (16-bit size at 85, present when 81 is not 0) and notes.
    std::string table = File::record(8, 2);
    put32(table, 81, 1);
    put16(table, 85, static_cast<std::int32_t>(primaryOf(8).size()));
    Slot &t = f.add(8, table);
    t.places = {{0, kNone}, {58, 62}};
    t.blocks = {primaryOf(8), secondaryOf(8)};
    f.add(8, File::record(8, 0));
    // A frame set: its frame-set block first (101/97), then its layout (0/85).
    Slot &fs9 = f.add(9, File::record(9, 2));
    fs9.places = {{101, 97}, {0, 85}};
    fs9.blocks = {"BLOCK-BYTES", primaryOf(9)};
    f.add(9, File::record(9, 1));
    return f;
}

// A document of `pages` pages titled "page N" with the texts and notes given (none when empty), some pages freed.
void savePages(const std::string &file, int pages, const std::function<std::string(int)> &text,
               const std::function<std::string(int)> &notes, const std::vector<int> &freed)
{
    TVekset made;
    made.KeepBackup = false;
    for (int i = 0; i < pages; ++i) {
        auto page = made.Objects().NewObject(testoHtml);
        page->InitNew();
        page->Record.setStr(rec::page::Title, rec::page::TitleLen, "page " + std::to_string(i));
        page->NewPrimary().writeBytes(text(i));
        if (const std::string n = notes(i); !n.empty())
            page->NewSecondary().writeBytes(n);
        made.Objects().Register(std::move(page), i);
    }
    for (const int i : freed)
        made.Objects().GetObject(testoHtml, i)->Clear();
    ASSERT_TRUE(TVeksetEditor(made).SaveToFile(file));
}

// Texts of different sizes, notes on every 7th page and every 97th page free.
void savePagesWithNotes(const std::string &file, int pages)
{
    std::vector<int> freed;
    for (int i = 96; i < pages; i += 97)
        freed.push_back(i);
    savePages(
        file, pages,
        [](int i) {
            return "<Z S0 >text " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x') + '\0';
        },
        [](int i) { return i % 7 == 0 ? "notes " + std::to_string(i) : std::string(); }, freed);
}

// Changes a 32-bit field of page `page`'s record in the file, as another writer may have stored it.
void patchPageRecord(const std::string &file, int page, std::size_t ofs, std::int64_t value, int bytes = 4)
{
    std::string b = readFile(file);
    const std::size_t records = 1994 + 12 * static_cast<unsigned char>(b[1620]);
    const std::size_t at = records + static_cast<std::size_t>(page) * kRecordSizes[0] + ofs;
    if (bytes == 1)
        b[at] = static_cast<char>(value);
    else
        put32(b, at, value);
    writeFile(file, b);
}

class VekFileTest : public ::testing::Test {
protected:
    std::string dir = testing_support::testRoot() + "/docs";
    void SetUp() override
    {
        fs::create_directories(dir);
        Engine().AuthorForNewDocuments = "tester";
        Engine().LargeObjects = LargeObjectChoice::Undecided;
        SetIdentity(ProgramIdentity::writer());
    }
    std::string path(const std::string &name) { return dir + "/" + name; }
    // Writes the bytes as `name` and loads them into Doc; a file that is not to open must be refused as no document.
    bool loadExpecting(TVekset &doc, const std::string &name, const std::string &bytes, bool opens)
    {
        writeFile(path(name), bytes);
        ScriptedPrompter p;
        if (!opens)
            p.expectMessage("Unrecognized format.").expectMessage("Error reading file: " + path(name));
        return doc.LoadFromFile(path(name));
    }
};

} // namespace

TEST_F(VekFileTest, EveryStoredKindLoadsWithItsRecordAndData)
{
    const File f = everyKind();
    writeFile(path("all.vek"), f.bytes());
    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path("all.vek")));
    EXPECT_FALSE(doc.CheckCodeDiffers);
    EXPECT_FALSE(doc.Modified);
    for (const auto &[kind, records] : f.written) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(doc.Objects().SlotCount(kind), static_cast<int>(records.size()));
        const auto size = static_cast<std::size_t>(kRecordSizes[kind]);
        for (std::size_t n = 0; n < records.size(); ++n) {
            TVekoggetto *o = doc.Objects().GetObject(kind, static_cast<std::int64_t>(n));
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->Kind, kind);
            EXPECT_EQ(o->Number, static_cast<int>(n));
            EXPECT_TRUE(o->Registered);
            // The stored bytes as they are, the rest of the 668 bytes 0xFF.
            EXPECT_EQ(o->Record.view(0, size), records[n]) << n;
            EXPECT_EQ(o->Record.view(size), std::string(668 - size, '\xFF')) << n;
        }
    }
    for (const KindData &k : kKinds) {
        SCOPED_TRACE(k.kind);
        TVekoggetto *live = doc.Objects().GetObject(k.kind, 0);
        TVekoggetto *free = doc.Objects().GetObject(k.kind, 1);
        const bool neverFree = k.kind == 2 || k.kind == 6;
        EXPECT_FALSE(live->IsFree());
        EXPECT_EQ(free->IsFree(), !neverFree);
        if (k.primarySize != kNone) {
            EXPECT_EQ(live->PrimaryBytes(), primaryOf(k.kind));
            const bool inFile = k.kind == 2 || k.kind == 3 || k.kind == 5 || k.kind == 6;
            EXPECT_EQ(live->PrimaryIsDocumentFile(), inFile); // pictures and files stay in the file
        }
        if (k.secondaryPos != kNone) {
            ASSERT_NE(live->Secondary(), nullptr);
            EXPECT_EQ(live->Secondary()->data(), secondaryOf(k.kind));
        }
        if (!neverFree) {
            EXPECT_EQ(free->PrimaryBytes(), "");
        }
    }
    EXPECT_EQ(doc.Objects().GetObject(8, 0)->PrimaryBytes(), primaryOf(8));
    EXPECT_EQ(doc.Objects().GetObject(8, 0)->Secondary()->data(), secondaryOf(8));
    EXPECT_EQ(doc.Objects().GetObject(9, 0)->PrimaryBytes(), primaryOf(9));
    EXPECT_EQ(doc.Objects().GetObject(9, 0)->FrameSetBlock, "BLOCK-BYTES");
    EXPECT_EQ(doc.Objects().GetObject(4, 0)->DisplayName(), "alpha");
    EXPECT_TRUE(doc.Objects().GetObject(4, 1)->IsFree());
    EXPECT_EQ(doc.Styles().DefaultStyle(0), doc.Objects().GetObject(17, 0));
    EXPECT_EQ(doc.Styles().DefaultStyle(1), doc.Objects().GetObject(17, 1));
    EXPECT_EQ(doc.PrivateFolder().PasswordStoreName(), path("all.vpx"));
}

TEST_F(VekFileTest, SavingWhatWasLoadedWritesTheSameFileBackAndLoadsEqualObjects)
{
    const File f = everyKind();
    const std::string original = f.bytes();
    writeFile(path("all.vek"), original);
    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path("all.vek")));
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("copy.vek")));
    const std::string written = readFile(path("copy.vek"));
    // Only the header changes: save counter, export prefix, title ("Untitled" -> "copy.") and check code.
    std::string expected = original;
    put32(expected, 1632, 3);
    putStr(expected, 1346, "copy");
    putStr(expected, 4, "copy.");
    expected = headerWithCode(expected.substr(0, 1978)) + expected.substr(1978);
    EXPECT_EQ(firstDifference(written, expected), "");

    TVekset again;
    ASSERT_TRUE(again.LoadFromFile(path("copy.vek")));
    for (int k = 0; k < KindCount; ++k) {
        ASSERT_EQ(again.Objects().SlotCount(k), doc.Objects().SlotCount(k)) << k;
        for (int n = 0; n < doc.Objects().SlotCount(k); ++n) {
            TVekoggetto *a = doc.Objects().GetObject(k, n), *b = again.Objects().GetObject(k, n);
            EXPECT_EQ(a->Record, b->Record) << k << "/" << n;
            EXPECT_EQ(a->PrimaryBytes(), b->PrimaryBytes()) << k << "/" << n;
            EXPECT_EQ(a->Secondary() ? a->Secondary()->data() : "", b->Secondary() ? b->Secondary()->data() : "");
        }
    }
}

TEST_F(VekFileTest, ANewDocumentSavesByteForByteAsTheFormatSays)
{
    TVekset doc;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("guide.vek")));
    std::string h = defaultHeader("tester", 96);
    h[1620] = 25;
    put32(h, 1632, 3);
    putStr(h, 4, "guide.");
    putStr(h, 1346, "guide");
    put32(h, 1758, (13 << 24) | 0); // the settings object
    File golden(headerWithCode(h));
    // The settings object: a data source used as the document's settings, with its two keys.
    std::string settings = File::record(13, 7);
    putStr(settings, 17, "db");
    settings[46] = 1;
    Slot &s = golden.add(13, settings);
    s.places = {{0, 13}, {38, 42}};
    s.blocks = {"index\r\nindex.htm\r\ncart\r\njs.js\r\n", ""};
    // The two default paragraph styles.
    for (int i = 0; i < 2; ++i) {
        std::string style(103, '\0');
        style[4] = 1;
        putStr(style, 5, i == 0 ? "[no style]" : "[no style intab]");
        putStr(style, 39, "Arial");
        put16(style, 72, 10);
        put16(style, 79, -1);
        put32(style, 81, 0xFF0000);
        put16(style, 86, i == 0 ? 10 : 0);
        put16(style, 88, i == 0 ? 10 : 0);
        put16(style, 94, 0x8300);
        style[98] = 1;
        golden.add(17, style);
    }
    EXPECT_EQ(firstDifference(readFile(path("guide.vek")), golden.bytes()), "");
    EXPECT_EQ(doc.Header().title(), "guide.");
    EXPECT_EQ(doc.VekFileName(), path("guide.vek"));
}

TEST_F(VekFileTest, EachSaveCountsAndNormalisesTheHeader)
{
    TVekset doc;
    doc.Header().setTitle("My own title");
    doc.SetExpPrefix("pre");
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("A Very Long Document Name.vek")));
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("A Very Long Document Name.vek")));
    EXPECT_EQ(doc.Header().saveCounter(), 4);
    EXPECT_EQ(doc.Header().highestKind(), 25);
    EXPECT_EQ(doc.Header().title(), "My own title");
    EXPECT_EQ(doc.ExpPrefix(), "pre");
    TVekset fresh;
    ASSERT_TRUE(TVeksetEditor(fresh).SaveToFile(path("A Very Long Document Name.vek")));
    EXPECT_EQ(fresh.ExpPrefix(), "a_very_long_docu"); // 16 characters, unsafe ones replaced, lower case
    EXPECT_EQ(fresh.Header().title(), "A Very Long Document Name.");

    // A counter at its highest wraps round instead of overflowing, and the file still saves and loads.
    fresh.Header().setI32(VekHeader::OfsSaveCounter, std::numeric_limits<std::int32_t>::max());
    ASSERT_TRUE(TVeksetEditor(fresh).SaveToFile(path("worn.vek")));
    EXPECT_EQ(fresh.Header().saveCounter(), std::numeric_limits<std::int32_t>::min());
    TVekset reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(path("worn.vek")));
    ASSERT_TRUE(TVeksetEditor(reloaded).SaveToFile(path("worn.vek")));
}

TEST_F(VekFileTest, TheBackupAndThePasswordStoreFollowTheSave)
{
    TVekset doc;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("book.vek")));
    const std::string first = readFile(path("book.vek"));
    EXPECT_FALSE(fs::exists(path("book.bak")));
    SetPagePassword(3, doc.PrivateFolder().PasswordStoreName(), "Secret");
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("book.vek")));
    EXPECT_EQ(readFile(path("book.bak")), first);
    doc.KeepBackup = false;
    const std::string second = readFile(path("book.vek"));
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("book.vek")));
    EXPECT_EQ(readFile(path("book.bak")), first); // no new backup
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("other.vek")));
    EXPECT_EQ(plat::IniFile(path("other.vpx")).readString("globalpasswords", "pass3"), "Secret");
    EXPECT_EQ(fs::status(path("other.vpx")).permissions() & fs::perms::group_all, fs::perms::none);
    EXPECT_EQ(doc.PrivateFolder().PasswordStoreName(), path("other.vpx"));
    (void)second;
}

TEST_F(VekFileTest, ABackupNameTakenByAFolderIsRefusedWithTheReasonBeforeAnythingChanges)
{
    TVekset doc;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("book.vek")));
    const std::string first = readFile(path("book.vek"));
    fs::create_directory(path("book.bak"));
    EXPECT_FALSE(TVeksetEditor(doc).SaveToFile(path("book.vek")));
    EXPECT_EQ(doc.ErrorList(),
              std::vector<std::string>{"Error writing file " + path("book.bak") + ": a folder has the backup's name"});
    EXPECT_EQ(readFile(path("book.vek")), first);
    EXPECT_TRUE(fs::is_directory(path("book.bak")));
    doc.KeepBackup = false; // without a backup the save goes through
    EXPECT_TRUE(TVeksetEditor(doc).SaveToFile(path("book.vek")));
}

// A save as a new file (an emergency copy) takes a free name, or touches nothing that has it: the document keeps
// its name and its changes for the next name.
TEST_F(VekFileTest, ASaveAsANewFileReplacesNothingAtItsName)
{
    const std::string copy = path("copy.vek"), other = path("other");
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"nothing", [] {}},
        {"a file", [&] { writeFile(copy, "someone else's"); }},
        {"a link to a file", [&] { fs::create_symlink("other", copy); }},
        {"a link to nothing", [&] { fs::create_symlink("none", copy); }},
        {"a folder", [&] { fs::create_directory(copy); }},
    };
    for (const auto &[what, make] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        TVekset doc;
        ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("book.vek")));
        doc.Header().setTitle("Changed");
        doc.Modified = true;
        writeFile(other, "someone else's");
        make();
        std::vector<std::string> there;
        for (const auto &entry : fs::directory_iterator(dir))
            there.push_back(entry.path().filename().string());
        std::sort(there.begin(), there.end());

        const TVeksetEditor::NewFile saved = TVeksetEditor(doc).SaveAsNewFile(copy);
        std::vector<std::string> now;
        for (const auto &entry : fs::directory_iterator(dir))
            now.push_back(entry.path().filename().string());
        std::sort(now.begin(), now.end());
        EXPECT_EQ(readFile(other), "someone else's");
        EXPECT_FALSE(fs::exists(path("copy.bak")));
        if (std::string(what) == "nothing") {
            EXPECT_EQ(saved, TVeksetEditor::NewFile::Saved);
            EXPECT_EQ(doc.VekFileName(), copy);
            TVekset read;
            ASSERT_TRUE(read.LoadFromFile(copy));
            EXPECT_EQ(read.Header().title(), "Changed");
        } else {
            EXPECT_EQ(saved, TVeksetEditor::NewFile::NameTaken);
            EXPECT_EQ(now, there) << "no temporary left, nothing replaced";
            if (fs::is_regular_file(fs::symlink_status(copy)))
                EXPECT_EQ(readFile(copy), "someone else's");
            EXPECT_EQ(doc.VekFileName(), path("book.vek"));
            EXPECT_TRUE(doc.Modified);
            EXPECT_EQ(doc.Header().title(), "Changed");
        }
    }
}

TEST_F(VekFileTest, SameFileMeansTheSameFileOnDisk)
{
    TVekset doc;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("Book.vek")));
    fs::create_symlink(path("Book.vek"), path("link.vek"));
    ASSERT_TRUE(doc.LoadFromFile(path("link.vek")));
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("Book.vek"))); // through the link's target: the same document
    EXPECT_TRUE(fs::is_symlink(path("link.vek")));
    TVekset other;
    ASSERT_TRUE(TVeksetEditor(other).SaveToFile(path("book.vek"))); // another file on this system
    EXPECT_TRUE(fs::exists(path("Book.vek")));
    EXPECT_NE(readFile(path("Book.vek")), readFile(path("book.vek")));
}

// Links planted where the save puts the password store: each is replaced by the store, never written through.
TEST_F(VekFileTest, ThePasswordStoreReplacesALinkAtItsNameAndNeverWritesThroughIt)
{
    struct Case {
        const char *what;
        bool dangling;
    };
    const Case cases[] = {{"a link to someone else's file", false}, {"a link to a file that is not there", true}};
    TVekset doc;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("book.vek")));
    SetPagePassword(3, doc.PrivateFolder().PasswordStoreName(), "Secret");
    const std::string planted = testing_support::testRoot() + "/planted";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path("other.vpx"));
        fs::remove(planted);
        if (!c.dangling)
            writeFile(planted, "not yours");
        fs::create_symlink(planted, path("other.vpx"));
        ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("other.vek")));
        EXPECT_EQ(fs::exists(planted) ? readFile(planted) : "nothing", c.dangling ? "nothing" : "not yours");
        EXPECT_FALSE(fs::is_symlink(path("other.vpx")));
        EXPECT_EQ(plat::IniFile(path("other.vpx")).readString("globalpasswords", "pass3"), "Secret");
        EXPECT_EQ(fs::status(path("other.vpx")).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_TRUE(doc.LoadFromFile(path("book.vek"))); // where the passwords come from on the next turn
    }
}

// Editors save through a link to the file it names; the backup and the password store are that file's companions.
TEST_F(VekFileTest, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink)
{
    fs::create_directories(path("real"));
    TVekset doc;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("real/book.vek")));
    SetPagePassword(3, doc.PrivateFolder().PasswordStoreName(), "Secret");
    const std::string first = readFile(path("real/book.vek"));
    fs::create_symlink("real/book.vek", path("link.vek"));

    ASSERT_TRUE(doc.LoadFromFile(path("link.vek")));
    EXPECT_EQ(doc.PrivateFolder().PasswordStoreName(), fs::canonical(path("real")).string() + "/book.vpx");
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("link.vek")));
    EXPECT_TRUE(fs::is_symlink(path("link.vek")));
    EXPECT_NE(readFile(path("real/book.vek")), first);
    EXPECT_EQ(readFile(path("real/book.bak")), first);
    EXPECT_FALSE(fs::exists(path("link.bak")));
    EXPECT_FALSE(fs::exists(path("link.vpx")));
    EXPECT_EQ(doc.VekFileName(), path("link.vek"));
    EXPECT_EQ(GetPagePassword(3, doc.PrivateFolder().PasswordStoreName()), "Secret");
}

// A save is durable: its data reach the disk before the renames, and the renames before the save is over.
TEST_F(VekFileTest, TheFolderIsSyncedAfterTheRenamesOfASave)
{
    TVekset doc;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("durable.vek")));
    testing_support::FileCallLog log;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("durable.vek")));
    const std::vector<testing_support::FileCall> calls = log.calls();
    const auto renamedTo = [&](const std::string &name) {
        return std::find_if(calls.begin(), calls.end(), [&](const testing_support::FileCall &c) {
            return c.kind == testing_support::FileCall::Rename && c.to == testing_support::loggedName(path(name));
        });
    };
    const auto document = renamedTo("durable.vek");
    const auto backup = renamedTo("durable.bak");
    ASSERT_NE(document, calls.end());
    ASSERT_NE(backup, calls.end());
    EXPECT_TRUE(std::any_of(calls.begin(), document, [&](const testing_support::FileCall &c) {
        return c.kind == testing_support::FileCall::Sync && c.path == document->path;
    }));
    EXPECT_TRUE(std::any_of(std::max(document, backup) + 1, calls.end(), [&](const testing_support::FileCall &c) {
        return c.kind == testing_support::FileCall::Sync && c.folder && c.path == fs::canonical(dir).string();
    }));
}

// Each sync waits for the disk: a save pushes its data once, before the rename, and its folder once, after it,
// also for pages copied from the file it saves over.
TEST_F(VekFileTest, ASaveSyncsItsDataAndItsFolderOnceEach)
{
    for (const bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "with a backup" : "without a backup");
        savePagesWithNotes(path("synced.vek"), 1300);
        TVekset doc;
        doc.KeepBackup = backup;
        ASSERT_TRUE(doc.LoadFromFile(path("synced.vek")));
        testing_support::FileCallLog log;
        ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("synced.vek"), 2, true));
        const std::vector<testing_support::FileCall> calls = log.calls();
        const auto syncs = [&](bool folder) {
            return std::count_if(calls.begin(), calls.end(), [&](const testing_support::FileCall &c) {
                return c.kind == testing_support::FileCall::Sync && c.folder == folder;
            });
        };
        EXPECT_EQ(syncs(false), 1);
        EXPECT_EQ(syncs(true), 1);
    }
}

// A save whose pages are copied from the file they wait in gathers only a few small records in memory; the blocks
// it gathers pieces in grow with what is put there, not taken at their full size before anything is.
TEST_F(VekFileTest, ASaveThatCopiesItsPagesTakesNoGatheringBlocksItDoesNotFill)
{
    savePagesWithNotes(path("copied.vek"), 1300);
    TVekset doc;
    doc.KeepBackup = false;
    ASSERT_TRUE(doc.LoadFromFile(path("copied.vek")));
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
    };
    std::optional<std::int64_t> atHeader, atFlush;
    Engine().SaveStep = [&](const std::string &name) {
        if (name == "header")
            atHeader = inUse();
        else if (name == "flush")
            atFlush = inUse(); // the writers are still there, everything written
    };
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("copy.vek"), 2, true));
    Engine().SaveStep = nullptr;
    ASSERT_TRUE(atHeader && atFlush);
    // One block of page records read (512 of them) and what little is gathered; not megabytes.
    EXPECT_LT(*atFlush - *atHeader, std::int64_t{512} << 10);
}

TEST_F(VekFileTest, BadFilesAreRefusedWithTheirMessages)
{
    struct Case {
        std::string name;
        std::string bytes;
        std::vector<std::string> messages;
    };
    const std::string good = everyKind().bytes();
    std::string badMagic = good;
    badMagic.replace(0, 4, "MEMI");
    std::string v3 = good;
    put16(v3, 1621, 3);
    std::string h27 = good;
    h27[1620] = 27;
    std::string v1old = good;
    put16(v1old, 1621, 1);
    v1old[1620] = 7;
    std::string table = good;
    put32(table, 1978 + 12 * 5 + 8, 0x7FFFFFFF); // a count that cannot be there
    std::string bigR = good;
    put32(bigR, 1978 + 12 * 26, 0x7FFFFFF0);
    const std::string unsupported =
        "Unsupported file.\rPlease visit the Corvane web site to obtain a more recent release of the program.";
    const Case cases[] = {
        {"short.vek", good.substr(0, 1977), {}},
        {"some.vek", std::string(100, 'x'), {}},
        {"magic.vek", badMagic, {"Unrecognized format."}},
        {"v3.vek", v3, {unsupported}},
        {"h27.vek", h27, {unsupported}},
        {"v1old.vek",
         v1old,
         {"Warning: this file was saved by a version of the program older than 0.98, which is no longer supported."}},
        {"table.vek", table, {"Unrecognized format."}},
        {"bigR.vek", bigR, {"Unrecognized format."}},
        {"cut.vek", good.substr(0, 1978 + 12 * 26 + 4 + 100), {"Unrecognized format."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), c.bytes);
        TVekset doc;
        ScriptedPrompter p;
        for (const auto &m : c.messages)
            p.expectMessage(m);
        p.expectMessage("Error reading file: " + path(c.name));
        EXPECT_FALSE(doc.LoadFromFile(path(c.name)));
        EXPECT_EQ(doc.VekFileName(), "");
        EXPECT_EQ(doc.Header().title(), "Untitled"); // a new empty document
    }
    ScriptedPrompter p;
    p.expectMessage(path("missing.vek") + " doesn't exist");
    TVekset doc;
    EXPECT_FALSE(doc.LoadFromFile(path("missing.vek")));
}

TEST_F(VekFileTest, AnEmptyFileOpensAsANewDocumentOfThatName)
{
    writeFile(path("Fresh Start.vek"), "");
    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path("Fresh Start.vek")));
    EXPECT_EQ(doc.VekFileName(), path("Fresh Start.vek"));
    EXPECT_EQ(doc.ExpPrefix(), "fresh_st");
    ASSERT_NE(doc.Styles().DefaultStyle(1), nullptr);
}

TEST_F(VekFileTest, TheExportPrefixIsTheFileNameBeforeItsFirstDot)
{
    struct Case {
        std::string file;
        std::string onLoad; // an empty file opened: 8 characters
        std::string onSave; // a document without prefix saved: 16 characters
    };
    const Case cases[] = {
        {"abc.defgh.vek", "abc", "abc"},
        {"Guide.vek", "guide", "guide"},
        {"Release 2.0 notes.vek", "release_", "release_2"},
        {"Averyveryverylongname.vek", "averyver", "averyveryverylon"},
        {"no extension", "no_exten", "no_extension"},
        {"caf\xC3\xA9.au.lait.vek", "caf\xE9", "caf\xE9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(path(c.file), "");
        TVekset loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path(c.file)));
        EXPECT_EQ(loaded.ExpPrefix(), c.onLoad);
        TVekset saved;
        ASSERT_TRUE(TVeksetEditor(saved).SaveToFile(path("saved " + c.file)));
        EXPECT_EQ(saved.ExpPrefix(), "saved_" + c.onSave.substr(0, 10));
        EXPECT_EQ(ExportPrefixFromFileName(path(c.file), 16, PrefixEnd::FirstDot), c.onSave);
    }
}

// The prefix is Windows-1252 text: a file name's letters that code page lacks are left out, and a name of none it
// holds gives no prefix (an unnamed document's), never a run of "_".
TEST_F(VekFileTest, APrefixFromANameBeyondWindows1252KeepsTheLettersThatCodePageHolds)
{
    const struct {
        std::string file;
        std::string onLoad, onSave; // Windows-1252 bytes
    } cases[] = {
        {"\xD0\x9C\xD0\xBE\xD0\xB9 \xD1\x81\xD0\xB0\xD0\xB4.vek", "", ""}, // Мой сад
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA noc\xC4\x85.vek", "\xF3\x64_noc", "\xF3\x64_noc"},                                                              // Łódź nocą
        {"\xE6\x9D\xB1\xE4\xBA\xAC 2024.vek", "_2024", "_2024"},                // 東京 2024
        {"Caf\xC3\xA9 cr\xC3\xA8me.vek", "caf\xE9_cr\xE8", "caf\xE9_cr\xE8me"}, // Café crème
        {"!!!.vek", "!!!", "!!!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(path(c.file), "");
        TVekset loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path(c.file)));
        EXPECT_EQ(loaded.ExpPrefix(), c.onLoad);
        fs::remove(path(c.file));
        TVekset saved;
        ASSERT_TRUE(TVeksetEditor(saved).SaveToFile(path(c.file)));
        EXPECT_EQ(saved.ExpPrefix(), c.onSave);
    }
}

TEST_F(VekFileTest, LowerCaseMagicVersionZeroAndTheHighestKindUpTo26Load)
{
    std::string f = everyKind().bytes();
    f.replace(0, 4, "nemi");
    writeFile(path("lower.vek"), f);
    TVekset doc;
    EXPECT_TRUE(doc.LoadFromFile(path("lower.vek")));
    EXPECT_TRUE(doc.CheckCodeDiffers == false);

    File v0 = everyKind();
    put16(v0.header, 1621, 0);
    v0.highestKind = 26;
    writeFile(path("v0.vek"), v0.bytes());
    ASSERT_TRUE(doc.LoadFromFile(path("v0.vek")));
    EXPECT_EQ(doc.Version(), 0);
    EXPECT_EQ(doc.Objects().GetObject(24, 0)->PrimaryBytes(), primaryOf(24));
}

TEST_F(VekFileTest, DataOutsideTheFileIsNoDataAndAStyleListIsCompleted)
{
    File f(headerWithCode(defaultHeader("x", 96)));
    std::string page = File::record(0, 0);
    page[194] = 0;
    page[195] = 2;
    put32(page, 0, 1 << 30);
    put32(page, 185, 100);
    f.add(0, page);
    std::string link = File::record(10, 1);
    put32(link, 0, 0);
    put32(link, 5, 0x7FFFFFFF);
    f.add(10, link);
    std::string style(103, '\0');
    style[4] = 1;
    putStr(style, 5, "Only");
    f.add(17, style);
    writeFile(path("past.vek"), f.bytes());
    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path("past.vek")));
    EXPECT_EQ(doc.Objects().GetObject(0, 0)->PrimaryMemory(), nullptr);
    EXPECT_EQ(doc.Objects().GetObject(10, 0)->PrimaryMemory(), nullptr);
    ASSERT_EQ(doc.Objects().SlotCount(17), 2);
    EXPECT_EQ(doc.Styles().DefaultStyle(0)->DisplayName(), "Only");
    EXPECT_EQ(doc.Styles().DefaultStyle(1)->DisplayName(), "[no style intab]");
    // A picture whose bytes lie past the end reads nothing, and a save says so rather than inventing data.
    File g(headerWithCode(defaultHeader("x", 96)));
    std::string pic = File::record(5, 1);
    put32(pic, 0, 5000);
    put32(pic, 174, 10);
    g.add(5, pic);
    writeFile(path("pic.vek"), g.bytes());
    ASSERT_TRUE(doc.LoadFromFile(path("pic.vek")));
    std::vector<std::string> errors;
    EXPECT_EQ(doc.Objects().GetObject(5, 0)->PrimaryBytes(&errors), "");
    EXPECT_EQ(errors, std::vector<std::string>{"Error in file opening: " + path("pic.vek")});
    const std::string before = readFile(path("pic.vek"));
    EXPECT_FALSE(TVeksetEditor(doc).SaveToFile(path("pic.vek")));
    EXPECT_EQ(readFile(path("pic.vek")), before);
}

TEST_F(VekFileTest, VersionOneFilesAreUpgraded)
{
    File f(defaultHeader("old", 96));
    put16(f.header, 1621, 1);
    putStr(f.header, 1380, "Company");
    put32(f.header, 1724, 7);
    f.highestKind = 8;
    f.header = headerWithCode(f.header);
    std::string page(242, '\xFF');
    page[4] = 0;
    putStr(page, 5, "Old page");
    Slot &p = f.add(0, page);
    p.places = {{0, 185}};
    p.blocks = {std::string("<B>Old</B><$06000000>\0", 22)};
    f.recordSizeOverride[0] = 242;
    std::string map = File::record(6, 1);
    putStr(map, 94, "map.gif");
    Slot &m = f.add(6, map);
    m.places = {{0, 174}};
    m.blocks = {"GIF89a-map"};
    std::string picture = File::record(5, 3); // a free picture slot the image map can take
    f.add(5, picture);
    std::string zip = File::record(2, 4, 92);
    putStr(zip, 5, "archive.zip");
    Slot &z = f.add(2, zip);
    z.places = {{0, 85}};
    z.blocks = {"PK-zip"};
    f.recordSizeOverride[2] = 92;
    writeFile(path("legacy.vek"), f.bytes());

    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path("legacy.vek")));
    EXPECT_EQ(doc.Header().copyright(), "");
    EXPECT_EQ(doc.Header().str(VekHeader::OfsCompany, 79), "");
    EXPECT_EQ(doc.ExpPrefix(), "legacy");
    EXPECT_EQ(doc.Header().i32(VekHeader::OfsDefaultHeader), -1);
    TVekoggetto *pg = doc.Objects().GetObject(0, 0);
    EXPECT_EQ(pg->Record.u8(rec::page::TextVersion), 1);
    EXPECT_EQ(pg->Record.i16(rec::page::Language), 1033);
    EXPECT_EQ(pg->Record.i32(rec::page::HeaderPage), -1);
    EXPECT_EQ(pg->Record.i32(rec::page::NextSlide), -1);
    EXPECT_EQ(pg->Record.u8(rec::page::Protection), 0);
    EXPECT_EQ(doc.Objects().SlotCount(mappaClic), 0);
    EXPECT_EQ(doc.Objects().SlotCount(zipLink), 0);
    TVekoggetto *pic = doc.Objects().GetObject(mappaClic, 0); // through the remap
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Kind, immagine);
    EXPECT_EQ(pic->Number, 0); // took the free slot
    EXPECT_EQ(pic->Record.i32(rec::picture::ImageMap), 0);
    EXPECT_EQ(pic->PrimaryBytes(), "GIF89a-map");
    TVekoggetto *file = doc.Objects().GetObject(zipLink, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Kind, genLink);
    EXPECT_EQ(file->PrimaryBytes(), "PK-zip");
    EXPECT_EQ(file->Revision(), doc.Header().saveCounter() - 1);
}

// Each object costs the better part of a kilobyte whatever its record's size, so a kind table of one-byte records
// made a file of 1 MB cost 1 GB. A record must hold the fields placing its data (a page's text, a file's or a
// picture's bytes, a table's cells), and no record is smaller than the smallest of the format (28 bytes); the sizes
// older versions wrote still open.
TEST_F(VekFileTest, RecordsTooSmallForTheirKindAreRefusedAndOlderSizesOpen)
{
    struct Case {
        int kind;
        int size;
        bool opens;
    };
    const Case cases[] = {
        {tabellaHtml, 1, false},    {tabellaHtml, 86, false}, {testoHtml, 188, false}, {genLink, 88, false},
        {immagine, 177, false},     {mappaFrame, 88, false},  {shortObj, 27, false},   {keyword, 1, false},
        {stileParagrafo, 5, false}, {testoHtml, 242, true},   {genLink, 92, true},     {immagine, 666, true},
        {tabellaHtml, 219, true},   {bottoneCGI, 194, true},  {shortObj, 28, true},    {fontFace, 38, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.size) + " bytes");
        File f(headerWithCode(defaultHeader("x", 96)));
        for (int i = 0; i < 3; ++i)
            f.add(c.kind, File::record(c.kind, 1, c.size));
        f.recordSizeOverride[c.kind] = c.size;
        TVekset doc;
        EXPECT_EQ(loadExpecting(doc, "sized.vek", f.bytes(), c.opens), c.opens);
        if (c.opens) {
            EXPECT_EQ(doc.Objects().SlotCount(c.kind), 3);
        }
    }
}

// Each kind-table entry lying inside the record area is not enough: twenty kinds naming the same megabyte of 28-byte
// records made a million objects of a 1.4 MB file. The kinds' records may not share a byte; they may lie in any
// order, touch, and an empty kind may name any place.
TEST_F(VekFileTest, KindsWhoseRecordsShareBytesAreRefused)
{
    File f(headerWithCode(defaultHeader("x", 96)));
    for (int i = 0; i < 4; ++i)
        f.add(shortObj, File::record(shortObj, 1)); // 28 bytes each, at 0 to 112
    for (int i = 0; i < 2; ++i)
        f.add(fontFace, File::record(fontFace, 1)); // 38, at 112 to 188
    for (int i = 0; i < 2; ++i)
        f.add(multiMedia, File::record(multiMedia, 1)); // 46, at 188 to 280
    const std::string good = f.bytes();
    const auto entry = [](int kind, int field) {
        return std::size_t{1978} + 12 * static_cast<std::size_t>(kind) + field;
    };
    struct Case {
        const char *name;
        std::vector<std::pair<std::size_t, std::int64_t>> patches; // table place, value
        bool opens;
    };
    const Case cases[] = {
        {"as written", {}, true},
        {"the fonts on the first elements", {{entry(fontFace, 0), 0}}, false},
        {"the fonts on the last element", {{entry(fontFace, 0), 84}}, false},
        {"the media on the last font", {{entry(multiMedia, 0), 150}}, false},
        {"media and fonts in the other order, touching",
         {{entry(multiMedia, 0), 112}, {entry(fontFace, 0), 204}},
         true},
        {"no media, named on the elements", {{entry(multiMedia, 0), 28}, {entry(multiMedia, 8), 0}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        for (const auto &[at, value] : c.patches)
            put32(bytes, at, value);
        TVekset doc;
        ASSERT_EQ(loadExpecting(doc, "kinds.vek", bytes, c.opens), c.opens);
        if (c.opens) {
            EXPECT_EQ(doc.Objects().SlotCount(shortObj), 4);
            EXPECT_EQ(doc.Objects().SlotCount(fontFace), 2);
        } else {
            EXPECT_EQ(doc.Objects().SlotCount(shortObj), 0) << "a new empty document, no objects made";
        }
    }
}

// Files and pictures of older versions are given file names no other has as they load. Many of one name took time
// growing with their square (20,000 pictures of 666 bytes 11 s, 60,000 minutes). They open in a child process well
// within a limit of processor time far above what the open takes (a busy machine stretches the wall time, not the
// work), each under a name of its own.
TEST_F(VekFileTest, ManyOlderFilesAndPicturesOfOneNameOpenInOnePass)
{
    constexpr int kFiles = 40'000, kPictures = 20'000;
    File f(headerWithCode(defaultHeader("x", 96)));
    std::string file = File::record(genLink, 4, 92);
    putStr(file, 5, "Photo.GIF");
    std::string picture = File::record(immagine, 0, 666);
    putStr(picture, 94, "Photo.GIF");
    for (int i = 0; i < kFiles; ++i)
        f.add(genLink, file);
    for (int i = 0; i < kPictures; ++i)
        f.add(immagine, picture);
    f.recordSizeOverride[genLink] = 92;
    f.recordSizeOverride[immagine] = 666;
    writeFile(path("album.vek"), f.bytes());

    const std::optional<int> code = testing_support::ExitCodeWithin(std::chrono::seconds(20), [&] {
        TVekset doc;
        if (!doc.LoadFromFile(path("album.vek")) || doc.Objects().SlotCount(genLink) != kFiles ||
            doc.Objects().SlotCount(immagine) != kPictures)
            return 1;
        std::vector<std::string> names;
        names.reserve(kFiles + kPictures);
        for (int i = 0; i < kFiles; ++i)
            names.push_back(doc.Objects().GetObject(genLink, i)->Record.str(rec::file::Name, rec::file::NameLen));
        for (int i = 0; i < kPictures; ++i)
            names.push_back(
                doc.Objects().GetObject(immagine, i)->Record.str(rec::picture::FileName, rec::picture::FileNameLen));
        if (names[0] != "Photo.GIF" ||
            !std::all_of(names.begin() + 1, names.end(), [](const std::string &n) { return n.ends_with(".GIF"); }))
            return 2;
        std::set<std::string> unique;
        for (const std::string &n : names)
            unique.insert(plat::lowerCase(n));
        return unique.size() == names.size() ? 0 : 3;
    });
    ASSERT_TRUE(code.has_value()) << "the open did not end within its processor time";
    EXPECT_EQ(*code, 0) << "1: not opened, 2: the first name not kept or a new one without its extension, "
                           "3: two names the same";
}

TEST_F(VekFileTest, AProtectedPageStaysEncodedThroughLoadAndSave)
{
    const std::string plain = std::string("<Z S0 >A secret page", 20) + '\0';
    plat::MemoryStream encoded(plain);
    ASSERT_TRUE(EncodePageStream(encoded, "Secret"));
    File f(headerWithCode(defaultHeader("x", 96)));
    std::string page = File::record(0, 0);
    page[194] = 3;
    page[195] = 2;
    Slot &s = f.add(0, page);
    s.places = {{0, 185}};
    s.blocks = {encoded.data()};
    writeFile(path("locked.vek"), f.bytes());
    SetPagePassword(3, path("locked.vpx"), "Secret");

    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path("locked.vek")));
    TVekoggetto *p = doc.Objects().GetObject(0, 0);
    EXPECT_EQ(p->Record.u8(rec::page::Protection), 3);
    EXPECT_EQ(p->PrimaryBytes(), encoded.data());
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("locked.vek")));
    p = doc.Objects().GetObject(0, 0);
    EXPECT_EQ(p->PrimaryBytes(), encoded.data()); // saved as it was read

    std::uint8_t protection = p->Record.u8(rec::page::Protection);
    ASSERT_TRUE(DecodeProtectedPage(protection, *p->PrimaryMemory(), doc.PrivateFolder().PasswordStoreName()));
    p->Record.setU8(rec::page::Protection, protection);
    EXPECT_EQ(protection, 131);
    EXPECT_EQ(p->PrimaryBytes(), plain);
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("locked.vek")));
    p = doc.Objects().GetObject(0, 0);
    EXPECT_EQ(p->Record.u8(rec::page::Protection), 3); // encoded again with slot 3
    EXPECT_NE(p->PrimaryBytes(), plain);
    protection = 3;
    plat::MemoryStream text(p->PrimaryBytes());
    ASSERT_TRUE(DecodePageStream(text, "secret"));
    EXPECT_EQ(text.data(), plain);
}

TEST_F(VekFileTest, TheReaderRefusesAWrongCheckCode)
{
    std::string f = everyKind().bytes();
    writeFile(path("good.vek"), f);
    f[1460] = 5; // a copyright nobody signed
    putStr(f, 1460, "Pirate");
    writeFile(path("bad.vek"), f);
    TVekset writer;
    EXPECT_TRUE(writer.LoadFromFile(path("bad.vek")));
    EXPECT_TRUE(writer.CheckCodeDiffers); // the writer only notes it
    SetIdentity(ProgramIdentity::readerProgram());
    TVekset reader;
    EXPECT_TRUE(reader.LoadFromFile(path("good.vek")));
    ScriptedPrompter p;
    p.expectMessage("Unrecognized format.").expectMessage("Error reading file: " + path("bad.vek"));
    EXPECT_FALSE(reader.LoadFromFile(path("bad.vek")));
    SetIdentity(ProgramIdentity::writer());
}

// A save onto a full disk says which file and why, and leaves the file as it was.
TEST_F(VekFileTest, ASaveOnAFullDiskNamesTheFileAndTheReason)
{
    // Every kind, and pages that wait in the file, whose records and texts a save copies from there.
    for (const bool manyPages : {false, true}) {
        SCOPED_TRACE(manyPages ? "1300 pages" : "every kind");
        if (manyPages)
            savePagesWithNotes(path("doc.vek"), 1300);
        else
            writeFile(path("doc.vek"), everyKind().bytes());
        const std::string original = readFile(path("doc.vek"));
        TVekset doc;
        ASSERT_TRUE(doc.LoadFromFile(path("doc.vek")));
        {
            testing_support::FileCallLog disk;
            disk.refuseLinksAndSpace();
            EXPECT_FALSE(TVeksetEditor(doc).SaveToFile(path("doc.vek")));
        }
        EXPECT_EQ(doc.ErrorList(),
                  std::vector<std::string>{"Error writing file " + path("doc.vek") + ": " + std::strerror(ENOSPC)});
        EXPECT_EQ(readFile(path("doc.vek")), original);
    }
}

TEST_F(VekFileTest, ASaveCutAtAnyStepLeavesTheFileAndItsBackupAsTheyWere)
{
    writeFile(path("doc.vek"), everyKind().bytes());
    writeFile(path("doc.bak"), "an older backup");
    const std::string original = readFile(path("doc.vek"));
    int cuts = 0;
    for (int cutAt = 0;; ++cutAt) {
        TVekset doc;
        ASSERT_TRUE(doc.LoadFromFile(path("doc.vek")));
        int seen = 0;
        std::string stepName;
        Engine().SaveStep = [&](const std::string &name) {
            if (seen++ == cutAt) {
                stepName = name;
                throw plat::StreamError("injected failure");
            }
        };
        const bool ok = TVeksetEditor(doc).SaveToFile(path("doc.vek"));
        if (stepName.empty()) {
            EXPECT_TRUE(ok);
            break;
        }
        ++cuts;
        SCOPED_TRACE(stepName);
        EXPECT_FALSE(ok);
        EXPECT_EQ(doc.ErrorList(),
                  std::vector<std::string>{"Error writing file " + path("doc.vek") + ": injected failure"});
        EXPECT_EQ(firstDifference(readFile(path("doc.vek")), original), "");
        EXPECT_EQ(readFile(path("doc.bak")), "an older backup");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2); // no temporary left
        // The document in memory still reads its pictures from its file.
        EXPECT_EQ(doc.Objects().GetObject(5, 0)->PrimaryBytes(), primaryOf(5));
        EXPECT_EQ(doc.Header().saveCounter(), 2);
    }
    EXPECT_GT(cuts, 40); // every object, then the records, the flush, the backup and the rename
    EXPECT_EQ(readFile(path("doc.bak")), original);
}

// A save killed outright (kill -9) while it copies pages from the file over which it saves, or later, leaves the
// old file whole, and the next save writes the new one and takes the killed save's temporary away.
TEST_F(VekFileTest, ASaveKilledWhileItCopiesThePagesLeavesTheOldFileWhole)
{
    savePagesWithNotes(path("doc.vek"), 1300);
    const std::string old = readFile(path("doc.vek"));
    const struct {
        const char *step;
        int occurrence; // killed at this occurrence of the step
    } kills[] = {{"object", 0}, {"object", 700}, {"object", 1299}, {"records", 0}, {"flush", 0}, {"rename", 0}};
    for (const auto &kill : kills) {
        SCOPED_TRACE(std::string(kill.step) + " " + std::to_string(kill.occurrence));
        const pid_t pid = ::fork();
        if (pid == 0) {
            TVekset doc;
            doc.KeepBackup = false;
            doc.LoadFromFile(path("doc.vek"));
            int seen = 0;
            Engine().SaveStep = [&](const std::string &name) {
                if (name == kill.step && seen++ == kill.occurrence)
                    ::kill(::getpid(), SIGKILL);
            };
            TVeksetEditor(doc).SaveToFile(path("doc.vek"));
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(firstDifference(readFile(path("doc.vek")), old), "");
    }
    TVekset doc;
    doc.KeepBackup = false;
    ASSERT_TRUE(doc.LoadFromFile(path("doc.vek")));
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("doc.vek")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left
    TVekset again;
    ASSERT_TRUE(again.LoadFromFile(path("doc.vek")));
    EXPECT_EQ(again.Header().saveCounter(), doc.Header().saveCounter());
    EXPECT_EQ(again.Objects().GetObject(testoHtml, 1299)->PrimaryBytes(),
              "<Z S0 >text 1299" + std::string(1299 % 50, 'x') + '\0');
}

TEST_F(VekFileTest, ATargetThatCannotBeCreatedIsAskedAboutAgain)
{
    TVekset doc;
    int attempts = 0;
    Engine().SaveStep = [&](const std::string &name) {
        if (name == "create" && attempts++ == 0)
            throw plat::FileOpenError("busy");
    };
    ScriptedPrompter p;
    p.expect({.text = "Share error, readonly or out of disk space.\rPlease close application(s) that make access "
                      "to file, then choose \"Yes\" to retry.\r(" +
                      path("retry.vek") + ")",
              .buttons = plat::MsgButtons::YesNo,
              .result = plat::IdYes});
    EXPECT_TRUE(TVeksetEditor(doc).SaveToFile(path("retry.vek")));
    EXPECT_EQ(attempts, 2);
    attempts = 0;
    p.expect({.buttons = plat::MsgButtons::YesNo, .result = plat::IdNo});
    EXPECT_FALSE(TVeksetEditor(doc).SaveToFile(path("retry2.vek")));
    EXPECT_FALSE(fs::exists(path("retry2.vek")));
    ScriptedPrompter q;
    q.expectMessage("Invalid file name!");
    EXPECT_FALSE(TVeksetEditor(doc).SaveToFile(""));
}

TEST_F(VekFileTest, VeryLargeObjectsAreKeptOrDroppedAsAskedOnceForTheRun)
{
    const std::string big(5'000'001, 'b');
    writeFile(path("big.bin"), big);
    TVekset doc;
    TVekoggetto *a = TVeksetEditor(doc).AddFileObject(path("big.bin"));
    TVekoggetto *b = TVeksetEditor(doc).AddFileObject(path("big.bin"));
    TVekoggetto *c = TVeksetEditor(doc).AddFileObject(path("big.bin"));
    ASSERT_TRUE(a && b && c);
    ScriptedPrompter p;
    p.expect({.icon = plat::MsgIcon::Information, .buttons = plat::MsgButtons::YesNoAll, .result = plat::IdNo});
    p.expect({.buttons = plat::MsgButtons::YesNoAll, .result = plat::IdAll});
    p.expectMessage("Delete all \"too big\" objects?", plat::IdNo); // keep this one and every later one
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("big.vek")));
    EXPECT_NE(p.seen()[0].text.find("(object #,size,name):(0 , 5000001 , big.bin)"), std::string::npos);
    EXPECT_TRUE(doc.Objects().GetObject(genLink, 0)->IsFree()); // dropped: saved as a free slot
    EXPECT_EQ(doc.Objects().GetObject(genLink, 1)->PrimaryBytes().size(), big.size());
    EXPECT_EQ(doc.Objects().GetObject(genLink, 2)->PrimaryBytes().size(), big.size());
    EXPECT_LT(fs::file_size(path("big.vek")), 2 * big.size() + 10000);
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("big.vek"))); // kept without asking again
}

namespace {
struct View : TDocumentView {
    int page = 4;
    std::vector<int> seen;
    std::function<void()> onSet;
    int MainPageNumber() const override { return page; }
    void SetMainPageNumber(int p) override
    {
        page = p, seen.push_back(p);
        if (onSet)
            onSet();
    }
};
} // namespace

namespace {
// A frame set of the page host: entered in the document's frame-set registry.
struct FrameSetView : QObject, View {};
} // namespace

TEST_F(VekFileTest, ViewsLetGoOfTheirPagesDuringASave)
{
    TVekset doc;
    FrameSetView v;
    doc.FrameSets.Add(&v);
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("views.vek")));
    EXPECT_EQ(v.seen, (std::vector<int>{-1, 4}));
    Switches().ProgramClosing = true;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("views.vek")));
    EXPECT_EQ(v.page, -1); // closing: not given back
    Switches().ProgramClosing = false;
    v.seen.clear();
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("views2.vek"), 2, true));
    EXPECT_TRUE(v.seen.empty());
    doc.FrameSets.Remove(&v);
}

TEST_F(VekFileTest, ClearingTheDocumentTakesTheirPagesFromItsViewsAndFrameSets)
{
    const std::string file = path("cleared.vek");
    {
        TVekset saved;
        ASSERT_TRUE(TVeksetEditor(saved).SaveToFile(file));
    }
    TVekset doc;
    FrameSetView view, idle, frameSet, both; // both: entered twice
    doc.FrameSets.Add(&view);
    doc.FrameSets.Add(&idle);
    doc.FrameSets.Add(&both);
    doc.FrameSets.Add(&frameSet);
    doc.FrameSets.Add(&both);
    doc.FrameSets.Add(nullptr); // a frame set that is gone
    int objectsWhenTold = -1;
    struct Case {
        const char *what;
        std::function<void()> clear;
    };
    const Case cases[] = {
        {"clear", [&] { doc.Clear(); }},
        {"new", [&] { doc.New(); }},
        {"load", [&] { ASSERT_TRUE(doc.LoadFromFile(file)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        doc.New(); // the document holds its default styles
        objectsWhenTold = -1;
        for (View *v : {static_cast<View *>(&view), static_cast<View *>(&both), static_cast<View *>(&frameSet)}) {
            v->page = 3;
            v->seen.clear();
        }
        idle.page = -1;
        idle.seen.clear();
        frameSet.onSet = [&] { objectsWhenTold = doc.Objects().SlotCount(stileParagrafo); };
        c.clear();
        EXPECT_EQ(view.seen, std::vector<int>{-1});
        EXPECT_EQ(frameSet.seen, std::vector<int>{-1});
        EXPECT_EQ(both.seen, std::vector<int>{-1}) << "told once";
        EXPECT_TRUE(idle.seen.empty()) << "a view showing no page has none to give back";
        EXPECT_GE(objectsWhenTold, 2) << "told while the objects its page shows still exist";
    }
    for (FrameSetView *v : {&view, &idle, &both, &frameSet})
        doc.FrameSets.Remove(v);
}

// Letting go of a page ends the frame sets nested in it, which the registry lists after it; a frame set may also move
// to another document while the document is read again (a separate window keeping the old one). Neither is asked
// again: not while the others let go, not to take its page back after the save.
TEST_F(VekFileTest, AFrameSetThatEndsOrLeavesDuringASaveIsAskedNoMore)
{
    TVekset doc;
    FrameSetView outer, leaving;
    auto *nested = new FrameSetView;
    doc.FrameSets.Add(&outer);
    doc.FrameSets.Add(nested);
    doc.FrameSets.Add(&leaving);
    outer.page = 1;
    nested->page = 2;
    leaving.page = 3;
    outer.onSet = [&] {
        if (outer.page == -1) {
            delete nested;
            nested = nullptr;
        }
    };
    doc.OnAfterNew = [&] { doc.FrameSets.Remove(&leaving); };
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("nested.vek")));
    EXPECT_EQ(nested, nullptr);
    EXPECT_EQ(outer.seen, (std::vector<int>{-1, 1}));
    EXPECT_EQ(leaving.seen, std::vector<int>{-1}) << "it shows another document now";
}

// The page texts of a loaded document share the buffers they were read into: a page changed in one way or
// another is saved with its change and its neighbours as they were, however many pages one read took in.
namespace {
// 300 pages of about 5 KB, more than one read takes in, saved as FILE; returns the page texts.
std::vector<std::string> saveManyPages(const std::string &file)
{
    TVekset made;
    made.KeepBackup = false;
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        auto page = made.Objects().NewObject(testoHtml);
        page->InitNew();
        texts.push_back("<Z S0 >page " + std::to_string(i) + " " + std::string(5000, 'a' + i % 26) + '\0');
        page->NewPrimary().writeBytes(texts.back());
        made.Objects().Register(std::move(page), i);
    }
    EXPECT_TRUE(TVeksetEditor(made).SaveToFile(file));
    return texts;
}
} // namespace

TEST_F(VekFileTest, PagesReadTogetherAreChangedAndSavedEachOnItsOwn)
{
    std::vector<std::string> expected = saveManyPages(path("pages.vek"));
    TVekset doc;
    doc.KeepBackup = false;
    ASSERT_TRUE(doc.LoadFromFile(path("pages.vek")));
    doc.Objects().GetObject(testoHtml, 10)->PrimaryMemory()->writeBytes("<Z S0 >new");
    expected[10].replace(0, 10, "<Z S0 >new");
    doc.Objects().GetObject(testoHtml, 11)->PrimaryMemory()->data() = "replaced";
    expected[11] = "replaced";
    doc.Objects().GetObject(testoHtml, 250)->PrimaryMemory()->setSize(3);
    expected[250].resize(3);
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("pages.vek")));
    TVekset again;
    ASSERT_TRUE(again.LoadFromFile(path("pages.vek")));
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(doc.Objects().GetObject(testoHtml, i)->PrimaryBytes(), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(again.Objects().GetObject(testoHtml, i)->PrimaryBytes(), expected[static_cast<std::size_t>(i)]) << i;
    }
}

// A file cut short inside its page texts opens with the pages before the cut; the pages from the cut on have no
// text, and a page changed afterwards does not disturb the ones read with it.
TEST_F(VekFileTest, AFileCutInsideThePageTextsKeepsThePagesBeforeTheCut)
{
    const std::vector<std::string> texts = saveManyPages(path("cut.vek"));
    std::string bytes = readFile(path("cut.vek"));
    const std::size_t at = bytes.find("<Z S0 >page 150 ");
    ASSERT_NE(at, std::string::npos);
    for (const std::size_t cut : {at + 1000, at}) {
        SCOPED_TRACE(cut);
        writeFile(path("cut.vek"), bytes.substr(0, cut));
        TVekset doc;
        ASSERT_TRUE(doc.LoadFromFile(path("cut.vek")));
        doc.Objects().GetObject(testoHtml, 149)->PrimaryMemory()->writeBytes("<Z S0 >changed");
        for (int i = 0; i < 300; ++i) {
            SCOPED_TRACE(i);
            const plat::MemoryStream *text = doc.Objects().GetObject(testoHtml, i)->PrimaryMemory();
            if (i >= 150) {
                EXPECT_EQ(text, nullptr);
                continue;
            }
            ASSERT_NE(text, nullptr);
            std::string expected = texts[static_cast<std::size_t>(i)];
            if (i == 149)
                expected.replace(0, 14, "<Z S0 >changed");
            EXPECT_EQ(text->view(), expected);
        }
    }
}

// Records are read a block at a time: 1,700 pictures (667-byte records, more than one block) and the links after
// them each load into their own slot, a free slot among them stays free and is the one registration takes.
TEST_F(VekFileTest, RecordsReadInBlocksLoadIntoTheirSlots)
{
    constexpr int kPictures = 1700, kLinks = 300, kFreed = 1650;
    {
        TVekset made;
        for (int i = 0; i < kPictures; ++i) {
            auto picture = made.Objects().NewObject(immagine);
            picture->InitNew();
            picture->Record.setStr(rec::picture::Title, rec::picture::TitleLen, "picture " + std::to_string(i));
            made.Objects().Register(std::move(picture));
        }
        for (int i = 0; i < kLinks; ++i) {
            auto link = made.Objects().NewObject(internetLink);
            link->InitNew();
            link->Record.setStr(rec::link::Address, rec::link::AddressLen, "http://site/" + std::to_string(i));
            made.Objects().Register(std::move(link));
        }
        made.Objects().GetObject(immagine, kFreed)->Clear();
        ASSERT_TRUE(TVeksetEditor(made).SaveToFile(path("records.vek")));
    }
    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path("records.vek")));
    ASSERT_EQ(doc.Objects().SlotCount(immagine), kPictures);
    ASSERT_EQ(doc.Objects().SlotCount(internetLink), kLinks);
    for (int i = 0; i < kPictures; ++i) {
        const TVekoggetto *picture = doc.Objects().GetObject(immagine, i);
        ASSERT_NE(picture, nullptr) << i;
        if (i == kFreed)
            EXPECT_TRUE(picture->IsFree());
        else
            EXPECT_EQ(picture->Record.str(rec::picture::Title, rec::picture::TitleLen), "picture " + std::to_string(i));
    }
    for (int i = 0; i < kLinks; ++i)
        EXPECT_EQ(doc.Objects().GetObject(internetLink, i)->Record.str(rec::link::Address, rec::link::AddressLen),
                  "http://site/" + std::to_string(i));
    auto picture = doc.Objects().NewObject(immagine);
    picture->InitNew();
    EXPECT_EQ(doc.Objects().Register(std::move(picture))->Number, kFreed);
}

// Page records stay in the file until a page of their block is first asked for. 1,300 pages (three blocks of
// records), each with a title, a text and secondary data, one freed in the last block, load alike in any order of
// first use and in a walk over every page; registration finds the free slot. A file cut short after the open keeps
// the pages made before, gives one clear error for the others (empty slots: nothing stands in for them) and a save
// that refuses, leaving the target alone.
TEST_F(VekFileTest, PageRecordsAreReadWhenTheirPagesAreFirstAskedFor)
{
    constexpr int kPages = 1300, kFreed = 1210;
    savePages(
        path("blocks.vek"), kPages, [](int i) { return "<Z S0 >text " + std::to_string(i) + '\0'; },
        [](int i) { return "second " + std::to_string(i); }, {kFreed});
    const auto expectPage = [](TVekoggetto *p, int i) {
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->Number, i);
        if (i == kFreed) {
            EXPECT_TRUE(p->IsFree());
            return;
        }
        EXPECT_EQ(p->Record.str(rec::page::Title, rec::page::TitleLen), "page " + std::to_string(i));
        ASSERT_NE(p->PrimaryMemory(), nullptr) << i;
        EXPECT_EQ(p->PrimaryMemory()->view(), "<Z S0 >text " + std::to_string(i) + '\0');
        ASSERT_NE(p->Secondary(), nullptr) << i;
        EXPECT_EQ(p->Secondary()->view(), "second " + std::to_string(i));
    };
    const struct {
        const char *name;
        std::function<int(int)> page; // the page asked for n-th
    } orders[] = {
        {"forward", [](int n) { return n; }},
        {"backward", [](int n) { return kPages - 1 - n; }},
        {"every 7th, wrapping", [](int n) { return n * 7 % kPages; }},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        TVekset doc;
        ASSERT_TRUE(doc.LoadFromFile(path("blocks.vek")));
        ASSERT_EQ(doc.Objects().SlotCount(testoHtml), kPages);
        for (int n = 0; n < kPages; ++n)
            expectPage(doc.Objects().GetObject(testoHtml, order.page(n)), order.page(n));
    }
    {
        SCOPED_TRACE("a walk over every page, then a registration");
        TVekset doc;
        ASSERT_TRUE(doc.LoadFromFile(path("blocks.vek")));
        int live = 0;
        doc.Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind != testoHtml)
                return;
            expectPage(&o, live < kFreed ? live : live + 1); // the free page is passed over
            ++live;
        });
        EXPECT_EQ(live, kPages - 1);
        TVekset fresh;
        ASSERT_TRUE(fresh.LoadFromFile(path("blocks.vek")));
        auto page = fresh.Objects().NewObject(testoHtml);
        page->InitNew();
        EXPECT_EQ(fresh.Objects().Register(std::move(page))->Number, kFreed);
    }
    const std::string bytes = readFile(path("blocks.vek"));
    TVekset doc;
    doc.KeepBackup = false;
    ASSERT_TRUE(doc.LoadFromFile(path("blocks.vek")));
    expectPage(doc.Objects().GetObject(testoHtml, 5), 5);
    fs::resize_file(path("blocks.vek"), bytes.size() / 2);
    {
        ScriptedPrompter prompts;
        prompts.expectMessage("The document file was changed or cut short by another program after it was opened:\r" +
                              path("blocks.vek") +
                              "\rThe pages not read before cannot be shown, and the document cannot be saved with "
                              "them.");
        EXPECT_EQ(doc.Objects().GetObject(testoHtml, 1299), nullptr); // the error, once
        EXPECT_EQ(doc.Objects().GetObject(testoHtml, 600), nullptr);
        EXPECT_EQ(doc.Objects().SlotCount(testoHtml), kPages);
        EXPECT_EQ(doc.Objects().GetObject(testoHtml, 6)->Record.str(rec::page::Title, rec::page::TitleLen), "page 6");
    }
    EXPECT_FALSE(TVeksetEditor(doc).SaveToFile(path("elsewhere.vek"), 2, true));
    ASSERT_FALSE(doc.ErrorList().empty());
    EXPECT_EQ(doc.ErrorList().front(), "Error in file opening: " + path("blocks.vek"));
    EXPECT_FALSE(fs::exists(path("elsewhere.vek")));
}

// Page texts stay in the document file until a page is first used. Read in any order, each page gives what its
// place in the file holds, its size is known before, and only what is used is read.
TEST_F(VekFileTest, PageTextsReadWhenFirstUsedEqualTheFileInAnyOrder)
{
    const std::vector<std::string> texts = saveManyPages(path("lazy.vek"));
    const std::string bytes = readFile(path("lazy.vek"));
    const struct {
        const char *name;
        std::function<int(int)> page; // the page asked for n-th
    } orders[] = {
        {"forward", [](int n) { return n; }},
        {"backward", [](int n) { return 299 - n; }},
        {"every 7th, wrapping", [](int n) { return n * 7 % 300; }},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        TVekset doc;
        ASSERT_TRUE(doc.LoadFromFile(path("lazy.vek")));
        for (int i = 0; i < 300; ++i) {
            const TVekoggetto *p = doc.Objects().GetObject(testoHtml, i);
            ASSERT_TRUE(p->TextPending()) << i;
            EXPECT_EQ(p->DataSize(), static_cast<std::int64_t>(texts[static_cast<std::size_t>(i)].size())) << i;
        }
        for (int n = 0; n < 300; ++n) {
            const int i = order.page(n);
            TVekoggetto *p = doc.Objects().GetObject(testoHtml, i);
            const auto place = p->PrimaryDataPlace();
            ASSERT_TRUE(place);
            const plat::MemoryStream *text = p->PrimaryMemory();
            ASSERT_NE(text, nullptr) << i;
            EXPECT_FALSE(p->TextPending());
            EXPECT_EQ(text->view(), texts[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(text->view(), bytes.substr(static_cast<std::size_t>(doc.DataStart() + place->position),
                                                 static_cast<std::size_t>(place->size)))
                << i;
        }
    }
    // One page used: the pages far from it in the file are still waiting.
    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path("lazy.vek")));
    ASSERT_NE(doc.Objects().GetObject(testoHtml, 0)->PrimaryMemory(), nullptr);
    EXPECT_TRUE(doc.Objects().GetObject(testoHtml, 299)->TextPending());
}

// A page used within a TPageTextUse gives its text back to the file at the end of the scope when the text is still
// as read; a text written to, replaced or taken as a string stays, and so does one in memory before the scope.
// Texts given back read as before and are saved as they were, and the memory of the reads goes with them.
TEST_F(VekFileTest, APageTextUsedInAPassGoesBackToTheFileUnlessChanged)
{
    std::vector<std::string> expected = saveManyPages(path("pass.vek"));
    TVekset doc;
    doc.KeepBackup = false;
    ASSERT_TRUE(doc.LoadFromFile(path("pass.vek")));
    TVekPageTexts *source = doc.Objects().GetObject(testoHtml, 0)->PendingTextPlace().source;
    ASSERT_NE(source, nullptr);
    ASSERT_NE(doc.Objects().GetObject(testoHtml, 299)->PrimaryMemory(), nullptr); // in memory before any scope
    const struct {
        const char *name;
        std::function<void(plat::MemoryStream &)> use;
        bool stays;
    } cases[] = {
        {"read only", [](plat::MemoryStream &m) { EXPECT_FALSE(m.view().empty()); }, false},
        {"written to", [](plat::MemoryStream &m) { m.writeBytes("<Z S0 >w"); }, true},
        {"string replaced", [](plat::MemoryStream &m) { m.data() = "<Z S0 >r"; }, true},
        {"cut", [](plat::MemoryStream &m) { m.setSize(4); }, true},
    };
    for (int i = 0; i < 290; ++i) {
        const auto &c = cases[static_cast<std::size_t>(i) % std::size(cases)];
        TVekoggetto *page = doc.Objects().GetObject(testoHtml, i);
        {
            const TPageTextUse use(page);
            ASSERT_NE(page->PrimaryMemory(), nullptr) << i;
            c.use(*page->PrimaryMemory());
        }
        EXPECT_EQ(page->TextPending(), !c.stays) << c.name << ' ' << i;
        if (c.stays)
            expected[static_cast<std::size_t>(i)] = std::string(page->PrimaryMemory()->view());
    }
    {
        TVekoggetto *page = doc.Objects().GetObject(testoHtml, 299);
        const TPageTextUse use(page);
        ASSERT_NE(page->PrimaryMemory(), nullptr);
    }
    EXPECT_FALSE(doc.Objects().GetObject(testoHtml, 299)->TextPending());
    EXPECT_TRUE(doc.Objects().GetObject(testoHtml, 295)->TextPending()); // never used
    // The read-only pages' reads are gone; what stays is the last page's run (the others in memory hold copies of
    // their own), the last run read and the spare.
    EXPECT_LE(source->HeldBytes(), 3 * TVekPageTexts::kRun);
    for (int i = 0; i < 300; i += 4)
        EXPECT_EQ(doc.Objects().GetObject(testoHtml, i)->PrimaryMemory()->view(), expected[static_cast<std::size_t>(i)])
            << i;
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("pass.vek")));
    TVekset again;
    ASSERT_TRUE(again.LoadFromFile(path("pass.vek")));
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(again.Objects().GetObject(testoHtml, i)->PrimaryBytes(), expected[static_cast<std::size_t>(i)]) << i;
}

// A file another program changes in place after the open gives one clear error when a page not read before is
// first used; such pages keep waiting (no empty text stands in for them), a working copy shows why and is never
// committed, and a save refuses to write them, leaving the target alone. A file removed or replaced by a rename
// takes nothing away: the open file still holds the texts.
TEST_F(VekFileTest, AFileChangedUnderAnOpenDocumentGivesAClearErrorAndLosesNothing)
{
    const std::string changedMessage = "The document file was changed or cut short by another program after it was "
                                       "opened:\r" +
                                       path("changed.vek") +
                                       "\rThe pages not read before cannot be shown, and the document cannot be "
                                       "saved with them.";
    const struct {
        const char *name;
        std::function<void(const std::string &file, const std::string &bytes)> change;
        bool breaks;
    } cases[] = {
        {"cut short", [](const std::string &f, const std::string &b) { fs::resize_file(f, b.size() / 2); }, true},
        {"written over in place",
         [](const std::string &f, const std::string &b) {
             std::fstream out(f, std::ios::in | std::ios::out | std::ios::binary);
             out.seekp(static_cast<std::streamoff>(b.size() - 20000));
             out << std::string(100, 'X');
             out.close();
             // Some file systems keep coarse times: the change must show in them all the same.
             fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(2));
         },
         true},
        {"removed", [](const std::string &f, const std::string &) { fs::remove(f); }, false},
        {"replaced by a rename",
         [](const std::string &f, const std::string &) {
             writeFile(f + ".new", "something else");
             fs::rename(f + ".new", f);
         },
         false},
    };
    const auto textOf = [](TVekset &doc, int page) {
        const plat::MemoryStream *text = doc.Objects().GetObject(testoHtml, page)->PrimaryMemory();
        return text ? std::string(text->view()) : std::string("(none)");
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path("elsewhere.vek"));
        const std::vector<std::string> texts = saveManyPages(path("changed.vek"));
        const std::string bytes = readFile(path("changed.vek"));
        TVekset doc;
        doc.KeepBackup = false;
        ASSERT_TRUE(doc.LoadFromFile(path("changed.vek")));
        ASSERT_EQ(doc.Objects().GetObject(testoHtml, 0)->PrimaryMemory()->view(), texts[0]);
        c.change(path("changed.vek"), bytes);
        if (!c.breaks) {
            for (int i = 0; i < 300; ++i)
                EXPECT_EQ(textOf(doc, i), texts[static_cast<std::size_t>(i)]) << i;
            ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("elsewhere.vek"), 2, true));
            TVekset again;
            ASSERT_TRUE(again.LoadFromFile(path("elsewhere.vek")));
            for (int i = 0; i < 300; ++i)
                EXPECT_EQ(textOf(again, i), texts[static_cast<std::size_t>(i)]) << i;
            continue;
        }
        TVekoggetto *late = doc.Objects().GetObject(testoHtml, 299);
        {
            ScriptedPrompter prompts;
            prompts.expectMessage(changedMessage);
            EXPECT_EQ(late->PrimaryMemory(), nullptr); // the error, once
            EXPECT_EQ(doc.Objects().GetObject(testoHtml, 298)->PrimaryMemory(), nullptr);
            EXPECT_TRUE(late->TextPending());
            EXPECT_EQ(doc.Objects().GetObject(testoHtml, 0)->PrimaryMemory()->view(), texts[0]); // read before: kept
            EXPECT_EQ(late->PrimaryBytes(), "");
            EXPECT_EQ(late->LoadedPrimary(), nullptr); // no empty text in its place
            EXPECT_TRUE(late->TextPending());
        }
        auto copy = late->CreateWorkingPage(0, false, nullptr, nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->ShowsStandInText());
        EXPECT_NE(copy->PrimaryMemory()->view().find("could not be read"), std::string::npos);
        EXPECT_EQ(TVektesto::CommitPage(std::move(copy), 299, true), nullptr);
        EXPECT_TRUE(doc.Objects().GetObject(testoHtml, 299)->TextPending());

        EXPECT_FALSE(TVeksetEditor(doc).SaveToFile(path("elsewhere.vek"), 2, true));
        EXPECT_EQ(doc.ErrorList().front(), "Error in file opening: " + path("changed.vek"));
        EXPECT_FALSE(fs::exists(path("elsewhere.vek")));
    }
}

// Saving copies the texts no page asked for straight from the file they wait in, protected ones as they are
// stored; after a save over the file, a save under another name and a save that keeps the views, every page
// still reads its text, and an edited page keeps its edit.
TEST_F(VekFileTest, SavesWithPagesStillInTheirFileRoundTrip)
{
    std::vector<std::string> texts = saveManyPages(path("round.vek"));
    {
        // Page 5 protected with slot 3, as a document stores it.
        TVekset doc;
        doc.KeepBackup = false;
        ASSERT_TRUE(doc.LoadFromFile(path("round.vek")));
        plat::MemoryStream encoded(texts[5]);
        ASSERT_TRUE(EncodePageStream(encoded, "Secret"));
        TVekoggetto *p = doc.Objects().GetObject(testoHtml, 5);
        p->SetPrimary(std::make_unique<plat::MemoryStream>(encoded.data()));
        p->Record.setU8(rec::page::Protection, 3);
        ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("round.vek")));
        SetPagePassword(3, path("round.vpx"), "Secret");
    }
    const auto expectPages = [&](TVekset &doc, const char *when) {
        SCOPED_TRACE(when);
        for (int i = 0; i < 300; ++i) {
            TVekoggetto *p = doc.Objects().GetObject(testoHtml, i);
            if (i == 5) {
                ASSERT_TRUE(p->DecodifIfNeeded());
                EXPECT_EQ(p->Record.u8(rec::page::Protection), 131);
            }
            ASSERT_NE(p->PrimaryMemory(), nullptr) << i;
            EXPECT_EQ(p->PrimaryMemory()->view(), texts[static_cast<std::size_t>(i)]) << i;
        }
    };
    TVekset doc;
    doc.KeepBackup = false;
    ASSERT_TRUE(doc.LoadFromFile(path("round.vek")));
    doc.Objects().GetObject(testoHtml, 7)->PrimaryMemory()->data() = "<Z S0 >edited";
    texts[7] = "<Z S0 >edited";
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("round.vek"))); // over the file the texts wait in
    EXPECT_TRUE(doc.Objects().GetObject(testoHtml, 200)->TextPending());
    {
        TVekset again;
        ASSERT_TRUE(again.LoadFromFile(path("round.vek")));
        expectPages(again, "reopened after a save over the file");
    }
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("other.vek"))); // under another name: the document is that file now
    EXPECT_EQ(doc.VekFileName(), path("other.vek"));
    doc.Objects().GetObject(testoHtml, 8)->PrimaryMemory()->data() = "<Z S0 >edited too";
    texts[8] = "<Z S0 >edited too";
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path("kept.vek"), 2, true)); // the views kept: no reload
    fs::remove(path("other.vek"));
    expectPages(doc, "after a save that kept the views, its old file removed");
    TVekset kept;
    ASSERT_TRUE(kept.LoadFromFile(path("kept.vek")));
    expectPages(kept, "the file saved with the views kept");
}

// Pages no one asked for are saved from the file they wait in without being made, a block of records at a time:
// the file comes out byte for byte as when every page is made first, saved over the document's own file or under
// another name, and only the blocks that need more than a copy (a page changed, an older text to upgrade, a page
// whose text is not in the file) are made.
TEST_F(VekFileTest, PagesLeftInTheFileSaveAsTheSameBytesAsPagesMadeFirst)
{
    const auto none = [](TVekset &) {};
    const auto sample = [](const char *name) {
        return [name](const std::string &file) {
            fs::copy_file(testing_support::sourceDir() + "/fuzz/corpus/fuzz_vekload/" + name, file,
                          fs::copy_options::overwrite_existing);
        };
    };
    const auto generated = [](int pages, std::function<void(const std::string &)> patch = {}) {
        return [pages, patch](const std::string &file) {
            savePagesWithNotes(file, pages);
            if (patch)
                patch(file);
        };
    };
    const struct {
        const char *name;
        std::function<void(const std::string &file)> make;
        std::function<void(TVekset &)> edit;
        std::size_t blocksMade; // by the save of the pages left in the file
    } cases[] = {
        {"every stored kind", [](const std::string &f) { writeFile(f, everyKind().bytes()); }, none, 0},
        {"the sample documents: small", sample("small.vek"), none, 0},
        {"the sample documents: empty", sample("empty.vek"), none, 0},
        {"the sample documents: the highest save counter", sample("highest-save-counter.vek"), none, 0},
        {"older page records, made at the save",
         [](const std::string &f) {
             File old(headerWithCode(defaultHeader("tester", 96)));
             old.recordSizeOverride[0] = 242;
             for (int i = 0; i < 600; ++i) {
                 std::string page(242, '\xFF');
                 page[4] = 0;
                 putStr(page, 5, "Old page " + std::to_string(i));
                 Slot &p = old.add(0, page);
                 p.places = {{0, 185}};
                 p.blocks = {"<B>Old " + std::to_string(i) + "</B>" + std::string(1, '\0')};
             }
             writeFile(f, old.bytes());
         },
         none, 2},
        {"300 pages of 5 KB", [](const std::string &f) { saveManyPages(f); }, none, 0},
        {"1 page", generated(1), none, 0},
        {"512 pages", generated(512), none, 0},
        {"513 pages", generated(513), none, 0},
        {"1300 pages", generated(1300), none, 0},
        {"1100 pages of 8 KB, whose texts are copied in more than one piece",
         [](const std::string &f) {
             savePages(
                 f, 1100,
                 [](int i) {
                     std::string text = "<Z S0 >page " + std::to_string(i) + " ";
                     for (int n = 0; text.size() < 8000; ++n)
                         text += std::to_string(i * 31 + n) + ' ';
                     return text + '\0';
                 },
                 [](int i) { return i % 5 == 0 ? "notes " + std::to_string(i) : std::string(); }, {300});
         },
         none, 0},
        {"1300 pages, one grown in the second block", generated(1300),
         [](TVekset &doc) { doc.Objects().GetObject(testoHtml, 700)->PrimaryMemory()->data() += "grown"; }, 1},
        {"1300 pages, one added", generated(1300),
         [](TVekset &doc) {
             auto page = doc.Objects().NewObject(testoHtml);
             page->InitNew();
             // all of the name: a new page's is counted per run
             page->Record.setStr(rec::page::Title, rec::page::TitleLen, std::string(rec::page::TitleLen, 'a'));
             doc.Objects().Register(std::move(page), 1300);
         },
         1},
        {"an older page text in the second block",
         generated(1300, [](const std::string &f) { patchPageRecord(f, 600, rec::page::TextVersion, 1, 1); }), none, 1},
        {"a page without text in the second block",
         generated(1300, [](const std::string &f) { patchPageRecord(f, 520, rec::page::TextSize, 0); }), none, 1},
        {"notes said to lie beyond the file",
         generated(1300, [](const std::string &f) { patchPageRecord(f, 7, rec::page::SecondarySize, 1 << 30); }), none,
         0},
        {"notes with no place",
         generated(1300, [](const std::string &f) { patchPageRecord(f, 14, rec::page::SecondaryPos, -1); }), none, 0},
        {"a page saved unprotected as 255",
         generated(1300, [](const std::string &f) { patchPageRecord(f, 3, rec::page::Protection, 255, 1); }), none, 0},
    };
    for (const char *folder : {"made", "waiting", "moved", "elsewhere"})
        fs::create_directories(path(folder));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.make(path("source.vek"));
        for (const char *folder : {"made", "waiting", "moved"})
            fs::copy_file(path("source.vek"), path(std::string(folder) + "/doc.vek"),
                          fs::copy_options::overwrite_existing);
        const auto save = [&](const std::string &from, const std::string &to, bool makeEveryPage) {
            auto doc = std::make_unique<TVekset>();
            doc->KeepBackup = false;
            EXPECT_TRUE(doc->LoadFromFile(from));
            if (makeEveryPage)
                for (int i = 0; i < doc->Objects().SlotCount(testoHtml); ++i)
                    doc->Objects().GetObject(testoHtml, i);
            c.edit(*doc);
            EXPECT_TRUE(TVeksetEditor(*doc).SaveToFile(to, 2, true)) << testing::PrintToString(doc->ErrorList());
            return doc;
        };
        save(path("made/doc.vek"), path("made/doc.vek"), true);
        const std::string expected = readFile(path("made/doc.vek"));
        save(path("waiting/doc.vek"), path("waiting/doc.vek"), false);
        EXPECT_EQ(firstDifference(readFile(path("waiting/doc.vek")), expected), "") << "saved over its own file";
        const auto moved = save(path("moved/doc.vek"), path("elsewhere/doc.vek"), false);
        EXPECT_EQ(firstDifference(readFile(path("elsewhere/doc.vek")), expected), "") << "saved under another name";
        EXPECT_EQ(moved->PeakPageBlocksHeld(), c.blocksMade);
    }
}
