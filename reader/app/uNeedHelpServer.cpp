/*
 * Receives one-line requests over a local socket and passes each to OnMacro. Listen first makes
 * sure that nobody answers at the path, then takes it over. From there signals drive the work, so
 * the thread needs a running event loop: accept checks who the peer is before reading anything,
 * and readFrom waits for a whole line, hangs up and delivers it. SendNeedHelpMacro is the sending
 * side of the same exchange and blocks instead of using signals.
 */
#include "uNeedHelpServer.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

namespace readerapp {

namespace {

// Asks the kernel, not the peer, for the user id. When the query fails, the empty result makes
// accept refuse the connection.
std::optional<uid_t> socketPeerUid(qintptr descriptor)
{
    ucred cred{};
    socklen_t size = sizeof(cred);
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return std::nullopt;
    return cred.uid;
}

} // namespace

TNeedHelpServer::TNeedHelpServer(QObject *parent) : QObject(parent), PeerUid(socketPeerUid), OwnerUid(::getuid()) {}

TNeedHelpServer::~TNeedHelpServer() = default;

std::string TNeedHelpServer::DefaultPath(const std::string &program)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    // A variable that is set but empty counts as unset; otherwise the path would start at the root
    // folder.
    const std::string folder = runtime && *runtime ? runtime : QDir::tempPath().toStdString();
    return folder + "/" + program + "-NeedHelp";
}

bool TNeedHelpServer::Listen(const std::string &path)
{
    const QString name = QString::fromStdString(path);
    {
        // The probe must come before removeServer, which would delete the socket file of a live
        // server too and leave it unreachable. It may block for up to half a second.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(500))
            return false; // another reader serves the topic
    }
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    // Must be set before listen, which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &TNeedHelpServer::accept);
    return true;
}

bool TNeedHelpServer::IsListening() const
{
    return server_ && server_->isListening();
}

void TNeedHelpServer::accept()
{
    // One signal can stand for several waiting connections, so the queue is emptied until it
    // returns null.
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // An empty PeerUid refuses everybody, just as a failed query does.
        const std::optional<uid_t> uid = PeerUid ? PeerUid(socket->socketDescriptor()) : std::nullopt;
        if (!uid || *uid != OwnerUid) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Data that came before readyRead was connected may raise no further signal, so it is read
        // at once.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void TNeedHelpServer::readFrom(QLocalSocket *socket)
{
    // A line may arrive in pieces. Without its end the method returns and is called again when
    // more bytes come.
    if (!socket->canReadLine()) {
        // No line end within the limit: the peer sends more than a macro may hold.
        if (socket->bytesAvailable() > MaxLine) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    // The extra byte is for the line end: 4096 characters and "\n" are read whole, while a line of
    // 4097 characters comes back without its "\n" and is dropped below.
    QByteArray line = socket->readLine(MaxLine + 1);
    const bool complete = line.endsWith('\n');
    socket->disconnectFromServer();
    if (!complete)
        return;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (OnMacro)
        OnMacro(line.toStdString());
}

bool SendNeedHelpMacro(const std::string &path, const std::string &macro, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The added line end is what lets the server's canReadLine succeed. A line end inside the
    // macro would cut it short there, as the server reads one line per connection.
    socket.write(QByteArray::fromStdString(macro + "\n"));
    // True means that the bytes were written, not that the server accepted the macro. The timeout
    // holds for each wait, so with 2000 ms the call can take about 4 seconds.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace readerapp
