/*
 * Sums up the traces of many games in one BalanceData and converts it to and from JSON. FromGames
 * counts endings, pickups and bombs, then gathers the rounds of all games by number to take
 * quantiles, and finally builds the json member on top of the caller's run description. Read fills
 * the same fields from a file. The two share the key names and the low, median, high order of each
 * triple, so these have to change together.
 */
#include "app/balance/balance_data.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace volley {
namespace {

using ReportJson = nlohmann::ordered_json;

// Rounded to 3 decimals so that the text stays short and the same on every machine.
double Tidy(double value) {
    // For example 2.0625 becomes 2.063, as std::round takes halves away from zero.
    return std::round(value * 1000.0) / 1000.0;
}

ReportJson SummaryJson(const std::vector<int>& finalRounds) {
    std::vector<double> values(finalRounds.begin(), finalRounds.end());
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    // No games means 0 throughout: the end iterator of an empty range must not be dereferenced,
    // and the mean would divide by zero. The ordered json type keeps the keys in the order written
    // here.
    return ReportJson{{"min", values.empty() ? 0 : Tidy(*std::min_element(values.begin(), values.end()))},
                      {"p10", Tidy(Quantile(values, 0.1))},
                      {"median", Tidy(Quantile(values, 0.5))},
                      {"mean", values.empty() ? 0 : Tidy(sum / static_cast<double>(values.size()))},
                      {"p90", Tidy(Quantile(values, 0.9))},
                      {"max", values.empty() ? 0 : Tidy(*std::max_element(values.begin(), values.end()))}};
}

template <class T>
T Get(const ReportJson& json, const char* key, const std::string& path) {
    // Checked by hand so that the message names the file and the key. A json that is not an object
    // contains no key and ends up here too. A value of the wrong type throws from get instead,
    // which Read translates.
    if (!json.contains(key)) {
        throw std::runtime_error(path + ": no \"" + key + "\"");
    }
    return json.at(key).get<T>();
}

}  // namespace

// Takes its own copy of the values because it sorts them. q has to lie within 0 to 1, or the index
// leaves the array.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // For 10, 20, 30, 40 and q = 0.9 the place is 2.7, so the result lies 0.7 of the way from 30
    // to 40, which is 37.
    const double place = q * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(place));
    // At q = 1 below is already the last index, and without the limit the next one would be past
    // the end.
    const std::size_t above = std::min(values.size() - 1, below + 1);
    const double fraction = place - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * fraction;
}

