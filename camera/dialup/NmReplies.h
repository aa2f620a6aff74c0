// What the camera reads from NetworkManager's replies, apart from the bus: the values a reply carries, once
// decoded, become our entries, active lines and dial-up states here, so any value a service may send is handled
// the same whether it came over the bus or from a test.
#pragma once

#include "camera/dialup/RasWrapper.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace cam {

using TNmSettings = QMap<QString, QVariantMap>;

// The active connection's states.
inline constexpr uint kNmActivated = 2;
inline constexpr uint kNmDeactivated = 4;

// The paths of a property that should hold object paths ("ao"); none when it holds anything else.
QStringList NmObjectPaths(const QVariant &value);
// The object path a property holds ("o"); empty when it holds anything else.
QString NmObjectPath(const QVariant &value);
// A saved connection as the dial-up list shows it, from its GetSettings reply: none without a name.
std::optional<TDialUpEntry> NmEntryFromSettings(const TNmSettings &settings, const QString &path);
// An active connection from its "Id" and "Connection" properties: none without a name; its handle is the saved
// connection, or the active one's own path when that is not given.
std::optional<TActiveDialUp> NmActiveFrom(const QVariant &id, const QVariant &connection, const QString &path);

// What a state of the line's active connection means: kRasConnected the first time it is up, kRasDisconnected with
// our error for its end reason when it went down, else nothing.
struct TNmStateStep {
    std::optional<int> State;
    int Error = 0;
};
TNmStateStep NmStateStep(uint state, uint reason, bool connectedSent);
// The status of a line whose active connection reports State (a value that is no number counts as unknown).
int NmStatusOf(const QVariant &state);

// The code of our table for an active connection's end reason.
int NmReasonToDialUpError(unsigned reason);

} // namespace cam
