// Feeds arbitrary bytes, as a server's answers, to the FTP reply parser: replies one after the other, each
// taking no more than it was given and never more lines or longer lines than the bounds allow. Each reply's
// first line also goes through the readers of folders and passive ports, which must stay inside it.
#include "camera/upload/FtpReply.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string_view rest = text;
    while (!rest.empty()) {
        cam::TFtpReply reply;
        std::size_t used = 0;
        if (cam::ParseFtpReply(rest, reply, used) != cam::FtpParse::Complete)
            break;
        if (used == 0 || used > rest.size() || reply.Code < 100 || reply.Code > 599 || reply.Lines.empty() ||
            reply.Lines.size() > cam::kMaxFtpReplyLines)
            std::abort();
        for (const std::string &line : reply.Lines)
            if (line.size() > cam::kMaxFtpReplyLine)
                std::abort();
        std::string folder;
        if (cam::ParsePwdReply(reply.Lines.front(), folder) && folder.size() > reply.Lines.front().size())
            std::abort();
        std::uint16_t port = 0;
        if (cam::ParseEpsvReply(reply.Lines.front(), port) && port == 0)
            std::abort();
        if (cam::ParsePasvReply(reply.Lines.front(), port) && port == 0)
            std::abort();
        rest.remove_prefix(used);
    }
    return 0;
}
