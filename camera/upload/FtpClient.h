// The camera line's asynchronous FTP client: one request at a time (connect, change folder, list names, store,
// rename, delete, quit, abort), each ended by one request-done event on the GUI thread that says which request
// ended, with what reply, and whether that reply was the one expected. Whenever the server offers it the
// connection is encrypted before the log-in ("AUTH TLS", then "PBSZ 0" and "PROT P" for the data connections), the
// server's certificate checked against the system's authorities; a server that does not offer it gets the log-in in
// clear, unless the user requires encryption for it (`RequireEncryption`), when the connection ends unused.
// The names and the log-in the client is given are the profile's bytes (Windows-1252). Before the log-in the client
// asks the server what it offers (FEAT): one that lists "UTF8" gets "OPTS UTF8 ON", and from then on every name,
// user name and password crosses in UTF-8 and the names it sends back (the current folder, a listing) are read as
// UTF-8; any other server gets the profile's bytes as they are.
#pragma once

#include "camera/upload/FtpReply.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpSocket>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace plat {
class Timer;
}

namespace cam {

// The request kinds, numbered as add-ins receive them.
enum class TFtpRequest : int {
    None = 0,
    Open = 1,
    User = 2,
    Pass = 3,
    Cwd = 4,
    Connect = 5, // open, user and password in one
    Nlst = 8,
    Mkd = 9,
    Quit = 15,
    Put = 17,
    Abort = 20,
    Dele = 24,
    Rename = 25, // RNFR then RNTO
    Pwd = 31,
    TypeSet = 36, // binary type
};

enum class TFtpConnectionType { Direct, Proxy };

// Socket failures as the upload handling tells them apart (StatusCode is 500 with them).
inline constexpr int kFtpConnectionRefused = 10061;
inline constexpr int kFtpHostUnreachable = 10065;
inline constexpr int kFtpHostNotFound = 11001;
inline constexpr int kFtpConnectionAborted = 10053; // closed by the client over a reply it cannot read
inline constexpr int kFtpConnectionReset = 10054;   // closed by the server
inline constexpr int kFtpTimedOut = 10060;
inline constexpr int kFtpListingTooLong = 552; // a listing beyond kMaxFtpListing
// Encryption is required and the server refused "AUTH TLS": nothing of the log-in was sent (StatusCode is the
// server's answer to AUTH TLS).
inline constexpr int kFtpEncryptionRefused = 534;
// The server's certificate is one no authority of the system vouches for (StatusCode 500); the error message
// says why in words and gives the certificate's fingerprint, and both fingerprints when the certificate is not the
// one the user trusted for the server.
inline constexpr int kFtpCertificateUntrusted = 10101;
inline constexpr std::int64_t kMaxFtpListing = 16 * 1024 * 1024;

// A request the client cannot start now: another one runs, the client is not connected, the local file cannot be
// read. The request-done event does not follow.
class EFtpClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TFtpRequestDone {
    TFtpRequest Request = TFtpRequest::None;
    // 0 when the reply was the one expected; else the reply code, or a socket failure above (StatusCode 500).
    int Error = 0;
    int StatusCode = 0;
    std::string LastResponse;
    std::string DirResult;
    std::int64_t BytesSent = 0, BytesTotal = 0;
};

class TFtpClient : public QObject {
public:
    explicit TFtpClient(QObject *parent = nullptr);
    ~TFtpClient() override;

