// The planning autoplayer against the simple one on the shipped scene, through the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_volley.h"
#include "platform/core/log.h"
#include "save/save_commands.h"
#include "support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

nlohmann::json Play(const std::vector<std::string>& arguments) {
    const test_support::TempFolder root("volley-planner");
    std::vector<std::string> all = {"--headless",   "--autoplay",
                                    "--report",     "-",
                                    "--data-dir",   (root / "data").string(),
                                    "--config-dir", (root / "config").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const test_support::RunResult result = test_support::RunVolley(all);
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

TEST(PlanningPlayer, OutlastsTheSimplePlayerOnFixedSeeds) {
    EngineLog::SilenceConsole();
    int simpleTotal = 0, plannedTotal = 0;
    for (const char* seed : {"3", "5", "11"}) {
        const nlohmann::json simple = Play({"--player", "simple", "--seed", seed, "--games", "1"});
        // The round is the simple player's full score only if its game really ended.
        ASSERT_TRUE(simple.at("isGameOver").get<bool>()) << seed;
        const int simpleRounds = simple.at("round").get<int>();
        // The planner's first game, played until it ends or has lasted three times as long.
        const nlohmann::json planned = Play({"--player", "planner", "--seed", seed, "--games", "1",
                                             "--rounds", std::to_string(3 * simpleRounds)});
        const int plannedRounds = planned.at("round").get<int>();
        EXPECT_GT(plannedRounds, simpleRounds) << "seed " << seed;
        simpleTotal += simpleRounds;
        plannedTotal += plannedRounds;
    }
    // Each seed needs only a longer game; twice the length is asked of the sum, where one weak
    // seed can be made up for.
    EXPECT_GE(plannedTotal, 2 * simpleTotal);
    EngineLog::SetConsoleLevel(LogType::Warning);
}

// A save can hold any ball count: the planner plays each of these games on bounded work (it once
// allocated a ball for every one of the count and aborted) and says once that it does. With launches a
// frame apart, the volley of 260 balls ends, so that the planner plans more than one volley.
TEST(PlanningPlayer, PlansVolleysOfAnyBallCountOnBoundedWork) {
    struct Case {
        const char* balls;
        std::vector<std::string> length;
    };
    for (const Case& c : {Case{"2147483647", {"--seconds", "2"}}, Case{"100000000", {"--seconds", "2"}},
                          Case{"260", {"--rounds", "2"}}}) {
        const test_support::TempFolder root("volley-planner-balls");
        fs::create_directories(root / "data");
        {
            std::istringstream record(std::string("{\"Round\":3,\"BestRound\":3,\"BallsCount\":") + c.balls +
                                      ",\"IsGameOver\":false}");
            std::ofstream save(root / "data/ProgressData@", std::ios::binary);
            std::ostringstream err;
            ASSERT_EQ(SaveEncodeCommand(record, save, err), 0) << err.str();
        }
        testing::LogCapture log;
        std::vector<std::string> arguments = {"--headless",   "--autoplay",
                                              "--player",     "planner",
                                              "--seed",       "1",
                                              "--set",        "BallsSpawner._deltaTimeSpawn=0.001",
                                              "--report",     "-",
                                              "--data-dir",   (root / "data").string(),
                                              "--config-dir", (root / "config").string()};
        arguments.insert(arguments.end(), c.length.begin(), c.length.end());
        const test_support::RunResult result = test_support::RunVolley(arguments);
        ASSERT_EQ(result.status, 0) << c.balls << ": " << result.err;
        const nlohmann::json report = nlohmann::json::parse(result.out);
        EXPECT_EQ(std::to_string(report.at("ballsCount").get<long long>()), c.balls);
        EXPECT_EQ(log.Take(LogType::Warning, "The planner plans a volley of " + std::string(c.balls) +
                                                 " balls on its first 256")
                      .size(),
                  1u)
            << c.balls;
    }
}

}  // namespace
}  // namespace volley
