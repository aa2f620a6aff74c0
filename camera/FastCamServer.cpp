/*
 * Serves camera frames over HTTP and switches that service on and off. Switching on in
 * TFastCam::Execute makes the server object, checks the camera and posts a look-up; only when the
 * answer is one of this machine's addresses does StartListening open the port. Then Accept makes a
 * Connection for a client, Read gathers its head, asks OnGetDocument for a frame and writes one
 * answer, and Drop ends the connection. All of it is driven by signals and timers, and a frame is
 * grabbed and encoded inside Read, so other clients wait meanwhile.
 */
#include "camera/FastCamServer.h"

#include "camera/CaptureCommands.h"
#include "camera/ImagXUtils.h"
#include "camera/uEventsList.h"
#include "platform/DelphiMath.h"
#include "platform/JpegWriter.h"
#include "platform/Prompter.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace cam {

namespace {

constexpr int kStatusPanel = 4;
constexpr int kCodeInfo = -1;

// The head ends with its empty line, so a body can be appended directly. For HEAD the length is
// still that of the body a GET would get.
QByteArray StatusHead(const char *status, const char *type, qsizetype length)
{
    QByteArray head = QByteArray("HTTP/1.0 ") + status + "\r\n";
    head += QByteArray("Content-Type: ") + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    return head;
}

// The status text is also the body: "404 Not Found" and its line feed make a Content-Length of 14,
// stated even when withBody is false.
QByteArray Plain(const char *status, bool withBody)
{
    const QByteArray body = QByteArray(status) + "\n";
    return StatusHead(status, "text/plain", body.size()) + (withBody ? body : QByteArray());
}

} // namespace

// Looks at the buffer from its start at each call, so the caller can repeat it as bytes arrive.
// The head is written only when the result is Complete.
THttpHeadParse ParseHttpRequestHead(const QByteArray &buffer, int limit, THttpRequestHead &head)
{
    qsizetype end = buffer.indexOf("\r\n\r\n");
    qsizetype endLength = 4;
    const qsizetype bare = buffer.indexOf("\n\n");
    // Lines may end in a bare line feed, and the earlier of the two endings counts. In "GET /
    // HTTP/1.0\n\nX\r\n\r\n" the head ends at 14, not at 17.
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        endLength = 2;
    }
    // The empty line counts towards the limit. With 8192, an end found at 8188 is the last that
    // fits; one at 8189 is too large, as are 8192 bytes without an end.
    if (end < 0 || end + endLength > limit)
        return buffer.size() >= limit || end >= 0 ? THttpHeadParse::TooLarge : THttpHeadParse::Incomplete;
    // Both endings contain a line feed, so one is found here.
    qsizetype lineEnd = buffer.indexOf('\n');
    QByteArray line = buffer.left(lineEnd);
    if (line.endsWith('\r'))
        line.chop(1);
    // The split is at single spaces: "GET  / HTTP/1.0" with two spaces gives four parts and is
    // malformed. So is a full URL as the target, since it does not begin with a slash. The header
    // fields after this line are not examined.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/') || !parts[2].startsWith("HTTP/"))
        return THttpHeadParse::Malformed;
    head.Method = parts[0].toStdString();
    QByteArray path = parts[1];
    // A browser page that reloads the picture often adds a query to defeat caches.
    const qsizetype query = path.indexOf('?');
    // "/?t=5" becomes "/", so it gets the picture too.
    if (query >= 0)
        path.truncate(query);
    head.Path = path.toStdString();
    return THttpHeadParse::Complete;
}

// The method is judged before the path, and the path before the frame: a POST to an unknown path
// gets 501, not 404. Methods are compared with letter case, so "get" is a 501 as well.
QByteArray HttpResponseFor(const THttpRequestHead &head, const std::optional<QByteArray> &frame)
{
    const bool isHead = head.Method == "HEAD";
    if (head.Method != "GET" && !isHead)
        return Plain("501 Not Implemented", true);
    if (head.Path != "/")
        return Plain("404 Not Found", !isHead);
    if (!frame)
        return Plain("503 Service Unavailable", !isHead);
    QByteArray response = StatusHead("200 OK", "image/jpeg", frame->size());
    if (!isHead)
        response += *frame;
    return response;
}

// One client: its socket, what it sent so far and its deadline: first for sending its head, then, once answered,
// for taking the next part of the answer.
struct TFastCamServer::Connection {
    std::unique_ptr<QTcpSocket> Socket;
    // Holds the unfinished head, at most MaxHead + 1 bytes, and is emptied once the answer is
    // chosen.
    QByteArray Buffer;
    QTimer Deadline;
    // Goes from false to true once. It tells which time-out Deadline is measuring, and protects
    // the connection from being displaced by a new client.
    bool Answered = false;
    // Nothing of a closing connection may call back into the server.
    ~Connection()
    {
        Deadline.stop();
        Deadline.disconnect();
        Socket->disconnect();
        Socket->abort();
    }
};

