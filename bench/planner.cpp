// The planning autoplayer: autoplayed rounds per second of the planner and, side by side in the same
// run, of the simple player (seed 7, in-process, one core); and the wall time of a balance run with its
// games in parallel processes of the real program (VOLLEY_BALANCE_GAMES games, default 12, on
// VOLLEY_BALANCE_JOBS processes, default every core).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/balance/balance_run.h"
#include "app/balance/child_process.h"
#include "app/command_line.h"
#include "platform/core/log.h"
#include "tests/support/temp_data_folders.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

void BM_AutoplayedRounds(benchmark::State& state) {
    EngineLog::SilenceConsole();
    const char* player = state.range(0) == 0 ? "planner" : "simple";
    const std::string rounds = std::to_string(state.range(1));
    test_support::TempDataFolders folders("volley-bench-planner");
    int run = 0;
    for (auto _ : state) {
        const std::string data = (folders.root() / ("data" + std::to_string(run))).string();
        const std::string config = (folders.root() / ("config" + std::to_string(run++))).string();
        const char* argv[] = {
            "volley",   "--headless",   "--autoplay", "--player",   player,         "--seed",      "7",
            "--rounds", rounds.c_str(), "--data-dir", data.c_str(), "--config-dir", config.c_str()};
        std::istringstream in;
        std::ostringstream out, err;
        if (RunCommandLine(static_cast<int>(std::size(argv)), argv, in, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
    }
    state.SetLabel(player);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_AutoplayedRounds)->Args({0, 200})->Args({1, 200})->Unit(benchmark::kMillisecond);

void BM_BalanceRun(benchmark::State& state) {
    const int games = FromEnvironment("VOLLEY_BALANCE_GAMES", 12);
    const int jobs = FromEnvironment("VOLLEY_BALANCE_JOBS", 0);
    // The game program beside this benchmark's folder.
    const fs::path volley = fs::path(OwnExecutable()).parent_path().parent_path() / "app" / "volley";
    test_support::TempDataFolders folders("volley-bench-balance");
    for (auto _ : state) {
        BalanceOptions options;
        options.games = games;
        options.jobs = jobs;
        options.out = (folders.root() / "report").string();
        std::ostringstream err;
        if (RunBalance(options, volley.string(), err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
    }
    state.counters["games"] = games;
    state.counters["jobs"] = jobs;
    state.SetItemsProcessed(state.iterations() * games);
}
BENCHMARK(BM_BalanceRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace volley
