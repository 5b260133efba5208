#pragma once
// A slow, independent check of sweep results: the clearance between a moving sphere and the nearest
// collider, from the closed-form point distance alone, sampled along the path.
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/physics/shape_geometry.h"
#include "tests/platform/physics/field_fixture.h"

namespace volley::testing {

class ExactOracle {
  public:
    explicit ExactOracle(const std::vector<FieldItem>& items) {
        for (const FieldItem& item : items) {
            _shapes.push_back(physics_detail::MakeWorldShape(item.shape, item.pose));
        }
    }

    // Distance from p to the nearest collider surface, minus the radius: > 0 is clear, <= 0 touching.
    double Clearance(const physics_detail::Vec3& p, double radius) const {
        double best = std::numeric_limits<double>::infinity();
        for (const auto& shape : _shapes) {
            best = std::min(best, physics_detail::DistanceToPoint(shape, p).distance);
        }
        return best - radius;
    }

    // The first distance along the path at which the sphere touches something (to 1e-10), or infinity
    // when it stays clear up to maxDistance. Steps by the clearance (nothing can be touched closer than
    // that), at least by minStep, and bisects the step that crosses into contact.
    double FirstContact(const Vector3& origin, const Vector3& direction, double radius, double maxDistance,
                        double minStep = 2e-4) const {
        const physics_detail::Vec3 o(origin);
        const physics_detail::Vec3 d = glm::normalize(physics_detail::Vec3(direction));
        double previous = 0.0;
        double clearance = Clearance(o, radius);
        while (previous < maxDistance) {
            const double at = std::min(previous + std::max(clearance, minStep), maxDistance);
            clearance = Clearance(o + at * d, radius);
            if (clearance <= 0.0) {
                double lo = previous;
                double hi = at;
                while (hi - lo > 1e-10) {
                    const double mid = 0.5 * (lo + hi);
                    (Clearance(o + mid * d, radius) <= 0.0 ? hi : lo) = mid;
                }
                return hi;
            }
            previous = at;
        }
        return std::numeric_limits<double>::infinity();
    }

  private:
    std::vector<physics_detail::WorldShape> _shapes;
};

}  // namespace volley::testing
