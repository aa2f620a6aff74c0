// The programs' one SMTP client: SMTP over a TCP socket, encrypted with STARTTLS whenever the server offers it
// (the server's certificate checked against the system's authorities, a file of the user's and the one certificate
// the user trusts), with a log-in (AUTH PLAIN or LOGIN, only
// over the encrypted connection) when a user name is given; blocking, for worker threads (the form buttons' mail,
// the camera line's alarm mail). The reply parser and the message builder are separate pure
// functions, so outside bytes are read in one place that can be fuzzed. Texts are engine text (Windows-1252).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDateTime;

namespace net {

struct SmtpReply {
    int code = 0;
    std::vector<std::string> lines; // the text after each line's code and separator
};

enum class SmtpParse { Complete, Incomplete, Malformed };

// Reads one whole reply ("250-first", ..., "250 last") from the front of `buffer`. Complete: `reply` is filled
// and `consumed` says how many bytes it took. Lines end with CR LF or a bare LF; a reply of more than
// MaxReplyLines lines or a line longer than MaxReplyLine bytes is malformed, as is a line without a three-digit
// code or with a code other than the first line's.
SmtpParse ParseSmtpReply(std::string_view buffer, SmtpReply &reply, std::size_t &consumed);
inline constexpr std::size_t MaxReplyLine = 4096;
inline constexpr std::size_t MaxReplyLines = 256;

struct SmtpServer {
    std::string host; // without brackets for an IPv6 literal
    std::uint16_t port = 25;
};
// "host", "host:port", "[v6]" or "[v6]:port"; nothing for an empty host or a port outside 1..65535.
std::optional<SmtpServer> ParseSmtpServer(std::string_view text);

// A file sent with the mail, as a base64 part of its own.
struct SmtpAttachment {
    std::string FileName; // the name the recipient sees, without folders
    std::string ContentType = "application/octet-stream";
    std::string Bytes;
};

struct SmtpMail {
    std::string From;
    std::string To;
    std::string Subject;
    std::string Body; // may span several lines, with any of CR LF, LF or CR between them
    std::vector<SmtpAttachment> Attachments;
    // The Message-ID header's value without its angle brackets; empty: no such header.
    std::string MessageId;
};

// Why the mail cannot be sent as it is, or empty: addresses must be given and may hold no blank, no control
// character and no angle bracket; the subject may hold no control character (a CR or LF there would start a
// header of the sender's choosing).
std::string CheckSmtpMail(const SmtpMail &mail);

// The DATA section of the mail: headers From, To, Subject (encoded when it is not plain ASCII), Date,
// MIME-Version, Content-Type text/plain in UTF-8 and Content-Transfer-Encoding, a blank line and the body in
// UTF-8; every line ends with CR LF, lines starting with "." are doubled, and the closing "." line follows. With
// attachments the mail is multipart/mixed: the text, then each file in base64 lines of 76 characters.
std::string BuildSmtpData(const SmtpMail &mail, const QDateTime &date);

class SmtpClient {
public:
    // Bound for connecting and for each reply of the server.
    std::chrono::milliseconds Timeout{30000};
    // The log-in; an empty user name sends none. A password is never sent over an unencrypted connection.
    std::string User;
    std::string Password;
    // What the encrypted connection trusts besides the system's authorities: a PEM file of authorities (UTF-8
    // path) and the one certificate the user trusts for the server, by its SHA-256 fingerprint.
    std::string CaFile;
    std::string TrustedCertificate;

    // Sends the mail through `server` ("host[:port]"); true when the server accepted it, else false with the
    // reason in `error`. Blocks; run it on a worker thread.
    bool Send(const SmtpMail &mail, const std::string &server, std::string &error);
    // Makes a running or later Send give up soon; any thread.
    void Abort() { aborted_.store(true); }
    // The SHA-256 fingerprint ("AB:CD:...") of the server's certificate when the last Send failed because no
    // authority vouched for it and it was not the one trusted; "" otherwise.
    const std::string &RefusedFingerprint() const { return refused_; }

private:
    std::atomic<bool> aborted_{false};
    std::string refused_;
};

} // namespace net
