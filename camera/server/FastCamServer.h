// The camera's picture server: a small HTTP server on plain non-blocking sockets in the serving thread's event
// loop that answers GET and HEAD of "/" with a frame taken for that request, and the switch around it: it listens
// on the profile's port at once, and a look-up service, when one is set, tells the Internet address shown to the
// user. Window-less: the frame, the camera connection and the local addresses are hooks.
#pragma once

#include "camera/profiles/UserProfileUnit.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QThread;
class QSocketNotifier;
class QTimer;
class QNetworkAccessManager;
class QNetworkReply;

namespace cam {

// A request head read from a connection: the method and the path without a query.
struct THttpRequestHead {
    std::string Method, Path;
};
enum class THttpHeadParse { Incomplete, Complete, TooLarge, Malformed };
// Reads the head at the front of Buffer (it ends at the first empty line); TooLarge when Limit bytes hold no end.
THttpHeadParse ParseHttpRequestHead(const QByteArray &buffer, int limit, THttpRequestHead &head);

// The response a head gets: GET and HEAD of "/" the frame (503 when there is none), other paths 404, other
// methods 501. Every response says "Connection: close"; HEAD gets the head only. The body is the frame's own
// shared bytes, so that a server sends the head and the frame together without copying the frame.
struct THttpAnswer {
    QByteArray Head, Body;
};
THttpAnswer HttpAnswerFor(const THttpRequestHead &head, const std::optional<QByteArray> &frame);
// The same as one block of bytes.
QByteArray HttpResponseFor(const THttpRequestHead &head, const std::optional<QByteArray> &frame);

struct THttpLimits {
    int MaxHead = 8 * 1024;
    // A client that has not sent its whole head by then is closed.
    int HeadTimeoutMs = 10000;
    // A client that takes no part of its answer for this long is closed.
    int WriteTimeoutMs = 30000;
    // More connections than this waiting for their head or taking their answer: the oldest one still sending its
    // head makes room.
    int MaxConnections = 64;
};

// Thread-agnostic: it serves from the thread it lives in, and Listen and Close run there; Listening, ServerPort and
// ConnectionCount may be asked from any thread. One epoll set holds the listening socket and every connection that
// waits, so the event loop watches a single descriptor whatever the number of clients; a request that came with its
// connection is answered at once, with one write of the head and the frame, and never joins the set. The
// connections that wait are those still sending their head and those whose answer did not fit the socket's
// buffer; one sweep timer, running only while some wait, closes those past their time.
class TFastCamServer : public QObject {
public:
    TFastCamServer();
    ~TFastCamServer() override;

    std::string Addr = "0.0.0.0";
    quint16 Port = 8080;
    THttpLimits Limits;
    // The body of "/" (run on the server's thread): the current frame, nothing when no camera gives one.
    std::function<std::optional<QByteArray>()> OnGetDocument;
    std::function<void()> OnServerStarted;
    // Error 0 when it was told to stop.
    std::function<void(int error)> OnServerStopped;

