// Hostile bytes as the answer of the address look-up service the picture server asks (any host the user names):
// an answer is taken only as an address, which is what the camera's profile keeps and its page wizard writes
// into the camera's page, and whether it is this machine's own is told without a crash.
#include "camera/server/FastCamServer.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // What the reply hands over: at most 255 bytes of its first line.
    const QByteArray answer(reinterpret_cast<const char *>(data),
                            static_cast<qsizetype>(std::min<std::size_t>(size, 255)));
    const std::optional<std::string> address = cam::LookupAnswerAddress(answer);
    if (!address)
        return 0;
    // Nothing but an address's own characters: the text goes into a web page and a profile line as it is.
    if (address->empty() || address->find_first_not_of("0123456789abcdefABCDEF.:") != std::string::npos)
        std::abort();
    const std::vector<std::string> own{"127.0.0.1", "::1", "192.168.1.20", "fe80::1", *address};
    if (cam::ResolveOwnAddress(*address, own) != *address)
        std::abort();
    return 0;
}
