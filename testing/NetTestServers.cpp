/*
 * Provides the peers and certificates that network tests talk to on the loopback address.
 * HttpTestServer runs in the test's event loop: each connection gathers bytes until serve finds a
 * whole request, records it in seen and answers. SmtpTestServer runs a Python script in a child
 * process, and the two share a file of mails. The certificate makers run openssl and pass its
 * error output back to the caller.
 */
#include "testing/NetTestServers.h"

#include "testing/PythonServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

HttpTestServer::HttpTestServer()
{
    // Port 0 lets the system choose a free port, which port() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            // A request may arrive in several pieces, so each connection has its own buffer, held
            // by the lambda for as long as the connection to the signal lasts.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                serve(socket, *buffer);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

std::string HttpTestServer::url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

// Runs again for each piece that arrives, and leaves the buffer untouched until the head and the
// announced body are complete.
void HttpTestServer::serve(QTcpSocket *socket, QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    HttpSeen request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // "POST /form HTTP/1.1" gives the method "POST" and the path "/form"; value() yields an empty
    // array where a part is absent.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped, and a repeated header keeps its last
        // value.
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // Without a Content-Length header the lookup adds an empty entry, which converts to 0, so the
    // request counts as complete at the end of its head.
    const qsizetype length = request.headers["content-length"].toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with the head ending at 60 and a length of 10, the
    // request is whole at 74 bytes.
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    // Recorded before the answer is written, so a client that has its answer finds the request in
    // seen.
    seen.push_back(request);
    // The status and body are read at this moment, so a test can change them between requests.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) +
                        " Status\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (status / 100 == 3)
        answer += "Location: /elsewhere\r\n";
    answer += "Connection: close\r\n\r\n" + body;
    socket->write(answer);
    // Qt sends the pending bytes before it closes, and the disconnected signal then deletes the
    // socket.
    socket->disconnectFromHost();
}

namespace {

bool RunOpenssl(const QStringList &args, std::string &error)
{
    QProcess openssl;
    openssl.start("openssl", args);
    // Also fails when openssl could not be started or took over a minute; the exit code counts
    // only after a normal exit.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        error = "openssl could not make a certificate (scripts/setup installs it): " +
                openssl.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

} // namespace

// The certificate signs itself and its key has no passphrase. The address stands in subjectAltName
// because clients match the host against it. Both paths are set even when openssl fails.
bool MakeTestCertificate(const QString &folder, QString &certificate, QString &key, std::string &error)
{
    certificate = folder + "/server.crt";
    key = folder + "/server.key";
    return RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", key, "-out", certificate},
                      error);
}

bool MakeAuthorityCertificate(const QString &folder, QString &authority, QString &certificate, QString &key,
                              std::string &error)
{
    authority = folder + "/authority.crt";
    certificate = folder + "/server.crt";
    key = folder + "/server.key";
    const QString authorityKey = folder + "/authority.key", request = folder + "/server.csr",
                  extensions = folder + "/server.ext";
    // openssl x509 takes the extensions from this file, as by default it does not copy them from a
    // signing request.
    QFile names(extensions);
    if (!names.open(QIODevice::WriteOnly) || names.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0) {
        error = "cannot write " + extensions.toStdString();
        return false;
    }
    // Closing flushes the line to disk before openssl reads it.
    names.close();
    // Each step needs the files of the one before: the authority signs itself, the server's key
    // and request are made, then the authority signs the request. The first failure stops the
    // chain and leaves its reason in error.
    return RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Home Authority",
                       "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign",
                       "-keyout", authorityKey, "-out", authority},
                      error) &&
           RunOpenssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out",
                       request},
                      error) &&
           RunOpenssl({"x509", "-req", "-in", request, "-CA", authority, "-CAkey", authorityKey, "-CAcreateserial",
                       "-days", "2", "-extfile", extensions, "-out", certificate},
                      error);
}

