// The planning autoplayer against the simple one on the shipped scene, through the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run_volley.h"
#include "platform/core/log.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

// Plays one seeded game with each autoplayer and compares how many rounds they last. Play starts
// from an empty folder, removes it afterwards and returns the report, so no saved data passes from
// one game to the next. The test uses the simple player's result to set the length of the
// planner's game.
nlohmann::json Play(const std::vector<std::string>& arguments) {
    const fs::path root = fs::temp_directory_path() / ("volley-planner-" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::vector<std::string> all = {"--headless",   "--autoplay",
                                    "--report",     "-",
                                    "--data-dir",   (root / "data").string(),
                                    "--config-dir", (root / "config").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const test_support::RunResult result = test_support::RunVolley(all);
    fs::remove_all(root);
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

}  // namespace
}  // namespace volley
