/*
 * Tests whether the numbers of a collider shape describe a solid with volume. ShapeProblem
 * switches on the shape's type, looks only at the fields that type uses, and returns the first
 * failed check as a message; the two helpers supply the size test and the triangle's area.
 */
#include "platform/physics/shape_validity.h"

#include <cmath>

namespace volley {
namespace {

// The finite test is there for infinity, which is above 0; NaN would already fail the comparison.
bool Positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

// Twice the signed area of the triangle, in double precision as the collision code works.
double DoubleArea(const Vector2 (&t)[3]) {
    // Crosses the two edges that leave vertex 0: (0, 0), (2, 0), (0, 3) gives 2 * 3 - 0 * 0 = 6,
    // and the opposite winding gives -6.
    const double ax = t[1].x - t[0].x, az = t[1].y - t[0].y;
    const double bx = t[2].x - t[0].x, bz = t[2].y - t[0].y;
    return ax * bz - az * bx;
}

}  // namespace

std::optional<std::string> ShapeProblem(const ColliderShape& shape) {
    switch (shape.type) {
        case ShapeType::Box:
            if (!Positive(shape.halfExtents.x) || !Positive(shape.halfExtents.y) ||
                !Positive(shape.halfExtents.z)) {
                return "a box collider needs a size above 0 on every axis";
            }
            return std::nullopt;
        case ShapeType::Sphere:
            if (!Positive(shape.radius)) {
                return "a sphere collider needs a radius above 0";
            }
            return std::nullopt;
        case ShapeType::Cylinder:
            if (!Positive(shape.radius) || !Positive(shape.halfHeight)) {
                return "a cylinder collider needs a radius and a height above 0";
            }
            return std::nullopt;
        case ShapeType::Prism: {
            for (const Vector2& vertex : shape.triangle) {
                if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y)) {
                    return "a prism collider needs finite vertices";
                }
            }
            // Far above rounding noise, far below any real outline (a ten-thousandth of a unit on each side).
            constexpr double SmallestDoubleArea = 1e-8;
            // The vertices are known to be finite here. The absolute value lets either winding
            // pass, while collinear or repeated vertices give an area near 0 and are refused.
            if (!Positive(shape.halfHeight) || !(std::abs(DoubleArea(shape.triangle)) > SmallestDoubleArea)) {
                return "a prism collider needs a height above 0 and a triangle that encloses an area";
            }
            return std::nullopt;
        }
    }
    // Reached only when the type holds a value outside the four cases, since each case returns.
    return "unknown collider shape";
}

}  // namespace volley