bool MakeTrustedTestCertificate(const QString &folder, QString &certificate, QString &key, std::string &error)
{
    if (!MakeTestCertificate(folder, certificate, key, error))
        return false;
    const QList<QSslCertificate> made = QSslCertificate::fromPath(certificate);
    if (made.isEmpty()) {
        error = "openssl made no readable certificate";
        return false;
    }
    // The default configuration is a value, so the copy must be set again to take effect; the
    // added certificate then stays for the rest of the process.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(made);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

std::string PemFingerprint(const QString &file)
{
    const QList<QSslCertificate> read = QSslCertificate::fromPath(file);
    // Only the first certificate of the file counts. Bytes ab cd become "AB:CD", and the 32 bytes
    // of a SHA-256 digest make 95 characters.
    return read.isEmpty() ? std::string()
                          : read.front().digest(QCryptographicHash::Sha256).toHex(':').toUpper().toStdString();
}

bool ForeignFingerprint(std::string &fingerprint, std::string &error)
{
    // The folder goes when this returns, so only the fingerprint outlives the call.
    QTemporaryDir folder;
    QString certificate, key;
    if (!MakeTestCertificate(folder.path(), certificate, key, error))
        return false;
    fingerprint = PemFingerprint(certificate);
    return true;
}

bool SmtpTestServer::start(std::string &error, const SmtpTestOptions &options)
{
    // aiosmtpd takes the mail; the handler appends what it got to a file, one JSON object a line, before it
    // answers, so a client that saw the answer finds the mail there.
    static const char *script = R"(
import asyncio, base64, json, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult

mails, cert, key, user, password, auth_without_tls, without = sys.argv[1:8]

class Handler:
    async def handle_DATA(self, server, session, envelope):
        login = session.auth_data.login.decode() if session.authenticated else None
        with open(mails, "a") as f:
            f.write(json.dumps({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                                "data": base64.b64encode(envelope.content).decode(),
                                "tls": session.ssl is not None, "login": login}) + "\n")
        return "250 OK"

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login.decode() == user and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False, auth_data=auth_data)

def make():
    context = None
    if cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
    return SMTP(Handler(), tls_context=context, require_starttls=bool(cert), auth_required=bool(user),
                auth_require_tls=auth_without_tls != "1", authenticator=authenticator if user else None,
                auth_exclude_mechanism=[m for m in without.split(",") if m])

async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(make, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()

asyncio.run(main())
)";
    // "PLAIN" and "LOGIN" are passed as "PLAIN,LOGIN"; the script splits at the commas and drops
    // the empty piece that an empty list gives.
    QStringList without;
    for (const std::string &m : options.withoutMethods)
        without << QString::fromStdString(m);
    // The order must match the script's unpacking of sys.argv[1:8], which takes exactly seven
    // values. An empty certificate leaves STARTTLS out, and an empty user leaves the log-in out.
    // The script listens on port 0 and prints the port it got.
    port_ = StartPythonServer(process_, script,
                              {dir_.filePath("mails"), options.certificate, options.key,
                               QString::fromStdString(options.user), QString::fromStdString(options.password),
                               options.authWithoutTls ? "1" : "0", without.join(',')},
                              "SMTP", error);
    return port_ != 0;
}

SmtpTestServer::~SmtpTestServer()
{
    process_.kill();
    // Waits for the process to be gone before the members, and with them its folder, are
    // destroyed.
    process_.waitForFinished(10000);
}

std::vector<QJsonObject> SmtpTestServer::mails() const
{
    std::vector<QJsonObject> out;
    QFile file(dir_.filePath("mails"));
    // The script creates the file with its first mail, so a missing file means no mail yet.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // Each mail ends in a newline, so the split leaves an empty last piece to skip.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            out.push_back(QJsonDocument::fromJson(line).object());
    return out;
}

quint16 ClosedPort()
{
    QTcpServer probe;
    // The system picks a port that is free at this moment.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}
