#include "camera/server/FastCamServer.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/uEventsList.h"
#include "platform/DelphiMath.h"
#include "platform/JpegWriter.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace cam {

namespace {

constexpr int kStatusPanel = 4;
constexpr int kCodeInfo = -1;

QByteArray StatusHead(const char *status, const char *type, qsizetype length)
{
    QByteArray head = QByteArray("HTTP/1.0 ") + status + "\r\n";
    head += QByteArray("Content-Type: ") + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    return head;
}

THttpAnswer Plain(const char *status, bool withBody)
{
    const QByteArray body = QByteArray(status) + "\n";
    return {StatusHead(status, "text/plain", body.size()), withBody ? body : QByteArray()};
}

} // namespace

THttpHeadParse ParseHttpRequestHead(const QByteArray &buffer, int limit, THttpRequestHead &head)
{
    qsizetype end = buffer.indexOf("\r\n\r\n");
    qsizetype endLength = 4;
    const qsizetype bare = buffer.indexOf("\n\n");
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        endLength = 2;
    }
    if (end < 0 || end + endLength > limit)
        return buffer.size() >= limit || end >= 0 ? THttpHeadParse::TooLarge : THttpHeadParse::Incomplete;
    qsizetype lineEnd = buffer.indexOf('\n');
    QByteArray line = buffer.left(lineEnd);
    if (line.endsWith('\r'))
        line.chop(1);
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/') || !parts[2].startsWith("HTTP/"))
        return THttpHeadParse::Malformed;
    head.Method = parts[0].toStdString();
    QByteArray path = parts[1];
    // A browser page that reloads the picture often adds a query to defeat caches.
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    head.Path = path.toStdString();
    return THttpHeadParse::Complete;
}

THttpAnswer HttpAnswerFor(const THttpRequestHead &head, const std::optional<QByteArray> &frame)
{
    const bool isHead = head.Method == "HEAD";
    if (head.Method != "GET" && !isHead)
        return Plain("501 Not Implemented", true);
    if (head.Path != "/")
        return Plain("404 Not Found", !isHead);
    if (!frame)
        return Plain("503 Service Unavailable", !isHead);
    return {StatusHead("200 OK", "image/jpeg", frame->size()), isHead ? QByteArray() : *frame};
}

QByteArray HttpResponseFor(const THttpRequestHead &head, const std::optional<QByteArray> &frame)
{
    const THttpAnswer answer = HttpAnswerFor(head, frame);
    return answer.Head + answer.Body;
}

// One client: its socket, what it sent so far, its answer and how much of it left, and its deadline: first for
// sending its head, then, once answered, for taking the next part of the answer. Serial tells the epoll set's
// events apart from those of a connection closed earlier in the same batch whose descriptor was given again.
struct TFastCamServer::Connection {
    int Fd = -1;
    quint64 Serial = 0;
    uint32_t Watched = 0; // the events the set watches for it; 0: not in the set
    QByteArray Buffer;
    THttpAnswer Answer;
    qsizetype Sent = 0;
    bool Answered = false;
    std::chrono::steady_clock::time_point Deadline;
};

TFastCamServer::TFastCamServer() = default;

TFastCamServer::~TFastCamServer()
{
    // No stop event from here: the owner is going away.
    OnServerStopped = nullptr;
    Close();
}

bool TFastCamServer::Listen(std::string &error)
{
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(Addr))) {
        error = "not an address: " + Addr;
        return false;
    }
    sockaddr_storage where{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *in = reinterpret_cast<sockaddr_in *>(&where);
        in->sin_family = AF_INET;
        in->sin_port = htons(Port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *in;
    } else {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&where);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(Port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *in6;
    }
    const int fd = ::socket(where.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&where), length) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&where), &length) != 0) {
        error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    pollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event listening{};
    listening.events = EPOLLIN;
    listening.data.u64 = 0;
    if (pollFd_ < 0 || ::epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd, &listening) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        if (pollFd_ >= 0)
            ::close(pollFd_);
        pollFd_ = -1;
        return false;
    }
    listenFd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(pollFd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TFastCamServer::Ready);
    sweep_ = std::make_unique<QTimer>();
    sweep_->setInterval(std::clamp(std::min(Limits.HeadTimeoutMs, Limits.WriteTimeoutMs) / 4, 10, 1000));
    connect(sweep_.get(), &QTimer::timeout, this, &TFastCamServer::Sweep);
    listeningPort_.store(ntohs(where.ss_family == AF_INET ? reinterpret_cast<sockaddr_in *>(&where)->sin_port
                                                          : reinterpret_cast<sockaddr_in6 *>(&where)->sin6_port));
    if (OnServerStarted)
        OnServerStarted();
    return true;
}

