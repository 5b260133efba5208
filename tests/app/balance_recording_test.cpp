// `volley balance --record`: every game's recording replays to the game the report shows, with the run's
// scene changes inside it, and a run cut into shards gives the same report and recordings as one run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/balance/child_process.h"
#include "app/replay/recording_format.h"
#include "app/run_volley.h"
#include "platform/core/log.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that cannot be opened reads as empty text, which json::parse rejects with an exception,
// so a report that was not written fails the test that asks for it.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The real program, in a process of its own (the games' recordings name its build).
int Volley(std::vector<std::string> arguments, std::string& err) {
    // RunAndCapture takes the program's path and a whole argument list, so the path is also put in
    // front as argument 0. What the program prints on standard output is dropped here; callers get
    // the exit status and the error text.
    arguments.insert(arguments.begin(), VOLLEY_EXECUTABLE);
    std::string out;
    return RunAndCapture(VOLLEY_EXECUTABLE, arguments, out, err);
}

// GoogleTest builds a new fixture for each test, so the two tests write to separate folders.
class BalanceRecordingTest : public ::testing::Test {
  protected:
    // The console level is set through static calls and outlasts the fixture, hence the reset to
    // warnings in TearDown.
    void SetUp() override { EngineLog::SilenceConsole(); }
    void TearDown() override { EngineLog::SetConsoleLevel(LogType::Warning); }
    test_support::TempFolder _temp{"volley-balance-recording"};
    // Declared after _temp because members are initialised in that order and this one reads the
    // path from it.
    const fs::path _root = _temp.path();
};

// Games are recorded by the real program and then replayed through RunVolley. The replay's end is
// compared with the report's entry for that game, not with fixed numbers, so the check holds both
// for a game over and for a game cut off by the round limit.
TEST_F(BalanceRecordingTest, EveryRecordedGameReplaysToItsFinalRound) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::vector<std::string>> pointSets;  // the scene changes of each point's games
    };
    // The number of entries in pointSets also tells the loop which folder layout to expect: one
    // for a plain run, two for the sweep. Within an entry the change from --set comes before the
    // swept value, and the order counts because the lists are compared whole.
    const Case cases[] = {
        {"the simple player to its game over, with a scene change",
         {"--player", "simple", "--games", "2", "--set", "ItemsGenerator._bombSpawnRound=2"},
         {{"ItemsGenerator._bombSpawnRound=2"}}},
        {"the planner to the round limit, at both points of a sweep and with a change of the run",
         {"--games", "1", "--round-limit", "14", "--set", "ItemsGenerator._bombSpawnRound=2", "--sweep",
          "ItemsGenerator._triangleSpawnRound=1;3"},
         {{"ItemsGenerator._bombSpawnRound=2", "ItemsGenerator._triangleSpawnRound=1"},
          {"ItemsGenerator._bombSpawnRound=2", "ItemsGenerator._triangleSpawnRound=3"}}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, 0 and then 1, keeps the recordings of one run out of the other's
        // pages.
        const fs::path out = _root / std::to_string(run++);
        std::vector<std::string> command = {"balance", "--record", "--seed", "6", "--out", out.string()};
        command.insert(command.end(), c.options.begin(), c.options.end());
        std::string err;
        ASSERT_EQ(Volley(command, err), 0) << err;
        for (std::size_t p = 0; p < c.pointSets.size(); ++p) {
            // A plain run writes its report straight into the output folder, while a sweep writes
            // one for each point, here points/0 and points/1.
            const fs::path page = c.pointSets.size() == 1 ? out : out / "points" / std::to_string(p);
            const json report = json::parse(ReadBytes(page / "balance.json"));
            const std::string index = ReadBytes(page / "index.html");
            for (const json& game : report.at("perGame")) {
                // The name is built from the seed in the report and is relative to the page: seed
                // 6 gives replays/seed-6.vrec. The same text must appear in the page's link and in
                // the replay command it shows.
                const std::string file =
                    "replays/seed-" + std::to_string(game.at("seed").get<int>()) + ".vrec";
                SCOPED_TRACE(page / file);
                EXPECT_NE(index.find("<a href=\"" + file + "\">"), std::string::npos) << index;
                EXPECT_NE(index.find(" --replay " + file + "</code>"), std::string::npos) << index;

                EXPECT_EQ(ParseRecording(ReadBytes(page / file)).header.sceneOverrides, c.pointSets[p]);
                // No --set is passed here, so the scene changes can reach the replay only through
                // the recording. The report goes to standard output because of the "-".
                const test_support::RunResult replay = test_support::RunVolley(
                    {"--headless", "--replay", (page / file).string(), "--report", "-"});
                ASSERT_EQ(replay.status, 0) << replay.err;
                const json end = json::parse(replay.out);
                EXPECT_EQ(end.at("round"), game.at("finalRound"));
                EXPECT_EQ(end.at("isGameOver"), game.at("finished"));
            }
        }
    }
}

TEST_F(BalanceRecordingTest, ShardsAndTheirMergeGiveTheReportAndRecordingsOfOneRun) {
    // Both ways of running get this same list. Three games in shards of 2 make shards of 2 and 1
    // games at each point, so the two points give four shards, numbered 0 to 3.
    const std::vector<std::string> games = {"--record",
                                            "--games",
                                            "3",
                                            "--shard-size",
                                            "2",
                                            "--seed",
                                            "2",
                                            "--player",
                                            "simple",
                                            "--sweep",
                                            "ItemsGenerator._bombSpawnRound=2;4"};
    std::string err;
    std::vector<std::string> whole = {"balance", "--out", (_root / "whole").string()};
    whole.insert(whole.end(), games.begin(), games.end());
    ASSERT_EQ(Volley(whole, err), 0) << err;

    const fs::path shared = _root / "shared";
    std::vector<std::string> plan = {"balance", "plan", "--out", shared.string()};
    plan.insert(plan.end(), games.begin(), games.end());
    ASSERT_EQ(Volley(plan, err), 0) << err;
    // The shards are played out of order, so a merge that relied on the order in which results
    // were written would show up as a difference below.
    for (const char* shard : {"3", "0", "2", "1"}) {
        ASSERT_EQ(Volley({"balance", "run", shared.string(), "--shard", shard}, err), 0) << err;
    }
    ASSERT_EQ(Volley({"balance", "merge", shared.string()}, err), 0) << err;

    for (const char* point : {"0", "1"}) {
        const fs::path folder = fs::path("points") / point;
        for (const char* file : {"index.html", "balance.json"}) {
            EXPECT_EQ(ReadBytes(shared / folder / file), ReadBytes(_root / "whole" / folder / file))
                << folder / file;
        }
        // Three games from seed 2 take the seeds 2, 3 and 4, the same ones at both points.
        for (const char* seed : {"2", "3", "4"}) {
            const fs::path file = folder / "replays" / ("seed-" + std::string(seed) + ".vrec");
            // Recordings are parsed and compared by their inputs and frame counts, while the
            // reports above are compared byte for byte.
            const Recording one = ParseRecording(ReadBytes(_root / "whole" / file));
            const Recording other = ParseRecording(ReadBytes(shared / file));
            EXPECT_TRUE(one.complete) << file;
            EXPECT_EQ(one.frames, other.frames) << file << ": the same inputs, frame by frame";
            EXPECT_EQ(one.frameCount, other.frameCount) << file;
        }
    }
    EXPECT_EQ(ReadBytes(shared / "index.html"), ReadBytes(_root / "whole" / "index.html"));
}

}  // namespace
}  // namespace volley
