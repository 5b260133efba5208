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

// The engine's random source, used by game code for counts, orientations and speeds. Each engine has its
// own, so that a second engine's draws never change the first one's sequence; the functions below use
// that of the engine this thread works with (the engine hands it over with UseEngineSource). Without an
// engine they use the source this thread's next engines start from: a seed given before the engine is
// made (--seed, a replay's) is the seed of the engine's source. Main thread only.
namespace Random {

void InitState(std::uint64_t seed);
// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [min, max], both ends included.
float Range(float min, float max);
RandomGenerator& Source();
// Seeded from the clock unless InitState was called without an engine.
RandomGenerator& SourceBeforeEngines();
// Called by the engine only: its source while it is the thread's engine, or nullptr for none.
void UseEngineSource(RandomGenerator* source);

}  // namespace Random

// The process-wide generator that shuffles use, separate from the engine's source. Created at first use
// and seeded from the clock unless SeedShuffleGenerator was called.
RandomGenerator& ShuffleGenerator();
void SeedShuffleGenerator(std::uint64_t seed);

// Seeds the engine's source and the shuffle generator together (the --seed option).
void SeedAllRandomSources(std::uint64_t seed);

}  // namespace volley
