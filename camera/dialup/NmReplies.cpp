/*
 * Turns values read from NetworkManager into the camera's own entries, lines, states and error
 * codes. Each function unwraps a bus variant where needed and checks the type before reading it,
 * so an unexpected value gives an empty result or a default instead of a misread one. Nothing here
 * calls the bus or keeps state between calls.
 */
#include "camera/dialup/NmReplies.h"

#include "camera/profiles/ProfileText.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace cam {

namespace {

// The active connection's end reasons.
constexpr uint kReasonUserDisconnected = 2;
constexpr uint kReasonDeviceDisconnected = 3;
constexpr uint kReasonServiceStopped = 4;
constexpr uint kReasonConnectTimeout = 6;
constexpr uint kReasonNoSecrets = 9;
constexpr uint kReasonLoginFailed = 10;
constexpr uint kReasonConnectionRemoved = 11;
constexpr uint kReasonDeviceRemoved = 14;

// A value still wrapped as a variant of the bus is unwrapped first.
QVariant Unwrapped(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

} // namespace

QStringList NmObjectPaths(const QVariant &wrapped)
{
    // Property has already removed one variant layer; a value that is still wrapped is accepted as
    // well.
    const QVariant value = Unwrapped(wrapped);
    QList<QDBusObjectPath> paths;
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        // Read from the reply only when it is the array of paths it should be: reading another type from it
        // gives nothing sound.
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("ao"))
            return {};
        argument >> paths;
    } else if (value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>()) {
        // An already decoded list is accepted too, so a caller can pass paths without a bus
        // message behind them.
        paths = value.value<QList<QDBusObjectPath>>();
    } else {
        return {};
    }
    QStringList out;
    for (const QDBusObjectPath &p : paths)
        if (!p.path().isEmpty())
            out.push_back(p.path());
    return out;
}

QString NmObjectPath(const QVariant &wrapped)
{
    const QVariant value = Unwrapped(wrapped);
    return value.metaType() == QMetaType::fromType<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path()
                                                                      : QString();
}

std::optional<TDialUpEntry> NmEntryFromSettings(const TNmSettings &settings, const QString &path)
{
    // A missing "connection" group gives an empty map, whose id is invalid, so such settings are
    // refused by the check on the name.
    const QVariantMap connection = settings.value(QStringLiteral("connection"));
    const QVariant id = Unwrapped(connection.value(QStringLiteral("id")));
    if (id.metaType() != QMetaType::fromType<QString>() || id.toString().isEmpty())
        return std::nullopt;
    const QVariant uuid = Unwrapped(connection.value(QStringLiteral("uuid")));
    // Only the name is required. A missing or non-text uuid leaves Id empty, and the entry is
    // still listed.
    return TDialUpEntry{LocalName(id.toString()),
                        uuid.metaType() == QMetaType::fromType<QString>() ? uuid.toString().toStdString()
                                                                          : std::string(),
                        path.toStdString()};
}

std::optional<TActiveDialUp> NmActiveFrom(const QVariant &wrappedId, const QVariant &connection, const QString &path)
{
    const QVariant id = Unwrapped(wrappedId);
    if (id.metaType() != QMetaType::fromType<QString>() || id.toString().isEmpty())
        return std::nullopt;
    const QString saved = NmObjectPath(connection);
    return TActiveDialUp{(saved.isEmpty() ? path : saved).toStdString(), LocalName(id.toString())};
}

// With the named states, (2, 0, false) gives connected, (2, 0, true) gives nothing, and (4, 10,
// true) gives disconnected with kDialUpErrorLogin. The caller keeps connectedSent; this function
// only reads it.
TNmStateStep NmStateStep(uint state, uint reason, bool connectedSent)
{
    if (state == kNmActivated && !connectedSent)
        return {kRasConnected, 0};
    if (state == kNmDeactivated)
        return {kRasDisconnected, NmReasonToDialUpError(reason)};
    return {};
}

int NmStatusOf(const QVariant &state)
{
    // toUInt gives 0 for a value that is no number, and 0 is not kNmDeactivated, so an unclear
    // state keeps the line instead of ending it.
    return Unwrapped(state).toUInt() == kNmDeactivated ? kDialUpStatusGone : kDialUpStatusOk;
}

int NmReasonToDialUpError(unsigned reason)
{
    switch (reason) {
    // Reasons 0 and 1 count as an end without error, like the user's own disconnect. A reason
    // missing from this table, for instance 5, falls to kDialUpErrorUnknown.
    case 0:
    case 1:
    case kReasonUserDisconnected: return 0;
    case kReasonDeviceDisconnected: return kDialUpErrorHungUp;
    case kReasonServiceStopped: return kDialUpErrorServiceDown;
    case kReasonConnectTimeout: return kRasNoAnswer;
    case kReasonNoSecrets:
    case kReasonLoginFailed: return kDialUpErrorLogin;
    case kReasonConnectionRemoved: return kDialUpErrorNoEntry;
    case kReasonDeviceRemoved: return kDialUpErrorNoDevice;
    default: return kDialUpErrorUnknown;
    }
}

} // namespace cam
