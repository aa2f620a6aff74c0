// FTP replies: one line, several lines up to the closing line of the same code, replies split anywhere, and the
// bounds that keep a misbehaving server from growing the buffer.
#include "camera/FtpReply.h"

#include <gtest/gtest.h>

using namespace cam;

TEST(FtpReplies, SingleAndMultiLineRepliesAndWhatFollowsThem)
{
    struct Case {
        std::string bytes;
        FtpParse result;
        int code;
        std::size_t lines, used;
    };
    // Neither the indented " 230 inside" nor "230-still" closes the reply; that takes the code at
    // the line's start followed by a blank.
    const std::string multi = "230-Welcome\r\n 230 inside\r\n230-still\r\n230 done\r\n";
    // The used count includes the line end: "220 ready" is 9 bytes, so 11 with CR LF and 10 with a
    // bare LF. After the multi-line reply, "221 bye" must stay unconsumed for the next call. An
    // overlong line is Bad even before its end arrives, since NeedMore would let the buffer grow
    // on.
    const Case cases[] = {
        {"220 ready\r\n", FtpParse::Complete, 220, 1, 11},
        {"220 ready\n331 next\r\n", FtpParse::Complete, 220, 1, 10},
        {"200\r\n", FtpParse::Complete, 200, 1, 5},
        {multi + "221 bye\r\n", FtpParse::Complete, 230, 4, multi.size()},
        {"230-Welcome\r\n230", FtpParse::NeedMore, 0, 0, 0},
        {"22", FtpParse::NeedMore, 0, 0, 0},
        {"hello\r\n", FtpParse::Bad, 0, 0, 0},
        {"2200 x\r\n", FtpParse::Bad, 0, 0, 0},
        {"620 x\r\n", FtpParse::Bad, 0, 0, 0},
        {"220 " + std::string(kMaxFtpReplyLine, 'x') + "\r\n", FtpParse::Bad, 0, 0, 0},
        {"220 " + std::string(kMaxFtpReplyLine, 'x'), FtpParse::Bad, 0, 0, 0},
    };
    for (const Case &c : cases) {
        TFtpReply reply;
        // Starts at a value no row expects, so a Complete result that leaves it unset fails. The
        // zeros in the other rows are not compared.
        std::size_t used = 99;
        EXPECT_EQ(ParseFtpReply(c.bytes, reply, used), c.result) << c.bytes.substr(0, 40);
        if (c.result != FtpParse::Complete)
            continue;
        EXPECT_EQ(reply.Code, c.code);
        EXPECT_EQ(reply.Lines.size(), c.lines);
        EXPECT_EQ(used, c.used);
    }
    TFtpReply reply;
    std::size_t used = 0;
    ASSERT_EQ(ParseFtpReply(multi, reply, used), FtpParse::Complete);
    EXPECT_EQ(reply.Text(), "230-Welcome\r\n 230 inside\r\n230-still\r\n230 done");
}

TEST(FtpReplies, AReplyOfTooManyLinesIsRefused)
{
    std::string bytes = "250-start\r\n";
    for (std::size_t i = 0; i < kMaxFtpReplyLines; ++i)
        bytes += "line\r\n";
    // The closing line is present, so the refusal comes from the line count and not from a missing
    // end.
    bytes += "250 end\r\n";
    TFtpReply reply;
    std::size_t used = 0;
    EXPECT_EQ(ParseFtpReply(bytes, reply, used), FtpParse::Bad);
}
