// The file of certificate authorities a setting names (the FTP server block's "CA certificates file", the alarm
// mail's): read within a bound before any of it is parsed, since the name is typed by hand and may name anything
// (a disk image, a log that grows, a pipe), and each certificate taken out of it as its own PEM block.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// A system's whole bundle of authorities is about 200 KB; a file twenty times that is no list of authorities.
inline constexpr std::size_t kCaCertificatesFileLimit = std::size_t(4) << 20;

// The PEM certificate blocks of `text` in their order, each from its "-----BEGIN CERTIFICATE-----" line to the end
// of its "-----END CERTIFICATE-----" marker; text around and between them is skipped, as is a block left open.
std::vector<std::string_view> PemCertificateBlocks(std::string_view text);

// The certificate blocks of the file `path`, joined by line ends, ready for the TLS library: nothing, with the
// reason said as a sentence naming the file ("The CA certificates file "x" holds 2147483648 bytes, more than the
// 4194304 it may hold"), when the file is missing, is no file, is larger than kCaCertificatesFileLimit or holds
// no certificate block.
std::optional<std::string> ReadCaCertificatesFile(const std::string &path, std::string &why);

} // namespace net
