#include "camera/profiles/Passwords.h"

#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/uEventsList.h"
#include "foundation/SecretStore.h"

#include <QUuid>

#include <algorithm>

#include <string_view>

namespace cam {

namespace {

constexpr const char *kMarkerStart = "{keyring:";
// The camera line's entries in the keyring: one schema, each entry found by the id its marker names.
constexpr const char *kSchema = "org.corvane.vigilo.Password";

secrets::Attributes EntryOf(const std::string &id)
{
    return {{"id", id}};
}

// The keyring's id inside a marker.
std::string MarkerId(const std::string &stored)
{
    return stored.substr(std::string(kMarkerStart).size(), stored.size() - std::string(kMarkerStart).size() - 1);
}

} // namespace

bool IsKeyringMarker(const std::string &stored)
{
    // "{keyring:" and a lower-case UUID (8-4-4-4-12 hex digits) and "}". Read by hand rather than by a pattern kept
    // in a static: profiles are saved, and so asked this, while the program ends, after such statics are gone.
    const std::string_view start = kMarkerStart;
    constexpr std::size_t uuid = 36;
    if (stored.size() != start.size() + uuid + 1 || !stored.starts_with(start) || stored.back() != '}')
        return false;
    for (std::size_t i = 0; i < uuid; ++i) {
        const char c = stored[start.size() + i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

namespace {

// The password `stored` stands for; nothing, with the reason, when a marker's entry cannot be read.
std::optional<std::string> Recalled(const std::string &stored, std::string &error)
{
    if (!IsKeyringMarker(stored))
        return UnscramblePassword(stored);
    secrets::SecretStore *keyring = secrets::RunningKeyring();
    if (!keyring) {
        error = "no keyring runs";
        return std::nullopt;
    }
    try {
        std::optional<std::string> found = keyring->Lookup(kSchema, EntryOf(MarkerId(stored)));
        if (!found)
            error = "the keyring holds no such entry";
        return found;
    } catch (const secrets::SecretError &e) {
        error = e.what();
        return std::nullopt;
    }
}

} // namespace

std::string KeepPassword(const std::string &plain, const std::string &stored, const std::string &label)
{
    if (plain.empty())
        return {};
    secrets::SecretStore *keyring = secrets::RunningKeyring();
    // Unchanged: the same marker, or the same scrambled text where no keyring could take it over.
    std::string unused;
    if ((IsKeyringMarker(stored) || !keyring) && Recalled(stored, unused) == plain)
        return stored;
    if (keyring) {
        const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        try {
            keyring->Store(kSchema, EntryOf(id), label, plain);
            return kMarkerStart + id + "}";
        } catch (const secrets::SecretError &e) {
            // A keyring that refuses (locked, its unlock prompt cannot show, timed out) leaves the password
            // scrambled in the file; the user, who expects it in the keyring, hears so once a run, not at every
            // password.
            bool &told = CameraCore().KeyringRefusalTold;
            if (!told)
                AddToEventsList({"Error:The desktop's keyring did not take a password (" + std::string(e.what()) +
                                 "); it is kept scrambled in the settings file until the keyring is unlocked"});
            told = true;
        }
    }
    return ScramblePassword(plain);
}

void ForgetPasswords(const std::set<std::string> &stored)
{
    // Most calls (every profile load) have nothing to remove: the keyring, which asking costs a bus call, is left
    // alone then.
    if (std::none_of(stored.begin(), stored.end(), IsKeyringMarker))
        return;
    secrets::SecretStore *keyring = secrets::RunningKeyring();
    if (!keyring)
        return;
    for (const std::string &marker : stored) {
        if (!IsKeyringMarker(marker))
            continue;
        try {
            keyring->Clear(kSchema, EntryOf(MarkerId(marker)));
        } catch (const secrets::SecretError &) {
            // Locked now: the entry outlives the change, named by nothing.
        }
    }
}

std::optional<std::string> TryRecallPassword(const std::string &stored, std::string &why)
{
    return Recalled(stored, why);
}

std::string RecallPassword(const std::string &stored)
{
    std::string error;
    if (std::optional<std::string> found = Recalled(stored, error))
        return *found;
    AddToEventsList({"Error:A password kept in the desktop's keyring cannot be read (" + error +
                     "); enter it again in the settings"});
    return {};
}

} // namespace cam
