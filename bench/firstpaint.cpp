// firstpaint: the time from a program's start to its first painted window, then to the first time its event loop
// rests for 200 ms, the longest stall of its GUI thread after the paint, and its memory: the peak resident size by
// the first paint and the resident size a second after it, for several programs run in turn. Each program is
// started with a fresh copy of its settings folder as its home (HOME, XDG_CONFIG_HOME and XDG_DATA_HOME inside it),
// the write end of a pipe named by PM_FIRST_PAINT_FD (the programs write "P" to it once their main window is first
// painted, then "I" and the steady clock's time when their event loop first rested for 200 ms:
// platform/FirstPaint.h), and is watched for 3 s from the paint, then ended. A program whose loop never rests for
// 200 ms in those 3 s (a camera whose frames wake it) has no rest; its other figures count. The stall is the longest
// time in those 3 s that the GUI thread's event loop did not look for events, as bench/stallwatch.cpp reports it
// when PM_STALLWATCH names that library (it is then loaded into every program with LD_PRELOAD); a key pressed then
// waits at least that long. The programs take turns in every round, the order of each round shuffled, so that a change
// of the machine's load falls on all of them. Prints each run, then per program the median and range, and per
// program after the first the median and range of the round-by-round ratio to the first one (its time / the
// first's time, below 1: faster).
// Nothing beyond the C and C++ libraries, so its own start costs nothing of ours.
//   firstpaint ROUNDS NAME SETTINGS PROGRAM [ARGS...] -- NAME SETTINGS PROGRAM [ARGS...] [-- ...]
// SETTINGS is a folder copied for each run ("-": an empty one, a first start).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Side {
    std::string name, settings;
    std::vector<std::string> args;
    std::vector<double> seconds, idle, stall, megabytes, after;
    int restless = 0; // runs without a rest of 200 ms in the watch
};

struct Run {
    double seconds = 0, idle = -1, stall = 0, megabytes = 0, after = 0; // idle < 0: no rest in the watch
    bool ok = false;
};

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kWatch{3};

// The longest of the stalls in the log (bench/stallwatch.cpp: "from to" in the steady clock's nanoseconds) within
// [from, to], in seconds.
double longestStall(const fs::path &log, Clock::time_point from, Clock::time_point to)
{
    const auto ns = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    std::ifstream in(log);
    long long begun = 0, ended = 0, longest = 0;
    while (in >> begun >> ended)
        longest = std::max(longest, std::min<long long>(ended, ns(to)) - std::max<long long>(begun, ns(from)));
    return static_cast<double>(longest) * 1e-9;
}

// A field of /proc/PID/status in MB ("VmHWM", "VmRSS"), 0 when unknown.
double statusMegabytes(pid_t pid, const std::string &field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    return 0;
}

