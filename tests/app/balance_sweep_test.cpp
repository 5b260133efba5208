// Sweeps, and plans that several machines share: the grid of points, shards played again or at once
// giving the same bytes, the merge naming what it could not take, plans and options refused as outside
// input. The games are played by processes of the real program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/balance/balance_plan.h"
#include "app/balance/child_process.h"
#include "app/balance/slurm_submit.h"
#include "app/run_volley.h"
#include "platform/core/log.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// A missing file gives empty text instead of an error, so tests that compare two files need to
// know that at least one of them has content.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream is a temporary that is closed at the end of the statement, so the text is in the file
// before the next command starts. The parent folder must already exist.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

struct Ran {
    int status = -1;
    std::string out, err;
};

// The real program, in a process of its own.
Ran Volley(const std::vector<std::string>& arguments) {
    // The argument list starts with the program's own path, as a process expects for argument 0.
    std::vector<std::string> all = {VOLLEY_EXECUTABLE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    Ran ran;
    ran.status = RunAndCapture(VOLLEY_EXECUTABLE, all, ran.out, ran.err);
    return ran;
}

// Tests start the real program through Volley or StartChild where games are played, and mostly use
// RunVolley for commands that just read or refuse a plan.
class BalanceSweepTest : public ::testing::Test {
  protected:
    void SetUp() override { EngineLog::SilenceConsole(); }
    void TearDown() override { EngineLog::SetConsoleLevel(LogType::Warning); }
    // A plan of quick games of the planning player.
    fs::path Plan(const std::string& name, int games, int shardSize,
                  const std::vector<std::string>& extra = {}, const std::string& roundLimit = "12") {
        // The extra options go last, after the fixed ones. With seed 5 fixed, two plans made with
        // the same arguments ask for the same games.
        std::vector<std::string> command = {"balance",       "plan",
                                            "--games",       std::to_string(games),
                                            "--shard-size",  std::to_string(shardSize),
                                            "--round-limit", roundLimit,
                                            "--seed",        "5",
                                            "--out",         (_root / name).string()};
        command.insert(command.end(), extra.begin(), extra.end());
        const Ran ran = Volley(command);
        // An ASSERT cannot be used in a function that returns a value, so a failed plan is noted
        // here and the calling test still goes on with the folder's path.
        EXPECT_EQ(ran.status, 0) << ran.err;
        return _root / name;
    }
    test_support::TempFolder _temp{"volley-sweep"};
    // Initialised from _temp, so it has to stay below it.
    const fs::path _root = _temp.path();
};

TEST_F(BalanceSweepTest, EveryPointIsTheRunOfItsSettings) {
    // Shared by the sweep and the single run, so that the two differ in nothing but how the field
    // gets its value.
    const std::vector<std::string> common = {"--games",  "2",      "--seed",        "3",
                                             "--player", "simple", "--round-limit", "15"};
    auto run = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> command = {"balance"};
        command.insert(command.end(), common.begin(), common.end());
        command.insert(command.end(), extra.begin(), extra.end());
        command.insert(command.end(), {"--out", (_root / out).string()});
        const Ran ran = Volley(command);
        // This ASSERT leaves the lambda, not the test: after a failed run the checks below still
        // execute.
        ASSERT_EQ(ran.status, 0) << ran.err;
    };
    // The values 3 and 5 become points 0 and 1 in the order given, which is why points/1 is set
    // against the run with 5.
    run({"--sweep", "ItemsGenerator._bombSpawnRound=3;5"}, "sweep");
    run({"--set", "ItemsGenerator._bombSpawnRound=5"}, "five");
    // The point's report is the run of its --set, byte for byte: the same seeds, the same changes.
    EXPECT_EQ(ReadText(_root / "sweep" / "points" / "1" / "balance.json"),
              ReadText(_root / "five" / "balance.json"));

    const ordered_json summary = ordered_json::parse(ReadText(_root / "sweep" / "balance.json"));
    // The comparison is of text, which works because ordered_json keeps the keys in the order of
    // the file. The values stay strings, as they were typed.
    EXPECT_EQ(summary.at("sweep").dump(),
              R"([{"field":"ItemsGenerator._bombSpawnRound","values":["3","5"]}])");
    // The size must be certain before the lines below index the array: on a const json value, an
    // index past the end is undefined behaviour.
    ASSERT_EQ(summary.at("points").size(), 2u);
    EXPECT_EQ(summary["points"][0].at("label"), "ItemsGenerator._bombSpawnRound=3");
    EXPECT_EQ(summary["points"][1].at("folder"), "points/1");
    // The summary repeats each point's final round figures, and they have to agree with the
    // separate run of the same setting.
    EXPECT_EQ(summary["points"][1].at("finalRound"),
              ordered_json::parse(ReadText(_root / "five" / "balance.json")).at("finalRound"));
    const std::string figure = ReadText(_root / "sweep" / "sweep.svg");
    // One outer element and one nested element for each of the two charts make 3.
    EXPECT_EQ(Count(figure, "<svg"), 3) << "two charts in one figure";
    EXPECT_NE(figure.find(">median final round<"), std::string::npos);
    EXPECT_NE(figure.find(">best final round<"), std::string::npos);
    EXPECT_NE(figure.find(">ItemsGenerator._bombSpawnRound<"), std::string::npos)
        << "the swept field names the axis";
    const std::string index = ReadText(_root / "sweep" / "index.html");
    // The paths are relative to the sweep's folder, so the page finds its figures and the points'
    // pages wherever the folder is moved.
    for (const char* part :
         {"src=\"sweep.svg\"", "href=\"points/0/index.html\"", "src=\"points/1/balls.svg\""}) {
        EXPECT_NE(index.find(part), std::string::npos) << part;
    }
    EXPECT_TRUE(fs::exists(_root / "sweep" / "points" / "0" / "final_rounds.svg"));
}

