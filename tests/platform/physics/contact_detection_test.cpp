// Contact detection: pairs begin once, again only after separating; kinds, rigid-body and layer rules,
// a fixed order of events, and agreement with the overlap query over many moving balls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape_geometry.h"
#include "tests/platform/physics/field_fixture.h"

namespace volley {
namespace {

constexpr int kBallLayer = 8;
constexpr int kWallLayer = 10;

class ContactDetectionTest : public ::testing::Test {
  protected:
    ColliderHandle AddBall(const Vector3& position, int layer = kBallLayer, bool rigid = true) {
        ColliderDesc desc;
        desc.shape = ColliderShape::Sphere(0.3f);
        desc.pose = {position, 0.0f};
        desc.layer = layer;
        desc.hasRigidBody = rigid;
        return _world.Add(desc);
    }

    ColliderHandle AddBlock(const Vector3& position, bool trigger = false, bool rigid = false) {
        ColliderDesc desc;
        desc.shape = ColliderShape::Box({0.45f, 0.5f, 0.45f});
        desc.pose = {position, 0.0f};
        desc.layer = kWallLayer;
        desc.isTrigger = trigger;
        desc.hasRigidBody = rigid;
        return _world.Add(desc);
    }

    std::vector<ContactEvent> Step() {
        std::vector<ContactEvent> events;
        _world.DetectContacts(events);
        return events;
    }

    void MoveTo(ColliderHandle handle, const Vector3& position) { _world.SetPose(handle, {position, 0.0f}); }

    PhysicsWorld _world;
};

TEST_F(ContactDetectionTest, PairStartsOnceAndAgainOnlyAfterSeparating) {
    const ColliderHandle block = AddBlock({3, 0, 5});
    const ColliderHandle ball = AddBall({1, 0, 5});
    EXPECT_TRUE(Step().empty());
    MoveTo(ball, {2.3f, 0, 5});  // 0.25 from the face: overlapping
    std::vector<ContactEvent> events = Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ContactKind::ContactStart);
    EXPECT_EQ(events[0].a, block);
    EXPECT_EQ(events[0].b, ball);
    MoveTo(ball, {2.4f, 0, 5});
    EXPECT_TRUE(Step().empty()) << "still overlapping";
    MoveTo(ball, {2.24f, 0, 5});  // the ball stands 0.01 clear
    EXPECT_TRUE(Step().empty());
    MoveTo(ball, {2.26f, 0, 5});
    EXPECT_EQ(Step().size(), 1u) << "touching again after a separation";
    _world.SetEnabled(block, false);
    EXPECT_TRUE(Step().empty());
    _world.SetEnabled(block, true);
    EXPECT_EQ(Step().size(), 1u) << "a disabled collider separates its pairs";
    _world.Remove(block);
    EXPECT_TRUE(Step().empty());
}

// A pair stays reported while it overlaps, whichever of the two finds it from call to call (a ball turned
// into a box is filed like a block, and the older of two filed bodies finds their pair), and however many
// colliders one body overlaps at once.
TEST_F(ContactDetectionTest, PairsStayReportedWhenTheirFinderChangesAndInCrowds) {
    const ColliderHandle block = AddBlock({0, 0, 0});
    const ColliderHandle ball = AddBall({0.6f, 0, 0});
    EXPECT_EQ(Step().size(), 1u);
    _world.SetRigidBody(block, true);
    _world.SetShape(ball, ColliderShape::Box({0.2f, 0.2f, 0.2f}));
    EXPECT_TRUE(Step().empty()) << "still overlapping after the block took over the pair";
    _world.SetShape(ball, ColliderShape::Sphere(0.3f));
    _world.SetEnabled(ball, false);
    _world.SetEnabled(ball, true);  // off and on again between two calls: no separation seen
    EXPECT_TRUE(Step().empty());
    _world.Remove(block);

    // One large ball over a 3 x 3 patch of blocks: nine pairs, each once; the ones it leaves start again.
    std::vector<ColliderHandle> blocks;
    for (int z = 10; z <= 12; ++z) {
        for (int x = 10; x <= 12; ++x) {
            blocks.push_back(AddBlock({static_cast<float>(x), 0, static_cast<float>(z)}));
        }
    }
    ColliderDesc large;
    large.shape = ColliderShape::Sphere(1.2f);
    large.pose = {{11, 0, 11}, 0};
    large.layer = kBallLayer;
    large.hasRigidBody = true;
    const ColliderHandle crowd = _world.Add(large);
    EXPECT_EQ(Step().size(), 9u);
    EXPECT_TRUE(Step().empty());
    MoveTo(crowd, {11, 0, 10.3f});  // clear of the row at z = 12
    EXPECT_TRUE(Step().empty());
    MoveTo(crowd, {11, 0, 11});
    const std::vector<ContactEvent> events = Step();
    ASSERT_EQ(events.size(), 3u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].a, blocks[6 + i]) << i;
    }
}

