/*
 * Checks the journal file that analytics calls leave in the data folder: its exact lines, and what
 * happens when it cannot be written. With null installed as the client, the calls end up in
 * analytics.jsonl, which JournalLines reads back. Each test gets its own temporary folder and a
 * frozen clock, so whole lines can be compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/analytics.h"
#include "analytics/analytics_consts.h"
#include "platform/core/log.h"
#include "platform/services/analytics_client.h"
#include "platform/services/data_directories.h"
#include "platform/services/date_time.h"

namespace volley {
namespace {

class AnalyticsJournalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "volley-analytics-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer rather
        // than a constant.
        _root = ::mkdtemp(pattern.data());
        // The data path is shared by the whole process, so TearDown puts this one back for the
        // tests that follow.
        _previousDataPath = Application::persistentDataPath();
        // A folder that does not exist yet: the first call creates it.
        Application::SetPersistentDataPath(_root + "/data");
        Clock::SetUtcNowOverride([] {
            // The last number supplies the seven digits after the seconds, as in 09:15:02.4071999.
            return DateTime::FromParts({2024, 3, 1, 9, 15, 2, 4071999}, DateTimeKind::Utc);
        });
        AnalyticsClient::Install(nullptr);
    }
    void TearDown() override {
        Clock::SetUtcNowOverride(nullptr);
        Application::SetPersistentDataPath(_previousDataPath);
        std::error_code ignored;
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(_root, ignored);
    }

    static std::vector<std::string> JournalLines() {
        // A file that cannot be opened gives an empty list, so the comparison in the test fails
        // rather than this reader.
        std::ifstream in(Application::persistentDataPath() + "/analytics.jsonl", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::string _root;
    std::string _previousDataPath;
};

TEST_F(AnalyticsJournalTest, OneObjectPerLineWithKeysInOrder) {
    Analytics::LogEvent("main_menu");
    Analytics::LogEvent(AnalyticsConsts::Event_GameStart, 3);
    Analytics::SetUserProperty(AnalyticsConsts::User_DaysInGame, 12);
    // Names and values are JSON-escaped, so a line break inside them cannot break the line structure.
    AnalyticsClient::Current().LogEvent("say \"hi\"", "text", "two\nlines ü");

    // In these raw strings a backslash stays a backslash, so \n below is the two characters
    // written in the file, not a line break.
    const std::string time = R"("time":"2024-03-01T09:15:02.4071999Z")";
    const std::vector<std::string> expected = {
        "{" + time + R"(,"kind":"event","name":"main_menu"})",
        "{" + time + R"(,"kind":"event","name":"game_start","parameter":"count","value":"3"})",
        "{" + time + R"(,"kind":"user_property","name":"days_in_game","value":"12"})",
        "{" + time + R"(,"kind":"event","name":"say \"hi\"","parameter":"text","value":"two\nlines ü"})",
    };
    EXPECT_EQ(JournalLines(), expected);
}

TEST_F(AnalyticsJournalTest, FailedWritesAreOneWarningNotAnError) {
    // The temporary stream creates the file and closes it at once. A folder of the same name can
    // then not be created, so the writes fail whatever rights the test runs with.
    std::ofstream(_root + "/data");  // a file where the data folder should be
    std::vector<std::pair<LogType, std::string>> logged;
    const auto subscription =
        EngineLog::SubscribeThreaded([&logged](const std::string& condition, const std::string&,
                                               LogType type) { logged.emplace_back(type, condition); });
    EngineLog::SilenceConsole();
    EXPECT_NO_THROW(Analytics::LogEvent("main_menu"));
    EXPECT_NO_THROW(Analytics::SetUserProperty("session_count", 1));
    // Ends the subscription before the checks, because ASSERT_EQ can leave the test early while
    // the callback still refers to the local list.
    EngineLog::UnsubscribeThreaded(subscription);
    EngineLog::SetConsoleLevel(LogType::Warning);

    ASSERT_EQ(logged.size(), 1u);  // told once, not at every event
    for (const auto& [type, text] : logged) {
        EXPECT_EQ(type, LogType::Warning);
        EXPECT_NE(text.find("analytics.jsonl"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace volley
