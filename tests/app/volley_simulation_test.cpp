// Volleys played on a small hand-built field: a box of walls open at the bottom onto the finish zone,
// with blocks, a pickup and a bomb where a straight shot meets them.
#include "app/planner/volley_simulation.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/planner/volley_score.h"
#include "game/balls/bounce_rule.h"

namespace volley {
namespace {

constexpr int ObstacleLayer = 10;

void AddBox(FieldSnapshot& field, const Vector3& centre, const Vector3& half, std::size_t blockNumber = 0) {
    ColliderDesc desc;
    desc.shape = ColliderShape::Box(half);
    desc.pose.position = centre;
    desc.layer = ObstacleLayer;
    desc.hasRigidBody = blockNumber != 0;
    desc.user = reinterpret_cast<void*>(blockNumber);
    const ColliderHandle handle = field.world->Add(desc);
    if (blockNumber != 0) {
        field.blocks[blockNumber - 1].colliders.push_back(handle);
    }
}

// Walls around x -0.5..7.5, z up to 10.5; the finish zone below z = -0.5; the launch point (3, 0, 0).
FieldSnapshot Field() {
    FieldSnapshot field;
    field.world = std::make_unique<PhysicsWorld>();
    AddBox(field, {-1.0f, 0, 4.25f}, {0.5f, 0.5f, 7.25f});
    AddBox(field, {8.0f, 0, 4.25f}, {0.5f, 0.5f, 7.25f});
    AddBox(field, {3.5f, 0, 11.0f}, {5.0f, 0.5f, 0.5f});
    AddBox(field, {3.5f, 0, -3.0f}, {5.0f, 0.5f, 0.5f});
    field.finishMin = Vector3(-0.5f, -0.5f, -2.5f) - Vector3(0.31f);
    field.finishMax = Vector3(7.5f, 0.5f, -0.5f) + Vector3(0.31f);
    field.launchPoint = Vector3(3.0f, 0.0f, 0.0f);
    return field;
}

void AddBlock(FieldSnapshot& field, const Vector3& at, int health) {
    field.blocks.push_back(SnapshotBlock{ItemType::Cube, at, health, {}});
    AddBox(field, at, {0.45f, 0.5f, 0.45f}, field.blocks.size());
}

void AddTrigger(FieldSnapshot& field, ItemType type, const Vector3& at) {
    field.triggers.push_back(SnapshotTrigger{type, at, 0.61f, 25, 1.0f, LayerMask{1u << ObstacleLayer}});
}

const Vector3 Up(0.0f, 0.0f, 1.0f);

TEST(VolleySimulation, AStraightShotHitsTheBlockAboveAndComesBack) {
    FieldSnapshot field = Field();
    AddBlock(field, {3.0f, 0, 5.0f}, 3);
    VolleySimulation simulation(field);
    const VolleyOutcome& outcome = simulation.Play(Up, 30.0);
    EXPECT_EQ(outcome.health[0], 2);
    EXPECT_EQ(outcome.damage, 1);
    EXPECT_EQ(outcome.returned, 1);
    // Up to 0.3 + 0.005 short of the block's face at z 4.55, then back down into the zone (top z -0.19).
    const double expected = (4.55 - 0.305) / 20.0 + VolleySimulation::BouncePause + (4.245 + 0.19) / 20.0;
    EXPECT_NEAR(outcome.lastReturnTime, expected, 1e-3);
    EXPECT_NEAR(outcome.lastEventTime, (4.55 - 0.305) / 20.0, 1e-4);
}

TEST(VolleySimulation, BallsShareTheFieldInTurn) {
    struct Case {
        const char* what;
        int balls;
        int health;
        int expectedHealth;
        int expectedDestroyed;
    };
    // The second ball finds the block gone and flies on to the top wall; the block never takes more
    // damage than it has.
    for (const Case& c : {Case{"one ball", 1, 2, 1, 0}, Case{"two balls finish it", 2, 2, 0, 1},
                          Case{"spare balls do nothing more", 5, 2, 0, 1}}) {
        FieldSnapshot field = Field();
        field.ballCount = c.balls;
        AddBlock(field, {3.0f, 0, 5.0f}, c.health);
        VolleySimulation simulation(field);
        const VolleyOutcome& outcome = simulation.Play(Up, 30.0);
        EXPECT_EQ(outcome.health[0], c.expectedHealth) << c.what;
        EXPECT_EQ(outcome.destroyed, c.expectedDestroyed) << c.what;
        EXPECT_EQ(outcome.returned, c.balls) << c.what;
        EXPECT_EQ(outcome.damage, c.health - c.expectedHealth) << c.what;
    }
}

TEST(VolleySimulation, PickupsAreCollectedAndBombsDamageTheBlocksAroundThem) {
    FieldSnapshot field = Field();
    AddBlock(field, {4.0f, 0, 6.0f}, 30);  // beside the bomb
    AddBlock(field, {6.0f, 0, 6.0f}, 30);  // out of its reach
    AddTrigger(field, ItemType::PickupableBall, {3.2f, 0, 3.0f});
    AddTrigger(field, ItemType::Bomb, {3.0f, 0, 6.0f});
    AddTrigger(field, ItemType::PickupableBall, {5.0f, 0, 3.0f});  // off the path
    VolleySimulation simulation(field);
    const VolleyOutcome& outcome = simulation.Play(Up, 30.0);
    EXPECT_EQ(outcome.pickups, 1);
    EXPECT_EQ(outcome.bombs, 1);
    EXPECT_EQ(outcome.setOff, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(outcome.health, (std::vector<int>{5, 30}));
    // A second play starts again from the snapshot.
    const VolleyOutcome& again = simulation.Play(Vector3(1.0f, 0.0f, 0.05f), 30.0);
    EXPECT_EQ(again.health[0] + again.health[1], 60 - again.damage);
    EXPECT_EQ(again.setOff.size(), 3u);
}

TEST(VolleySimulation, TheTimeLimitRecallsBallsStillOut) {
    FieldSnapshot field = Field();
    field.ballCount = 3;
    VolleySimulation simulation(field);
    // Straight along the field: the balls run between the side walls for ever.
    const VolleyOutcome& outcome = simulation.Play(Vector3(1.0f, 0.0f, 0.0f), 2.0);
    EXPECT_EQ(outcome.returned, 0);
    EXPECT_DOUBLE_EQ(outcome.lastReturnTime, 2.0);
}

// A save can hold any ball count: a plan plays no more balls than leave within its time, and at most
// MaxBalls of those, and says when the bound left some out.
TEST(VolleySimulation, AHugeVolleyIsPlayedOnABoundedNumberOfBalls) {
    struct Case {
        const char* what;
        int balls;
        float interval;
        int expectedPlayed;
        bool expectedCapped;
    };
    const int bound = VolleySimulation::MaxBalls;
    for (const Case& c : {Case{"the largest int, the usual interval", INT_MAX, 0.3f, 7, false},
                          Case{"the largest int, all at once", INT_MAX, 0.0f, bound, true},
                          Case{"a hundred million, all at once", 100'000'000, 0.0f, bound, true},
                          Case{"ten million, close together", 10'000'000, 0.001f, bound, true},
                          Case{"just the bound, all at once", bound, 0.0f, bound, false}}) {
        FieldSnapshot field = Field();
        field.ballCount = c.balls;
        field.launchInterval = c.interval;
        AddBlock(field, {3.0f, 0, 5.0f}, 1'000'000);
        VolleySimulation simulation(field);
        const VolleyOutcome& outcome = simulation.Play(Up, 2.0);
        EXPECT_EQ(outcome.ballsPlayed, c.expectedPlayed) << c.what;
        EXPECT_EQ(outcome.ballsCapped, c.expectedCapped) << c.what;
        EXPECT_FALSE(outcome.stepsCapped) << c.what;
        EXPECT_LE(outcome.returned, outcome.ballsPlayed) << c.what;
        EXPECT_GE(outcome.damage, 1) << c.what;
        if (c.balls > outcome.ballsPlayed) {
            EXPECT_DOUBLE_EQ(outcome.lastReturnTime, 2.0) << c.what;  // the rest are out at the limit
        }
    }
}

// Balls that never come back (straight along the field, between the side walls) over a long time: the
// plan stops at its step bound instead.
TEST(VolleySimulation, ALongVolleyStopsAtTheStepBound) {
    FieldSnapshot field = Field();
    field.ballCount = 3;
    VolleySimulation simulation(field);
    const VolleyOutcome& outcome = simulation.Play(Vector3(1.0f, 0.0f, 0.0f), 1.0e7);
    EXPECT_TRUE(outcome.stepsCapped);
    EXPECT_LE(outcome.casts, 4 * VolleySimulation::MaxSteps);
    EXPECT_EQ(outcome.returned, 0);
    const VolleyOutcome& shorter = simulation.Play(Vector3(1.0f, 0.0f, 0.0f), 2.0);
    EXPECT_FALSE(shorter.stepsCapped);
}

TEST(VolleyScore, TheRowNextToTheLineComesFirst) {
    FieldSnapshot field = Field();
    AddBlock(field, {1.0f, 0, 2.0f}, 1);   // reaches the line next round
    AddBlock(field, {5.0f, 0, 8.0f}, 20);  // seven rounds away
    VolleyOutcome clearsTheLastRow;
    clearsTheLastRow.health = {0, 20};
    clearsTheLastRow.damage = 1;
    VolleyOutcome dealsMoreElsewhere;
    dealsMoreElsewhere.health = {1, 0};
    dealsMoreElsewhere.damage = 20;
    EXPECT_GT(ScoreVolley(field, clearsTheLastRow), ScoreVolley(field, dealsMoreElsewhere));
    EXPECT_EQ(RoundsToFinish(2.0f), 1);
    EXPECT_EQ(RoundsToFinish(3.0f), 2);
    EXPECT_EQ(RoundsToFinish(9.0f), 8);
}

}  // namespace
}  // namespace volley
