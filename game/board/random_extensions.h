#pragma once
// Shuffles for any array, with the process-wide shuffle generator (seeded from the clock at first use,
// or from --seed) or a given one.
#include <cstddef>
#include <utility>

#include "platform/core/random.h"

namespace volley {

struct RandomExtensions {
    static RandomGenerator& rng() { return ShuffleGenerator(); }

    template <class Array>
    static void Shuffle(Array& array) {
        Shuffle(rng(), array);
    }

    // Fisher-Yates from the end: each step draws k from [0, m) and swaps m - 1 with k.
    template <class Array>
    static void Shuffle(RandomGenerator& generator, Array& array) {
        using std::swap;
        std::size_t m = array.size();
        while (m > 1) {
            const auto k = static_cast<std::size_t>(generator.Next(0, static_cast<int>(m)));
            --m;
            swap(array[m], array[k]);
        }
    }
};

}  // namespace volley
