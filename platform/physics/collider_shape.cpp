#include "platform/physics/collider_shape.h"

namespace volley {

ColliderShape ColliderShape::Box(const Vector3& halfExtents) {
    ColliderShape shape;
    shape.type = ShapeType::Box;
    shape.halfExtents = halfExtents;
    return shape;
}

ColliderShape ColliderShape::Prism(const Vector2& a, const Vector2& b, const Vector2& c, float halfHeight) {
    ColliderShape shape;
    shape.type = ShapeType::Prism;
    shape.triangle[0] = a;
    shape.triangle[1] = b;
    shape.triangle[2] = c;
    shape.halfHeight = halfHeight;
    return shape;
}

ColliderShape ColliderShape::Cylinder(float radius, float halfHeight) {
    ColliderShape shape;
    shape.type = ShapeType::Cylinder;
    shape.radius = radius;
    shape.halfHeight = halfHeight;
    return shape;
}

ColliderShape ColliderShape::Sphere(float radius) {
    ColliderShape shape;
    shape.type = ShapeType::Sphere;
    shape.radius = radius;
    return shape;
}

}  // namespace volley