TFastCamServer::TFastCamServer() = default;

TFastCamServer::~TFastCamServer()
{
    // No stop event from here: the owner is going away.
    OnServerStopped = nullptr;
    Close();
}

// Addr and Port are read here only, so a change takes effect at the next call. After a failure
// server_ is null again, and a following Close does nothing and reports no stop.
bool TFastCamServer::Listen(std::string &error)
{
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(Addr))) {
        error = "not an address: " + Addr;
        return false;
    }
    server_ = std::make_unique<QTcpServer>();
    if (!server_->listen(address, Port)) {
        error = server_->errorString().toStdString();
        server_.reset();
        return false;
    }
    connect(server_.get(), &QTcpServer::newConnection, this, &TFastCamServer::Accept);
    if (OnServerStarted)
        OnServerStarted();
    return true;
}

// By the time OnServerStopped runs, the port is closed and no connection is left; a second call
// reports nothing. The connections are freed at once here, not later as in Drop, so this must not
// be called from a signal of one of their sockets or timers.
void TFastCamServer::Close()
{
    if (!server_)
        return;
    server_->close();
    server_.reset();
    connections_.clear();
    if (OnServerStopped)
        OnServerStopped(0);
}

bool TFastCamServer::Listening() const
{
    return server_ && server_->isListening();
}

// The port in use, which differs from Port when that is 0 and the system chose one; 0 when there
// is no server.
quint16 TFastCamServer::ServerPort() const
{
    return server_ ? server_->serverPort() : 0;
}

void TFastCamServer::Accept()
{
    // One signal can stand for several waiting clients. server_ is tested on each round because
    // Read calls OnGetDocument, and a hook could close the server.
    while (server_ && server_->hasPendingConnections()) {
        std::unique_ptr<QTcpSocket> socket(server_->nextPendingConnection());
        // The socket comes as a child of the QTcpServer, which would delete it too; from here the
        // unique_ptr is its only owner.
        socket->setParent(nullptr);
        // New connections are appended, so the first unanswered one in the list is the oldest.
        // With the default limit, the 65th client is the first to get here.
        if (static_cast<int>(connections_.size()) >= Limits.MaxConnections) {
            // Idle clients must not lock out the next browser: the oldest one still sending its head goes.
            auto idle = std::find_if(connections_.begin(), connections_.end(),
                                     [](const std::unique_ptr<Connection> &c) { return !c->Answered; });
            // All of them are being answered, so the newcomer is refused.
            if (idle == connections_.end()) {
                socket->abort();
                continue;
            }
            Drop(idle->get());
        }
        auto c = std::make_unique<Connection>();
        // The Connection stays at this address when its unique_ptr moves into the list, so the
        // handlers can keep the plain pointer.
        Connection *raw = c.get();
        c->Socket = std::move(socket);
        c->Deadline.setSingleShot(true);
        c->Deadline.setInterval(Limits.HeadTimeoutMs);
        connect(&c->Deadline, &QTimer::timeout, this, [this, raw] { Drop(raw); });
        connect(c->Socket.get(), &QTcpSocket::readyRead, this, [this, raw] { Read(raw); });
        connect(c->Socket.get(), &QTcpSocket::disconnected, this, [this, raw] { Drop(raw); });
        connect(c->Socket.get(), &QTcpSocket::bytesWritten, this, [raw] {
            if (!raw->Answered)
                return;
            // Once the last byte has left, the socket is closed in order, and its disconnected
            // signal then leads to Drop.
            if (raw->Socket->bytesToWrite() == 0)
                raw->Socket->disconnectFromHost();
            else
                raw->Deadline.start(); // it is still reading: it gets the whole time again
        });
        // Runs from the acceptance and is not renewed by partial data, so a client sending its
        // head byte by byte is still dropped after HeadTimeoutMs.
        c->Deadline.start();
        connections_.push_back(std::move(c));
        // Bytes that came before readyRead was connected give no new signal; without this call
        // their client could wait until the deadline.
        Read(raw);
    }
}

