#pragma once
// Plays balance games, each in a headless run of this program of its own, several at once, and reads
// what each did from its trace. Game i of a list is played in its own folder (fresh data and config
// folders), so that it replays exactly wherever and whenever it runs. SIGINT, SIGTERM and SIGHUP stop
// the games under way (a cluster sends SIGTERM to a job it ends) and the run returns what stopped it.
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/balance/game_trace.h"

namespace volley {

struct PoolGame {
    std::uint64_t seed = 0;
    std::vector<std::string> set;  // Component.field=value, checked already
    std::filesystem::path folder;  // its working folder, made afresh
    // Where its recording goes once it has ended well (moved there whole); empty: it is not recorded.
    std::filesystem::path recording;
};

struct PoolSettings {
    std::string executable;
    std::string scene;
    std::string player;
    long long roundLimit = 1000;
    int jobs = 1;
};

// Plays every game; `ended(i, game, running)` is told of each game that ended well, in the order they
// end. Returns "" or what went wrong (a game that failed, a signal); games under way then are stopped.
std::string PlayGames(const std::vector<PoolGame>& games, const PoolSettings& settings,
                      const std::function<void(std::size_t, TracedGame&&, int)>& ended);

// The processors this process may use: Slurm's share of a job's task, else those it may run on.
int AvailableProcessors();

// While it lives, SIGINT, SIGTERM and SIGHUP are caught (and PlayGames stops); the handlers that were
// there before come back after.
class StopOnSignals {
  public:
    StopOnSignals();
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
    // The signal caught, or 0.
    static int Caught();

  private:
    struct sigaction _old[3];
};

}  // namespace volley
