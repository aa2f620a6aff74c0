/*
 * Checks the helpers that deal with the user and the desktop: message boxes, folder and file
 * operations, command line parameters, file icons, standard folders and the opening of addresses.
 * A scripted prompter states which box is expected and supplies the answer to it. File tests work
 * on small trees below the test root. Several tests set program-wide state, such as the question
 * caption, the command line or the shell's opener, before they call the code that reads it.
 */
#include "foundation/uMsgDir.h"
#include "foundation/DesktopOpen.h"
#include "foundation/ProgramSwitches.h"
#include "platform/Shell.h"
#include "platform/ShellIcons.h"
#include "platform/Win1252.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;
using testing_support::testRoot;

TEST(MessageBoxes, CaptionsIconsButtonsAndAnswers)
{
    // The yes/no and yes/no/cancel questions take their caption from this switch, while the other
    // boxes have fixed ones. It is program-wide, so it is cleared again at the end.
    Switches().QuestionCaption = "Quillmere";
    struct Case {
        std::function<int()> show;
        std::string caption;
        plat::MsgIcon icon;
        plat::MsgButtons buttons;
        int answer;
        int expected; // what the call returns
    };
    // Wraps a call without a result so that it fits the table. The 0 expected in those rows comes
    // from this wrapper and not from the box.
    const auto none = [](std::function<void()> f) {
        return [f] {
            f();
            return 0;
        };
    };
    // The last column uses plain numbers beside the named answers, which also fixes IdNo as 7,
    // IdCancel as 2 and IdAll as 8 for callers that compare numbers.
    const Case cases[] = {
        {none([] { ShowInfoBox("m"); }), "Information", plat::MsgIcon::Information, plat::MsgButtons::Ok, plat::IdOk,
         0},
        {none([] { ShowWarningBox("m"); }), "Warning!", plat::MsgIcon::Warning, plat::MsgButtons::Ok, plat::IdOk, 0},
        {none([] { ShowErrorBox("m"); }), "Error!", plat::MsgIcon::Error, plat::MsgButtons::Ok, plat::IdOk, 0},
        {[] { return AskYesNo("m"); }, "Quillmere", plat::MsgIcon::Question, plat::MsgButtons::YesNo, plat::IdNo, 7},
        {[] { return AskYesNoCancel("m"); }, "Quillmere", plat::MsgIcon::Question, plat::MsgButtons::YesNoCancel,
         plat::IdCancel, 2},
        {[] { return AskYesNoAll("m"); }, "Information", plat::MsgIcon::Information, plat::MsgButtons::YesNoAll,
         plat::IdAll, 8},
    };
    for (const auto &c : cases) {
        ScriptedPrompter p;
        p.expect({.caption = c.caption, .text = "m", .icon = c.icon, .buttons = c.buttons, .result = c.answer});
        EXPECT_EQ(c.show(), c.expected) << c.caption;
    }
    Switches().QuestionCaption.clear();
}

TEST(MessageBoxes, AQuestionBeforeTheCaptionIsSetHasAnEmptyCaption)
{
    Switches().QuestionCaption.clear();
    ScriptedPrompter p;
    p.expect({.caption = "", .text = "Sure?", .result = plat::IdYes});
    EXPECT_EQ(AskYesNo("Sure?"), plat::IdYes);
}

// Builds a tree with plain and hidden files, two levels of subfolders and a link that leads to a
// folder outside it. The file in that outer folder shows whether an operation went through the
// link.
class FolderOps : public ::testing::Test {
protected:
    std::string dir = testRoot() + "/work";
    std::string outside = testRoot() + "/outside";

