#include "camera/upload/FtpClient.h"
#include "foundation/CaCertificatesFile.h"

#include "camera/profiles/CertificateTrust.h"
#include "platform/ReplacingFile.h"
#include "platform/Timer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>
#include "camera/profiles/ProfileText.h"
#include <QStringDecoder>

namespace cam {

namespace {

// How much of a file waits in the data socket at most: enough to keep loopback and fast links busy.
constexpr qint64 kChunk = 256 * 1024;

bool IsPositive(int code)
{
    return code >= 200 && code < 300;
}

// Names and texts go into command lines: a line break there would start a command of the text's choosing.
void CheckCommandText(const std::string &text, const char *what)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        throw EFtpClientError(std::string(what) + " holds a line break");
}

// A name the server sent in UTF-8 as the profile's bytes; nothing, with Why, when it is not UTF-8 or has letters
// the profile's code page lacks.
std::optional<std::string> ProfileBytesOfUtf8(std::string_view utf8, std::string &why)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (decoder.hasError()) {
        why = "is not UTF-8, which the server said it uses";
        return std::nullopt;
    }
    plat::CodePageText bytes = ProfileBytes(text);
    if (!bytes.ok()) {
        // Named by their numbers: the messages are in the profile's code page too.
        why = "has letters the profile's code page cannot hold:";
        for (const char32_t letter : bytes.lacking.toStdU32String())
            why +=
                " U+" + QString::number(static_cast<uint>(letter), 16).toUpper().rightJustified(4, u'0').toStdString();
        return std::nullopt;
    }
    return std::move(bytes.bytes);
}

