// The camera's picture server: a small HTTP server on a QTcpServer that answers GET and HEAD of "/" with a frame
// taken for that request, and the switch around it that asks a look-up service for this machine's Internet
// address before it listens. Window-less: the frame, the camera connection and the local addresses are hooks.
#pragma once

#include "camera/UserProfileUnit.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;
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
// methods 501. Every response says "Connection: close"; HEAD gets the head only.
QByteArray HttpResponseFor(const THttpRequestHead &head, const std::optional<QByteArray> &frame);

struct THttpLimits {
    int MaxHead = 8 * 1024;
    // A client that has not sent its whole head by then is closed.
    int HeadTimeoutMs = 10000;
    // A client that takes no part of its answer for this long is closed.
    int WriteTimeoutMs = 30000;
    // More connections than this: the oldest one still sending its head makes room.
    int MaxConnections = 64;
};

class TFastCamServer : public QObject {
public:
    TFastCamServer();
    ~TFastCamServer() override;

    std::string Addr = "0.0.0.0";
    quint16 Port = 8080;
    THttpLimits Limits;
    // The body of "/": a frame encoded for this request, nothing when no camera gives one.
    std::function<std::optional<QByteArray>()> OnGetDocument;
    std::function<void()> OnServerStarted;
    // Error 0 when it was told to stop.
    std::function<void(int error)> OnServerStopped;

    // False with the reason in Error when the address is not one to bind or the port is taken.
    bool Listen(std::string &error);
    void Close();
    bool Listening() const;
    quint16 ServerPort() const;
    int ConnectionCount() const { return static_cast<int>(connections_.size()); }

private:
    struct Connection;
    void Accept();
    void Read(Connection *c);
    void Drop(Connection *c);
    std::unique_ptr<QTcpServer> server_;
    std::list<std::unique_ptr<Connection>> connections_;
};

// "0.0.0.0" unless Text is one of Addresses, then Text.
std::string ResolveOwnAddress(const std::string &text, const std::vector<std::string> &addresses);
// This machine's addresses as the network interfaces list them.
std::vector<std::string> LocalIPAddresses();

// The look-up service's path; the host is a setting.
inline constexpr const char *kIPLookupPath = "/cgi-bin/webcamiplookup.cgi";
inline constexpr const char *kFastCamFileName = "fastcam.jpg";

// The Fast Cam switch: the server object (made on first switch-on, freed after it reported its stop), the
// look-up request and its answer, the events lines and status texts.
class TFastCam : public QObject {
public:
    explicit TFastCam(TUserProfile &profile);
    ~TFastCam() override;

    // The look-up service, "http://host[:port]"; the request goes to its kIPLookupPath.
    std::string LookupHost = "http://www.brindlesoftware.com";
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
    void IPLookupRequest();
    // Runs once a look-up has ended, answered or not (the options page waits for it).
    std::function<void()> LookupFinished;
    // The server object, null before the first switch-on and after a stop was reported.
    TFastCamServer *HttpServer() const { return server_.get(); }
    // Where fastcam.jpg is written: private to this process.
    std::string DocumentFolder() const;
    // The body of "/": a frame as JPEG (the profile's settings), also written to fastcam.jpg.
    std::optional<QByteArray> GetDocument();

private:
    void LookupDone(QNetworkReply *reply);
    void StartListening();
    void ServerStopped(int error);
    TUserProfile &Profile;
    bool checked_ = false;
    std::unique_ptr<TFastCamServer> server_;
    std::unique_ptr<QNetworkAccessManager> http_;
    QTemporaryDir folder_;
};

} // namespace cam
