// The page forms' background submissions, shared by both programs: TOxWebThread sends one HTTP request (the form's
// values posted to a web address), TOxMailThread sends one mail through an SMTP server. Both are owned by the
// services' worker registry (platform/WorkerThreads.h) and report on the GUI thread once they have ended.
#pragma once

#include "SmtpClient.h"
#include "platform/WorkerThreads.h"

#include <chrono>
#include <optional>
#include <string>

class TOxWebThread : public plat::WorkerThread {
public:
    // With PostData a POST of it (content type "application/octet-stream"), without a GET; redirects are not
    // followed. OnDone(true) comes when the server answers with a 2xx status; OnDone(false) when no answer came
    // (no connection, an address that is not http or https, a timeout); other answers call nothing. Without
    // OnDone the information box shows URL " [" status "]", or the reason in place of the status when no
    // answer came.
    TOxWebThread(std::string URL, plat::TWorkerDone OnDone, std::optional<std::string> PostData);
    // Makes one and hands it to the services' worker registry.
    static void Start(std::string URL, plat::TWorkerDone OnDone, std::optional<std::string> PostData = std::nullopt);

    // Bound for the whole exchange.
    std::chrono::milliseconds Timeout{60000};

    // Known once the thread has ended: the reply's status (0: no reply) and, without one, why.
    int StatusCode() const { return status_; }
    const std::string &Error() const { return error_; }

protected:
    void run() override;
    void Ended() override;

private:
    std::string URL_;
    plat::TWorkerDone OnDone_;
    std::optional<std::string> PostData_;
    int status_ = 0;
    std::string error_;
};

class TOxMailThread : public plat::WorkerThread {
public:
    // Host is "server" or "server:port"; Body may span several lines. OnDone always comes, with false when the
    // mail was not taken by the server (its reason in Error()).
    TOxMailThread(std::string From, std::string To, std::string Host, std::string Subject, std::string Body,
                  plat::TWorkerDone OnDone);
    static void Start(std::string From, std::string To, std::string Host, std::string Subject, std::string Body,
                      plat::TWorkerDone OnDone);

    void Abort() override;
    net::SmtpClient &Client() { return client_; }
    bool Sent() const { return sent_; }
    const std::string &Error() const { return error_; }

protected:
    void run() override;
    void Ended() override;

private:
    net::SmtpMail mail_;
    std::string host_;
    plat::TWorkerDone OnDone_;
    net::SmtpClient client_;
    bool sent_ = false;
    std::string error_;
};
