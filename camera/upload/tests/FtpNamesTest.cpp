// The upload name operations and the keep-alive rule, as tables of cases.
#include "camera/upload/FtpNames.h"

#include <gtest/gtest.h>

using namespace cam;

TEST(FtpNames, HistoryDigitsStepBetweenOneAndFive)
{
    struct Case {
        const char *name;
        bool history;
        char previous, next;
    };
    // The digit counts only from 1 to 5 and right after an underscore, so "cam_6.jpg" is treated
    // like a name without one: previous '0', next '1'. Stepping forward wraps, 5 to 1, while
    // stepping back from 1 gives '0', which is not a history digit itself. "cam_" ends at its
    // underscore, with no character left to read.
    const Case cases[] = {
        {"cam_1.jpg", true, '0', '2'},  {"cam_2.jpg", true, '1', '3'}, {"cam_5.jpg", true, '4', '1'},
        {"cam_6.jpg", false, '0', '1'}, {"cam.jpg", false, '0', '1'},  {"a_b_3.jpg", true, '2', '4'},
        {"cam_", false, '0', '1'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HasHistoryDigit(c.name), c.history) << c.name;
        EXPECT_EQ(PreviousDigit(c.name), c.previous) << c.name;
        EXPECT_EQ(NextDigit(c.name), c.next) << c.name;
    }
    EXPECT_EQ(ReplaceDigitAfterUnderscore("cam_1.jpg", '4'), "cam_4.jpg");
    EXPECT_EQ(ReplaceDigitAfterUnderscore("cam.jpg", '4'), "cam.jpg");
    // One call takes out one occurrence, and an empty pattern leaves the name as it was.
    EXPECT_EQ(RemoveSubstring("cam_thumb_thumb.jpg", "_thumb"), "cam_thumb.jpg");
    EXPECT_EQ(RemoveSubstring("cam.jpg", ""), "cam.jpg");
}

TEST(FtpNames, TheTemporaryPrefixComesOffOnlyAtTheStart)
{
    // The second name holds the same "t_" further in, where it must stay. The string is changed in
    // place, and the result tells whether anything was removed.
    std::string a = "t_webcam.jpg", b = "webcam_t_.jpg";
    EXPECT_EQ(StripTempPrefix(a), 1);
    EXPECT_EQ(a, "webcam.jpg");
    EXPECT_EQ(StripTempPrefix(b), 0);
    EXPECT_EQ(b, "webcam_t_.jpg");
}

TEST(FtpKeepAlive, ShortIntervalsKeepTheConnectionUnlessForcedOrCycling)
{
    struct Case {
        int interval, type;
        bool cycler, uploadOn, force, keepsOpen, keepConnection;
    };
    // Fifteen is the last interval that keeps the connection, sixteen the first that does not.
    // Forcing affects only KeepsConnectionOpen, and type 1 turns off only KeepConnection, so the
    // two answers can differ for one profile.
    const Case cases[] = {
        {15, 0, false, true, false, true, true},    {16, 0, false, true, false, false, false},
        {15, 0, false, true, true, false, true},    {15, 0, true, true, false, false, false},
        {15, 0, false, false, false, false, false}, {15, 1, false, true, false, true, false},
    };
    for (const Case &c : cases) {
        TUserProfile p;
        p.FTPUploadInterval = c.interval;
        p.FTPUploadType = c.type;
        p.CameraCycler = c.cycler;
        EXPECT_EQ(KeepsConnectionOpen(p, c.uploadOn, c.force), c.keepsOpen) << c.interval << c.type << c.force;
        EXPECT_EQ(KeepConnection(p, c.uploadOn), c.keepConnection) << c.interval << c.type << c.cycler;
    }
}

// The folder listing as servers send it (CR LF, blanks, other files, a copy missing): only the picture and its
// copies are found, and the renames go oldest first, so no copy is renamed onto one still waiting.
TEST(FtpNames, TheHistoryShiftComesFromTheListing)
{
    const std::string listing = "index.html\r\n  webcam_2.jpg \r\nwebcam.jpg\r\nwebcam_4.jpg\r\nwebcam_1.jpg.bak\r\n"
                                "webcam_thumb.jpg\r\nwebcam_5.jpg";
    const THistoryShift shift = PlanHistoryShift(listing, "webcam.jpg");
    // The picture comes first and then its copies by rising digit, whatever the listing order.
    // webcam_5.jpg is listed but left out, as the last slot has no further name to move to;
    // webcam_4.jpg takes over its name. The gap at 3 stays a gap until 2 moves into it.
    EXPECT_EQ(shift.Found, (std::vector<std::string>{"webcam.jpg", "webcam_2.jpg", "webcam_4.jpg"}));
    using Move = std::pair<std::string, std::string>;
    EXPECT_EQ(shift.Renames,
              (std::vector<Move>{
                  {"webcam_4.jpg", "webcam_5.jpg"}, {"webcam_2.jpg", "webcam_3.jpg"}, {"webcam.jpg", "webcam_1.jpg"}}));
    EXPECT_TRUE(PlanHistoryShift("", "webcam.jpg").Renames.empty());
    // A picture whose own name contains an underscore still finds its copies, here with bare LF
    // between the lines.
    EXPECT_EQ(PlanHistoryShift("webcam_thumb_1.jpg\nwebcam_thumb.jpg", "webcam_thumb.jpg").Found.size(), 2u);
}
