// The dial-up facility on NetworkManager over D-Bus: its saved connections are the entries, an activation is a
// dial, and the active connection's state changes become the connected and disconnected events. The bus is
// handed in (the system bus in the program, a private one in tests).
#pragma once

#include "camera/dialup/NmReplies.h"
#include "camera/dialup/RasWrapper.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <map>
#include <memory>
#include <string>

namespace cam {

// Answers NetworkManager's request for the secrets of one connection while it is being dialled, with the
// profile's password; nothing is stored in the system's connection, and other connections get no answer.
class TNmSecretAgent : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.SecretAgent")
public:
    explicit TNmSecretAgent(const QDBusConnection &bus);
    ~TNmSecretAgent() override;

    // Answers for Connection (a saved connection's path) with Password from now until Stop.
    void Start(const QString &connection, const QString &password);
    void Stop();
    bool Serving(const QString &connection) const { return !connection_.isEmpty() && connection == connection_; }

public slots:
    TNmSettings GetSecrets(const TNmSettings &connection, const QDBusObjectPath &path, const QString &setting,
                           const QStringList &hints, uint flags);
    void CancelGetSecrets(const QDBusObjectPath &path, const QString &setting);
    // Nothing is ever stored by us.
    void SaveSecrets(const TNmSettings &connection, const QDBusObjectPath &path);
    void DeleteSecrets(const TNmSettings &connection, const QDBusObjectPath &path);

private:
    QDBusConnection bus_;
    QString connection_;
    QString password_;
    bool registered_ = false;
};

class TNmDialUp : public QObject, protected QDBusContext, public DialUpBackend {
    Q_OBJECT
public:
    explicit TNmDialUp(const QDBusConnection &bus, QObject *parent = nullptr);
    ~TNmDialUp() override;

    bool ListEntries(std::vector<TDialUpEntry> &entries, std::string &error) override;
    bool ActiveConnections(std::vector<TActiveDialUp> &active, std::string &error) override;
    bool Activate(const std::string &entry, const std::string &userName, const std::string &password,
                  std::string &handle, std::string &error) override;
    void Deactivate(const std::string &handle) override;
    int Status(const std::string &handle, std::string &error) override;
    bool NewEntryDialog(std::string &error) override;
    bool EditEntryDialog(const TDialUpEntry &entry, std::string &error) override;

    // How long a call on the bus may take before it counts as failed (ms).
    int CallTimeoutMs = 5000;
    TNmSecretAgent &Agent() { return *agent_; }

private slots:
    void ManagerPropertiesChanged(const QVariantMap &changed);
    void StandardPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &);
    void ActiveStateChanged(uint state, uint reason);

private:
    struct TWatch {
        QString ActivePath;
        bool ConnectedSent = false;
    };
    QVariant Property(const QString &path, const QString &interface, const QString &name, std::string &error);
    bool ActivePaths(QList<QString> &paths, std::string &error);
    // The active connection whose saved connection is Handle; empty when there is none.
    QString ActiveFor(const QString &handle, std::string &error);
    void ActivationDone(const QString &handle, const QString &activePath);
    void StateOf(const QString &handle, uint state, uint reason);
    void CheckWatchesGone();
    void Report(const QString &handle, int state, int error);

    QDBusConnection bus_;
    // The lines being dialled or up, by the saved connection's path (the handle).
    std::map<QString, TWatch> watches_;
    std::unique_ptr<TNmSecretAgent> agent_;
};

} // namespace cam
