/*
 * Sends one mail over SMTP: the mail and the server text are checked first, then one Conversation
 * connects, greets, turns to TLS where offered, logs in if a user is set and hands over sender,
 * recipient and data. Received bytes gather in the conversation's buffer, from which the parser
 * takes one whole reply at a time. A failing step stores its reason in the caller's error string
 * and returns false, which stops the && chains. The order matters: the extensions are asked for
 * again after TLS, and the log-in depends on that second answer.
 */
#include "SmtpClient.h"

#include "NetTransport.h"
#include "foundation/CaCertificatesFile.h"
#include "platform/Win1252.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace net {

namespace {

// Compares with the ASCII digits directly, so a negative char is simply no digit; std::isdigit is
// undefined for one.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Starts from the front of the buffer on each call and sets reply and consumed only on Complete,
// so after Incomplete the caller appends bytes and calls again. "250-a\r\n250 b\r\n" gives code
// 250, the lines "a" and "b", and 14 bytes consumed.
SmtpParse ParseSmtpReply(std::string_view buffer, SmtpReply &reply, std::size_t &consumed)
{
    SmtpReply out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t eol = buffer.find('\n', pos);
        // The unfinished line is bounded too, or a server that sends no line end would make the
        // caller's buffer grow without limit.
        if (eol == std::string_view::npos)
            return buffer.size() - pos > MaxReplyLine ? SmtpParse::Malformed : SmtpParse::Incomplete;
        std::string_view line = buffer.substr(pos, eol - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > MaxReplyLine || out.lines.size() >= MaxReplyLines)
            return SmtpParse::Malformed;
        if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]))
            return SmtpParse::Malformed;
        const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        // A reply of several lines repeats its code on each of them; a different code means the
        // stream is out of step.
        if (!out.lines.empty() && code != out.code)
            return SmtpParse::Malformed;
        out.code = code;
        // A bare "250" counts as a last line without text. A '-' after the code announces another
        // line, a space ends the reply.
        const char sep = line.size() > 3 ? line[3] : ' ';
        if (sep != ' ' && sep != '-')
            return SmtpParse::Malformed;
        out.lines.emplace_back(line.size() > 4 ? line.substr(4) : std::string_view());
        pos = eol + 1;
        if (sep == ' ') {
            reply = std::move(out);
            consumed = pos;
            return SmtpParse::Complete;
        }
    }
}

// Takes "host", "host:25", "[::1]" and "[::1]:25". Without a port, server.port keeps the value
// SmtpServer starts with; a colon with nothing after it is refused rather than read as no port.
std::optional<SmtpServer> ParseSmtpServer(std::string_view text)
{
    SmtpServer server;
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // For "[::1]" the closing bracket is at 4, so three characters from index 1 give "::1".
        server.host = std::string(text.substr(1, close - 1));
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty())
                return std::nullopt;
        }
    } else {
        const std::size_t colon = text.rfind(':');
        // More than one colon without brackets: a bare IPv6 address, which carries no port.
        if (colon != std::string_view::npos && text.find(':') == colon) {
            server.host = std::string(text.substr(0, colon));
            portText = text.substr(colon + 1);
            if (portText.empty())
                return std::nullopt;
        } else {
            server.host = std::string(text);
        }
    }
    // Catches ":25" and "[]" as well as an empty text.
    if (server.host.empty())
        return std::nullopt;
    if (!portText.empty()) {
        // The limit of five digits keeps std::stoi from throwing: the largest value it can meet is
        // 99999, which the range check below then refuses.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), isDigit))
            return std::nullopt;
        const int port = std::stoi(std::string(portText));
        if (port < 1 || port > 65535)
            return std::nullopt;
        server.port = static_cast<std::uint16_t>(port);
    }
    return server;
}

