// The replies of an FTP server: a three-digit code and one line, or a first line "ddd-" and every line up to
// the one that starts with the same code and a blank. Lines are bounded, so a server that never ends a line or
// a reply cannot make the client hold more than it allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cam {

struct TFtpReply {
    int Code = 0;
    std::vector<std::string> Lines; // without their line ends
    // The whole reply as the client reports it ("LastResponse"): the lines joined with CR LF.
    std::string Text() const;
};

enum class FtpParse { Complete, NeedMore, Bad };

inline constexpr std::size_t kMaxFtpReplyLine = 4096;
inline constexpr std::size_t kMaxFtpReplyLines = 1000;

// One reply from the start of Buffer: Complete with Used the bytes it took; NeedMore when it is not all there
// yet; Bad for a line without a code or one longer than the bound, or a reply of too many lines. A bare LF ends
// a line as CR LF does.
FtpParse ParseFtpReply(std::string_view buffer, TFtpReply &reply, std::size_t &used);

// The folder of a 257 reply's first line: the text between the first quote and the quote that closes it, with
// doubled quotes read as one. False when the line holds no quoted name.
bool ParsePwdReply(std::string_view line, std::string &folder);

// The data port a server names for a passive transfer: "229 ... (|||port|)" (any one delimiter character) and
// "227 ... h1,h2,h3,h4,p1,p2". False for a reply without one or with numbers out of range; the address of a 227
// reply is not returned, the client connects to the server it is talking to.
bool ParseEpsvReply(std::string_view line, std::uint16_t &port);
bool ParsePasvReply(std::string_view line, std::uint16_t &port);

} // namespace cam
