// A record of the latest entries: oldest first, the oldest dropped when full, the same by index and by
// walking, and its storage reused once full.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/history_ring.h"

namespace volley {
namespace {

TEST(HistoryRingTest, KeepsTheLatestEntriesOldestFirst) {
    struct Case {
        int added;
        std::vector<int> kept;
    };
    // The counts stay below the capacity of 4, meet it, pass it by one and go round it more than
    // twice: after 11 entries, 8 to 11 are left.
    for (const Case& c : {Case{0, {}}, Case{3, {1, 2, 3}}, Case{4, {1, 2, 3, 4}}, Case{5, {2, 3, 4, 5}},
                          Case{11, {8, 9, 10, 11}}}) {
        HistoryRing<int, 4> ring;
        for (int i = 1; i <= c.added; ++i) {
            ring.push_back(i);
        }
        const std::vector<int> walked(ring.begin(), ring.end());
        EXPECT_EQ(walked, c.kept) << c.added << " added";
        // Must hold before the loop below, which indexes the ring by the expected size.
        ASSERT_EQ(ring.size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(ring[i], c.kept[i]) << c.added << " added, entry " << i;
        }
        // Front and back need an entry, so the case with none added skips them.
        if (!c.kept.empty()) {
            EXPECT_EQ(ring.front(), c.kept.front());
            EXPECT_EQ(ring.back(), c.kept.back());
        }
    }
}

TEST(HistoryRingTest, AFullRecordWritesOverItsOldestEntryInPlace) {
    HistoryRing<int, 3> ring;
    for (int i = 0; i < 3; ++i) {
        ring.push_back(i);
    }
    // Taken before anything is overwritten, so the three slots are storage to storage + 2. The
    // seven entries that follow leave 7, 8 and 9, and the newest must lie in one of those slots.
    const int* storage = &ring.front();
    for (int i = 3; i < 10; ++i) {
        ring.push_back(i);
    }
    EXPECT_EQ(ring.back(), 9);
    EXPECT_EQ(ring.front(), 7);
    EXPECT_GE(&ring.back(), storage);
    EXPECT_LE(&ring.back(), storage + 2);
    ring.clear();
    EXPECT_TRUE(ring.empty());
    ring.push_back(42);
    EXPECT_EQ(ring.front(), 42);
    EXPECT_EQ(ring.back(), 42);
}

}  // namespace
}  // namespace volley