// Reads n bytes from fd within the deadline.
bool readWithin(int fd, char *bytes, std::size_t n, std::chrono::steady_clock::time_point deadline)
{
    while (n > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1)
            return false;
        const ssize_t got = read(fd, bytes, n);
        if (got <= 0)
            return false;
        bytes += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Reads the program's "I" and the time of its rest until the deadline; false if it did not come.
bool readRest(int fd, Clock::time_point deadline, Clock::time_point start, double &idle)
{
    char message[1 + sizeof(std::int64_t)] = {};
    if (!readWithin(fd, message, sizeof message, deadline) || message[0] != 'I')
        return false;
    std::int64_t ns = 0;
    std::memcpy(&ns, message + 1, sizeof ns);
    const Clock::time_point rested{std::chrono::nanoseconds(ns)};
    idle = std::chrono::duration<double>(rested - start).count();
    return true;
}

Run runOnce(const Side &side, const fs::path &home)
{
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home, ec);
    if (side.settings != "-")
        fs::copy(side.settings, home, fs::copy_options::recursive, ec);
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return {};
    const char *stallwatch = std::getenv("PM_STALLWATCH");
    const fs::path stalls = home.string() + ".stalls";
    fs::remove(stalls, ec);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        const std::string h = home.string();
        setenv("HOME", h.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
        setenv("PM_FIRST_PAINT_FD", std::to_string(pipefd[1]).c_str(), 1);
        if (stallwatch && *stallwatch) {
            setenv("LD_PRELOAD", stallwatch, 1);
            setenv("PM_STALL_LOG", stalls.c_str(), 1);
            setenv("PM_STALL_PID", std::to_string(getpid()).c_str(), 1);
        }
        std::vector<char *> argv;
        for (const std::string &a : side.args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    Run run;
    char mark = 0;
    if (readWithin(pipefd[0], &mark, 1, start + std::chrono::seconds(60)) && mark == 'P') {
        const auto painted = Clock::now();
        run.seconds = std::chrono::duration<double>(painted - start).count();
        run.megabytes = statusMegabytes(pid, "VmHWM");
        // The rest if it comes within the first second, the memory a second after the paint, the rest if it comes
        // later in the watch, and the stalls of the whole watch.
        const auto second = painted + std::chrono::seconds(1);
        const bool rested = readRest(pipefd[0], second, start, run.idle);
        std::this_thread::sleep_until(second);
        run.after = statusMegabytes(pid, "VmRSS");
        if (!rested)
            readRest(pipefd[0], painted + kWatch, start, run.idle);
        std::this_thread::sleep_until(painted + kWatch);
        run.ok = run.after > 0 && kill(pid, 0) == 0;
        if (stallwatch && *stallwatch)
            run.stall = longestStall(stalls, painted, painted + kWatch);
    }
    close(pipefd[0]);
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void summary(const char *what, const std::vector<double> &v, const char *unit)
{
    std::printf("  %s %.3f%s (%.3f to %.3f)", what, median(v), unit, *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: firstpaint ROUNDS NAME SETTINGS PROGRAM [ARGS...] [-- NAME SETTINGS PROGRAM...]\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    std::vector<Side> sides(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            sides.emplace_back();
            continue;
        }
        Side &s = sides.back();
        if (s.name.empty())
            s.name = argv[i];
        else if (s.settings.empty())
            s.settings = argv[i];
        else
            s.args.push_back(argv[i]);
    }
    for (const Side &s : sides)
        if (s.args.empty()) {
            std::fprintf(stderr, "firstpaint: %s names no program\n", s.name.c_str());
            return 2;
        }
    const fs::path home = fs::temp_directory_path() / ("firstpaint-" + std::to_string(getpid()));
    std::mt19937 shuffle(12345);
    std::vector<std::size_t> order(sides.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (std::size_t i : order) {
            Side &s = sides[i];
            const Run r = runOnce(s, home);
            if (!r.ok) {
                std::fprintf(stderr, "firstpaint: %s showed no painted window or ended within 3 s of it\n",
                             s.name.c_str());
                return 1;
            }
            s.seconds.push_back(r.seconds);
            s.idle.push_back(r.idle);
            s.stall.push_back(r.stall);
            s.megabytes.push_back(r.megabytes);
            s.after.push_back(r.after);
            s.restless += r.idle < 0;
            std::printf("round %d %s paint %.3f s idle %.3f s stall %.3f s peak %.1f MB, a second later %.1f MB\n",
                        round + 1, s.name.c_str(), r.seconds, r.idle, r.stall, r.megabytes, r.after);
            std::fflush(stdout);
        }
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::remove(home.string() + ".stalls", ec);
    const bool stalls = std::getenv("PM_STALLWATCH") && *std::getenv("PM_STALLWATCH");
    for (const Side &s : sides) {
        std::printf("%s:", s.name.c_str());
        summary("time", s.seconds, " s");
        std::vector<double> rests;
        std::copy_if(s.idle.begin(), s.idle.end(), std::back_inserter(rests), [](double t) { return t >= 0; });
        if (rests.empty())
            std::printf("  first rest of 200 ms: none within 3 s of the paint");
        else
            summary("first rest of 200 ms", rests, " s");
        if (s.restless > 0 && !rests.empty())
            std::printf(" (none within 3 s in %d of %d runs)", s.restless, rounds);
        if (stalls)
            summary("longest stall after the paint", s.stall, " s");
        summary("peak", s.megabytes, " MB");
        summary("a second after the paint", s.after, " MB");
        std::printf("\n");
    }
    const Side &base = sides.front();
    for (std::size_t i = 1; i < sides.size(); ++i) {
        std::vector<double> times, idle, memory, after;
        for (int r = 0; r < rounds; ++r) {
            times.push_back(sides[i].seconds[r] / base.seconds[r]);
            if (sides[i].idle[r] >= 0 && base.idle[r] >= 0)
                idle.push_back(sides[i].idle[r] / base.idle[r]);
            memory.push_back(sides[i].megabytes[r] / base.megabytes[r]);
            after.push_back(sides[i].after[r] / base.after[r]);
        }
        std::printf("%s / %s:", sides[i].name.c_str(), base.name.c_str());
        summary("time", times, "");
        if (idle.empty())
            std::printf("  first rest: none");
        else
            summary("first rest", idle, "");
        summary("memory", memory, "");
        summary("a second after", after, "");
        std::printf("\n");
    }
    return 0;
}
