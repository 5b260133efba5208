// Row advance: every item moves one cell towards -z on MovingOnOneCellEvent and reports the finish line.
#include <gtest/gtest.h>

#include "board_scene.h"
#include "game/board/along_z_mover.h"
#include "game/core/game_logic_events.h"

namespace volley::testing {
namespace {

// Checks the one-cell row advance on a headless board. A test places items, raises the advance and
// then runs frames, because the step is spread over time. The counter listens to the static
// game-over event for its own lifetime, so it must exist before the advance, and a fresh one per
// case starts again from zero. Later tests cover the spread of speeds, stopped time, deactivation
// mid-step and a line generated after the raise.
class GameOverCounter {
  public:
    GameOverCounter() : _token(AlongZMover::GameOverEvent.Subscribe([this] { ++count; })) {}
    ~GameOverCounter() { AlongZMover::GameOverEvent.Unsubscribe(_token); }
    // The handler holds `this` and the destructor drops the token, so a copy would count nothing
    // and end the original's subscription.
    GameOverCounter(const GameOverCounter&) = delete;
    GameOverCounter& operator=(const GameOverCounter&) = delete;
    int count = 0;

  private:
    SubscriptionToken _token;
};

void Advance() {
    GameLogicEvents::MovingOnOneCellEvent.Raise();
}

TEST(AlongZMover, FinishLineIsReachedAtZOneOrLess) {
    struct Case {
        std::vector<float> startZ;
        std::vector<float> endZ;
        int gameOvers;
    };
    // One raise is expected per item that ends at z <= 1, not one per advance: three items from
    // 2.0 give 3, while 2.0, 3.0 and 2.5 give 1.
    const Case cases[] = {
        {{2.0f}, {1.0f}, 1},
        {{2.5f}, {1.5f}, 0},
        {{1.5f}, {0.5f}, 1},
        {{2.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, 3},
        {{2.0f, 3.0f, 2.5f}, {1.0f, 2.0f, 1.5f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.startZ));
        BoardScene board;
        std::vector<Item*> items;
        const ItemType kinds[] = {ItemType::Cube, ItemType::Bomb, ItemType::PickupableBall};
        for (std::size_t i = 0; i < c.startZ.size(); ++i) {
            items.push_back(board.Place(kinds[i % 3], {static_cast<float>(i), 0.0f, c.startZ[i]}, 3));
        }
        GameOverCounter gameOver;
        Advance();
        board.Run(1.0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->gameObject()->position(), Vector3(static_cast<float>(i), 0.0f, c.endZ[i]));
        }
        EXPECT_EQ(gameOver.count, c.gameOvers);
    }
}

TEST(AlongZMover, EveryStepLastsBetweenAboutASeventhAndHalfASecond) {
    BoardScene board(31);
    std::vector<Item*> items;
    for (int i = 0; i < 8; ++i) {
        for (int row = 0; row < 3; ++row) {
            // Rows are the inner loop, so index % 3 gives the row again when the start z is
            // rebuilt below.
            items.push_back(board.Place(ItemType::Cube, {static_cast<float>(i), 0.0f, 6.0f + row}, 1));
        }
    }
    Advance();
    std::vector<int> arrivalFrame(items.size(), -1);
    for (int frame = 1; frame <= 40; ++frame) {
        board.Step();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const float startZ = 6.0f + static_cast<float>(i % 3);
            // The comparison is exact: a step has to land on the cell, not merely near it.
            if (arrivalFrame[i] < 0 && items[i]->gameObject()->position().z == startZ - 1.0f) {
                arrivalFrame[i] = frame;
            }
        }
    }
    int earliest = 1000;
    int latest = 0;
    for (int frame : arrivalFrame) {
        ASSERT_GT(frame, 0);
        earliest = std::min(earliest, frame);
        latest = std::max(latest, frame);
    }
    // 1 unit at 2.0 to 7.1 units per second: 8.5 to 30 frames (31 with float rounding) of 1/60 s.
    EXPECT_GE(earliest, 8);
    EXPECT_LE(latest, 31);
    EXPECT_LT(earliest, latest) << "every item drew the same speed";
}

TEST(AlongZMover, TimeScaleZeroMakesNoProgress) {
    BoardScene board;
    Item* item = board.Place(ItemType::Cube, {3.0f, 0.0f, 5.0f}, 2);
    Time::SetTimeScale(0.0f);
    Advance();
    board.Run(2.0);
    EXPECT_EQ(item->gameObject()->position().z, 5.0f);
    Time::SetTimeScale(1.0f);
    // No second advance is raised: the step held back at scale zero now finishes, from 5 to 4.
    board.Run(1.0);
    EXPECT_EQ(item->gameObject()->position().z, 4.0f);
}

TEST(AlongZMover, DeactivatedMidStepStopsAndStaysAtRestWhenReused) {
    BoardScene board;
    Item* item = board.Place(ItemType::Cube, {3.0f, 0.0f, 5.0f}, 2);
    Advance();
    // At 2.0 to 7.1 units per second, 0.1 s covers 0.2 to 0.71 of the cell, so whatever speed was
    // drawn, the item is mid-step.
    board.Run(0.1);
    const float stoppedAt = item->gameObject()->position().z;
    ASSERT_LT(stoppedAt, 5.0f);
    ASSERT_GT(stoppedAt, 4.0f);
    item->gameObject()->SetActive(false);
    board.Run(1.0);
    EXPECT_EQ(item->gameObject()->position().z, stoppedAt);

    Item* reused = board.Place(ItemType::Cube, {2.0f, 0.0f, 9.0f}, 2);
    // The rest only tests reuse if the board hands back the same object.
    ASSERT_EQ(reused, item);
    board.Run(1.0);
    EXPECT_EQ(item->gameObject()->position(), Vector3(2.0f, 0.0f, 9.0f));

    Advance();
    board.Run(1.0);
    // From 9 to 8: the reused item follows the next advance, by exactly one cell.
    EXPECT_EQ(item->gameObject()->position(), Vector3(2.0f, 0.0f, 8.0f));
}

TEST(AlongZMover, LineMadeAfterTheAdvanceWaitsForTheNext) {
    BoardScene board(4);
    Item* old = board.Place(ItemType::Cube, {0.0f, 0.0f, 11.0f}, 2);
    Advance();
    board.generator->GenerateLine(7);
    board.Run(1.0);
    EXPECT_EQ(old->gameObject()->position().z, 10.0f);
    for (Item* item : board.Items()) {
        if (item != old) {
            EXPECT_EQ(item->gameObject()->position().z, 12.0f);
        }
    }
}

}  // namespace
}  // namespace volley::testing
