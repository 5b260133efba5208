#pragma once
// The JSON report of a headless run: the final state of the game, the same for the same seed and
// arguments. It holds no wall-clock time.
#include <nlohmann/json.hpp>

namespace volley {

class Engine;

nlohmann::ordered_json BuildReport(Engine& engine);

}  // namespace volley