    void SetUp() override
    {
        fs::create_directories(dir + "/sub/deeper");
        fs::create_directories(outside);
        touch(dir + "/a.txt", "aaa");
        touch(dir + "/sub/b.txt", "b");
        touch(dir + "/sub/deeper/c.txt", "cc");
        touch(dir + "/.hiddenfile", "h");
        touch(outside + "/precious.txt", "keep me");
        // This call throws if the link already exists, so SetUp can run a second time only after
        // the tree has been deleted.
        fs::create_directory_symlink(outside, dir + "/sub/link-out");
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next step looks at it.
    static void touch(const std::string &path, const std::string &text) { std::ofstream(path) << text; }
};

TEST_F(FolderOps, DeleteFolderTreeRemovesEverythingButNeverFollowsALink)
{
    // The folder is given once without and once with a trailing slash. Each round ends by removing
    // the outer folder, and its absence tells the next round to build everything again.
    for (const std::string &arg : {dir, dir + "/"}) {
        if (!fs::exists(outside))
            SetUp();
        DeleteFolderTree(arg);
        EXPECT_FALSE(fs::exists(dir)) << arg;
        EXPECT_TRUE(fs::exists(outside + "/precious.txt")) << arg;
        fs::remove_all(outside);
    }
    DeleteFolderTree(""); // nothing
}

TEST_F(FolderOps, AHiddenSubfolderIsNotEnteredSoItAndItsParentsStay)
{
    fs::create_directories(dir + "/sub/.cache");
    touch(dir + "/sub/.cache/x", "x");
    DeleteFolderTree(dir);
    // The folder sub cannot be removed while .cache is still in it, and so dir stays as well.
    // Everything else in the tree goes.
    EXPECT_TRUE(fs::exists(dir + "/sub/.cache/x"));
    EXPECT_FALSE(fs::exists(dir + "/a.txt"));
    EXPECT_FALSE(fs::exists(dir + "/.hiddenfile")); // hidden files go in the second pass
    EXPECT_FALSE(fs::exists(dir + "/sub/deeper"));
}

TEST_F(FolderOps, ClearFolderKeepsSubfoldersAndTheFolder)
{
    // Only files directly in the folder are removed, hidden ones included. Files in subfolders
    // stay.
    ClearFolder(dir);
    EXPECT_FALSE(fs::exists(dir + "/a.txt"));
    EXPECT_FALSE(fs::exists(dir + "/.hiddenfile"));
    EXPECT_TRUE(fs::exists(dir + "/sub/b.txt"));
    EXPECT_TRUE(fs::exists(outside + "/precious.txt"));
}

TEST_F(FolderOps, CopyAndSize)
{
    EXPECT_TRUE(CopyFileOver(dir + "/a.txt", dir + "/sub/b.txt"));
    // The target held one byte before, so 3 shows that its content was replaced.
    EXPECT_EQ(FileSizeOf(dir + "/sub/b.txt"), 3);
    EXPECT_FALSE(CopyFileOver(dir + "/missing", dir + "/x"));
    EXPECT_EQ(FileSizeOf(dir + "/sub/deeper/*.txt"), 2);
    EXPECT_EQ(FileSizeOf(dir + "/sub/deeper/?.txt"), 2);
    // A mask without a match and a missing file both count as size 0 and are not errors.
    EXPECT_EQ(FileSizeOf(dir + "/*.none"), 0);
    EXPECT_EQ(FileSizeOf(dir + "/missing"), 0);
    // A mask finds hidden entries too.
    std::ofstream(dir + "/sub/.secret.dat") << "12345";
    EXPECT_EQ(FileSizeOf(dir + "/sub/*.dat"), 5);
}

TEST(CommandLine, ParamsFromJoinsTheRestUpToAnEmptyParameter)
{
    struct Case {
        std::vector<std::string> args;
        int index;
        std::string expected;
    };
    // Index 0 is the program itself, and parameters are joined with single spaces. An empty
    // parameter ends the result, so "a", "", "b" from 1 gives just "a". An index past the end
    // gives an empty string.
    const Case cases[] = {
        {{"penmoor", "My", "Book.vek"}, 1, "My Book.vek"},
        {{"penmoor", "Book.vek"}, 1, "Book.vek"},
        {{"penmoor", "/PRINT", "a", "b"}, 2, "a b"},
        {{"penmoor", "a", "", "b"}, 1, "a"},
        {{"penmoor", "a"}, 2, ""},
        {{"penmoor"}, 0, "penmoor"},
        {{"penmoor", "a", "b"}, 0, "penmoor a b"},
    };
    for (const auto &c : cases) {
        SetCommandLine(c.args);
        EXPECT_EQ(ParamsFrom(c.index), c.expected) << c.index;
    }
}

TEST(ShellIconsLookup, OneShellLookupPerExtensionWhateverItsCase)
{
    EXPECT_EQ(GetExtIconIndex(""), 0);
    // The counter covers the whole program run, so only the difference counts. A full file name
    // and two spellings of its extension must together cost one lookup.
    const int before = plat::systemIconLookups();
    const int a = GetExtIconIndex("Picture.PNGX");
    const int b = GetExtIconIndex(".pngx");
    const int c = GetExtIconIndex(".PngX");
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(plat::systemIconLookups() - before, 1);
    EXPECT_EQ(GetExtIconIndex("x.html"), GetExtIconIndex("y.HTM"));
    const auto lists = CreateSystemImageLists();
    ASSERT_NE(lists.small, nullptr);
    EXPECT_EQ(lists.small->iconSize(), 16);
    EXPECT_EQ(lists.large->iconSize(), 32);
    // An index can pick an image only if it is below the number of images in the list.
    EXPECT_GT(lists.large->count(), GetExtIconIndex("z.html"));
    // No file was created to ask the shell.
    EXPECT_TRUE(fs::is_empty(GetTempFolder()));
}

TEST(Folders, TempAndProgramsFolders)
{
    const std::string tmp = GetTempFolder();
    // This folder comes with a trailing slash and the programs folder below without one, which
    // matters when a file name is added to either.
    EXPECT_EQ(tmp, testRoot() + "/tmp/");
    fs::remove_all(testRoot() + "/tmp");
    EXPECT_EQ(GetTempFolder(), tmp); // created again
    EXPECT_TRUE(fs::is_directory(tmp));
    EXPECT_EQ(GetProgramsFolder(), testRoot() + "/data/applications");
}

TEST(DesktopOpen, AnAddressReachesTheDesktopOnlyWhenSafeOrAllowed)
{
    std::vector<std::string> opened;
    bool openerWorks = true;
    // Takes the place of the desktop. It records each address that gets through, and its result
    // decides between Opened and Failed.
    plat::services().Get<plat::ShellService>().Open = [&](const std::string &address) {
        opened.push_back(address);
        return openerWorks;
    };
    // Web and mail addresses open without a question, whatever the case of the scheme, and the
    // others ask first. The desktop receives UTF-8, so byte E9 arrives as C3 A9. In mail links the
    // fields are split at "&" and ";", and their names are compared without case after percent
    // decoding, so "%61ttach" is dropped like "attach". The longer "attachments" is a different
    // name and stays. If no field is left, the "?" goes too. Web addresses keep such fields.
    const struct {
        const char *address;
        std::optional<int> answer; // the question's answer; nothing: no question
        bool works;
        TDesktopOpen result;
        const char *opened;
    } cases[] = {
        {"http://example.org/", std::nullopt, true, TDesktopOpen::Opened, "http://example.org/"},
        {"MAILTO:me@example.org", std::nullopt, true, TDesktopOpen::Opened, "MAILTO:me@example.org"},
        {"https://example.org/", std::nullopt, false, TDesktopOpen::Failed, "https://example.org/"},
        {"file:///etc/passwd", plat::IdNo, true, TDesktopOpen::Declined, nullptr},
        {"/home/user/run.sh", plat::IdNo, true, TDesktopOpen::Declined, nullptr},
        {"caf\xE9.txt", plat::IdYes, true, TDesktopOpen::Opened, "caf\xC3\xA9.txt"},
        {"javascript:x", plat::IdYes, false, TDesktopOpen::Failed, "javascript:x"},
        // A mail link keeps its recipient, subject and body, never a file to attach.
        {"mailto:me@example.org?subject=Hi&attach=/home/user/.ssh/id_rsa&body=x", std::nullopt, true,
         TDesktopOpen::Opened, "mailto:me@example.org?subject=Hi&body=x"},
        {"MailTo:me@example.org?ATTACHMENT=%2Fetc%2Fpasswd;%61ttach=a;cc=you@example.org", std::nullopt, true,
         TDesktopOpen::Opened, "MailTo:me@example.org?cc=you@example.org"},
        {"mailto:me@example.org?attach=x", std::nullopt, true, TDesktopOpen::Opened, "mailto:me@example.org"},
        {"mailto:me@example.org?attachments=x&&attach", std::nullopt, true, TDesktopOpen::Opened,
         "mailto:me@example.org?attachments=x"},
        {"http://example.org/?attach=x", std::nullopt, true, TDesktopOpen::Opened, "http://example.org/?attach=x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        openerWorks = c.works;
        testing_support::ScriptedPrompter prompter;
        // The question shows the address as UTF-8, so the expected text is converted the same way.
        if (c.answer)
            prompter.expect({.text = ProgramLinkQuestion(plat::cp1252ToUtf8(c.address)),
                             .buttons = plat::MsgButtons::YesNo,
                             .result = *c.answer});
        EXPECT_EQ(OpenAddressOnDesktop(c.address), c.result);
        // Fails if a question was expected but not asked.
        EXPECT_TRUE(prompter.finished());
        // A declined address must leave the record empty, which a null in the table stands for.
        EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    }
}
