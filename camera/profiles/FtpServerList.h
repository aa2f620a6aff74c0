// The FTP servers of the profile: blocks of 12 lines in `FTPServerList` ("<name>", the nine values, whether the
// server must encrypt the log-in, "</name>"; a block of 11 lines, from before that line, requires nothing), the
// current-server record kept in step with the separate FTP options, and the reversible scrambling of stored passwords.
// Before a block's closing line may stand lines found by their key alone: the one certificate the user trusts for the
// server ("Certificate=" and its SHA-256 fingerprint) and a file of authorities to verify it with ("CAFile=").
// Scrambling hides a password from a glance at the file, nothing more: anyone with the key (which is no secret) reads
// it back.
#pragma once

#include "camera/profiles/UserProfileUnit.h"

#include <string>

namespace cam {

struct TFtpServerInfo {
    std::string Name, Location, Username, Password, Dir, Port;
    bool Rename = false;
    std::string Proxy;
    bool UseProxy = false;
    std::string ImageName;
    bool RequireEncryption = false;
};

// The last line of a block with a value, and its key word.
inline constexpr int kRequireEncryptionLine = 10;
// The key word of line Offset (1 to 10) of a block: "Location=", ..., "ImageName=", "RequireEncryption=".
const char *ServerBlockKey(int offset);
// The value of line Offset of the block that starts at First ("" past the list's end; for the line a block may lack,
// "" when the line there is not that line).
std::string ServerBlockValue(const TStrings &list, int first, int offset);

// The block's lines are edited one by one, never joined: a scrambled password may hold any byte, line breaks too.
// A block without the encryption line gets it before its closing line when it is required (else it needs none).
void SetServerBlockValue(TStrings &list, const std::string &name, const std::string &value, int offset);
std::string ValueAfterEquals(const std::string &line);

// The keyed lines of a block (after its fixed ones, before its closing line).
inline constexpr char kCertificateKey[] = "Certificate=";
inline constexpr char kCaFileKey[] = "CAFile=";
// The host (in lower case) and port a trusted certificate was trusted for, "127.0.0.1:21623".
inline constexpr char kCertificateForKey[] = "CertificateFor=";
// The value of the keyed line of the named server's block, or the current server's; "" when the block has none.
std::string ServerValue(const TStrings &list, const std::string &name, const char *key);
std::string CurrentServerValue(const TUserProfile &profile, const char *key);
// Sets it, adding the line before the block's closing line when the block has none and the value is not empty.
void SetCurrentServerValue(TUserProfile &profile, const char *key, const std::string &value);
// A certificate is trusted for the server's host and port. The fingerprint the current server's host and port are
// trusted by; "" when none is, or the one kept was trusted for another host or port. One kept before its server was
// kept with it stands for the block's server as it is.
std::string TrustedFingerprint(const TUserProfile &profile);
// Trusts Fingerprint for the current server's host and port ("" forgets the trust).
void TrustFingerprint(TUserProfile &profile, const std::string &fingerprint);
// Offset's line (the host 1, the port 5) of the current server's block is about to become Value: another host or
// port drops the certificate trusted for the block.
void DropTrustOnChange(TUserProfile &profile, int offset, const std::string &value);
bool IsFlagOne(const std::string &value);
bool IsAllDigits(const std::string &text);

// The current-server record of the services in force.
TFtpServerInfo &CurrentServerRecord();
void ReadCurrentServer(TUserProfile &profile, TFtpServerInfo &info);
void ApplyServerInfo(TUserProfile &profile, const TFtpServerInfo &info);
bool SelectServer(TUserProfile &profile, const std::string &name);
void ListServerNames(const TUserProfile &profile, TStrings &target);

// In place; a second run with the same key gives the text back.
void ScrambleString(std::string &text, const std::string &key);
// The key both camera programs read: the registry value "ScrambleKey" of the program key, else our own.
std::string ScrambleKey();
std::string ScramblePassword(const std::string &plain);
std::string UnscramblePassword(const std::string &scrambled);

} // namespace cam
