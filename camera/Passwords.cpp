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

std::string KeepPassword(const std::string &plain, const std::string &stored, const std::string &label)
{
    plat::SecretStore *keyring = CameraCore().Secrets.get();
    if (plain.empty()) {
        if (keyring && IsKeyringMarker(stored))
            keyring->Remove(MarkerId(stored));
        return {};
    }
    if (keyring) {
        const std::string id = IsKeyringMarker(stored)
                                   ? MarkerId(stored)
                                   : QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        std::string error;
        if (keyring->Store(id, label, plain, error))
            return kMarkerStart + id + "}";
    }
    return ScramblePassword(plain);
}

std::string RecallPassword(const std::string &stored)
{
    if (!IsKeyringMarker(stored))
        return UnscramblePassword(stored);
    std::string error = "no keyring";
    if (plat::SecretStore *keyring = CameraCore().Secrets.get())
        if (std::optional<std::string> found = keyring->Lookup(MarkerId(stored), error))
            return *found;
    AddToEventsList({"Error:A password kept in the desktop's keyring cannot be read (" + error +
                     "); enter it again in the settings"});
    return {};
}

} // namespace cam
