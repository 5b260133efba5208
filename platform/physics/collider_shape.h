#pragma once
// The collider shapes of the game's field. Every shape except the sphere is "vertical": a right prism
// extruded along world y over a convex outline in the local x-z plane (rectangle, triangle or circle), so
// a collider turns only about y. Positions and sizes are world units.
#include <cstdint>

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
