// A timer with the class library's semantics over QTimer: it runs only while it is enabled, has a non-zero
// interval and a handler; enabling an enabled timer does not restart it; changing the interval or the handler of
// a running timer starts its interval again. New timers are enabled with an interval of 1000 ms.
// A test that must not wait for real time switches the services' TimerDriver to manual and advances it.
#pragma once

#include "Services.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    void setOnTimer(std::function<void()> handler);
    bool running() const { return manual_ ? due_ >= 0 : timer_.isActive(); }

private:
    friend class TimerDriver;
    void update();
    void fire();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
    std::function<void()> onTimer_;
    // Driven by a manual TimerDriver: the driver's time at which it fires next, -1 when it does not run.
    bool manual_ = false;
    std::int64_t due_ = -1;
};

// The clock of the services' timers. Real time unless a test makes it manual: timers that start or restart from
// then on count the driver's milliseconds, which only Advance moves on.
class TimerDriver : public Service {
public:
    void SetManual(bool on) { manual_ = on; }
    bool Manual() const { return manual_; }
    // Milliseconds advanced so far.
    std::int64_t Now() const { return now_; }
    // Moves the clock on by Ms, firing every timer that falls due on the way, in the order they fall due (a
    // handler may start, stop or restart timers, this one included).
    void Advance(int ms);

private:
    friend class Timer;
    void schedule(Timer *timer);
    bool manual_ = false;
    std::int64_t now_ = 0;
    std::vector<QPointer<Timer>> timers_;
};

} // namespace plat
