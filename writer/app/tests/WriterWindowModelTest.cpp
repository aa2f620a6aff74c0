// The writer window's decisions without a window: start arguments, option values, the save reminder on the test
// clock, recent files in the option store, save routes and names, the export prefix, link actions and the plans of
// program links.
#include "document/uVekset.h"
#include "foundation/uOptionStore.h"
#include "platform/Registry.h"
#include "platform/Timer.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterWindowModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace writerapp;
namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;

namespace {

// Arguments that are not keywords are joined with one space, so a path with spaces that reaches
// the program in pieces becomes one name again: "/home/a/my" and "book.vek" give "/home/a/my
// book.vek". An empty argument ends the name, which is why "/PRINT", "a", "", "b" opens "a".
// Keywords match in either case.
TEST(StartArgs, KeywordsAndDocumentNames)
{
    struct Case {
        std::vector<std::string> args;
        std::string document;
        int action;
        bool help, demo;
    };
    // A leading slash does not make a keyword, because absolute paths start with one too. "/tmp"
    // alone is a document name, while "/other" before "x.vek" is dropped and sets no action, so
    // changes to the parsing must keep both results.
    const Case cases[] = {
        {{}, "", 0, false, false},
        {{""}, "", 0, false, false},
        {{"/home/a/book.vek"}, "/home/a/book.vek", 0, false, false},
        {{"/home/a/my", "book.vek"}, "/home/a/my book.vek", 0, false, false},
        {{"/PRINT", "/home/a/my", "book.vek"}, "/home/a/my book.vek", 1, false, false},
        {{"/print", "/b.vek"}, "/b.vek", 1, false, false},
        {{"/pPellio", "/b.vek"}, "/b.vek", 2, false, false},
        {{"/PFTP"}, "", 3, false, false},
        {{"/HELP"}, "", 0, true, false},
        {{"/init"}, "", 0, false, true},
        {{"/other", "x.vek"}, "x.vek", 0, false, false},
        {{"/PRINT", "a", "", "b"}, "a", 1, false, false},
        {{"/tmp"}, "/tmp", 0, false, false},
    };
    for (const Case &c : cases) {
        // The first case has no arguments at all, so args[0] may be read only after the empty
        // check.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        const TStartArgs got = ParseStartArgs(c.args);
        EXPECT_EQ(got.documentName, c.document);
        EXPECT_EQ(got.nextActionCode, c.action);
        EXPECT_EQ(got.helpMode, c.help);
        EXPECT_EQ(got.playDemo, c.demo);
    }
}

// Option values are text from the store, so each conversion must give a usable result for empty or
// malformed input instead of failing.
TEST(Options, FormLimReminderAndLibrary)
{
    // Three is both the lower bound and the fallback: "2" and "-4" are raised to 3, and text that
    // is not wholly a number gives 3 as well. "7 " with its trailing space counts as malformed, so
    // it gives 3 and not 7.
    for (auto [text, lim] : std::vector<std::pair<std::string, int>>{
             {"2", 3}, {"x", 3}, {"10", 10}, {"", 3}, {"-4", 3}, {"3", 3}, {"7 ", 3}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FormLimFrom(text), lim);
    }
    struct Reminder {
        std::string promem, time;
        int ms;
    };
    // The time is in minutes and the result in milliseconds: "10" gives 10 * 60000 = 600000. An
    // empty or unreadable time falls back to five minutes, 300000, but a readable "0" gives 0, the
    // same value as a reminder switched off.
    for (const Reminder &r : {Reminder{"1", "10", 600000}, Reminder{"1", "", 300000}, Reminder{"1", "x", 300000},
                              Reminder{"0", "10", 0}, Reminder{"", "10", 0}, Reminder{"1", "0", 0}}) {
        SCOPED_TRACE(r.promem + "/" + r.time);
        EXPECT_EQ(SaveReminderInterval(r.promem, r.time), r.ms);
    }
    // A stored library path is kept only when it ends in the .cus extension, in any case.
    // "/lib/cus" has no dot, so it is no extension and the default under the program folder is
    // used.
    const std::string home = "/prog/";
    EXPECT_EQ(DefaultLibPath("/lib/mine.CUS", home), "/lib/mine.CUS");
    EXPECT_EQ(DefaultLibPath("/lib/mine.vek", home), "/prog/Custom/default.cus");
    EXPECT_EQ(DefaultLibPath("", home), "/prog/Custom/default.cus");
    EXPECT_EQ(DefaultLibPath("/lib/cus", home), "/prog/Custom/default.cus");
}

// Every ten minutes while the document is modified, on the test clock; a native save starts the countdown again.
TEST(SaveReminder, AsksOnlyWhenDueReadyAndModified)
{
    // Time stands still on the manual clock until Advance moves it. The switch comes before the
    // reminder is loaded, so that its countdown runs on this clock and the test waits for nothing.
    plat::services().Get<plat::TimerDriver>().SetManual(true);
    auto &clock = plat::services().Get<plat::TimerDriver>();
    ScriptedPrompter prompts;
    TSaveReminder reminder;
    bool modified = true, ready = true;
    int saves = 0;
    // The callbacks capture the locals by reference, so changing ready or modified later in the
    // test changes what the reminder sees at its next due time.
    reminder.CanRemind = [&] { return ready; };
    reminder.IsModified = [&] { return modified; };
    reminder.Save = [&] { ++saves; };
    reminder.Load("1", "10");
    ASSERT_TRUE(reminder.Enabled());

    // One millisecond short of the ten minutes nothing may be asked; the single millisecond added
    // below makes the question due.
    clock.Advance(600000 - 1);
    EXPECT_TRUE(prompts.seen().empty());
    // The answer has to be scripted before the clock moves, because the question is asked from
    // within Advance.
    prompts.expectMessage("Remember: do you want to save?", plat::IdYes);
    clock.Advance(1);
    EXPECT_EQ(saves, 1);

    // Answering No saves nothing and does not stop the reminder: the question came back after
    // another full period, and saves stays at 1.
    prompts.expectMessage("Remember: do you want to save?", plat::IdNo);
    clock.Advance(600000);
    EXPECT_EQ(saves, 1);

    // Two full periods pass here, the first with an unmodified document and the second with a
    // modified one while the window is not ready. Neither adds to the two questions already seen.
    modified = false;
    clock.Advance(600000);
    ready = false;
    modified = true;
    clock.Advance(600000);
    EXPECT_EQ(prompts.seen().size(), 2u) << "unmodified or busy: no question";

    // Five minutes, a restart and five more minutes make ten since the last due time but only five
    // since the restart, so nothing is asked yet. The question comes after the next five minutes.
    ready = true;
    clock.Advance(300000);
    reminder.Restart();
    clock.Advance(300000);
    EXPECT_EQ(prompts.seen().size(), 2u) << "the save restarted the countdown";
    prompts.expectMessage("Remember: do you want to save?", plat::IdNo);
    clock.Advance(300000);
    EXPECT_TRUE(prompts.finished());

    reminder.Load("0", "10");
    EXPECT_FALSE(reminder.Enabled());
}

// The list holds at most five names with the newest last. Adding a name that is already there
// moves it to the end and drops nothing; adding a new name to a full list drops the first.
TEST(RecentFiles, FiveEntriesOldestFirstComparedExactly)
{
    TRecentFiles recent;
    for (const char *p : {"/a.vek", "/b.vek", "/c.vek", "/d.vek", "/e.vek"})
        recent.Add(p);
    // "/b.vek" moves from second place to last, so "/a.vek" is still the oldest and is the one
    // that "/f.vek" pushes out below.
    recent.Add("/b.vek");
    EXPECT_EQ(recent.Items(), (std::vector<std::string>{"/a.vek", "/c.vek", "/d.vek", "/e.vek", "/b.vek"}));
    recent.Add("/f.vek");
    EXPECT_EQ(recent.Items(), (std::vector<std::string>{"/c.vek", "/d.vek", "/e.vek", "/b.vek", "/f.vek"}));
    // Treated as a new file, "/F.vek" pushes out "/c.vek" and leaves d, e, b, f, F, which puts
    // "/f.vek" at index 3. Removing "/d.vek" then leaves four.
    recent.Add("/F.vek");
    EXPECT_EQ(recent.Items().back(), "/F.vek");
    EXPECT_EQ(recent.Items()[3], "/f.vek") << "a name differing in case is another file";
    EXPECT_FALSE(recent.Remove("/C.VEK"));
    EXPECT_TRUE(recent.Remove("/d.vek"));
    EXPECT_EQ(recent.Items().size(), 4u);
}

// A shorter list saved over a longer one leaves no stale value behind, so a removed file does not come back.
TEST(RecentFiles, SavingAShorterListDeletesTheValuesBeyondIt)
{
    // Five names fill the values "0" to "4". After two removals the second save writes only "0" to
    // "2", so it also has to empty "3" and "4".
    TRecentFiles recent;
    for (const char *p : {"/a.vek", "/b.vek", "/c.vek", "/d.vek", "/e.vek"})
        recent.Add(p);
    recent.Save();
    recent.Remove("/b.vek");
    recent.Remove("/e.vek");
    recent.Save();
    EXPECT_EQ(ReadWriterKey("RecentFile", "3"), "");
    EXPECT_EQ(ReadWriterKey("RecentFile", "4"), "");
    // A second object reads the list back, so the check rests on what the store holds and not on
    // the first object's memory.
    TRecentFiles again;
    again.Load();
    EXPECT_EQ(again.Items(), (std::vector<std::string>{"/a.vek", "/c.vek", "/d.vek"}));
}

TEST(SaveNames, RoutesNamesAndPrefixes)
{
    struct Route {
        std::string file;
        int type;
        SaveRoute route;
    };
    // The extension decides first: .vek is native and .txt, .c, .pas, .asc and .ini are text in
    // either case, whatever type comes with them here. The type matters for .htm, where 1 saves
    // natively and 2 or -1 exports. A name without an extension, given type 1, is native.
    for (const Route &r : {Route{"/d/a.vek", -1, SaveRoute::Native}, Route{"/d/a.VEK", 2, SaveRoute::Native},
                           Route{"/d/a.txt", 1, SaveRoute::Text}, Route{"/d/a.C", -1, SaveRoute::Text},
                           Route{"/d/a.pas", 1, SaveRoute::Text}, Route{"/d/a.asc", 2, SaveRoute::Text},
                           Route{"/d/a.ini", 1, SaveRoute::Text}, Route{"/d/a.htm", 1, SaveRoute::Native},
                           Route{"/d/a.htm", 2, SaveRoute::Export}, Route{"/d/a.htm", -1, SaveRoute::Export},
                           Route{"/d/a.rtf", -1, SaveRoute::Export}, Route{"/d/a", 1, SaveRoute::Native}}) {
        SCOPED_TRACE(r.file + " " + std::to_string(r.type));
        EXPECT_EQ(RouteFor(r.file, r.type), r.route);
    }
    // Only a document that already has a .vek name can be saved in place. One opened from a text,
    // rtf or htm file asks for a name first, so a plain save does not write native data over the
    // imported file.
    for (auto [name, needs] : std::vector<std::pair<std::string, bool>>{{"Untitled", true},
                                                                        {"", true},
                                                                        {"/d/a.vek", false},
                                                                        {"/d/imported.txt", true},
                                                                        {"/d/imported.rtf", true},
                                                                        {"/d/page.htm", true}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SaveNeedsSaveAs(name), needs);
    }
    // The mark goes before the last dot, so the other dots of "my.book.vek" stay part of the name
    // and the copy keeps its extension.
    EXPECT_EQ(EmergencyName("/d/book.vek"), "/d/book-(EmergencySaving).vek");
    EXPECT_EQ(EmergencyName("/d/my.book.vek"), "/d/my.book-(EmergencySaving).vek");
    // Only the control character changes in these names: the tab in "tab\there" becomes an
    // underscore. Spaces, punctuation such as "<" and "?", and the bytes of UTF-8 letters pass
    // through, so a test on bytes must not take those at 0x80 and above for control characters.
    EXPECT_EQ(SafeTargetName("/my dir/my book.vek"), "/my dir/my book.vek");
    EXPECT_EQ(SafeTargetName("/d/a<b>=c?.vek"), "/d/a<b>=c?.vek");
    EXPECT_EQ(SafeTargetName("/d/\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0 \xe6\x9b\xb8.vek"),
              "/d/\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0 \xe6\x9b\xb8.vek")
        << "non-Latin letters stay";
    EXPECT_EQ(SafeTargetName("/d/tab\there.vek"), "/d/tab_here.vek");
    EXPECT_EQ(SafeTargetName("/d/plain.vek"), "/d/plain.vek");
    // The prefix is the file name without its last extension, in lower case, with spaces as
    // underscores, cut to 16 characters: the 20 letters a to t end at p. The result is in
    // Windows-1252, so the two UTF-8 bytes of ó become the one byte F3. The letter d is written as
    // \x64 because a plain d after a hex escape would be read as part of it.
    for (auto [file, prefix] : std::vector<std::pair<std::string, std::string>>{
             {"/d/My Book.vek", "my_book"},
             {"/d/abcdefghijklmnopqrst.vek", "abcdefghijklmnop"},
             {"/d/short.vek", "short"},
             {"/d/a.b.vek", "a.b"},
             {"/d/ABCDEFGHIJKLM.vek", "abcdefghijklm"},
             // Мой сад: no letter Windows-1252 holds, no prefix
             {"/d/\xD0\x9C\xD0\xBE\xD0\xB9 \xD1\x81\xD0\xB0\xD0\xB4.vek", ""},
             // Łódź nocą: the letters it holds
             {"/d/\xC5\x81\xC3\xB3\x64\xC5\xBA noc\xC4\x85.vek", "\xF3\x64_noc"}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ExportPrefixFor(file), prefix);
    }
    // The caption shows the file name without its folder; the flag adds "[example]" straight after
    // the name.
    EXPECT_EQ(DocumentCaption("/d/book.vek", false, "Quillmere"),
              std::string("book.vek - Quillmere - ") + WebAddress + " - ");
    EXPECT_EQ(DocumentCaption("/d/index.vek", true, "Quillmere"),
              std::string("index.vek [example] - Quillmere - ") + WebAddress + " - ");
}

// The copy a program ended from outside writes its changes to: beside the document, native, never over a file.
TEST(SaveNames, EndingCopyReplacesNoFile)
{
    struct Case {
        std::string document;
        std::vector<std::string> taken;
        std::string copy;
    };
    // Numbering starts at (2), since the first copy has no number. The extension keeps its case
    // when it is native, an imported .rtf is copied as .vek, and a document without a file gets
    // "Untitled" in the given documents folder.
    for (const Case &c : std::vector<Case>{
             {"/d/book.vek", {}, "/d/book-(EmergencySaving).vek"},
             {"/d/Book.VEK", {}, "/d/Book-(EmergencySaving).VEK"},
             {"/d/book.vek",
              {"/d/book-(EmergencySaving).vek", "/d/book-(EmergencySaving) (2).vek"},
              "/d/book-(EmergencySaving) (3).vek"},
             {"/d/imported.rtf", {}, "/d/imported-(EmergencySaving).vek"},
             {"Untitled", {}, "/home/u/Documents/Untitled-(EmergencySaving).vek"},
             {"", {"/home/u/Documents/Untitled-(EmergencySaving).vek"},
              "/home/u/Documents/Untitled-(EmergencySaving) (2).vek"},
         }) {
        SCOPED_TRACE(c.document);
        // The name check is passed in, so this case needs no files on disk: a name is taken when
        // the case lists it.
        const auto taken = [&c](const std::string &path) {
            return std::find(c.taken.begin(), c.taken.end(), path) != c.taken.end();
        };
        EXPECT_EQ(EndingCopyName(c.document, "/home/u/Documents", taken), c.copy);
    }
}

// The ending copy saved by the document's own save as a new file, with a file made at a name after that name was
// found free and before the save's final step (the seam: the save of each name first makes the files of the case
// made "meanwhile"): no such file is replaced, and the copy takes the next number.
TEST(SaveNames, AnEndingCopyTakesTheNextNameWhenOneIsMadeBeforeItsFinalStep)
{
    const std::string dir = testing_support::testRoot() + "/ending";
    const std::string base = dir + "/book-(EmergencySaving)", two = base + " (2).vek", three = base + " (3).vek";
    struct Case {
        std::vector<std::string> before, meanwhile;
        std::string copy;
    };
    // In the third case the plain name is already on disk, so (2) is the first one tried. It is
    // made just before the save, the save reports it taken, and the copy ends up as (3).
    const Case cases[] = {
        {{}, {}, base + ".vek"},
        {{}, {base + ".vek"}, two},
        {{base + ".vek"}, {two}, three},
        {{}, {base + ".vek", two}, three},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copy);
        // All cases share one folder, so it is emptied first; files left from the case before
        // would shift the numbers and the file count.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto put = [](const std::string &file) { std::ofstream(file, std::ios::binary) << "someone else's"; };
        for (const std::string &file : c.before)
            put(file);
        TVekset doc;
        doc.Header().setTitle("Changed");
        std::vector<std::string> tried;
        // "/nowhere" stands for the documents folder and is not used, because the document has a
        // folder of its own. The check looks at the link itself through symlink_status, so a link
        // whose target is gone still counts as a taken name.
        const EndingCopy made = WriteEndingCopy(
            dir + "/book.vek", "/nowhere",
            [](const std::string &path) { return fs::exists(fs::symlink_status(path)); },
            [&](const std::string &name) {
                tried.push_back(name);
                // The file is made after the name was found free and before SaveAsNewFile runs. In
                // that gap a check alone is not enough, so the save itself must refuse to replace
                // a file.
                if (std::find(c.meanwhile.begin(), c.meanwhile.end(), name) != c.meanwhile.end())
                    put(name);
                // NameTaken must stay distinct from Failed: it is the result that makes
                // WriteEndingCopy go on to the next number.
                switch (TVeksetEditor(doc).SaveAsNewFile(name)) {
                case TVeksetEditor::NewFile::Saved: return CopyWrite::Written;
                case TVeksetEditor::NewFile::NameTaken: return CopyWrite::NameTaken;
                case TVeksetEditor::NewFile::Failed: break;
                }
                return CopyWrite::Failed;
            });
        EXPECT_EQ(made.outcome, CopyWrite::Written);
        EXPECT_EQ(made.name, c.copy);
        // Each name lost in the gap costs one try, and the last try succeeds. Names that the check
        // finds taken do not reach the save, so the files made before are not counted.
        EXPECT_EQ(tried.size(), c.meanwhile.size() + 1);
        std::size_t files = 0;
        for (const auto &entry : fs::directory_iterator(dir)) {
            ++files;
            // Every file other than the copy must still hold its first content, which shows that
            // nothing was overwritten along the way.
            if (entry.path() != c.copy) {
                std::ifstream in(entry.path(), std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's") << entry.path();
            }
        }
        EXPECT_EQ(files, c.before.size() + c.meanwhile.size() + 1) << "no temporary left";
        // Loading the copy shows that it is a complete native document with the changed title, not
        // merely a file at the right name.
        TVekset read;
        ASSERT_TRUE(read.LoadFromFile(c.copy));
        EXPECT_EQ(read.Header().title(), "Changed");
    }
}

TEST(Links, ActionsByKindAndMode)
{
    struct Kind {
        int kind;
        bool readOnly, pageView;
        LinkAction action;
    };
    // Kind 11 acts only when the window is read-only and shows a page; with either condition
    // missing the click does nothing. Kind 5 has no action of its own and is reported as
    // unsupported, which is different from Nothing.
    for (const Kind &k :
         {Kind{0, true, false, LinkAction::ObjectLink}, Kind{1, false, false, LinkAction::ObjectLink},
          Kind{2, true, false, LinkAction::Nothing}, Kind{3, true, false, LinkAction::ObjectLink},
          Kind{10, false, false, LinkAction::SpecialLink}, Kind{11, true, true, LinkAction::PageOwnSpecialLink},
          Kind{11, false, true, LinkAction::Nothing}, Kind{11, true, false, LinkAction::Nothing},
          Kind{5, true, false, LinkAction::Unsupported}}) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(ActionForLink(k.kind, k.readOnly, k.pageView), k.action);
    }
    struct Special {
        TSpecialLinkState s;
        SpecialAction action;
    };
    // Sets the three fields that most cases differ in and leaves the rest at the struct's
    // defaults. The cases added after the table change one of those other fields each.
    const auto st = [](int kind, int mode, bool readOnly) {
        TSpecialLinkState s;
        s.kind = kind;
        s.mode = mode;
        s.readOnly = readOnly;
        return s;
    };
    // For kind 1 the mode picks where the target is shown, but only in a read-only window: while
    // editing, mode 3 is followed as a plain link. Mode 6 goes to its anchor either way. Kind 6 is
    // the reverse, acting only while editing.
    std::vector<Special> cases = {
        {st(1, 0, true), SpecialAction::ShowInClicked},
        {st(1, 1, true), SpecialAction::ShowInNamed},
        {st(1, 2, true), SpecialAction::ShowInSeparate},
        {st(1, 3, true), SpecialAction::ShowInNew},
        {st(1, 4, true), SpecialAction::ShowInPopup},
        {st(1, 5, true), SpecialAction::FollowAsLink},
        {st(1, 6, true), SpecialAction::GotoAnchor},
        {st(1, 3, false), SpecialAction::FollowAsLink},
        {st(1, 6, false), SpecialAction::GotoAnchor},
        {st(3, 0, true), SpecialAction::KeywordSearch},
        {st(4, 0, true), SpecialAction::PreviousInOrder},
        {st(5, 0, true), SpecialAction::NextInOrder},
        {st(6, 0, true), SpecialAction::None},
        {st(6, 0, false), SpecialAction::AutoImport},
        {st(2, 0, true), SpecialAction::CloseWindow},
    };
    // An anchor of -2 turns the closing link of kind 2 into one that hides the main window.
    Special hide{st(2, 0, true), SpecialAction::HideMainWindow};
    hide.s.anchor = -2;
    cases.push_back(hide);
    // Without a target there is nothing to show in a new window, so mode 3 does nothing. Mode 6
    // still works without one, as the next case shows, so the target check must not come before
    // the anchor case.
    Special noTarget{st(1, 3, true), SpecialAction::None};
    noTarget.s.hasTarget = false;
    cases.push_back(noTarget);
    Special anchorOnly{st(1, 6, true), SpecialAction::GotoAnchor};
    anchorOnly.s.hasTarget = false;
    cases.push_back(anchorOnly);
    Special popupNoBox{st(1, 4, true), SpecialAction::None};
    popupNoBox.s.hasBox = false;
    cases.push_back(popupNoBox);
    // With unsaved changes on the page the answer is to ask about saving, in place of the new
    // window that mode 3 would otherwise give.
    Special modified{st(1, 3, true), SpecialAction::AskSavePage};
    modified.s.pageModified = true;
    cases.push_back(modified);
    Special otherFrameSet{st(1, 0, true), SpecialAction::None};
    otherFrameSet.s.clickedIsEditor = false;
    cases.push_back(otherFrameSet);
    for (const Special &c : cases) {
        SCOPED_TRACE(std::to_string(c.s.kind) + "/" + std::to_string(c.s.mode) + (c.s.readOnly ? " ro" : " edit"));
        EXPECT_EQ(ActionForSpecial(c.s), c.action);
    }
    // The answer depends on the scheme, compared without regard to case. Web, ftp and mail
    // addresses give true; file URLs, bare paths and script URLs give false.
    for (auto [address, safe] : std::vector<std::pair<std::string, bool>>{{"http://x.org", true},
                                                                          {"HTTPS://x.org", true},
                                                                          {"ftp://x.org/f", true},
                                                                          {"mailto:a@b.c", true},
                                                                          {"file:///etc/passwd", false},
                                                                          {"/home/a/run.sh", false},
                                                                          {"javascript:alert(1)", false}}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(IsSafeAddress(address), safe);
    }
}