// Whether a FEAT reply lists Feature: one of the lines between its first and last, blanks around it dropped.
bool ListsFeature(const TFtpReply &reply, std::string_view feature)
{
    for (std::size_t i = 1; i + 1 < reply.Lines.size(); ++i) {
        const QString line = QString::fromLatin1(reply.Lines[i]).trimmed();
        if (line.compare(QLatin1StringView(feature.data(), static_cast<qsizetype>(feature.size())),
                         Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A listing in UTF-8 as the profile's bytes, its line ends kept. A name that is not UTF-8 or has letters the profile's
// code page lacks is left out: it is no name the program gives its files, which is what a listing is read for.
std::string ListingOfUtf8(std::string_view listing)
{
    std::string out;
    out.reserve(listing.size());
    for (std::size_t start = 0; start < listing.size();) {
        const std::size_t lf = listing.find('\n', start);
        const std::size_t next = lf == std::string_view::npos ? listing.size() : lf + 1;
        std::size_t end = lf == std::string_view::npos ? listing.size() : lf;
        if (end > start && listing[end - 1] == '\r')
            --end;
        std::string why;
        if (const std::optional<std::string> name = ProfileBytesOfUtf8(listing.substr(start, end - start), why))
            out += *name + std::string(listing.substr(end, next - end));
        start = next;
    }
    return out;
}

quint16 PortNumber(const std::string &text, const char *what)
{
    bool ok = false;
    const uint value = QString::fromStdString(text).trimmed().toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        throw EFtpClientError(std::string("Bad ") + what + " port \"" + text + "\"");
    return static_cast<quint16>(value);
}

} // namespace

std::string CertificateFingerprint(const QSslCertificate &certificate)
{
    return certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper().toStdString();
}

int FtpSocketErrorCode(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return kFtpConnectionRefused;
    case QAbstractSocket::HostNotFoundError: return kFtpHostNotFound;
    case QAbstractSocket::NetworkError: return kFtpHostUnreachable;
    case QAbstractSocket::SocketTimeoutError: return kFtpTimedOut;
    case QAbstractSocket::RemoteHostClosedError: return kFtpConnectionReset;
    default: return kFtpConnectionAborted;
    }
}

TFtpClient::TFtpClient(QObject *parent) : QObject(parent), abortTimer_(std::make_unique<plat::Timer>())
{
    abortTimer_->setEnabled(false);
    abortTimer_->setOnTimer([this] { abortTimedOut(); });
}

// The control connection's socket, made at the first connection: making a secure socket loads the TLS library and
// reads the system's certificates, which a program that uploads nothing yet (Vigilo at its start) should not wait for.
QSslSocket &TFtpClient::control()
{
    if (control_)
        return *control_;
    control_ = std::make_unique<QSslSocket>();
    connect(control_.get(), &QTcpSocket::connected, this, [this] {
        control_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        step_ = Step::Greeting;
    });
    // The connection up, or ended by the server or the network (dropConnection tells its own: the socket's signals
    // are blocked there).
    connect(control_.get(), &QAbstractSocket::stateChanged, this, [this] { noteConnection(); });
    connect(control_.get(), &QSslSocket::encrypted, this, [this] {
        if (step_ != Step::Encrypting)
            return;
        send("PBSZ 0");
        step_ = Step::PbszSent;
    });
    connect(control_.get(), &QTcpSocket::readyRead, this, &TFtpClient::onControlRead);
    connect(control_.get(), &QTcpSocket::errorOccurred, this, &TFtpClient::onControlError);
    // Why the server's certificate was refused, kept for the failure's words (the socket's own text is the
    // library's raw one); the certificate the user trusts for this server passes.
    connect(control_.get(), &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        const QSslCertificate certificate = control_->peerCertificate();
        if (TrustsPinned(certificate)) {
            control_->ignoreSslErrors();
            return;
        }
        std::string why;
        for (const QSslError &error : errors)
            why += (why.empty() ? "" : "; ") + error.errorString().toStdString();
        TCertificateRefusal refusal{tlsPeer_.toStdString()};
        if (!certificate.isNull()) {
            refusal.Fingerprint = untrustedFingerprint_ = CertificateFingerprint(certificate);
            // Another certificate than the one trusted for this server: said as a change, never as a first one.
            refusal.Trusted = trustedBefore_ = QString::fromStdString(TrustedCertificate).trimmed().toStdString();
        }
        untrusted_ = RefusalWords(refusal, why);
    });
    return *control_;
}

const QList<QSslCertificate> &TFtpClient::caAuthorities()
{
    if (!caFileRead_ || caFileRead_->name != CaFile) {
        caFileRead_ = TCaFileRead{CaFile, {}, {}};
        if (const std::optional<std::string> pem = net::ReadCaCertificatesFile(CaFile, caFileRead_->refused))
            caFileRead_->authorities = QSslCertificate::fromData(QByteArray::fromStdString(*pem), QSsl::Pem);
        if (caFileRead_->refused.empty() && caFileRead_->authorities.isEmpty())
            caFileRead_->refused = "The CA certificates file \"" + CaFile + "\" holds no certificate that can be read";
    }
    if (!caFileRead_->refused.empty())
        throw EFtpClientError(caFileRead_->refused);
    return caFileRead_->authorities;
}

bool TFtpClient::TrustsPinned(const QSslCertificate &certificate) const
{
    return !certificate.isNull() && !TrustedCertificate.empty() &&
           QString::fromStdString(TrustedCertificate).trimmed().compare(
               QString::fromStdString(CertificateFingerprint(certificate)), Qt::CaseInsensitive) == 0;
}

TFtpClient::~TFtpClient()
{
    OnRequestDone = nullptr;
    OnProgress = nullptr;
    OnConnectionChanged = nullptr;
    dropConnection();
}

bool TFtpClient::Connected() const
{
    return control_ && control_->state() == QAbstractSocket::ConnectedState;
}

void TFtpClient::checkReady(bool needsConnection) const
{
    if (request_ != TFtpRequest::None)
        throw EFtpClientError("The FTP client is busy with another request");
    if (needsConnection && !Connected())
        throw EFtpClientError("The FTP client is not connected");
}

void TFtpClient::begin(TFtpRequest request, bool needsConnection)
{
    checkReady(needsConnection);
    request_ = request;
    errorMessage_.clear();
}

void TFtpClient::openControl(TFtpRequest request)
{
    checkReady(false);
    if (control_ && control_->state() != QAbstractSocket::UnconnectedState)
        throw EFtpClientError("The FTP client is already connected");
    CheckCommandText(UserName, "The user name");
    CheckCommandText(PassWord, "The password");
    CheckCommandText(HostName, "The host name");
    std::string host = HostName;
    quint16 port = 0;
    if (ConnectionType == TFtpConnectionType::Proxy) {
        const std::size_t colon = ProxyServer.rfind(':');
        host = ProxyServer.substr(0, colon);
        port = PortNumber(colon == std::string::npos ? Port : ProxyServer.substr(colon + 1), "proxy");
    } else {
        port = PortNumber(Port, "server");
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!CaFile.empty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + caAuthorities());
    begin(request, false);
    control().setSslConfiguration(tls);
    in_.clear();
    loggedIn_ = false;
    epsv_ = true;
    utf8_ = false;
    protected_ = false;
    tlsPeer_ = QString::fromStdString(host);
    untrusted_.clear();
    untrustedFingerprint_.clear();
    trustedBefore_.clear();
    dirResult_.clear();
    step_ = Step::Connecting;
    control().connectToHost(QString::fromStdString(host), port);
}

void TFtpClient::Open()
{
    openControl(TFtpRequest::Open);
}

void TFtpClient::Connect()
{
    openControl(TFtpRequest::Connect);
}

void TFtpClient::User()
{
    CheckCommandText(UserName, "The user name");
    begin(TFtpRequest::User, true);
    sendUser();
}

void TFtpClient::sendUser()
{
    std::string user = UserName;
    if (ConnectionType == TFtpConnectionType::Proxy)
        user += "@" + HostName + (Port == "21" || Port.empty() ? "" : ":" + Port);
    send("USER " + wire(user));
    step_ = Step::UserSent;
}

void TFtpClient::loggedOutReady()
{
    heldCode_ = statusCode_;
    heldResponse_ = lastResponse_;
    send("FEAT");
    step_ = Step::FeatSent;
}

void TFtpClient::featuresKnown()
{
    statusCode_ = heldCode_;
    lastResponse_ = heldResponse_;
    if (request_ == TFtpRequest::Open)
        finish(0);
    else
        sendUser();
}

std::string TFtpClient::wire(const std::string &text) const
{
    return utf8_ ? ProfileCodec().DecodeUtf8(text) : text;
}

std::optional<std::string> TFtpClient::fromWire(const std::string &name, const char *what)
{
    if (!utf8_)
        return name;
    std::string why;
    std::optional<std::string> bytes = ProfileBytesOfUtf8(name, why);
    if (!bytes)
        errorMessage_ = std::string(what) + " " + why;
    return bytes;
}

void TFtpClient::command(TFtpRequest request, const std::string &line, Step step)
{
    begin(request, true);
    send(line);
    step_ = step;
}

void TFtpClient::Pass()
{
    CheckCommandText(PassWord, "The password");
    command(TFtpRequest::Pass, "PASS " + wire(PassWord), Step::PassSent);
}

void TFtpClient::Cwd()
{
    CheckCommandText(HostDirName, "The folder name");
    command(TFtpRequest::Cwd, "CWD " + wire(HostDirName), Step::Simple);
}

void TFtpClient::Mkd()
{
    CheckCommandText(HostDirName, "The folder name");
    command(TFtpRequest::Mkd, "MKD " + wire(HostDirName), Step::Simple);
}

void TFtpClient::Pwd()
{
    command(TFtpRequest::Pwd, "PWD", Step::Simple);
}

void TFtpClient::TypeSet()
{
    command(TFtpRequest::TypeSet, std::string("TYPE ") + (TransferType == 'A' ? 'A' : 'I'), Step::Simple);
}

void TFtpClient::Dele()
{
    CheckCommandText(HostFileName, "The file name");
    command(TFtpRequest::Dele, "DELE " + wire(HostFileName), Step::Simple);
}

void TFtpClient::Rename()
{
    CheckCommandText(HostFileName, "The old name");
    CheckCommandText(LocalFileName, "The new name");
    command(TFtpRequest::Rename, "RNFR " + wire(HostFileName), Step::RnfrSent);
}

void TFtpClient::Quit()
{
    command(TFtpRequest::Quit, "QUIT", Step::QuitSent);
}

void TFtpClient::Put()
{
    CheckCommandText(HostFileName, "The file name");
    checkReady(true);
    auto file = std::make_unique<QFile>(QString::fromStdString(LocalFileName));
    if (LocalFileName.empty() || !file->open(QIODevice::ReadOnly))
        throw EFtpClientError("Cannot read the file \"" + LocalFileName + "\"");
    begin(TFtpRequest::Put, true);
    file_ = std::move(file);
    total_ = file_->size();
    startPassive();
}

void TFtpClient::Nlst()
{
    CheckCommandText(HostFileName, "The file name");
    checkReady(true);
    if (LocalFileName.empty())
        throw EFtpClientError("No file is named for the listing");
    begin(TFtpRequest::Nlst, true);
    total_ = 0;
    startPassive();
}

void TFtpClient::Abort()
{
    if (step_ == Step::Aborting)
        return;
    dropData();
    file_.reset();
    // A connection not yet logged in is of no use to keep: it is dropped, as it is when ABOR could not reach
    // the server.
    const bool canTell = loggedIn_ && Connected() && step_ != Step::QuitSent;
    skipOk_ = request_ == TFtpRequest::TypeSet ? 1 : 0; // its 200 is still to come
    request_ = TFtpRequest::Abort;
    if (canTell) {
        abortCode_ = 0;
        abortResponse_.clear();
        send("ABOR");
        send("NOOP");
        step_ = Step::Aborting;
        abortTimer_->setInterval(std::max(1, Timeout) * 1000);
        abortTimer_->setEnabled(true);
        return;
    }
    dropConnection();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (request_ == TFtpRequest::Abort)
                finish(0);
        },
        Qt::QueuedConnection);
}

