// Feeds arbitrary bytes, as a server's answers, to the SMTP reply parser and the server-name parser: neither may
// read outside its text, and a complete reply never takes more bytes than it was given.
#include "foundation/SmtpClient.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Exact-size heap copy, so reading one byte too far lands outside the allocation.
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string_view rest = text;
    // Replies one after the other, as a conversation reads them.
    while (!rest.empty()) {
        net::SmtpReply reply;
        std::size_t used = 0;
        if (net::ParseSmtpReply(rest, reply, used) != net::SmtpParse::Complete)
            break;
        if (used == 0 || used > rest.size() || reply.code < 0 || reply.code > 999 || reply.lines.empty())
            std::abort();
        rest.remove_prefix(used);
    }
    (void)net::ParseSmtpServer(text);
    return 0;
}
