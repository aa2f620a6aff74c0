// SIGTERM and SIGINT (a logout, a shutdown, a service stop, Ctrl+C in a terminal) end a program the way its own Exit
// does, from its event loop rather than in a signal handler. Made first thing in main, before any thread starts: the
// two signals are blocked in this thread and so in every thread started after it, and read from a descriptor the
// event loop watches. Programs started through QProcess get them back (Qt clears the mask in the child).
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace plat {

class EndSignals {
public:
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

    // From now on each of the two signals runs End on the event loop (QCoreApplication must exist). A second
    // signal while the first end is under way ends the program at once, as the signal would have.
    void Connect(std::function<void()> end);

private:
    void Read();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> end_;
    bool ending_ = false;
};

} // namespace plat