    std::string HostName;
    std::string Port = "21";
    std::string UserName;
    std::string PassWord; // plain; it crosses the wire encrypted when the server offers TLS
    // The user name and password never cross the wire in clear: a server that refuses "AUTH TLS" ends the Open or
    // Connect with kFtpEncryptionRefused, and the connection is dropped.
    bool RequireEncryption = false;
    // The one certificate the user trusts for this server beyond the system's authorities: its SHA-256
    // fingerprint, as CertificateFingerprint gives it. Exactly that certificate is accepted; any other one is
    // checked as always.
    std::string TrustedCertificate;
    // A PEM file of authorities that vouch for the server besides the system's (a home network's own authority);
    // the host name is still checked. A file that gives no certificate, or holds more than a file of authorities
    // does (net::ReadCaCertificatesFile), ends the Open or Connect before it starts. It is read once for each name
    // it is given, not at every connection.
    std::string CaFile;
    std::string HostDirName;
    std::string HostFileName;  // the remote name; for a rename the old name
    std::string LocalFileName; // the local file; for a rename the new name; for a listing the file it goes to
    // Seconds an abort waits for the server to answer its ABOR before the connection is dropped.
    int Timeout = 15;
    TFtpConnectionType ConnectionType = TFtpConnectionType::Direct;
    // What TypeSet asks for: 'I' (binary) or 'A' (text, for pages sent with their CR LF line ends).
    char TransferType = 'I';
    std::string ProxyServer; // "host" or "host:port" (then Port is not used for it)
    int Tag = 0;

    // Each request returns at once; its end comes as one OnRequestDone from the event loop. They throw
    // EFtpClientError when another request runs, and all but Open, Connect and Abort when not connected.
    void Open();
    void User();
    void Pass();
    void Connect();
    void Cwd();
    void Mkd(); // makes HostDirName
    void Pwd();
    void TypeSet();
    void Put();  // LocalFileName stored as HostFileName
    void Nlst(); // the names of the folder into LocalFileName, one a line
    void Rename();
    void Dele();
    void Quit();
    // Ends the running request without its own event: a connection that is logged in gets ABOR (and a NOOP that
    // marks the end of the replies to it) and stays open, one that is not yet is dropped. Then the abort's own
    // event, with Error 0.
    void Abort();

    // Closes the connection at once, with neither an ABOR nor an event: whatever request ran is dropped.
    void Drop();

    bool Connected() const;
    bool Busy() const { return request_ != TFtpRequest::None; }
    // The request under way (None when idle).
    TFtpRequest Running() const { return request_; }
    int StatusCode() const { return statusCode_; }
    const std::string &LastResponse() const { return lastResponse_; }
    const std::string &ErrorMessage() const { return errorMessage_; }
    // The current folder a PWD found, as the profile's bytes: empty, with ErrorMessage saying why, when the server
    // uses UTF-8 and its name is not UTF-8 or has letters the profile's code page lacks (it is only shown).
    const std::string &DirResult() const { return dirResult_; }
    // False once a server refused EPSV; the client asks with PASV from then on for this connection.
    bool UsesEpsv() const { return epsv_; }
    // The server listed UTF8 in its features: names cross the wire in UTF-8 on this connection.
    bool Utf8() const { return utf8_; }
    // The control connection is encrypted; and the data connections too.
    bool Encrypted() const { return control_ && control_->isEncrypted(); }
    bool DataProtected() const { return protected_; }
    // The fingerprint of the certificate the last handshake refused; "" when none was refused.
    const std::string &UntrustedFingerprint() const { return untrustedFingerprint_; }
    // The fingerprint trusted for the server (TrustedCertificate) when the certificate refused was another one: the
    // server's certificate changed since the user trusted it. "" when none was trusted.
    const std::string &TrustedBefore() const { return trustedBefore_; }

    std::function<void(const TFtpRequestDone &done)> OnRequestDone;
    // Bytes moved so far in the running store or listing, and the whole when known (store); setting Abort
    // aborts the request as Abort() does.
    std::function<void(std::int64_t bytes, std::int64_t total, bool &abort)> OnProgress;
    // The control connection came up or ended, whoever ended it (a quit, an abort, the server, a time-out, a
    // failure); Connected() already tells the new state. It may come before the request-done event of the request
    // that ended it, and from inside a request call.
    std::function<void()> OnConnectionChanged;

private:
    enum class Step {
        Idle,
        Connecting,
        Greeting,
        AuthSent,   // AUTH TLS
        Encrypting, // the TLS handshake on the control connection
        PbszSent,
        ProtSent,
        FeatSent,
        OptsSent, // OPTS UTF8 ON
        UserSent,
        PassSent,
        Simple, // one command with a 2xx (or 257 for PWD) expected
        RnfrSent,
        RntoSent,
        PassiveSent,
        TransferSent,
        QuitSent,
        Aborting,
    };

