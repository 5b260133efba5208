/*
 * Turns down a command line that mixes replaying with recording or with options that set up a
 * game; without --replay nothing is checked here, and the message names the first offending option
 * in the list's order.
 */
#include "app/replay/replay_options.h"

namespace volley {

std::optional<std::string> RecordingOptionsProblem(const RunOptions& options,
                                                   const std::function<bool(const char*)>& given) {
    if (!options.replay) {
        return std::nullopt;
    }
    if (options.record) {
        return "--replay plays a recording and --record makes one: give one of them";
    }
    for (const char* option : {"--autoplay", "--player", "--input", "--seed", "--rounds", "--seconds",
                               "--games", "--frame-time", "--size"}) {
        if (given(option)) {
            return std::string("--replay plays the recorded game as it was: leave out ") + option;
        }
    }
    return std::nullopt;
}

}  // namespace volley
