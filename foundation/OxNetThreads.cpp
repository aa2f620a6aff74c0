/*
 * Runs one web request or one mail on a worker thread and reports the result afterwards. Start
 * builds the worker and passes its ownership to the worker registry, run() does the blocking
 * exchange, and Ended() passes on what run() left behind. The two communicate through plain
 * members (the status or the sent flag, and the error text), so these have to be final when run()
 * returns.
 */
#include "OxNetThreads.h"

#include "NetTransport.h"
#include "platform/Win1252.h"
#include "uMsgDir.h"

#include <QUrl>

#include <memory>

TOxWebThread::TOxWebThread(std::string URL, plat::TWorkerDone OnDone, std::optional<std::string> PostData)
    : URL_(std::move(URL)), OnDone_(std::move(OnDone)), PostData_(std::move(PostData))
{
}

void TOxWebThread::Start(std::string URL, plat::TWorkerDone OnDone, std::optional<std::string> PostData)
{
    plat::workerThreads().Start(std::make_unique<TOxWebThread>(std::move(URL), std::move(OnDone), std::move(PostData)));
}

void TOxWebThread::run()
{
    const QUrl url(plat::toQString(URL_), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only web addresses: a form's action must not make us read files or speak other protocols.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        error_ = "not a web address";
        return;
    }
    // An abort that arrives before the exchange ends the work here; status_ is still 0, so Ended()
    // treats it as no answer.
    if (Aborted()) {
        error_ = "aborted";
        return;
    }
    std::string why;
    const std::shared_ptr<net::Transport> transport = net::LoadedNetTransport(why);
    if (!transport) {
        error_ = plat::fromQString(QString::fromStdString(why), '?');
        return;
    }
    const net::WebAnswer answer = transport->Exchange(url, PostData_, Timeout);
    status_ = answer.status;
    if (status_ == 0)
        error_ = plat::fromQString(QString::fromStdString(answer.error), '?');
}

void TOxWebThread::Ended()
{
    if (OnDone_) {
        // Integer division picks the class of the status: 204 / 100 is 2 and reports success, 404
        // / 100 is 4 and passes without a call.
        if (status_ == 0)
            OnDone_(false);
        else if (status_ / 100 == 2)
            OnDone_(true);
        return;
    }
    ShowInfoBox(URL_ + " [" + (status_ != 0 ? std::to_string(status_) : error_) + "]");
}

TOxMailThread::TOxMailThread(std::string From, std::string To, std::string Host, std::string Subject, std::string Body,
                             plat::TWorkerDone OnDone)
    : mail_{std::move(From), std::move(To), std::move(Subject), std::move(Body)}, host_(std::move(Host)),
      OnDone_(std::move(OnDone))
{
}

void TOxMailThread::Start(std::string From, std::string To, std::string Host, std::string Subject, std::string Body,
                          plat::TWorkerDone OnDone)
{
    plat::workerThreads().Start(std::make_unique<TOxMailThread>(
        std::move(From), std::move(To), std::move(Host), std::move(Subject), std::move(Body), std::move(OnDone)));
}

void TOxMailThread::Abort()
{
    // run() stays inside client_.Send and does not poll Aborted() itself, so the client has to be
    // told as well as the base class.
    client_.Abort();
    WorkerThread::Abort();
}

void TOxMailThread::run()
{
    sent_ = client_.Send(mail_, host_, error_);
}

void TOxMailThread::Ended()
{
    if (OnDone_)
        OnDone_(sent_);
}