// A wall filed in many cells meets a ball whose bounds cover two of them once; a ball reaching past the
// grid's low edge still meets the block in the edge cell; a ball left out of one call (disabled at it)
// starts its pair again when it comes back.
TEST_F(ContactDetectionTest, LongWallsMeetOnceAndBodiesLeftOutStartAgain) {
    ColliderDesc wall;
    wall.shape = ColliderShape::Box({6.0f, 0.5f, 0.25f});
    wall.layer = kWallLayer;
    const ColliderHandle wallHandle = _world.Add(wall);
    const ColliderHandle edgeBlock = AddBlock({-16, 0, -16});
    const ColliderHandle ball = AddBall({0.5f, 0, 0.5f});  // over four cells, 0.05 into the wall
    const ColliderHandle edgeBall = AddBall({-16.6f, 0, -16});
    std::vector<ContactEvent> events = Step();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].a, wallHandle);
    EXPECT_EQ(events[0].b, ball);
    EXPECT_EQ(events[1].a, edgeBlock);
    EXPECT_EQ(events[1].b, edgeBall);
    MoveTo(ball, {1.0f, 0, 0.5f});
    EXPECT_TRUE(Step().empty());
    _world.SetEnabled(ball, false);
    EXPECT_TRUE(Step().empty());
    _world.SetEnabled(ball, true);
    events = Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].b, ball);
}

TEST_F(ContactDetectionTest, KindRigidBodyAndLayerRules) {
    const ColliderHandle solid = AddBlock({0, 0, 0});
    const ColliderHandle trigger = AddBlock({0, 0, 3}, true);
    const ColliderHandle staticBall = AddBall({0.6f, 0, 0}, kBallLayer, false);
    ColliderHandle ballA = AddBall({0, 0, 2.5f});
    ColliderHandle ballB = AddBall({0, 0, 2.8f});
    std::vector<ContactEvent> events = Step();
    // The static ball touches the block but neither has a rigid body; the two balls touch each other.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].a, trigger);
    EXPECT_EQ(events[0].b, ballA);
    EXPECT_EQ(events[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(events[1].b, ballB);
    EXPECT_EQ(events[2].a, ballA);
    EXPECT_EQ(events[2].b, ballB);
    EXPECT_EQ(events[2].kind, ContactKind::ContactStart);

    _world.SetRigidBody(staticBall, true);
    events = Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].a, solid);
    EXPECT_EQ(events[0].b, staticBall);

    // Balls on a layer that ignores itself do not meet each other; they still meet the walls' layer.
    _world.IgnoreLayerCollision(kBallLayer, kBallLayer);
    EXPECT_TRUE(_world.GetIgnoreLayerCollision(kBallLayer, kBallLayer));
    _world.Remove(ballA);
    _world.Remove(ballB);
    ballA = AddBall({0, 0, 2.5f});
    ballB = AddBall({0, 0, 2.8f});
    events = Step();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].b, ballA);
    EXPECT_EQ(events[1].b, ballB);
    _world.IgnoreLayerCollision(kWallLayer, kBallLayer);
    EXPECT_TRUE(_world.GetIgnoreLayerCollision(kBallLayer, kWallLayer)) << "symmetric";
    _world.Remove(ballA);
    ballA = AddBall({0, 0, 2.5f});
    EXPECT_TRUE(Step().empty());
}

