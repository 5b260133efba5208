#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace volley {
namespace {

std::vector<std::uint32_t> Draw(RandomGenerator& generator, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(generator.NextUInt());
    }
    return values;
}

TEST(RandomTest, SameSeedSameSequence) {
    RandomGenerator a(42), b(42), c(43);
    const std::vector<std::uint32_t> first = Draw(a, 64);
    EXPECT_EQ(first, Draw(b, 64));
    EXPECT_NE(first, Draw(c, 64));
    a.Seed(42);
    EXPECT_EQ(first, Draw(a, 64));

    // The engine's source and the shuffle generator replay together after SeedAllRandomSources.
    SeedAllRandomSources(7);
    std::vector<int> source;
    std::vector<std::uint32_t> shuffle;
    for (int i = 0; i < 16; ++i) {
        source.push_back(Random::Range(0, 1000));
        shuffle.push_back(ShuffleGenerator().NextUInt());
    }
    SeedAllRandomSources(7);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Random::Range(0, 1000), source[static_cast<std::size_t>(i)]);
        EXPECT_EQ(ShuffleGenerator().NextUInt(), shuffle[static_cast<std::size_t>(i)]);
    }
}

TEST(RandomTest, IntegerRangesExcludeTheirUpperBound) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{1, 7}, {0, 2}, {-3, 3}, {5, 6}, {INT_MIN, INT_MAX}, {-10, -4}};
    RandomGenerator generator(1);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int value = generator.Next(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            seen.insert(value);
        }
        const long long span = static_cast<long long>(c.max) - c.min;
        if (span <= 10) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(span)) << c.min << ".." << c.max;
        }
    }
    // An empty or reversed range gives its lower bound and draws nothing.
    RandomGenerator probe(9), reference(9);
    EXPECT_EQ(probe.Next(4, 4), 4);
    EXPECT_EQ(probe.Next(4, 1), 4);
    EXPECT_EQ(probe.NextUInt(), reference.NextUInt());
}

TEST(RandomTest, FloatRangesStayInsideAndReachBothEnds) {
    struct Case {
        float min, max;
    };
    // Ranges whose ends do not survive min + (max - min) exactly.
    const Case cases[] = {{-10.0f, 0.1f}, {-3.7f, 0.7f}, {-10.0f, 7.3f}, {0.3f, 0.3f}};
    RandomGenerator generator(5);
    for (const Case& c : cases) {
        for (int i = 0; i < 20000; ++i) {
            const float value = generator.NextFloat(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LE(value, c.max);
        }
    }
    // Both ends come up. These seeds were found by search: their first draw is the lowest and the highest
    // of the 2^24 steps (drawing until each comes up would take some 2^24 draws per end).
    constexpr std::uint64_t kLowestFirstDraw = 3054910;
    constexpr std::uint64_t kHighestFirstDraw = 19333426;
    for (const Case& c : cases) {
        RandomGenerator low(kLowestFirstDraw), high(kHighestFirstDraw);
        EXPECT_EQ(low.NextFloat(c.min, c.max), c.min) << c.min << ".." << c.max;
        EXPECT_EQ(high.NextFloat(c.min, c.max), c.max) << c.min << ".." << c.max;
    }
    RandomGenerator low(kLowestFirstDraw), high(kHighestFirstDraw);
    EXPECT_EQ(low.NextUInt() >> 8, 0u);
    EXPECT_EQ(high.NextUInt() >> 8, 0xFFFFFFu);
}

}  // namespace
}  // namespace volley
