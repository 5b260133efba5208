#include "diagnostics/manual_reset_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace volley {
namespace {

using namespace std::chrono_literals;

TEST(ManualResetEventTest, StaysSetUntilResetAndTimesOutWhenNotSet) {
    ManualResetEvent event(true);
    EXPECT_TRUE(event.WaitFor(0ms));
    EXPECT_TRUE(event.WaitFor(0ms)) << "waiting does not reset it";
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(5ms));
    event.Set();
    event.Set();
    EXPECT_TRUE(event.WaitFor(0ms));
}

TEST(ManualResetEventTest, EverySetAfterAResetWakesTheWaiter) {
    // Ping-pong between a waiter and several setters: a wake-up that is lost makes a wait time out (and
    // the test fail), and a release left over from an earlier round makes a wait return while unset.
    constexpr int Rounds = 5'000;
    ManualResetEvent event(false);
    std::atomic<int> round{0};
    std::atomic<bool> done{false};
    std::jthread setters[3];
    for (std::jthread& setter : setters) {
        setter = std::jthread([&] {
            int seen = 0;
            while (!done.load()) {
                if (const int now = round.load(); now != seen) {
                    seen = now;
                    event.Set();
                }
                std::this_thread::yield();
            }
        });
    }
    for (int i = 1; i <= Rounds; ++i) {
        event.Reset();
        round.store(i);
        ASSERT_TRUE(event.WaitFor(10s)) << "round " << i;
    }
    done.store(true);
}

}  // namespace
}  // namespace volley
