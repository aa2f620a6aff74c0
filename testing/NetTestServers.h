// Loopback servers for the network tests: a small HTTP server on a QTcpServer (served by the test's own event
// loop) that records each request and answers with a chosen status, and an aiosmtpd server in a python3 process
// that writes every mail it takes to a file.
#pragma once

#include "testing/FtpTestServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

struct HttpSeen {
    QByteArray method, path, body;
    std::map<QByteArray, QByteArray> headers; // names in lower case
};

class HttpTestServer : public QObject {
public:
    HttpTestServer();
    quint16 port() const { return server_.serverPort(); }
    std::string url(const std::string &path = "/form") const;
    int status = 200;
    // What a request gets back.
    QByteArray body = "reply";
    std::vector<HttpSeen> seen;

private:
    void serve(class QTcpSocket *socket, QByteArray &buffer);
    QTcpServer server_;
};

// A throwaway certificate for 127.0.0.1 and localhost, made with openssl in `folder` (the key beside it). False
// with the reason when openssl could not make it. The trusted one is trusted by this process's TLS connections
// from then on; the other one by nothing.
bool MakeTestCertificate(const QString &folder, QString &certificate, QString &key, std::string &error);
bool MakeTrustedTestCertificate(const QString &folder, QString &certificate, QString &key, std::string &error);
// The SHA-256 fingerprint of the certificate in a PEM file as the programs show it ("AB:CD:..."); "" when the file
// holds none.
std::string PemFingerprint(const QString &file);
// The fingerprint of a throwaway certificate that no server offers: the one a user trusted before the server's
// certificate changed. False with the reason when openssl could not make it.
bool ForeignFingerprint(std::string &fingerprint, std::string &error);
// A pyftpdlib server that requires TLS with a throwaway certificate of its own (a home NAS's), the certificate kept
// in a folder that lives as long as the server.
struct OwnCertificateFtpServer {
    bool start(std::string &error, const std::vector<FtpTestServer::User> &users)
    {
        return MakeTestCertificate(folder.path(), options.certificate, options.key, error) &&
               server.start(error, users, options);
    }
    QTemporaryDir folder;
    FtpTestServer::Options options;
    FtpTestServer server;
};

// A throwaway authority (its certificate in `authority`) and a certificate for 127.0.0.1 and localhost it signed,
// as a home network's own authority gives its devices; nothing else trusts either.
bool MakeAuthorityCertificate(const QString &folder, QString &authority, QString &certificate, QString &key,
                              std::string &error);

struct SmtpTestOptions {
    // Offers STARTTLS with this certificate (and requires it before MAIL) when given.
    QString certificate, key;
    // Requires a log-in with this user and password when a user is given.
    std::string user, password;
    // Lets the log-in run over an unencrypted connection.
    bool authWithoutTls = false;
    // Log-in methods the server does not offer ("PLAIN", "LOGIN").
    std::vector<std::string> withoutMethods;
};

class SmtpTestServer {
public:
    ~SmtpTestServer();
    // Starts the server; false (with the reason in `error`) when it could not.
    bool start(std::string &error, const SmtpTestOptions &options = {});
    quint16 port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // The mails taken so far: "from", "to" (an array), "data" (the DATA bytes as the server read them), "tls"
    // (whether the mail came encrypted) and "login" (the user logged in, or null).
    std::vector<QJsonObject> mails() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

// A loopback port on which nothing listens.
quint16 ClosedPort();
