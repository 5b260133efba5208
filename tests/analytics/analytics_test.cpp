/*
 * Tests the analytics calls at two depths by recording what comes out. Some tests swap in
 * recording back ends and check that each gets the same call with its value still typed; others
 * keep the default back ends and record what the client receives, where values have become text.
 * Both kinds of recorder write Call records, so one comparison covers receiver, operation, name,
 * parameter and value. The last test pins down the event and property names themselves.
 */
#include "analytics/analytics.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_consts.h"
#include "analytics/analytics_testing.h"
#include "platform/core/assert.h"
#include "platform/services/analytics_client.h"

namespace volley {
namespace {

// One call as a back end or a client saw it.
struct Call {
    // "A", "B" or "client"; the fan-out table leaves it empty and the test fills it in for each
    // back end.
    std::string who;
    std::string operation;  // "event" or "user_property"
    std::string name;
    // Absent and empty are different: no value means that no parameter was passed, while "" is a
    // parameter whose name is empty.
    std::optional<std::string> property;
    // Keeps the type, so the number 3 and the text "3" do not compare equal. That is how the tests
    // tell what a back end gets from what the client gets.
    std::optional<AnalyticsValue> value;
    bool operator==(const Call&) const = default;
};

// GoogleTest uses this operator to describe a Call when a comparison fails, for example as: A
// event tap [x] = 5 (int).
std::ostream& operator<<(std::ostream& out, const Call& c) {
    out << c.who << " " << c.operation << " " << c.name;
    if (c.property) {
        out << " [" << *c.property << "]";
    }
    if (c.value) {
        // The type is printed because 3 and "3" would otherwise look the same in a failure
        // message.
        out << " = " << ToText(*c.value) << (c.value->index() == 0 ? " (int)" : " (string)");
    }
    return out;
}

// Appends to a list that belongs to the test, so several back ends can share it and the order
// between them becomes visible. The list must outlive each call made to the back end.
class RecordingBackEnd : public IAnalytics {
  public:
    RecordingBackEnd(std::string who, std::vector<Call>& calls) : _who(std::move(who)), _calls(calls) {}
    void LogEvent(const std::string& name) override { _calls.push_back({_who, "event", name, {}, {}}); }
    void LogEvent(const std::string& name, const std::string& property,
                  const AnalyticsValue& value) override {
        _calls.push_back({_who, "event", name, property, value});
    }
    void SetUserProperty(const std::string& property, const AnalyticsValue& value) override {
        _calls.push_back({_who, "user_property", property, {}, value});
    }

  private:
    std::string _who;
    std::vector<Call>& _calls;
};

// Receives values as strings already, so a recorded value here holds the text kind of
// AnalyticsValue, never the number.
class RecordingClient : public IAnalyticsClient {
  public:
    explicit RecordingClient(std::vector<Call>& calls) : _calls(calls) {}
    void LogEvent(const std::string& name) override { _calls.push_back({"client", "event", name, {}, {}}); }
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override {
        _calls.push_back({"client", "event", name, parameter, value});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        _calls.push_back({"client", "user_property", name, {}, value});
    }

