// The network module (net.so): the transport of NetTransport.h over Qt Network. It links no code of ours.
#include "foundation/NetTransport.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

// A socket used by waiting: each Wait call blocks up to its milliseconds, while connecting,
// writing and starting encryption only begin the work. StartClientEncryption stores the expected
// fingerprint, which the error handler set up in the constructor compares during the handshake.
class QtSocket : public net::Socket {
public:
    QtSocket()
    {
        // Emitted on the thread that waits for the handshake; the certificate the user trusts passes here.
        QObject::connect(&socket_, &QSslSocket::sslErrors, &socket_, [this](const QList<QSslError> &) {
            // The fingerprint is the SHA-256 digest as upper-case hex pairs joined by colons, in
            // the form "0A:FF". The comparison ignores case but needs the colons.
            const QSslCertificate peer = socket_.peerCertificate();
            const std::string fingerprint =
                peer.isNull() ? std::string()
                              : peer.digest(QCryptographicHash::Sha256).toHex(':').toUpper().toStdString();
            // With no peer certificate or no expected fingerprint nothing matches, and the errors
            // stand. A match waives all the errors reported, and Qt needs that call made inside
            // this handler for the handshake to go on.
            if (!fingerprint.empty() && !trusted_.isEmpty() &&
                trusted_.compare(QString::fromStdString(fingerprint), Qt::CaseInsensitive) == 0) {
                socket_.ignoreSslErrors();
                return;
            }
            // Kept for RefusedFingerprint, so that the caller can name the certificate after the
            // handshake has failed.
            refused_ = fingerprint;
        });
    }
    void ConnectToHost(const std::string &host, std::uint16_t port) override
    {
        socket_.connectToHost(QString::fromStdString(host), port);
    }
    bool WaitForConnected(int ms) override { return socket_.waitForConnected(ms); }
    bool Connected() const override { return socket_.state() == QAbstractSocket::ConnectedState; }
    bool Unconnected() const override { return socket_.state() == QAbstractSocket::UnconnectedState; }
    std::int64_t BytesAvailable() const override { return socket_.bytesAvailable(); }
    bool WaitForReadyRead(int ms) override { return socket_.waitForReadyRead(ms); }
    // Takes what has already arrived and does not wait; WaitForReadyRead comes first when nothing
    // is buffered.
    std::string ReadAll() override { return socket_.readAll().toStdString(); }
    void Write(const std::string &bytes) override { socket_.write(bytes.data(), static_cast<qint64>(bytes.size())); }
    std::int64_t BytesToWrite() const override { return socket_.bytesToWrite(); }
    bool WaitForBytesWritten(int ms) override { return socket_.waitForBytesWritten(ms); }
    std::string StartClientEncryption(const std::string &peerName, const net::TlsTrust &trust) override
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The given authorities are added to the system's, not put in their place. A returned text
        // means that the handshake was not started.
        if (!trust.caCertificates.empty()) {
            const QList<QSslCertificate> authorities =
                QSslCertificate::fromData(QByteArray::fromStdString(trust.caCertificates), QSsl::Pem);
            if (authorities.isEmpty())
                return "the CA certificates file holds no certificate that can be read";
            tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + authorities);
        }
        // The configuration, fingerprint and peer name must be in place before the handshake
        // starts. Clearing refused_ keeps an earlier handshake's certificate from being reported
        // for this one.
        socket_.setSslConfiguration(tls);
        trusted_ = QString::fromStdString(trust.fingerprint).trimmed();
        refused_.clear();
        socket_.setPeerVerifyName(QString::fromStdString(peerName));
        socket_.startClientEncryption();
        // Empty means started, not finished: WaitForEncrypted tells the outcome.
        return {};
    }
    std::string RefusedFingerprint() const override { return refused_; }
    bool Encrypted() const override { return socket_.isEncrypted(); }
    bool WaitForEncrypted(int ms) override { return socket_.waitForEncrypted(ms); }
    std::string HandshakeError() const override
    {
        std::string why;
        for (const QSslError &e : socket_.sslHandshakeErrors())
            why += (why.empty() ? "" : "; ") + e.errorString().toStdString();
        // A handshake can fail without certificate errors, for instance when the connection drops;
        // the socket's own error text then serves.
        return why.empty() ? ErrorString() : why;
    }
    std::string ErrorString() const override { return socket_.errorString().toStdString(); }
    std::string LocalName() const override
    {
        const QHostAddress a = socket_.localAddress();
        // The bracketed address literal of SMTP, in which an IPv6 address carries a prefix.
        if (a.protocol() == QAbstractSocket::IPv6Protocol)
            return "[IPv6:" + a.toString().toStdString() + "]";
        return "[" + a.toString().toStdString() + "]";
    }
    void Abort() override { socket_.abort(); }

private:
    QSslSocket socket_;
    QString trusted_;
    std::string refused_;
};

// Hands out sockets and makes single web requests. Each Exchange has its own access manager, so no
// cookies or connections carry over to the next.
class QtTransport : public net::Transport {
public:
    std::unique_ptr<net::Socket> MakeSocket() override { return std::make_unique<QtSocket>(); }

    net::WebAnswer Exchange(const QUrl &url, const std::optional<std::string> &postData,
                            std::chrono::milliseconds timeout) override
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        // Redirects are not followed: a 302 comes back as status 302.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Quillmere[]"));
        // Qt counts this from the last transfer of bytes, so a slow but moving exchange may take
        // longer in all.
        request.setTransferTimeout(static_cast<int>(timeout.count()));
        std::unique_ptr<QNetworkReply> reply;
        // Empty post data that is present still makes a POST; only absent data makes a GET.
        if (postData) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
            reply.reset(manager.post(request, QByteArray::fromStdString(*postData)));
        } else {
            reply.reset(manager.get(request));
        }
        // The loop runs on this thread, so the connection is direct. An exit of the thread's event loop leaves
        // this loop too, and one that came before it keeps it from running (the thread remembers it).
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished would not emit the signal again, and the loop would
        // have nothing to end it.
        if (!reply->isFinished())
            loop.exec();
        net::WebAnswer answer;
        if (!reply->isFinished()) {
            reply->abort();
            answer.error = "aborted";
            return answer;
        }
        // The attribute is missing when no HTTP answer came, which toInt turns into 0. A 404 is
        // therefore an answer with a status and no error text.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (answer.status == 0)
            answer.error = reply->errorString().toStdString();
        return answer;
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up in the loaded module.
extern "C" __attribute__((visibility("default"))) net::Transport *MakeModuleNetTransport()
{
    return new QtTransport();
}
