// The libFuzzer entry point of one target; VOLLEY_FUZZ_FUNCTION names it (fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return volley::fuzz::VOLLEY_FUZZ_FUNCTION(data, size);
}
