#pragma once
// Seedable pseudo-random generators. The same seed gives the same sequence on every platform: the
// generator (xoshiro128**) and the mapping to ranges are our own, not the standard library's
// implementation-defined distributions.
#include <cstdint>

namespace volley {

class RandomGenerator {
  public:
    explicit RandomGenerator(std::uint64_t seed = 0);

    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Next(int minInclusive, int maxExclusive);
    // Uniform in [0, maxExclusive).
    int Next(int maxExclusive) { return Next(0, maxExclusive); }
    // Uniform in [min, max], both ends included.
    float NextFloat(float min, float max);

  private:
    std::uint32_t _state[4];
};

// The engine's random source, used by game code for counts, orientations and speeds.
namespace Random {

void InitState(std::uint64_t seed);
// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [min, max], both ends included.
float Range(float min, float max);
RandomGenerator& Source();

}  // namespace Random

// The process-wide generator that shuffles use, separate from the engine's source. Created at first use
// and seeded from the clock unless SeedShuffleGenerator was called.
RandomGenerator& ShuffleGenerator();
void SeedShuffleGenerator(std::uint64_t seed);

// Seeds the engine's source and the shuffle generator together (the --seed option).
void SeedAllRandomSources(std::uint64_t seed);

}  // namespace volley
