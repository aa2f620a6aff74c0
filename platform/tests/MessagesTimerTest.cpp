#include "platform/Messages.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace plat;

namespace {

class Receiver : public QObject {
public:
    struct Got {
        unsigned msg;
        std::intptr_t w, l;
    };
    std::vector<Got> got;

protected:
    bool event(QEvent *e) override
    {
        if (auto *m = dynamic_cast<WindowMessage *>(e)) {
            got.push_back({m->message(), m->wParam, m->lParam});
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(PostedMessages, ArriveLaterWithTheirNumberAndParameters)
{
    Receiver r;
    ASSERT_TRUE(postMessage(&r, 0xAE6A, -1, 0));
    ASSERT_TRUE(postMessage(&r, 0xAE6F, 7, 9));
    EXPECT_TRUE(r.got.empty()); // posted, never sent
    QCoreApplication::sendPostedEvents(&r);
    ASSERT_EQ(r.got.size(), 2u);
    EXPECT_EQ(r.got[0].msg, 0xAE6Au);
    EXPECT_EQ(r.got[0].w, -1);
    EXPECT_EQ(r.got[1].msg, 0xAE6Fu);
    EXPECT_EQ(r.got[1].l, 9);
}

TEST(PostedMessages, NeverReachAnObjectThatIsGone)
{
    auto r = std::make_unique<Receiver>();
    QPointer<QObject> target(r.get());
    ASSERT_TRUE(postMessage(target, 0xAE66, 1, 1));
    r.reset(); // deleted with its message pending
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(postMessage(target, 0xAE66, 1, 1));
    EXPECT_FALSE(postMessage(nullptr, 0xAE66));
    Receiver alive;
    EXPECT_FALSE(postMessage(&alive, 10)); // below Qt's user range
}

TEST(PostedMessages, AsMessageMatchesOnlyItsOwnNumber)
{
    WindowMessage m(1198, 3, 4);
    EXPECT_NE(asMessage(&m, 1198), nullptr);
    EXPECT_EQ(asMessage(&m, 1199), nullptr);
    QEvent plain(static_cast<QEvent::Type>(1198));
    EXPECT_EQ(asMessage(&plain, 1198), nullptr);
}

TEST(Timer, RunsOnlyWhenEnabledWithAnIntervalAndAHandler)
{
    Timer t;
    EXPECT_TRUE(t.enabled());
    EXPECT_EQ(t.interval(), 1000);
    EXPECT_FALSE(t.running()); // no handler yet
    int ticks = 0;
    t.setOnTimer([&] { ++ticks; });
    EXPECT_TRUE(t.running());
    t.setInterval(0);
    EXPECT_FALSE(t.running()); // interval 0 never fires
    t.setInterval(5);
    EXPECT_TRUE(t.running());
    t.setEnabled(false);
    EXPECT_FALSE(t.running());
    t.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 20000));
}

TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt)
{
    // On the driver's clock: a busy machine's late event loop moves real time on between two calls, the driver's
    // clock only as the test says.
    TimerDriver &driver = services().Get<TimerDriver>();
    driver.SetManual(true);
    Timer t;
    t.setInterval(120);
    int ticks = 0;
    t.setOnTimer([&] { ++ticks; });
    // Re-enabling every 30 ms would postpone a restarted timer forever; ours fires on time.
    for (int i = 0; i < 4; ++i) {
        t.setEnabled(true);
        driver.Advance(30);
    }
    EXPECT_EQ(ticks, 1);

    // Changing the interval does restart it: kept busy that way, it never fires.
    ticks = 0;
    for (int i = 0; i < 14; ++i) {
        t.setInterval(t.interval() == 120 ? 121 : 120);
        driver.Advance(30);
    }
    EXPECT_EQ(ticks, 0);
}

TEST(Timer, AManualDriverFiresTimersOnlyAsItIsAdvanced)
{
    TimerDriver &driver = services().Get<TimerDriver>();
    driver.SetManual(true);
    Timer slow, fast;
    std::vector<std::string> fired;
    slow.setInterval(100);
    fast.setInterval(30);
    slow.setOnTimer([&] { fired.push_back("slow@" + std::to_string(driver.Now())); });
    fast.setOnTimer([&] {
        fired.push_back("fast@" + std::to_string(driver.Now()));
        if (driver.Now() >= 60)
            fast.setEnabled(false);
    });
    QTest::qWait(150); // real time does not move a manual timer
    EXPECT_TRUE(fired.empty());
    driver.Advance(99);
    EXPECT_EQ(fired, (std::vector<std::string>{"fast@30", "fast@60"}));
    EXPECT_FALSE(fast.running());
    // Changing the interval restarts the wait from the driver's present time.
    slow.setInterval(50);
    driver.Advance(49);
    EXPECT_EQ(fired.size(), 2u);
    driver.Advance(1);
    EXPECT_EQ(fired.back(), "slow@149");
}

TEST(Timer, AManualDriverForgetsTimersThatAreGone)
{
    TimerDriver &driver = services().Get<TimerDriver>();
    driver.SetManual(true);
    int ticks = 0;
    {
        Timer t;
        t.setInterval(10);
        t.setOnTimer([&] { ++ticks; });
    }
    driver.Advance(100);
    EXPECT_EQ(ticks, 0);
}