// Answers one request per connection; an incomplete head just waits for the next readyRead.
void TFastCamServer::Read(Connection *c)
{
    if (c->Answered) {
        c->Socket->readAll(); // a body after the head is not read
        return;
    }
    // The size asked for stays positive, because an Incomplete result means that Buffer holds
    // fewer than MaxHead bytes. It also means that the socket was read empty, so no bytes wait
    // there without a signal.
    c->Buffer += c->Socket->read(Limits.MaxHead + 1 - c->Buffer.size());
    THttpRequestHead head;
    QByteArray response;
    switch (ParseHttpRequestHead(c->Buffer, Limits.MaxHead, head)) {
    case THttpHeadParse::Incomplete: return;
    case THttpHeadParse::TooLarge: response = Plain("431 Request Header Fields Too Large", true); break;
    case THttpHeadParse::Malformed: response = Plain("400 Bad Request", true); break;
    case THttpHeadParse::Complete: {
        // The camera is used only for requests that can get the picture, by the same test of
        // method and path as in HttpResponseFor. With no hook set, frame stays empty and the
        // answer is 503.
        std::optional<QByteArray> frame;
        if (head.Path == "/" && (head.Method == "GET" || head.Method == "HEAD") && OnGetDocument)
            frame = OnGetDocument();
        response = HttpResponseFor(head, frame);
        break;
    }
    }
    // A client that stops reading would keep its connection and the answer's bytes for good: it is dropped
    // when no part of the answer leaves within the write time-out.
    c->Deadline.start(Limits.WriteTimeoutMs);
    // Set before write() so that the bytesWritten handler counts the answer's bytes.
    c->Answered = true;
    c->Buffer.clear();
    c->Socket->write(response);
    c->Socket->readAll();
}

// May be called more than once for a connection, for instance by its deadline and by its socket.
// The pointer is only compared until it is found in the list, so one that is already gone does no
// harm.
void TFastCamServer::Drop(Connection *c)
{
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [c](const std::unique_ptr<Connection> &p) { return p.get() == c; });
    if (it == connections_.end())
        return;
    // Freed from the event loop: this may run inside one of its socket's or timer's own signals.
    Connection *gone = it->release();
    // Out of the list before abort(), so that anything that calls Drop again finds nothing, and
    // ConnectionCount is right at once.
    connections_.erase(it);
    gone->Deadline.stop();
    gone->Socket->disconnect(this);
    gone->Socket->abort();
    QTimer::singleShot(0, [gone] { delete gone; });
}

std::string ResolveOwnAddress(const std::string &text, const std::vector<std::string> &addresses)
{
    QHostAddress wanted;
    if (!wanted.setAddress(QString::fromStdString(text)))
        return "0.0.0.0";
    for (const std::string &a : addresses)
        if (QHostAddress(QString::fromStdString(a)).isEqual(wanted, QHostAddress::StrictConversion))
            return text;
    return "0.0.0.0";
}

std::vector<std::string> LocalIPAddresses()
{
    std::vector<std::string> result;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        result.push_back(a.toString().toStdString());
    return result;
}

TFastCam::TFastCam(TUserProfile &profile) : Profile(profile)
{
    // Default hooks for the real camera; a caller can replace them. A null image from GrabFrame
    // means that the grab failed, and a caption is drawn only on a real frame.
    EnsureCamera = [] { return IsCameraConnected() || ConnectDefaultCamera(); };
    GrabFrame = [this] {
        if (!RunCaptureCommand(ccGrabFrame, Capture().DeviceIndex()))
            return QImage();
        QImage frame = Capture().Frame();
        if (!frame.isNull())
            ApplyCaption(frame, Profile, plat::DateTime::now());
        return frame;
    };
}

TFastCam::~TFastCam() = default;

std::string TFastCam::DocumentFolder() const
{
    return folder_.path().toStdString() + "/";
}

// Switching on does not listen yet: that waits for the look-up's answer. Failing steps call this
// again to switch off, so they must test checked_ first, or they would switch on instead.
void TFastCam::Execute()
{
    checked_ = !checked_;
    if (checked_) {
        if (!server_) {
            server_ = std::make_unique<TFastCamServer>();
            // Copied when the server object is made; later changes to Limits reach only the next
            // object.
            server_->Limits = Limits;
            server_->OnGetDocument = [this] { return GetDocument(); };
            // The hook belongs to the server it points to, so the pointer stays valid. It reads
            // Addr and Port when listening starts, after StartListening has updated them.
            TFastCamServer *s = server_.get();
            server_->OnServerStarted = [s] {
                SetStatusText("Dara Dad ON and waiting", kStatusPanel, kCodeInfo);
                AddToEventsList({"Camera Info:Dara Dad ON and monitoring, listening at Address: " + s->Addr +
                                 " Port: " + std::to_string(s->Port)});
            };
            server_->OnServerStopped = [this](int error) { ServerStopped(error); };
        }
        server_->Port = static_cast<quint16>(Profile.LocalIPPort);
        server_->Addr = Profile.IPAddress;
        // Without a camera the switch falls back to off, and no look-up is sent.
        if (!EnsureCamera())
            checked_ = false;
        if (checked_) {
            if (Profile.IPAddress == "0.0.0.0" || Profile.IPAddress.empty())
                plat::prompter().message(
                    {"",
                     "Dara Dad is a highly advanced feature for experienced and power users. \r\nUsers behind "
                     "firewalls or proxies may not be able to use Dara Dad due IP address \r\nissues.",
                     plat::MsgIcon::Information, plat::MsgButtons::Ok});
            IPLookupRequest();
        }
    } else if (server_) {
        server_->Close();
    }
    if (RepaintStatus)
        RepaintStatus();
}

