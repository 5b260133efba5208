// The grid behind the world's queries keeps its listings right through churn: colliders added, moved
// across cells, crowded many to a cell, reaching outside the grid, and removed in any order. Checked
// against a plain list of every live collider tested one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape_geometry.h"

namespace volley {
namespace {

struct Live {
    ColliderHandle handle;
    ColliderDesc desc;
};

ColliderDesc RandomCollider(RandomGenerator& random) {
    ColliderDesc desc;
    switch (random.Next(0, 4)) {
        case 0:
            desc.shape =
                ColliderShape::Box({random.NextFloat(0.1f, 0.6f), 0.5f, random.NextFloat(0.1f, 0.6f)});
            break;
        case 1:
            desc.shape = ColliderShape::Box({random.NextFloat(3.0f, 9.0f), 0.5f, 0.5f});  // a wall
            break;
        case 2:
            desc.shape = ColliderShape::Cylinder(random.NextFloat(0.2f, 0.5f), 0.5f);
            break;
        default:
            desc.shape = ColliderShape::Sphere(random.NextFloat(0.1f, 0.4f));
            desc.hasRigidBody = random.Next(0, 2) == 0;
            break;
    }
    // Most in a small patch so that cells crowd; a few far outside the grid.
    const bool far = random.Next(0, 20) == 0;
    const float spread = far ? 40.0f : 2.0f;
    desc.pose = {{random.NextFloat(-spread, spread), 0.0f, random.NextFloat(-spread, spread)},
                 random.Next(0, 2) == 0 ? 0.0f : 90.0f};
    desc.layer = random.Next(0, 3);
    return desc;
}

TEST(CollisionGridTest, ListingsSurviveChurnInCrowdedCells) {
    PhysicsWorld world;
    RandomGenerator random(11);
    std::vector<Live> live;
    std::vector<ColliderHandle> found;
    for (int round = 0; round < 600; ++round) {
        const int action = random.Next(0, 10);
        if (action < 5 || live.size() < 10) {
            const ColliderDesc desc = RandomCollider(random);
            live.push_back({world.Add(desc), desc});
        } else if (action < 8) {
            Live& moved = live[static_cast<std::size_t>(random.Next(0, static_cast<int>(live.size())))];
            moved.desc.pose = RandomCollider(random).pose;
            ASSERT_TRUE(world.SetPose(moved.handle, moved.desc.pose));
        } else {
            const auto index = static_cast<std::size_t>(random.Next(0, static_cast<int>(live.size())));
            ASSERT_TRUE(world.Remove(live[index].handle));
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
        }
        // Every few rounds, probe a handful of spheres against the plain list.
        if (round % 3 != 0) {
            continue;
        }
        for (int probe = 0; probe < 16; ++probe) {
            const Vector3 centre(random.NextFloat(-3.0f, 3.0f), 0.0f, random.NextFloat(-3.0f, 3.0f));
            const float radius = random.NextFloat(0.1f, 1.5f);
            const auto mask = static_cast<std::uint32_t>(random.Next(1, 8));
            world.OverlapSphere(centre, radius, found, {LayerMask{mask}, true});
            std::vector<ColliderHandle> expected;
            for (const Live& collider : live) {
                const physics_detail::WorldShape shape =
                    physics_detail::MakeWorldShape(collider.desc.shape, collider.desc.pose);
                if (((mask >> collider.desc.layer) & 1u) != 0 &&
                    physics_detail::OverlapsSphere(shape, physics_detail::Vec3(centre), radius)) {
                    expected.push_back(collider.handle);  // creation order: `live` keeps it
                }
            }
            ASSERT_EQ(found, expected) << "round " << round << " probe " << probe;
        }
    }
    EXPECT_EQ(world.ColliderCount(), live.size());
}

}  // namespace
}  // namespace volley
