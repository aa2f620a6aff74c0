// The options dialog's working copy: what Cancel, OK and OK after a change do to the program's profile and its
// file, the caption of each page kind, and the general page's rules on what is typed and chosen.
#include "camera/options/OptionsDialog.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace cam;

namespace {

// Reads raw bytes with no line end translation, so two states of a file can be compared exactly. A
// file that cannot be opened gives an empty string, so the check in SetUp also catches a file that
// was not written.
std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A program profile kept in a file, and a dialog over it whose save and apply are counted.
struct DialogFixture : ::testing::Test {
    std::string file = DefaultProfileFile();
    std::unique_ptr<TUserProfile> current;
    int saves = 0;
    std::vector<int> applied;

    void SetUp() override
    {
        std::filesystem::create_directories(ProgramFolder() + "User");
        std::filesystem::remove(file);
        current = TUserProfile::CreateFromFile(file, 1);
        // Saving is on just long enough to write the file, then off again. A later test relies on
        // that when it checks that OK turned it on.
        current->SaveEnabled = true;
        current->ConnectAtStart = false;
        ASSERT_TRUE(current->Save());
        ASSERT_FALSE(FileBytes(file).empty());
        current->SaveEnabled = false;
    }
    std::unique_ptr<TOptionsDialog> Open(int kind)
    {
        auto d = std::make_unique<TOptionsDialog>(*current, kind);
        // The hook counts and still writes, so a test can check both the number of saves and the
        // file. Apply just notes the kind.
        d->Save = [this](TUserProfile &p) {
            ++saves;
            return p.Save();
        };
        d->Apply = [this](int k) { applied.push_back(k); };
        return d;
    }
};

} // namespace

TEST_F(DialogFixture, CancelAndUnchangedOkLeaveProfileAndFileAlone)
{
    const std::string before = FileBytes(file);
    // The first pass changes a box and cancels; the second changes nothing and presses OK. Both
    // times Close has to return false.
    for (bool ok : {false, true}) {
        auto d = Open(opGeneral);
        TGenOptions page;
        page.Dialog = d.get();
        page.Load();
        EXPECT_FALSE(d->Working->SaveEnabled) << "the working copy never writes the file";
        if (!ok)
            page.SetBox(TGenOptions::ConnectAtStart, true);
        // Hands the page's Modified flag to the dialog. This has to come before Close, whose
        // answer depends on it.
        d->PageFreed(page.Modified);
        EXPECT_FALSE(d->Close(ok));
    }
    EXPECT_FALSE(current->ConnectAtStart);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(applied.empty());
}

TEST_F(DialogFixture, ChangeThenOkSavesAndAppliesOnceEvenWhenToggledBack)
{
    // The general page sits in a dialog opened as opUpload, so the check on applied shows that
    // Apply gets the dialog's kind and not the page's.
    auto d = Open(opUpload);
    TGenOptions page;
    page.Dialog = d.get();
    page.Load();
    page.SetBox(TGenOptions::ConnectAtStart, true);
    // The value is back where it started, but Modified stays set: a change counts even when it is
    // undone.
    page.SetBox(TGenOptions::ConnectAtStart, false);
    d->PageFreed(page.Modified);
    EXPECT_TRUE(d->Close(true));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(applied, std::vector<int>{opUpload});
    EXPECT_FALSE(current->ConnectAtStart);
    EXPECT_TRUE(current->SaveEnabled);

    auto again = Open(opGeneral);
    TGenOptions second;
    second.Dialog = again.get();
    second.Load();
    second.SetBox(TGenOptions::BorderVisible, true);
    again->PageFreed(second.Modified);
    again->Close(true);
    // A fresh profile read from the file shows that the change reached the disk and not just
    // current.
    auto reread = TUserProfile::CreateFromFile(file, 1);
    EXPECT_TRUE(reread->BorderVisible);
}

