// The `volley` command line, run in-process with string streams.
#include "app/command_line.h"
#include "app/run_volley.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

const std::string kMinimalScene = VOLLEY_TEST_DIR "/app/scenes/minimal.json";

using Result = test_support::RunResult;

class CommandLineTest : public testing::Test {
  protected:
    void SetUp() override {
        EngineLog::SilenceConsole();
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::temp_directory_path() / ("volley-cli-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override {
        EngineLog::SetConsoleLevel(LogType::Warning);
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    // Runs the small scene of these tests (unless `arguments` name another) with fresh data and config
    // folders, a new pair for every run.
    Result Run(std::vector<std::string> arguments) {
        if (std::find(arguments.begin(), arguments.end(), "--scene") == arguments.end()) {
            arguments.insert(arguments.begin(), {"--scene", kMinimalScene});
        }
        return RunExactly(std::move(arguments));
    }
    Result RunExactly(std::vector<std::string> arguments) {
        ++_runs;
        const fs::path data = _root / ("data" + std::to_string(_runs));
        const fs::path config = _root / ("config" + std::to_string(_runs));
        std::vector<std::string> all = {"--data-dir", data.string(), "--config-dir", config.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test_support::RunVolley(all);
    }
    fs::path Root() const { return _root; }

  private:
    fs::path _root;
    int _runs = 0;
};

TEST_F(CommandLineTest, HeadlessRunReportsItsFrames) {
    struct Case {
        std::vector<std::string> arguments;
        long long frames;
        long long physicsSteps;
    };
    const Case cases[] = {
        {{"--headless", "--seconds", "2", "--report", "-"}, 120, 100},
        {{"--headless", "--seconds", "0", "--report", "-"}, 1, 0},
        {{"--headless", "--report", "-"}, 1, 0},
        {{"--headless", "--seconds", "1", "--frame-time", "0.02", "--report", "-"}, 50, 50},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        const nlohmann::json report = nlohmann::json::parse(result.out);
        EXPECT_EQ(report.at("frames").get<long long>(), c.frames) << result.out;
        EXPECT_EQ(report.at("physicsSteps").get<long long>(), c.physicsSteps) << result.out;
    }
}

TEST_F(CommandLineTest, DefaultSceneRunsHeadless) {
    const Result result = RunExactly({"--headless", "--seed", "5", "--seconds", "2", "--report", "-"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report.at("frames").get<long long>(), 120);
    // A launch waits on the pause panel, with game time frozen, until the player starts.
    EXPECT_EQ(report.at("physicsSteps").get<long long>(), 0);
    EXPECT_EQ(report.at("round").get<int>(), 1);
}

TEST_F(CommandLineTest, ReportToAFileAndAnUnwritableReport) {
    const fs::path file = Root() / "report.json";
    Result result = Run({"--headless", "--seconds", "1", "--report", file.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.empty());
    std::ifstream stream(file);
    EXPECT_EQ(nlohmann::json::parse(stream).at("frames").get<long long>(), 60);

    result = Run({"--headless", "--report", (Root() / "no" / "such" / "folder" / "r.json").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write the report"), std::string::npos) << result.err;
}

TEST_F(CommandLineTest, HelpListsEveryOption) {
    const Result result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* option : {"--headless", "--seed", "--data-dir", "--config-dir", "--scene", "--seconds",
                               "--frame-time", "--report", "--help"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option << " missing from:\n" << result.out;
    }
}

TEST_F(CommandLineTest, BadArgumentsExitWithStatusTwoAndAMessage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--bogus"},
        {"--headless", "--seconds", "-1"},
        {"--headless", "--seconds", "soon"},
        {"--headless", "--frame-time", "0"},
        {"--headless", "--frame-time", "-0.5"},
        {"--headless", "--seed", "abc"},
        {"--headless", "--seed", "-3"},
        {"--headless", "--seconds"},
        {"--headless", "stray"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const Result result = Run(arguments);
        std::string shown;
        for (const std::string& argument : arguments) {
            shown += argument + " ";
        }
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_NE(result.err.find("volley: "), std::string::npos) << shown << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << shown;
    }
}

TEST_F(CommandLineTest, BadSceneExitsWithTheLoadersMessage) {
    const fs::path scene = Root() / "broken.json";
    {
        std::ofstream file(scene);
        file << "{\"objects\": [{\"name\": \"Game\", \"components\": [{\"type\": \"NoSuchComponent\"}]}]}";
    }
    Result result = Run({"--headless", "--scene", scene.string(), "--report", "-"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(scene.string() + ": at /objects/0/components/0/type, object /Game, field type"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(result.out.empty());

    result = Run({"--headless", "--scene", (Root() / "missing.json").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("missing.json"), std::string::npos) << result.err;
}

TEST_F(CommandLineTest, FaultsOfTheGamesOwnSceneExitWithTheirPlace) {
    std::ifstream original(VOLLEY_SOURCE_DIR "/app/scenes/main.json");
    const std::string text((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string copy = text;
        const std::size_t at = copy.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? copy : copy.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        std::string mention;
    };
    const Case cases[] = {
        {replaced("\"_gameProgress\": \"/Game/Progress\"", "\"_gameProgress\": null"),
         "object /Game/Logic, field _gameProgress: is not set"},
        {replaced("\"size\": [\n            0.9", "\"size\": [\n            0"), "needs a size above 0"},
        {replaced("\"size\": [\n            0.9", "\"size\": [\n            1e309"), "1e309"},
    };
    for (const Case& c : cases) {
        const fs::path scene = Root() / "main.json";
        std::ofstream(scene, std::ios::trunc) << c.text;
        const Result result = Run({"--headless", "--scene", scene.string()});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(scene.string() + ": at "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.mention), std::string::npos) << result.err;
    }
}

TEST_F(CommandLineTest, SameSeedAndArgumentsGiveTheSameReport) {
    const std::vector<std::string> arguments = {"--headless", "--seed",   "1234", "--seconds",
                                                "3",          "--report", "-"};
    const Result first = Run(arguments);
    const Result second = Run(arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
}

}  // namespace
}  // namespace volley
