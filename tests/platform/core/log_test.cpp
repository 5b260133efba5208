/*
 * Tests how log messages travel from the calling code to subscribers and to the console.
 * Subscribers store what they receive in local variables, and the tests compare it once the
 * logging threads are joined or the logging call has returned, so delivery must be finished by
 * then. Subscriptions and the console level are shared by the whole process: a test has to remove
 * its subscriptions before the locals they capture go out of scope, and the fixture sets the
 * console level around each test.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace volley {
namespace {

class EngineLogTest : public testing::Test {
  protected:
    void SetUp() override { EngineLog::SilenceConsole(); }
    void TearDown() override { EngineLog::SetConsoleLevel(LogType::Warning); }
};

TEST_F(EngineLogTest, ThreadedCallbackSeesEveryMessageOfEveryThread) {
    constexpr int kThreads = 6;
    constexpr int kMessages = 500;
    std::mutex mutex;
    std::vector<std::string> seen;
    std::vector<LogType> types;
    const EngineLog::SubscriptionId id =
        EngineLog::SubscribeThreaded([&](const std::string& condition, const std::string&, LogType type) {
            // Six threads log at once, so the callback may run on several of them together and
            // both vectors need the lock.
            std::lock_guard lock(mutex);
            seen.push_back(condition);
            types.push_back(type);
        });

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i) {
                Debug::Log("t" + std::to_string(t) + " m" + std::to_string(i));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Logged after the joins, so these two are the last entries, which the checks on types rely
    // on. In all there are 6 x 500 + 2 = 3002 messages.
    Debug::LogWarning("warning");
    Debug::LogError("error");
    EngineLog::UnsubscribeThreaded(id);

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kMessages + 2));
    // Each thread's messages arrive in the order that thread logged them.
    for (int t = 0; t < kThreads; ++t) {
        int next = 0;
        // Messages of different threads may be mixed in any way, so the prefix picks out one
        // thread's own before their order is checked.
        const std::string prefix = "t" + std::to_string(t) + " m";
        for (const std::string& message : seen) {
            if (message.starts_with(prefix)) {
                EXPECT_EQ(message, prefix + std::to_string(next));
                ++next;
            }
        }
        EXPECT_EQ(next, kMessages);
    }
    EXPECT_EQ(types[types.size() - 2], LogType::Warning);
    EXPECT_EQ(types.back(), LogType::Error);
}

TEST_F(EngineLogTest, NoCallAfterUnsubscribeReturns) {
    std::atomic<bool> unsubscribed{false};
    std::atomic<int> callsBefore{0};
    std::atomic<int> callsAfter{0};
    const EngineLog::SubscriptionId id =
        EngineLog::SubscribeThreaded([&](const std::string&, const std::string&, LogType) {
            (unsubscribed.load() ? callsAfter : callsBefore).fetch_add(1);
        });
    int stayingCalls = 0;
    std::mutex stayingMutex;
    // This second subscriber proves that logging goes on after the first is gone; without it, a
    // logger that had fallen silent would pass.
    const EngineLog::SubscriptionId staying =
        EngineLog::SubscribeThreaded([&](const std::string&, const std::string&, LogType) {
            std::lock_guard lock(stayingMutex);
            ++stayingCalls;
        });

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                Debug::Log("busy");
            }
        });
    }
    // Waits for 200 calls so that the unsubscribe falls in the middle of traffic from four
    // threads.
    while (callsBefore.load() < 200) {
        std::this_thread::yield();
    }
    EngineLog::UnsubscribeThreaded(id);
    unsubscribed.store(true);
    {
        // Keep logging for a while after the unsubscribe.
        int start = 0;
        {
            std::lock_guard lock(stayingMutex);
            start = stayingCalls;
        }
        for (;;) {
            // The lock lasts for one turn of the loop, so the callback can take it between turns
            // and raise the count.
            std::lock_guard lock(stayingMutex);
            if (stayingCalls > start + 200) {
                break;
            }
        }
    }
    stop.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }
    EngineLog::UnsubscribeThreaded(staying);
    EngineLog::UnsubscribeThreaded(id);  // a second time: nothing

    EXPECT_EQ(callsAfter.load(), 0);
    EXPECT_GE(callsBefore.load(), 200);
}

TEST_F(EngineLogTest, ExceptionsAndAssertionsCarryAStack) {
    std::string stack;
    LogType type = LogType::Log;
    const EngineLog::SubscriptionId id =
        EngineLog::SubscribeThreaded([&](const std::string&, const std::string& trace, LogType t) {
            stack = trace;
            type = t;
        });
    // The callback has run by the time the call returns, so this thread reads type and stack
    // straight away and without a lock.
    Debug::LogException("boom");
    EXPECT_EQ(type, LogType::Exception);
    EXPECT_FALSE(stack.empty());
    Debug::LogException("boom", "given stack");
    EXPECT_EQ(stack, "given stack");
    Debug::Log("plain");
    EXPECT_EQ(type, LogType::Log);
    EXPECT_TRUE(stack.empty());
    EngineLog::UnsubscribeThreaded(id);
}

// What a player should act on reaches the console and the log; a note for the log's reader reaches the
// log alone; the log's word about its own file reaches the console alone.
TEST_F(EngineLogTest, EachMessageReachesTheConsoleTheLogOrBoth) {
    struct Case {
        const char* name;
        std::function<void()> log;
        const char* console;
        const char* subscriber;
    };
    const Case cases[] = {
        {"warning", [] { Debug::LogWarning("cannot be saved"); }, "[Warning] cannot be saved\n",
         "Warning: cannot be saved"},
        {"quiet warning", [] { Debug::LogQuietWarning("no record yet"); }, "", "Warning: no record yet"},
        {"console line", [] { EngineLog::ConsoleLine(LogType::Warning, "the log file moved"); },
         "[Warning] the log file moved\n", ""},
        {"plain message, below the console's level", [] { Debug::Log("noted"); }, "", "Log: noted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string received;
        const EngineLog::SubscriptionId id =
            EngineLog::SubscribeThreaded([&](const std::string& text, const std::string&, LogType type) {
                // Appends rather than assigns, so a message delivered twice would show.
                received += std::string(LogTypeName(type)) + ": " + text;
            });
        // Lifts the fixture's silence for this one call. At Warning a plain message stays off the
        // console but still reaches the subscriber.
        EngineLog::SetConsoleLevel(LogType::Warning);
        ::testing::internal::CaptureStderr();
        c.log();
        const std::string console = ::testing::internal::GetCapturedStderr();
        EngineLog::SilenceConsole();
        EngineLog::UnsubscribeThreaded(id);
        EXPECT_EQ(console, c.console);
        EXPECT_EQ(received, c.subscriber);
    }
}

}  // namespace
}  // namespace volley
