// stallwatch: a library that bench/firstpaint loads into each program it times (LD_PRELOAD) to see how long the
// GUI thread's event loop went without looking for events. The loop looks for them in GLib's poll (Qt's event loop
// on this system is GLib's); every other wait of the GUI thread (a reply of the X server, a socket, a lock) keeps
// it from them as work does. Each time GLib's poll is called on the GUI thread (the process's first thread) more
// than 1 ms after its last call returned, the two times (the steady clock's nanoseconds) are appended to the file
// named by PM_STALL_LOG as "from to", one pair a line: a key pressed at "from" waits until "to" at least. Only the
// process PM_STALL_PID writes (not the programs it starts, which inherit LD_PRELOAD). Nothing beyond the C library,
// so that it adds nothing to the program's start.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Poll = int (*)(pollfd *, nfds_t, int);

std::int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t); // std::chrono::steady_clock's clock on Linux
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// What the watch keeps between two polls. A library slipped into another program's process has no services object
// to keep it in: this one record is the whole of its state, for that one process.
struct Watch {
    void *glibBase = nullptr; // the loaded GLib, once seen
    int logFd = -2;           // -2: not opened yet, -1: no log asked for
    std::int64_t lastReturn = 0;
};

Watch &watch()
{
    static Watch state; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): see Watch
    return state;
}

bool calledFromGlib(void *caller)
{
    Watch &w = watch();
    Dl_info info{};
    if (!dladdr(caller, &info) || !info.dli_fname)
        return false;
    if (w.glibBase)
        return info.dli_fbase == w.glibBase;
    if (strstr(info.dli_fname, "libglib-2.0")) {
        w.glibBase = info.dli_fbase;
        return true;
    }
    return false;
}

void note(std::int64_t from, std::int64_t to)
{
    Watch &w = watch();
    if (w.logFd == -2) {
        const char *path = std::getenv("PM_STALL_LOG");
        const char *pid = std::getenv("PM_STALL_PID");
        const bool watched = path && *path && pid && std::atol(pid) == getpid();
        w.logFd = watched ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    if (w.logFd < 0)
        return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%lld %lld\n", static_cast<long long>(from),
                                static_cast<long long>(to));
    if (n > 0 && write(w.logFd, line, static_cast<std::size_t>(n)) < 0)
        w.logFd = -1;
}

} // namespace

extern "C" int poll(pollfd *fds, nfds_t count, int timeout)
{
    static const Poll real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    const bool loop = syscall(SYS_gettid) == getpid() && calledFromGlib(__builtin_return_address(0));
    if (loop) {
        const std::int64_t now = nowNs();
        const std::int64_t last = watch().lastReturn;
        if (last != 0 && now - last > 1000000)
            note(last, now);
    }
    const int result = real(fds, count, timeout);
    if (loop)
        watch().lastReturn = nowNs();
    return result;
}