void TFtpClient::Drop()
{
    abortTimer_->setEnabled(false);
    dropConnection();
    request_ = TFtpRequest::None;
}

void TFtpClient::abortTimedOut()
{
    abortTimer_->setEnabled(false);
    if (request_ != TFtpRequest::Abort)
        return;
    dropConnection();
    finish(0);
}

void TFtpClient::send(const std::string &line)
{
    control().write(QByteArray::fromStdString(line + "\r\n"));
}

void TFtpClient::onControlRead()
{
    in_ += control().readAll().toStdString();
    while (!in_.empty()) {
        TFtpReply reply;
        std::size_t used = 0;
        const FtpParse parsed = ParseFtpReply(in_, reply, used);
        if (parsed == FtpParse::NeedMore)
            return;
        if (parsed == FtpParse::Bad) {
            finishSocketError(kFtpConnectionAborted, "The server's reply cannot be read");
            return;
        }
        in_.erase(0, used);
        onReply(reply);
    }
}

void TFtpClient::onReply(const TFtpReply &reply)
{
    statusCode_ = reply.Code;
    lastResponse_ = reply.Text();
    if (utf8_) {
        // The reply's words name folders and files in UTF-8 too; they are shown as the profile's texts are. Words
        // that cannot be those stay as the server sent them.
        std::string why;
        if (std::optional<std::string> bytes = ProfileBytesOfUtf8(lastResponse_, why))
            lastResponse_ = std::move(*bytes);
    }
    const bool preliminary = reply.Code < 200;
    if (preliminary && step_ != Step::TransferSent)
        return;
    switch (step_) {
    case Step::Idle:
    case Step::Connecting: return; // unasked, such as a 421 before the server hangs up
    case Step::Greeting:
        if (!IsPositive(reply.Code)) {
            dropConnection();
            finish(reply.Code);
            return;
        }
        send("AUTH TLS");
        step_ = Step::AuthSent;
        return;
    case Step::AuthSent:
        if (reply.Code != 234) {
            if (RequireEncryption) {
                dropConnection();
                errorMessage_ = "The server " + HostName +
                                " does not offer an encrypted connection, which its settings require: the user name "
                                "and password were not sent";
                finish(kFtpEncryptionRefused);
                return;
            }
            loggedOutReady(); // a server without TLS: the log-in goes as it always did
            return;
        }
        step_ = Step::Encrypting;
        control().setPeerVerifyName(tlsPeer_);
        control().startClientEncryption();
        return;
    case Step::Encrypting: return;
    case Step::PbszSent:
        if (!IsPositive(reply.Code)) {
            loggedOutReady(); // the password is safe; the pictures go unencrypted
            return;
        }
        send("PROT P");
        step_ = Step::ProtSent;
        return;
    case Step::ProtSent:
        protected_ = IsPositive(reply.Code);
        loggedOutReady();
        return;
    case Step::FeatSent:
        // A server that does not know FEAT answers it as an unknown command: names go as the profile keeps them.
        if (IsPositive(reply.Code) && ListsFeature(reply, "UTF8")) {
            utf8_ = true;
            send("OPTS UTF8 ON");
            step_ = Step::OptsSent;
            return;
        }
        featuresKnown();
        return;
    case Step::OptsSent:
        // A server that lists UTF8 uses it, whether or not it knows the option (some answer 501 to it).
        featuresKnown();
        return;
    case Step::UserSent:
        if (reply.Code == 230 || (reply.Code == 331 && request_ == TFtpRequest::User)) {
            loggedIn_ = reply.Code == 230;
            finish(0);
        } else if (reply.Code == 331) {
            send("PASS " + wire(PassWord));
            step_ = Step::PassSent;
        } else {
            finish(reply.Code);
        }
        return;
    case Step::PassSent:
        loggedIn_ = reply.Code == 230 || reply.Code == 202;
        finish(loggedIn_ ? 0 : reply.Code);
        return;
    case Step::Simple:
        if (request_ == TFtpRequest::Pwd) {
            const bool ok = reply.Code == 257 && ParsePwdReply(reply.Lines.front(), dirResult_);
            // The folder is only shown: one the profile cannot hold is told in ErrorMessage, and the upload goes on.
            if (ok && utf8_)
                dirResult_ = fromWire(dirResult_, "The name of the server's current folder").value_or("");
            finish(ok ? 0 : reply.Code);
            return;
        }
        finish(IsPositive(reply.Code) ? 0 : reply.Code);
        return;
    case Step::RnfrSent:
        if (reply.Code != 350) {
            finish(reply.Code);
            return;
        }
        send("RNTO " + wire(LocalFileName));
        step_ = Step::RntoSent;
        return;
    case Step::RntoSent: finish(IsPositive(reply.Code) ? 0 : reply.Code); return;
    case Step::PassiveSent: onPassiveReply(reply); return;
    case Step::TransferSent: onTransferReply(reply); return;
    case Step::QuitSent:
        dropConnection();
        finish(IsPositive(reply.Code) ? 0 : reply.Code);
        return;
    case Step::Aborting:
        // Servers differ in what they answer to an aborted transfer (426 then 226, 226 then 225, or only 225
        // with no reply for the transfer at all), so the NOOP sent behind ABOR marks the end: its 200 is the
        // last reply of the abort.
        if (reply.Code != 200) {
            abortCode_ = reply.Code;
            abortResponse_ = lastResponse_;
        } else if (skipOk_ > 0) {
            --skipOk_;
        } else {
            if (abortCode_ != 0) {
                statusCode_ = abortCode_;
                lastResponse_ = abortResponse_;
            }
            finish(0);
        }
        return;
    }
}

