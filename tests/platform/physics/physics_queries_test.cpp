// Ray and sphere casts per shape, query filters, handles, overlap order and the grid's reach.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "tests/platform/physics/field_fixture.h"

namespace volley {
namespace {

// Checks that ray casts, sphere casts and overlap queries on a physics world find the right
// collider, distance, point and normal, and that they follow later changes to the colliders. Each
// test builds its own worlds, adds colliders through a ColliderDesc, and compares a query's answer
// with the handle that Add returned or with a value worked out by hand. The shapes below reach
// half a unit from their centre along each axis, so a head-on cast of radius 0.3 from 3 units away
// travels 3 - 0.5 - 0.3 = 2.2. One test compares three grid layouts with each other instead, bit
// for bit.
const ColliderShape kUnitBox = ColliderShape::Box({0.5f, 0.5f, 0.5f});
// Right triangle with its hypotenuse from (0.5, -0.5) to (-0.5, 0.5).
const ColliderShape kTriangle = ColliderShape::Prism({-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, 0.5f);
const ColliderShape kCylinder = ColliderShape::Cylinder(0.5f, 0.5f);
const ColliderShape kBall = ColliderShape::Sphere(0.5f);
// About 0.7071: how far the corners of the unit box reach along x once it is turned by 45 degrees,
// and also each component of a unit vector that points along a diagonal.
const float kSqrtHalf = std::sqrt(0.5f);

// One row of the table: a single collider at the origin and one cast against it. On a row that
// hits, direction and normal may have any length but zero, since only where they point counts. The
// distance is how far the sphere's centre travels, not how far away the surface is. On a row that
// misses, distance and normal are not read.
struct CastCase {
    std::string name;
    ColliderShape shape;
    float yaw;
    float radius;  // 0: ray cast
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    bool hits;
    float distance;
    Vector3 normal;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name instead
// of the raw bytes of the struct. It must stay in the namespace of CastCase to be found by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const CastCase& c) {
    return out << c.name;
}

class ShapeCastTest : public ::testing::TestWithParam<CastCase> {};

// Puts the row's shape at the origin, turned by its yaw in degrees, and casts against it alone, so
// a wrong answer can only come from that shape.
TEST_P(ShapeCastTest, FindsExactHit) {
    const CastCase& c = GetParam();
    PhysicsWorld world;
    ColliderDesc desc;
    desc.shape = c.shape;
    desc.pose = {Vector3(0.0f), c.yaw};
    const ColliderHandle handle = world.Add(desc);
    // A radius of 0 goes through Raycast, so the ray rows test that entry point and not a sphere
    // cast of no size.
    const std::optional<CastHit> hit = c.radius > 0.0f
                                           ? world.SphereCast(c.origin, c.radius, c.direction, c.maxDistance)
                                           : world.Raycast(c.origin, c.direction, c.maxDistance);
    // ASSERT and not EXPECT: a row that should hit but does not must stop here, before the hit is
    // read below.
    ASSERT_EQ(hit.has_value(), c.hits);
    // An expected miss ends here. Its row holds an empty normal, which has no direction to
    // normalise.
    if (!hit) {
        return;
    }
    EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
    EXPECT_LE(glm::length(hit->normal - glm::normalize(c.normal)), 1e-5f)
        << hit->normal.x << ", " << hit->normal.y << ", " << hit->normal.z;
    // Where the sphere's centre stands on contact. The reported point must lie one radius from it,
    // against the normal: in BoxHeadOn the centre stops at x = -3 + 2.2 = -0.8, and -0.8 + 0.3 =
    // -0.5 is the box's face. For a ray the radius is 0 and the two points are the same.
    const Vector3 centre = c.origin + glm::normalize(c.direction) * hit->distance;
    EXPECT_LE(glm::length(hit->point - (centre - hit->normal * c.radius)), 1e-5f);
    EXPECT_EQ(hit->collider, handle);
}

const Vector3 kX(1.0f, 0.0f, 0.0f);
const float kNoLimit = kUnlimitedDistance;

// Expected distances follow from geometry. In BoxVerticalEdge the centre passes 0.15 outside the
// edge, so it touches sqrt(0.3^2 - 0.15^2) = sqrt(0.0675) before the edge's x. In
// CylinderSideOffset the radii add up to 0.8, which gives sqrt(0.64 - 0.16) = sqrt(0.48). A near
// miss passes at 0.81, just over 0.5 + 0.3. A sphere that starts overlapping a collider does not
// hit it; one that starts touching hits at distance 0, but only when it moves inwards. The last
// argument makes test names from the rows' names, which must therefore be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeCastTest,
    ::testing::Values(
        // Box.
        CastCase{"BoxHeadOn", kUnitBox, 0, 0.3f, {-3, 0, 0}, kX, kNoLimit, true, 2.2f, -kX},
        CastCase{"BoxOblique",
                 kUnitBox,
                 0,
                 0.3f,
                 {-3, 0, -1},
                 {2, 0, 1},
                 kNoLimit,
                 true,
                 2.2f * std::sqrt(5.0f) / 2,
                 -kX},
        CastCase{"BoxVerticalEdge",
                 kUnitBox,
                 0,
                 0.3f,
                 {-3, 0, -0.65f},
                 kX,
                 kNoLimit,
                 true,
                 2.5f - std::sqrt(0.0675f),
                 {-std::sqrt(0.0675f), 0, -0.15f}},
        CastCase{"BoxTopCorner",
                 kUnitBox,
                 0,
                 0.3f,
                 Vector3(-0.5f, 0.5f, -0.5f) + 3.0f * glm::normalize(Vector3(-1, 1, -1)),
                 {1, -1, 1},
                 kNoLimit,
                 true,
                 2.7f,
                 {-1, 1, -1}},
        CastCase{
            "BoxTopFace", kUnitBox, 0, 0.3f, {0.2f, 3, 0.1f}, {0, -1, 0}, kNoLimit, true, 2.2f, {0, 1, 0}},
        CastCase{"BoxPassesBeside", kUnitBox, 0, 0.3f, {-3, 0, 0.81f}, kX, kNoLimit, false, 0, {}},
        CastCase{"BoxBeyondMaxDistance", kUnitBox, 0, 0.3f, {-3, 0, 0}, kX, 2.19f, false, 0, {}},
        CastCase{"BoxAtMaxDistance", kUnitBox, 0, 0.3f, {-3, 0, 0}, kX, 2.2001f, true, 2.2f, -kX},
        CastCase{"BoxStartOverlapSkipped", kUnitBox, 0, 0.3f, {0.6f, 0, 0}, kX, kNoLimit, false, 0, {}},
        CastCase{
            "BoxStartOverlapSkippedInwards", kUnitBox, 0, 0.3f, {0.6f, 0, 0}, -kX, kNoLimit, false, 0, {}},
        CastCase{"BoxStartTouchingInwards", kUnitBox, 0, 0.3f, {-0.8f, 0, 0}, kX, kNoLimit, true, 0, -kX},
        CastCase{"BoxStartTouchingOutwards", kUnitBox, 0, 0.3f, {-0.8f, 0, 0}, -kX, kNoLimit, false, 0, {}},
        CastCase{
            "BoxStartTouchingAlong", kUnitBox, 0, 0.3f, {-0.8f, 0, 0}, {0, 0, 1}, kNoLimit, false, 0, {}},
        CastCase{"BoxBallGap", kUnitBox, 0, 0.3f, {-0.805f, 0, 0}, kX, kNoLimit, true, 0.005f, -kX},
        CastCase{
            "BoxTurned45", kUnitBox, 45, 0.3f, {-3, 0, 0}, kX, kNoLimit, true, 3.0f - kSqrtHalf - 0.3f, -kX},
        CastCase{"BoxTurned90",
                 ColliderShape::Box({0.5f, 0.5f, 1.0f}),
                 90,
                 0.3f,
                 {-3, 0, 0},
                 kX,
                 kNoLimit,
                 true,
                 1.7f,
                 -kX},
        CastCase{"BoxRay", kUnitBox, 0, 0, {-3, 0.2f, 0.1f}, kX, kNoLimit, true, 2.5f, -kX},
        CastCase{"BoxRayFromInside", kUnitBox, 0, 0, {0.1f, 0, 0}, kX, kNoLimit, false, 0, {}},
        // Prism, in two turns (a turn of 90 degrees takes local +x to world -z).
        CastCase{"PrismHypotenuse",
                 kTriangle,
                 0,
                 0.3f,
                 {3, 0, 3},
                 {-1, 0, -1},
                 kNoLimit,
                 true,
                 3.0f * std::sqrt(2.0f) - 0.3f,
                 {1, 0, 1}},
        CastCase{"PrismHypotenuseTurned90",
                 kTriangle,
                 90,
                 0.3f,
                 {3, 0, -3},
                 {-1, 0, 1},
                 kNoLimit,
                 true,
                 3.0f * std::sqrt(2.0f) - 0.3f,
                 {1, 0, -1}},
        CastCase{"PrismHypotenuseFromTheSide",
                 kTriangle,
                 0,
                 0.3f,
                 {3, 0, 0.45f},
                 -kX,
                 kNoLimit,
                 true,
                 3.45f - 0.3f * std::sqrt(2.0f),
                 {1, 0, 1}},
        CastCase{"PrismLeg", kTriangle, 0, 0.3f, {0, 0, -3}, {0, 0, 1}, kNoLimit, true, 2.2f, {0, 0, -1}},
        CastCase{"PrismTurned180Leg",
                 kTriangle,
                 180,
                 0.3f,
                 {0, 0, 3},
                 {0, 0, -1},
                 kNoLimit,
                 true,
                 2.2f,
                 {0, 0, 1}},
        CastCase{"PrismRayHypotenuse",
                 kTriangle,
                 0,
                 0,
                 {3, 0.1f, 3},
                 {-1, 0, -1},
                 kNoLimit,
                 true,
                 3.0f * std::sqrt(2.0f),
                 {1, 0, 1}},
        // Cylinder: side, cap, rim.
        CastCase{"CylinderSide", kCylinder, 0, 0.3f, {-3, 0, 0}, kX, kNoLimit, true, 2.2f, -kX},
        CastCase{"CylinderSideOffset",
                 kCylinder,
                 0,
                 0.3f,
                 {-3, 0, 0.4f},
                 kX,
                 kNoLimit,
                 true,
                 3.0f - std::sqrt(0.48f),
                 {-std::sqrt(0.48f), 0, 0.4f}},
        CastCase{
            "CylinderCap", kCylinder, 0, 0.3f, {0.2f, 3, 0}, {0, -1, 0}, kNoLimit, true, 2.2f, {0, 1, 0}},
        CastCase{"CylinderRim",
                 kCylinder,
                 0,
                 0.3f,
                 Vector3(0.5f, 0.5f, 0) + 3.0f * Vector3(kSqrtHalf, kSqrtHalf, 0),
                 {-1, -1, 0},
                 kNoLimit,
                 true,
                 2.7f,
                 {1, 1, 0}},
        CastCase{"CylinderPassesOverRim", kCylinder, 0, 0.3f, {-3, 0.81f, 0}, kX, kNoLimit, false, 0, {}},
        CastCase{"CylinderRay", kCylinder, 0, 0, {-3, 0, 0.3f}, kX, kNoLimit, true, 2.6f, {-0.8f, 0, 0.6f}},
        // Sphere.
        CastCase{"SphereOffset",
                 kBall,
                 0,
                 0.3f,
                 {-3, 0, 0.3f},
                 kX,
                 kNoLimit,
                 true,
                 3.0f - std::sqrt(0.55f),
                 {-std::sqrt(0.55f), 0, 0.3f}},
        CastCase{"SphereMiss", kBall, 0, 0.3f, {-3, 0, 0.81f}, kX, kNoLimit, false, 0, {}},
        CastCase{"SphereRay", kBall, 0, 0, {-3, 0.3f, 0}, kX, kNoLimit, true, 3.0f - 0.4f, {-0.4f, 0.3f, 0}}),
    [](const ::testing::TestParamInfo<CastCase>& info) { return info.param.name; });

// An unturned unit box at a position. Whatever is not set here keeps the defaults of ColliderDesc,
// and a test that needs a trigger or a user pointer changes the returned description before adding
// it.
ColliderDesc BoxAt(const Vector3& position, int layer = 0) {
    ColliderDesc desc;
    desc.shape = kUnitBox;
    desc.pose = {position, 0.0f};
    desc.layer = layer;
    return desc;
}

// Three boxes stand in a row along x, and the same cast is repeated while filters, layers and
// enabled flags change. The nearest box that still passes must win each time, so a box wrongly let
// through or left out shows up as a different handle.
TEST(PhysicsQueryTest, FilterSkipsMaskedTriggeredAndDisabledColliders) {
    PhysicsWorld world;
    ColliderDesc trigger = BoxAt({2, 0, 0}, 3);
    trigger.isTrigger = true;
    const ColliderHandle near = world.Add(trigger);
    const ColliderHandle middle = world.Add(BoxAt({4, 0, 0}, 10));
    const ColliderHandle far = world.Add(BoxAt({6, 0, 0}, 10));
    // Returns a null handle for a miss, so that hits and misses can be compared in the same way.
    const auto first = [&](const QueryFilter& filter) {
        const std::optional<CastHit> hit = world.SphereCast({0, 0, 0}, 0.3f, kX, kNoLimit, filter);
        return hit ? hit->collider : ColliderHandle{};
    };
    EXPECT_EQ(first({}), near) << "triggers are hit by default";
    // The second field of the filter, set to false, leaves triggers out, so the cast goes through
    // the near box.
    EXPECT_EQ(first({LayerMask::Everything(), false}), middle);
    // 1024 is 1 << 10, the bit of layer 10 alone. The trigger is on layer 3 and is skipped by the
    // mask, although the filter still admits triggers.
    EXPECT_EQ(first({LayerMask(1024)}), middle);
    EXPECT_EQ(first({LayerMask::Layer(4)}), ColliderHandle{});
    world.SetEnabled(middle, false);
    EXPECT_EQ(first({LayerMask(1024)}), far);
    world.SetLayer(far, 4);
    // Nothing is left on layer 10 that can be hit: the middle box is disabled and the far one has
    // just moved to layer 4.
    EXPECT_EQ(first({LayerMask(1024)}), ColliderHandle{});
    // Enabling the box again must bring it back to queries under its old handle. A ray checks it,
    // so the filter is tried on Raycast too.
    world.SetEnabled(middle, true);
    EXPECT_EQ(world.Raycast({0, 0, 0}, kX, kNoLimit, {LayerMask(1024)})->collider, middle);
}

// Both boxes are met after 2 - 0.5 - 0.3 = 1.2, so only the order in which they were added can
// decide. Without such a rule the answer could depend on how the grid lists its colliders.
TEST(PhysicsQueryTest, EqualDistancesGoToTheColliderAddedFirst) {
    PhysicsWorld world;
    const ColliderHandle first = world.Add(BoxAt({2, 0, 0}));
    world.Add(BoxAt({2, 0, 0}));
    EXPECT_EQ(world.SphereCast({0, 0, 0}, 0.3f, kX)->collider, first);
}

TEST(PhysicsQueryTest, StaleAndNullHandlesAreRefused) {
    PhysicsWorld world;
    int owner = 0;
    ColliderDesc desc = BoxAt({2, 0, 0});
    // Only the first collider carries a user pointer. The one that takes over its slot sets none,
    // and the check on the hit's user below shows that the old pointer does not linger there.
    desc.user = &owner;
    const ColliderHandle old = world.Add(desc);
    ASSERT_TRUE(world.Remove(old));
    const ColliderHandle reused = world.Add(BoxAt({5, 0, 0}));
    EXPECT_EQ(reused.index1, old.index1) << "the slot is reused";
    EXPECT_NE(reused, old);
    // Three ways for a handle to be invalid: its collider was removed and the slot given to
    // another, it is null, or its index lies beyond the slots in use. Each setter must return
    // false and change nothing; the stale handle matters most, since its index now leads to a live
    // collider.
    for (const ColliderHandle handle : {old, ColliderHandle{}, ColliderHandle{99, 1}}) {
        EXPECT_FALSE(world.IsValid(handle));
        EXPECT_FALSE(world.Remove(handle));
        EXPECT_FALSE(world.SetPose(handle, {{2, 0, 0}, 0}));
        EXPECT_FALSE(world.SetEnabled(handle, false));
        EXPECT_FALSE(world.SetTrigger(handle, true));
        EXPECT_FALSE(world.SetLayer(handle, 3));
        EXPECT_FALSE(world.SetRigidBody(handle, true));
        EXPECT_EQ(world.Find(handle), nullptr);
    }
    // The refused calls must have left the new collider alone: it still counts, can still be hit,
    // and stands at x = 5 and not at the 2 that SetPose was given.
    EXPECT_EQ(world.ColliderCount(), 1u);
    const std::optional<CastHit> hit = world.Raycast({0, 0, 0}, kX);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, reused);
    EXPECT_EQ(hit->user, nullptr);
    EXPECT_EQ(world.Find(reused)->pose.position.x, 5.0f);

