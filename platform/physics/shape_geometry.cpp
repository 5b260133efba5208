#include "platform/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <set>
#include <string>

#include "platform/core/log.h"

namespace volley::physics_detail {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Slack on the region tests of pushed-out faces: a hit right on a face border is also found by the
// neighbouring capsule, so widening by a hair only keeps rounding from dropping both.
constexpr double kRegionSlack = 1e-9;
// How far inside a side's borders a sweep hit must lie to be taken without trying the rounded edges.
constexpr double kFaceInterior = 1e-4;

double Cross(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

Vec2 Xz(const Vec3& v) {
    return {v.x, v.z};
}

// cos and sin of a turn in degrees; exact for multiples of 90 degrees.
void YawCosSin(double degrees, double& c, double& s) {
    const double quarter = degrees / 90.0;
    if (quarter == std::floor(quarter) && std::abs(quarter) < 1e9) {
        const long long k = static_cast<long long>(quarter);
        const int m = static_cast<int>(((k % 4) + 4) % 4);
        constexpr double cosTable[4] = {1.0, 0.0, -1.0, 0.0};
        constexpr double sinTable[4] = {0.0, 1.0, 0.0, -1.0};
        c = cosTable[m];
        s = sinTable[m];
        return;
    }
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    c = std::cos(radians);
    s = std::sin(radians);
}

// Sets the outline and the bounds (w.yMin and w.yMax must be set). False, with `w` unfinished, when the
// outline has no area (the caller refuses the shape).
bool SetPolygon(WorldShape& w, const Vec2* local, int count, const Vec3& position, double c, double s) {
    w.vertexCount = count;
    for (int i = 0; i < count; ++i) {
        const Vec2 v = local[i];
        w.vertices[i] = {position.x + c * v.x + s * v.y, position.z - s * v.x + c * v.y};
    }
    double area = 0.0;
    for (int i = 0; i < count; ++i) {
        area += Cross(w.vertices[i], w.vertices[(i + 1) % count]);
    }
    if (!(std::abs(area) > 1e-12)) {
        return false;
    }
    if (area < 0.0) {
        std::reverse(w.vertices, w.vertices + count);
    }
    for (int i = 0; i < count; ++i) {
        const Vec2 edge = w.vertices[(i + 1) % count] - w.vertices[i];
        const double length = glm::length(edge);
        w.edgeLengths[i] = length;
        w.normals[i] = Vec2(edge.y, -edge.x) / length;
    }
    Vec2 low = w.vertices[0];
    Vec2 high = w.vertices[0];
    for (int i = 1; i < count; ++i) {
        low = glm::min(low, w.vertices[i]);
        high = glm::max(high, w.vertices[i]);
    }
    w.bounds = {Vec3(low.x, w.yMin, low.y), Vec3(high.x, w.yMax, high.y)};
    return true;
}

// Largest signed distance of q beyond the polygon's edge lines; <= 0 means inside.
double PolygonSeparation(const WorldShape& w, const Vec2& q, int* edge = nullptr) {
    double best = -kInfinity;
    for (int i = 0; i < w.vertexCount; ++i) {
        const double s = glm::dot(w.normals[i], q - w.vertices[i]);
        if (s > best) {
            best = s;
            if (edge != nullptr) {
                *edge = i;
            }
        }
    }
    return best;
}

// The position along an edge of the point nearest to q: clamp(along / lengthSquared, 0, 1). Most edges
// are clamped at an end, which the signs tell without the division: along >= lengthSquared > 0 gives a
// quotient of at least 1 (rounding is monotone and lengthSquared / lengthSquared is 1), and a negative
// `along` not below 2^-1000 lengthSquared gives a negative quotient that cannot round to -0, so the clamp
// gives +0 as it would after dividing.
double EdgeParameter(double along, double lengthSquared) {
    if (along >= lengthSquared && lengthSquared > 0.0) {
        return 1.0;
    }
    if (along < 0.0 && -along >= 0x1p-1000 * lengthSquared) {
        return 0.0;
    }
    return std::clamp(along / lengthSquared, 0.0, 1.0);
}

Vec2 ClosestOnPolygonBoundary(const WorldShape& w, const Vec2& q) {
    Vec2 best = w.vertices[0];
    double bestDistance = kInfinity;
    for (int i = 0; i < w.vertexCount; ++i) {
        const Vec2 a = w.vertices[i];
        const Vec2 edge = w.vertices[i + 1 < w.vertexCount ? i + 1 : 0] - a;
        const double s = EdgeParameter(glm::dot(q - a, edge), glm::dot(edge, edge));
        const Vec2 point = a + s * edge;
        const double distance = glm::dot(q - point, q - point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point;
        }
    }
    return best;
}

// 2D distance from q to the filled outline (0 inside).
double OutlineDistance(const WorldShape& w, const Vec2& q) {
    if (w.type == ShapeType::Cylinder) {
        return std::max(0.0, glm::length(q - Xz(w.centre)) - w.radius);
    }
    if (PolygonSeparation(w, q) <= 0.0) {
        return 0.0;
    }
    return glm::length(q - ClosestOnPolygonBoundary(w, q));
}

bool PolygonsOverlap(const WorldShape& a, const WorldShape& b) {
    const auto separatedAlong = [](const WorldShape& from, const WorldShape& other) {
        for (int i = 0; i < from.vertexCount; ++i) {
            double least = kInfinity;
            for (int j = 0; j < other.vertexCount; ++j) {
                least = std::min(least, glm::dot(from.normals[i], other.vertices[j] - from.vertices[i]));
            }
            if (least > 0.0) {
                return true;
            }
        }
        return false;
    };
    return !separatedAlong(a, b) && !separatedAlong(b, a);
}

// ---- sweeps -------------------------------------------------------------------------------------------

struct Best {
    double limit;
    double t = kInfinity;
    Vec3 normal{0.0};
    bool found = false;

    double Reach() const { return found ? t : limit; }
    void Consider(double candidate, const Vec3& n) {
        if (candidate >= 0.0 && candidate <= Reach() && (!found || candidate < t)) {
            t = candidate;
            normal = n;
            found = true;
        }
    }
};

void SweepAgainstBall(const Vec3& o, const Vec3& d, const Vec3& centre, double rho, Best& best) {
    const Vec3 m = o - centre;
    const double b = glm::dot(m, d);
    const double c = glm::dot(m, m) - rho * rho;
    if (c > 0.0 && b > 0.0) {
        return;
    }
    const double disc = b * b - c;
    if (disc < 0.0) {
        return;
    }
    const double t = -b - std::sqrt(disc);
    best.Consider(t, (m + t * d) / rho);
}

// The side of a cylinder of radius rho around the segment a + s u, s in [0, length] (u unit).
void SweepAgainstTube(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& u, double length, double rho,
                      Best& best) {
    const Vec3 m = o - a;
    const double mu = glm::dot(m, u);
    const double du = glm::dot(d, u);
    const Vec3 mPerp = m - mu * u;
    const Vec3 dPerp = d - du * u;
    const double qa = glm::dot(dPerp, dPerp);
    if (qa < 1e-14) {
        return;  // moving along the axis: the ends (balls, faces) are met first
    }
    const double qb = glm::dot(mPerp, dPerp);
    const double qc = glm::dot(mPerp, mPerp) - rho * rho;
    if (qc > 0.0 && qb > 0.0) {
        return;
    }
    const double disc = qb * qb - qa * qc;
    if (disc < 0.0) {
        return;
    }
    const double t = (-qb - std::sqrt(disc)) / qa;
    const double s = mu + t * du;
    if (s < 0.0 || s > length) {
        return;
    }
    best.Consider(t, (mPerp + t * dPerp) / rho);
}

double Horner(const double* c, int degree, double x) {
    double value = c[degree];
    for (int i = degree - 1; i >= 0; --i) {
        value = value * x + c[i];
    }
    return value;
}

double Bisect(const double* c, int degree, double a, double b, double fa) {
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double m = 0.5 * (a + b);
        if (m <= a || m >= b) {
            break;
        }
        const double fm = Horner(c, degree, m);
        if (fm == 0.0) {
            return m;
        }
        if ((fm < 0.0) == (fa < 0.0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

// Roots of c[0] + c[1] x + ... + c[degree] x^degree in [lo, hi] where the polynomial reaches zero with a
// sign change (or exactly), in increasing order. The interval is split at the roots of the derivative,
// so the polynomial is monotone on each piece and bisection finds its single root to full precision.
int RealRoots(const double* c, int degree, double lo, double hi, double* roots) {
    if (degree == 1) {
        if (c[1] == 0.0) {
            return 0;
        }
        const double x = -c[0] / c[1];
        if (x < lo || x > hi) {
            return 0;
        }
        roots[0] = x;
        return 1;
    }
    double derivative[4];
    for (int i = 0; i < degree; ++i) {
        derivative[i] = (i + 1) * c[i + 1];
    }
    double breaks[6];
    int breakCount = 0;
    breaks[breakCount++] = lo;
    double critical[4];
    const int criticalCount = RealRoots(derivative, degree - 1, lo, hi, critical);
    for (int i = 0; i < criticalCount; ++i) {
        if (critical[i] > breaks[breakCount - 1]) {
            breaks[breakCount++] = critical[i];
        }
    }
    if (hi > breaks[breakCount - 1]) {
        breaks[breakCount++] = hi;
    }
    int count = 0;
    double fa = Horner(c, degree, breaks[0]);
    for (int i = 0; i + 1 < breakCount; ++i) {
        const double a = breaks[i];
        const double b = breaks[i + 1];
        const double fb = Horner(c, degree, b);
        if (fa == 0.0) {
            if (count == 0 || roots[count - 1] != a) {
                roots[count++] = a;
            }
        } else if (fb != 0.0 && (fa < 0.0) != (fb < 0.0)) {
            roots[count++] = Bisect(c, degree, a, b, fa);
        }
        if (fb == 0.0 && i + 2 == breakCount) {
            roots[count++] = b;
        }
        fa = fb;
    }
    return count;
}

// The torus swept out by a ball of radius rho around the horizontal circle of radius ringRadius at
// `centre` (axis y): the rounded rim of a cylinder.
void SweepAgainstTorus(const Vec3& o, const Vec3& d, const Vec3& centre, double ringRadius, double rho,
                       Best& best) {
    // Only the stretch of the ray inside the torus's bounding ball and its slab can meet it.
    const double outer = ringRadius + rho;
    const Vec3 m = o - centre;
    const double b = glm::dot(m, d);
    const double c = glm::dot(m, m) - outer * outer;
    if (c > 0.0 && b > 0.0) {
        return;
    }
    const double disc = b * b - c;
    if (disc < 0.0) {
        return;
    }
    const double root = std::sqrt(disc);
    double lo = std::max(0.0, -b - root);
    double hi = std::min(best.Reach(), -b + root);
    if (std::abs(d.y) < 1e-15) {
        if (std::abs(m.y) > rho) {
            return;
        }
    } else {
        double t1 = (-rho - m.y) / d.y;
        double t2 = (rho - m.y) / d.y;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
    }
    if (lo > hi) {
        return;
    }
    // Quartic in u = t - lo: (|q|^2 + R^2 - rho^2)^2 = 4 R^2 (qx^2 + qz^2) with q = m + t d.
    const Vec3 q = m + lo * d;
    const double r2 = ringRadius * ringRadius;
    const double sb = 2.0 * glm::dot(q, d);
    const double sc = glm::dot(q, q) + r2 - rho * rho;
    const double e2 = d.x * d.x + d.z * d.z;
    const double e1 = 2.0 * (q.x * d.x + q.z * d.z);
    const double e0 = q.x * q.x + q.z * q.z;
    const double coefficients[5] = {
        sc * sc - 4.0 * r2 * e0,
        2.0 * sb * sc - 4.0 * r2 * e1,
        sb * sb + 2.0 * sc - 4.0 * r2 * e2,
        2.0 * sb,
        1.0,
    };
    double roots[4];
    if (RealRoots(coefficients, 4, 0.0, hi - lo, roots) == 0) {
        return;
    }
    const double t = lo + roots[0];
    const Vec3 x = o + t * d;
    Vec2 radial(x.x - centre.x, x.z - centre.z);
    const double radialLength = glm::length(radial);
    radial = radialLength > 1e-12 ? radial / radialLength : Vec2(1.0, 0.0);
    const Vec3 ring(centre.x + ringRadius * radial.x, centre.y, centre.z + ringRadius * radial.y);
    best.Consider(t, glm::normalize(x - ring));
}

void SweepVertical(const WorldShape& w, const Vec3& o, const Vec3& d, double r, Best& best) {
    // While the centre stays within the shape's height, only the sides and vertical edges can be touched
    // (the flat casts of the balls): caps, rims and corners are skipped.
    const double reach = best.Reach();
    const bool withinHeight = std::isfinite(reach) && std::min(o.y, o.y + reach * d.y) >= w.yMin &&
                              std::max(o.y, o.y + reach * d.y) <= w.yMax;
    // Caps pushed out by r.
    for (const double sign : {1.0, -1.0}) {
        if (withinHeight) {
            break;
        }
        const double capY = sign > 0.0 ? w.yMax + r : w.yMin - r;
        if (d.y * sign >= 0.0) {
            continue;
        }
        const double t = (capY - o.y) / d.y;
        if (t < 0.0 || t > best.Reach()) {
            continue;
        }
        const Vec2 q = Xz(o + t * d);
        const bool inside = w.type == ShapeType::Cylinder
                                ? glm::length(q - Xz(w.centre)) <= w.radius + kRegionSlack
                                : PolygonSeparation(w, q) <= kRegionSlack;
        if (inside) {
            best.Consider(t, Vec3(0.0, sign, 0.0));
        }
    }
    const double height = w.yMax - w.yMin;
    const Vec3 up(0.0, 1.0, 0.0);
    if (w.type == ShapeType::Cylinder) {
        SweepAgainstTube(o, d, Vec3(w.centre.x, w.yMin, w.centre.z), up, height, w.radius + r, best);
        if (r > 0.0 && !withinHeight) {
            SweepAgainstTorus(o, d, Vec3(w.centre.x, w.yMax, w.centre.z), w.radius, r, best);
            SweepAgainstTorus(o, d, Vec3(w.centre.x, w.yMin, w.centre.z), w.radius, r, best);
        }
        return;
    }
    const Vec2 o2 = Xz(o);
    const Vec2 d2 = Xz(d);
    double approaches[4];
    bool faceInteriorHit = false;
    for (int i = 0; i < w.vertexCount; ++i) {
        const Vec2 n = w.normals[i];
        const double approach = glm::dot(n, d2);
        approaches[i] = approach;
        if (approach >= 0.0) {
            continue;
        }
        const double t = -(glm::dot(n, o2 - w.vertices[i]) - r) / approach;
        if (t < 0.0 || t > best.Reach()) {
            continue;
        }
        const Vec3 x = o + t * d;
        const Vec2 along = Vec2(-n.y, n.x);  // edge direction, vertices[i] -> vertices[i + 1]
        const double s = glm::dot(Xz(x) - w.vertices[i], along);
        if (x.y >= w.yMin - kRegionSlack && x.y <= w.yMax + kRegionSlack && s >= -kRegionSlack &&
            s <= w.edgeLengths[i] + kRegionSlack) {
            best.Consider(t, Vec3(n.x, 0.0, n.y));
            faceInteriorHit =
                faceInteriorHit || (x.y >= w.yMin + kFaceInterior && x.y <= w.yMax - kFaceInterior &&
                                    s >= kFaceInterior && s <= w.edgeLengths[i] - kFaceInterior);
        }
    }
    // A hit well inside a face that the path approaches is where the path enters the pushed-out shape:
    // that is convex and the start lies outside it, so the path meets its surface once going in, and a
    // point there whose normal faces the path cannot be the way out. Every other piece lies inside the
    // pushed-out shape and keeps a distance of at least sqrt(r^2 + m^2) - r = m^2 / (sqrt(r^2 + m^2) + r)
    // from that point (m the margin to the face's borders), so it is met later by far more than the
    // rounding of the distances, and the full search would keep this hit.
    if (r <= 0.0 || faceInteriorHit) {
        return;
    }
    for (int i = 0; i < w.vertexCount; ++i) {
        const Vec2 v = w.vertices[i];
        const Vec2 along = Vec2(-w.normals[i].y, w.normals[i].x);
        // A vertical edge whose two sides both face away from the motion is not where the path enters:
        // the entry normal on its rounding would be a blend of the two side normals, which faces away too.
        // The entry into the whole tube around it then has a normal outside that blend, at a point strictly
        // inside the pushed-out shape, which is entered earlier through another piece (the two can come
        // within rounding of each other only when the path grazes a side).
        const double before = approaches[i > 0 ? i - 1 : w.vertexCount - 1];
        if (!(before > 0.0 && approaches[i] > 0.0)) {
            SweepAgainstTube(o, d, Vec3(v.x, w.yMin, v.y), up, height, r, best);
        }
        if (withinHeight) {
            continue;
        }
        for (const double y : {w.yMin, w.yMax}) {
            SweepAgainstTube(o, d, Vec3(v.x, y, v.y), Vec3(along.x, 0.0, along.y), w.edgeLengths[i], r, best);
            SweepAgainstBall(o, d, Vec3(v.x, y, v.y), r, best);
        }
    }
}

// Far beyond kMaxColliderCoordinate: the bounds of a refused shape, which every bounds test passes by.
constexpr double kNowhere = 1e300;

// A shape that nothing hits or overlaps, for a collider whose data physics cannot take. Each kind of
// fault is logged once: a refused collider that moves is refused again at every step.
WorldShape Refused(ShapeType type, const std::string& fault) {
    static std::set<std::string> told;
    if (told.insert(fault).second) {
        Debug::LogError("A collider is left out of physics: " + fault + ".");
    }
    WorldShape w;
    w.type = type;
    w.refused = true;
    w.centre = Vec3(kNowhere);
    w.bounds = {Vec3(kNowhere), Vec3(kNowhere)};
    w.yMin = w.yMax = kNowhere;
    return w;
}

}  // namespace

WorldShape MakeWorldShape(const ColliderShape& shape, const ColliderPose& pose) {
    if (const std::optional<std::string> fault = ColliderFault(shape, pose)) {
        return Refused(shape.type, *fault);
    }
    WorldShape w;
    w.type = shape.type;
    w.centre = Vec3(pose.position);
    double c = 1.0;
    double s = 0.0;
    YawCosSin(pose.yawDegrees, c, s);
    switch (shape.type) {
        case ShapeType::Sphere:
            w.radius = shape.radius;
            w.bounds = {w.centre - Vec3(w.radius), w.centre + Vec3(w.radius)};
            return w;
        case ShapeType::Box: {
            const Vec2 local[4] = {{-shape.halfExtents.x, -shape.halfExtents.z},
                                   {shape.halfExtents.x, -shape.halfExtents.z},
                                   {shape.halfExtents.x, shape.halfExtents.z},
                                   {-shape.halfExtents.x, shape.halfExtents.z}};
            w.yMin = w.centre.y - shape.halfExtents.y;
            w.yMax = w.centre.y + shape.halfExtents.y;
            if (!SetPolygon(w, local, 4, w.centre, c, s)) {
                return Refused(shape.type, "its outline has no area");
            }
            return w;
        }
        case ShapeType::Prism: {
            const Vec2 local[3] = {Vec2(shape.triangle[0]), Vec2(shape.triangle[1]), Vec2(shape.triangle[2])};
            w.yMin = w.centre.y - shape.halfHeight;
            w.yMax = w.centre.y + shape.halfHeight;
            if (!SetPolygon(w, local, 3, w.centre, c, s)) {
                return Refused(shape.type, "its outline has no area");
            }
            return w;
        }
        case ShapeType::Cylinder:
            w.radius = shape.radius;
            w.yMin = w.centre.y - shape.halfHeight;
            w.yMax = w.centre.y + shape.halfHeight;
            w.bounds = {Vec3(w.centre.x - w.radius, w.yMin, w.centre.z - w.radius),
                        Vec3(w.centre.x + w.radius, w.yMax, w.centre.z + w.radius)};
            return w;
    }
    return w;
}

PointDistance DistanceToPoint(const WorldShape& w, const Vec3& p) {
    PointDistance result;
    if (w.refused) {
        result.distance = kInfinity;
        return result;
    }
    if (w.type == ShapeType::Sphere) {
        const Vec3 offset = p - w.centre;
        const double length = glm::length(offset);
        result.normal = length > 0.0 ? offset / length : Vec3(0.0, 1.0, 0.0);
        result.distance = length - w.radius;
        result.closest = w.centre + result.normal * w.radius;
        return result;
    }
    const Vec2 q = Xz(p);
    bool inside2d = false;
    double lateralDepth = 0.0;  // inside: distance to the outline
    Vec2 lateralNormal(0.0);    // inside: outward normal of the nearest side
    Vec2 boundary(0.0);         // outside: closest outline point
    if (w.type == ShapeType::Cylinder) {
        const Vec2 offset = q - Xz(w.centre);
        const double rho = glm::length(offset);
        lateralNormal = rho > 0.0 ? offset / rho : Vec2(1.0, 0.0);
        inside2d = rho <= w.radius;
        lateralDepth = w.radius - rho;
        boundary = Xz(w.centre) + lateralNormal * w.radius;
    } else {
        int edge = 0;
        const double separation = PolygonSeparation(w, q, &edge);
        inside2d = separation <= 0.0;
        lateralDepth = -separation;
        lateralNormal = w.normals[edge];
        if (!inside2d) {
            boundary = ClosestOnPolygonBoundary(w, q);
        }
    }
    if (inside2d) {
        if (p.y >= w.yMin && p.y <= w.yMax) {
            const double below = p.y - w.yMin;
            const double above = w.yMax - p.y;
            result.distance = -std::min({lateralDepth, below, above});
            if (lateralDepth <= below && lateralDepth <= above) {
                result.normal = Vec3(lateralNormal.x, 0.0, lateralNormal.y);
            } else {
                result.normal = Vec3(0.0, above <= below ? 1.0 : -1.0, 0.0);
            }
            result.closest = p - result.distance * result.normal;
            return result;
        }
        const double y = std::clamp(p.y, w.yMin, w.yMax);
        result.distance = std::abs(p.y - y);
        result.closest = Vec3(p.x, y, p.z);
        result.normal = Vec3(0.0, p.y > y ? 1.0 : -1.0, 0.0);
        return result;
    }
    result.closest = Vec3(boundary.x, std::clamp(p.y, w.yMin, w.yMax), boundary.y);
    const Vec3 offset = p - result.closest;
    result.distance = glm::length(offset);
    result.normal = offset / result.distance;
    return result;
}

bool OverlapsSphere(const WorldShape& shape, const Vec3& centre, double radius) {
    if (shape.vertexCount == 0 || shape.refused) {
        return DistanceToPoint(shape, centre).distance <= radius;
    }
    // A box or prism: DistanceToPoint's arithmetic for the distance alone, with the separation from the
    // side lines found once.
    const Vec2 q = Xz(centre);
    int edge = 0;
    const double separation = PolygonSeparation(shape, q, &edge);
    if (separation <= 0.0) {
        if (centre.y >= shape.yMin && centre.y <= shape.yMax) {
            return -std::min({-separation, centre.y - shape.yMin, shape.yMax - centre.y}) <= radius;
        }
        return std::abs(centre.y - std::clamp(centre.y, shape.yMin, shape.yMax)) <= radius;
    }
    // The distance is at least the separation beyond the side lines and beyond the height. Where that
    // bound clears the radius by far more than the rounding of either (a few ulps of the coordinates), the
    // exact distance does too, and the closest point on the outline is not needed.
    const double slack = 1e-9 * (1.0 + std::abs(centre.x) + std::abs(centre.y) + std::abs(centre.z) + radius);
    const double beyondHeight = std::max(centre.y - shape.yMax, shape.yMin - centre.y);
    if (std::max(separation, beyondHeight) > radius + slack) {
        return false;
    }
    // Where q's foot on that side line lies within the side, the foot is the nearest outline point (the
    // whole outline lies behind the line), so the distance is known without the search, and it decides
    // the test unless it comes within the slack of the radius.
    const Vec2 n = shape.normals[edge];
    const double along = glm::dot(q - shape.vertices[edge], Vec2(-n.y, n.x));
    if (along >= 0.0 && along <= shape.edgeLengths[edge]) {
        const double vertical = std::max(beyondHeight, 0.0);
        const double distance =
            vertical > 0.0 ? std::sqrt(separation * separation + vertical * vertical) : separation;
        if (distance <= radius - slack) {
            return true;
        }
        if (distance > radius + slack) {
            return false;
        }
    }
    const Vec2 boundary = ClosestOnPolygonBoundary(shape, q);
    return glm::length(centre - Vec3(boundary.x, std::clamp(centre.y, shape.yMin, shape.yMax), boundary.y)) <=
           radius;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.refused || b.refused) {
        return false;
    }
    if (a.type == ShapeType::Sphere) {
        return OverlapsSphere(b, a.centre, a.radius);
    }
    if (b.type == ShapeType::Sphere) {
        return OverlapsSphere(a, b.centre, b.radius);
    }
    if (a.yMin > b.yMax || b.yMin > a.yMax) {
        return false;
    }
    const bool aRound = a.type == ShapeType::Cylinder;
    const bool bRound = b.type == ShapeType::Cylinder;
    if (aRound && bRound) {
        return glm::length(Xz(a.centre) - Xz(b.centre)) <= a.radius + b.radius;
    }
    if (aRound) {
        return OutlineDistance(b, Xz(a.centre)) <= a.radius;
    }
    if (bRound) {
        return OutlineDistance(a, Xz(b.centre)) <= b.radius;
    }
    return PolygonsOverlap(a, b);
}

SweepResult SweepSphere(const WorldShape& shape, const Vec3& origin, const Vec3& direction, double radius,
                        double maxDistance, SweepHit& hit) {
    const SweepPath path = MakeSweepPath(origin, direction, radius);
    bool startClear = false;
    if (!PathMeetsBounds(path, shape.bounds, maxDistance, startClear)) {
        return SweepResult::Miss;
    }
    return SweepSphereWithin(shape, path, maxDistance, startClear, hit);
}

SweepResult SweepSphereWithin(const WorldShape& shape, const SweepPath& path, double maxDistance,
                              bool startClear, SweepHit& hit) {
    const Vec3& origin = path.origin;
    const Vec3& direction = path.direction;
    const double radius = path.radius;
    if (shape.refused) {
        return SweepResult::Miss;  // its far bounds turn almost every path away above; a NaN one ends here
    }
    if (!startClear) {
        const PointDistance start = DistanceToPoint(shape, origin);
        const double gap = start.distance - radius;
        if (gap < -kTouchTolerance) {
            return SweepResult::StartsOverlapping;
        }
        if (gap <= kTouchTolerance) {
            if (glm::dot(direction, start.normal) < 0.0) {
                hit = {0.0, start.closest, start.normal};
                return SweepResult::Hit;
            }
            return SweepResult::Miss;
        }
    }
    Best best{maxDistance};
    if (shape.type == ShapeType::Sphere) {
        SweepAgainstBall(origin, direction, shape.centre, shape.radius + radius, best);
    } else {
        SweepVertical(shape, origin, direction, radius, best);
    }
    if (!best.found) {
        return SweepResult::Miss;
    }
    hit.distance = best.t;
    hit.normal = best.normal;
    hit.point = origin + best.t * direction - radius * best.normal;
    return SweepResult::Hit;
}

}  // namespace volley::physics_detail
