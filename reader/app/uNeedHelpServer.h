// The "NeedHelp" topic through which another program asks the running reader to show a page: a local socket in
// $XDG_RUNTIME_DIR that only its owner may use. Each connection carries one line of at most 4 KiB (the macro); a
// peer of another user is refused. A second reader finding a live server runs without one.
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace readerapp {

class TNeedHelpServer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MaxLine = 4096;

    explicit TNeedHelpServer(QObject *parent = nullptr);
    ~TNeedHelpServer() override;

    // The socket of the program's topic: $XDG_RUNTIME_DIR/<program>-NeedHelp (the temporary folder without it).
    static std::string DefaultPath(const std::string &program);
    // Starts serving at Path; false when another live server answers there or it cannot listen (the reader then
    // runs without one). A stale socket left by a crashed run is replaced.
    bool Listen(const std::string &path);
    bool IsListening() const;

    // Each accepted macro line, on the GUI thread.
    std::function<void(const std::string &macro)> OnMacro;
    // The user id of a connected peer (SO_PEERCRED); tests inject other credentials.
    std::function<std::optional<uid_t>(qintptr descriptor)> PeerUid;
    // The user the server serves.
    uid_t OwnerUid;

private:
    void accept();
    void readFrom(QLocalSocket *socket);

    QLocalServer *server_ = nullptr;
};

// Sends Macro as one line to the server at Path; false when none answers.
bool SendNeedHelpMacro(const std::string &path, const std::string &macro, int timeoutMs = 2000);

} // namespace readerapp
