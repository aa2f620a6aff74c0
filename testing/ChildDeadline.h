// Work a test fears may never end, run in a child process with a deadline of the test's own: input that once took
// time growing with the square of its size fails the test when the fault comes back, rather than holding up the
// whole test run. The deadline is far above what the work takes: it says "ends", it times nothing.
#pragma once

#include <chrono>
#include <csignal>
#include <exception>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

// The exit code of Body run in a child process (an exception gives 125), or nothing when the child did not end
// within Deadline (it is killed) or ended by a signal. The child must report through its code: what it asserts
// reaches no test.
inline std::optional<int> ExitCodeWithin(std::chrono::seconds deadline, const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        int code = 125;
        try {
            code = body();
        } catch (const std::exception &) {
        }
        ::_exit(code);
    }
    const auto until = std::chrono::steady_clock::now() + deadline;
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
