// Half of the mutations of a JSON target change the tree (json_mutator.h), half the bytes, which also
// tries the parser itself and what no tree can hold (numbers beyond the double range, bad UTF-8).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "fuzz/entry/json_mutator.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::mt19937 random(seed);
    if (random() % 2 == 0) {
        std::string text(reinterpret_cast<const char*>(data), size);
        if (volley::fuzz::MutateJson(text, static_cast<std::uint32_t>(random())) && text.size() <= maxSize) {
            std::memcpy(data, text.data(), text.size());
            return text.size();
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
