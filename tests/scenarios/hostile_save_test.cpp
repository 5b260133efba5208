// Records that a damaged or hand-edited save file can hold, played on the shipped scene: the game
// starts and plays on them (under the sanitizers, so that undefined arithmetic fails the test).
#include <gtest/gtest.h>

#include <climits>

#include "game/balls/balls_spawner.h"
#include "game/board/cube.h"
#include "game/session/game_logic.h"
#include "game_harness.h"

namespace volley {
namespace {

using testing::GameHarness;

TEST(HostileSave, NumbersAtTheTopOfTheIntRangeStayThereInsteadOfWrapping) {
    GameHarness game;
    ProgressData saved;
    saved.Score = INT_MAX - 1;
    saved.HighScore = INT_MAX - 1;
    saved.Round = INT_MAX;
    saved.BestRound = INT_MAX;
    saved.BallsCount = INT_MAX;
    saved.SessionCount = INT_MAX;
    game.WriteSave(saved);
    game.Launch();
    game.Frames(1);
    GameProgress& progress = game.progress();
    EXPECT_EQ(progress.progressData().SessionCount, INT_MAX);

    Cube::AddingScoreEvent.Raise(INT_MAX);
    EXPECT_EQ(progress.Score(), INT_MAX);
    EXPECT_EQ(progress.HighScore(), INT_MAX);
    PickupableBall::PickedUpBallEvent.Raise();
    BallsSpawner::AllBallsRetunedEvent.Raise();
    game.Seconds(1.05);

    EXPECT_EQ(progress.Round(), INT_MAX);
    EXPECT_EQ(progress.BestRound(), INT_MAX);
    EXPECT_EQ(progress.BallsCount(), INT_MAX);
    EXPECT_FALSE(game.logic().IsRunningNewRound());
    // The row of round INT_MAX: blocks of the health 2 x round / n, held at the largest int.
    const std::vector<ItemData> items = game.Items();
    ASSERT_FALSE(items.empty());
    for (const ItemData& item : items) {
        if (item.Type == ItemType::Cube) {
            EXPECT_GE(item.Health, INT_MAX / 5) << item.Position.x;
        }
    }
}

}  // namespace
}  // namespace volley
