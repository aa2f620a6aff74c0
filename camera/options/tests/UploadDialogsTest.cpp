// The local save settings and the camera cycler without widgets: what OK writes into the working copy, names
// refused, and the cycler's list read and written with cameras and servers gone.
#include "camera/options/UploadDialogs.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace cam;

// Exercises the models behind the local save and camera cycler dialogs directly, with scripted
// answers in place of message boxes. Both follow the same path: Fill reads a profile, the fields
// or rows are edited, and Store writes the corrected values back. Text checks take the text being
// left and return what the edit should show and whether it keeps the focus, falling back on
// Remembered.
TEST(StillFrameOptions, FillAndStore)
{
    TUserProfile p;
    p.GrabFolder = "";
    p.GrabFileName = "";
    p.IncrementMethod = 7;
    p.IncrementIndex = -3;
    TStillFrameOptions d;
    d.ProgramFolderPath = "/opt/vereda/";
    d.Fill(p);
    EXPECT_EQ(d.Folder, "Grabs");
    EXPECT_EQ(d.FileName, "webcam.jpg");
    EXPECT_EQ(d.Index, 0);

    // The first three columns are typed, the last three are what Store must write. A folder below
    // ProgramFolderPath is stored relative to it, so "/opt/vereda/Out" becomes "Out"; a path
    // before the file name goes with either kind of slash; method 5 is lowered to 2.
    const struct {
        const char *folder, *name;
        int method;
        const char *storedFolder, *storedName;
        int storedMethod;
    } cases[] = {
        {"", "", 0, "Grabs", "webcam.jpg", 0},
        {"  ", "shots/cam1.jpg", 1, "Grabs", "cam1.jpg", 1}, // a folder typed before the name is dropped
        {"/opt/vereda/Out", "a.jpg", 2, "Out", "a.jpg", 2},
        {"/srv/pics", "C:\\x\\b.jpg", 5, "/srv/pics", "b.jpg", 2},
    };
    for (const auto &c : cases) {
        d.Folder = c.folder;
        d.FileName = c.name;
        d.Method = c.method;
        d.Store(p);
        EXPECT_EQ(p.GrabFolder, c.storedFolder) << c.folder;
        EXPECT_EQ(p.GrabFileName, c.storedName) << c.name;
        EXPECT_EQ(p.IncrementMethod, c.storedMethod) << c.method;
    }
}

TEST(StillFrameOptions, StarInTheNameIsRefusedWithTheBox)
{
    TStillFrameOptions d;
    // The text from before the edit, which a refused name is replaced with.
    d.Remembered = "webcam.jpg";
    testing_support::ScriptedPrompter prompts;
    prompts.expectMessage("A filename cannot contain any of the following characters:\r\n\\, /, :, *, ?, \", <, >");
    const TLeave leave = d.LeaveFileName("web*cam.jpg");
    EXPECT_EQ(leave.Shown, "webcam.jpg");
    EXPECT_TRUE(leave.KeepFocus);
    EXPECT_TRUE(prompts.finished());
}

namespace {

TCameraCycler Cycler()
{
    TCameraCycler c;
    c.DeviceNames = {"Cam A", "Cam B"};
    c.ServerNames = {"Default", "Home", "Work"};
    // Default indexes differ from 0, so a row that fell back on them can be told from one that
    // took the first entry.
    c.DefaultCamera = 1;
    c.DefaultServer = 2;
    return c;
}

} // namespace

TEST(CameraCycler, LoadAndSaveList)
{
    TCameraCycler c = Cycler();
    c.LoadList({"cam a=HOME", "Gone Cam=Home", "Cam A=Gone Server", "Default", "nothing"});
    ASSERT_EQ(c.Rows.size(), 5u);
    // Names match regardless of case, and an unknown camera or server becomes default 1 or 2. A
    // line without "=" is looked up as a server: "Default" gives server 0, "nothing" gives server
    // 2, both with camera 1.
    const int expected[5][2] = {{0, 1}, {1, 1}, {0, 2}, {1, 0}, {1, 2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.Rows[i].Camera, expected[i][0]) << i;
        EXPECT_EQ(c.Rows[i].Server, expected[i][1]) << i;
    }
    std::vector<std::string> list{"kept"};
    c.SaveList(list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"}) << "no change, no write";
    c.SelectServer(4, -1);
    // A row without a camera is left out of the list, while row 4, without a server, is written as
    // the bare camera name "Cam B".
    c.Rows[3].Camera = -1;
    c.SaveList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"Cam A=Home", "Cam B=Home", "Cam A=Work", "Cam B"}));
}

TEST(CameraCycler, DeleteTheMiddleRowAndIntervalAndStore)
{
    TUserProfile p;
    p.CamCyclerList = {"Cam A=Default"};
    p.CamCyclerInterval = 180;
    TCameraCycler c = Cycler();
    c.Fill(p);
    c.Add();
    // Gives row 1 another camera than row 2, so that the check after the deletion can tell which
    // of them is left.
    c.SelectCamera(1, 0);
    c.Add();
    ASSERT_EQ(c.Rows.size(), 3u);
    // Delete works on the row entered last.
    c.Enter(1);
    {
        testing_support::ScriptedPrompter prompts;
        prompts.expect({.text = "Do you really want to remove this setting?",
                        .buttons = plat::MsgButtons::YesNo,
                        .result = plat::IdNo});
        prompts.expect({.text = "Do you really want to remove this setting?", .result = plat::IdYes});
        c.Delete();
        EXPECT_EQ(c.Rows.size(), 3u) << "No keeps the row";
        c.Delete();
    }
    ASSERT_EQ(c.Rows.size(), 2u);
    EXPECT_EQ(c.Rows[1].Camera, 1) << "the third row moved up";
    EXPECT_EQ(c.CurrentRow, 1) << "Delete then acts on the last row";

    c.Remembered = "180";
    EXPECT_EQ(c.LeaveInterval("10").Shown, "30");
    c.Remembered = "30";
    EXPECT_TRUE(c.LeaveInterval("").KeepFocus);
    ASSERT_TRUE(c.Store(p));
    EXPECT_EQ(p.CamCyclerList, (std::vector<std::string>{"Cam A=Default", "Cam B=Work"}));
    EXPECT_EQ(p.CamCyclerInterval, 30);

    c.DeleteRow(1);
    c.DeleteRow(0);
    // An index of -1 on the emptied list must change nothing.
    c.DeleteRow(-1);
    EXPECT_FALSE(c.DeleteEnabled());
    c.Store(p);
    EXPECT_TRUE(p.CamCyclerList.empty());
}