TEST(Links, ProgramLinkPlans)
{
    const std::string folder = testing_support::testRoot() + "/docs/";
    std::filesystem::create_directories(folder);
    const std::string script = folder + "tool.sh";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its permissions change. The execute permission makes "run:tool.sh" a program to
    // start, while notes.txt beside it is opened through the shell.
    std::ofstream(script) << "#!/bin/sh\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::ofstream(folder + "notes.txt") << "notes";
    // An empty result means that the registry has no such value; only one path is known here.
    const auto registry = [](const std::string &path) {
        return path == "\\SOFTWARE\\Maker\\App\\Path" ? std::string("/opt/app/bin/app") : std::string();
    };
    // Dropping eight characters removes "cddrive:" and keeps the path on the disc.
    const auto cd = [](const std::string &t) { return "/media/cd/" + t.substr(8); };
    struct Case {
        std::string address;
        TProgramLinkPlan::Kind kind;
        std::string target;
        std::vector<std::string> arguments;
        std::string params;
        bool ask, info;
    };
    using P = TProgramLinkPlan;
    // The target is relative to the document's folder unless it is absolute, and backslashes
    // become slashes. Text after "?" is passed as one argument, not split at the space.
    // "setup.exe" is not on disk and is still planned as a start. An unknown registry path gives a
    // message and no question, and a spreadsheet's parameter file takes its extension.
    const Case cases[] = {
        {"run:notes.txt", P::ShellOpen, folder + "notes.txt", {}, "", true, false},
        {"run:tool.sh", P::Start, script, {}, "", true, false},
        {"run:setup.exe", P::Start, folder + "setup.exe", {}, "", true, false},
        {"run:cddrive:pics\\a.jpg", P::ShellOpen, "/media/cd/pics/a.jpg", {}, "", true, false},
        {"run:/srv/doc.pdf", P::ShellOpen, "/srv/doc.pdf", {}, "", true, false},
        {"prog:\\SOFTWARE\\Maker\\App\\Path?mode=1 x",
         P::Start,
         "/opt/app/bin/app",
         {"mode=1 x"},
         "params.txt",
         true,
         false},
        {"prog:\\SOFTWARE\\Nobody\\Path", P::OpenParamsFile, "", {}, "params.txt", false, true},
        {"prog:bin\\viewer", P::Start, folder + "bin/viewer", {}, "params.txt", true, false},
        {"prog:sheet.xls", P::OpenParamsFile, "params.xls", {}, "params.xls", true, false},
        {"mailto:a@b.c", P::Nothing, "", {}, "", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const P plan = PlanProgramLink(c.address, folder, registry, cd);
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.target, c.target);
        EXPECT_EQ(plan.arguments, c.arguments);
        EXPECT_EQ(plan.paramsName, c.params);
        EXPECT_EQ(plan.ask, c.ask);
        // Only the presence of a message is compared, so its wording can change without touching
        // this table.
        EXPECT_EQ(!plan.info.empty(), c.info);
    }
}

