// `volley balance` on a small run of the real program, its figures, its replay, and the scene changes
// it passes to the games.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/balance/balance_figures.h"
#include "app/balance/balance_run.h"
#include "app/run_volley.h"
#include "platform/core/log.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte report comparison
// relies on. A file that cannot be opened gives an empty string, so a missing file shows up in the
// caller as a failed parse or search.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa". Text without a match gives 0.
int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class BalanceTest : public ::testing::Test {
  protected:
    // The console level belongs to the whole process and not to one test, so TearDown sets it back
    // to warnings for the tests that follow.
    void SetUp() override { EngineLog::SilenceConsole(); }
    void TearDown() override { EngineLog::SetConsoleLevel(LogType::Warning); }
    // Three quick games of the simple player in three processes of the real program.
    int Balance(const std::string& out, std::string& err) {
        // `out` is a name under the test's own folder, so two calls with different names keep both
        // results for comparison. Fields not set here stay at their defaults.
        BalanceOptions options;
        options.games = 3;
        options.seed = 4;
        options.jobs = 3;
        options.player = "simple";
        options.out = (_root / out).string();
        std::ostringstream errors;
        const int status = RunBalance(options, VOLLEY_EXECUTABLE, errors);
        // Replaces the text of an earlier call, and is set on failure too, so the caller's
        // assertion can print what went wrong.
        err = errors.str();
        return status;
    }
    // Must stay declared before _root: members are initialised in order of declaration, and _root
    // takes its path from this one.
    test_support::TempFolder _temp{"volley-balance"};
    const fs::path _root = _temp.path();
};

TEST_F(BalanceTest, ThreeGamesGiveTheReportAndItsFigures) {
    std::string err;
    ASSERT_EQ(Balance("a", err), 0) << err;
    EXPECT_NE(err.find("3/3 games"), std::string::npos) << "progress bar: " << err;
    // The parse throws on an empty or broken file, which ends the test here and spares it a row of
    // misleading failures below.
    const nlohmann::json report = nlohmann::json::parse(ReadText(_root / "a" / "balance.json"));
    EXPECT_EQ(report.at("games").get<int>(), 3);
    const auto finalRounds = report.at("finalRounds").get<std::vector<int>>();
    ASSERT_EQ(finalRounds.size(), 3u);
    int ended = 0;
    // Sums the games over the kinds of ending. The check below asks for at least 3 and not exactly
    // 3, so a game counted under two kinds would still pass.
    for (const auto& [kind, games] : report.at("endedBy").items()) {
        EXPECT_NE(kind, "unfinished");
        ended += games.get<int>();
    }
    EXPECT_GE(ended, 3) << "every game was ended by something crossing the line";
    const auto& perGame = report.at("perGame");
    for (std::size_t i = 0; i < perGame.size(); ++i) {
        // Game i plays with the base seed plus i, here 4, 5 and 6, and the list keeps that order,
        // so entry i also matches finalRounds[i].
        EXPECT_EQ(perGame[i].at("seed").get<int>(), 4 + static_cast<int>(i));
        EXPECT_EQ(perGame[i].at("finalRound").get<int>(), finalRounds[i]);
        EXPECT_TRUE(perGame[i].at("finished").get<bool>());
    }
    // One summary per round reached, played by every game still going.
    const auto& rounds = report.at("rounds");
    // Fatal on failure, because the lines below read the first entry.
    ASSERT_FALSE(rounds.empty());
    EXPECT_EQ(rounds[0].at("round").get<int>(), 1);
    EXPECT_EQ(rounds[0].at("games").get<int>(), 3);
    EXPECT_EQ(rounds[0].at("fieldHealth")[1].get<double>(), 2.0) << "round 1 holds one block of health 2";
    EXPECT_EQ(rounds[0].at("balls")[1].get<double>(), 1.0);

    for (const std::string& name : BalanceFigureFiles) {
        const std::string svg = ReadText(_root / "a" / name);
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the file begins with the tag, with nothing before it.
        EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u) << name;
        EXPECT_NE(svg.find("font-weight=\"bold\""), std::string::npos) << name << ": a title";
        // The closing tag has a slash after its bracket and is not counted, so 1 means a single
        // root with no drawing nested in it.
        EXPECT_EQ(Count(svg, "<svg"), 1) << name;
        EXPECT_NE(svg.find("</svg>"), std::string::npos) << name;
    }
    const std::string histogram = ReadText(_root / "a" / "final_rounds.svg");
    EXPECT_NE(histogram.find(">final round (span of"), std::string::npos);
    EXPECT_NE(histogram.find(">games</text>"), std::string::npos);
    const std::string health = ReadText(_root / "a" / "health_damage.svg");
    // One run draws two lines in this figure. The comparison of two runs further down therefore
    // expects 2 x 2 = 4.
    EXPECT_EQ(Count(health, "<polyline"), 2) << "field health and damage";
    EXPECT_NE(health.find("health points"), std::string::npos);
    const std::string endedBy = ReadText(_root / "a" / "ended_by.svg");
    // All four kinds need a label, whichever of them ended these three games. The brackets tie
    // each word to the whole text of an element.
    for (const char* kind : {">block<", ">triangle<", ">pickup<", ">bomb<"}) {
        EXPECT_NE(endedBy.find(kind), std::string::npos) << kind;
    }
    const std::string index = ReadText(_root / "a" / "index.html");
    for (const std::string& name : BalanceFigureFiles) {
        EXPECT_NE(index.find("src=\"" + name + "\""), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(_root / "a" / ".work")) << "the games' working folders are removed";

    // The same seeds again: the same report, byte for byte; and both drawn side by side.
    ASSERT_EQ(Balance("b", err), 0) << err;
    EXPECT_EQ(ReadText(_root / "a" / "balance.json"), ReadText(_root / "b" / "balance.json"));
    // Only the two folders to compare and the output folder are set; the number of games, the seed
    // and the player stay at their defaults.
    BalanceOptions compare;
    compare.compare = {(_root / "a").string(), (_root / "b").string()};
    compare.out = (_root / "both").string();
    std::ostringstream errors;
    ASSERT_EQ(RunBalance(compare, VOLLEY_EXECUTABLE, errors), 0) << errors.str();
    const std::string both = ReadText(_root / "both" / "health_damage.svg");
    EXPECT_EQ(Count(both, "<polyline"), 4);
    // Each line's label starts with the name of its run's folder, which tells the two runs apart
    // in one figure.
    EXPECT_NE(both.find(">a: health on the field<"), std::string::npos);
    EXPECT_NE(both.find(">b: damage of the volley<"), std::string::npos);
}

