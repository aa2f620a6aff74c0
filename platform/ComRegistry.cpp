// The class store's keys.
#include "platform/ComRegistry.h"

#include "platform/Registry.h"

#include <charconv>
#include <limits>

namespace com {

namespace {
// Ends in a backslash, so a ProgID or the CLSID branch is appended to it directly.
const std::string kClasses = "Software\\Classes\\";

constexpr const char *kLibrarySize = "LibrarySize";
constexpr const char *kLibraryDigest = "LibrarySHA256";

// The write side stores this same text of the identifier under the ProgID, and LookupClass parses
// it and comes back here, so both directions meet at one key.
std::string ClassKey(const Guid &classId)
{
    return kClasses + "CLSID\\" + classId.ToString();
}
void WriteClass(const Guid &classId, const std::string &progId, const std::string &description,
                const std::string &serverKey, const std::string &path)
{
    plat::Registry reg(plat::RegRoot::CurrentUser);
    reg.writeString(kClasses + progId + "\\CLSID", "", classId.ToString());
    reg.writeString(ClassKey(classId), "", description);
    reg.writeString(ClassKey(classId), "ProgID", progId);
    reg.writeString(ClassKey(classId) + "\\" + serverKey, "", path);
    // COM reads a threading model only for a library loaded into the caller's process; a
    // LocalServer32 class runs in its own program and gets none.
    if (serverKey == "InprocServer32")
        reg.writeString(ClassKey(classId) + "\\" + serverKey, "ThreadingModel", "Apartment");
}
} // namespace

void RegisterInprocClass(const Guid &classId, const std::string &progId, const std::string &description,
                         const std::string &libraryPath)
{
    WriteClass(classId, progId, description, "InprocServer32", libraryPath);
}

void RegisterLocalClass(const Guid &classId, const std::string &progId, const std::string &description,
                        const std::string &program)
{
    WriteClass(classId, progId, description, "LocalServer32", program);
}

void UnregisterInprocClass(const Guid &classId, const std::string &progId)
{
    plat::Registry reg(plat::RegRoot::CurrentUser);
    // Neither key depends on the kind of server, which is why the same two deletions serve classes
    // from RegisterInprocClass and RegisterLocalClass.
    reg.deleteKey(kClasses + progId);
    reg.deleteKey(ClassKey(classId));
}

std::optional<TClassEntry> LookupClass(const std::string &progId)
{
    // A backslash would turn the ProgID into a path through several keys, so it is refused before
    // any key is built from it.
    if (progId.empty() || progId.find('\\') != std::string::npos)
        return std::nullopt;
    plat::Registry reg(plat::RegRoot::CurrentUser);
    const auto clsid = reg.readValue(kClasses + progId + "\\CLSID", "");
    if (!clsid || clsid->type != plat::RegType::String)
        return std::nullopt;
    const auto id = Guid::Parse(clsid->data);
    if (!id)
        return std::nullopt;
    // Only the in-process key is read, so a class registered by RegisterLocalClass gives nothing
    // here.
    const auto path = reg.readValue(ClassKey(*id) + "\\InprocServer32", "");
    if (!path || path->type != plat::RegType::String || path->data.empty())
        return std::nullopt;
    TClassEntry entry{*id, path->data, std::nullopt};
    const auto size = reg.readValue(ClassKey(*id) + "\\InprocServer32", kLibrarySize);
    const auto digest = reg.readValue(ClassKey(*id) + "\\InprocServer32", kLibraryDigest);
    // One of the two values is enough to make a fingerprint; the missing one keeps its starting
    // value below, so a half-written pair is not mistaken for a class registered without any.
    if (size || digest) {
        plat::LibraryFingerprint registered{std::numeric_limits<std::uint64_t>::max(), "-"};
        if (size && size->type == plat::RegType::String) {
            std::uint64_t bytes = 0;
            const char *end = size->data.data() + size->data.size();
            // The whole text must be a number that fits: "4096" gives 4096, while "4096 B" stops
            // at the space, short of the end, and leaves the size at the maximum. Empty or
            // overflowing text reports an error and does the same.
            if (const auto [at, ec] = std::from_chars(size->data.data(), end, bytes); ec == std::errc{} && at == end)
                registered.size = bytes;
        }
        if (digest && digest->type == plat::RegType::String && !digest->data.empty())
            registered.sha256 = digest->data;
        entry.Registered = registered;
    }
    return entry;
}

int RecordLibraryFingerprint(const std::string &libraryPath, const plat::LibraryFingerprint &fingerprint)
{
    plat::Registry reg(plat::RegRoot::CurrentUser);
    int kept = 0;
    for (const std::string &id : reg.subKeyNames(kClasses + "CLSID")) {
        std::string server = kClasses + "CLSID\\";
        server.append(id).append("\\InprocServer32");
        const auto path = reg.readValue(server, "");
        // Paths are compared as exact text, so another spelling of the same file does not match.
        if (!path || path->type != plat::RegType::String || path->data != libraryPath)
            continue;
        // Written as decimal text, the form LookupClass reads back.
        reg.writeString(server, kLibrarySize, std::to_string(fingerprint.size));
        reg.writeString(server, kLibraryDigest, fingerprint.sha256);
        ++kept;
    }
    // A library may serve several classes, each with its own copy of the fingerprint; 0 means that
    // no class names this path.
    return kept;
}

std::vector<std::string> UnregisterLibraryClasses(const std::string &libraryPath)
{
    plat::Registry reg(plat::RegRoot::CurrentUser);
    std::vector<std::string> removed;
    for (const std::string &id : reg.subKeyNames(kClasses + "CLSID")) {
        const std::string key = kClasses + "CLSID\\" + id;
        const auto path = reg.readValue(key + "\\InprocServer32", "");
        if (!path || path->type != plat::RegType::String || path->data != libraryPath)
            continue;
        // The ProgID lies in the class's own key, so it has to be read before that key is deleted
        // at the end of the pass.
        const auto progId = reg.readValue(key, "ProgID");
        if (progId && progId->type == plat::RegType::String && !progId->data.empty() &&
            progId->data.find('\\') == std::string::npos) {
            // The ProgID goes only when it still names this class.
            const auto named = reg.readValue(kClasses + progId->data + "\\CLSID", "");
            if (named && Guid::Parse(named->data) == Guid::Parse(id))
                reg.deleteKey(kClasses + progId->data);
            // Reported even when the ProgID's key stays because it now names another class. A
            // class without a usable ProgID is removed but adds nothing to the list.
            removed.push_back(progId->data);
        }
        reg.deleteKey(key);
    }
    return removed;
}

} // namespace com