namespace {

// The cast is needed where char is signed: a byte from 0x80 up would be negative there and pass
// for a control character.
bool hasControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// An empty result means the address is accepted. Spaces and angle brackets are refused because
// Send puts the address between < and > in its commands, where they would end it early.
std::string checkAddress(std::string_view address, const char *what)
{
    if (address.empty())
        return std::string("no ") + what + " address";
    if (hasControl(address) || address.find_first_of(" <>") != std::string_view::npos)
        return std::string("invalid ") + what + " address";
    return {};
}

bool plainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QByteArray utf8(std::string_view engineText)
{
    return plat::toQString(engineText).toUtf8();
}

// RFC 2047 encoded words, split so that no word passes the 75 characters a header word may have and no UTF-8
// sequence is cut.
QByteArray encodedHeaderText(std::string_view engineText)
{
    // Plain text goes out as it is, without encoded words; an empty subject takes this way too.
    if (plainAscii(engineText))
        return QByteArray(engineText.data(), static_cast<qsizetype>(engineText.size()));
    const QByteArray bytes = utf8(engineText);
    QByteArray out;
    // With the 10 characters of "=?UTF-8?B?" and the 2 of "?=" a full word has 72.
    constexpr qsizetype Chunk = 45; // 60 base64 characters
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = std::min(pos + Chunk, bytes.size());
        // Steps back while the next word would begin with a continuation byte. With 44 letters and
        // then a two-byte character, end moves from 45 to 44 and the character opens the next word
        // whole.
        while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        // A line break and a space fold the header. Readers drop the white space between two
        // encoded words, so the text joins up again without a gap.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + bytes.mid(pos, end - pos).toBase64() + "?=";
        pos = end;
    }
    return out;
}

// RFC 5322's date with its day name, in English whatever the user's locale.
QByteArray mailDate(const QDateTime &date)
{
    const int offset = date.offsetFromUtc() / 60;
    // Hours and minutes are split from the size without its sign, so neither comes out negative:
    // -210 minutes gives 3 and 30, written "-0330".
    const int size = offset < 0 ? -offset : offset;
    return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           (offset < 0 ? '-' : '+') + QByteArray::number(size / 60).rightJustified(2, '0') +
           QByteArray::number(size % 60).rightJustified(2, '0');
}

} // namespace

// An empty result means the mail may be sent. This has to pass before BuildSmtpData, which copies
// both addresses and a plain ASCII subject into header lines unchanged.
std::string CheckSmtpMail(const SmtpMail &mail)
{
    if (std::string e = checkAddress(mail.From, "sender"); !e.empty())
        return e;
    if (std::string e = checkAddress(mail.To, "recipient"); !e.empty())
        return e;
    // A line break here would end the Subject header and start another one. An empty subject is
    // allowed.
    if (hasControl(mail.Subject))
        return "invalid subject";
    return {};
}

// Builds everything that follows the DATA command, the closing dot line included. Only the body
// needs its dots doubled: the header lines begin with names, the boundaries with "--", and base64
// has no dot.
std::string BuildSmtpData(const SmtpMail &mail, const QDateTime &date)
{
    QByteArray data;
    data += "From: " + QByteArray::fromStdString(mail.From) + "\r\n";
    data += "To: " + QByteArray::fromStdString(mail.To) + "\r\n";
    data += "Subject: " + encodedHeaderText(mail.Subject) + "\r\n";
    data += "Date: " + mailDate(date) + "\r\n";
    if (!mail.MessageId.empty())
        data += "Message-ID: <" + QByteArray::fromStdString(mail.MessageId) + ">\r\n";
    data += "MIME-Version: 1.0\r\n";
    // The boundary only has to be absent from the parts: base64 and the stuffed text never hold "=_".
    const QByteArray boundary = "=_part_" + QByteArray::number(date.toMSecsSinceEpoch(), 16);
    const bool multipart = !mail.Attachments.empty();
    // With attachments this ends the mail's own header and opens the first part, so the two
    // content headers below belong to that part; without them they belong to the mail itself.
    if (multipart)
        data += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" + boundary + "\r\n";
    data += "Content-Type: text/plain; charset=UTF-8\r\n";
    data += QByteArray("Content-Transfer-Encoding: ") + (plainAscii(mail.Body) ? "7bit" : "8bit") + "\r\n";
    data += "\r\n";
    QByteArray body = utf8(mail.Body);
    // Pairs go first: replacing '\r' alone first would turn each "\r\n" into two line ends.
    body.replace("\r\n", "\n").replace('\r', '\n');
    // Each line gets its own line end below, so a last '\n' left here would add an empty line to
    // the mail.
    if (body.endsWith('\n'))
        body.chop(1);
    // A body of a single line end is empty by now but still yields one blank line; a body empty
    // from the start yields none. A line "." is sent as "..", since a lone dot would end the mail;
    // the server takes the first dot off again.
    if (!body.isEmpty() || !mail.Body.empty())
        for (const QByteArray &line : body.split('\n'))
            data += (line.startsWith('.') ? "." + line : line) + "\r\n";
    for (const SmtpAttachment &file : mail.Attachments) {
        QByteArray name = QByteArray::fromStdString(file.FileName);
        // The name stands in quotes in two headers: a quote would close it early and a line break
        // would end the header.
        name.replace('"', '_').replace('\r', '_').replace('\n', '_');
        data += "--" + boundary + "\r\n";
        data += "Content-Type: " + QByteArray::fromStdString(file.ContentType) + "; name=\"" + name + "\"\r\n";
        data += "Content-Transfer-Encoding: base64\r\n";
        data += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        const QByteArray encoded = QByteArray::fromStdString(file.Bytes).toBase64();
        // Cuts the base64 into lines of at most 76 characters, MIME's limit: 100 bytes make 136
        // characters, so lines of 76 and 60. An empty file writes no line.
        for (qsizetype pos = 0; pos < encoded.size(); pos += 76)
            data += encoded.mid(pos, 76) + "\r\n";
    }
    // The two trailing dashes mark the end of the last part.
    if (multipart)
        data += "--" + boundary + "--\r\n";
    // What is written before this ends in a line end in each case, so the dot stands alone on its
    // line and ends the mail.
    data += ".\r\n";
    return data.toStdString();
}

