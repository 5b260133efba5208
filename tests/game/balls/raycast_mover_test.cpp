// Ball motion: straight runs to the next contact, bounces, obstacles that vanish on the way, time
// scale, contact damage, the finish zone and the back-to-finish recall.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/balls/ball.h"
#include "game/balls/headless_scene.h"
#include "game/balls/raycast_mover.h"
#include "game/board/cube.h"
#include "game/session/ui_viewer_game.h"

namespace volley {
namespace {

using testing::HeadlessScene;
using testing::kFrame;
using testing::RaiseCounter;
using testing::TempDirs;

// Builds small scenes as JSON, shoots balls in them at 20 units a second and compares positions,
// directions and event counts with values worked out by hand. The helpers make the parts (ball,
// box, arena, block), a HeadlessScene loads them and steps 1/60 s a frame, so a ball covers a
// third of a unit per frame. Frame counts are chosen so that a ball is at a known stage of its
// path when it is checked; changing the speed, the arena or the frame time means working them out
// again.
constexpr float kTolerance = 1e-4f;

Json Vec(const Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}

// The ball as the game's template has it: layer 8, a solid sphere of radius 0.31 (the mover stops
// 0.305 from an obstacle, so the ball overlaps it by 0.005 there), a rigid body, Ball and RaycastMover.
Json BallObject(const std::string& name, const Vector3& position) {
    return {{"name", name},
            {"layer", 8},
            {"position", Vec(position)},
            {"components", Json::array({{{"type", "SphereCollider"}, {"radius", 0.31}},
                                        {{"type", "Rigidbody"}},
                                        {{"type", "Ball"}},
                                        {{"type", "RaycastMover"}}})}};
}

// The size is the full edge length, centred on the position: a box 1 deep at z = 5 has its faces
// at 4.5 and 5.5. The default layer 10 is also the one the numbered blocks use.
Json Box(const std::string& name, const Vector3& centre, const Vector3& size, int layer = 10) {
    return {{"name", name},
            {"layer", layer},
            {"position", Vec(centre)},
            {"components", Json::array({{{"type", "BoxCollider"}, {"size", Vec(size)}}})}};
}

// Four walls 1 thick and 2 high whose inner faces are the planes x = minX, x = maxX, z = minZ, z = maxZ.
Json Arena(float minX, float maxX, float minZ, float maxZ) {
    const float midX = (minX + maxX) / 2.0f;
    const float midZ = (minZ + maxZ) / 2.0f;
    // The extra 2 is one wall thickness at each end, which closes the corners. With x from -10.3
    // to 5.3 the middle is -2.5 and the span 17.6, so the top wall runs from -11.3 to 6.3.
    const float spanX = maxX - minX + 2.0f;
    const float spanZ = maxZ - minZ + 2.0f;
    return Json::array({Box("WallLeft", {minX - 0.5f, 0, midZ}, {1, 2, spanZ}),
                        Box("WallRight", {maxX + 0.5f, 0, midZ}, {1, 2, spanZ}),
                        Box("WallBottom", {midX, 0, minZ - 0.5f}, {spanX, 2, 1}),
                        Box("WallTop", {midX, 0, maxZ + 0.5f}, {spanX, 2, 1})});
}

// Takes the array by value, so the caller's copy stays without the ball. The ball starts at the
// origin and is found as "/Ball".
Json SceneWith(Json objects) {
    objects.push_back(BallObject("Ball", Vector3(0.0f)));
    return {{"objects", objects}};
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RaycastMoverTest : public ::testing::Test {
  protected:
    // Lives for the whole of one test: it is set up before the body builds a scene and goes after
    // the body's scenes are destroyed.
    TempDirs dirs;
};

struct BounceCase {
    const char* name;
    Vector3 direction;
    float minX, maxX, minZ, maxZ;
    Vector3 mirrored;
};

// Every case puts the first wall at a cast distance of 10 along the direction.
const BounceCase kBounces[] = {
    {"head-on", {0, 0, 1}, -10.3f, 10.3f, -10.3f, 10.3f, {0, 0, -1}},
    {"head-on along -x", {-1, 0, 0}, -10.3f, 10.3f, -10.3f, 10.3f, {1, 0, 0}},
    {"oblique on the top wall", {0.6f, 0, 0.8f}, -10.3f, 10.3f, -10.3f, 8.3f, {0.6f, 0, -0.8f}},
    {"oblique on the right wall", {0.8f, 0, -0.6f}, -10.3f, 8.3f, -10.3f, 10.3f, {-0.8f, 0, -0.6f}},
};

TEST_F(RaycastMoverTest, RunsToTheWallInHalfASecondAndLeavesMirroredWithinTwoPhysicsSteps) {
    for (const BounceCase& c : kBounces) {
        SCOPED_TRACE(c.name);
        HeadlessScene game(SceneWith(Arena(c.minX, c.maxX, c.minZ, c.maxZ)));
        auto* ball = game.Get<Ball>("/Ball");
        RaycastMover* mover = ball->mover();
        GameObject* object = ball->gameObject();

        ball->Shoot(c.direction);
        EXPECT_TRUE(mover->canMove());
        // The target is known as soon as the ball is shot: the cast distance of 10 less the 0.005
        // that the ball stays short of the contact.
        ExpectNear(mover->collisionPoint(), c.direction * 9.995f);

        game.Frames(29);  // 0.483 s: 9.667 units
        EXPECT_NEAR(math::Magnitude(object->position()), 20.0f * 29.0f / 60.0f, 1e-3f);
        // Thirty frames would be 10 units of travel, but the ball is held at 9.995 and does not
        // overshoot. Its direction is still the old one here, since the turn comes with a later
        // physics step.
        game.Frames(1);  // 0.5 s: arrived, 0.005 short of the contact
        ExpectNear(object->position(), c.direction * 9.995f);
        ExpectNear(mover->moveDirection(), c.direction);

        // The wait is counted in physics steps, not frames, because the two need not run at the
        // same rate.
        const long long arrived = game.engine().physicsSteps();
        ASSERT_TRUE(game.RunUntil([&] { return game.engine().physicsSteps() >= arrived + 2; }));
        ExpectNear(mover->moveDirection(), c.mirrored);
        EXPECT_EQ(mover->moveDirection().y, 0.0f);
        // After an oblique bounce the next wall is about 6.7 units away (4 units across at 0.6 per
        // unit of path), so more than 5 must still lie ahead after two steps.
        const Vector3 ahead = mover->collisionPoint() - object->position();
        EXPECT_GT(math::Dot(ahead, c.mirrored), 5.0f) << "the next collision point lies along the mirror";

        const Vector3 before = object->position();
        // Three frames are 1 unit of travel, so half of that shows that the ball is really moving
        // along the mirror.
        game.Frames(3);
        EXPECT_GT(math::Dot(object->position() - before, c.mirrored), 0.5f);
    }
}

TEST_F(RaycastMoverTest, ACornerReflectsOffBothWallsWithYKeptAtZero) {
    HeadlessScene game(SceneWith(Arena(-10.3f, 5.3f, -10.3f, 5.3f)));
    auto* ball = game.Get<Ball>("/Ball");
    const Vector3 diagonal = math::Normalized(Vector3(1, 0, 1));
    ball->Shoot(diagonal);
    // The corner contact is at 5 on both axes, about 7.07 units out, so 20 units of travel bring
    // the ball back past the origin but not to the opposite corner, 14.1 units beyond it.
    game.Frames(60);

    const Vector3 direction = ball->mover()->moveDirection();
    EXPECT_EQ(direction.y, 0.0f);
    ExpectNear(direction, -diagonal, 1e-3f);
    const Vector3 position = ball->gameObject()->position();
    EXPECT_LT(position.x, 5.0f);
    EXPECT_LT(position.z, 5.0f);
    EXPECT_LT(math::Dot(position, diagonal), 5.0f * std::sqrt(2.0f) - 5.0f) << "on its way back";
}

// A block between the ball and the top wall, taken away while the ball is on its way to it.
TEST_F(RaycastMoverTest, ABlockThatVanishesOnTheWayIsPassed) {
    // Without the block the ball turns at the top wall, at 10.3 - 0.305 = 9.995. With it, the near
    // face at 4.5 turns the ball at 4.195, which it reaches after about 0.21 s; the removal at
    // 0.19 s therefore comes just before contact.
    struct Case {
        const char* name;
        double vanishAt;  // scaled seconds after the shot; negative: never
        float turningZ;
    };
    const Case cases[] = {
        {"block stays", -1.0, 4.5f - 0.305f},
        {"block vanishes far away", 0.1, 10.3f - 0.305f},
        {"block vanishes while the ball re-casts near it", 0.19, 10.3f - 0.305f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json objects = Arena(-10.3f, 10.3f, -10.3f, 10.3f);
        objects.push_back(Box("Block", {0, 0, 5}, {1, 1, 1}));
        HeadlessScene game(SceneWith(objects));
        auto* ball = game.Get<Ball>("/Ball");
        GameObject* block = game.Object("/Block");
        ball->Shoot(Vector3(0, 0, 1));

        float furthest = 0.0f;
        // Forty frames are at most 13.3 units of travel. With the block in place the way out and
        // back to the bottom wall is 4.195 + 9.995 = 14.19, so the direction checked below is
        // still that of the first turn.
        for (int frame = 1; frame <= 40; ++frame) {  // 0.67 s: on the way back, before the next wall
            game.Frames(1);
            if (c.vanishAt >= 0.0 && block->activeSelf() && Time::time() >= c.vanishAt) {
                block->SetActive(false);
            }
            // The ball rests at its contact point until a physics step turns it, so sampling at
            // the end of each frame catches the turning point itself.
            furthest = std::max(furthest, ball->gameObject()->position().z);
        }
        EXPECT_NEAR(furthest, c.turningZ, kTolerance);
        EXPECT_LT(ball->mover()->moveDirection().z, 0.0f) << "it turned there";
    }
}

TEST_F(RaycastMoverTest, DoublingTheTimeScaleDoublesTheDistancePerRealSecond) {
    for (const float scale : {1.0f, 2.0f}) {
        HeadlessScene game(SceneWith(Arena(-20.3f, 20.3f, -20.3f, 20.3f)));
        auto* ball = game.Get<Ball>("/Ball");
        // The time scale is static and outlives the scene, so each pass sets its own and puts it
        // back to 1 at the end. The walls are 20 units away, so neither the 4 nor the 8 units
        // flown meets one.
        Time::SetTimeScale(scale);
        ball->Shoot(Vector3(0, 0, 1));
        game.Frames(12);  // 0.2 real seconds
        EXPECT_NEAR(ball->gameObject()->position().z, 4.0f * scale, 1e-3f) << "time scale " << scale;
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(RaycastMoverTest, DeactivationStopsTheBallWhereItIs) {
    HeadlessScene game(SceneWith(Arena(-10.3f, 10.3f, -10.3f, 10.3f)));
    auto* ball = game.Get<Ball>("/Ball");
    ball->Shoot(Vector3(1, 0, 0));
    game.Frames(6);
    ball->gameObject()->SetActive(false);
    EXPECT_FALSE(ball->mover()->canMove());
    const Vector3 stopped = ball->gameObject()->position();
    // Activating the object again does not resume the flight: canMove went false with the
    // deactivation, and another Shoot is needed.
    ball->gameObject()->SetActive(true);
    game.Frames(6);
    ExpectNear(ball->gameObject()->position(), stopped);
}

// Balls in flight move together: a copy of a ball in flight flies on from where it was copied, and
// stopping any one of them leaves the others running.
TEST_F(RaycastMoverTest, ACopyOfABallInFlightFliesOnAndEachStopsAlone) {
    Json objects = Arena(-10.3f, 10.3f, -10.3f, 10.3f);
    objects.push_back(BallObject("Other", Vector3(0, 0, -5)));
    HeadlessScene game(SceneWith(objects));
    auto* ball = game.Get<Ball>("/Ball");
    auto* other = game.Get<Ball>("/Other");
    ball->Shoot(Vector3(1, 0, 0));
    other->Shoot(Vector3(0, 0, 1));
    game.Frames(3);
    Scene& scene = game.engine().scene();
    auto* copy = scene.Clone(*ball->gameObject(), nullptr, true)->GetComponent<Ball>();
    // The copy was never shot itself, so a true canMove here means that the flight state came over
    // with the clone.
    ASSERT_TRUE(copy->mover()->canMove());

    // Runs three frames and tells for each ball whether it moved more than 0.5, where a flying
    // ball covers 1 unit. Each call advances the whole scene, so the order of the calls below
    // matters.
    const auto moved = [&](const std::vector<Ball*>& balls) {
        std::vector<Vector3> before;
        for (Ball* b : balls) {
            before.push_back(b->gameObject()->position());
        }
        game.Frames(3);
        std::vector<bool> result;
        for (std::size_t i = 0; i < balls.size(); ++i) {
            result.push_back(math::Magnitude(balls[i]->gameObject()->position() - before[i]) > 0.5f);
        }
        return result;
    };
    EXPECT_EQ(moved({ball, copy, other}), (std::vector<bool>{true, true, true}));
    // The ball stopped here is the one the copy was made from; the copy must not depend on it.
    ball->gameObject()->SetActive(false);
    EXPECT_EQ(moved({ball, copy, other}), (std::vector<bool>{false, true, true}));
    copy->gameObject()->SetActive(false);
    ball->gameObject()->SetActive(true);  // stopped until shot again
    EXPECT_EQ(moved({ball, copy, other}), (std::vector<bool>{false, false, true}));
    ball->Shoot(Vector3(-1, 0, 0));
    EXPECT_EQ(moved({ball, copy, other}), (std::vector<bool>{true, false, true}));
}

// Sixteen balls shot at once, in directions spread over every octant, among walls and two pillars: after
// two seconds each is where it is when it flies alone, to the bit. The flight checks and casts many balls
// in passes of its own order; a ball it skipped or cast twice in a step would stray.
TEST_F(RaycastMoverTest, ManyBallsInFlightEachFlyAsTheyWouldAlone) {
    constexpr int kBalls = 16;
    // A negative index puts in all sixteen balls, another only that one, with the same name, start
    // and obstacles. The scene is built without SceneWith, which would add one more ball at the
    // origin.
    const auto scene = [](int only) {
        Json objects = Arena(-6.3f, 6.3f, -6.3f, 6.3f);
        objects.push_back(Box("PillarA", {2.0f, 0, 1.5f}, {1, 2, 1}));
        objects.push_back(Box("PillarB", {-2.5f, 0, -1.0f}, {1.5f, 2, 0.5f}));
        for (int i = 0; i < kBalls; ++i) {
            if (only < 0 || only == i) {
                // The starts run from x = -4.5 to 4.5 in steps of 0.6, less than a ball's width of
                // 0.62, so neighbours overlap. The comparison can hold only if balls do not
                // obstruct each other.
                const float x = -4.5f + 0.6f * static_cast<float>(i);
                objects.push_back(BallObject("Ball" + std::to_string(i), Vector3(x, 0, -4.0f)));
            }
        }
        return Json{{"objects", objects}};
    };
    const auto direction = [](int i) {
        // The offset of 0.12 keeps every direction off the axes, so no ball runs parallel to a
        // wall.
        const float angle = 0.12f + 0.3927f * static_cast<float>(i);  // 22.5 degrees apart
        return Vector3(std::cos(angle), 0, std::sin(angle));
    };
    const auto fly = [&](HeadlessScene& game, int i) {
        game.Get<Ball>("/Ball" + std::to_string(i))->Shoot(direction(i));
    };
    HeadlessScene together(scene(-1));
    for (int i = 0; i < kBalls; ++i) {
        fly(together, i);
    }
    together.Frames(120);
    for (int i = 0; i < kBalls; ++i) {
        SCOPED_TRACE(::testing::Message() << "ball " << i);
        HeadlessScene alone(scene(i));
        fly(alone, i);
        alone.Frames(120);
        const std::string path = "/Ball" + std::to_string(i);
        const Vector3 expected = alone.Get<Ball>(path)->gameObject()->position();
        const Vector3 actual = together.Get<Ball>(path)->gameObject()->position();
        // Comparing the bits lets no rounding difference through and even tells 0.0 from -0.0,
        // which compare equal as floats.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.x), std::bit_cast<std::uint32_t>(expected.x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.z), std::bit_cast<std::uint32_t>(expected.z));
        // Two balls that never left their start would also agree to the bit, so the lone ball must
        // have moved.
        EXPECT_GT(math::Magnitude(expected - Vector3(-4.5f + 0.6f * static_cast<float>(i), 0, -4.0f)), 0.1f);
    }
}

// A numbered block as the board's template has it: contact volume and rigid body on layer 10.
Json Block(const std::string& name, const Vector3& centre, int health) {
    // The paths in the Cube's fields name the children built below, "View" and its "Label"; they
    // have to change together.
    return {
        {"name", name},
        {"layer", 10},
        {"position", Vec(centre)},
        {"components", Json::array({{{"type", "BoxCollider"}, {"size", Vec({0.9f, 1, 0.9f})}},
                                    {{"type", "Rigidbody"}},
                                    {{"type", "Cube"},
                                     {"Health", health},
                                     {"_numberText", "View/Label"},
                                     {"_viewTransform", "View"},
                                     {"_feedbackPlayer", ""}},
                                    {{"type", "FeedbackPlayer"}}})},
        {"children",
         Json::array({{{"name", "View"},
                       {"children", Json::array({{{"name", "Label"},
                                                  {"components", Json::array({{{"type", "Text"}}})}}})}}})}};
}

TEST_F(RaycastMoverTest, AContactDamagesTheBlockOnceAndTheBallBouncesOffIt) {
    // A health of 3 leaves the block standing with 2, while 1 drops to 0 and deactivates it; the
    // ball has to bounce even off a block that its own hit removes.
    for (const int health : {3, 1}) {
        SCOPED_TRACE(health);
        Json objects = Arena(-10.3f, 10.3f, -10.3f, 10.3f);
        objects.push_back(Block("Block", {0, 0, 5}, health));
        HeadlessScene game(SceneWith(objects));
        auto* ball = game.Get<Ball>("/Ball");
        auto* block = game.Get<Cube>("/Block");
        block->Init(health);
        RaiseCounter<int> scored(Cube::AddingScoreEvent);

        ball->Shoot(Vector3(0, 0, 1));
        // The block's near face is at 4.55, so the ball turns at about 4.245. The 13.3 units of
        // these frames end before the bottom wall, leaving time for just one contact.
        game.Frames(40);

        EXPECT_EQ(scored.count, 1);
        EXPECT_EQ(block->GetData().Health, health - 1);
        EXPECT_EQ(block->gameObject()->activeSelf(), health > 1);
        EXPECT_LT(ball->mover()->moveDirection().z, 0.0f) << "bounced off the block it hit";
        EXPECT_LT(ball->gameObject()->position().z, 4.5f);
    }
}

TEST_F(RaycastMoverTest, TheFinishZoneReturnsTheBallAtOnce) {
    Json objects = Arena(-10.3f, 10.3f, -10.3f, 10.3f);
    Json zone = Box("Finish", {0, 0, -3}, {4, 2, 1}, 0);
    // Component 0 is the BoxCollider that Box made. As a trigger it does not stop the cast, so the
    // zone acts on the ball as it passes through.
    zone["components"][0]["isTrigger"] = true;
    zone["components"].push_back({{"type", "FinishZone"}});
    objects.push_back(zone);
    HeadlessScene game(SceneWith(objects));
    auto* ball = game.Get<Ball>("/Ball");
    RaiseCounter<> returned(Ball::BallReturnedEvent);

    ball->Shoot(Vector3(0, 0, -1));
    EXPECT_LT(ball->mover()->collisionPoint().z, -9.0f) << "its point lies beyond the zone";
    game.Frames(30);

    EXPECT_EQ(returned.count, 1);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    EXPECT_FALSE(ball->mover()->canMove());
    // The bound is z = -3.15, inside the zone, which spans -2.5 to -3.5. A ball that flew on would
    // be near -9.995 by now.
    EXPECT_GT(ball->gameObject()->position().z, -2.5f - 0.31f - 0.34f) << "returned where it entered";
}

TEST_F(RaycastMoverTest, TheBackToFinishButtonReturnsEveryActiveBallOnce) {
    Json objects = Arena(-10.3f, 10.3f, -10.3f, 10.3f);
    for (int i = 0; i < 5; ++i) {
        objects.push_back(
            BallObject("Ball" + std::to_string(i), Vector3(static_cast<float>(i) - 2.0f, 0, 0)));
    }
    // The scene is made directly from the array, so the five balls are the only ones and the
    // counts below are exact.
    HeadlessScene game(Json{{"objects", objects}});
    std::vector<Ball*> balls;
    for (int i = 0; i < 5; ++i) {
        balls.push_back(game.Get<Ball>("/Ball" + std::to_string(i)));
        balls.back()->Shoot(math::Normalized(Vector3(0.3f, 0, 1)));
    }
    game.Frames(10);
    RaiseCounter<> returned(Ball::BallReturnedEvent);

    // No frame is stepped after the raise, so the balls must return within the call itself.
    UIViewerGame::ReturningToFinishEvent.Raise();

    EXPECT_EQ(returned.count, 5);
    for (Ball* ball : balls) {
        EXPECT_FALSE(ball->gameObject()->activeSelf());
    }
    // The event is static, so a ball that stayed subscribed after its return would still be
    // counted here.
    EXPECT_EQ(UIViewerGame::ReturningToFinishEvent.SubscriberCount(), 0u);
    UIViewerGame::ReturningToFinishEvent.Raise();
    EXPECT_EQ(returned.count, 5) << "inactive balls no longer listen";
}

}  // namespace
}  // namespace volley
