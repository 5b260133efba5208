#pragma once
// `volley balance --record`: every game of the run is recorded as it plays, and the report's page lists
// the games with their recordings and the command that watches each. A game's recording lies beside the
// page that shows it (the report's folder, or a sweep point's folder), in replays/, named by its seed.
#include <cstdint>
#include <filesystem>
#include <string>

namespace volley {

struct BalancePlan;
struct BalanceData;

// "replays/seed-4.vrec": the recording of a game, from the folder of the page that shows it.
std::string GameRecordingName(std::uint64_t seed);

// The folder of the page that shows the games of a point: the report's own without a sweep.
std::filesystem::path PointFolder(const BalancePlan& plan, int point, const std::filesystem::path& out);

// The command that watches a game's recording in the window, run in the folder of the page that shows it.
std::string WatchCommand(const BalancePlan& plan, std::uint64_t seed);

// The page's table of games: seed, final round, what ended it, and a click that shows the command.
std::string GamesTableHtml(const BalancePlan& plan, const BalanceData& data);

}  // namespace volley
