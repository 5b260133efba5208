/*
 * Produces repeatable random numbers from a 64-bit seed and decides which generator a caller draws
 * from. Seed fills the four state words, NextUInt advances them, and Next and NextFloat map its
 * raw output to a range. The functions in Random go through Source, which picks the generator set
 * for the calling thread or else that thread's own clock-seeded one. Shuffles draw from a separate
 * process-wide generator, so they do not disturb that sequence.
 */
#include "platform/core/random.h"

#include <algorithm>
#include <chrono>

namespace volley {
namespace {

// Advances x and returns a scrambled copy. Each step of the scrambling is reversible, so two calls
// in a row give different results; Seed relies on this, as at least one state word is then
// non-zero. With four zero words NextUInt would return 0 for ever.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace

RandomGenerator::RandomGenerator(std::uint64_t seed) {
    Seed(seed);
}

void RandomGenerator::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    _state[0] = static_cast<std::uint32_t>(a);
    _state[1] = static_cast<std::uint32_t>(a >> 32);
    _state[2] = static_cast<std::uint32_t>(b);
    _state[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t RandomGenerator::NextUInt() {
    // The result comes from the state before the step. The order of the updates below matters, as
    // later lines use words already changed by earlier ones.
    const std::uint32_t result = Rotl(_state[1] * 5, 7) * 9;
    const std::uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 11);
    return result;
}

// The high half of draw * span is the offset into the range. For Next(1, 7) the span is 6, and a
// draw of 0xC0000000 gives 4.5 * 2^32: high half 4, result 5. An empty range returns without
// consuming a draw.
int RandomGenerator::Next(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first, because the distance between two ints can exceed the int range; it still fits
    // in 32 bits.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift with rejection: unbiased for every span.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // Equals 2^32 mod span, 4 for a span of 6, so low halves 0 to 3 are redrawn. It is always
        // below span, so the outer test can skip this division for most draws when the span is
        // small.
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32));
}

float RandomGenerator::NextFloat(float min, float max) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    const float t = static_cast<float>(NextUInt() >> 8) / 16777215.0f;
    // min + (max - min) * t rounds past the ends of most ranges; this form is exact at t = 0 and t = 1,
    // and the clamp keeps rounding in between inside the range.
    const float value = min * (1.0f - t) + max * t;
    // The ends are sorted for the clamp, so min may be greater than max.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

namespace Random {

namespace {
// Not owned: the generator must outlive its registration here. Each thread has its own pointer.
thread_local RandomGenerator* t_engineSource = nullptr;
}  // namespace

RandomGenerator& SourceBeforeEngines() {
    thread_local RandomGenerator source(ClockSeed());
    return source;
}
void UseEngineSource(RandomGenerator* source) {
    t_engineSource = source;
}
RandomGenerator& Source() {
    return t_engineSource != nullptr ? *t_engineSource : SourceBeforeEngines();
}
void InitState(std::uint64_t seed) {
    Source().Seed(seed);
}
int Range(int minInclusive, int maxExclusive) {
    return Source().Next(minInclusive, maxExclusive);
}
float Range(float min, float max) {
    return Source().NextFloat(min, max);
}

}  // namespace Random

RandomGenerator& ShuffleGenerator() {
    static RandomGenerator generator(ClockSeed() ^ 0x5DEECE66Dull);
    return generator;
}
void SeedShuffleGenerator(std::uint64_t seed) {
    // The XOR gives this generator a different seed from the one SeedAllRandomSources passes to
    // Random, so the two sequences do not start alike.
    ShuffleGenerator().Seed(seed ^ 0xA5A5A5A5A5A5A5A5ull);
}

void SeedAllRandomSources(std::uint64_t seed) {
    Random::InitState(seed);
    SeedShuffleGenerator(seed);
}

}  // namespace volley