// Balls on a layer that ignores itself, as in the game: each one looks only at the cells around it, and a
// ball whose centre lies in the cell next to a block's, on a side or across a corner, or just outside the
// grid beside a block in its first cell, still meets it.
TEST_F(ContactDetectionTest, BallsMeetBlocksFromTheNeighbouringCells) {
    _world.IgnoreLayerCollision(kBallLayer, kBallLayer);
    struct Case {
        Vector3 block;  // fills 0.45 around it in x and z: one grid cell
        Vector3 ball;   // radius 0.3, overlapping the block
    };
    const Case cases[] = {
        {{3, 0, 5}, {3.74f, 0, 5}},     {{3, 0, 5}, {2.26f, 0, 5}},     {{3, 0, 5}, {3, 0, 5.74f}},
        {{3, 0, 5}, {3, 0, 4.26f}},     {{3, 0, 5}, {3.65f, 0, 5.65f}}, {{3, 0, 5}, {2.35f, 0, 4.35f}},
        {{-16, 0, 5}, {-16.74f, 0, 5}},  // the grid starts at x = -16.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ball.x << ", " << c.ball.z);
        const ColliderHandle block = AddBlock(c.block);
        const ColliderHandle ball = AddBall(c.ball);
        const std::vector<ContactEvent> events = Step();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].a, block);
        EXPECT_EQ(events[0].b, ball);
        _world.Remove(ball);
        _world.Remove(block);
    }
    AddBlock({3, 0, 5});
    AddBall({3.8f, 0, 5.8f});  // past the corner
    EXPECT_TRUE(Step().empty());
}

TEST_F(ContactDetectionTest, EventsComeInCreationOrderWhateverTheSlots) {
    const ColliderHandle spare = AddBlock({9, 0, 9});
    const ColliderHandle blockA = AddBlock({0, 0, 0}, false, true);
    const ColliderHandle blockB = AddBlock({5, 0, 0});
    _world.Remove(spare);
    const ColliderHandle ball1 = AddBall({5, 0, 0.6f});  // reuses the first slot
    const ColliderHandle ball2 = AddBall({0, 0, 0.6f});
    const ColliderHandle ball3 = AddBall({5, 0, -0.6f});
    ColliderDesc far;
    far.shape = ColliderShape::Box({1, 1, 1});
    far.pose = {{300, 0, 0}, 0};
    far.isTrigger = true;
    const ColliderHandle farTrigger = _world.Add(far);  // outside the grid
    const ColliderHandle ball4 = AddBall({300.5f, 0, 0});
    const ColliderHandle ball5 = AddBall({0.6f, 0, 0});
    const std::vector<ContactEvent> events = Step();
    const std::vector<std::pair<ColliderHandle, ColliderHandle>> expected = {
        {blockA, ball2}, {blockA, ball5}, {blockB, ball1}, {blockB, ball3}, {farTrigger, ball4}};
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].a, expected[i].first) << i;
        EXPECT_EQ(events[i].b, expected[i].second) << i;
    }
    EXPECT_EQ(events[4].kind, ContactKind::TriggerEnter);
}

// A full field's worth of starts in one call, with slots reused in another order than the creation:
// the events still come in the creation order of a, then b.
TEST_F(ContactDetectionTest, ManyStartsComeInCreationOrder) {
    std::vector<ColliderHandle> created;
    std::vector<ColliderHandle> spares;
    for (int z = 0; z < 12; ++z) {
        for (int x = 0; x < 8; ++x) {
            created.push_back(AddBlock({static_cast<float>(x), 0, static_cast<float>(z)}));
            spares.push_back(AddBlock({static_cast<float>(x), 0, static_cast<float>(z) - 14}));
        }
    }
    for (const ColliderHandle spare : spares) {
        _world.Remove(spare);  // the balls below reuse these slots, last freed first
    }
    // Two balls per block, one on its +x face and one on its +z face; each also touches a neighbour.
    for (std::size_t i = 0; i < 96; ++i) {
        const Vector3 centre = _world.Find(created[i])->pose.position;
        created.push_back(AddBall(centre + Vector3(0.7f, 0, 0)));
        created.push_back(AddBall(centre + Vector3(0, 0, 0.7f)));
    }
    const auto order = [&](ColliderHandle handle) {
        return std::find(created.begin(), created.end(), handle) - created.begin();
    };
    const std::vector<ContactEvent> events = Step();
    ASSERT_GE(events.size(), 192u);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_LT(std::make_pair(order(events[i - 1].a), order(events[i - 1].b)),
                  std::make_pair(order(events[i].a), order(events[i].b)))
            << i;
    }
}

