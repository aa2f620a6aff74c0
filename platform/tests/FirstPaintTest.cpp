#include "platform/FirstPaint.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A start-up benchmark learns from the window's report when the window was first painted and when the program
// first rested for 200 ms after it (the time until a key is taken), through the pipe it names.
TEST(FirstPaintReport, TellsThePaintThenWhenTheEventLoopFirstRestedAfterIt)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    ::setenv("PM_FIRST_PAINT_FD", std::to_string(fds[1]).c_str(), 1);
    plat::InstallFirstPaintReport(plat::services());
    ::unsetenv("PM_FIRST_PAINT_FD");

    const auto shown = std::chrono::steady_clock::now();
    QWidget window;
    window.resize(200, 100);
    plat::ReportFirstPaint(window);
    window.show();

    // A real event loop, which blocks when it has nothing to do, as the program's does.
    std::string got;
    QEventLoop loop;
    QSocketNotifier readable(fds[0], QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        char buffer[64];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
        if (got.size() >= 1 + sizeof(std::int64_t) + 1)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only a broken report waits this long
    loop.exec();
    const auto ended = std::chrono::steady_clock::now();
    ::close(fds[0]);
    ::close(fds[1]);

    ASSERT_EQ(got.size(), 1 + 1 + sizeof(std::int64_t)) << got;
    EXPECT_EQ(got[0], 'P');
    EXPECT_EQ(got[1], 'I');
    std::int64_t ns = 0;
    std::memcpy(&ns, got.data() + 2, sizeof ns);
    const std::chrono::steady_clock::time_point rested{std::chrono::nanoseconds(ns)};
    EXPECT_GE(rested, shown);
    EXPECT_LE(rested + std::chrono::milliseconds(200), ended); // the rest lasted 200 ms before it was told
}

} // namespace
