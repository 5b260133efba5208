#pragma once
// `volley balance`: plays seeded games to their game over, each in a headless run of this program of its
// own (several at once), and writes what they show into a folder: balance.json and the figures of
// balance_figures.h. Game i plays seed + i in fresh data and config folders, so a run replays exactly.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace volley {

struct BalanceOptions {
    int games = 100;
    std::uint64_t seed = 1;
    int jobs = 0;  // 0: every core
    std::optional<std::string> scene;
    std::vector<std::string> sets;  // Component.field=value, checked already
    std::string player = "planner";
    long long roundLimit = 1000;  // a game still playing after this many rounds is stopped
    std::string out;
    std::vector<std::string> compare;  // two report folders to draw side by side instead of playing
};

// `executable` is the program each game runs. Returns the exit status: 0, 1 when a game or a file
// failed, 2 for bad options or a bad scene.
int RunBalance(const BalanceOptions& options, const std::string& executable, std::ostream& err);

}  // namespace volley
