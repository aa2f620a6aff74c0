#include "platform/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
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
        const char mark = 'P';
        while (::write(static_cast<int>(fd), &mark, 1) < 0 && errno == EINTR) {
        }
    };
}

void ReportFirstPaint(QWidget &window)
{
    if (const std::function<void()> &painted = services().Get<FirstPaintReport>().Painted)
        AfterFirstPaint(window, painted);
}

} // namespace plat