TEST_F(BalanceSweepTest, PlanHoldsTheGridTheShardsAndWhatPlaysThem) {
    // Two sweeps of two values each make 2 x 2 = 4 points, and --set applies to all of them
    // without adding any.
    const fs::path plan =
        Plan("grid", 5, 2,
             {"--sweep", "ItemsGenerator._bombSpawnRound=3;5", "--sweep",
              "ItemsGenerator._offsetLocalPosition=[0,0,9];[0,0,8]", "--set", "Bomb._power=2"});
    const ordered_json json = ordered_json::parse(ReadText(plan / "plan.json"));
    EXPECT_EQ(json.at("volley"), VolleyVersion());
    // The plan stores an absolute, normalised path, so a shard started from another working
    // directory still finds the same program.
    EXPECT_EQ(json.at("executable"), fs::absolute(VOLLEY_EXECUTABLE).lexically_normal().string());
    EXPECT_EQ(fs::path(json.at("scene").get<std::string>()).filename(), "main.json");
    std::vector<std::string> labels, hashes;
    for (const ordered_json& point : json.at("points")) {
        labels.push_back(point.at("label"));
        hashes.push_back(point.at("sceneHash"));
    }
    // The first sweep changes slowest; the vectors keep their commas.
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "ItemsGenerator._bombSpawnRound=3, ItemsGenerator._offsetLocalPosition=[0,0,9]",
                          "ItemsGenerator._bombSpawnRound=3, ItemsGenerator._offsetLocalPosition=[0,0,8]",
                          "ItemsGenerator._bombSpawnRound=5, ItemsGenerator._offsetLocalPosition=[0,0,9]",
                          "ItemsGenerator._bombSpawnRound=5, ItemsGenerator._offsetLocalPosition=[0,0,8]"}));
    // std::unique drops only neighbouring duplicates, so the hashes are sorted first; it returns
    // the end when nothing was dropped. The labels are left unsorted because their order is part
    // of what is tested.
    std::sort(hashes.begin(), hashes.end());
    EXPECT_EQ(std::unique(hashes.begin(), hashes.end()), hashes.end()) << "every point plays its own scene";
    // 5 games in shards of 2: 2, 2 and 1 at every point.
    ASSERT_EQ(json.at("shards").size(), 12u);
    // Each point has three shards, so shards 3 to 5 belong to point 1. Its games are split as 0-1,
    // 2-3 and 4, which makes shard 5 the single game 4.
    EXPECT_EQ(json["shards"][5].dump(), R"({"point":1,"firstGame":4,"games":1})");
    // Asking for the status of a plan that nobody has started is not an error: it exits with 0 and
    // lists all twelve shards as one range.
    const Ran status = Volley({"balance", "status", plan.string()});
    EXPECT_EQ(status.status, 0) << status.err;
    EXPECT_NE(status.out.find("12 shards (4 points x 5 games, 2 a shard)\ndone: 0\n"), std::string::npos)
        << status.out;
    EXPECT_NE(status.out.find("not started: 12 (0-11)"), std::string::npos) << status.out;
}

