// Work a test fears may never end, run in a child process with a limit of the test's own: input that once took
// time growing with the square of its size fails the test when the fault comes back, rather than holding up the
// whole test run. The limit is on the processor seconds the child itself spends, not on the clock: a machine busy
// with other work stretches the wall time of an open several times over, never the work the open does. The limit
// is still far above what the work takes: it says "ends", it times nothing.
#pragma once

#include <chrono>
#include <csignal>
#include <exception>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

// The exit code of Body run in a child process (an exception gives 125), or nothing when the child spent more than
// Limit of processor time (the kernel ends it), did not end within many times Limit of wall time (a child that
// waits on something forever is killed), or ended by a signal. The child must report through its code: what it
// asserts reaches no test.
inline std::optional<int> ExitCodeWithin(std::chrono::seconds limit, const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        // SIGXCPU at the soft limit ends the child; the hard limit a second later is SIGKILL should it be caught.
        const auto seconds = static_cast<rlim_t>(limit.count());
        const rlimit cpu{seconds, seconds + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
        int code = 125;
        try {
            code = body();
        } catch (const std::exception &) {
        }
        ::_exit(code);
    }
    // Only against a child stuck without working: a processor shared eight ways still leaves a child far more than
    // a twentieth of the wall time.
    const auto until = std::chrono::steady_clock::now() + 20 * limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace testing_support