// The flag is false while the command runs, and the last callback runs after each of the three
// outcomes: success, silent abort and another exception. That is why done ends at 3.
TEST(CommandWrapper, RestoresReadyAndCatchesOnlyTheSilentAbort)
{
    bool ready = true;
    int done = 0;
    EXPECT_TRUE(RunCommand(
        ready, [&] { EXPECT_FALSE(ready); }, [&] { ++done; }));
    EXPECT_TRUE(ready);
    // A silent abort ends the command without an error: it is caught and shows only as the false
    // result. Other exceptions pass on to the caller, but after the flag is restored.
    EXPECT_FALSE(RunCommand(
        ready, [] { throw ESilentAbort(); }, [&] { ++done; }));
    EXPECT_TRUE(ready);
    EXPECT_THROW(RunCommand(
                     ready, [] { throw std::runtime_error("x"); }, [&] { ++done; }),
                 std::runtime_error);
    EXPECT_TRUE(ready);
    EXPECT_EQ(done, 3);
    // A command inside a command leaves Ready cleared for the outer one.
    RunCommand(ready, [&] {
        // The inner call must put back the value it found, false here, and not simply set true;
        // otherwise the window would count as ready while the outer command is still running.
        RunCommand(ready, [] {});
        EXPECT_FALSE(ready);
    });
    EXPECT_TRUE(ready);
}