void TFastCamServer::Close()
{
    if (listenFd_ < 0)
        return;
    notifier_.reset();
    sweep_.reset();
    for (std::unique_ptr<Connection> &c : waiting_)
        ::close(c->Fd);
    waiting_.clear();
    spare_.clear();
    ::close(listenFd_);
    ::close(pollFd_);
    listenFd_ = pollFd_ = -1;
    acceptPaused_ = false;
    listeningPort_.store(0);
    Counted();
    if (OnServerStopped)
        OnServerStopped(0);
}

bool TFastCamServer::Listening() const
{
    return listeningPort_.load() != 0;
}

quint16 TFastCamServer::ServerPort() const
{
    return listeningPort_.load();
}

void TFastCamServer::Ready()
{
    epoll_event events[64];
    const int count = ::epoll_wait(pollFd_, events, 64, 0);
    for (int i = 0; i < count && listenFd_ >= 0; ++i) {
        const quint64 serial = events[i].data.u64;
        if (serial == 0) {
            Accept();
            continue;
        }
        const auto at = std::find_if(waiting_.begin(), waiting_.end(),
                                     [serial](const std::unique_ptr<Connection> &c) { return c->Serial == serial; });
        if (at == waiting_.end())
            continue; // closed earlier in this batch
        Connection &c = **at;
        const uint32_t flags = events[i].events;
        TStep step = TStep::WantWrite;
        // An answered connection's input is read away (its end closes the connection), or the set would report
        // it again and again while the answer waits for room.
        if (!c.Answered || (flags & (EPOLLIN | EPOLLERR | EPOLLHUP)))
            step = Read(c);
        if (c.Answered && step == TStep::WantWrite && (flags & EPOLLOUT))
            step = Write(c);
        if (step == TStep::Done || !Wait(*at, step))
            Drop(static_cast<std::size_t>(at - waiting_.begin()));
    }
    if (sweep_ && waiting_.empty() && !acceptPaused_)
        sweep_->stop();
}

void TFastCamServer::Accept()
{
    // A few at a time: the set reports the listening socket again while more wait, and the others get their turn.
    for (int n = 0; n < 16; ++n) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors or memory, the waiting client stays in the queue and the listening socket stays
            // ready: the set stops watching it until the next sweep, rather than waking the loop without end.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                acceptPaused_ = ::epoll_ctl(pollFd_, EPOLL_CTL_DEL, listenFd_, nullptr) == 0;
                sweep_->start();
            }
            return;
        }
        std::unique_ptr<Connection> c;
        if (spare_.empty()) {
            c = std::make_unique<Connection>();
        } else {
            c = std::move(spare_.back());
            spare_.pop_back();
        }
        c->Fd = fd;
        c->Serial = nextSerial_++;
        c->Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Limits.HeadTimeoutMs);
        // A browser sends its request with the connection: it is mostly answered here and then, and never waits.
        const TStep step = Read(*c);
        if (step == TStep::Done) {
            Release(std::move(c));
            continue;
        }
        if (static_cast<int>(waiting_.size()) >= Limits.MaxConnections) {
            // Idle clients must not lock out the next browser: the oldest one still sending its head goes.
            const auto idle = std::find_if(waiting_.begin(), waiting_.end(),
                                           [](const std::unique_ptr<Connection> &w) { return !w->Answered; });
            if (idle == waiting_.end()) {
                Release(std::move(c));
                continue;
            }
            Drop(static_cast<std::size_t>(idle - waiting_.begin()));
        }
        waiting_.push_back(std::move(c));
        if (!Wait(waiting_.back(), step))
            Drop(waiting_.size() - 1);
    }
}

