#pragma once
// What a balance run found, game by game and summed up, as written to balance.json and read back to
// draw it (also beside another run). Every number comes from the games' traces in seed order, so the
// same seeds give the same text byte for byte.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/balance/game_trace.h"

namespace volley {

struct BalanceGame {
    std::uint64_t seed = 0;
    TracedGame game;
};

// Quantiles over the games that played one round.
struct RoundSummary {
    int round = 0;
    int games = 0;
    double ballsMedian = 0, ballsLow = 0, ballsHigh = 0;  // low and high: the 10th and 90th percentile
    double fieldHealthMedian = 0, fieldHealthLow = 0, fieldHealthHigh = 0;
    double damageMedian = 0, damageLow = 0, damageHigh = 0;
};

struct BalanceData {
    std::string label;  // what the figures call this run
    int gamesPlayed = 0;
    std::vector<int> finalRounds;        // in seed order
    std::map<std::string, int> endedBy;  // item kind (or "unfinished") -> games
    int pickupsCollected = 0, pickupsMissed = 0, bombsSetOff = 0, bombsMissed = 0;
    std::vector<RoundSummary> rounds;
    nlohmann::ordered_json json;  // the whole balance.json

    static BalanceData FromGames(const std::vector<BalanceGame>& games, const nlohmann::ordered_json& run);
    // Reads a balance.json; throws std::runtime_error naming the file and the problem.
    static BalanceData Read(const std::string& path);
};

// The q-quantile (0 to 1) of the values, interpolated between neighbours; 0 for none.
double Quantile(std::vector<double> values, double q);

}  // namespace volley