void TFtpClient::onControlError(QAbstractSocket::SocketError error)
{
    if (control().bytesAvailable() > 0)
        onControlRead(); // what the server said before it hung up
    if (request_ == TFtpRequest::None) {
        dropConnection(); // a kept connection the server ended: the next upload connects again
        return;
    }
    if (step_ == Step::QuitSent || request_ == TFtpRequest::Abort) {
        dropConnection();
        finish(0);
        return;
    }
    if (error == QAbstractSocket::SslHandshakeFailedError && !untrusted_.empty()) {
        finishSocketError(kFtpCertificateUntrusted, untrusted_);
        return;
    }
    finishSocketError(FtpSocketErrorCode(error), control().errorString().toStdString());
}

void TFtpClient::finishSocketError(int code, const std::string &message)
{
    dropConnection();
    statusCode_ = 500;
    errorMessage_ = message;
    if (request_ != TFtpRequest::None)
        finish(request_ == TFtpRequest::Abort ? 0 : code);
}

void TFtpClient::startPassive()
{
    preliminary_ = dataUp_ = dataClosed_ = sentAll_ = finalOk_ = dataClosing_ = dataClosePosted_ = false;
    listingTooLong_ = localError_ = false;
    finalCode_ = 0;
    bytes_ = 0;
    listing_.clear();
    send(epsv_ ? "EPSV" : "PASV");
    step_ = Step::PassiveSent;
}