// Balls of three sizes (their cells one, two or four, and more) wandering among blocks, some of them still
// from call to call: each call's starts are exactly the blocks that the overlap query finds around each
// ball now and did not find at the previous call. Detection picks, orders and groups the balls its own
// way; the query looks at each one alone.
TEST_F(ContactDetectionTest, StartsMatchTheOverlapQueryForBallsOfEverySizeAmongBlocks) {
    _world.IgnoreLayerCollision(kBallLayer, kBallLayer);
    for (int z = 0; z < 6; ++z) {
        for (int x = 0; x < 8; ++x) {
            if ((x + 2 * z) % 3 != 0) {
                AddBlock({static_cast<float>(x), 0, static_cast<float>(z)});
            }
        }
    }
    struct Ball {
        ColliderHandle handle;
        Vector3 position;
        float radius;
        std::vector<ColliderHandle> touching;
    };
    RandomGenerator random(11);
    const float radii[] = {0.3f, 0.6f, 1.1f};
    std::vector<Ball> balls;
    for (int i = 0; i < 240; ++i) {
        Ball ball;
        ball.position = {random.NextFloat(-1.5f, 8.5f), 0, random.NextFloat(-1.5f, 6.5f)};
        ball.radius = radii[i % 3];
        ColliderDesc desc;
        desc.shape = ColliderShape::Sphere(ball.radius);
        desc.pose = {ball.position, 0.0f};
        desc.layer = kBallLayer;
        desc.hasRigidBody = true;
        ball.handle = _world.Add(desc);
        balls.push_back(ball);
    }
    const QueryFilter blocks{LayerMask(1u << kWallLayer), true};
    std::vector<ColliderHandle> found;
    for (int call = 0; call < 40; ++call) {
        SCOPED_TRACE(::testing::Message() << "call " << call);
        std::vector<std::pair<ColliderHandle, ColliderHandle>> expected;
        for (Ball& ball : balls) {
            _world.OverlapSphere(ball.position, ball.radius, found, blocks);
            for (const ColliderHandle block : found) {
                if (std::find(ball.touching.begin(), ball.touching.end(), block) == ball.touching.end()) {
                    expected.emplace_back(block, ball.handle);
                }
            }
            ball.touching = found;
        }
        std::vector<std::pair<ColliderHandle, ColliderHandle>> started;
        for (const ContactEvent& event : Step()) {
            started.emplace_back(event.a, event.b);
        }
        const auto byIndex = [](const auto& x, const auto& y) {
            return std::make_pair(x.first.index1, x.second.index1) <
                   std::make_pair(y.first.index1, y.second.index1);
        };
        std::sort(expected.begin(), expected.end(), byIndex);
        std::sort(started.begin(), started.end(), byIndex);
        ASSERT_EQ(started, expected);
        for (std::size_t i = 0; i < balls.size(); ++i) {
            // Every fourth ball stays where it is; the others wander off the blocks, far enough for nothing
            // to be near, and back.
            if (i % 4 != 0) {
                Vector3& at = balls[i].position;
                at.x = std::clamp(at.x + random.NextFloat(-1.2f, 1.2f), -4.0f, 11.0f);
                at.z = std::clamp(at.z + random.NextFloat(-1.2f, 1.2f), -4.0f, 9.0f);
                MoveTo(balls[i].handle, at);
            }
        }
    }
}

