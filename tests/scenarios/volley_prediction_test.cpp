// A volley played on a snapshot of the field predicts what the same volley does in the game: the balls'
// own bounce rule against a private copy of the collision state, checked against the shipped scene.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/planner/field_snapshot.h"
#include "app/planner/volley_simulation.h"
#include "game/board/bomb.h"
#include "game/board/pickupable_ball.h"
#include "scenarios/game_harness.h"

namespace volley::testing {
namespace {

// A field of blocks of several healths, a pickup and a bomb, laid over the row of round 1.
void LayOutField(GameHarness& game) {
    for (int x = 0; x < 8; x += 2) {
        game.generator().SpawnFromData(ItemData(ItemType::Cube, Vector3(x, 0, 6), 3));
        game.generator().SpawnFromData(ItemData(ItemType::Triangle, Vector3(x + 1, 0, 4), 2));
    }
    game.generator().SpawnFromData(ItemData(ItemType::Cube, Vector3(3, 0, 8), 40));
    game.generator().SpawnFromData(ItemData(ItemType::PickupableBall, Vector3(1, 0, 7), -1));
    game.generator().SpawnFromData(ItemData(ItemType::Bomb, Vector3(5, 0, 7), -1));
}

struct Seen {
    std::vector<int> health;  // per snapshot block, 0 when gone
    std::vector<bool> setOff;
};

// The field as the game has it, in the snapshot's order of blocks and triggers. The rows have begun
// their step towards the line when the new round starts: an item is found up to one cell nearer.
Seen Observe(GameHarness& game, const FieldSnapshot& snapshot) {
    const std::vector<ItemData> items = game.Items();
    auto find = [&](const Vector3& at, ItemType type) -> const ItemData* {
        for (const ItemData& item : items) {
            if (item.Type == type && item.Position.x == at.x && item.Position.z <= at.z &&
                item.Position.z >= at.z - 1.0f) {
                return &item;
            }
        }
        return nullptr;
    };
    Seen seen;
    for (const SnapshotBlock& block : snapshot.blocks) {
        const ItemData* item = find(block.position, block.type);
        seen.health.push_back(item != nullptr ? item->Health : 0);
    }
    for (const SnapshotTrigger& trigger : snapshot.triggers) {
        seen.setOff.push_back(find(trigger.position, trigger.type) == nullptr);
    }
    return seen;
}

TEST(VolleyPrediction, AOneBallVolleyDoesInTheGameWhatTheSnapshotSaid) {
    for (const double degrees : {62.0, 81.0, 104.0, 131.0}) {
        GameHarness game(7);
        game.Launch();
        game.Frames(1);
        LayOutField(game);
        game.Frames(1);
        const GameView view = game.view();
        std::optional<FieldSnapshot> snapshot = FieldSnapshot::Capture(game.scene(), view);
        ASSERT_TRUE(snapshot.has_value());
        ASSERT_EQ(snapshot->ballCount, 1);

        const double angle = degrees * std::numbers::pi / 180.0;
        const Vector3 aim = snapshot->launchPoint + Vector3(std::cos(angle), 0.0, std::sin(angle)) * 2.0f;
        const Vector2 point = GameHarness::FieldToScreen(aim);
        Vector3 direction;
        ASSERT_TRUE(game.launcher().AimDirection(point, direction));
        VolleySimulation simulation(*snapshot);
        const VolleyOutcome predicted = simulation.Play(direction, 60.0);
        ASSERT_EQ(predicted.returned, 1) << degrees;
        EXPECT_GT(predicted.damage, 0) << degrees;

        const long long frame = Time::frameCount();
        game.input().Press(ScriptTime::Frame(frame + 1), point);
        game.input().Release(ScriptTime::Frame(frame + 2), point);
        game.Frames(3);
        ASSERT_TRUE(game.FramesUntil([&] { return game.logic().IsRunningNewRound(); }, 60.0)) << degrees;
        const Seen seen = Observe(game, *snapshot);
        EXPECT_EQ(seen.health, predicted.health) << degrees << " degrees";
        EXPECT_EQ(seen.setOff, predicted.setOff) << degrees << " degrees";
    }
}

}  // namespace
}  // namespace volley::testing