  private:
    std::vector<Call>& _calls;
};

class AnalyticsTest : public ::testing::Test {
  protected:
    // The default back ends pass their calls on to the installed client, so what they send lands
    // in _calls.
    void SetUp() override { AnalyticsClient::Install(std::make_shared<RecordingClient>(_calls)); }
    void TearDown() override {
        // Back ends and client are shared by the whole process; without this, a test that replaced
        // them would change the tests after it.
        AnalyticsTesting::RestoreBackEnds();
        AnalyticsClient::Install(nullptr);
    }
    std::vector<Call> _calls;
};

// One table row: a label for failure messages, the call to make, and the record it should leave.
// The call is a function so that the test can clear the list before running it.
struct FanOutCase {
    const char* what;
    std::function<void()> call;
    // What one back end receives; every back end receives the same, in array order.
    Call expected;
};

// Both back ends write to one list, so finding A and then B for each row proves the fan-out and
// its order together. In the second row the value 5 is passed without a parameter name and must
// vanish; in the third the name is empty and both must arrive.
TEST_F(AnalyticsTest, EveryCallReachesEachBackEndInOrder) {
    const FanOutCase cases[] = {
        {"no parameters", [] { Analytics::LogEvent("main_menu"); }, {"", "event", "main_menu", {}, {}}},
        {"absent parameter name drops the value",
         [] { Analytics::LogEvent("tap", std::nullopt, 5); },
         {"", "event", "tap", {}, {}}},
        {"empty parameter name is still a parameter",
         [] { Analytics::LogEvent("tap", "", 5); },
         {"", "event", "tap", "", 5}},
        {"event constant",
         [] { Analytics::LogEvent(AnalyticsConsts::Event_GameStart, 3); },
         {"", "event", "game_start", "count", 3}},
        {"text value",
         [] { Analytics::LogEvent("fail", "reason", std::string("bomb")); },
         {"", "event", "fail", "reason", std::string("bomb")}},
        {"user property",
         [] { Analytics::SetUserProperty(AnalyticsConsts::User_DaysInGame, 12); },
         {"", "user_property", "days_in_game", {}, 12}},
    };
    std::vector<Call> seen;
    AnalyticsTesting::SetBackEnds(
        {std::make_shared<RecordingBackEnd>("A", seen), std::make_shared<RecordingBackEnd>("B", seen)});
    for (const FanOutCase& c : cases) {
        seen.clear();
        c.call();
        // The two expected records differ only in the receiver, so they are copied from the row
        // and then labelled.
        Call a = c.expected, b = c.expected;
        a.who = "A";
        b.who = "B";
        EXPECT_EQ(seen, (std::vector<Call>{a, b})) << c.what;
    }
    EXPECT_TRUE(_calls.empty()) << "the replaced back ends are not called";
}

// No back ends are set here, so the default ones run and the client shows the end result. Numbers
// arrive as decimal text; INT_MIN is included because its positive counterpart does not fit in an
// int. Text must keep its outer spaces and its non-ASCII letters.
TEST_F(AnalyticsTest, ServiceHandsTheClientTextValues) {
    const FanOutCase cases[] = {
        {"name alone", [] { Analytics::LogEvent("main_menu"); }, {"client", "event", "main_menu", {}, {}}},
        {"dropped value",
         [] { Analytics::LogEvent("tap", std::nullopt, 5); },
         {"client", "event", "tap", {}, {}}},
        {"game start",
         [] { Analytics::LogEvent(AnalyticsConsts::Event_GameStart, 3); },
         {"client", "event", "game_start", "count", std::string("3")}},
        {"negative",
         [] { Analytics::LogEvent("game_over", "round", -42); },
         {"client", "event", "game_over", "round", std::string("-42")}},
        {"smallest int",
         [] { Analytics::LogEvent("game_over", "round", INT_MIN); },
         {"client", "event", "game_over", "round", std::string("-2147483648")}},
        {"text unchanged",
         [] { Analytics::LogEvent("fail", "reason", std::string(" Größe 07 ")); },
         {"client", "event", "fail", "reason", std::string(" Größe 07 ")}},
        {"days in game",
         [] { Analytics::SetUserProperty("days_in_game", 12); },
         {"client", "user_property", "days_in_game", {}, std::string("12")}},
        {"date text",
         [] { Analytics::SetUserProperty("reg_day", std::string("03/01/2024 09:15:02")); },
         {"client", "user_property", "reg_day", {}, std::string("03/01/2024 09:15:02")}},
    };
    for (const FanOutCase& c : cases) {
        _calls.clear();
        c.call();
        // Comparing with a list of one also catches a call that reaches the client twice.
        EXPECT_EQ(_calls, std::vector<Call>{c.expected}) << c.what;
    }
}

// The recording client is still installed, so an empty list shows that these calls reach it only
// by way of the back ends.
TEST_F(AnalyticsTest, NoBackEndsMeansNothingIsSent) {
    AnalyticsTesting::SetBackEnds({});
    Analytics::LogEvent("main_menu");
    Analytics::LogEvent("tap", "x", 1);
    Analytics::LogEvent(AnalyticsConsts::Event_GameStart, 3);
    Analytics::SetUserProperty("session_count", 3);
    EXPECT_TRUE(_calls.empty());
}

TEST(AnalyticsConstsTest, Vocabulary) {
    using C = AnalyticsConsts;
    // Several constants share an event name and differ only in the parameter, such as "fail" with
    // level, reason and time_spent, so each name is checked together with its parameter.
    const std::pair<const AnalyticsEvent&, std::pair<const char*, const char*>> events[] = {
        {C::Event_GameStart, {"game_start", "count"}},
        {C::Event_LevelStart, {"level_start", "level"}},
        {C::Event_LevelCompleteLevel, {"level_complete", "level"}},
        {C::Event_LevelCompleteTimeSpent, {"level_complete", "time_spent"}},
        {C::Event_FailLevel, {"fail", "level"}},
        {C::Event_FailReason, {"fail", "reason"}},
        {C::Event_FailTimeSpent, {"fail", "time_spent"}},
        {C::Event_LevelRestart, {"restart", "level"}},
    };
    for (const auto& [event, expected] : events) {
        EXPECT_EQ(event.Name(), expected.first);
        EXPECT_EQ(event.Property(), expected.second);
    }
    EXPECT_EQ(C::Event_MainMenu, "main_menu");
    EXPECT_EQ(C::User_LastLevel, "last_level");
    EXPECT_EQ(C::User_SessionCount, "session_count");
    EXPECT_EQ(C::User_CurrentSoftCurrency, "current_soft");
    EXPECT_EQ(C::User_RegistrationDay, "reg_day");
    EXPECT_EQ(C::User_DaysInGame, "days_in_game");
}

}  // namespace
}  // namespace volley