void TFastCam::IPLookupRequest()
{
    const QUrl url(QString::fromStdString(LookupHost + kIPLookupPath));
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https")) {
        plat::prompter().message({"", "Unable to perform look up. Please make sure you are online.",
                                  plat::MsgIcon::Warning, plat::MsgButtons::Ok});
        // A look-up can be asked for while the switch is off; toggling then would turn it on.
        // LookupFinished runs on this path too, so whoever waits for it is not left hanging.
        if (checked_)
            Execute();
        if (LookupFinished)
            LookupFinished();
        return;
    }
    if (!http_)
        http_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, "Mozilla/3.0 (compatible)");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    QNetworkReply *reply = http_->post(request, QByteArray());
    // The reply is inside its own signal here, so it is deleted later. With this as the context,
    // nothing is called once the TFastCam is gone.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        LookupDone(reply);
        if (LookupFinished)
            LookupFinished();
    });
}

void TFastCam::LookupDone(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return;
    // Only the first line counts, and only so much of it as an address can take.
    QByteArray first = reply->readLine(256).trimmed();
    const std::string line = first.toStdString();
    const bool accepted = ResolveOwnAddress(line, Addresses()) != "0.0.0.0";
    if (accepted)
        Profile.IPAddress = line;
    // The address is kept even if the switch was turned off during the look-up, or was never on;
    // only the listening depends on it.
    if (accepted && checked_) {
        StartListening();
        return;
    }
    if (!accepted)
        plat::prompter().message(
            {"",
             "Dara Dad was unable to resolve your machine's internet IP Address. You \r\nmight be using a firewall or "
             "proxy server. If you are not using a firewall or \r\nproxy server, check your internet connection "
             "setting and try again.",
             plat::MsgIcon::Information, plat::MsgButtons::Ok});
}

void TFastCam::StartListening()
{
    if (!server_)
        return;
    // Execute set these before the look-up, which may have changed the profile's address since.
    server_->Addr = Profile.IPAddress;
    server_->Port = static_cast<quint16>(Profile.LocalIPPort);
    std::string error;
    if (!server_->Listen(error)) {
        AddToEventsList({"Camera Error:Dara Dad could not listen - " + error});
        // Switches off again. The failed Listen left nothing to close, so no stop is reported, and
        // the server object stays for the next try.
        if (checked_)
            Execute();
    }
}

void TFastCam::ServerStopped(int /*error*/)
{
    SetStatusText("Dara Dad OFF", kStatusPanel, kCodeInfo);
    AddToEventsList({"Camera Info:Dara Dad OFF"});
    // The server is freed once its own stop has run through; the next switch-on makes a new one.
    QPointer<QObject> stopped = server_.get();
    // Close of that very server is still running here, so the release is queued. The tests spare a
    // server that by then is gone, replaced or listening again.
    QMetaObject::invokeMethod(
        this,
        [this, stopped] {
            if (stopped && server_.get() == stopped.data() && !server_->Listening())
                server_.reset();
        },
        Qt::QueuedConnection);
}

// Runs for each request for the picture. An empty result becomes a 503, and a camera that is not
// connected is not connected from here.
std::optional<QByteArray> TFastCam::GetDocument()
{
    if (!IsCameraConnected())
        return std::nullopt;
    const QImage frame = GrabFrame();
    if (frame.isNull())
        return std::nullopt;
    QByteArray bytes;
    try {
        bytes = QByteArray::fromStdString(plat::EncodeJpeg(frame, JpegOptionsFromProfile(Profile)));
    } catch (const plat::JpegError &e) {
        AddToEventsList({"Camera Error:Could not encode the Dara Dad picture - " + std::string(e.what())});
        return std::nullopt;
    }
    // The file is a copy for whoever looks at the folder; the response already owns its bytes.
    if (folder_.isValid()) {
        // QSaveFile replaces the old picture only on commit, so a reader of the folder finds a
        // whole file. A failure here leaves the response unchanged.
        QSaveFile file(QString::fromStdString(DocumentFolder() + kFastCamFileName));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            file.commit();
    }
    return bytes;
}

} // namespace cam
