#pragma once
// The command line's rules for --record and --replay (in the window or headless): a replay plays the recorded
// game as it was, so it takes nothing that would change it (a player, a script, a seed, a length, a frame
// time, a screen size).
#include <functional>
#include <optional>
#include <string>

#include "app/core/run_options.h"

namespace volley {

// Why the options cannot run, or nothing. `given` tells whether an option ("--seed") is on the command line.
std::optional<std::string> RecordingOptionsProblem(const RunOptions& options,
                                                   const std::function<bool(const char*)>& given);

}  // namespace volley
