/*
 * Finds, reads and edits the blocks of FTPServerList and keeps a profile's separate FTP options in
 * step with them. A block is located by its opening line; ten values are then reached by their
 * distance from it, later ones by key up to the closing line. FTPDefaultServer names the block the
 * current-server functions work on, so it must be set before they run. An insertion moves the
 * lines behind it, so indexes found earlier may no longer fit.
 */
#include "camera/profiles/FtpServerList.h"

#include "camera/profiles/CameraServices.h"
#include "platform/Win1252.h"

#include <array>

namespace cam {

namespace {

// Indexed by offset minus one, as offset 0 is the opening line: "Port=" is entry 4 and stands at
// offset 5. Stored profiles have this order, so it must not change.
constexpr std::array<const char *, 10> kBlockKeys{
    "Location=", "Username=", "Password=", "Dir=",       "Port=",
    "Rename=",   "Proxy=",    "UseProxy=", "ImageName=", "RequireEncryption="};
static_assert(kBlockKeys.size() == kRequireEncryptionLine);
constexpr char kDefaultScrambleKey[] = "Vq7#Lm2@Xe9!Rt4$Pw8%Zk1^Hy6&Cn3*Bd5(Gf0)Js-Ua+Wo=Ei[Tl]Yr{Kp}Mx;Q";
static_assert(sizeof(kDefaultScrambleKey) - 1 == 65);

// The index of the block's first line, or -1.
int FindBlock(const TStrings &list, const std::string &name)
{
    const std::string open = "<" + name + ">";
    for (std::size_t i = 0; i < list.size(); ++i)
        if (plat::sameText(list[i], open))
            return static_cast<int>(i);
    return -1;
}

// Whether the line at First + Offset is the block's line of that offset; only the encryption line may be missing.
bool HasBlockLine(const TStrings &list, int first, int offset)
{
    const std::size_t i = static_cast<std::size_t>(first + offset);
    if (i >= list.size())
        return false;
    return offset != kRequireEncryptionLine || list[i].rfind(ServerBlockKey(offset), 0) == 0;
}

// The index of the block's keyed line Key, or of its closing line when it has none (-1 without a closing line).
int FindKeyedLine(const TStrings &list, const std::string &name, const char *key, bool &found)
{
    found = false;
    const int first = FindBlock(list, name);
    if (first < 0)
        return -1;
    const std::string close = "</" + name + ">";
    // Starts at offset 10, behind the nine values, because a scrambled password may hold any bytes
    // and could look like a key or a closing line.
    for (std::size_t i = static_cast<std::size_t>(first) + kRequireEncryptionLine; i < list.size(); ++i) {
        if (plat::sameText(list[i], close))
            return static_cast<int>(i);
        if (list[i].starts_with(key)) {
            found = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

std::string ServerValue(const TStrings &list, const std::string &name, const char *key)
{
    bool found = false;
    const int i = FindKeyedLine(list, name, key, found);
    return found ? ValueAfterEquals(list[static_cast<std::size_t>(i)]) : std::string();
}

std::string CurrentServerValue(const TUserProfile &profile, const char *key)
{
    return ServerValue(profile.FTPServerList, profile.FTPDefaultServer, key);
}

namespace {

// Lowers only A to Z: host "FTP.Local" and port "21" give "ftp.local:21".
std::string TrustAddress(const TUserProfile &profile)
{
    std::string host = profile.FTPServer();
    for (char &c : host)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return host + ":" + profile.FTPPort();
}

} // namespace

std::string TrustedFingerprint(const TUserProfile &profile)
{
    const std::string bound = CurrentServerValue(profile, kCertificateForKey);
    // A fingerprint stored without an address is accepted. One whose address differs from the
    // present host and port counts as none, though its line stays in the list.
    if (!bound.empty() && bound != TrustAddress(profile))
        return {};
    return CurrentServerValue(profile, kCertificateKey);
}

// Writes both lines together, so a new fingerprint does not stand beside an older address. An
// empty fingerprint empties the lines that exist and adds none.
void TrustFingerprint(TUserProfile &profile, const std::string &fingerprint)
{
    SetCurrentServerValue(profile, kCertificateKey, fingerprint);
    SetCurrentServerValue(profile, kCertificateForKey, fingerprint.empty() ? std::string() : TrustAddress(profile));
}

// Must run before the new value is written, because it compares that value with the line still in
// the block.
void DropTrustOnChange(TUserProfile &profile, int offset, const std::string &value)
{
    const int first = FindBlock(profile.FTPServerList, profile.FTPDefaultServer);
    if (first < 0 || ServerBlockValue(profile.FTPServerList, first, offset) == value ||
        CurrentServerValue(profile, kCertificateKey).empty())
        return;
    TrustFingerprint(profile, "");
}

void SetCurrentServerValue(TUserProfile &profile, const char *key, const std::string &value)
{
    TStrings &list = profile.FTPServerList;
    bool found = false;
    // When the key is missing, i is the closing line, so the insertion lands just before it. An
    // existing line is overwritten even by an empty value; without a block i is -1 and nothing
    // changes.
    const int i = FindKeyedLine(list, profile.FTPDefaultServer, key, found);
    if (found)
        list[static_cast<std::size_t>(i)] = key + value;
    else if (i >= 0 && !value.empty())
        list.insert(list.begin() + i, key + value);
}

const char *ServerBlockKey(int offset)
{
    return offset >= 1 && offset <= kRequireEncryptionLine ? kBlockKeys[static_cast<std::size_t>(offset - 1)] : "";
}

std::string ServerBlockValue(const TStrings &list, int first, int offset)
{
    return first >= 0 && HasBlockLine(list, first, offset)
               ? ValueAfterEquals(list[static_cast<std::size_t>(first + offset)])
               : std::string();
}

void SetServerBlockValue(TStrings &list, const std::string &name, const std::string &value, int offset)
{
    if (offset < 1 || offset > kRequireEncryptionLine)
        return;
    const int first = FindBlock(list, name);
    if (first < 0)
        return;
    const std::size_t i = static_cast<std::size_t>(first + offset);
    if (HasBlockLine(list, first, offset))
        list[i] = ServerBlockKey(offset) + value;
    else if (offset == kRequireEncryptionLine && value != "0" && i <= list.size())
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), ServerBlockKey(offset) + value);
}

std::string ValueAfterEquals(const std::string &line)
{
    // Only the first "=" separates: "Password=a=b" gives "a=b".
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? line : line.substr(eq + 1);
}

bool IsFlagOne(const std::string &value)
{
    return value == "1";
}

bool IsAllDigits(const std::string &text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

TFtpServerInfo &CurrentServerRecord()
{
    return CameraCore().CurrentServer;
}

// A name without a block returns before any assignment, so info keeps its former contents. The
// password is copied in its stored form.
void ReadCurrentServer(TUserProfile &profile, TFtpServerInfo &info)
{
    const TStrings &list = profile.FTPServerList;
    const int first = FindBlock(list, profile.FTPDefaultServer);
    if (first < 0)
        return;
    info.Name = profile.FTPDefaultServer;
    info.Location = ServerBlockValue(list, first, 1);
    info.Username = ServerBlockValue(list, first, 2);
    info.Password = ServerBlockValue(list, first, 3);
    info.Dir = ServerBlockValue(list, first, 4);
    info.Port = ServerBlockValue(list, first, 5);
    info.Rename = IsFlagOne(ServerBlockValue(list, first, 6));
    info.Proxy = ServerBlockValue(list, first, 7);
    info.UseProxy = IsFlagOne(ServerBlockValue(list, first, 8));
    info.ImageName = ServerBlockValue(list, first, 9);
    info.RequireEncryption = IsFlagOne(ServerBlockValue(list, first, kRequireEncryptionLine));
}

void ApplyServerInfo(TUserProfile &profile, const TFtpServerInfo &info)
{
    profile.FTPDefaultServer = info.Name;
    profile.SetFTPServer(info.Location);
    profile.SetFTPUserName(info.Username);
    profile.SetFTPPassword(info.Password);
    profile.SetFTPDirectory(info.Dir);
    profile.SetFTPPort(info.Port);
    profile.SetFTPRename(info.Rename);
    profile.SetProxyServer(info.Proxy);
    profile.SetProxyServerUse(info.UseProxy);
    profile.SetFTPFileName(info.ImageName);
    profile.SetFTPRequireEncryption(info.RequireEncryption);
}

bool SelectServer(TUserProfile &profile, const std::string &name)
{
    const int first = FindBlock(profile.FTPServerList, name);
    if (first < 0)
        return false;
    // Read every line first: each setter writes its value back into the block.
    std::array<std::string, kRequireEncryptionLine> v;
    for (int i = 1; i <= kRequireEncryptionLine; ++i)
        v[static_cast<std::size_t>(i - 1)] = ServerBlockValue(profile.FTPServerList, first, i);
    // The name changes before the setters run, so that they write back into the newly selected
    // block.
    profile.FTPDefaultServer = name;
    profile.SetFTPServer(v[0]);
    profile.SetFTPUserName(v[1]);
    profile.SetFTPPassword(v[2]);
    profile.SetFTPDirectory(v[3]);
    profile.SetFTPPort(v[4]);
    profile.SetFTPRename(IsFlagOne(v[5]));
    profile.SetProxyServer(v[6]);
    profile.SetProxyServerUse(IsFlagOne(v[7]));
    profile.SetFTPFileName(v[8]);
    profile.SetFTPRequireEncryption(IsFlagOne(v[9]));
    return true;
}

// Appends to target without clearing it. "<Garden>" gives "Garden"; "</Garden>" is skipped for its
// slash.
void ListServerNames(const TUserProfile &profile, TStrings &target)
{
    for (const std::string &line : profile.FTPServerList)
        if (line.size() >= 2 && line[0] == '<' && line[1] != '/')
            target.push_back(line.substr(1, line.size() - 2));
}

// The mask r depends on the key's length and on the position, not on the text, so a second run
// builds the same masks and the XOR undoes itself. With a 65-character key r starts at 0x40,
// becomes 0x41, inverted 0xBE, rotated 0x5F for the first byte; the second gets 0x50. The key is
// walked from its last character to its first, then again.
void ScrambleString(std::string &text, const std::string &key)
{
    if (text.empty() || key.empty())
        return;
    const int last = static_cast<int>(key.size()) - 1;
    int k = last;
    auto r = static_cast<std::uint8_t>(last & 0xFF);
    for (char &c : text) {
        if ((r & 8) == 0)
            r ^= 1;
        r = static_cast<std::uint8_t>(~r);
        r = static_cast<std::uint8_t>((r >> 1) | (r << 7));
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ r ^
                              static_cast<std::uint8_t>(key[static_cast<std::size_t>(k)]));
        if (--k < 0)
            k = last;
    }
}

std::string ScrambleKey()
{
    // An empty registry value falls back too, because ScrambleString leaves the text unchanged
    // under an empty key.
    std::string key = ReadProgramRegistryString("", "ScrambleKey", kDefaultScrambleKey);
    return key.empty() ? std::string(kDefaultScrambleKey) : key;
}

std::string ScramblePassword(const std::string &plain)
{
    std::string s = plain;
    ScrambleString(s, ScrambleKey());
    return s;
}

std::string UnscramblePassword(const std::string &scrambled)
{
    // The key is read anew on each call, so a password scrambled under a different registry value
    // does not come back.
    return ScramblePassword(scrambled);
}

} // namespace cam
