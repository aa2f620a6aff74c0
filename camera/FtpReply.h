// The replies of an FTP server: a three-digit code and one line, or a first line "ddd-" and every line up to
// the one that starts with the same code and a blank. Lines are bounded, so a server that never ends a line or
// a reply cannot make the client hold more than it allows.
#pragma once

#include <cstddef>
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

} // namespace cam