BalanceData BalanceData::FromGames(const std::vector<BalanceGame>& games, const ReportJson& run) {
    BalanceData data;
    data.gamesPlayed = static_cast<int>(games.size());
    int longest = 0;
    // Nothing is sorted here: finalRounds and perGame follow the order of games, so the caller has
    // to pass them by seed.
    for (const BalanceGame& entry : games) {
        const TracedGame& game = entry.game;
        data.finalRounds.push_back(game.finalRound);
        if (!game.finished) {
            ++data.endedBy["unfinished"];
        }
        for (const auto& [kind, count] : game.endedBy) {
            // Counts games and not items: two Cubes recorded in one game add 1. A game ended by
            // several kinds adds to each of them, so the counts can sum to more than the games
            // played.
            data.endedBy[kind] += count > 0 ? 1 : 0;
        }
        data.pickupsCollected += game.pickupsCollected;
        data.pickupsMissed += game.pickupsMissed;
        data.bombsSetOff += game.bombsSetOff;
        data.bombsMissed += game.bombsMissed;
        for (const TracedRound& round : game.rounds) {
            longest = std::max(longest, round.round);
        }
    }
    // Goes by the round number stored in the trace, not by position, and starts at 1.
    for (int r = 1; r <= longest; ++r) {
        std::vector<double> balls, health, damage;
        for (const BalanceGame& entry : games) {
            for (const TracedRound& round : entry.game.rounds) {
                if (round.round == r) {
                    balls.push_back(round.balls);
                    health.push_back(static_cast<double>(round.fieldHealth));
                    damage.push_back(static_cast<double>(round.damage));
                    // Leaves the inner loop after the first match, so a game gives at most one
                    // sample per round.
                    break;
                }
            }
        }
        // A round that no game recorded gets no entry, so an index into data.rounds is not a round
        // number.
        if (balls.empty()) {
            continue;
        }
        RoundSummary summary;
        summary.round = r;
        // The sample shrinks as games end: with traces covering rounds 1 to 3, 1 to 5 and 1 to 5,
        // round 4 rests on two games.
        summary.games = static_cast<int>(balls.size());
        summary.ballsMedian = Tidy(Quantile(balls, 0.5));
        summary.ballsLow = Tidy(Quantile(balls, 0.1));
        summary.ballsHigh = Tidy(Quantile(balls, 0.9));
        summary.fieldHealthMedian = Tidy(Quantile(health, 0.5));
        summary.fieldHealthLow = Tidy(Quantile(health, 0.1));
        summary.fieldHealthHigh = Tidy(Quantile(health, 0.9));
        summary.damageMedian = Tidy(Quantile(damage, 0.5));
        summary.damageLow = Tidy(Quantile(damage, 0.1));
        summary.damageHigh = Tidy(Quantile(damage, 0.9));
        data.rounds.push_back(summary);
    }

    ReportJson endedBy = ReportJson::object();
    for (const auto& [kind, count] : data.endedBy) {
        endedBy[kind] = count;
    }
    ReportJson rounds = ReportJson::array();
    for (const RoundSummary& r : data.rounds) {
        // The outer pairs starting with a string become an object, while three bare numbers in
        // braces become an array. Read picks the numbers out by index.
        rounds.push_back(
            ReportJson{{"round", r.round},
                       {"games", r.games},
                       {"balls", {r.ballsLow, r.ballsMedian, r.ballsHigh}},
                       {"fieldHealth", {r.fieldHealthLow, r.fieldHealthMedian, r.fieldHealthHigh}},
                       {"damage", {r.damageLow, r.damageMedian, r.damageHigh}}});
    }
    ReportJson perGame = ReportJson::array();
    for (const BalanceGame& entry : games) {
        const TracedGame& game = entry.game;
        ReportJson ended = ReportJson::object();
        for (const auto& [kind, count] : game.endedBy) {
            ended[kind] = count;
        }
        perGame.push_back(ReportJson{{"seed", entry.seed},
                                     {"finalRound", game.finalRound},
                                     {"finished", game.finished},
                                     {"endedBy", ended},
                                     {"pickupsCollected", game.pickupsCollected},
                                     {"pickupsMissed", game.pickupsMissed},
                                     {"bombsSetOff", game.bombsSetOff},
                                     {"bombsMissed", game.bombsMissed},
                                     {"rounds", static_cast<int>(game.rounds.size())}});
    }
    // The run description comes first in the text, and a key of the same name set below replaces
    // its value.
    data.json = run;
    data.json["games"] = data.gamesPlayed;
    data.json["finalRound"] = SummaryJson(data.finalRounds);
    data.json["finalRounds"] = data.finalRounds;
    data.json["endedBy"] = endedBy;
    data.json["pickups"] = ReportJson{{"collected", data.pickupsCollected}, {"missed", data.pickupsMissed}};
    data.json["bombs"] = ReportJson{{"setOff", data.bombsSetOff}, {"missed", data.bombsMissed}};
    // Names the order within each triple for whoever reads the file; Read does not use it.
    data.json["roundKeys"] = ReportJson::array({"10th percentile", "median", "90th percentile"});
    data.json["rounds"] = rounds;
    data.json["perGame"] = perGame;
    // run has to be an object, since value() throws on other json types. The fallback "run" is not
    // written to the json.
    data.label = run.value("label", std::string("run"));
    return data;
}

BalanceData BalanceData::Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error(path + ": cannot open");
    }
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value.
    const ReportJson json = ReportJson::parse(file, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw std::runtime_error(path + ": not a balance report (not JSON)");
    }
    BalanceData data;
    // Catches the library's type errors and rethrows them with the path. The std::runtime_error
    // thrown for a missing key is not of that type and passes through unchanged.
    try {
        data.json = json;
        // A report without a label goes by its path, which still tells two runs apart in a
        // comparison.
        data.label = json.value("label", path);
        data.gamesPlayed = Get<int>(json, "games", path);
        data.finalRounds = Get<std::vector<int>>(json, "finalRounds", path);
        data.endedBy = Get<std::map<std::string, int>>(json, "endedBy", path);
        const ReportJson pickups = Get<ReportJson>(json, "pickups", path);
        const ReportJson bombs = Get<ReportJson>(json, "bombs", path);
        data.pickupsCollected = Get<int>(pickups, "collected", path);
        data.pickupsMissed = Get<int>(pickups, "missed", path);
        data.bombsSetOff = Get<int>(bombs, "setOff", path);
        data.bombsMissed = Get<int>(bombs, "missed", path);
        for (const ReportJson& r : Get<ReportJson>(json, "rounds", path)) {
            RoundSummary summary;
            summary.round = Get<int>(r, "round", path);
            summary.games = Get<int>(r, "games", path);
            const auto balls = Get<std::vector<double>>(r, "balls", path);
            const auto health = Get<std::vector<double>>(r, "fieldHealth", path);
            const auto damage = Get<std::vector<double>>(r, "damage", path);
            // Has to come before the indexing below, which does not check bounds.
            if (balls.size() != 3 || health.size() != 3 || damage.size() != 3) {
                throw std::runtime_error(path + ": a round needs three quantiles of each value");
            }
            summary.ballsLow = balls[0], summary.ballsMedian = balls[1], summary.ballsHigh = balls[2];
            summary.fieldHealthLow = health[0], summary.fieldHealthMedian = health[1];
            summary.fieldHealthHigh = health[2];
            summary.damageLow = damage[0], summary.damageMedian = damage[1], summary.damageHigh = damage[2];
            data.rounds.push_back(summary);
        }
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(path + ": not a balance report (" + error.what() + ")");
    }
    return data;
}

}  // namespace volley