TFastCamServer::TStep TFastCamServer::Read(Connection &c)
{
    char scratch[4096];
    if (c.Answered) {
        // A body after the head is not read; a closed peer ends the connection.
        for (;;) {
            const ssize_t got = ::read(c.Fd, scratch, sizeof scratch);
            if (got > 0)
                continue;
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? TStep::WantWrite : TStep::Done;
        }
    }
    const qsizetype had = c.Buffer.size();
    const qsizetype room = Limits.MaxHead + 1 - had;
    c.Buffer.resize(had + room);
    const ssize_t got = ::read(c.Fd, c.Buffer.data() + had, static_cast<std::size_t>(room));
    c.Buffer.resize(had + std::max<ssize_t>(got, 0));
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
        return TStep::Done;
    if (got < 0)
        return TStep::WantHead;
    THttpRequestHead head;
    switch (ParseHttpRequestHead(c.Buffer, Limits.MaxHead, head)) {
    case THttpHeadParse::Incomplete: return TStep::WantHead;
    case THttpHeadParse::TooLarge: c.Answer = Plain("431 Request Header Fields Too Large", true); break;
    case THttpHeadParse::Malformed: c.Answer = Plain("400 Bad Request", true); break;
    case THttpHeadParse::Complete: {
        std::optional<QByteArray> frame;
        if (head.Path == "/" && (head.Method == "GET" || head.Method == "HEAD") && OnGetDocument)
            frame = OnGetDocument();
        c.Answer = HttpAnswerFor(head, frame);
        break;
    }
    }
    c.Answered = true;
    c.Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Limits.WriteTimeoutMs);
    c.Buffer.resize(0);
    // What came after the head is read away, so that closing does not reset the connection under the answer; a
    // read that did not fill its room left nothing behind.
    if (got == room) {
        for (ssize_t more = 1; more > 0;)
            more = ::read(c.Fd, scratch, sizeof scratch);
    }
    return Write(c);
}

TFastCamServer::TStep TFastCamServer::Write(Connection &c)
{
    // The head and the frame's shared bytes in one call, from where the last one stopped.
    const qsizetype headLeft = std::max<qsizetype>(c.Answer.Head.size() - c.Sent, 0);
    const qsizetype bodyFrom = c.Sent - (c.Answer.Head.size() - headLeft);
    iovec parts[2];
    int count = 0;
    if (headLeft > 0)
        parts[count++] = {const_cast<char *>(c.Answer.Head.constData()) + c.Sent, static_cast<std::size_t>(headLeft)};
    if (c.Answer.Body.size() > bodyFrom)
        parts[count++] = {const_cast<char *>(c.Answer.Body.constData()) + bodyFrom,
                          static_cast<std::size_t>(c.Answer.Body.size() - bodyFrom)};
    if (count == 0)
        return TStep::Done;
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = static_cast<decltype(message.msg_iovlen)>(count);
    // A peer that went away is an error here, not a signal that ends the program.
    const ssize_t sent = ::sendmsg(c.Fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? TStep::WantWrite : TStep::Done;
    c.Sent += sent;
    if (c.Sent == c.Answer.Head.size() + c.Answer.Body.size())
        return TStep::Done;
    // A client that stops reading would keep its connection and the answer's bytes for good: it is dropped when no
    // part of the answer leaves within the write time-out; a slow reader gets the whole time again for each part.
    c.Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Limits.WriteTimeoutMs);
    return TStep::WantWrite;
}

bool TFastCamServer::Wait(std::unique_ptr<Connection> &c, TStep step)
{
    // While its answer waits, a connection is watched for reading too: a peer that closes is seen at once.
    const uint32_t wanted = step == TStep::WantHead ? EPOLLIN : EPOLLIN | EPOLLOUT;
    if (c->Watched != wanted) {
        epoll_event event{};
        event.events = wanted;
        event.data.u64 = c->Serial;
        if (::epoll_ctl(pollFd_, c->Watched == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, c->Fd, &event) != 0)
            return false;
        c->Watched = wanted;
    }
    Counted();
    if (!sweep_->isActive())
        sweep_->start();
    return true;
}

