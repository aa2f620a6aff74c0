/*
 * Runs dial-up lines through NetworkManager's D-Bus interface. Activate finds the saved
 * connection, lends the password to the secret agent, opens a watch under the connection's path
 * and sends the request without waiting for it. The reply and the later state signals pass through
 * ActivationDone and StateOf to Report, which ends the agent's service, closes the watch of a lost
 * line and calls OnStateChange. CheckWatchesGone covers lines that drop out of the service's list
 * of active connections. Queries such as ListEntries and Status block the caller for up to
 * CallTimeoutMs per bus call, while the outcome of a dial arrives later through the event loop.
 */
#include "camera/dialup/NmDialUp.h"
#include "camera/dialup/NmReplies.h"

#include "platform/Shell.h"
#include "platform/Win1252.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerIface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kSettingsIface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kConnectionIface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kActiveIface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kPropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kAgentManagerPath = QStringLiteral("/org/freedesktop/NetworkManager/AgentManager");
const QString kAgentManagerIface = QStringLiteral("org.freedesktop.NetworkManager.AgentManager");
const QString kAgentPath = QStringLiteral("/org/freedesktop/NetworkManager/SecretAgent");

const char kEditor[] = "nm-connection-editor";

std::string Std(const QString &s)
{
    return s.toStdString();
}

// Three error types mean that the service cannot be reached and share one fixed text. Others show
// the bus's message, or the error's name when the message is empty. The result is never empty,
// thanks to the prefix, so callers can use an empty error string to mean success.
std::string BusErrorText(const QDBusError &e)
{
    if (e.type() == QDBusError::ServiceUnknown || e.type() == QDBusError::NoServer ||
        e.type() == QDBusError::Disconnected)
        return cam::DialUpErrorText(cam::kDialUpErrorServiceDown);
    return "NetworkManager: " + Std(e.message().isEmpty() ? e.name() : e.message());
}

void RegisterTypes()
{
    // A static initialised by a lambda runs once per process, however many TNmDialUp objects are
    // built.
    static const bool done = [] {
        qDBusRegisterMetaType<cam::TNmSettings>();
        // The agent's slots name the type by its alias; the bus looks their arguments up by that name.
        qRegisterMetaType<cam::TNmSettings>("TNmSettings");
        qRegisterMetaType<cam::TNmSettings>("cam::TNmSettings");
        return true;
    }();
    (void)done;
}

} // namespace

namespace cam {

TNmSecretAgent::TNmSecretAgent(const QDBusConnection &bus) : bus_(bus) {}

TNmSecretAgent::~TNmSecretAgent()
{
    Stop();
}

// Calling this again while registered replaces the connection and password served and keeps the
// exported object.
void TNmSecretAgent::Start(const QString &connection, const QString &password)
{
    connection_ = connection;
    password_ = password;
    // The object is exported before Register is sent, so the service finds something at the
    // agent's path when it calls back. If the export fails, no Register is sent and a later Start
    // tries again.
    if (!registered_)
        registered_ = bus_.registerObject(kAgentPath, this, QDBusConnection::ExportAllSlots);
    if (registered_) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kAgentManagerPath, kAgentManagerIface, QStringLiteral("Register"));
        call << QStringLiteral("org.corvane.vigilo");
        // Without an agent manager the connection's own secrets serve; nothing waits for the answer.
        bus_.asyncCall(call);
    }
}

// May be called repeatedly: the bus is told only when the agent was registered. With connection_
// empty, Serving answers false for every path.
void TNmSecretAgent::Stop()
{
    password_.fill(QChar(0));
    password_.clear();
    connection_.clear();
    if (registered_) {
        bus_.asyncCall(QDBusMessage::createMethodCall(kService, kAgentManagerPath, kAgentManagerIface,
                                                      QStringLiteral("Unregister")));
        bus_.unregisterObject(kAgentPath);
        registered_ = false;
    }
}

// The service calls this over the bus while it activates a connection. The answer is a map of maps
// under the setting that was asked for: a request for "gsm" gets {"gsm": {"password": ...}}.
TNmSettings TNmSecretAgent::GetSecrets(const TNmSettings & /*connection*/, const QDBusObjectPath &path,
                                       const QString &setting, const QStringList & /*hints*/, uint /*flags*/)
{
    if (!Serving(path.path()) || password_.isEmpty()) {
        sendErrorReply(QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.NoSecrets"),
                       QStringLiteral("No secrets for this connection"));
        // Once an error reply has been sent, Qt ignores the slot's return value, so this empty map
        // does not reach the caller.
        return {};
    }
    TNmSettings answer;
    answer[setting].insert(QStringLiteral("password"), password_);
    return answer;
}