void TFtpClient::onPassiveReply(const TFtpReply &reply)
{
    std::uint16_t port = 0;
    const std::string &line = reply.Lines.front();
    const bool ok =
        epsv_ ? reply.Code == 229 && ParseEpsvReply(line, port) : reply.Code == 227 && ParsePasvReply(line, port);
    if (!ok) {
        if (epsv_ && reply.Code >= 500) {
            epsv_ = false; // an older server: ask the classic way
            send("PASV");
            return;
        }
        file_.reset();
        finish(IsPositive(reply.Code) ? 425 : reply.Code);
        return;
    }
    data_ = std::make_unique<QSslSocket>();
    QSslSocket *data = data_.get();
    if (protected_) {
        // The data connection is encrypted too, resuming the control connection's session where the server asks.
        QSslConfiguration config = control().sslConfiguration();
        config.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
        data->setSslConfiguration(config);
        data->setPeerVerifyName(tlsPeer_);
        connect(data, &QTcpSocket::connected, data, [data] { data->startClientEncryption(); });
        connect(data, &QSslSocket::encrypted, this, &TFtpClient::onDataConnected);
        // The data connections show the certificate the control connection accepted.
        connect(data, &QSslSocket::sslErrors, this, [this, data] {
            if (TrustsPinned(data->peerCertificate()))
                data->ignoreSslErrors();
        });
    } else {
        connect(data, &QTcpSocket::connected, this, &TFtpClient::onDataConnected);
    }
    connect(data, &QTcpSocket::readyRead, this, &TFtpClient::onDataRead);
    connect(data, &QTcpSocket::disconnected, this, &TFtpClient::onDataClosed);
    connect(data, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            onDataClosed();
    });
    connect(data, &QTcpSocket::bytesWritten, this, [this](qint64 written) {
        progress(bytes_ + written);
        if (request_ == TFtpRequest::Put && step_ == Step::TransferSent)
            sentAll_ ? closeDataWhenFlushed() : pumpFile();
    });
    connect(data, &QSslSocket::encryptedBytesWritten, this, [this] {
        if (request_ == TFtpRequest::Put && step_ == Step::TransferSent && sentAll_)
            closeDataWhenFlushed();
    });
    // The address in a PASV reply may be a private one behind a router, or any host at all: the data
    // connection goes to the server this connection talks to.
    data->connectToHost(control().peerAddress(), port);
    send(request_ == TFtpRequest::Put ? "STOR " + wire(HostFileName)
                                      : (HostFileName.empty() ? std::string("NLST") : "NLST " + wire(HostFileName)));
    step_ = Step::TransferSent;
}

