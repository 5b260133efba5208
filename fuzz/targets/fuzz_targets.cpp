/*
 * Builds a compile-time table pairing corpus names with fuzz functions, handed out as a read-only
 * view.
 */
#include "fuzz/targets/fuzz_targets.h"

#include <array>

namespace volley::fuzz {

std::span<const FuzzTarget> AllFuzzTargets() {
    static constexpr std::array targets = {
        FuzzTarget{"save_file", &FuzzSaveFile},       FuzzTarget{"save_record", &FuzzSaveRecord},
        FuzzTarget{"preferences", &FuzzPreferences},  FuzzTarget{"scene", &FuzzScene},
        FuzzTarget{"input_script", &FuzzInputScript}, FuzzTarget{"command_line", &FuzzCommandLine},
        FuzzTarget{"recording", &FuzzRecording},
    };
    // The span only points at the array, whose static storage keeps it valid after return.
    return targets;
}

}  // namespace volley::fuzz
