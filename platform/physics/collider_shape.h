#pragma once
// The collider shapes of the game's field. Every shape except the sphere is "vertical": a right prism
// extruded along world y over a convex outline in the local x-z plane (rectangle, triangle or circle), so
// a collider turns only about y. Positions and sizes are world units.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/math.h"

namespace volley {

enum class ShapeType : std::uint8_t { Box, Prism, Cylinder, Sphere };

struct ColliderShape {
    ShapeType type = ShapeType::Box;
    Vector3 halfExtents{0.5f};  // Box
    Vector2 triangle[3]{};      // Prism: vertices as (x, z) around the local origin, either winding
    float radius = 0.5f;        // Cylinder, Sphere
    float halfHeight = 0.5f;    // Prism, Cylinder

    static ColliderShape Box(const Vector3& halfExtents);
    static ColliderShape Prism(const Vector2& a, const Vector2& b, const Vector2& c, float halfHeight);
    static ColliderShape Cylinder(float radius, float halfHeight);
    static ColliderShape Sphere(float radius);
};

// Where a collider stands: the world position of its local origin and its turn about world y in degrees.
// The turn follows glm's right-handed rotation about +y: 90 degrees takes local +x to world -z. Multiples
// of 90 degrees are applied exactly (no rounding residue), so turned boxes stay axis-aligned.
struct ColliderPose {
    Vector3 position{0.0f};
    float yawDegrees = 0.0f;
};

// How far from the world origin a collider may stand. The field spans about 8 by 12 units, so a farther
// position comes only from damaged data (a saved item at x = 1e15); up to 4096 units a float position
// keeps steps of at most 1/2048 unit, a tenth of the 0.005 units to which the bounce rule needs contact
// distances exact, whereas far out the steps swallow a block's size and its outline collapses.
inline constexpr float kMaxColliderCoordinate = 4096.0f;

// Why a shape at a pose cannot take part in physics, or nothing when it can: every number finite, the
// sizes it uses above zero, a prism's triangle of non-zero area, the position within
// kMaxColliderCoordinate on every axis. Shapes come from scene and save data, so this is checked, not
// asserted: the physics world leaves such a collider out (it is hit by nothing) and logs an error.
std::optional<std::string> ColliderFault(const ColliderShape& shape, const ColliderPose& pose);

// Everything a collider is created with. `user` and `userTag` are carried untouched for the owner (the
// scene bridge keeps its component there); the world never dereferences them.
struct ColliderDesc {
    ColliderShape shape;
    ColliderPose pose;
    int layer = 0;  // 0-31
    bool isTrigger = false;
    bool enabled = true;
    bool hasRigidBody = false;
    void* user = nullptr;
    std::uint32_t userTag = 0;
};

}  // namespace volley