TEST(OptionsCaption, EachKindAndBeyond)
{
    // Kind 3 has its own caption but shares page 0; 4 and -1 lie outside the known kinds and fall
    // back to the program options.
    const struct {
        int kind;
        const char *caption;
        int page;
    } cases[] = {{0, "Program Options", 0}, {1, "Upload Settings", 1}, {2, "Image Settings", 2},
                 {3, "Camera Timers", 0},   {4, "Program Options", 0}, {-1, "Program Options", 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(OptionsCaption(c.kind), c.caption) << c.kind;
        EXPECT_EQ(OptionsPageShown(c.kind), c.page) << c.kind;
    }
}

TEST(OptionPage, OutsideADialogFailsOnTheFirstOption)
{
    // Dialog is left unset here. If Load returns without throwing, FAIL ends the test.
    TGenOptions page;
    try {
        page.Load();
        FAIL() << "no error";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "ParentDlg is nil!");
    }
}

struct GenPageFixture : ::testing::Test {
    TUserProfile current;
    std::unique_ptr<TOptionsDialog> dialog;
    TGenOptions page;
    void SetUp() override
    {
        current.BorderWidth = 4;
        current.GrabFolder = "";
        dialog = std::make_unique<TOptionsDialog>(current, opGeneral);
        page.Dialog = dialog.get();
        // A fixed folder makes the results independent of where the test runs. Paths below it are
        // stored without this prefix, so /opt/vereda/Shots becomes Shots, while /home/me/pics is
        // kept whole.
        page.ProgramFolderPath = "/opt/vereda/";
        page.Load();
    }
};

TEST_F(GenPageFixture, BorderWidthTable)
{
    const struct {
        const char *typed;
        const char *shown;
        bool keepFocus;
        int stored;
    } cases[] = {
        {"12", "10", false, 10}, // clamped to the range
        {"0", "1", false, 1},    {" 7 ", "7", false, 7},
        {"", "4", true, 4},   // emptied: the old text back, the focus stays
        {"3x", "4", true, 4}, // not all digits
        {"4", "4", false, 4}, // unchanged: nothing happens
    };
    for (const auto &c : cases) {
        // Each row starts from 4 again, or the 10 from the first row would carry over. The
        // accepted new values all differ from 4, so stored != 4 also tells whether Modified must
        // be set.
        dialog->Working->BorderWidth = 4;
        page.Modified = false;
        page.Remembered = "4";
        const TLeave leave = page.LeaveBorderWidth(c.typed);
        EXPECT_EQ(leave.Shown, c.shown) << c.typed;
        EXPECT_EQ(leave.KeepFocus, c.keepFocus) << c.typed;
        EXPECT_EQ(dialog->Working->BorderWidth, c.stored) << c.typed;
        EXPECT_EQ(page.Modified, c.stored != 4) << c.typed;
    }
}

TEST_F(GenPageFixture, FoldersModeAndBrowse)
{
    EXPECT_EQ(dialog->Working->GrabFolder, "Grabs");
    EXPECT_EQ(page.FolderShown(), "Grabs");
    EXPECT_FALSE(page.Modified) << "the default alone is no change";
    EXPECT_EQ(current.GrabFolder, "") << "the program's profile untouched";

    page.Remembered = "Grabs";
    EXPECT_EQ(page.LeaveFolder("/opt/vereda/Shots").Shown, "Shots");
    EXPECT_EQ(dialog->Working->GrabFolder, "Shots");
    page.Remembered = "Shots";
    page.LeaveFolder("/home/me/pics");
    EXPECT_EQ(dialog->Working->GrabFolder, "/home/me/pics");

    // Cleared after the folder edits, so that the check below is about SetMode alone.
    page.Modified = false;
    page.SetMode(1);
    EXPECT_EQ(dialog->Working->WebCamMode, 1);
    EXPECT_TRUE(page.Modified);

    testing_support::ScriptedPrompter prompts;
    // The answers are used in order. The first Browse gets a folder and stores it as Cam/2; the
    // second gets none, as when the user cancels, and must leave Cam/2 in place.
    prompts.expectFolder("/opt/vereda/Cam/2");
    prompts.expectFolder(std::nullopt);
    EXPECT_EQ(page.Browse("Shots"), std::optional<std::string>("Cam/2"));
    EXPECT_EQ(dialog->Working->GrabFolder, "Cam/2");
    EXPECT_FALSE(page.Browse("Cam/2"));
    EXPECT_EQ(dialog->Working->GrabFolder, "Cam/2");
}