void TFastCamServer::Release(std::unique_ptr<Connection> c)
{
    // Closing takes it out of the set as well.
    ::close(c->Fd);
    c->Fd = -1;
    c->Watched = 0;
    c->Answer = {};
    c->Sent = 0;
    c->Answered = false;
    c->Buffer.resize(0);
    if (spare_.size() < 16)
        spare_.push_back(std::move(c));
}

void TFastCamServer::Drop(std::size_t at)
{
    std::unique_ptr<Connection> c = std::move(waiting_[at]);
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(at));
    Release(std::move(c));
    Counted();
}

void TFastCamServer::Sweep()
{
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = waiting_.size(); i-- > 0;)
        if (waiting_[i]->Deadline <= now)
            Drop(i);
    if (acceptPaused_) {
        epoll_event listening{};
        listening.events = EPOLLIN;
        listening.data.u64 = 0;
        acceptPaused_ = ::epoll_ctl(pollFd_, EPOLL_CTL_ADD, listenFd_, &listening) != 0;
    }
    if (waiting_.empty() && !acceptPaused_)
        sweep_->stop();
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

std::optional<std::string> LookupAnswerAddress(const QByteArray &answer)
{
    const qsizetype eol = answer.indexOf('\n');
    const std::string line = (eol < 0 ? answer : answer.first(eol)).trimmed().toStdString();
    // The text is kept and shown as it came: only an address's own characters, which the address parser reads
    // whole (it stops at a zero byte and takes a scope name after "%").
    QHostAddress address;
    if (line.empty() || line.find_first_not_of("0123456789abcdefABCDEF.:") != std::string::npos ||
        !address.setAddress(QString::fromStdString(line)))
        return std::nullopt;
    return line;
}

std::vector<std::string> LocalIPAddresses()
{
    std::vector<std::string> result;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        result.push_back(a.toString().toStdString());
    return result;
}

// The frame the serving thread hands out, and the request for a newer one.
struct TFastCam::Held {
    std::mutex Lock;
    std::condition_variable Changed;
    bool HasFrame = false; // false: no camera gave one
    // The frame as grabbed, with the profile's JPEG settings of that moment; the serving thread encodes it into
    // Bytes for the first request that wants it.
    QImage Frame;
    plat::JpegOptions Options;
    bool Encoded = false;
    QByteArray Bytes;
    std::chrono::steady_clock::time_point Taken;
    std::chrono::milliseconds FrameTime{66};
    quint64 Generation = 0; // frames handed over so far
    bool RefreshAsked = false;
    bool Stopping = false; // the window is waiting for the serving thread: no request waits for a frame
};

