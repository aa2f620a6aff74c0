#include "camera/motion/AlertMail.h"

#include "platform/WorkerThreads.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <memory>

namespace cam {

namespace {

std::string SingleLine(std::string text)
{
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

class TAlertMailThread : public plat::WorkerThread {
public:
    TAlertMailThread(net::SmtpMail mail, std::string host, const TAlertMail &alert,
                     std::function<void(bool, const std::string &)> done)
        : mail_(std::move(mail)), host_(std::move(host)), done_(std::move(done))
    {
        client_.User = alert.User;
        client_.Password = alert.Password;
    }
    void Abort() override
    {
        client_.Abort();
        WorkerThread::Abort();
    }

protected:
    void run() override { sent_ = client_.Send(mail_, host_, error_); }
    void Ended() override
    {
        if (done_)
            done_(sent_, error_);
    }

private:
    net::SmtpMail mail_;
    std::string host_;
    std::function<void(bool, const std::string &)> done_;
    net::SmtpClient client_;
    bool sent_ = false;
    std::string error_;
};

} // namespace

bool MakeAlertMail(const TAlertMail &alert, net::SmtpMail &mail, std::string &error)
{
    mail = {};
    mail.To = SingleLine(alert.To);
    mail.From = alert.From.empty() ? mail.To : SingleLine(alert.From);
    // Mail servers and filters expect one; the part after "@" is the sender's domain.
    const std::size_t at = mail.From.rfind('@');
    mail.MessageId =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + "@" +
        (at == std::string::npos || at + 1 == mail.From.size() ? std::string("localhost") : mail.From.substr(at + 1));
    mail.Subject = SingleLine(alert.Subject);
    mail.Body = alert.Message;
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

bool SendAlertMail(const TAlertMail &alert, std::function<void(bool ok, const std::string &error)> done)
{
    net::SmtpMail mail;
    std::string error;
    if (!MakeAlertMail(alert, mail, error))
        return false;
    plat::workerThreads().Start(
        std::make_unique<TAlertMailThread>(std::move(mail), SingleLine(alert.Host), alert, std::move(done)));
    return true;
}

} // namespace cam
