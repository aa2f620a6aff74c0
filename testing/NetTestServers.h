// Loopback servers for the network tests: a small HTTP server on a QTcpServer (served by the test's own event
// loop) that records each request and answers with a chosen status, and an aiosmtpd server in a python3 process
// that writes every mail it takes to a file.
#pragma once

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

class SmtpTestServer {
public:
    ~SmtpTestServer();
    // Starts the server; false (with the reason in `error`) when it could not.
    bool start(std::string &error);
    quint16 port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // The mails taken so far: "from", "to" (an array) and "data" (the DATA bytes as the server read them).
    std::vector<QJsonObject> mails() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

// A loopback port on which nothing listens.
quint16 ClosedPort();