TFastCam::TFastCam(TUserProfile &profile) : Profile(profile), held_(std::make_shared<Held>())
{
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

TFastCam::~TFastCam()
{
    StopServing();
    server_.reset();
    if (serving_) {
        serving_->quit();
        serving_->wait();
    }
}

std::string TFastCam::DocumentFolder() const
{
    return folder_.path().toStdString() + "/";
}

void TFastCam::OnServingThread(const std::function<void()> &work)
{
    {
        std::lock_guard lock(held_->Lock);
        held_->Stopping = true;
    }
    held_->Changed.notify_all();
    QMetaObject::invokeMethod(server_.get(), work, Qt::BlockingQueuedConnection);
    std::lock_guard lock(held_->Lock);
    held_->Stopping = false;
}

void TFastCam::StopServing()
{
    if (!server_ || !serving_ || server_->thread() != serving_.get())
        return;
    OnServingThread([this] {
        server_->Close();
        // Back to this thread, where it is freed.
        server_->moveToThread(QCoreApplication::instance()->thread());
    });
}

void TFastCam::Started()
{
    SetStatusText("Dara Dad ON and waiting", kStatusPanel, kCodeInfo);
    AddToEventsList({"Camera Info:Dara Dad ON and monitoring, listening at Address: " + server_->Addr +
                     " Port: " + std::to_string(server_->Port)});
}

void TFastCam::Execute()
{
    checked_ = !checked_;
    if (checked_) {
        if (!serving_) {
            serving_ = std::make_unique<QThread>();
            serving_->setObjectName("Dara Dad");
            serving_->start();
        }
        if (!server_) {
            // Its start and stop are reported here, on the window's thread, once the serving thread did them.
            server_ = std::make_unique<TFastCamServer>();
            server_->Limits = Limits;
            server_->OnGetDocument = [this] { return GetDocument(); };
            // Reported by the server once it listens, on the serving thread: shown from this one.
            server_->OnServerStarted = [this] { QMetaObject::invokeMethod(this, [this] { Started(); }); };
        }
        if (server_->thread() != serving_.get())
            server_->moveToThread(serving_.get());
        {
            std::lock_guard lock(held_->Lock);
            held_->FrameTime = std::chrono::milliseconds(1000 / std::clamp(Profile.FrameRate, 1, 1000));
            held_->Generation = 0; // nothing held from an earlier session is served
        }
        if (!EnsureCamera()) {
            checked_ = false;
            ReportError("Camera Error:", "Dara Dad could not start: no camera is connected");
        }
        if (checked_ && (Profile.IPAddress == "0.0.0.0" || Profile.IPAddress.empty()))
            plat::prompter().message(
                {"",
                 "Dara Dad is a highly advanced feature for experienced and power users. Users behind "
                 "firewalls or proxies may not be able to use Dara Dad due IP address issues.",
                 plat::MsgIcon::Information, plat::MsgButtons::Ok});
        if (checked_ && !StartListening())
            checked_ = false;
        if (checked_ && !Profile.IPLookupHost.empty())
            IPLookupRequest(Profile.IPLookupHost);
    } else if (server_) {
        StopServing();
        ServerStopped(0);
    }
    if (RepaintStatus)
        RepaintStatus();
}

void TFastCam::IPLookupRequest(const std::string &host, TLookupFinished finished)
{
    auto failed = [](const std::string &reason, const TLookupFinished &done) {
        ReportError("Camera Error:", "Dara Dad could not look up this computer's Internet address - " + reason);
        if (done)
            done(reason);
    };
    if (host.empty()) {
        failed("no look-up service is set", finished);
        return;
    }
    const QUrl url(QString::fromStdString(host + kIPLookupPath));
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https")) {
        failed("\"" + host + "\" is not a web address", finished);
        return;
    }
    if (!http_)
        http_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, "Mozilla/3.0 (compatible)");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    request.setTransferTimeout(30000);
    QNetworkReply *reply = http_->post(request, QByteArray());
    connect(reply, &QNetworkReply::finished, this, [this, reply, failed, finished = std::move(finished)] {
        reply->deleteLater();
        const std::string error = LookupDone(reply);
        if (!error.empty())
            failed(error, finished);
        else if (finished)
            finished({});
    });
}

std::string TFastCam::LookupDone(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString().toStdString();
    // Only the first line counts, and only so much of it as an address can take.
    const std::optional<std::string> answered = LookupAnswerAddress(reply->readLine(256));
    if (!answered)
        return "the service did not answer with an address";
    const std::string &line = *answered;
    Profile.IPAddress = line;
    // Behind a router the Internet address is not this machine's own: the router must pass the port on.
    const bool own = ResolveOwnAddress(line, Addresses()) != "0.0.0.0";
    AddToEventsList(
        {"Camera Info:Dara Dad's Internet address is " + line +
         (own ? std::string()
              : " (a router's: it must forward port " + std::to_string(Profile.LocalIPPort) + " to this computer)")});
    return {};
}