namespace {

// One conversation with the server; every wait is cut into short slices so that an abort is seen soon.
class Conversation {
public:
    // The abort flag and the error string are kept by reference and must outlive the conversation.
    // connect() has to succeed before the other steps, which use the socket it makes.
    Conversation(const std::atomic<bool> &aborted, std::chrono::milliseconds timeout, std::string &error)
        : aborted_(aborted), timeout_(timeout), error_(error)
    {
    }

    bool connect(const SmtpServer &server)
    {
        std::string why;
        const std::shared_ptr<Transport> transport = LoadedNetTransport(why);
        if (!transport)
            return fail("no connection to the server: " + why);
        socket_ = transport->MakeSocket();
        socket_->ConnectToHost(server.host, server.port);
        QDeadlineTimer deadline(timeout_);
        while (!socket_->Connected()) {
            if (aborted_.load())
                return fail("aborted");
            if (deadline.hasExpired())
                return fail("no connection to the server (timed out)");
            // A false wait may only mean that the slice ran out; the attempt has failed only if
            // the socket is also unconnected.
            if (!socket_->WaitForConnected(Slice) && socket_->Unconnected())
                return fail("no connection to the server: " + socket_->ErrorString());
        }
        return true;
    }

    // Reads the next reply; true when its code's first digit is `expected`.
    bool expect(char expected, SmtpReply &reply)
    {
        // The deadline covers the whole reply, so a server sending it in small pieces gains no
        // extra time.
        QDeadlineTimer deadline(timeout_);
        while (true) {
            std::size_t used = 0;
            // Parsing comes before waiting, because an earlier read may already have brought this
            // reply.
            switch (ParseSmtpReply(buffer_, reply, used)) {
            case SmtpParse::Complete:
                // Bytes after the reply stay in the buffer for the next call.
                buffer_.erase(0, used);
                // Code 250 divided by 100 is 2, which matches '2'. On a mismatch the reply is
                // still filled in, and its last line goes into the error text.
                if (reply.code / 100 != expected - '0')
                    return fail("the server answered " + std::to_string(reply.code) +
                                (reply.lines.empty() ? std::string() : " " + reply.lines.back()));
                return true;
            case SmtpParse::Malformed: return fail("the server's answer cannot be read");
            case SmtpParse::Incomplete: break;
            }
            if (aborted_.load())
                return fail("aborted");
            if (deadline.hasExpired())
                return fail("the server did not answer (timed out)");
            // The bytes are counted again after the wait: a server may send its last answer and
            // close at once, and that answer must still be read.
            if (socket_->BytesAvailable() == 0 && !socket_->WaitForReadyRead(Slice) && !socket_->Connected() &&
                socket_->BytesAvailable() == 0)
                return fail("the server closed the connection");
            buffer_ += socket_->ReadAll();
        }
    }

