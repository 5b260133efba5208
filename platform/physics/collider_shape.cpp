/*
 * Builds collider shapes and decides whether one can take part in physics at a given pose. The
 * factories fill in just the fields their shape type uses and check nothing; ColliderFault does
 * the checking, reads those same fields, and returns the first fault it meets or nothing.
 */
#include "platform/physics/collider_shape.h"

#include <cmath>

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

std::optional<std::string> ColliderFault(const ColliderShape& shape, const ColliderPose& pose) {
    const auto finite = [](auto... values) { return (std::isfinite(values) && ...); };
    const Vector3& p = pose.position;
    // Tested before the distance, because a NaN compares false with everything and would slip
    // through the limit below. A coordinate of exactly 4096 still passes.
    if (!finite(p.x, p.y, p.z, pose.yawDegrees)) {
        return "its position or turn is not a finite number";
    }
    if (std::fabs(p.x) > kMaxColliderCoordinate || std::fabs(p.y) > kMaxColliderCoordinate ||
        std::fabs(p.z) > kMaxColliderCoordinate) {
        return "it stands more than 4096 units from the origin";
    }
    // The comparison alone turns away zero, negatives and NaN, but infinity is above zero, so
    // finiteness is asked for as well.
    const auto positive = [&](auto... sizes) { return finite(sizes...) && ((sizes > 0.0f) && ...); };
    switch (shape.type) {
        case ShapeType::Box:
            if (!positive(shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z)) {
                return "a box needs a finite size above zero on every axis";
            }
            break;
        case ShapeType::Prism: {
            const Vector2* t = shape.triangle;
            if (!finite(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y) || !positive(shape.halfHeight)) {
                return "a prism needs finite corners and a finite height above zero";
            }
            // The cross product of two edges, twice the triangle's area: corners (0, 0), (1, 0),
            // (0, 1) give 1 * 1 - 0 * 0 = 1 for an area of 0.5. The casts make the differences and
            // products double, so large finite corners can't overflow.
            const double area =
                (static_cast<double>(t[1].x) - t[0].x) * (static_cast<double>(t[2].y) - t[0].y) -
                (static_cast<double>(t[2].x) - t[0].x) * (static_cast<double>(t[1].y) - t[0].y);
            // The sign only tells the winding, and either winding is allowed, so the size alone
            // counts. Corners on one line or two equal corners give about 0 and fail.
            if (std::fabs(area) <= 1e-12) {
                return "a prism needs a triangle of non-zero area";
            }
            break;
        }
        case ShapeType::Cylinder:
            if (!positive(shape.radius, shape.halfHeight)) {
                return "a cylinder needs a finite radius and height above zero";
            }
            break;
        case ShapeType::Sphere:
            if (!positive(shape.radius)) {
                return "a sphere needs a finite radius above zero";
            }
            break;
    }
    return std::nullopt;
}

}  // namespace volley