bool TFastCam::StartListening()
{
    if (!server_)
        return false;
    // Every interface: the looked-up address may be a router's, and a browser on this network uses another.
    server_->Addr = "0.0.0.0";
    server_->Port = static_cast<quint16>(Profile.LocalIPPort);
    std::string error;
    if (server_->Listening()) {
        Started();
        return true;
    }
    bool listening = false;
    OnServingThread([&] { listening = server_->Listen(error); });
    if (listening) {
        // The server's report of its start waits for this thread: shown before the switch returns.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        return true;
    }
    ReportError("Camera Error:",
                "Dara Dad could not listen on port " + std::to_string(Profile.LocalIPPort) + " - " + error);
    return false;
}

void TFastCam::ServerStopped(int /*error*/)
{
    SetStatusText("Dara Dad OFF", kStatusPanel, kCodeInfo);
    AddToEventsList({"Camera Info:Dara Dad OFF"});
    // The server is freed once its own stop has run through; the next switch-on makes a new one.
    QPointer<QObject> stopped = server_.get();
    QMetaObject::invokeMethod(
        this,
        [this, stopped] {
            if (stopped && server_.get() == stopped.data() && !server_->Listening())
                server_.reset();
        },
        Qt::QueuedConnection);
}

std::optional<QByteArray> TFastCam::GetDocument()
{
    Held &h = *held_;
    std::unique_lock lock(h.Lock);
    if (h.Generation == 0 || std::chrono::steady_clock::now() - h.Taken >= h.FrameTime) {
        const quint64 seen = h.Generation;
        if (!h.RefreshAsked) {
            h.RefreshAsked = true;
            QMetaObject::invokeMethod(
                this, [this] { Refresh(); }, Qt::QueuedConnection);
        }
        // The window's thread grabs it; a window that is busy for long gets the request answered 503.
        h.Changed.wait_for(lock, std::chrono::seconds(5), [&] { return h.Generation != seen || h.Stopping; });
        if (h.Generation == seen)
            return std::nullopt;
    }
    if (!h.HasFrame)
        return std::nullopt;
    if (h.Encoded)
        return h.Bytes;
    // Encoded here, once per frame, so that the window's thread only grabs; this thread alone serves, so no other
    // request encodes the same frame meanwhile.
    h.Encoded = true;
    const quint64 generation = h.Generation;
    const QImage frame = h.Frame;
    const plat::JpegOptions options = h.Options;
    lock.unlock();
    QByteArray bytes;
    try {
        bytes = QByteArray::fromStdString(plat::EncodeJpeg(frame, options));
        ++framesEncoded_;
        WriteCopy(bytes);
    } catch (const plat::JpegError &e) {
        const std::string line = "Camera Error:Could not encode the Dara Dad picture - " + std::string(e.what());
        QMetaObject::invokeMethod(
            this, [line] { AddToEventsList({line}); }, Qt::QueuedConnection);
    }
    lock.lock();
    if (h.Generation == generation) {
        h.Bytes = bytes;
        h.HasFrame = !bytes.isEmpty();
        h.Frame = QImage();
    }
    return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes);
}

void TFastCam::Refresh()
{
    QImage frame;
    if (IsCameraConnected())
        frame = GrabFrame();
    const plat::JpegOptions options = JpegOptionsFromProfile(Profile);
    {
        std::lock_guard lock(held_->Lock);
        held_->HasFrame = !frame.isNull();
        held_->Frame = frame;
        held_->Options = options;
        held_->Encoded = false;
        held_->Bytes.clear();
        held_->Taken = std::chrono::steady_clock::now();
        ++held_->Generation;
        held_->RefreshAsked = false;
    }
    held_->Changed.notify_all();
}

void TFastCam::WriteCopy(const QByteArray &bytes)
{
    // The copy for whoever looks at the folder, once per new picture; a scratch copy, so no sync to the disk, but
    // moved into place whole so that no reader sees half of it.
    if (bytes == written_ || !folder_.isValid())
        return;
    try {
        plat::replaceFileWith(DocumentFolder() + kFastCamFileName, std::string_view(bytes.constData(), bytes.size()),
                              {.createMode = 0666, .durable = false});
        written_ = bytes;
    } catch (const plat::StreamError &) {
        // the next picture tries again
    }
}

} // namespace cam
