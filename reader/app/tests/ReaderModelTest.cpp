// What the reader decides without widgets, as tables: start switches, the start-up lookup, permissions, the
// full-screen mode and window looks, captions, browsed pages, the "NeedHelp" macro and dropped files.
#include "foundation/ProgramSwitches.h"
#include "reader/app/uReaderModel.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using namespace readerapp;

// The switch also names the run in its boxes' title.
TEST(StartSwitches, FirstArgumentWithoutCase)
{
    // The expected titles hold only under the reader's identity, which is shared by the whole
    // process, so the one found here is kept and put back at the end.
    const ProgramIdentity saved = Identity();
    SetIdentity(ProgramIdentity::readerProgram());
    struct Case {
        std::vector<std::string> args;
        bool any, install, deinstall, remove, cd;
        const char *title;
    };
    // A switch must match the whole argument: "/INITX" is no switch although it begins with
    // "/INIT". Only install and deinstall add a word to the title; "/DELETE" leaves it plain.
    // "Brochure.VEK" turns on CD mode without counting as a switch.
    const Case cases[] = {
        {{}, false, false, false, false, false, "Glassleaf"},
        {{"/init", "book.vek"}, true, true, false, false, false, "Glassleaf INST"},
        {{"/DeInst", "book.vek"}, true, false, true, false, false, "Glassleaf DEINST"},
        {{"/DELETE", "/opt/x/"}, true, false, false, true, false, "Glassleaf"},
        {{"/INITX"}, false, false, false, false, false, "Glassleaf"},
        {{"Brochure.VEK"}, false, false, false, false, true, "Glassleaf"},
        {{"book.vek", "/init"}, false, false, false, false, false, "Glassleaf"}, // only the first argument counts
    };
    for (const Case &c : cases) {
        const TStartSwitches s = ParseStartSwitches(c.args);
        // The row without arguments has no args[0] to name it in a failure message.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(s.anySwitch, c.any) << what;
        EXPECT_EQ(s.install, c.install) << what;
        EXPECT_EQ(s.deinstall, c.deinstall) << what;
        EXPECT_EQ(s.remove, c.remove) << what;
        EXPECT_EQ(s.cdMode, c.cd) << what;
        EXPECT_EQ(s.title, c.title) << what;
    }
    SetIdentity(saved);
}

// The lookup against a pretend file system: the program folder "/prog/" holds "first.vek" and "my book.vek";
// "/docs/other book.vek" exists elsewhere.
TEST(StartLookup, FindsTheDocumentAndThePage)
{
    // "/docs/last.vek" is left out on purpose of this reading: the LastFile row still expects
    // OpenLast, so that answer does not depend on fileExists finding the file.
    const std::set<std::string> files = {"/prog/first.vek", "/prog/my book.vek", "/docs/other book.vek",
                                         "/prog/brochure.vek"};
    struct Case {
        const char *what;
        std::vector<std::string> args;
        bool cdIn;
        std::string firstVek, lastFile, atStartBlank;
        TStartDocument::Kind kind;
        std::string file, page;
        bool cdOut;
    };
    // Each row gives the arguments, the CD mode on entry, the folder's first .vek, LastFile and
    // AtStartBlank, then the expected kind, file, page address and CD mode. An empty first .vek
    // stands for a program folder without a document, and only then do LastFile and AtStartBlank
    // decide.
    const Case cases[] = {
        {"unquoted name with blanks, joined",
         {"/docs/other", "book.vek"},
         false,
         "/prog/first.vek",
         "",
         "",
         TStartDocument::Open,
         "/docs/other book.vek",
         "",
         false},
        {"a name beside the program",
         {"my", "book.vek"},
         false,
         "/prog/first.vek",
         "",
         "",
         TStartDocument::Open,
         "/prog/my book.vek",
         "",
         false},
        {"after a switch the rest names it",
         {"/INIT", "my", "book.vek"},
         false,
         "/prog/first.vek",
         "",
         "",
         TStartDocument::Open,
         "/prog/my book.vek",
         "",
         false},
        {"brochure.vek keeps CD mode",
         {"brochure.vek"},
         true,
         "/prog/first.vek",
         "",
         "",
         TStartDocument::Open,
         "/prog/brochure.vek",
         "",
         true},
        {"a missing name falls to the first .vek and clears CD mode",
         {"nothere.vek"},
         true,
         "/prog/first.vek",
         "",
         "",
         TStartDocument::Open,
         "/prog/first.vek",
         "",
         false},
        {"no arguments: first .vek, /PAGE needs a last argument",
         {},
         false,
         "/prog/first.vek",
         "",
         "",
         TStartDocument::Open,
         "/prog/first.vek",
         "",
         false},
        {"/page=12 as the only argument shows page 12 of the first .vek",
         {"/page=12"},
         false,
         "/prog/first.vek",
         "",
         "",
         TStartDocument::Open,
         "/prog/first.vek",
         "pellio:///prog/first.vek|12",
         false},
        // The switch joins the name: "my book.vek /PAGE=3" names no file, so the folder's first .vek shows page 3.
        {"a name argument and /PAGE",
         {"my", "book.vek", "/PAGE=3"},
         false,
         "/prog/first.vek",
         "",
         "",
         TStartDocument::Open,
         "/prog/first.vek",
         "pellio:///prog/first.vek|3",
         false},
        {"no document: LastFile",
         {},
         false,
         "",
         "/docs/last.vek",
         "",
         TStartDocument::OpenLast,
         "/docs/last.vek",
         "",
         false},
        {"no document, AtStartBlank 1: blank",
         {},
         false,
         "",
         "/docs/last.vek",
         "1",
         TStartDocument::Blank,
         "",
         "",
         false},
        {"no document, no LastFile: blank", {"gone.vek"}, false, "", "", "", TStartDocument::Blank, "", "", false},
    };
    for (const Case &c : cases) {
        TStartEnvironment env;
        env.programFolder = "/prog/";
        env.fileExists = [&](const std::string &p) { return files.count(p) > 0; };
        // Taken from the row and not from the file set, so a row can have an empty program folder
        // while the set stays the same for all.
        env.firstVekInFolder = [&] { return c.firstVek; };
        env.lastFile = c.lastFile;
        env.atStartBlank = c.atStartBlank;
        const TStartDocument d = LookupStartDocument(c.args, c.cdIn, env);
        EXPECT_EQ(d.kind, c.kind) << c.what;
        // The rows that expect Blank name no file, and for them whatever the result holds in its
        // file field is left unchecked.
        if (!c.file.empty()) {
            EXPECT_EQ(d.file, c.file) << c.what;
        }
        EXPECT_EQ(d.pageAddress, c.page) << c.what;
        EXPECT_EQ(d.cdMode, c.cdOut) << c.what;
    }
}

