#pragma once
// The JSON report of a headless run: the final state of the game, the same for the same seed and
// arguments. It holds no wall-clock time.
#include <nlohmann/json.hpp>

namespace volley {

class Engine;
class RunStats;

nlohmann::ordered_json BuildReport(Engine& engine, const RunStats& stats);

}  // namespace volley
