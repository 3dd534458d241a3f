#include "playback/PreciseTickClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace orvante {
namespace {

// The clock never wakes before the time it was armed for (it re-arms itself when its timer
// comes a fraction early), fires once per arming, and a disarmed clock stays quiet.
TEST(PreciseTickClockTest, FiresNeverEarlyAndOncePerArming) {
    PreciseTickClock clock;
    std::vector<double> lateness;
    std::vector<double> dues;
    double due = 0.0;
    QEventLoop loop;
    clock.setCallback([&] {
        lateness.push_back(clock.nowMs() - due);
        if (lateness.size() == 12) {
            loop.quit();
            return;
        }
        // Fractional intervals, chained from the previous due time.
        due += 7.3;
        dues.push_back(due);
        clock.armAt(due);
    });
    due = clock.nowMs() + 5.5;
    clock.armAt(due);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(lateness.size(), 12u);
    for (const double late : lateness) {
        EXPECT_GE(late, -0.1);
    }
    EXPECT_FALSE(clock.isArmed());

    int fired = 0;
    clock.setCallback([&] { ++fired; });
    clock.armAt(clock.nowMs() + 5.0);
    clock.disarm();
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(fired, 0);
}

} // namespace
} // namespace orvante