void TFtpClient::onTransferReply(const TFtpReply &reply)
{
    if (reply.Code < 200) {
        preliminary_ = true;
        if (request_ == TFtpRequest::Put && dataUp_)
            pumpFile();
        return;
    }
    finalCode_ = reply.Code;
    finalOk_ = IsPositive(reply.Code);
    if (!finalOk_) {
        dropData();
        file_.reset();
        finish(reply.Code);
        return;
    }
    finishTransferIfDone();
}

void TFtpClient::onDataConnected()
{
    dataUp_ = true;
    data_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (request_ == TFtpRequest::Put && preliminary_)
        pumpFile();
}

void TFtpClient::pumpFile()
{
    if (!file_ || !data_ || sentAll_ || localError_)
        return;
    while (data_->bytesToWrite() < kChunk) {
        const QByteArray chunk = file_->read(kChunk);
        if (chunk.isEmpty()) {
            if (file_->atEnd()) {
                sentAll_ = true;
                closeDataWhenFlushed(); // the server's end of the file
            } else {
                // The server must not take a cut-off file for a whole one.
                localError_ = true;
                errorMessage_ = "Cannot read the file \"" + LocalFileName + "\"";
                data_->abort();
            }
            return;
        }
        data_->write(chunk);
    }
}

void TFtpClient::closeDataWhenFlushed()
{
    // A close while encrypted records still wait behind the plain ones can reach the server first, and the server
    // then takes a cut-off file for the whole one. The TLS socket announces bytes written as soon as it has
    // encrypted them, before it hands the records to the connection: a close from inside that signal drops them.
    // So the close is decided from the event loop, once both the plain and the encrypted bytes are gone.
    if (!data_ || dataClosing_ || dataClosePosted_)
        return;
    dataClosePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, socket = data_.get()] {
            dataClosePosted_ = false;
            if (data_.get() != socket || dataClosing_ || socket->bytesToWrite() > 0 ||
                socket->encryptedBytesToWrite() > 0)
                return; // another transfer, or more to go: the next bytes-written signal asks again
            dataClosing_ = true;
            // The server may still send (TLS session tickets, its own close) after the last record: a socket closed
            // whole answers that with a reset, and the reset throws away what the server has not read yet. So the
            // connection is held by a second descriptor, only its sending side ends when the TLS socket lets go,
            // and it closes with the transfer's reply, when the server has read everything.
            lingerFd_ = static_cast<int>(::dup(static_cast<int>(socket->socketDescriptor())));
            socket->disconnectFromHost();
        },
        Qt::QueuedConnection);
}

