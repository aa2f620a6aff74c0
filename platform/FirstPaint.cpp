#include "platform/FirstPaint.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace plat {

namespace {

// Watches the window's events for its first paint. The widgets are painted and the backing store flushed in one
// go; a call queued from the window's own paint event runs once that pass is over.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget &window, std::function<void()> then) : QObject(&window), then_(std::move(then))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, [then = std::move(then_)] { then(); });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
    bool queued_ = false;
};

void writeAll(int fd, const char *bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, bytes, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
}

// Watches the GUI thread's event loop from the first paint on for its first rest of 200 ms (work moved to just
// after the paint, such as dictionaries and lists, still keeps the user's first keys waiting), then writes "I" and
// the steady clock's nanoseconds at which that rest began to fd. A timer of its own wakes the loop every 250 ms, so
// a loop with nothing else to do is seen resting.
class FirstIdleWatch : public QObject {
public:
    explicit FirstIdleWatch(long fd) : fd_(static_cast<int>(fd))
    {
        QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            blockedAt_ = Clock::now();
            blocked_ = true;
        });
        connect(loop, &QAbstractEventDispatcher::awake, this, [this] { Awake(); });
        wake_.setInterval(250);
        wake_.callOnTimeout([] {});
        wake_.start();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRest{200};

    void Awake()
    {
        if (blocked_ && !reported_ && Clock::now() - blockedAt_ >= kRest) {
            reported_ = true;
            const std::int64_t ns =
                std::chrono::duration_cast<std::chrono::nanoseconds>(blockedAt_.time_since_epoch()).count();
            char message[1 + sizeof ns] = {'I'};
            std::memcpy(message + 1, &ns, sizeof ns);
            writeAll(fd_, message, sizeof message);
            wake_.stop();
            deleteLater();
        }
        blocked_ = false;
    }

    int fd_;
    QTimer wake_;
    Clock::time_point blockedAt_;
    bool blocked_ = false;
    bool reported_ = false;
};

} // namespace

void AfterFirstPaint(QWidget &window, std::function<void()> then)
{
    new FirstPaintWatch(window, std::move(then));
}

void InstallFirstPaintReport(Services &services)
{
    const char *named = std::getenv("PM_FIRST_PAINT_FD");
    if (!named || !*named)
        return;
    char *end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    if (*end != '\0' || fd < 0)
        return;
    services.Get<FirstPaintReport>().Painted = [fd] {
        writeAll(static_cast<int>(fd), "P", 1);
        new FirstIdleWatch(fd); // deletes itself once it has reported
    };
}

void ReportFirstPaint(QWidget &window)
{
    if (const std::function<void()> &painted = services().Get<FirstPaintReport>().Painted)
        AfterFirstPaint(window, painted);
}

} // namespace plat