    bool command(const std::string &line, char expected)
    {
        SmtpReply reply;
        return command(line, expected, reply);
    }
    // Nothing is awaited when the write fails, so the write's error is the one kept.
    bool command(const std::string &line, char expected, SmtpReply &reply)
    {
        return write(line + "\r\n") && expect(expected, reply);
    }

    // The TLS handshake after the server agreed to STARTTLS; the certificate must name `host`. The authorities file
    // is read within its bound here: the network module reads no file.
    bool encrypt(const std::string &host, const std::string &caFile, const std::string &fingerprint,
                 std::string &refused)
    {
        TlsTrust trust{{}, fingerprint};
        // Without a file the authorities in trust stay empty and only the fingerprint is passed
        // on. A file that was named but cannot be read ends the attempt.
        if (!caFile.empty()) {
            std::string why;
            std::optional<std::string> pem = ReadCaCertificatesFile(caFile, why);
            if (!pem)
                return fail(why);
            trust.caCertificates = std::move(*pem);
        }
        if (std::string why = socket_->StartClientEncryption(host, trust); !why.empty())
            return fail(why);
        QDeadlineTimer deadline(timeout_);
        while (!socket_->Encrypted()) {
            if (aborted_.load())
                return fail("aborted");
            if (deadline.hasExpired())
                return fail("no encrypted connection to the server (timed out)");
            if (!socket_->WaitForEncrypted(Slice) && !socket_->Connected()) {
                // Filled only when the handshake itself fails; an abort or a timeout leaves it as
                // Send cleared it.
                refused = socket_->RefusedFingerprint();
                return fail("no encrypted connection to the server: " + socket_->HandshakeError());
            }
        }
        return true;
    }
    bool encrypted() const { return socket_->Encrypted(); }

    // Returns once the socket has nothing left to write, which does not say that the server
    // accepted it; that takes expect(). One deadline covers all the bytes, a mail with its
    // attachments included.
    bool write(const std::string &bytes)
    {
        socket_->Write(bytes);
        QDeadlineTimer deadline(timeout_);
        while (socket_->BytesToWrite() > 0) {
            if (aborted_.load())
                return fail("aborted");
            if (deadline.hasExpired())
                return fail("the server does not take the mail (timed out)");
            if (!socket_->WaitForBytesWritten(Slice) && !socket_->Connected())
                return fail("the server closed the connection");
        }
        return true;
    }

    std::string localName() const { return socket_->LocalName(); }

    void close() { socket_->Abort(); }

    // Returns false so that a caller can store the reason and leave in one statement. A later
    // failure replaces the earlier reason.
    bool fail(std::string why)
    {
        error_ = std::move(why);
        return false;
    }
    const std::string &error() const { return error_; }

private:
    static constexpr int Slice = 100; // ms

    const std::atomic<bool> &aborted_;
    std::chrono::milliseconds timeout_;
    std::string &error_;
    std::unique_ptr<Socket> socket_; // made by connect()
    std::string buffer_;
};

} // namespace

