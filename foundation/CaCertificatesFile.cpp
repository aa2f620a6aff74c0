// The bounded read of a CA certificates file and its PEM blocks.
#include "foundation/CaCertificatesFile.h"

#include "platform/FileIdentity.h"

namespace net {

namespace {
constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
} // namespace

std::vector<std::string_view> PemCertificateBlocks(std::string_view text)
{
    // Each marker is looked for once from where the last look for it ended, so a file is read once through
    // however its markers fall (looking for the end afresh from every beginning read a file of beginnings once
    // per line).
    std::vector<std::string_view> blocks;
    std::size_t end = 0; // the first end marker after the last beginning looked from
    bool looked = false;
    for (std::size_t at = text.find(kBegin); at != std::string_view::npos;) {
        const std::size_t from = at + kBegin.size();
        if (!looked || end < from) {
            end = text.find(kEnd, from);
            looked = true;
        }
        if (end == std::string_view::npos)
            break;
        // A second beginning before the end: the first block was left open, and the second is the one to take.
        const std::size_t next = text.find(kBegin, from);
        if (next != std::string_view::npos && next < end) {
            at = next;
            continue;
        }
        const std::size_t after = end + kEnd.size();
        blocks.push_back(text.substr(at, after - at));
        at = next == std::string_view::npos || next >= after ? next : text.find(kBegin, after);
    }
    return blocks;
}

std::optional<std::string> ReadCaCertificatesFile(const std::string &path, std::string &why)
{
    const std::string named = "The CA certificates file \"" + path + "\" ";
    std::string unread;
    const std::optional<std::string> text = plat::readFileWithin(path, kCaCertificatesFileLimit, unread);
    if (!text) {
        why = named + unread;
        return std::nullopt;
    }
    std::string pem;
    for (const std::string_view block : PemCertificateBlocks(*text))
        pem.append(block).append("\n");
    if (pem.empty()) {
        why = named + "holds no certificate that can be read";
        return std::nullopt;
    }
    return pem;
}

} // namespace net
