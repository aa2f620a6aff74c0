// The network under the programs' SMTP client and web requests, in a module of its own (lib/corvane/net.so, found
// as platform/ProgramModule.h says): Qt Network, and TLS and the Kerberos libraries under it, come into the process
// with the first mail or web request, not with a program's start. The interfaces are all the module shares with
// the programs (no code of ours is linked into it); LoadedNetTransport loads it.
#pragma once

#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace net {

// What a TLS connection trusts besides the system's authorities.
struct TlsTrust {
    // The PEM certificate blocks of the authorities that vouch for the server (a home network's own), read by the
    // caller within its bound (net::ReadCaCertificatesFile); "" for none.
    std::string caCertificates;
    // The one certificate trusted by its SHA-256 fingerprint ("AB:CD:...", letter case aside); "" for none.
    std::string fingerprint;
};

// A blocking TCP connection that can turn to TLS, for worker threads; the waits take milliseconds and say whether
// what they waited for came.
class Socket {
public:
    virtual ~Socket() = default;
    virtual void ConnectToHost(const std::string &host, std::uint16_t port) = 0;
    virtual bool WaitForConnected(int ms) = 0;
    virtual bool Connected() const = 0;
    virtual bool Unconnected() const = 0;
    virtual std::int64_t BytesAvailable() const = 0;
    virtual bool WaitForReadyRead(int ms) = 0;
    virtual std::string ReadAll() = 0;
    virtual void Write(const std::string &bytes) = 0;
    virtual std::int64_t BytesToWrite() const = 0;
    virtual bool WaitForBytesWritten(int ms) = 0;
    // The handshake, the server's certificate checked against the system's authorities, the trust's and
    // `peerName`; the certificate the trust names by its fingerprint passes whatever the checks say. "" once it
    // started, else why it cannot (a CA file that gives no certificate).
    virtual std::string StartClientEncryption(const std::string &peerName, const TlsTrust &trust) = 0;
    // The SHA-256 fingerprint of the certificate the handshake refused; "" when none was refused.
    virtual std::string RefusedFingerprint() const = 0;
    virtual bool Encrypted() const = 0;
    virtual bool WaitForEncrypted(int ms) = 0;
    // The handshake's errors joined by "; ", else the socket's own error.
    virtual std::string HandshakeError() const = 0;
    virtual std::string ErrorString() const = 0;
    // The connection's own address as a mail greeting gives it: "[192.0.2.1]" or "[IPv6:2001:db8::1]".
    virtual std::string LocalName() const = 0;
    virtual void Abort() = 0;
};

// The answer to a web request: the HTTP status, or 0 and why no answer came.
struct WebAnswer {
    int status = 0;
    std::string error;
};

class Transport {
public:
    virtual ~Transport() = default;
    virtual std::unique_ptr<Socket> MakeSocket() = 0;
    // One GET, or with `postData` one POST of it as "application/octet-stream", without following redirects, on
    // the calling thread: its event loop runs until the answer or `timeout`; an exit of the thread's event loop
    // (before or during the wait) gives up with "aborted".
    virtual WebAnswer Exchange(const QUrl &url, const std::optional<std::string> &postData,
                               std::chrono::milliseconds timeout) = 0;
};

// The transport of the module, loaded by the first call in the services in force; nil with the reason in `why`
// when the module cannot be loaded. Any thread.
std::shared_ptr<Transport> LoadedNetTransport(std::string &why);

} // namespace net

// The module's one entry point.
extern "C" net::Transport *MakeModuleNetTransport();