TEST_F(BalanceSweepTest, BadSweepsAreRefusedBeforeAnyGame) {
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    // The cases cover the shape of the option, the type of a value, unknown components, and a
    // field given twice, whether by two sweeps or by a sweep and a --set.
    const Case cases[] = {
        {{"--sweep", "ItemsGenerator._bombSpawnRound=3;;5"}, "an empty value"},
        {{"--sweep", "ItemsGenerator._bombSpawnRound=3;"}, "an empty value"},
        {{"--sweep", "ItemsGenerator._bombSpawnRound=3;3"}, "the value 3 comes twice"},
        {{"--sweep", "ItemsGenerator._bombSpawnRound=3;2.5"}, "takes a whole number, not 2.5"},
        {{"--sweep", "ItemsGenerator._offsetLocalPosition=[0,0,9];[0,9]"}, "takes a list of 3"},
        {{"--sweep", "Generator._bombSpawnRound=3"}, "no component type Generator"},
        {{"--sweep", "ItemsGenerator._bombSpawnRound"}, "expected Component.field=value;value;..."},
        {{"--sweep", "ItemsGenerator._bombSpawnRound=3;4", "--sweep", "ItemsGenerator._bombSpawnRound=5"},
         "the field is swept twice"},
        {{"--sweep", "ItemsGenerator._bombSpawnRound=3;4", "--set", "ItemsGenerator._bombSpawnRound=5"},
         "the field is also swept"},
    };
    for (const Case& c : cases) {
        // The empty command stands for plain "balance", which would play at once; "plan" would
        // just write the plan. Both must refuse the same options with the same message.
        for (const char* command : {"", "plan"}) {
            std::vector<std::string> arguments = {"balance"};
            if (*command != '\0') {
                arguments.push_back(command);
            }
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.insert(arguments.end(), {"--out", (_root / "x").string()});
            const test_support::RunResult result = test_support::RunVolley(arguments);
            // Status 2 is what these tests expect for refused input, while a merge with missing
            // shards and a stopped shard end with 1.
            EXPECT_EQ(result.status, 2) << c.options.back();
            EXPECT_NE(result.err.find(c.message), std::string::npos)
                << c.options.back() << ": " << result.err;
        }
    }
    // One folder name serves all the cases, so this single check shows that none of the refused
    // commands got as far as creating its output.
    EXPECT_FALSE(fs::exists(_root / "x"));
}