    void checkReady(bool needsConnection) const;
    void begin(TFtpRequest request, bool needsConnection);
    void sendUser();
    // After the greeting and the encryption, when the server offered it: the log-in, or the end of an Open.
    void loggedOutReady();
    // After the features: the log-in, or the end of an Open.
    void featuresKnown();
    // A name, user name or password as it crosses the wire: the profile's bytes, in UTF-8 when the server uses it.
    std::string wire(const std::string &text) const;
    // A name the server sent, as the profile's bytes; nothing, with ErrorMessage saying why, when it cannot be one.
    std::optional<std::string> fromWire(const std::string &name, const char *what);
    void command(TFtpRequest request, const std::string &line, Step step);
    void openControl(TFtpRequest request);
    void send(const std::string &line);
    void onControlRead();
    void onReply(const TFtpReply &reply);
    void onControlError(QAbstractSocket::SocketError error);
    void startPassive();
    void onPassiveReply(const TFtpReply &reply);
    void onTransferReply(const TFtpReply &reply);
    void onDataConnected();
    void onDataRead();
    void onDataClosed();
    void pumpFile();
    // Ends the data connection once everything written has left the socket, encrypted records included.
    void closeDataWhenFlushed();
    void progress(std::int64_t bytes);
    void finishTransferIfDone();
    void dropData();
    void dropConnection();
    // OnConnectionChanged when Connected() differs from what it last told.
    void noteConnection();
    void finish(int error);
    void finishSocketError(int code, const std::string &message);
    void abortTimedOut();
    // Certificate is the one TrustedCertificate names.
    bool TrustsPinned(const QSslCertificate &certificate) const;

    QSslSocket &control();
    std::unique_ptr<QSslSocket> control_;
    std::unique_ptr<QSslSocket> data_;
    // The name the server's certificate must carry; whether the data connections are encrypted.
    QString tlsPeer_;
    // Why the last handshake refused the server's certificate, in words; empty when none was refused.
    std::string untrusted_, untrustedFingerprint_, trustedBefore_;
    bool protected_ = false;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<plat::Timer> abortTimer_;
    std::string in_;
    TFtpRequest request_ = TFtpRequest::None;
    Step step_ = Step::Idle;
    bool loggedIn_ = false;
    bool toldConnected_ = false;
    bool epsv_ = true;
    bool utf8_ = false;
    // The reply before the features were asked, which the Open reports as it always did.
    int heldCode_ = 0;
    std::string heldResponse_;
    // While aborting: 200 replies that belong to the request aborted, and the last reply other than a 200.
    int skipOk_ = 0;
    int abortCode_ = 0;
    std::string abortResponse_;
    // The running transfer.
    bool preliminary_ = false, dataUp_ = false, dataClosed_ = false, sentAll_ = false, finalOk_ = false,
         dataClosing_ = false, dataClosePosted_ = false;
    // The ended data connection, held until the transfer's reply (see closeDataWhenFlushed).
    int lingerFd_ = -1;
    int finalCode_ = 0;
    bool listingTooLong_ = false, localError_ = false;
    QByteArray listing_;
    std::int64_t bytes_ = 0, total_ = 0;

    int statusCode_ = 0;
    std::string lastResponse_, errorMessage_, dirResult_;
    // The authorities of the CA file last read, or why it gave none, for the name it was read under.
    struct TCaFileRead {
        std::string name, refused;
        QList<QSslCertificate> authorities;
    };
    std::optional<TCaFileRead> caFileRead_;
    const QList<QSslCertificate> &caAuthorities();
};

// "AB:CD:..." (32 pairs): the SHA-256 fingerprint of the certificate, as the user compares it with the server's.
std::string CertificateFingerprint(const QSslCertificate &certificate);

// The Windows-style code the upload handling knows for a socket failure.
int FtpSocketErrorCode(QAbstractSocket::SocketError error);

} // namespace cam