// The publishing settings are written on a first run only: a section with settings of its own keeps them.
TEST(FirstRun, PublishingDefaultsNeverOverwriteSettings)
{
    WritePublishingDefaults();
    struct Case {
        const char *section, *name, *value;
    };
    for (const Case &c : {Case{"pellionet", "numConfTot", "1"}, Case{"pellionet\\0", "pellioCGI", "pelliod.dll"},
                          Case{"pellionet\\0", "pellioBaseDir2", "/scripts/cgi-pellio/"},
                          Case{"pellionet\\0", "server", PublishingHost}, Case{"ftpnet", "numSelectedConf2", "0"},
                          Case{"ftpnet\\0", "port", "21"}, Case{"ftpnet\\0", "user", "anonymous"},
                          Case{"ftpnet\\0", "server", PublishingFtpHost}}) {
        SCOPED_TRACE(std::string(c.section) + " " + c.name);
        EXPECT_EQ(ReadWriterKey(c.section, c.name), c.value);
    }

    // The count in "numConfTot" decides whether a section has settings. The first section gets a
    // changed server and an emptied count, so the second call writes its defaults again; the other
    // has a count of 2 and keeps its changed port.
    WriteWriterKey("pellionet\\0", "server", "mine.example");
    WriteWriterKey("ftpnet", "numConfTot", "2");
    WriteWriterKey("ftpnet\\0", "port", "2121");
    WriteWriterKey("pellionet", "numConfTot", "");
    WritePublishingDefaults();
    EXPECT_EQ(ReadWriterKey("pellionet\\0", "server"), PublishingHost) << "an empty count: written again";
    EXPECT_EQ(ReadWriterKey("ftpnet\\0", "port"), "2121") << "a count of its own: left alone";
    EXPECT_EQ(ReadWriterKey("ftpnet", "numConfTot"), "2");
}