// The limit counts the page text alone, without "/PAGE=": of 200 sevens 127 remain after the bar.
// As the switch is the only argument, the page belongs to the folder's first .vek.
TEST(StartLookup, PageArgumentCutAt127Characters)
{
    TStartEnvironment env;
    env.programFolder = "/prog/";
    env.fileExists = [](const std::string &p) { return p == "/prog/a.vek"; };
    env.firstVekInFolder = [] { return std::string("/prog/a.vek"); };
    const TStartDocument d = LookupStartDocument({"/PAGE=" + std::string(200, '7')}, false, env);
    EXPECT_EQ(d.pageAddress, "pellio:///prog/a.vek|" + std::string(127, '7'));
}

TEST(StartLookup, FirstFileByMaskSkipsFoldersAndOtherFiles)
{
    const std::string root = testing_support::testRoot() + "/prog";
    // A folder whose name fits the mask; the first lookup must pass over it as well as over the
    // text file and come back empty.
    fs::create_directories(root + "/dir.vek");
    std::ofstream(root + "/notes.txt") << "x";
    EXPECT_EQ(FindFirstFileByMask(root + "/", "*.vek"), "");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // next lookup. Its capital extension still fits "*.vek", and the result keeps the spelling of
    // the disk.
    std::ofstream(root + "/Only.VEK") << "x";
    EXPECT_EQ(FindFirstFileByMask(root + "/", "*.vek"), root + "/Only.VEK");
    // An empty folder name and a folder that does not exist both give an empty result, not an
    // exception.
    EXPECT_EQ(FindFirstFileByMask("", "*.vek"), "");
    EXPECT_EQ(FindFirstFileByMask(root + "/missing/", "*.vek"), "");
}

// Each flag byte governs its own permission, and any value but 0 takes it away: 255 and 7 forbid
// just as 1 does.
TEST(Permissions, FlagsClearAllow)
{
    struct Case {
        unsigned char copyDisabled, printDisabled;
        bool copy, print;
    };
    const Case cases[] = {{0, 0, true, true}, {1, 0, false, true}, {0, 1, true, false}, {255, 7, false, false}};
    for (const Case &c : cases) {
        const TPermissions p = PermissionsFor(c.copyDisabled, c.printDisabled);
        EXPECT_EQ(p.copy, c.copy) << int(c.copyDisabled);
        EXPECT_EQ(p.print, c.print) << int(c.printDisabled);
    }
}

