// A timer with the class library's semantics over QTimer: it runs only while it is enabled, has a non-zero
// interval and a handler; enabling an enabled timer does not restart it; changing the interval or the handler of
// a running timer starts its interval again. New timers are enabled with an interval of 1000 ms.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace plat {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);

    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    void setOnTimer(std::function<void()> handler);
    bool running() const { return timer_.isActive(); }

private:
    void update();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
    std::function<void()> onTimer_;
};

} // namespace plat
