// Our casts on a field of every shape, over a few hundred random casts (fixed seed), checked two ways:
// against an exact oracle (the closed-form point distance, sampled densely along the path and bisected),
// and against Bullet's convexSweepTest / rayTest on the same colliders.
//
// Bullet is not exact: its sweep advances conservatively and stops once the shapes are within 0.001 of
// each other (so it reports up to 0.001 / cos(angle of approach) short, more when grazing), and its
// normal is the GJK direction at that stop. The Bullet comparison therefore checks agreement within
// Bullet's own tolerance, and every case where Bullet strays further must be one the oracle decides for
// us. For sphere casts such cases are rare (capped at 5%). Bullet's ray test (its sub-simplex caster)
// strays much more often, by up to 0.1 in distance and with normals of a neighbouring face, so for rays
// every disagreement is decided by the oracle and none is capped.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "tests/platform/physics/bullet_mirror.h"
#include "tests/platform/physics/exact_oracle.h"
#include "tests/platform/physics/field_fixture.h"

namespace volley {
namespace {

struct Cast {
    Vector3 origin;
    Vector3 direction;
};

constexpr float kMaxDistance = 30.0f;

class CastAccuracyTest : public ::testing::TestWithParam<float> {
  protected:
    CastAccuracyTest() : _items(testing::MakeField(8, true)), _oracle(_items) {
        for (const testing::FieldItem& item : _items) {
            ColliderDesc desc;
            desc.shape = item.shape;
            desc.pose = item.pose;
            _handles.push_back(_world.Add(desc));
            _mirror.Add(item.shape, item.pose);
        }
    }

    float Radius() const { return GetParam(); }

    std::optional<CastHit> Ours(const Cast& c) const {
        return Radius() > 0.0f ? _world.SphereCast(c.origin, Radius(), c.direction, kMaxDistance)
                               : _world.Raycast(c.origin, c.direction, kMaxDistance);
    }

    std::optional<testing::ReferenceHit> Bullet(const Cast& c) {
        return Radius() > 0.0f ? _mirror.SphereCast(c.origin, Radius(), c.direction, kMaxDistance)
                               : _mirror.Raycast(c.origin, c.direction, kMaxDistance);
    }

    // Random casts from inside the field, half of them flat (as the balls move), half tilted up or down
    // so that caps, rims and corners are met too. Starts where the cast shape is within 1e-3 of a
    // collider are left out: Bullet reports an overlapping start at distance 0 or not at all, while we
    // skip that collider, so such casts say nothing about accuracy (the unit tests cover them).
    std::vector<Cast> MakeCasts(int count) const {
        RandomGenerator random(20240611);
        std::vector<Cast> casts;
        std::vector<ColliderHandle> touching;
        while (static_cast<int>(casts.size()) < count) {
            const bool flat = casts.size() % 2 == 0;
            const Vector3 origin(random.NextFloat(-0.4f, 7.4f), flat ? 0.0f : random.NextFloat(-0.9f, 0.9f),
                                 random.NextFloat(-0.4f, 12.0f));
            _world.OverlapSphere(origin, Radius() + 1e-3f, touching);
            if (!touching.empty()) {
                continue;
            }
            const float angle = random.NextFloat(0.0f, 6.2831853f);
            const float tilt = flat ? 0.0f : random.NextFloat(-0.6f, 0.6f);
            casts.push_back({origin, glm::normalize(Vector3(std::cos(angle), tilt, std::sin(angle)))});
        }
        return casts;
    }

