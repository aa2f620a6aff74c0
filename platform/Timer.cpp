/*
 * Calls a handler periodically, driven by a QTimer or, when the TimerDriver is manual, by a
 * simulated clock that moves only in Advance. Each changed setting goes through update, which
 * disarms the timer and starts a full new interval if it can run.
 */
#include "Timer.h"

#include <algorithm>

namespace plat {

Timer::Timer(QObject *parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
}

Timer::~Timer() = default;

void Timer::setInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    update();
}

void Timer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    update();
}

void Timer::setOnTimer(std::function<void()> handler)
{
    onTimer_ = std::move(handler);
    update();
}

void Timer::fire()
{
    if (onTimer_)
        onTimer_();
}

void Timer::update()
{
    timer_.stop();
    // A due time of -1 makes Advance pass over a timer still in the driver's list.
    due_ = -1;
    TimerDriver &driver = services().Get<TimerDriver>();
    manual_ = driver.Manual();
    if (!enabled_ || interval_ <= 0 || !onTimer_)
        return;
    if (manual_)
        driver.schedule(this);
    else
        timer_.start(interval_);
}

void TimerDriver::schedule(Timer *timer)
{
    timer->due_ = now_ + timer->interval_;
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end())
        timers_.emplace_back(timer);
}

void TimerDriver::Advance(int ms)
{
    const std::int64_t end = now_ + std::max(ms, 0);
    for (;;) {
        // Timers destroyed meanwhile, perhaps by a handler, have left null pointers.
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const QPointer<Timer> &t) { return !t; }),
                      timers_.end());
        Timer *next = nullptr;
        // The earliest due goes first; on a tie, the one listed first.
        for (const QPointer<Timer> &t : timers_)
            if (t->manual_ && t->due_ >= 0 && t->due_ <= end && (!next || t->due_ < next->due_))
                next = t.data();
        if (!next)
            break;
        // With interval 30, Advance(100) from 0 fires at 30, 60 and 90, leaving 120 due.
        now_ = next->due_;
        // A periodic timer: its next tick is counted from this one, before the handler may change it.
        next->due_ = now_ + next->interval_;
        next->fire();
    }
    now_ = end;
}

} // namespace plat
