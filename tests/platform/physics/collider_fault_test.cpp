// Shapes made from scene or save data that cannot be geometry (non-finite numbers, sizes of zero, a
// flat triangle, a position far beyond the field) are refused: logged, hit by nothing, never an abort.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "support/log_capture.h"

namespace volley {
namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const ColliderShape kBox = ColliderShape::Box({0.5f, 0.5f, 0.5f});

// One row of the table; refused tells whether ColliderFault should return a fault for this shape
// at this position.
struct FaultCase {
    const char* name;
    ColliderShape shape;
    Vector3 position;
    bool refused;
};

TEST(ColliderFault, RefusesWhatCannotBeGeometryAndKeepsTheRest) {
    // The position bound is 4096 on each axis and inclusive: 4096 passes on all three at once,
    // while 4097 on one is refused. The collinear corners (0, 0), (1, 1), (2, 2) have the cross
    // product 1 * 2 - 1 * 2 = 0, so no area.
    const FaultCase cases[] = {
        {"unit box", kBox, Vector3(3, 0, 5), false},
        {"box at the bound", kBox, Vector3(4096, -4096, 4096), false},
        {"box past the bound", kBox, Vector3(4097, 0, 0), true},
        {"box at 1e15", kBox, Vector3(1e15f, 0, 5), true},
        {"box at NaN", kBox, Vector3(kNan, 0, 5), true},
        {"box at infinity", kBox, Vector3(0, 0, -kInf), true},
        {"flat box", ColliderShape::Box({0.5f, 0.0f, 0.5f}), Vector3(0), true},
        {"box of NaN size", ColliderShape::Box({kNan, 0.5f, 0.5f}), Vector3(0), true},
        {"triangle", ColliderShape::Prism({-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, 0.5f), Vector3(0),
         false},
        {"collinear triangle", ColliderShape::Prism({0, 0}, {1, 1}, {2, 2}, 0.5f), Vector3(0), true},
        {"triangle of no height", ColliderShape::Prism({0, 0}, {1, 0}, {0, 1}, 0.0f), Vector3(0), true},
        {"cylinder of radius 0", ColliderShape::Cylinder(0.0f, 0.5f), Vector3(0), true},
        {"sphere of negative radius", ColliderShape::Sphere(-1.0f), Vector3(0), true},
        {"sphere", ColliderShape::Sphere(0.3f), Vector3(0), false},
    };
    for (const FaultCase& c : cases) {
        EXPECT_EQ(ColliderFault(c.shape, {c.position, 0.0f}).has_value(), c.refused) << c.name;
    }
    // The table keeps the yaw at 0, so the angle is checked here: NaN in it alone is enough for a
    // refusal.
    EXPECT_TRUE(ColliderFault(kBox, {Vector3(0), kNan}).has_value());
}

TEST(ColliderFault, ARefusedColliderIsLoggedOnceAndTouchedByNothingUntilItsDataIsSound) {
    // Set up before the first Add, so that it is there for the errors counted further down.
    testing::LogCapture log;
    EngineLog::SilenceConsole();
    PhysicsWorld world;
    ColliderDesc desc;
    desc.shape = ColliderShape::Prism({0, 0}, {1, 1}, {2, 2}, 0.5f);  // a triangle without area
    // Stays set in desc for the later Adds too, so all three colliders have a body when contacts
    // are detected.
    desc.hasRigidBody = true;
    const ColliderHandle flat = world.Add(desc);
    desc.shape = kBox;
    desc.pose.position = Vector3(kNan, 0, 0);
    const ColliderHandle lost = world.Add(desc);
    world.SetPose(lost, {Vector3(kNan, 1, 0), 0.0f});  // refused again, not told again
    desc.pose.position = Vector3(0);
    const ColliderHandle sound = world.Add(desc);  // overlaps where the others would stand

    // A refused collider keeps a valid handle, which is what lets SetPose bring it back later.
    EXPECT_TRUE(world.IsValid(flat));
    EXPECT_TRUE(world.IsValid(lost));
    std::vector<ColliderHandle> found;
    // The flat triangle also stands at the origin, well within this radius, so it would be found
    // if it took part.
    world.OverlapSphere(Vector3(0), 3.0f, found);
    EXPECT_EQ(found, std::vector<ColliderHandle>{sound});
    // Runs along x at z = 0.25, inside the unit box, and crosses the line of the flat triangle as
    // well. Only the sound box may answer.
    const std::optional<CastHit> hit = world.Raycast(Vector3(-5, 0, 0.25f), Vector3(1, 0, 0), 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, sound);
    std::vector<ContactEvent> contacts;
    world.DetectContacts(contacts);
    // The sound box and the flat triangle share the origin, so a contact would be reported if the
    // refused one counted.
    EXPECT_TRUE(contacts.empty());
    EXPECT_EQ(log.Take(LogType::Error).size(), 2u);  // one per kind of fault

    // Both boxes have the same shape and would stand in the same place, so the sound one goes
    // first; the ray below can then meet only the revived one.
    world.Remove(sound);
    world.SetPose(lost, {Vector3(0), 0.0f});  // sound data again: a collider like any other
    const std::optional<CastHit> back = world.Raycast(Vector3(-5, 0, 0.25f), Vector3(1, 0, 0), 20.0f);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->collider, lost);
}

}  // namespace
}  // namespace volley