// GetSecrets answers within its own call, so there is never a pending request to cancel.
void TNmSecretAgent::CancelGetSecrets(const QDBusObjectPath & /*path*/, const QString & /*setting*/) {}
void TNmSecretAgent::SaveSecrets(const TNmSettings & /*connection*/, const QDBusObjectPath & /*path*/) {}
void TNmSecretAgent::DeleteSecrets(const TNmSettings & /*connection*/, const QDBusObjectPath & /*path*/) {}

TNmDialUp::TNmDialUp(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), bus_(bus), agent_(std::make_unique<TNmSecretAgent>(bus))
{
    // The types must be known to Qt before the agent is exported, which happens no earlier than
    // the first Start.
    RegisterTypes();
    // The service announces a changed list of active connections in its own signal and in the standard one.
    bus_.connect(kService, kManagerPath, kManagerIface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(ManagerPropertiesChanged(QVariantMap)));
    // The standard signal has an extra interface argument, hence a second slot. The SLOT texts
    // must match the slots' declared signatures, as they are looked up by name at run time.
    bus_.connect(kService, kManagerPath, kPropertiesIface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(StandardPropertiesChanged(QString, QVariantMap, QStringList)));
}

// Destroying agent_ runs its Stop, which withdraws it from the bus. Lines that are still up are
// not taken down here.
TNmDialUp::~TNmDialUp() = default;

// Reads one property with a blocking Get. Error is written only on failure, so a caller that tests
// it must pass it in empty; the value returned is then an invalid QVariant.
QVariant TNmDialUp::Property(const QString &path, const QString &interface, const QString &name, std::string &error)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kPropertiesIface, QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        error = BusErrorText(QDBusError(reply));
        return {};
    }
    return reply.arguments().front().value<QDBusVariant>().variant();
}

// Makes one blocking call for the paths and one more for each path, so ten saved connections cost
// eleven calls. Only a failure of the first call makes the whole listing fail.
bool TNmDialUp::ListEntries(std::vector<TDialUpEntry> &entries, std::string &error)
{
    entries.clear();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kSettingsPath, kSettingsIface, QStringLiteral("ListConnections"));
    const QDBusMessage reply = bus_.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        error = BusErrorText(QDBusError(reply));
        return false;
    }
    for (const QString &path : NmObjectPaths(reply.arguments().front())) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(kService, path, kConnectionIface, QStringLiteral("GetSettings"));
        const QDBusMessage settings = bus_.call(get, QDBus::Block, CallTimeoutMs);
        // A connection removed between the two calls is simply not listed.
        if (settings.type() != QDBusMessage::ReplyMessage || settings.arguments().isEmpty())
            continue;
        // Anything but the settings' map of maps is no saved connection of ours.
        const QVariant first = settings.arguments().front();
        if (first.metaType() != QMetaType::fromType<QDBusArgument>() ||
            first.value<QDBusArgument>().currentSignature() != QLatin1String("a{sa{sv}}"))
            continue;
        if (const auto entry = NmEntryFromSettings(qdbus_cast<cam::TNmSettings>(first), path))
            entries.push_back(*entry);
    }
    return true;
}

bool TNmDialUp::ActivePaths(QList<QString> &paths, std::string &error)
{
    // Property leaves the error alone on success, so an old text left here would be taken for a
    // failure.
    error.clear();
    const QVariant value = Property(kManagerPath, kManagerIface, QStringLiteral("ActiveConnections"), error);
    if (!error.empty())
        return false;
    paths = NmObjectPaths(value);
    return true;
}

bool TNmDialUp::ActiveConnections(std::vector<TActiveDialUp> &active, std::string &error)
{
    active.clear();
    QList<QString> paths;
    if (!ActivePaths(paths, error))
        return false;
    for (const QString &path : paths) {
        // A connection may end between the list and these reads. Its Id then comes back invalid,
        // NmActiveFrom gives nothing, and the rest of the list is still used.
        std::string ignored;
        if (const auto line = NmActiveFrom(Property(path, kActiveIface, QStringLiteral("Id"), ignored),
                                           Property(path, kActiveIface, QStringLiteral("Connection"), ignored), path))
            active.push_back(*line);
    }
    return true;
}

