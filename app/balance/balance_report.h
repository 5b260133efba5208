#pragma once
// The report of a plan's games, in the plan's folder. A plan without a sweep gives the report of one run
// (balance.json, the figures, index.html, as balance_figures.h draws them); a sweep gives each point's
// report in points/K/ and, at the top, balance.json and index.html comparing the points, with the summary
// figure sweep.svg (median and best final round at every point, and the games ended by each kind).
// The same games give the same files, byte for byte, whichever machines played them.
#include <filesystem>
#include <string>
#include <vector>

#include "app/balance/balance_data.h"
#include "app/balance/balance_plan.h"

namespace volley {

// `games[p]`: the games of point p in seed order (those of missing shards left out); `missingShards`
// are named in balance.json when there are any.
bool WriteBalanceReport(const BalancePlan& plan, const std::vector<std::vector<BalanceGame>>& games,
                        const std::vector<int>& missingShards, const std::filesystem::path& folder,
                        std::string& error);

}  // namespace volley
