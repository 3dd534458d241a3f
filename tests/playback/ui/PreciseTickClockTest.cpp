#include "playback/PreciseTickClock.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace orvante {
namespace {

using namespace std::chrono_literals;

// The clock ticks on a thread of its own, with no event loop running anywhere: it never wakes
// before the time it was armed for, fires once per arming, a disarmed clock stays quiet and
// arming again replaces the wake-up.
TEST(PreciseTickClockTest, FiresOnItsOwnThreadNeverEarlyAndOncePerArming) {
    PreciseTickClock clock;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<double> lateness;
    std::vector<std::thread::id> threads;
    double due = 0.0;
    clock.setCallback([&] {
        const std::lock_guard guard(lock);
        lateness.push_back(clock.nowMs() - due);
        threads.push_back(std::this_thread::get_id());
        if (lateness.size() < 12) {
            // Fractional intervals, chained from the previous due time.
            due += 7.3;
            clock.armAt(due);
        }
        changed.notify_all();
    });
    {
        std::unique_lock guard(lock);
        due = clock.nowMs() + 5.5;
        clock.armAt(due);
        // This thread waits without running any event loop.
        ASSERT_TRUE(changed.wait_for(guard, 5s, [&] { return lateness.size() == 12; }));
    }
    for (const double late : lateness)
        EXPECT_GE(late, -0.1);
    for (const std::thread::id thread : threads)
        EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_FALSE(clock.isArmed());

    int fired = 0;
    clock.setCallback([&] {
        const std::lock_guard guard(lock);
        ++fired;
    });
    clock.armAt(clock.nowMs() + 5.0);
    clock.disarm();
    std::this_thread::sleep_for(30ms);
    {
        const std::lock_guard guard(lock);
        EXPECT_EQ(fired, 0);
    }
    // Armed far ahead, then again soon: the soon one fires, and only it.
    clock.armAt(clock.nowMs() + 60000.0);
    clock.armAt(clock.nowMs() + 5.0);
    for (int i = 0; i < 500 && clock.isArmed(); ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(30ms);
    const std::lock_guard guard(lock);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(clock.isArmed());
}

} // namespace
} // namespace orvante