// An empty result means two things: with an empty error the line is not active, with a text in it
// the list could not be read. Handle must not be empty, because a failed read of "Connection" also
// gives an empty path.
QString TNmDialUp::ActiveFor(const QString &handle, std::string &error)
{
    QList<QString> paths;
    if (!ActivePaths(paths, error))
        return {};
    for (const QString &path : paths) {
        std::string ignored;
        if (NmObjectPath(Property(path, kActiveIface, QStringLiteral("Connection"), ignored)) == handle)
            return path;
    }
    return {};
}

// True means only that the request was sent. Whether the line came up is told later through
// OnStateChange, under the handle filled in here. False means that nothing was sent and no watch
// was opened.
bool TNmDialUp::Activate(const std::string &entry, const std::string & /*userName*/, const std::string &password,
                         std::string &handle, std::string &error)
{
    std::vector<TDialUpEntry> entries;
    if (!ListEntries(entries, error))
        return false;
    const TDialUpEntry *found = nullptr;
    for (const TDialUpEntry &e : entries)
        if (SameEntryName(e.Name, entry)) {
            // When several saved connections share a name, the first one listed is dialled.
            found = &e;
            break;
        }
    if (!found) {
        error = DialUpErrorText(kDialUpErrorNoEntry) + ": " + entry;
        return false;
    }
    const QString path = QString::fromStdString(found->Path);
    handle = found->Path;
    // The agent must be serving before the activation is sent, since the service may ask for
    // secrets while it handles that request. Without a password no agent is started.
    if (!password.empty())
        agent_->Start(path, QString::fromStdString(password));
    // A fresh watch resets ConnectedSent, so a second dial of the same connection can report
    // connected again. ActivePath stays empty until the reply arrives.
    watches_[path] = TWatch{};

    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kManagerPath, kManagerIface, QStringLiteral("ActivateConnection"));
    // The "/" paths stand for no particular device and no specific object, which leaves the choice
    // to NetworkManager.
    call << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))
         << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")));
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, CallTimeoutMs), this);
    // With this object as the context, the lambda no longer runs once the object is destroyed. The
    // watcher is freed by deleteLater because it is still emitting its signal.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            const QString name = reply.error().name();
            // Only the end of the error name is compared:
            // "org.freedesktop.NetworkManager.UnknownConnection" becomes kDialUpErrorNoEntry. A
            // timeout matches neither ending and becomes kDialUpErrorUnknown.
            const int code = name.endsWith(QStringLiteral("UnknownConnection")) ? kDialUpErrorNoEntry
                             : name.endsWith(QStringLiteral("UnknownDevice"))   ? kDialUpErrorNoDevice
                                                                                : kDialUpErrorUnknown;
            Report(path, kRasDisconnected, code);
            return;
        }
        ActivationDone(path, reply.value().path());
    });
    return true;
}

void TNmDialUp::ActivationDone(const QString &handle, const QString &activePath)
{
    auto it = watches_.find(handle);
    if (it == watches_.end())
        return;
    it->second.ActivePath = activePath;
    // Subscribe first, then read the state: a change that falls between the two steps would
    // otherwise be missed. If both show the line as up, ConnectedSent lets only one of them
    // through.
    bus_.connect(kService, activePath, kActiveIface, QStringLiteral("StateChanged"), this,
                 SLOT(ActiveStateChanged(uint, uint)));
    std::string error;
    const QVariant state = Property(activePath, kActiveIface, QStringLiteral("State"), error);
    if (!error.empty()) {
        // Gone already.
        Report(handle, kRasDisconnected, kDialUpErrorUnknown);
        return;
    }
    // The property carries no end reason, so 0 is passed; a line found already deactivated is
    // therefore reported as ended with error 0.
    StateOf(handle, state.toUInt(), 0);
}

void TNmDialUp::ActiveStateChanged(uint state, uint reason)
{
    // One slot serves all watched lines and the signal carries just two numbers, so the path it
    // was sent from tells which line is meant.
    const QString sender = message().path();
    for (const auto &[handle, watch] : watches_)
        if (watch.ActivePath == sender) {
            StateOf(handle, state, reason);
            return;
        }
}

// Both the first read of the state and the later signals come here. States without a meaning for
// the caller, such as activating, give an empty step and are dropped.
void TNmDialUp::StateOf(const QString &handle, uint state, uint reason)
{
    auto it = watches_.find(handle);
    if (it == watches_.end())
        return;
    const TNmStateStep step = NmStateStep(state, reason, it->second.ConnectedSent);
    if (!step.State)
        return;
    if (*step.State == kRasConnected)
        it->second.ConnectedSent = true;
    Report(handle, *step.State, step.Error);
}