    // Many poses at once: the stale and null handles among them are skipped, the live one moves.
    const std::vector<PhysicsWorld::PoseChange> changes = {
        {old, {{9, 0, 0}, 0}}, {ColliderHandle{}, {{9, 0, 0}, 0}}, {reused, {{3, 0, 0}, 0}}, {{99, 1}, {}}};
    world.SetPoses(changes);
    EXPECT_EQ(world.Find(reused)->pose.position.x, 3.0f);
    // The ray must see the new pose as well as Find does: the box at x = 3 has its face at 3 - 0.5
    // = 2.5.
    EXPECT_FLOAT_EQ(world.Raycast({0, 0, 0}, kX)->distance, 2.5f);
}

// Places boxes just inside, exactly at and just outside the reach of a sphere of radius 0.8. The
// boxes at 1.2 are 1.2 - 0.5 = 0.7 away, and the one at -1.31 is 0.81 away and must stay out.
TEST(PhysicsQueryTest, OverlapSphereListsTouchedCollidersInCreationOrder) {
    PhysicsWorld world;
    const ColliderHandle a = world.Add(BoxAt({1.2f, 0, 0}));
    const ColliderHandle b = world.Add(BoxAt({-1.2f, 0, 0}));
    const ColliderHandle c = world.Add(BoxAt({0, 0, 1.3f}));  // 0.8 away: just touched by radius 0.8
    world.Add(BoxAt({0, 0, -1.31f}));                         // just out of reach
    world.Remove(a);
    const ColliderHandle d = world.Add(BoxAt({0.3f, 0, 0.3f}));  // takes a's slot, yet comes last
    ColliderDesc trigger = BoxAt({0, 1.2f, 0});
    trigger.isTrigger = true;
    const ColliderHandle e = world.Add(trigger);
    std::vector<ColliderHandle> found;
    world.OverlapSphere({0, 0, 0}, 0.8f, found);
    // The order is that of the Add calls, not of the slots: d sits in the first slot but was added
    // after b and c.
    EXPECT_EQ(found, (std::vector<ColliderHandle>{b, c, d, e}));
    // The same vector is passed again without being cleared. The expected list holds no handle
    // twice, so each call must replace what was in it.
    world.OverlapSphere({0, 0, 0}, 0.8f, found, {LayerMask::Everything(), false});
    EXPECT_EQ(found, (std::vector<ColliderHandle>{b, c, d}));
    world.SetEnabled(c, false);
    // The disabled box drops out, and the order of those that remain does not change.
    world.OverlapSphere({0, 0, 0}, 0.8f, found, {LayerMask::Layer(0), false});
    EXPECT_EQ(found, (std::vector<ColliderHandle>{b, d}));
}

// Tests the overlap against the real shape and not its bounding box. Rows come in near pairs: at
// (0.9, 0.9) the box's edge is 0.4 * sqrt(2) = 0.566 away, beyond the radius of 0.5, while at
// (0.8, 0.8) it is 0.3 * sqrt(2) = 0.424 away and touches.
TEST(PhysicsQueryTest, OverlapSphereIsExactPerShape) {
    struct Case {
        ColliderShape shape;
        float yaw;
        Vector3 centre;
        bool touches;
    };
    const Case cases[] = {
        {kUnitBox, 0, {0.9f, 0.9f, 0}, false},  // 0.566 beyond the edge, inside the bounds of box + radius
        {kUnitBox, 0, {0.8f, 0.8f, 0}, true},
        {kTriangle, 0, {0.35f, 0, 0.35f}, true},      // 0.35 * sqrt(2) = 0.495 from the hypotenuse
        {kTriangle, 0, {0.45f, 0, 0.45f}, false},     // 0.636 from it, though inside the bounding square
        {kTriangle, 270, {-0.45f, 0, 0.45f}, false},  // turned 270 degrees the cut side faces -x, +z
        {kTriangle, 270, {0.45f, 0, -0.45f}, true},
        {kCylinder, 0, {0.75f, 0, 0.75f}, false},  // off the round side, inside the bounding box
        {kCylinder, 0, {0.7f, 0, 0.7f}, true},
        {kCylinder, 0, {0.9f, 0.9f, 0}, false},  // 0.566 beyond the rim
        {kCylinder, 0, {0.8f, 0.8f, 0}, true},
        {kBall, 0, {0.75f, 0.75f, 0}, false},
    };
    for (const Case& c : cases) {
        // A new world for each row, so that the number of handles found says whether this one
        // shape was touched.
        PhysicsWorld world;
        ColliderDesc desc;
        desc.shape = c.shape;
        desc.pose = {Vector3(0.0f), c.yaw};
        world.Add(desc);
        std::vector<ColliderHandle> found;
        world.OverlapSphere(c.centre, 0.5f, found);
        EXPECT_EQ(found.size(), c.touches ? 1u : 0u)
            << static_cast<int>(c.shape.type) << " turned " << c.yaw << " at " << c.centre.x << ", "
            << c.centre.y << ", " << c.centre.z;
    }
}

// One box is moved and another stands far out at x = 500, and casts must find both wherever they
// start, even at x = -100. The first ray travels from -100 to the block's face at 2.5, which is
// 102.5.
TEST(PhysicsQueryTest, GridFollowsMovesAndReachesFarColliders) {
    PhysicsWorld world;
    const ColliderHandle block = world.Add(BoxAt({3, 0, 5}));
    const ColliderHandle far = world.Add(BoxAt({500, 0, 5}));
    EXPECT_EQ(world.Raycast({-100, 0, 5}, kX)->collider, block) << "from outside the grid";
    EXPECT_NEAR(world.Raycast({-100, 0, 5}, kX)->distance, 102.5f, 1e-4f);
    // Moves the block from z = 5 to z = 9, out of the ray's way. The same ray must now go past its
    // old place and on to the far box, and a cast along z = 9 must find the block in its new one.
    world.SetPose(block, {{3, 0, 9}, 0});
    EXPECT_EQ(world.Raycast({-100, 0, 5}, kX)->collider, far);
    EXPECT_EQ(world.SphereCast({0, 0, 9}, 0.3f, kX)->collider, block);
    EXPECT_FALSE(world.SphereCast({0, 0, 5}, 0.3f, -kX)) << "nothing behind";
    EXPECT_EQ(world.SphereCast({505, 0, 5}, 0.3f, -kX)->collider, far);
    std::vector<ColliderHandle> found;
    // The box ends at z = 5.5, so the sphere's centre at 5.9 is 0.4 away, within its radius of
    // 0.5.
    world.OverlapSphere({500, 0, 5.9f}, 0.5f, found);
    EXPECT_EQ(found, std::vector<ColliderHandle>{far});
    // A steep cast and a vertical one still see the cells under them.
    EXPECT_EQ(world.SphereCast({3, 5, 9}, 0.3f, {0, -1, 0})->collider, block);
    // The cast starts beside the block, at z = 8, and drifts over it on the way down: after
    // falling 2.2 to y = 0.8 it is at z = 8 + 0.66 = 8.66, above the top face that begins at 8.5.
    // The normal must therefore be straight up and not that of an edge. The tiny x component tries
    // a direction that is almost, but not quite, zero on one axis.
    EXPECT_EQ(world.SphereCast({3, 3, 8}, 0.3f, {1e-7f, -1, 0.3f}, 10.0f)->normal, Vector3(0, 1, 0));
}

// A ball (a rigid sphere) is moved every frame and looked at far less often: whatever looks at it next,
// a query on its layer, its description, or a change that files it in the grid, finds it where its latest
// move put it, however many moves came in between and whichever queries on other layers ran meanwhile.
TEST(PhysicsQueryTest, EveryUseOfABallSeesItsLatestMove) {
    constexpr int kBallLayer = 8;
    const QueryFilter balls{LayerMask::Layer(kBallLayer)};
    const QueryFilter blocks{LayerMask::Layer(0)};
    const Vector3 kZ(0, 0, 1);
    PhysicsWorld world;
    // The only collider on layer 0. It reaches to x = 0.5, while the ball's positions start at x =
    // 1, so the rays on that layer in moveThrough pass beside it and miss.
    world.Add(BoxAt({0, 0, 20}));
    ColliderDesc desc;
    desc.shape = kBall;
    desc.layer = kBallLayer;
    desc.hasRigidBody = true;
    const ColliderHandle ball = world.Add(desc);
    const auto hits = [&](const std::optional<CastHit>& hit) { return hit && hit->collider == ball; };
    // Moves the ball three times and ends at x, with a query on layer 0 after each move. Nothing
    // here looks at the ball itself, so the use that follows is the first to need its latest
    // position.
    const auto moveThrough = [&](float x) {
        for (const float step : {x - 2.0f, x - 1.0f, x}) {
            world.SetPoses(std::vector<PhysicsWorld::PoseChange>{{ball, {{step, 0, 0}, 0}}});
            EXPECT_FALSE(world.Raycast({step, 0, -3}, kZ, kNoLimit, blocks)) << "a query on other layers";
        }
    };
    // One way of looking at the ball. It must answer true only when the ball is at x: the last
    // stop before that is a whole unit away, too far for these casts and the overlap to touch the
    // ball there.
    struct Use {
        const char* name;
        std::function<bool(float x)> seesBallAt;
    };
    const Use uses[] = {
        {"ray",
         [&](float x) {
             return hits(world.Raycast({x, 0, -3}, kZ, kNoLimit, balls));
         }},
        {"sphere cast",
         [&](float x) {
             return hits(world.SphereCast({x, 0, 3}, 0.25f, -kZ, kNoLimit, balls));
         }},
        {"overlap",
         [&](float x) {
             std::vector<ColliderHandle> found;
             world.OverlapSphere({x + 0.7f, 0, 0}, 0.25f, found, balls);
             return found == std::vector<ColliderHandle>{ball};
         }},
        {"description", [&](float x) { return world.Find(ball)->pose.position.x == x; }},
        {"filed without its rigid body",
         [&](float x) {
             // Without its rigid body the ball must be found by a ray that has no filter. The body
             // is given back afterwards, so that the ball is left as it was set up.
             world.SetRigidBody(ball, false);
             const bool seen = hits(world.Raycast({x, 0, -3}, kZ));
             world.SetRigidBody(ball, true);
             return seen;
         }},
    };
    float x = 3.0f;
    for (const Use& use : uses) {
        moveThrough(x);
        EXPECT_TRUE(use.seesBallAt(x)) << use.name;
        // A fresh stretch of x for each use: from 3 the ball goes on to 5, 6 and 7, so a position
        // left over from an earlier use cannot pass for the new one.
        x += 4.0f;
    }
}

// A grid of at most 64 cells a side walks its lines of cells through bit masks of the cells that list
// anything; a larger one reads every cell; a grid of one cell lists everything in it and walks nothing.
// Over the same field, placed so that it reaches the last cell of the smaller grid, all three must give
// the same answers to the bit, for flat and steep casts, rays and spheres, near and far limits, and for
// casts that ride along the edges of cells, where a walk that steps from line to line could lose a cell.
TEST(PhysicsQueryTest, LineMasksMeetWhatAWalkOverEveryCellMeets) {
    // The three worlds differ only in their grid. 64 cells a side is the largest size that uses
    // masks, 65 is just over it, and the single cell of 128 units covers the whole area of the
    // first grid.
    PhysicsWorldSettings masked;
    masked.gridOrigin = {-55.5f, -37.5f};  // the field's far walls end on the edges of cells 63
    masked.cellsX = 64;
    masked.cellsZ = 64;
    PhysicsWorldSettings unmasked = masked;
    unmasked.cellsX = 65;
    unmasked.cellsZ = 65;
    PhysicsWorldSettings oneCell = masked;
    oneCell.cellsX = 1;
    oneCell.cellsZ = 1;
    oneCell.cellSize = 128.0f;
    PhysicsWorld withMasks(masked);
    PhysicsWorld withoutMasks(unmasked);
    PhysicsWorld withOneCell(oneCell);
    // Each item is added to the three worlds in the same order. That makes their handles
    // comparable, and it settles equal distances in the same way in each.
    for (const testing::FieldItem& item : testing::MakeField(7, true)) {
        ColliderDesc desc;
        desc.shape = item.shape;
        desc.pose = item.pose;
        withMasks.Add(desc);
        withoutMasks.Add(desc);
        withOneCell.Add(desc);
    }
    // Compares floats by their bits, which tells 0.0 from -0.0 where == would not.
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    const float limits[] = {std::numeric_limits<float>::infinity(), 50.0f, 3.0f, 0.4f};
    RandomGenerator random(11);
    // The remainders of i mix the kinds of cast. i % 4 picks both slope and limit: 0 is steep
    // without a limit, and 1, 2 and 3 are flat with limits of 50, 3 and 0.4. Every third cast has
    // radius 0, and every fifth rides along a cell edge. The fixed seeds make a failing cast
    // number repeatable.
    for (int i = 0; i < 4000; ++i) {
        const bool flat = i % 4 != 0;
        Vector3 origin(random.NextFloat(-2.0f, 9.0f), flat ? 0.0f : random.NextFloat(-1.5f, 1.5f),
                       random.NextFloat(-2.0f, 27.0f));
        float angle = random.NextFloat(0.0f, 6.2831853f);
        const float radius = i % 3 == 0 ? 0.0f : 0.3f;
        if (i % 5 == 0) {
            // Along x or z, the disc's side just on a cell edge (cell edges lie on half units).
            const bool alongX = i % 10 == 0;
            float& side = alongX ? origin.z : origin.x;
            // Moves the centre one radius to either side of a cell edge. With a radius of 0.3, a
            // side of 4.2 and the minus sign it becomes 4 + 0.5 - 0.3 = 4.2, and the disc's rim
            // lies on the edge at 4.5. With radius 0 the ray itself runs on the edge.
            side = std::round(side) + 0.5f + (i % 20 < 10 ? radius : -radius);
            // The angle strays by at most a thousandth of a radian, so that the cast crosses the
            // edge slowly or slips just off it instead of staying exactly parallel.
            angle = (alongX ? 0.0f : 1.5707963f) + (i % 2 == 0 ? 3.1415927f : 0.0f) +
                    random.NextFloat(-1e-3f, 1e-3f);
        }
        const Vector3 direction(std::cos(angle), flat ? 0.0f : random.NextFloat(-1.0f, 1.0f),
                                std::sin(angle));
        const float limit = limits[i % 4];
        SCOPED_TRACE(::testing::Message() << "cast " << i);
        // The masked grid gives the reference answer. Radius 0 also goes through SphereCast here,
        // so rays and spheres share one call.
        const std::optional<CastHit> a = withMasks.SphereCast(origin, radius, direction, limit);
        for (const PhysicsWorld* other : {&withoutMasks, &withOneCell}) {
            const std::optional<CastHit> b = other->SphereCast(origin, radius, direction, limit);
            ASSERT_EQ(a.has_value(), b.has_value());
            // Both worlds missed, as the check above has made sure, so there is no hit to compare.
            if (!a) {
                continue;
            }
            EXPECT_EQ(a->collider, b->collider);
            EXPECT_EQ(bits(a->distance), bits(b->distance));
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(bits(a->point[axis]), bits(b->point[axis]));
                EXPECT_EQ(bits(a->normal[axis]), bits(b->normal[axis]));
            }
        }
    }
}