// The mode is worked out afresh for each document opened while the window has its menu: "open in full screen"
// after "full screen only" gives 2, not 3.
TEST(FullScreen, ModePerDocument)
{
    struct Case {
        bool open, only, menu;
        int current, expected;
    };
    // With a menu the mode is 2 for "open" plus 1 for "only", whatever the current mode was: both
    // give 3, and neither gives 0 even after 3. Without a menu the current mode is returned, so
    // both flags with current 2 give 2.
    const Case cases[] = {
        {false, false, true, 0, 0}, {false, true, true, 0, 1},   {true, false, true, 0, 2},
        {true, true, true, 0, 3},   {true, false, true, 1, 2},   // after a full-screen-only document
        {false, false, true, 3, 0}, {false, false, false, 2, 2}, // without a menu the mode stays
        {true, true, false, 2, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FullScreenModeFor(c.open, c.only, c.menu, c.current), c.expected)
            << c.open << c.only << c.menu << c.current;
}

// The looks are chained, each worked out from an earlier one, to show what a mode changes. Mode 1
// takes only the frame away and maximizes, modes 2 and 3 also hide menu, tool bars and status bar,
// and mode 4 undoes all of it.
TEST(FullScreen, WindowLooksAndResize)
{
    const TWindowLook normal;
    const TWindowLook only = WindowLookFor(1, normal);
    EXPECT_TRUE(only.menu && only.toolbars && only.statusBar && only.frameless && only.maximized);
    const TWindowLook full = WindowLookFor(2, normal);
    EXPECT_FALSE(full.menu || full.toolbars || full.statusBar);
    EXPECT_TRUE(full.frameless && full.maximized);
    // Starts from the look of mode 1, where the bars still show, so hiding them must come from
    // mode 3 itself.
    const TWindowLook both = WindowLookFor(3, only);
    EXPECT_FALSE(both.menu || both.toolbars || both.statusBar);
    // The look passed in has its bars hidden, so mode 4 has to turn them on again and cannot just
    // carry them over.
    const TWindowLook back = WindowLookFor(4, both);
    EXPECT_TRUE(back.menu && back.toolbars && back.statusBar && !back.frameless && !back.maximized);

    // Modes 1 and 3 give no step with the flags tried here. In mode 2 the flag chooses between 2
    // and 4, and mode 0 without the flag gives 4.
    EXPECT_FALSE(ResizeStep(1, true));
    EXPECT_FALSE(ResizeStep(3, false));
    EXPECT_EQ(ResizeStep(2, true), 2);
    EXPECT_EQ(ResizeStep(2, false), 4);
    EXPECT_EQ(ResizeStep(0, false), 4);
}

// Outside CD mode the caption begins with the file's name without its folders; in CD mode neither
// the file nor the site appears.
TEST(Caption, CdModeShowsTheTitleAlone)
{
    EXPECT_EQ(ReaderCaption("/a/b/book.vek", false, "Glassleaf"), "book.vek - Glassleaf - www.corvane.example");
    EXPECT_EQ(ReaderCaption("/a/b/book.vek", true, "Glassleaf"), "Glassleaf");
}

// Going back and then to a new page inserts it after the current entry; the pages ahead stay.
TEST(History, BackThenALinkInsertsAfterTheCurrentEntry)
{
    THistory h;
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    // Record gives the index of the entry and GoTo makes it the current one, so a visit takes both
    // calls, in this order.
    for (const char *a : {"A", "B", "C"})
        ASSERT_TRUE(h.GoTo(h.Record(a)));
    EXPECT_EQ(h.Record("C"), -1) << "the page shown again is not recorded twice";
    ASSERT_TRUE(h.GoTo(h.Current() - 1)); // back to B
    EXPECT_TRUE(h.CanGoBack());
    EXPECT_TRUE(h.CanGoForward());
    // The comparison is with the current entry, not the last: B is refused here although C still
    // stands after it.
    EXPECT_EQ(h.Record("B"), -1);
    // B is at index 1, so D goes in at 2 and C moves to 3.
    ASSERT_TRUE(h.GoTo(h.Record("D")));
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"A", "B", "D", "C"}));
    EXPECT_EQ(h.Current(), 2);
    // With four entries the valid indexes are 0 to 3. A refused move returns false and leaves the
    // current entry at 2.
    EXPECT_FALSE(h.GoTo(4));
    EXPECT_FALSE(h.GoTo(-1));
    EXPECT_EQ(h.Current(), 2);
}

TEST(NeedHelpMacro, ParseTable)
{
    // A string built from a count and a char cannot repeat "д", which takes two bytes in UTF-8.
    const auto repeated = [](const std::string &piece, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += piece;
        return text;
    };
    struct Case {
        std::string macro;
        std::optional<std::string> address;
    };
    // The command word, "show" or "Visualizza", needs a blank and an address after it, and its
    // case does not matter. Only the first line is read, so a leading line break leaves nothing to
    // parse. The address is cut at 127 characters, not bytes: 130 of "д" become 127, which is 254
    // bytes.
    const Case cases[] = {
        {"show doc.vek|3", "pellio://doc.vek|3"},
        {"SHOW doc.vek|3\r\nshow other.vek|1", "pellio://doc.vek|3"},
        {"Visualizza doc.vek|2", "pellio://doc.vek|2"},
        {"show", std::nullopt},
        {"showdoc.vek|3", std::nullopt},
        {"open doc.vek|3", std::nullopt},
        {"", std::nullopt},
        {"\nshow doc.vek|3", std::nullopt},
        {"show " + std::string(130, 'x'), "pellio://" + std::string(127, 'x')},
        {"show " + repeated("д", 130), "pellio://" + repeated("д", 127)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseNeedHelpMacro(c.macro), c.address) << c.macro;
}

TEST(Drop, OnlyAFirstVekFileOpens)
{
    EXPECT_EQ(DroppedDocument({"/a/b.VEK", "/a/c.vek"}), "/a/b.VEK");
    EXPECT_EQ(DroppedDocument({"/a/b.txt", "/a/c.vek"}), "");
    EXPECT_EQ(DroppedDocument({}), "");
}