// The sphere test takes shortcuts far from the surface; right at the surface it must agree with the point
// distance to the last bit, turned or not, beside the sides, the corners and above or below the height.
TEST(ShapeOverlapTest, SphereOverlapAgreesWithPointDistanceToTheLastBit) {
    RandomGenerator random(5);
    int outside = 0;
    for (const testing::FieldItem& item : testing::MakeField(3, true)) {
        const physics_detail::WorldShape shape = physics_detail::MakeWorldShape(item.shape, item.pose);
        for (int i = 0; i < 400; ++i) {
            const physics_detail::Vec3 p =
                physics_detail::Vec3(item.pose.position) +
                physics_detail::Vec3(random.NextFloat(-1.2f, 1.2f), random.NextFloat(-1.2f, 1.2f) * (i % 2),
                                     random.NextFloat(-1.2f, 1.2f));
            const double distance = physics_detail::DistanceToPoint(shape, p).distance;
            const double radius = std::max(distance, 0.0);
            EXPECT_TRUE(physics_detail::OverlapsSphere(shape, p, radius));
            if (distance > 0.0) {
                ++outside;
                EXPECT_FALSE(physics_detail::OverlapsSphere(shape, p, std::nextafter(distance, 0.0)));
            }
            EXPECT_FALSE(physics_detail::OverlapsSphere(shape, p, distance - 0.05));
        }
    }
    EXPECT_GT(outside, 1000);
}

TEST(ShapeOverlapTest, VerticalShapesOverlapExactly) {
    using physics_detail::MakeWorldShape;
    struct Case {
        const char* name;
        ColliderShape a;
        ColliderPose poseA;
        ColliderShape b;
        ColliderPose poseB;
        bool overlaps;
    };
    const ColliderShape box = ColliderShape::Box({0.5f, 0.5f, 0.5f});
    const ColliderShape triangle = ColliderShape::Prism({-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, 0.5f);
    const ColliderShape cylinder = ColliderShape::Cylinder(0.5f, 0.5f);
    const Case cases[] = {
        {"boxes touching", box, {{0, 0, 0}, 0}, box, {{1, 0, 0}, 0}, true},
        {"boxes apart", box, {{0, 0, 0}, 0}, box, {{1.01f, 0, 0}, 0}, false},
        {"box turned 45 reaches further", box, {{0, 0, 0}, 45}, box, {{1.2f, 0, 0}, 0}, true},
        {"boxes apart in height", box, {{0, 0, 0}, 0}, box, {{0, 1.01f, 0}, 0}, false},
        {"triangle's cut side", triangle, {{0, 0, 0}, 0}, box, {{0.9f, 0, 0.9f}, 0}, false},
        {"triangle's cut side turned", triangle, {{0, 0, 0}, 180}, box, {{0.9f, 0, 0.9f}, 0}, true},
        {"cylinder off a box corner", cylinder, {{0, 0, 0}, 0}, box, {{0.9f, 0, 0.9f}, 0}, false},
        {"cylinder on a box face", cylinder, {{0, 0, 0}, 0}, box, {{0.95f, 0, 0.2f}, 0}, true},
        {"cylinders", cylinder, {{0, 0, 0}, 0}, cylinder, {{0.7f, 0, 0.7f}, 0}, true},
        {"cylinders apart", cylinder, {{0, 0, 0}, 0}, cylinder, {{0.71f, 0, 0.71f}, 0}, false},
        {"cylinder on a triangle's hypotenuse",
         cylinder,
         {{0.6f, 0, 0.6f}, 0},
         triangle,
         {{0, 0, 0}, 0},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(physics_detail::Overlaps(MakeWorldShape(c.a, c.poseA), MakeWorldShape(c.b, c.poseB)),
                  c.overlaps)
            << c.name;
        EXPECT_EQ(physics_detail::Overlaps(MakeWorldShape(c.b, c.poseB), MakeWorldShape(c.a, c.poseA)),
                  c.overlaps)
            << c.name << " (swapped)";
    }
}

}  // namespace
}  // namespace volley