TEST(FirstRun, ExamplesIndexIsTheFirstOneThatExists)
{
    const std::string program = testing_support::testRoot() + "/prog/";
    std::filesystem::create_directories(program + "es_vek");
    EXPECT_EQ(ExamplesIndexPath(program), program + "es_vek/index.vek") << "none exists: the plain index";
    // The files are made from the less preferred to the more preferred. With both on disk in the
    // second round, "indexE.vek" must win over "quick_indexE.vek"; in the other order the second
    // file would change nothing and the loop would fail.
    for (const char *name : {"quick_indexE.vek", "indexE.vek"}) {
        std::ofstream(program + "es_vek/" + name) << "x";
        EXPECT_EQ(ExamplesIndexPath(program), program + "es_vek/" + name);
    }
}

// A word processor that answers as told and counts the questions.
class FakeProcessor : public TWordProcessor {
public:
    bool connects = true;
    int connectCalls = 0;
    bool Connect() override
    {
        // Failed attempts count too, so the test can tell a remembered "not installed" from a new
        // attempt.
        ++connectCalls;
        return connects;
    }
};

TEST(WordProcessor, DetectedOncePerRun)
{
    struct Case {
        const char *name;
        bool connects, help;
        int kind;
        const char *stored; // "LastDetWordN" afterwards
    };
    // The kind is -10 before any detection, 0 when nothing answers and above 0 when a processor is
    // found. Help mode leaves it at -10 and stores nothing, even though this processor would
    // connect.
    for (const Case &c : {Case{"found", true, false, 2, "2"}, Case{"not installed", false, false, 0, "0"},
                          Case{"help mode", true, true, -10, ""}}) {
        SCOPED_TRACE(c.name);
        // The option and the service outlast a single case, so both are reset here; otherwise the
        // result of the case before would be taken as already detected.
        WriteOption("LastDetWordN", "");
        auto &part = plat::services().Get<WordAutomationService>();
        part.Kind = -10;
        auto fake = std::make_unique<FakeProcessor>();
        // The reference is taken before ownership moves to the service, so the test can go on
        // reading the counter while the service holds the object.
        FakeProcessor &processor = *fake;
        processor.connects = c.connects;
        part.Processor = std::move(fake);

        EXPECT_EQ(DetectWordAutomation(c.help), c.kind > 0);
        EXPECT_EQ(part.Kind, c.kind);
        EXPECT_EQ(ReadOption("LastDetWordN"), c.stored);
        // Detected or not, the next call asks nothing.
        const int calls = processor.connectCalls;
        // After a real detection the stored kind answers, even when it is 0, and the counter
        // stands still. After help mode nothing was detected yet, so this call makes one
        // connection attempt.
        DetectWordAutomation(false);
        EXPECT_EQ(processor.connectCalls, calls + (c.help ? 1 : 0));
    }
}

} // namespace