// With the default grid, cell edges lie on half units: a unit block at (2, 0, 5) fills one cell exactly,
// and a sphere touching one of its faces from outside stands in the next cell. Every query still meets it.
TEST(PhysicsQueryTest, CollidersTouchingAtACellEdgeMeet) {
    struct Case {
        Vector3 centre;     // 0.25 from a face or an edge of the block
        Vector3 direction;  // into the block, mostly along the face
    };
    // The coordinates are exact in binary, so the gap is exactly the radius: the first sphere
    // stands at z = 5.75 and the block's face is at 5.5. Each direction has a small part pointing
    // into the block, without which a touching sphere would not count as a hit.
    const Case cases[] = {
        {{2, 0, 5.75f}, {1, 0, -0.5f}}, {{2, 0, 4.25f}, {1, 0, 0.5f}},     {{2.75f, 0, 5}, {-0.5f, 0, 1}},
        {{1.25f, 0, 5}, {0.5f, 0, -1}}, {{2.75f, 0.5f, 5}, {-0.5f, 0, 1}},  // at the top edge of the face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.centre.x << ", " << c.centre.y << ", " << c.centre.z);
        PhysicsWorld world;
        const ColliderHandle block = world.Add(BoxAt({2, 0, 5}));
        std::vector<ColliderHandle> found;
        world.OverlapSphere(c.centre, 0.25f, found);
        EXPECT_EQ(found, std::vector<ColliderHandle>{block});
        const std::optional<CastHit> hit = world.SphereCast(c.centre, 0.25f, c.direction);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, block);
        // The sphere already touches the block, so the hit must come at once, with exactly 0 and
        // no rounding left over.
        EXPECT_EQ(hit->distance, 0.0f);
        // The ball is added only after the queries, which expect to find the block alone. Contact
        // detection must then report this touching pair, and report it once.
        ColliderDesc ball;
        ball.shape = ColliderShape::Sphere(0.25f);
        ball.pose = {c.centre, 0.0f};
        ball.hasRigidBody = true;
        world.Add(ball);
        std::vector<ContactEvent> events;
        world.DetectContacts(events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].a, block);
    }
}

// A direction of zero length, a negative distance and a negative radius must each give a plain
// miss. A direction that is merely too long is valid: the distance is in world units, 2 - 0.5 -
// 0.3 = 1.2, and is not divided by 7.
TEST(PhysicsQueryTest, DegenerateInputsHitNothing) {
    PhysicsWorld world;
    world.Add(BoxAt({2, 0, 0}));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, Vector3(0.0f)));
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.3f, kX, -1.0f));
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, -0.3f, kX));
    EXPECT_NEAR(world.SphereCast({0, 0, 0}, 0.3f, 7.0f * kX)->distance, 1.2f, 1e-6f)
        << "direction normalised";
}

}  // namespace
}  // namespace volley
