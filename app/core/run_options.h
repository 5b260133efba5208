#pragma once
// What the command line asked for, checked: every value here is in range.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/scene_overrides.h"

namespace volley {

struct RunOptions {
    bool headless = false;
    bool draw = false;  // headless: build and paint every frame into the recording back end
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> configDir;
    std::string assetsDir;  // the data folder (scenes, assets), found or given with --assets
    std::string scene;      // the scene description file
    // Simulated seconds (frames x frame time); none: until the rounds are done, or one frame when no rounds
    // are asked.
    std::optional<double> seconds;
    double frameTime = 1.0 / 60.0;
    std::optional<std::string> report;  // a file, or "-" for standard output
    bool autoplay = false;
    std::string player = "planner";  // which built-in player --autoplay uses (autoplayer.h)
    std::optional<long long> rounds;
    std::optional<std::string> inputScript;
    std::optional<std::string> screenshot;      // a PNG of the last drawn frame (window only)
    std::optional<std::pair<int, int>> size;    // drawable pixels of the window (or the headless screen)
    std::optional<long long> games;             // stop after N game overs
    std::optional<std::string> trace;           // write a per-game trace (game_trace.h) to FILE
    std::vector<SceneOverride> sceneOverrides;  // --set, applied to the scene description
    std::optional<std::string> record;          // write a recording of the run (app/replay/) to FILE
    std::optional<std::string> replay;          // play the recording in FILE instead of a player
};

}  // namespace volley