// Each speller setting of "orto" sets ("1"), clears ("0") or leaves (anything else) its option; "lang" changes the
// language only when it is given.
TEST(FirstRun, SpellerSettingsSetClearOrLeaveTheirOptions)
{
    std::map<std::string, std::string> settings{{"userDic", "0"}, {"start", "1"}, {"rate", "yes"}, {"point", "1"}};
    // A setting that is absent reads as empty text, which is neither "1" nor "0" and so leaves its
    // option as the defaults have it.
    const auto read = [&](const std::string &name) {
        const auto it = settings.find(name);
        return it == settings.end() ? std::string() : it->second;
    };
    const TSpellOptions options = SpellOptionsFromSettings(DefaultSpellOptions, read);
    EXPECT_FALSE(options & SpellOptionBit(spoSuggestFromUserDict));
    EXPECT_TRUE(options & SpellOptionBit(spoFindUncappedSentences));
    EXPECT_TRUE(options & SpellOptionBit(spoFindSpacesBeforePunc));
    EXPECT_FALSE(options & SpellOptionBit(spoRateSuggestions)) << "\"yes\" leaves it";
    EXPECT_TRUE(options & SpellOptionBit(spoIgnoreAllCaps)) << "not named: left";
}

// The user's language is kept; without one a first run takes the locale's language when a speller for it is
// registered, else the same language of another country, else the first registered; with none the designed one.
TEST(FirstRun, TheSpellerLanguageIsTheUsersElseOneWithADictionary)
{
    struct Case {
        const char *lang;
        int system;
        std::vector<int> registered;
        std::optional<int> expected;
    };
    // The numbers are Windows language identifiers, whose low ten bits hold the language without
    // the country: 2057 and 1033 both give 9, English, while 1031 gives 7, German. The "x" row
    // shows that unreadable text is not treated as missing: the registered locale language 1040 is
    // passed over for 1033.
    const Case cases[] = {
        {"1031", 1033, {1033}, 1031},   // the user's choice, even without its dictionary
        {"x", 1040, {1040}, 1033},      // not a number
        {"", 1040, {1033, 1040}, 1040}, // the locale's own
        {"", 2057, {1031, 1033}, 1033}, // English (UK) locale, English (US) dictionary
        {"", 1040, {1031, 1033}, 1031}, // no Italian: the first registered
        {"", 0, {1033}, 1033},          // the "C" locale
        {"", 1033, {}, std::nullopt},   // nothing registered: the designed one stays
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpellLanguageFromSettings(c.lang, c.system, c.registered), c.expected)
            << "\"" << c.lang << "\" locale " << c.system;
}
