// Objects that are neither turned nor scaled, nor under a turned or scaled ancestor, take shortcuts for
// their world matrix and its products: those must give the bits the full products give, signed zeros
// included, and must stop as soon as an ancestor turns or scales.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace volley {
namespace {

// Compares bit patterns because == treats 0.0f and -0.0f as equal, which would hide a lost sign.
bool SameBits(const Vector3& a, const Vector3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// What TransformPoint gives without any shortcut.
Vector3 FullProduct(const GameObject& object, const Vector3& local) {
    // With w = 1 the matrix's translation column is added; narrowing the result to Vector3 drops
    // w.
    return Vector3(object.localToWorld() * glm::vec4(local, 1.0f));
}

TEST(TransformShortcutTest, TheCentreOfAnUnturnedObjectHasTheBitsOfTheFullProduct) {
    const float negativeZero = -0.0f;
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Paired with the locals below, these cover sums where a sign or a small term is easily lost:
    // -0 + -0 stays -0, -0 + 0 gives +0, 3 + -3 cancels to +0, and 1e30 + 0.3 stays 1e30.
    const Vector3 parents[] = {{0.0f, 0.0f, 0.0f},
                               {negativeZero, negativeZero, negativeZero},
                               {3.0f, negativeZero, -7.5f},
                               {1e30f, -tiny, 0.1f}};
    const Vector3 locals[] = {
        {0.0f, 0.0f, 0.0f}, {negativeZero, 0.0f, negativeZero}, {-3.0f, 0.0f, 7.5f}, {0.3f, tiny, -0.1f}};
    for (const Vector3& parentAt : parents) {
        for (const Vector3& localAt : locals) {
            // A new scene for each pair, so no object carries state over from the pair before.
            Scene scene;
            GameObject* parent = scene.CreateObject("Parent");
            GameObject* child = scene.CreateObject("Child", parent);
            parent->SetLocalPosition(parentAt);
            child->SetLocalPosition(localAt);
            for (const Vector3& point : {Vector3(0.0f), Vector3(negativeZero), Vector3(0.5f, 0.0f, -0.5f)}) {
                for (const GameObject* object : {parent, child}) {
                    EXPECT_TRUE(SameBits(object->TransformPoint(point), FullProduct(*object, point)))
                        << object->name() << " " << parentAt.x << " " << localAt.x << " " << point.x;
                }
            }
            // Comparing with 0u demands +0: a yaw of -0 would pass a plain == but has its sign bit
            // set.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(child->WorldYawDegrees()), 0u);
        }
    }
}

TEST(TransformShortcutTest, AnAncestorThatTurnsOrScalesEndsTheShortcutBelowIt) {
    Scene scene;
    GameObject* root = scene.CreateObject("Root");
    GameObject* middle = scene.CreateObject("Middle", root);
    GameObject* leaf = scene.CreateObject("Leaf", middle);
    leaf->SetLocalPosition(Vector3(2.0f, 0.0f, 0.0f));
    // Asking before anything turns also means that an answer kept from here would show up as stale
    // in the checks below.
    EXPECT_TRUE(SameBits(leaf->TransformPoint(Vector3(0.0f)), Vector3(2.0f, 0.0f, 0.0f)));

    // The turn is two levels above the leaf, with the middle object unturned, so looking only at
    // the direct parent would miss it.
    root->SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(SameBits(leaf->TransformPoint(Vector3(0.0f)), FullProduct(*leaf, Vector3(0.0f))));
    // A quarter turn about y takes +x to -z, so (2, 0, 0) lands at z = -2, within float rounding
    // of the rotation.
    EXPECT_NEAR(leaf->TransformPoint(Vector3(0.0f)).z, -2.0f, 1e-5f);
    EXPECT_NEAR(leaf->WorldYawDegrees(), 90.0f, 1e-4f);

    // The turn is undone first, so that only the scale can end the shortcut.
    root->SetLocalEulerAngles(Vector3(0.0f));
    // Mirroring keeps lengths, so a test of the scale's size alone would miss it; x goes from 2 to
    // exactly -2.
    middle->SetLocalScale(Vector3(-1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(SameBits(leaf->TransformPoint(Vector3(0.0f)), FullProduct(*leaf, Vector3(0.0f))));
    EXPECT_EQ(leaf->TransformPoint(Vector3(0.0f)).x, -2.0f);

    // With unit scale back, the leaf must again give its plain position and an exact +0 yaw, with
    // nothing left of the turn or mirror.
    middle->SetLocalScale(Vector3(1.0f));
    EXPECT_TRUE(SameBits(leaf->TransformPoint(Vector3(0.0f)), Vector3(2.0f, 0.0f, 0.0f)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(leaf->WorldYawDegrees()), 0u);
}

}  // namespace
}  // namespace volley