TEST_F(BalanceTest, BadSceneChangesAreRefusedBeforeAnyGame) {
    struct Case {
        const char* set;
        const char* message;
    };
    // One case for each way to go wrong: an unknown component, an unknown field, a word, a
    // fraction or a list where a whole number belongs, and a change without its "=value".
    const Case cases[] = {
        {"Generator._bombSpawnRound=4", "no component type Generator (did you mean ItemsGenerator?)"},
        {"ItemsGenerator._bombPeriod=4", "ItemsGenerator has no field _bombPeriod"},
        {"ItemsGenerator._bombSpawnRound=four", "takes a whole number"},
        {"ItemsGenerator._bombSpawnRound=2.5", "takes a whole number"},
        {"ItemsGenerator._bombSpawnRound", "expected Component.field=value"},
        {"Bomb._power=[1,2]", "takes a whole number"},
    };
    for (const Case& c : cases) {
        // Both ways into the program, a balance run and a single headless game, must refuse the
        // same change with the same message and status 2.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"balance", "--games", "1", "--out", (_root / "x").string(), "--set",
                                       c.set},
              std::vector<std::string>{"--headless", "--seconds", "0", "--set", c.set}}) {
            const test_support::RunResult result = test_support::RunVolley(command);
            EXPECT_EQ(result.status, 2) << c.set;
            EXPECT_NE(result.err.find(c.message), std::string::npos) << c.set << ": " << result.err;
        }
    }
    // The refusal comes early enough that not even the output folder is made.
    EXPECT_FALSE(fs::exists(_root / "x"));
}

TEST_F(BalanceTest, SceneChangesReachTheGame) {
    // Runs one headless game for 0 seconds and returns the types of the items in its report, in
    // report order. `extra` goes at the end of the command line.
    auto firstLine = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> command = {"--headless",
                                            "--seed",
                                            "2",
                                            "--seconds",
                                            "0",
                                            "--report",
                                            "-",
                                            "--data-dir",
                                            (_root / "d").string(),
                                            "--config-dir",
                                            (_root / "c").string()};
        command.insert(command.end(), extra.begin(), extra.end());
        // Both calls use the same data folder, so it is cleared first; otherwise the second game
        // could pick up what the first one saved.
        fs::remove_all(_root / "d");
        const test_support::RunResult result = test_support::RunVolley(command);
        // Not an ASSERT, because those return without a value and cannot be used in a lambda that
        // returns a list.
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> kinds;
        const nlohmann::json report = nlohmann::json::parse(result.out);
        for (const nlohmann::json& item : report.at("items")) {
            kinds.push_back(item.at("type").get<std::string>());
        }
        return kinds;
    };
    // The baseline: with seed 2 and no changes the first line holds one cube, so the extra items
    // below come from the two changes.
    EXPECT_EQ(firstLine({}), (std::vector<std::string>{"Cube"}));
    // Every round is a bomb round and a pickup round: the first line gets both.
    EXPECT_EQ(firstLine({"--set", "ItemsGenerator._bombSpawnRound=1", "--set",
                         "ItemsGenerator._pickupableBallSpawnRound=1"}),
              (std::vector<std::string>{"Cube", "PickupableBall", "Bomb"}));
}

}  // namespace
}  // namespace volley
