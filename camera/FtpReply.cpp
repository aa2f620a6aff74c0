/*
 * Cuts one server reply off the front of a byte buffer and joins its lines for display.
 * ParseFtpReply keeps no state between calls, so after NeedMore the caller has to pass the same
 * bytes again with more behind them.
 */
#include "camera/FtpReply.h"

namespace cam {

namespace {

bool HasCode(std::string_view line)
{
    return line.size() >= 3 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' && line[1] <= '9' && line[2] >= '0' &&
           line[2] <= '9';
}

} // namespace

std::string TFtpReply::Text() const
{
    std::string out;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += Lines[i];
    }
    return out;
}

FtpParse ParseFtpReply(std::string_view buffer, TFtpReply &reply, std::size_t &used)
{
    reply = {};
    used = 0;
    std::size_t pos = 0;
    std::string_view code;
    for (;;) {
        const std::size_t lf = buffer.find('\n', pos);
        // Unfinished text past the bound is refused at once rather than waited for.
        if (lf == std::string_view::npos)
            return buffer.size() - pos > kMaxFtpReplyLine ? FtpParse::Bad : FtpParse::NeedMore;
        std::string_view line = buffer.substr(pos, lf - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kMaxFtpReplyLine || reply.Lines.size() >= kMaxFtpReplyLines)
            return FtpParse::Bad;
        pos = lf + 1;
        if (reply.Lines.empty()) {
            if (!HasCode(line) || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
                return FtpParse::Bad;
            // A view into buffer, not into reply.Lines, whose strings may move as the vector
            // grows.
            code = line.substr(0, 3);
            reply.Code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            reply.Lines.emplace_back(line);
            if (line.size() < 4 || line[3] == ' ') {
                used = pos;
                return FtpParse::Complete;
            }
            continue;
        }
        reply.Lines.emplace_back(line);
        if (line.substr(0, 3) == code && (line.size() == 3 || line[3] == ' ')) {
            used = pos;
            return FtpParse::Complete;
        }
    }
}

} // namespace cam
