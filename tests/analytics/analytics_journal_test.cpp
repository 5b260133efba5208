/*
 * Checks the analytics journal through the file it leaves on disk and the warnings it logs: line
 * format, failed writes, foreign entries in its place, and rotation. The data path, clock,
 * analytics client and rotation limit are shared by the whole process, so the fixture sets them up
 * around each test and works in a temporary folder. The tests that loop over cases delete the data
 * folder first, so that no case sees what an earlier one left. Log subscriptions capture local
 * vectors by reference and are therefore ended before those go out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/analytics.h"
#include "analytics/analytics_consts.h"
#include "platform/core/log.h"
#include "platform/services/analytics_client.h"
#include "platform/services/data_directories.h"
#include "platform/services/date_time.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

class AnalyticsJournalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read before the path is replaced, as TearDown has to put this value back.
        _previousDataPath = Application::persistentDataPath();
        // A folder that does not exist yet: the first call creates it.
        Application::SetPersistentDataPath(_root + "/data");
        // A fixed time makes whole lines comparable. The last part counts steps of 100
        // nanoseconds, so 4071999 appears as the fraction .4071999 in the journal.
        Clock::SetUtcNowOverride([] {
            return DateTime::FromParts({2024, 3, 1, 9, 15, 2, 4071999}, DateTimeKind::Utc);
        });
        AnalyticsClient::Install(nullptr);
    }
    void TearDown() override {
        // Clears the limit a test may have set, also when an assertion ended that test early.
        AnalyticsJournalTestHook::RotateAt(std::nullopt);
        Clock::SetUtcNowOverride(nullptr);
        Application::SetPersistentDataPath(_previousDataPath);
    }

    static std::string Journal() { return Application::persistentDataPath() + "/analytics.jsonl"; }
    // The default argument is evaluated at each call, so it follows the current data path. A file
    // that cannot be opened gives an empty list.
    static std::vector<std::string> JournalLines(const std::string& path = Journal()) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    test_support::TempFolder _temp{"volley-analytics"};
    // Initialized from _temp, so it must stay declared after it: members are constructed in
    // declaration order.
    const std::string _root = _temp.str();
    std::string _previousDataPath;
};

TEST_F(AnalyticsJournalTest, OneObjectPerLineWithKeysInOrder) {
    Analytics::LogEvent("main_menu");
    Analytics::LogEvent(AnalyticsConsts::Event_GameStart, 3);
    Analytics::SetUserProperty(AnalyticsConsts::User_DaysInGame, 12);
    // Names and values are JSON-escaped, so a line break inside them cannot break the line structure.
    AnalyticsClient::Current().LogEvent("say \"hi\"", "text", "two\nlines ü");

    const std::string time = R"("time":"2024-03-01T09:15:02.4071999Z")";
    // These are raw strings: the \n in the last one is a backslash and a letter, as JSON writes a
    // line break, and not a break in the file. The number given as 3 is expected as the text "3"
    // under the parameter "count".
    const std::vector<std::string> expected = {
        "{" + time + R"(,"kind":"event","name":"main_menu"})",
        "{" + time + R"(,"kind":"event","name":"game_start","parameter":"count","value":"3"})",
        "{" + time + R"(,"kind":"user_property","name":"days_in_game","value":"12"})",
        "{" + time + R"(,"kind":"event","name":"say \"hi\"","parameter":"text","value":"two\nlines ü"})",
    };
    EXPECT_EQ(JournalLines(), expected);
}

// A journal that cannot be written is one warning, which says why, and never an error or a throw.
TEST_F(AnalyticsJournalTest, FailedWritesAreOneWarningThatNamesTheReason) {
    struct Case {
        const char* name;
        // Runs after the data folder is removed, so each function has to create the folders it
        // needs itself.
        std::function<void(const std::string& root)> spoil;
        std::string reason;
    };
    const Case cases[] = {
        {"a file where the data folder should be", [](const auto& root) { std::ofstream(root + "/data"); },
         "(Not a directory)"},
        {"a folder in the journal's place that cannot be moved aside",
         [](const auto& root) {
             std::filesystem::create_directories(root + "/data/analytics.jsonl");
             // The inner folder matters: a rename may replace an empty folder, but fails on one
             // that has something in it.
             std::filesystem::create_directories(root + "/data/analytics.jsonl.aside/full");
         },
         "(it is a folder that cannot be moved aside (Directory not empty))"},
        {"a folder in the older journal's place",
         [](const auto& root) {
             // Also creates the data folder, which the file stream on the next line would not do.
             std::filesystem::create_directories(root + "/data/analytics.jsonl.1/full");
             std::ofstream(root + "/data/analytics.jsonl") << std::string(200, 'x') << "\n";
             // The file already holds 201 bytes, past this limit of 100, so the next event has to
             // rotate it and meets the folder in the way.
             AnalyticsJournalTestHook::RotateAt(100);
         },
         "(it cannot be moved to " + _root + "/data/analytics.jsonl.1: Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(_root + "/data");
        // Undoes a limit set by an earlier case, before spoil may set its own.
        AnalyticsJournalTestHook::RotateAt(std::nullopt);
        c.spoil(_root);
        std::vector<std::pair<LogType, std::string>> logged;
        const auto subscription =
            EngineLog::SubscribeThreaded([&logged](const std::string& condition, const std::string&,
                                                   LogType type) { logged.emplace_back(type, condition); });
        EngineLog::SilenceConsole();
        EXPECT_NO_THROW(Analytics::LogEvent("main_menu"));
        // A second failing call of another kind, so that the count below shows the warning is not
        // repeated.
        EXPECT_NO_THROW(Analytics::SetUserProperty("session_count", 1));
        EngineLog::UnsubscribeThreaded(subscription);
        // Restored ahead of the ASSERT below, which leaves the test at once when it fails and
        // would otherwise keep the console silent for later tests.
        EngineLog::SetConsoleLevel(LogType::Warning);

        ASSERT_EQ(logged.size(), 1u);  // told once, not at every event
        EXPECT_EQ(logged[0].first, LogType::Warning);
        EXPECT_EQ(logged[0].second, "Analytics cannot be saved to " + Journal() + " " + c.reason +
                                        ". Play goes on; the next save tries again.");
        // The next case begins a new episode.
        std::filesystem::remove_all(_root + "/data");
        // This write has to succeed: it ends the run of failures, so that the next case's failure
        // is announced again.
        Analytics::LogEvent("works again");
    }
}

// A link (or a second name of another file) planted in the journal's place: the event is not appended
// to what it points at; the link is set aside with one warning and a new journal begins.
TEST_F(AnalyticsJournalTest, SomethingPlantedInTheJournalsPlaceIsSetAside) {
    struct Case {
        const char* name;
        std::function<void(const std::string& place, const std::string& victim)> plant;
        const char* what;
    };
    const Case cases[] = {
        {"symbolic link",
         [](const auto& place, const auto& victim) { std::filesystem::create_symlink(victim, place); },
         "a symbolic link"},
        {"second name of another file",
         [](const auto& place, const auto& victim) { std::filesystem::create_hard_link(victim, place); },
         "a second name of another file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(_root + "/data");
        std::filesystem::create_directories(_root + "/data");
        const std::string victim = _root + "/victim";
        std::filesystem::remove(victim);
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the link is made. A hard link also needs its target to exist.
        std::ofstream(victim) << "not the journal's\n";
        c.plant(Journal(), victim);
        std::vector<std::string> warnings;
        const auto subscription =
            EngineLog::SubscribeThreaded([&warnings](const std::string& condition, const std::string&,
                                                     LogType) { warnings.push_back(condition); });
        EngineLog::SilenceConsole();
        Analytics::LogEvent("main_menu");
        // The second event finds the new journal in place and must add no further warning.
        Analytics::LogEvent("game_over");
        EngineLog::UnsubscribeThreaded(subscription);
        EngineLog::SetConsoleLevel(LogType::Warning);

        EXPECT_EQ(JournalLines(victim), std::vector<std::string>{"not the journal's"});
        // Both events are there, so the one that came upon the planted entry was not lost.
        EXPECT_EQ(JournalLines().size(), 2u);
        // symlink_status looks at the entry itself, whereas a plain exists would follow a symbolic
        // link and report on the victim.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Journal() + ".aside")));
        EXPECT_EQ(warnings, std::vector<std::string>{"The analytics journal " + Journal() + " was " + c.what +
                                                     "; it was moved to " + Journal() +
                                                     ".aside and a new journal begins."});
    }
}

// The journal does not grow without end: past the size it becomes the older journal (one kept), and
// every line is whole in one of the two.
TEST_F(AnalyticsJournalTest, TheJournalRotatesAtItsSizeKeepingOneOlder) {
    // A line here takes 102 or 103 bytes with its line break, so at most three fit into 400 and
    // forty events force many rotations.
    AnalyticsJournalTestHook::RotateAt(400);
    std::vector<std::string> written;
    for (int event = 0; event < 40; ++event) {
        Analytics::LogEvent("event", "count", event);
    }
    const std::uintmax_t size = std::filesystem::file_size(Journal());
    EXPECT_LE(size, 400u);
    EXPECT_LE(std::filesystem::file_size(Journal() + ".1"), 400u);
    EXPECT_FALSE(std::filesystem::exists(Journal() + ".2"));
    // The newest lines, in order, across the older journal and the current one.
    std::vector<std::string> lines = JournalLines(Journal() + ".1");
    const std::vector<std::string> current = JournalLines();
    lines.insert(lines.end(), current.begin(), current.end());
    // Keeps the loop below from passing with nothing to check.
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Counts back from the last event, number 39. With four lines left, the first must be 40 -
        // 4 + 0 = 36 and the last 40 - 4 + 3 = 39, so a gap, a repeat or a swap fails.
        const int event = 40 - static_cast<int>(lines.size()) + static_cast<int>(i);
        // The closing quote and brace are part of the search, so a line cut off at its end does
        // not match.
        EXPECT_NE(lines[i].find(R"("value":")" + std::to_string(event) + R"("})"), std::string::npos)
            << lines[i];
    }
}

}  // namespace
}  // namespace volley
