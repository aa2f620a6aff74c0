// FTP replies: one line, several lines up to the closing line of the same code, replies split anywhere, and the
// bounds that keep a misbehaving server from growing the buffer.
#include "camera/upload/FtpReply.h"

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
    // Only the last line closes this reply: the second starts with a blank before the code, and
    // the third has a hyphen after it.
    const std::string multi = "230-Welcome\r\n 230 inside\r\n230-still\r\n230 done\r\n";
    // The used count includes the line ending, so "220 ready" takes 11 bytes with CR LF and 10
    // with LF alone, and the next reply starts right there. A trailing "230" without a line ending
    // needs more bytes, since a hyphen could still follow. An overlong line is Bad even before its
    // ending arrives; waiting for it would let the buffer grow.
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
        std::size_t used = 99;
        EXPECT_EQ(ParseFtpReply(c.bytes, reply, used), c.result) << c.bytes.substr(0, 40);
        // The zeros in the other rows are fillers; code, lines and used are compared for complete
        // replies only.
        if (c.result != FtpParse::Complete)
            continue;
        EXPECT_EQ(reply.Code, c.code);
        EXPECT_EQ(reply.Lines.size(), c.lines);
        EXPECT_EQ(used, c.used);
    }
    TFtpReply reply;
    std::size_t used = 0;
    ASSERT_EQ(ParseFtpReply(multi, reply, used), FtpParse::Complete);
    // Text joins the lines with CR LF, keeps codes and leading blanks, and adds no ending after
    // the last line.
    EXPECT_EQ(reply.Text(), "230-Welcome\r\n 230 inside\r\n230-still\r\n230 done");
}

TEST(FtpReplies, AReplyOfTooManyLinesIsRefused)
{
    // The reply is properly closed and its lines are short, so only the limit on the number of
    // lines can refuse it.
    std::string bytes = "250-start\r\n";
    for (std::size_t i = 0; i < kMaxFtpReplyLines; ++i)
        bytes += "line\r\n";
    bytes += "250 end\r\n";
    TFtpReply reply;
    std::size_t used = 0;
    EXPECT_EQ(ParseFtpReply(bytes, reply, used), FtpParse::Bad);
}

TEST(FtpReplies, FolderAndPassivePortsAreReadFromTheirReplies)
{
    struct PwdCase {
        const char *line;
        bool ok;
        const char *folder;
    };
    // A doubled quote inside the path stands for one quote. An empty pair of quotes succeeds with
    // an empty folder, so only the return value separates it from a failure.
    const PwdCase pwd[] = {
        {"257 \"/\" is the current directory.", true, "/"},
        {"257 \"/my \"\"quoted\"\" dir\" created", true, "/my \"quoted\" dir"},
        {"257 \"\"", true, ""},
        {"257 no quotes here", false, ""},
        {"257 \"/never closed", false, ""},
    };
    for (const PwdCase &c : pwd) {
        // The old value must be gone even after a failed parse, which expects an empty folder.
        std::string folder = "stale";
        EXPECT_EQ(ParsePwdReply(c.line, folder), c.ok) << c.line;
        EXPECT_EQ(folder, c.folder) << c.line;
    }

    struct PortCase {
        const char *line;
        bool epsv, ok;
        std::uint16_t port;
    };
    // The 229 form accepts another delimiter, such as '!', but needs three before the port and one
    // after it. The 227 form needs six numbers up to 255, with or without parentheses, and the
    // last two give the port: 195 * 256 + 80 = 50000. Port 0 is refused in both forms, as is
    // 65536, which does not fit in 16 bits.
    const PortCase ports[] = {
        {"229 Entering extended passive mode (|||50123|).", true, true, 50123},
        {"229 Entering Extended Passive Mode (!!!21!)", true, true, 21},
        {"229 (|||65536|)", true, false, 0},
        {"229 (|||0|)", true, false, 0},
        {"229 (||50123|)", true, false, 0},
        {"229 (|||50123)", true, false, 0},
        {"229 no port", true, false, 0},
        {"227 Entering passive mode (127,0,0,1,195,80).", false, true, 195 * 256 + 80},
        {"227 =10,1,2,3,0,21", false, true, 21},
        {"227 (127,0,0,1,256,80)", false, false, 0},
        {"227 (127,0,0,1,195)", false, false, 0},
        {"227 (127,0,0,1,0,0)", false, false, 0},
        {"227 none", false, false, 0},
    };
    for (const PortCase &c : ports) {
        std::uint16_t port = 0;
        EXPECT_EQ(c.epsv ? ParseEpsvReply(c.line, port) : ParsePasvReply(c.line, port), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(port, c.port) << c.line;
        }
    }
}
