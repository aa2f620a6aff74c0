/*
 * Builds a mail from the alert's fields, sends it on a worker thread and hands the outcome to a
 * callback. StartMail is the common path: MakeAlertMail fills the message on the caller's thread,
 * then TAlertMailThread runs the client and reports from Ended(). SendAlertMail turns a refused
 * certificate into an error text. SendTestMail waits in a local event loop and may go round again
 * with a newly accepted fingerprint, which it passes on through the caller's alert.
 */
#include "camera/motion/AlertMail.h"

#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/WorkerThreads.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <memory>
#include <optional>

namespace cam {

namespace {

std::string SingleLine(std::string text)
{
    // A line break inside a header value would end that header and let the rest be read as another
    // one.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

class TAlertMailThread : public plat::WorkerThread {
public:
    TAlertMailThread(net::SmtpMail mail, std::string host, const TAlertMail &alert,
                     std::function<void(const TMailOutcome &)> done)
        : mail_(std::move(mail)), host_(std::move(host)), trusted_(alert.TrustedCertificate), done_(std::move(done))
    {
        client_.User = alert.User;
        client_.Password = alert.Password;
        client_.CaFile = alert.CaFile;
        client_.TrustedCertificate = alert.TrustedCertificate;
    }
    // run() spends its whole time inside client_.Send, so the client has to be told to stop as
    // well as the thread.
    void Abort() override
    {
        client_.Abort();
        WorkerThread::Abort();
    }

protected:
    void run() override { outcome_.Sent = client_.Send(mail_, host_, outcome_.Error); }
    void Ended() override
    {
        // A fingerprint counts only when the mail failed; an empty Refusal.Fingerprint tells the
        // callbacks there is nothing to decide about trust. If host_ cannot be parsed as a server,
        // its whole text stands in for the name.
        if (!outcome_.Sent && !client_.RefusedFingerprint().empty()) {
            const std::optional<net::SmtpServer> server = net::ParseSmtpServer(host_);
            outcome_.Refusal = {server ? server->host : host_, client_.RefusedFingerprint(), trusted_, "mail server"};
        }
        if (done_)
            done_(outcome_);
    }

private:
    net::SmtpMail mail_;
    std::string host_, trusted_;
    std::function<void(const TMailOutcome &)> done_;
    net::SmtpClient client_;
    TMailOutcome outcome_;
};

// The TLS library's reason without the client's own words before it.
std::string LibraryReason(const std::string &error)
{
    const std::string prefix = "no encrypted connection to the server: ";
    // Searching backwards from position 0 can match only at the very start, so the same words
    // further on are left alone.
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

} // namespace

bool MakeAlertMail(const TAlertMail &alert, net::SmtpMail &mail, std::string &error)
{
    mail = {};
    mail.To = SingleLine(alert.To);
    // mail.To is already a single line here, so the fallback needs no second pass.
    mail.From = alert.From.empty() ? mail.To : SingleLine(alert.From);
    // Mail servers and filters expect one; the part after "@" is the sender's domain.
    const std::size_t at = mail.From.rfind('@');
    // The random part makes each call's ID new, even for a repeated test mail. A sender without
    // "@", or with nothing after the last one, gets "localhost", so the ID is never left without a
    // right-hand side.
    mail.MessageId =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + "@" +
        (at == std::string::npos || at + 1 == mail.From.size() ? std::string("localhost") : mail.From.substr(at + 1));
    mail.Subject = SingleLine(alert.Subject);
    mail.Body = alert.Message;
    // The picture is read before any thread starts, so an unreadable file is reported by the
    // return value and nothing is sent.
    if (!alert.Attachment.empty()) {
        QFile file(QString::fromStdString(alert.Attachment));
        if (!file.open(QIODevice::ReadOnly)) {
            error = "cannot read " + alert.Attachment + ": " + file.errorString().toStdString();
            return false;
        }
        const QByteArray bytes = file.readAll();
        mail.Attachments.push_back({QFileInfo(file).fileName().toStdString(), "image/jpeg", bytes.toStdString()});
    }
    return true;
}

bool StartMail(const TAlertMail &alert, std::function<void(const TMailOutcome &outcome)> done, std::string &error)
{
    net::SmtpMail mail;
    if (!MakeAlertMail(alert, mail, error))
        return false;
    // The thread object owns the mail and the callback from here on. When the mail could not be
    // made, this point is not reached and done is never called.
    plat::workerThreads().Start(
        std::make_unique<TAlertMailThread>(std::move(mail), SingleLine(alert.Host), alert, std::move(done)));
    return true;
}

bool SendAlertMail(const TAlertMail &alert, std::function<void(bool ok, const std::string &error)> done)
{
    std::string error;
    return StartMail(
        alert,
        [done = std::move(done)](const TMailOutcome &outcome) {
            if (!done)
                return;
            const TCertificateRefusal &refusal = outcome.Refusal;
            // Success and failures that have nothing to do with trust pass through unchanged; only
            // a refused fingerprint gets the longer text below.
            if (outcome.Sent || refusal.Fingerprint.empty()) {
                done(outcome.Sent, outcome.Error);
                return;
            }
            // An alert asks nobody: the words say where the user can decide.
            done(false, RefusalWords(refusal, LibraryReason(outcome.Error)) +
                            (refusal.Changed()
                                 ? " If the mail server shows the new fingerprint, trust it with Send Test Mail in "
                                   "Settings > Security Cam Settings > Email."
                                 : " To trust it, use Send Test Mail in Settings > Security Cam Settings > Email and "
                                   "answer Yes, or name the authority that signed it in \"CA certificates file\" "
                                   "there."));
        },
        error);
}

bool SendTestMail(TAlertMail &alert)
{
    // Changed outside the loop, so a second attempt does not put "Test: " before the subject
    // twice.
    alert.Subject = "Test: " + alert.Subject;
    alert.Message = "This test mail shows that the security alert mail reaches you.";
    alert.Attachment.clear();
    while (true) {
        TMailOutcome outcome;
        bool ended = false;
        QEventLoop loop;
        std::string error;
        if (!StartMail(
                alert,
                [&](const TMailOutcome &o) {
                    outcome = o;
                    ended = true;
                    loop.quit();
                },
                error)) {
            outcome.Error = error;
            ended = true;
        }
        // Quitting a loop that is not yet running has no effect, so exec() is entered only while
        // no result has come; a mail that could not be made skips the wait too.
        if (!ended) {
            const plat::BusyScope busy;
            loop.exec();
        }
        if (outcome.Sent) {
            plat::prompter().message({"Test Mail",
                                      "The test mail was sent to " + alert.To + " through " + alert.Host + ".",
                                      plat::MsgIcon::Information, plat::MsgButtons::Ok});
            return true;
        }
        if (outcome.Refusal.Fingerprint.empty()) {
            plat::prompter().message({"Test Mail", "The test mail could not be sent: " + outcome.Error + ".",
                                      plat::MsgIcon::Warning, plat::MsgButtons::Ok});
            return false;
        }
        if (plat::prompter().message(TrustQuestion(outcome.Refusal)) != plat::IdYes)
            return false;
        // The next turn's thread copies this fingerprint into its client. Should the server then
        // present yet another certificate, the question is asked again.
        alert.TrustedCertificate = outcome.Refusal.Fingerprint;
    }
}

} // namespace cam
