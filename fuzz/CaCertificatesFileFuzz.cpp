// Hostile bytes as the CA certificates file an FTP server block (or the alarm mail) names: the read ends with the
// file's certificate blocks or a reason, and what it hands the TLS library is exactly the file's whole PEM blocks,
// in their order, each starting and ending with its markers and taken from the file as it stands.
#include "FuzzSupport.h"
#include "foundation/CaCertificatesFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string path = fuzzing::scratchFolder() + "/authorities.pem";
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string_view begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    const auto blocks = net::PemCertificateBlocks(bytes);
    std::string joined;
    const char *after = bytes.data();
    for (const std::string_view block : blocks) {
        // Inside the text, after the block before it, with its markers and no other marker inside.
        if (block.data() < after || block.data() + block.size() > bytes.data() + bytes.size())
            std::abort();
        if (!block.starts_with(begin) || !block.ends_with(end) || block.size() < begin.size() + end.size())
            std::abort();
        // Markers are looked for after the beginning one (whose closing dashes may read as the start of another).
        if (block.find(begin, begin.size()) != std::string_view::npos ||
            block.find(end, begin.size()) != block.size() - end.size())
            std::abort();
        after = block.data() + block.size();
        joined.append(block).append("\n");
    }
    std::string why;
    const auto pem = net::ReadCaCertificatesFile(path, why);
    if (pem ? *pem != joined || !why.empty() : !joined.empty() || why.rfind("The CA certificates file \"" + path + "\" ", 0) != 0)
        std::abort();
    return 0;
}