    std::vector<testing::FieldItem> _items;
    testing::ExactOracle _oracle;
    PhysicsWorld _world;
    std::vector<ColliderHandle> _handles;
    testing::BulletMirror _mirror;
};

::testing::Message Describe(std::size_t i, const Cast& c) {
    return ::testing::Message() << "cast " << i << " from (" << c.origin.x << ", " << c.origin.y << ", "
                                << c.origin.z << ") along (" << c.direction.x << ", " << c.direction.y << ", "
                                << c.direction.z << ")";
}

TEST_P(CastAccuracyTest, MatchesExactOracle) {
    const std::vector<Cast> casts = MakeCasts(300);
    int hits = 0;
    for (std::size_t i = 0; i < casts.size(); ++i) {
        const Cast& c = casts[i];
        SCOPED_TRACE(Describe(i, c));
        const std::optional<CastHit> hit = Ours(c);
        const double expected = _oracle.FirstContact(c.origin, c.direction, Radius(), kMaxDistance);
        ASSERT_EQ(hit.has_value(), std::isfinite(expected));
        if (!hit) {
            continue;
        }
        ++hits;
        EXPECT_NEAR(hit->distance, expected, 1e-5);
        // Normal and point agree with the closest point of the collider hit, seen from the sphere centre.
        const std::size_t index = hit->collider.index1 - 1;
        const physics_detail::WorldShape shape =
            physics_detail::MakeWorldShape(_items[index].shape, _items[index].pose);
        const Vector3 centre = c.origin + c.direction * hit->distance;
        const physics_detail::PointDistance closest =
            physics_detail::DistanceToPoint(shape, physics_detail::Vec3(centre));
        EXPECT_NEAR(closest.distance, Radius(), 1e-5);
        if (Radius() > 0.0f) {
            EXPECT_LE(glm::length(hit->normal - Vector3(closest.normal)), 1e-4f);
            EXPECT_LE(glm::length(hit->point - Vector3(closest.closest)), 1e-4f);
        }
    }
    EXPECT_GT(hits, static_cast<int>(casts.size()) / 2);
}

TEST_P(CastAccuracyTest, AgreesWithBulletWithinItsTolerance) {
    const std::vector<Cast> casts = MakeCasts(300);
    int bothHit = 0;
    int within1e4 = 0;
    int bulletStrays = 0;
    for (std::size_t i = 0; i < casts.size(); ++i) {
        const Cast& c = casts[i];
        SCOPED_TRACE(Describe(i, c));
        const std::optional<CastHit> ours = Ours(c);
        const std::optional<testing::ReferenceHit> theirs = Bullet(c);
        bool agree = ours.has_value() == theirs.has_value();
        if (agree && ours) {
            ++bothHit;
            const float approach = std::max(-glm::dot(c.direction, ours->normal), 0.05f);
            const float gap = std::abs(ours->distance - theirs->distance);
            within1e4 += gap <= 1e-4f ? 1 : 0;
            agree = static_cast<int>(ours->collider.index1 - 1) == theirs->index &&
                    gap * approach <= 1.1e-3f &&
                    (Radius() == 0.0f || glm::length(ours->normal - theirs->normal) <= 0.05f);
        }
        if (!agree) {
            // Bullet strayed beyond its tolerance: the oracle must side with us.
            ++bulletStrays;
            const double expected = _oracle.FirstContact(c.origin, c.direction, Radius(), kMaxDistance);
            ASSERT_EQ(ours.has_value(), std::isfinite(expected));
            if (ours) {
                EXPECT_NEAR(ours->distance, expected, 1e-5);
            }
        }
    }
    RecordProperty("bothHit", bothHit);
    RecordProperty("within1e-4", within1e4);
    RecordProperty("bulletStrays", bulletStrays);
    EXPECT_GT(bothHit, static_cast<int>(casts.size()) / 2);
    if (Radius() > 0.0f) {
        EXPECT_LE(bulletStrays, static_cast<int>(casts.size()) / 20) << "Bullet disagreed far too often";
    }
}

INSTANTIATE_TEST_SUITE_P(RayAndSphere, CastAccuracyTest, ::testing::Values(0.0f, 0.3f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param > 0.0f ? std::string("Sphere") : std::string("Ray");
                         });

}  // namespace
}  // namespace volley