namespace {

// The parameters of an extension the server's EHLO answer lists ("" for one without), or nothing.
std::optional<std::string> SmtpExtension(const SmtpReply &hello, std::string_view keyword)
{
    // The first line is the greeting; each other line is a keyword and its parameters.
    for (std::size_t i = 1; i < hello.lines.size(); ++i) {
        // Keywords are compared in capitals, and the parameters come back in capitals as well,
        // which the log-in relies on when it looks for its methods.
        std::string line = hello.lines[i];
        for (char &c : line)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The keyword must end there, so "STARTTLSX" is not STARTTLS. Both "AUTH PLAIN LOGIN" and
        // the form "AUTH=PLAIN LOGIN" give "PLAIN LOGIN".
        if (line.size() >= keyword.size() && line.compare(0, keyword.size(), keyword) == 0 &&
            (line.size() == keyword.size() || line[keyword.size()] == ' ' || line[keyword.size()] == '='))
            return line.size() == keyword.size() ? std::string() : line.substr(keyword.size() + 1);
    }
    return std::nullopt;
}

// AUTH PLAIN, else AUTH LOGIN, over the encrypted connection only.
bool LogIn(Conversation &c, const SmtpReply &hello, const std::string &userName, const std::string &secret)
{
    // Checked before anything of the user name or password is written.
    if (!c.encrypted())
        return c.fail("the server offers no encryption (STARTTLS), and the password is not sent in the clear");
    const std::optional<std::string> methods = SmtpExtension(hello, "AUTH");
    if (!methods)
        return c.fail("the server takes no log-in (AUTH)");
    // The spaces around both texts make this a match of whole words: "XLOGIN" does not count as
    // LOGIN.
    const auto offers = [&](std::string_view method) {
        const std::string list = " " + *methods + " ";
        return list.find(" " + std::string(method) + " ") != std::string::npos;
    };
    const QByteArray user = utf8(userName), password = utf8(secret);
    // The message is put together from the conversation's last error before fail() replaces that
    // error.
    const auto refused = [&] { return c.fail("the log-in was refused: " + c.error()); };
    if (offers("PLAIN")) {
        // The encoded text has three fields parted by zero bytes, the first one empty: user "a"
        // with password "b" is sent as "AGEAYg==".
        if (!c.command("AUTH PLAIN " + ('\0' + user + '\0' + password).toBase64().toStdString(), '2'))
            return refused();
        return true;
    }
    if (offers("LOGIN")) {
        // The server asks for the name and then for the password, each with a 3xx reply; only the
        // answer to the password is 2xx.
        if (!c.command("AUTH LOGIN", '3') || !c.command(user.toBase64().toStdString(), '3') ||
            !c.command(password.toBase64().toStdString(), '2'))
            return refused();
        return true;
    }
    return c.fail("the server offers no log-in this program knows (" + *methods + "; PLAIN and LOGIN are known)");
}

} // namespace

// Blocks until the mail is taken or a step fails, and returns true only after the server's 2xx
// answer to the data.
bool SmtpClient::Send(const SmtpMail &mail, const std::string &server, std::string &error)
{
    error.clear();
    // A fingerprint left from an earlier call must not be taken for this server's.
    refused_.clear();
    if (std::string why = CheckSmtpMail(mail); !why.empty()) {
        error = why;
        return false;
    }
    const std::optional<SmtpServer> where = ParseSmtpServer(server);
    if (!where) {
        error = "invalid mail server \"" + server + "\"";
        return false;
    }
    // The conversation owns the socket, so each return below gives up the connection as well.
    Conversation c(aborted_, Timeout, error);
    SmtpReply reply;
    // The server speaks first; its greeting must be read here, or it would be taken for the answer
    // to EHLO.
    if (!c.connect(*where) || !c.expect('2', reply))
        return false;
    const std::string name = c.localName();
    // A server that does not know EHLO answers it with an error and is greeted the old way.
    SmtpReply hello;
    if (!c.command("EHLO " + name, '2', hello)) {
        error.clear();
        // The refusal's lines must go, or they would be searched for extensions. With an empty
        // hello no STARTTLS is found, and a log-in fails for want of encryption.
        hello = {};
        if (!c.command("HELO " + name, '2'))
            return false;
    }
    // Encrypted whenever the server offers it; the greeting starts again on the encrypted connection.
    if (SmtpExtension(hello, "STARTTLS")) {
        // The second EHLO overwrites hello, so the log-in methods come from the answer given under
        // TLS. A refusal here is final, with no HELO tried.
        if (!c.command("STARTTLS", '2') || !c.encrypt(where->host, CaFile, TrustedCertificate, refused_) ||
            !c.command("EHLO " + name, '2', hello))
            return false;
    }
    // Without a user name the mail is sent with no log-in.
    if (!User.empty() && !LogIn(c, hello, User, Password))
        return false;
    // DATA is answered with 3xx, the leave to send. The mail goes through write() because it
    // brings its own last line end, and the reply after it decides.
    const bool sent = c.command("MAIL FROM:<" + mail.From + ">", '2') && c.command("RCPT TO:<" + mail.To + ">", '2') &&
                      c.command("DATA", '3') && c.write(BuildSmtpData(mail, QDateTime::currentDateTime())) &&
                      c.expect('2', reply);
    if (sent) {
        // The mail is taken once DATA is answered; how the server takes our goodbye does not change that.
        c.command("QUIT", '2');
        // A failed QUIT may have left a reason behind, which must not stand beside a true result.
        error.clear();
    }
    return sent;
}

} // namespace net
