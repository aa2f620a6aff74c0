#include "camera/Passwords.h"

#include "camera/CameraServices.h"
#include "camera/FtpServerList.h"
#include "camera/uEventsList.h"
#include "platform/SecretStore.h"

#include <QRegularExpression>
#include <QUuid>

namespace cam {

namespace {

constexpr const char *kMarkerStart = "{keyring:";

// The keyring's id inside a marker.
std::string MarkerId(const std::string &stored)
{
    return stored.substr(std::string(kMarkerStart).size(), stored.size() - std::string(kMarkerStart).size() - 1);
}

} // namespace

bool IsKeyringMarker(const std::string &stored)
{
    static const QRegularExpression marker(
        QStringLiteral("^\\{keyring:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    return marker.match(QString::fromLatin1(stored.data(), static_cast<qsizetype>(stored.size()))).hasMatch();
}

namespace {

// The password `stored` stands for; nothing, with the reason, when a marker's entry cannot be read.
std::optional<std::string> Recalled(const std::string &stored, std::string &error)
{
    if (!IsKeyringMarker(stored))
        return UnscramblePassword(stored);
    error = "no keyring";
    if (plat::SecretStore *keyring = CameraCore().Secrets.get())
        return keyring->Lookup(MarkerId(stored), error);
    return std::nullopt;
}

} // namespace

std::string KeepPassword(const std::string &plain, const std::string &stored, const std::string &label)
{
    if (plain.empty())
        return {};
    plat::SecretStore *keyring = CameraCore().Secrets.get();
    // Unchanged: the same marker, or the same scrambled text where no keyring could take it over.
    std::string unused;
    if ((IsKeyringMarker(stored) || !keyring) && Recalled(stored, unused) == plain)
        return stored;
    if (keyring) {
        const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        std::string error;
        if (keyring->Store(id, label, plain, error))
            return kMarkerStart + id + "}";
    }
    return ScramblePassword(plain);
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
