// Flat casts (direction y = 0, as the balls cast) take shortcuts through the sweep's arithmetic; each must
// give the general arithmetic's answer to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "platform/core/random.h"
#include "platform/physics/shape_geometry.h"

namespace volley::physics_detail {
namespace {

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

void ExpectSameBits(const Vec3& a, const Vec3& b, const char* what) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(Bits(a[axis]), Bits(b[axis])) << what << " axis " << axis;
    }
}

// The path as a cast made it before flat directions had a way of their own: divide by glm::length.
bool GeneralPath(const Vec3& origin, const Vec3& direction, double radius, SweepPath& path) {
    const double length = glm::length(direction);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    path = MakeSweepPath(origin, direction / length, radius);
    return true;
}

TEST(FlatCastTest, PathMatchesTheGeneralNormalisation) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Directions as the game makes them (unit floats), any length, along an axis, with one component too
    // small to move along, with y = -0, and those that have no length.
    const Vec3 edgeCases[] = {
        {1.0, 0.0, 0.0},  {0.0, 0.0, -1.0},    {3.0, -0.0, 4.0}, {1e-16, 0.0, 1.0},     {-1.0, 0.0, 2e-17},
        {1e-300, 0.0, 0}, {1e200, 0.0, 1e200}, {0.0, 0.0, 0.0},  {kInfinity, 0.0, 1.0}, {kNaN, 0.0, 1.0},
    };
    RandomGenerator random(5);
    const Vec3 origin(1.5, 0.0, -2.25);
    for (int i = 0; i < 2000; ++i) {
        Vec3 direction;
        if (i < static_cast<int>(std::size(edgeCases))) {
            direction = edgeCases[i];
        } else {
            const float angle = random.NextFloat(0.0f, 6.2831853f);
            const float length = i % 2 == 0 ? 1.0f : random.NextFloat(1e-3f, 1e3f);
            const Vector3 unit = glm::normalize(Vector3(std::cos(angle), 0.0f, std::sin(angle)));
            direction = Vec3(unit * length);
        }
        SCOPED_TRACE(::testing::Message()
                     << "direction " << direction.x << ", " << direction.y << ", " << direction.z);
        SweepPath fast;
        SweepPath general;
        const bool made = MakeCastPath(origin, direction, 0.3, fast);
        ASSERT_EQ(made, GeneralPath(origin, direction, 0.3, general));
        if (!made) {
            continue;
        }
        ExpectSameBits(fast.origin, general.origin, "origin");
        ExpectSameBits(fast.direction, general.direction, "direction");
        ExpectSameBits(fast.inverse, general.inverse, "inverse");
        EXPECT_EQ(Bits(fast.radius), Bits(general.radius));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(fast.still[axis], general.still[axis]) << "axis " << axis;
        }
    }
}

}  // namespace
}  // namespace volley::physics_detail