    // False with the reason in Error when the address is not one to bind or the port is taken.
    bool Listen(std::string &error);
    void Close();
    bool Listening() const;
    quint16 ServerPort() const;
    // The connections waiting for their head or for the rest of their answer.
    int ConnectionCount() const { return connectionCount_.load(); }

private:
    void Counted() { connectionCount_.store(static_cast<int>(waiting_.size())); }
    struct Connection;
    enum class TStep { Done, WantHead, WantWrite };
    void Ready();
    void Accept();
    TStep Read(Connection &c);
    TStep Write(Connection &c);
    // Puts a connection that must wait into the set (or changes what it waits for); false when the set would not
    // take it, and the caller closes it.
    bool Wait(std::unique_ptr<Connection> &c, TStep step);
    void Release(std::unique_ptr<Connection> c);
    void Drop(std::size_t at);
    void Sweep();
    int listenFd_ = -1, pollFd_ = -1;
    bool acceptPaused_ = false; // the set does not watch the listening socket until the next sweep
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> sweep_;
    // In the order they came, so the oldest still sending its head is found first.
    std::vector<std::unique_ptr<Connection>> waiting_;
    // Closed connections whose buffers serve the next ones.
    std::vector<std::unique_ptr<Connection>> spare_;
    quint64 nextSerial_ = 1; // 0 is the listening socket's
    std::atomic<int> connectionCount_{0};
    std::atomic<quint16> listeningPort_{0}; // 0: not listening
};

// "0.0.0.0" unless Text is one of Addresses, then Text.
std::string ResolveOwnAddress(const std::string &text, const std::vector<std::string> &addresses);
// The address a look-up service answered: the first line of its answer (Answer holds at most that much),
// blanks dropped, when it is an IP address written with nothing else (no scope name, no zero byte); none otherwise.
std::optional<std::string> LookupAnswerAddress(const QByteArray &answer);
// This machine's addresses as the network interfaces list them.
std::vector<std::string> LocalIPAddresses();

// The look-up service's path; the host is a setting.
inline constexpr const char *kIPLookupPath = "/cgi-bin/webcamiplookup.cgi";
inline constexpr const char *kFastCamFileName = "fastcam.jpg";

// The Fast Cam switch: the server object (made on first switch-on, freed after it reported its stop) serving on a
// thread of its own, the frame it serves, the look-up request and its answer, the events lines and status texts.
// The frame is grabbed on this object's (the window's) thread once per camera frame time, when a request finds
// the held one older, and encoded once on the serving thread; every request in between gets the held bytes
// without leaving the serving thread, so many browsers cost the window no more than one grab per frame time.
class TFastCam : public QObject {
public:
    explicit TFastCam(TUserProfile &profile);
    ~TFastCam() override;

    THttpLimits Limits;
    // The camera: connected now, or after connecting the default one; and a frame (null when none).
    std::function<bool()> EnsureCamera;
    std::function<QImage()> GrabFrame;
    std::function<std::vector<std::string>()> Addresses = LocalIPAddresses;
    std::function<void()> RepaintStatus;

    // The action's checked state.
    bool Checked() const { return checked_; }
    // actToolsFastCamExecute: toggles the state.
    void Execute();
    // Asks the look-up service at Host ("http://host[:port]", the request goes to its kIPLookupPath) for this
    // machine's Internet address; an answer only fills the profile's IPAddress, the address shown to the user.
    // Finished runs once when this look-up has ended, with the reason when it failed (the options page waits for
    // it). Each request keeps its own, so a caller's callback never outlives its request.
    using TLookupFinished = std::function<void(const std::string &error)>;
    void IPLookupRequest(const std::string &host, TLookupFinished finished = {});
    // The server object, null before the first switch-on and after a stop was reported.
    TFastCamServer *HttpServer() const { return server_.get(); }
    // Where fastcam.jpg is written: private to this process.
    std::string DocumentFolder() const;
    // The body of "/" (on the serving thread): the held frame while it is younger than a camera frame time,
    // else a new one, grabbed on this object's thread.
    std::optional<QByteArray> GetDocument();
    // The frames encoded for serving so far.
    int FramesEncoded() const { return framesEncoded_.load(); }

private:
    struct Held;
    // On this object's thread: grabs a frame (none without a camera) and hands it to the serving thread.
    void Refresh();
    // On the serving thread: the document folder's copy, when the picture changed.
    void WriteCopy(const QByteArray &bytes);
    // Runs Work on the serving thread and waits for it; a request waiting for a frame is let go first.
    void OnServingThread(const std::function<void()> &work);
    // Closes the server on the serving thread and hands it back to this one.
    void StopServing();
    void Started();
    // The reason the look-up failed; empty when it stored an address.
    std::string LookupDone(QNetworkReply *reply);
    bool StartListening();
    void ServerStopped(int error);
    TUserProfile &Profile;
    bool checked_ = false;
    std::unique_ptr<TFastCamServer> server_;
    std::unique_ptr<QNetworkAccessManager> http_;
    QTemporaryDir folder_;
    std::shared_ptr<Held> held_;
    std::unique_ptr<QThread> serving_;
    QByteArray written_; // what fastcam.jpg holds (the serving thread's)
    std::atomic<int> framesEncoded_{0};
};

} // namespace cam