void TFtpClient::onDataRead()
{
    if (!data_)
        return;
    const QByteArray bytes = data_->readAll();
    if (listingTooLong_)
        return;
    if (listing_.size() + bytes.size() > kMaxFtpListing) {
        listingTooLong_ = true;
        listing_.clear();
        return;
    }
    listing_ += bytes;
    progress(listing_.size());
}

void TFtpClient::onDataClosed()
{
    if (lingerFd_ >= 0)
        ::shutdown(lingerFd_, SHUT_WR); // the server's end of the file
    if (dataClosed_)
        return;
    if (request_ == TFtpRequest::Nlst && data_)
        onDataRead();
    dataClosed_ = true;
    if (step_ == Step::TransferSent)
        finishTransferIfDone();
}

void TFtpClient::progress(std::int64_t bytes)
{
    bytes_ = bytes;
    if (!OnProgress)
        return;
    bool abort = false;
    OnProgress(bytes_, total_, abort);
    if (abort && (request_ == TFtpRequest::Put || request_ == TFtpRequest::Nlst))
        Abort();
}

void TFtpClient::finishTransferIfDone()
{
    if (!finalOk_)
        return;
    if (request_ == TFtpRequest::Put) {
        // A success before the client ended the file would report a cut-off copy as stored.
        const int error = localError_ ? 451 : sentAll_ ? 0 : 426;
        if (error != 0 && errorMessage_.empty())
            errorMessage_ = "The server ended the transfer before the whole file was sent";
        dropData();
        file_.reset();
        finish(error);
        return;
    }
    if (!dataClosed_)
        return; // the rest of the listing is still on its way
    dropData();
    if (listingTooLong_) {
        errorMessage_ = "The folder listing is too long";
        finish(kFtpListingTooLong);
        return;
    }
    try {
        const std::string_view received(listing_.constData(), static_cast<std::size_t>(listing_.size()));
        const std::string converted = utf8_ ? ListingOfUtf8(received) : std::string();
        plat::replaceFileWith(LocalFileName, utf8_ ? std::string_view(converted) : received, {.createMode = 0666});
    } catch (const plat::StreamError &) {
        errorMessage_ = "Cannot write the listing to \"" + LocalFileName + "\"";
        finish(451);
        return;
    }
    finish(0);
}

void TFtpClient::dropData()
{
    if (lingerFd_ >= 0) {
        ::close(lingerFd_);
        lingerFd_ = -1;
    }
    if (!data_)
        return;
    data_->disconnect(this);
    data_->abort();
    // Deleted later: this may run inside one of the socket's own signals.
    data_.release()->deleteLater();
}

void TFtpClient::dropConnection()
{
    dropData();
    file_.reset();
    if (control_) {
        const QSignalBlocker blocker(control_.get());
        control_->abort();
    }
    loggedIn_ = false;
    skipOk_ = 0;
    in_.clear();
    step_ = Step::Idle;
    noteConnection();
}

void TFtpClient::noteConnection()
{
    const bool connected = Connected();
    if (connected == toldConnected_)
        return;
    toldConnected_ = connected;
    if (OnConnectionChanged)
        OnConnectionChanged();
}

void TFtpClient::finish(int error)
{
    if (error != 0 && error < 1000 && errorMessage_.empty())
        errorMessage_ = lastResponse_;
    TFtpRequestDone done;
    done.Request = request_;
    done.Error = error;
    done.StatusCode = statusCode_;
    done.LastResponse = lastResponse_;
    done.DirResult = dirResult_;
    done.BytesSent = bytes_;
    done.BytesTotal = total_;
    request_ = TFtpRequest::None;
    step_ = Step::Idle;
    abortTimer_->setEnabled(false);
    if (OnRequestDone)
        OnRequestDone(done);
}

} // namespace cam
