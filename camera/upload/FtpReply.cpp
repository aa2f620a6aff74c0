/*
 * Cuts the bytes of an FTP server into replies and reads a folder or a data port out of a reply
 * line. ParseFtpReply keeps nothing between calls, so after NeedMore the buffer has to be passed
 * again from the start of the reply with more bytes added. The other parsers take one line and
 * report through their result whether it held what they look for.
 */
#include "camera/upload/FtpReply.h"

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
        // An unfinished line is measured too, or a server that sends no line end would keep the
        // answer at NeedMore while the buffer grows.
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
            // A view into the buffer, not a copy; it is compared with the later lines of this
            // call.
            code = line.substr(0, 3);
            reply.Code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            reply.Lines.emplace_back(line);
            // "226 Done" and a bare "226" are whole replies; "226-Done" opens one of several
            // lines.
            if (line.size() < 4 || line[3] == ' ') {
                used = pos;
                return FtpParse::Complete;
            }
            continue;
        }
        reply.Lines.emplace_back(line);
        // A line such as "226-more" or one with another code is text inside the reply and does not
        // end it.
        if (line.substr(0, 3) == code && (line.size() == 3 || line[3] == ' ')) {
            used = pos;
            return FtpParse::Complete;
        }
    }
}

bool ParsePwdReply(std::string_view line, std::string &folder)
{
    folder.clear();
    std::size_t at = line.find('"');
    if (at == std::string_view::npos)
        return false;
    for (++at; at < line.size(); ++at) {
        if (line[at] != '"') {
            folder += line[at];
            continue;
        }
        // The quoted text "a""b" is read as a"b: the pair adds one quote and both characters are
        // passed over.
        if (at + 1 < line.size() && line[at + 1] == '"') {
            folder += '"';
            ++at;
            continue;
        }
        return true;
    }
    // The closing quote was missing, so the part gathered so far is dropped.
    folder.clear();
    return false;
}

namespace {

// Digits from At, at most 5 of them and at most Limit; At moves past them. False when there is none.
bool ReadNumber(std::string_view text, std::size_t &at, unsigned limit, unsigned &value)
{
    // Five digits reach 99999 at most, which cannot overflow. A sixth digit stays unread and fails
    // the caller's test for the delimiter.
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 5)
        value = value * 10 + static_cast<unsigned>(text[at++] - '0');
    return at > start && value <= limit;
}

} // namespace

bool ParseEpsvReply(std::string_view line, std::uint16_t &port)
{
    const std::size_t open = line.find('(');
    if (open == std::string_view::npos || open + 4 >= line.size())
        return false;
    const char d = line[open + 1];
    if (d < 33 || d > 126 || line[open + 2] != d || line[open + 3] != d)
        return false;
    std::size_t at = open + 4;
    unsigned value = 0;
    if (!ReadNumber(line, at, 65535, value) || value == 0 || at + 1 >= line.size() || line[at] != d ||
        line[at + 1] != ')')
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool ParsePasvReply(std::string_view line, std::uint16_t &port)
{
    // The six numbers start at the first digit after the code.
    for (std::size_t start = 4; start < line.size(); ++start) {
        if (line[start] < '0' || line[start] > '9')
            continue;
        std::size_t at = start;
        unsigned parts[6] = {};
        bool ok = true;
        for (int i = 0; i < 6 && ok; ++i) {
            ok = ReadNumber(line, at, 255, parts[i]) && (i == 5 || (at < line.size() && line[at++] == ','));
        }
        // The first digit found decides; the search does not go on to a later group of numbers.
        if (!ok)
            return false;
        // The port comes in two bytes, high one first: 195,80 is 195 * 256 + 80 = 50000.
        const unsigned value = parts[4] * 256 + parts[5];
        if (value == 0)
            return false;
        port = static_cast<std::uint16_t>(value);
        return true;
    }
    return false;
}

} // namespace cam