TEST_F(BalanceSweepTest, AShardGivesTheSameBytesAgainAndOnTwoProcessesAtOnce) {
    // Three games in shards of 3 give a single shard, so every process below competes for the same
    // result file.
    const fs::path plan = Plan("p", 3, 3);
    // The copy holds plan.json and nothing else, which has to be enough to play a shard in another
    // folder.
    fs::create_directories(_root / "copy");
    fs::copy_file(plan / "plan.json", _root / "copy" / "plan.json");
    const Ran first = Volley({"balance", "run", plan.string(), "--shard", "0", "--jobs", "2"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("shard 0: 3/3 games"), std::string::npos) << "a line a game off a terminal";
    const std::string once = ReadText(plan / "shards" / "0.json");
    // Without this check the comparisons below could pass on two missing files, since ReadText
    // gives empty text for both.
    ASSERT_FALSE(once.empty());

    // Two processes on the same folder and one on a copy of the plan, all at once.
    std::vector<pid_t> running;
    // The number of children started so far names the log, giving log0, log1 and log2, so the
    // processes do not write over each other's output.
    for (const fs::path& folder : {plan, plan, _root / "copy"}) {
        std::string error;
        const ChildProcess child =
            StartChild(VOLLEY_EXECUTABLE,
                       {VOLLEY_EXECUTABLE, "balance", "run", folder.string(), "--shard", "0", "--jobs", "2"},
                       (_root / ("log" + std::to_string(running.size()))).string(), error);
        ASSERT_GT(child.pid, 0) << error;
        running.push_back(child.pid);
    }
    for (std::size_t i = 0; i < running.size(); ++i) {
        int status = -1;
        // The children may end in any order, so the returned id is looked up among those started
        // instead of being matched to position i.
        const pid_t pid = WaitForChild(status);
        EXPECT_NE(std::find(running.begin(), running.end(), pid), running.end());
        EXPECT_EQ(status, 0);
    }
    // The two processes sharing the folder must leave the bytes of the first run, although that
    // run used the same two jobs without any competition.
    EXPECT_EQ(ReadText(plan / "shards" / "0.json"), once);
    EXPECT_EQ(ReadText(_root / "copy" / "shards" / "0.json"), once);
    for (const fs::directory_entry& entry : fs::directory_iterator(plan / "shards")) {
        EXPECT_EQ(entry.path().filename(), "0.json") << "no markers or parts are left";
    }
}

TEST_F(BalanceSweepTest, MergeTakesOnlyShardsOfThePlanItsVersionAndScene) {
    // Three games in shards of 1, so losing one shard takes exactly one game out of the report.
    const fs::path plan = Plan("p", 3, 1, {"--player", "simple"});
    for (const char* shard : {"0", "1", "2"}) {
        const Ran ran = Volley({"balance", "run", plan.string(), "--shard", shard});
        ASSERT_EQ(ran.status, 0) << ran.err;
    }
    const test_support::RunResult whole = test_support::RunVolley({"balance", "merge", plan.string()});
    ASSERT_EQ(whole.status, 0) << whole.err;
    // Kept as the reference for the end of the test, because each partial merge below writes over
    // balance.json.
    const std::string report = ReadText(plan / "balance.json");
    EXPECT_EQ(ordered_json::parse(report).at("games"), 3);
    const std::string good = ReadText(plan / "shards" / "1.json");

    // One key of a good result is replaced and the rest keeps its values and order, so a refusal
    // can come only from that key.
    auto edited = [&](const char* key, const char* value) {
        ordered_json json = ordered_json::parse(good);
        json[key] = value;
        return json.dump() + "\n";
    };
    struct Case {
        std::string shard1;  // the text of shards/1.json, or none
        const char* message;
    };
    // Each case spoils shard 1 in one way. Half of the text is no longer valid JSON, and the empty
    // string means that no file is written at all.
    const Case cases[] = {
        {edited("volley", "volley 0.9.0"), "missing shard 1 (foreign: made by volley 0.9.0, not "},
        {edited("sceneHash", "0123456789abcdef"), "missing shard 1 (foreign: made with another scene"},
        {edited("plan", "0123456789abcdef"), "missing shard 1 (foreign: made for another plan)"},
        {good.substr(0, good.size() / 2), "missing shard 1 (foreign: not a shard's result)"},
        {"", "missing shard 1 (not started)"},
    };
    for (const Case& c : cases) {
        fs::remove(plan / "shards" / "1.json");
        if (!c.shard1.empty()) {
            WriteText(plan / "shards" / "1.json", c.shard1);
        }
        // What a shard killed while writing leaves is never taken.
        WriteText(plan / "shards" / ".1.json.host.99.part", good);
        const test_support::RunResult merged = test_support::RunVolley({"balance", "merge", plan.string()});
        // A merge with gaps still writes a report of what it has, but exits with 1 so that a
        // script can tell it from a full one.
        EXPECT_EQ(merged.status, 1) << c.message;
        EXPECT_NE(merged.err.find(c.message), std::string::npos) << merged.err;
        EXPECT_NE(merged.err.find("the report holds 2 of 3 shards"), std::string::npos) << merged.err;
        const ordered_json partial = ordered_json::parse(ReadText(plan / "balance.json"));
        EXPECT_EQ(partial.at("games"), 2);
        EXPECT_EQ(partial.at("missingShards").dump(), "[1]");
    }
    // Its file back: the report of the whole plan again.
    WriteText(plan / "shards" / "1.json", good);
    // The partial merges must leave nothing behind that changes a later one: with the shard
    // restored, the report has the same bytes as before.
    ASSERT_EQ(test_support::RunVolley({"balance", "merge", plan.string()}).status, 0);
    EXPECT_EQ(ReadText(plan / "balance.json"), report);
}

TEST_F(BalanceSweepTest, AShardStoppedOrGoneIsFailedAndLeavesNoResult) {
    // Long games, so that the signal comes while they play.
    const fs::path plan = Plan("p", 2, 2, {}, "100000");
    std::string error;
    const ChildProcess child =
        StartChild(VOLLEY_EXECUTABLE, {VOLLEY_EXECUTABLE, "balance", "run", plan.string(), "--shard", "0"},
                   (_root / "log").string(), error);
    ASSERT_GT(child.pid, 0) << error;
    // Waits for the work folder for at most 200 x 50 ms, which is 10 seconds, so a child that does
    // not start cannot hang the test. The further 300 ms below give its games time to get going.
    for (int i = 0; i < 200 && !fs::exists(plan / ".work"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // SIGTERM can be caught, unlike SIGKILL, so the program gets the chance to write why it
    // stopped. It is signal 15, the number looked for in the 0.failed file.
    ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
    int status = 0;
    EXPECT_EQ(WaitForChild(status), child.pid);
    // Status 1 goes with a failed shard, and the child's log is printed if it ended in another
    // way.
    EXPECT_EQ(status, 1) << ReadText(_root / "log");
    EXPECT_FALSE(fs::exists(plan / "shards" / "0.json"));
    EXPECT_NE(ReadText(plan / "shards" / "0.failed").find("stopped by signal 15"), std::string::npos);

    // A running marker whose process is gone (a machine that was switched off, a kill -9) counts as failed.
    fs::remove(plan / "shards" / "0.failed");
    // A process id means something only on its own machine, so the marker names this host, cut at
    // the newline that ends the kernel's file. The child was already collected by WaitForChild
    // above, so its id no longer belongs to it.
    WriteText(plan / "shards" / "0.running",
              ordered_json{{"host", ReadText("/proc/sys/kernel/hostname")
                                        .substr(0, ReadText("/proc/sys/kernel/hostname").find('\n'))},
                           {"pid", child.pid},
                           {"job", ""}}
                  .dump());
    const test_support::RunResult look = test_support::RunVolley({"balance", "status", plan.string()});
    // The number is the count of failed shards and the brackets hold their ids: one shard, shard
    // 0.
    EXPECT_NE(look.out.find("failed: 1 (0)"), std::string::npos) << look.out;
    EXPECT_NE(look.out.find("ended before it finished"), std::string::npos) << look.out;
}

TEST_F(BalanceSweepTest, EditedPlansAreRefused) {
    const fs::path plan = Plan("p", 4, 2, {"--sweep", "ItemsGenerator._bombSpawnRound=3;5"});
    const std::string original = ReadText(plan / "plan.json");
    struct Case {
        const char* key;
        ordered_json value;
        const char* message;
    };
    // The last cases are valid values that contradict the rest of the plan. A shard size of 3
    // would still give two shards a point, but of 3 and 1 games instead of 2 and 2, so comparing
    // the number of shards would not be enough.
    const Case cases[] = {
        {"executable", "volley", "\"executable\" must be an absolute path"},
        {"scene", "/tmp/a\nb.json", "\"scene\" must be an absolute path without control characters"},
        {"games", 0, "\"games\" must be a whole number from 1"},
        {"seed", -1, "\"seed\" must be a whole number from 0"},
        {"player", "cheater", "no built-in player cheater"},
        {"set", ordered_json::array({"ItemsGenerator._bombSpawnRound=x"}), "takes a whole number"},
        {"sweep", ordered_json::parse(R"([{"field":"ItemsGenerator._bombSpawnRound","values":["3","4"]}])"),
         "\"points\" do not match \"sweep\""},
        {"shards", ordered_json::array(), "\"shards\" do not match"},
        {"shardSize", 3, "\"shards\" do not match"},
    };
    for (const Case& c : cases) {
        // Each case starts again from the original text, so a plan holds one wrong entry at a time
        // and the message can be tied to it.
        ordered_json json = ordered_json::parse(original);
        json[c.key] = c.value;
        WriteText(plan / "plan.json", json.dump(1));
        // All three commands read the plan before doing their work, so each has to refuse it, and
        // slurm has to do so before it submits anything.
        for (const char* command : {"merge", "status", "slurm"}) {
            const test_support::RunResult result =
                test_support::RunVolley({"balance", command, plan.string()});
            EXPECT_EQ(result.status, 2) << c.key << " " << command;
            EXPECT_NE(result.err.find(c.message), std::string::npos)
                << c.key << " " << command << ": " << result.err;
        }
    }
    // With the original text back the plan is accepted, which shows that the edits caused the
    // refusals.
    WriteText(plan / "plan.json", original);
    EXPECT_EQ(test_support::RunVolley({"balance", "status", plan.string()}).status, 0);
}

TEST_F(BalanceSweepTest, SlurmSubmissionRefusesWhatItSetsItselfAndUnsafePaths) {
    const fs::path plan = Plan("p", 2, 1);
    // The forms differ on purpose: long options with a value after "=", and the short -o with its
    // value attached.
    for (const char* option :
         {"--array=0-9", "--dependency=afterok:1", "-o/tmp/x", "--output=/tmp/x", "--wrap=ls"}) {
        const test_support::RunResult result =
            test_support::RunVolley({"balance", "slurm", plan.string(), option});
        EXPECT_EQ(result.status, 2) << option;
        EXPECT_NE(result.err.find("is set by volley balance slurm itself"), std::string::npos) << result.err;
    }
    // Slurm expands % patterns in the names of output files, so a folder with % in its path could
    // send the logs somewhere else.
    fs::create_directories(_root / "100%");
    fs::copy_file(plan / "plan.json", _root / "100%" / "plan.json");
    const test_support::RunResult percent =
        test_support::RunVolley({"balance", "slurm", (_root / "100%").string()});
    EXPECT_EQ(percent.status, 2);
    EXPECT_NE(percent.err.find("without % or control characters"), std::string::npos) << percent.err;
    ordered_json json = ordered_json::parse(ReadText(plan / "plan.json"));
    // The path is absolute, so it passes the plan's own check of "executable" and is refused only
    // when the program is looked for.
    json["executable"] = (_root / "no-such-volley").string();
    WriteText(plan / "plan.json", json.dump(1));
    const test_support::RunResult missing = test_support::RunVolley({"balance", "slurm", plan.string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("is not a program this machine can run"), std::string::npos) << missing.err;
}

// These functions work on plain lists of shard ids, so no fixture, folder or process is needed.
TEST(SlurmArrays, ShardsFitArraysOfTheClustersSize) {
    struct Case {
        std::vector<int> shards;
        long long maxArraySize;
        std::vector<std::vector<int>> arrays;
    };
    // The limit applies to the span of ids, not to how many there are. With a limit of 4, the ids
    // 2 and 5 fit together because 5 - 2 = 3 is below 4, but 6 - 2 = 4 is not, so 6 starts a new
    // array and takes 9 with it.
    const Case cases[] = {
        {{0, 1, 2, 3}, 1001, {{0, 1, 2, 3}}}, {{0, 1, 2, 3}, 3, {{0, 1, 2}, {3}}},
        {{2, 5, 6, 9}, 4, {{2, 5}, {6, 9}}},  {{7}, 1, {{7}}},
        {{0, 1, 2}, 1, {{0}, {1}, {2}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitIntoArrays(c.shards, c.maxArraySize), c.arrays) << c.maxArraySize;
    }
    // Runs of neighbouring ids are joined with a dash and the others stand alone. The second
    // argument, when not 0, is added after %, which in Slurm limits how many tasks of the array
    // run at once.
    EXPECT_EQ(ArraySpec({0, 1, 2, 3, 5, 7, 8}, 0), "0-3,5,7-8");
    EXPECT_EQ(ArraySpec({0, 2}, 2), "0,2%2");
}

}  // namespace
}  // namespace volley