void TNmDialUp::ManagerPropertiesChanged(const QVariantMap &changed)
{
    if (changed.contains(QStringLiteral("ActiveConnections")))
        CheckWatchesGone();
}

// This signal covers every interface of the manager object, so the interface is checked too. When
// both signals announce the same change, the second check finds the watch already closed.
void TNmDialUp::StandardPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    if (interface == kManagerIface && changed.contains(QStringLiteral("ActiveConnections")))
        CheckWatchesGone();
}

void TNmDialUp::CheckWatchesGone()
{
    QList<QString> paths;
    std::string error;
    // An unreadable list proves nothing about the lines, so the watches stay as they are.
    if (!ActivePaths(paths, error))
        return;
    std::vector<QString> gone;
    // A watch without an ActivePath still waits for the reply to its activation, so its absence
    // from the list does not mean that it ended. Handles are gathered first because Report removes
    // entries from watches_, which must not happen during this loop.
    for (const auto &[handle, watch] : watches_)
        if (!watch.ActivePath.isEmpty() && !paths.contains(watch.ActivePath))
            gone.push_back(handle);
    for (const QString &handle : gone)
        Report(handle, kRasDisconnected, 0);
}

void TNmDialUp::Report(const QString &handle, int state, int error)
{
    if (state == kRasDisconnected || state == kRasConnected) {
        // The password served its one activation.
        if (agent_->Serving(handle))
            agent_->Stop();
    }
    if (state == kRasDisconnected) {
        auto it = watches_.find(handle);
        // The end of a line can be noticed by its own signal and by the list of active
        // connections. The first report removes the watch and the second stops here, so the caller
        // hears of it once.
        if (it == watches_.end())
            return;
        if (!it->second.ActivePath.isEmpty())
            bus_.disconnect(kService, it->second.ActivePath, kActiveIface, QStringLiteral("StateChanged"), this,
                            SLOT(ActiveStateChanged(uint, uint)));
        watches_.erase(it);
    }
    if (OnStateChange)
        OnStateChange(Std(handle), state, error);
}

// Takes the active path from the watch, or asks the service when the watch has none yet or the
// line was not dialled here. The watch stays open: the state change that follows closes it and
// reports the disconnect.
void TNmDialUp::Deactivate(const std::string &handle)
{
    const QString path = QString::fromStdString(handle);
    if (agent_->Serving(path))
        agent_->Stop();
    std::string error;
    QString active;
    auto it = watches_.find(path);
    if (it != watches_.end())
        active = it->second.ActivePath;
    if (active.isEmpty())
        active = ActiveFor(path, error);
    if (active.isEmpty())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kManagerPath, kManagerIface, QStringLiteral("DeactivateConnection"));
    call << QVariant::fromValue(QDBusObjectPath(active));
    bus_.call(call, QDBus::Block, CallTimeoutMs);
}

// Separates a service that cannot be asked from a line that is gone: an unreadable list gives
// kDialUpErrorServiceDown with a text, a line missing from it gives kDialUpStatusGone.
int TNmDialUp::Status(const std::string &handle, std::string &error)
{
    error.clear();
    const QString active = ActiveFor(QString::fromStdString(handle), error);
    if (!error.empty())
        return kDialUpErrorServiceDown;
    if (active.isEmpty())
        return kDialUpStatusGone;
    const QVariant state = Property(active, kActiveIface, QStringLiteral("State"), error);
    // The line was listed a moment ago, so a failed read of its state is taken to mean that it has
    // ended since.
    return error.empty() ? NmStatusOf(state) : kDialUpStatusGone;
}

// True means that the editor was started, not that a connection was created.
bool TNmDialUp::NewEntryDialog(std::string &error)
{
    if (plat::StartProgram(kEditor, {"--create"}))
        return true;
    error = DialUpErrorText(kDialUpErrorNoEditor);
    return false;
}

bool TNmDialUp::EditEntryDialog(const TDialUpEntry &entry, std::string &error)
{
    // The editor is given the saved connection's uuid, which NmEntryFromSettings put in Id; names
    // need not be unique.
    if (plat::StartProgram(kEditor, {"--edit=" + entry.Id}))
        return true;
    error = DialUpErrorText(kDialUpErrorNoEditor);
    return false;
}

} // namespace cam
