// The upload name operations and the keep-alive rule, as tables of cases.
#include "camera/FtpNames.h"

#include <gtest/gtest.h>

using namespace cam;

TEST(FtpNames, HistoryDigitsStepBetweenOneAndFive)
{
    struct Case {
        const char *name;
        bool history;
        char previous, next;
    };
    // The digit counts only from 1 to 5, so cam_6.jpg is treated like cam.jpg: previous '0', next
    // '1'. After 5 the next digit wraps to '1', and '0' as previous means there is none. "cam_"
    // ends at its underscore, with nothing after it to read.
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
    // One call takes out a single occurrence, so the second "_thumb" stays.
    EXPECT_EQ(RemoveSubstring("cam_thumb_thumb.jpg", "_thumb"), "cam_thumb.jpg");
    EXPECT_EQ(RemoveSubstring("cam.jpg", ""), "cam.jpg");
}

TEST(FtpNames, TheTemporaryPrefixComesOffOnlyAtTheStart)
{
    // The second name holds "t_" in its middle, which must survive; the argument is edited in
    // place and the result tells whether it changed.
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
    // 15 is the last interval that keeps the connection, 16 the first that does not. Forcing turns
    // off only KeepsConnectionOpen, and type 1 only KeepConnection, so the two rules are not
    // interchangeable.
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
