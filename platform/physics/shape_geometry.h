#pragma once
// Exact geometry of the collider shapes in world space, in double precision: distance to a point,
// pairwise overlap, and ray / sphere sweeps. Internal to the physics world (and its tests).
//
// Sweeps are feature-based: a sphere of radius r swept against a shape is a ray against the Minkowski sum
// of the shape and the sphere, which is the union of the shape's faces pushed out by r, its edges turned
// into capsules (cylinders around the edge segments), its corners into spheres, and for a cylinder the
// side pushed out by r plus two tori around its rim circles. The first entry of the ray into that union is
// the least entry over the pieces; every piece is intersected in closed form (the tori by isolating the
// roots of their quartic to full precision), so the distance carries no iteration tolerance.
#include <cmath>

#include <glm/glm.hpp>

#include "platform/physics/collider_shape.h"

namespace volley::physics_detail {

using Vec2 = glm::dvec2;  // (x, z)
using Vec3 = glm::dvec3;

struct Bounds {
    Vec3 min{0.0};
    Vec3 max{0.0};
};

// The fields a moving sphere needs (centre, radius, bounds) come first, so that they share cache lines.
struct WorldShape {
    ShapeType type = ShapeType::Box;
    Vec3 centre{0.0};     // sphere centre; for the vertical shapes the pose position
    double radius = 0.0;  // sphere, cylinder
    Bounds bounds;
    double yMin = 0.0;  // vertical shapes: extent along y
    double yMax = 0.0;
    int vertexCount = 0;  // box 4, prism 3, otherwise 0
    Vec2 vertices[4];     // counter-clockwise in (x, z)
    Vec2 normals[4];      // outward unit normal of edge i (vertices[i] -> vertices[i + 1])
    double edgeLengths[4] = {};
    // The data could not make a shape (ColliderFault, or an outline without area): nothing hits it.
    bool refused = false;
};

// The shape at the pose; a shape that ColliderFault refuses, or whose outline has no area, comes back
// refused (hit and overlapped by nothing), and the fault is logged as an error once per kind.
WorldShape MakeWorldShape(const ColliderShape& shape, const ColliderPose& pose);

// Signed distance from p to the shape's surface (negative inside); `normal` is the outward unit direction
// from the closest surface point to p (only meaningful outside).
struct PointDistance {
    double distance = 0.0;
    Vec3 closest{0.0};
    Vec3 normal{0.0, 1.0, 0.0};
};
PointDistance DistanceToPoint(const WorldShape& shape, const Vec3& p);

// Closed tests: touching counts as overlapping.
bool OverlapsSphere(const WorldShape& shape, const Vec3& centre, double radius);
bool Overlaps(const WorldShape& a, const WorldShape& b);

enum class SweepResult { Miss, Hit, StartsOverlapping };

// Left unset until a sweep that hits fills it whole: a cast keeps two of them and never reads one that no
// sweep filled, so it spares their zeroing.
struct SweepHit {
    double distance;
    Vec3 point;   // contact point on the shape's surface
    Vec3 normal;  // outward surface normal there
};

// Penetration depth below which a sphere at its start counts as touching rather than overlapping.
inline constexpr double kTouchTolerance = 1e-6;

// Sweeps a sphere of `radius` (0 for a ray) from `origin` along the unit `direction` up to `maxDistance`.
// A start deeper inside than kTouchTolerance is StartsOverlapping (the caller skips the shape). A start
// within kTouchTolerance of the surface is a hit at distance 0 when the motion goes into the surface, and
// a miss when it leaves or slides along it.
SweepResult SweepSphere(const WorldShape& shape, const Vec3& origin, const Vec3& direction, double radius,
                        double maxDistance, SweepHit& hit);

// One sphere's path, with what a sweep along it needs for every shape worked out once: a cast sweeps
// the same path against each of its candidates. MakeSweepPath and MakeCastPath set every field, so a cast
// does not zero it first.
struct SweepPath {
    Vec3 origin;
    Vec3 direction;  // unit
    double radius;
    Vec3 inverse;   // 1 / direction on each axis it moves along
    bool still[3];  // the direction is next to 0 on that axis
};
inline SweepPath MakeSweepPath(const Vec3& origin, const Vec3& direction, double radius) {
    SweepPath path;
    path.origin = origin;
    path.direction = direction;
    path.radius = radius;
    for (int axis = 0; axis < 3; ++axis) {
        path.still[axis] = std::abs(direction[axis]) < 1e-15;
        path.inverse[axis] = path.still[axis] ? 0.0 : 1.0 / direction[axis];
    }
    return path;
}

// The path of a cast along `direction` (any length): MakeSweepPath with the direction made unit length, as
// direction / length does it. False when the direction has no finite length above 0. A flat direction (y is
// 0, as the balls cast) works on x and z side by side, with the same roundings.
inline bool MakeCastPath(const Vec3& origin, const Vec3& direction, double radius, SweepPath& path) {
    if (direction.y != 0.0) {
        const double length = glm::length(direction);
        if (!(length > 0.0) || !std::isfinite(length)) {
            return false;
        }
        path = MakeSweepPath(origin, direction / length, radius);
        return true;
    }
    using Lanes = double __attribute__((vector_size(16)));  // (x, z)
    const Lanes xz = {direction.x, direction.z};
    const Lanes squares = xz * xz;
    // The length glm::length finds: y * y adds +0, which changes no sum.
    const double length = std::sqrt(squares[0] + squares[1]);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    const Lanes unit = xz / length;
    const Lanes inverse = 1.0 / unit;
    path.origin = origin;
    path.direction = Vec3(unit[0], direction.y, unit[1]);  // y: +-0 over the length keeps its sign
    path.radius = radius;
    path.still[0] = std::abs(unit[0]) < 1e-15;
    path.still[1] = true;
    path.still[2] = std::abs(unit[1]) < 1e-15;
    path.inverse = Vec3(path.still[0] ? 0.0 : inverse[0], 0.0, path.still[2] ? 0.0 : inverse[1]);
    return true;
}

// A start this far outside the grown bounds on some axis is clear of the shape by far more than the
// touch tolerance and any rounding, so the sweep need not measure its start.
inline constexpr double kStartClearMargin = 1e-4;

// The first step of a sweep: false when the path misses the bounds grown by the radius within
// `maxDistance`, in which case the sweep misses. Most candidates of a cast stop here, on bounds alone.
// Otherwise `startClear` tells whether the start lies well outside the grown bounds.
inline bool PathMeetsBounds(const SweepPath& path, const Bounds& bounds, double maxDistance,
                            bool& startClear) {
    // The entry only grows and the exit only shrinks from axis to axis (a NaN parameter leaves them as
    // they are), so one test after all three axes decides as a test after each would, without the
    // branches.
    double enter = 0.0;
    double leave = maxDistance;
    bool clear = false;
    bool outside = false;
    for (int axis = 0; axis < 3; ++axis) {
        const double low = bounds.min[axis] - path.radius - kTouchTolerance;
        const double high = bounds.max[axis] + path.radius + kTouchTolerance;
        const double origin = path.origin[axis];
        clear = clear | (origin < low - kStartClearMargin) | (origin > high + kStartClearMargin);
        if (path.still[axis]) {
            outside = outside | (origin < low) | (origin > high);
            continue;
        }
        // The reciprocal's extra rounding can only move the entry and exit parameters by a few ulps, which
        // decides differently only for a path that meets the grown bounds in a stretch that short, and
        // such a path stays kTouchTolerance clear of the shape (a start inside the grown bounds passes
        // either way).
        const double t1 = (low - origin) * path.inverse[axis];
        const double t2 = (high - origin) * path.inverse[axis];
        const double axisEnter = t1 > t2 ? t2 : t1;
        const double axisLeave = t1 > t2 ? t1 : t2;
        enter = enter < axisEnter ? axisEnter : enter;
        leave = axisLeave < leave ? axisLeave : leave;
    }
    startClear = clear;
    return !outside && !(enter > leave);
}

// The sweep after PathMeetsBounds passed (with its `startClear`): SweepSphere's answer, to the bit.
SweepResult SweepSphereWithin(const WorldShape& shape, const SweepPath& path, double maxDistance,
                              bool startClear, SweepHit& hit);

}  // namespace volley::physics_detail
