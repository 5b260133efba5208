#pragma once
// How a ball meets an obstacle: one sphere cast along a direction renews the point it travels to (a
// small gap short of contact), and a cast that finds the ball already touching reflects its travel
// direction. The ball's mover applies it against the scene being played; a planner that predicts
// volleys applies it against a private copy of the field, so both follow one rule.
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"

namespace volley::BounceRule {

inline constexpr float CastRadius = 0.3f;
inline constexpr float CastDistance = 50.0f;
// The collision point lies this far short of where the cast sphere would touch.
inline constexpr float Gap = 0.005f;
// A cast at most this long means the ball stands at its obstacle.
inline constexpr float TouchingDistance = 0.01f;
// Squared distance to the collision point below which every physics step re-casts.
inline constexpr float RecastSqrDistance = 0.5f;
inline constexpr LayerMask ObstacleMask{1u << 10};

enum class Outcome {
    Miss,       // nothing within reach: the point and the direction stay
    Renewed,    // a new collision point along the direction
    Reflected,  // touching: the point renewed and the travel direction mirrored on the surface
};

// The travel direction a launch along `direction` takes: its y cleared, not normalised again.
inline Vector3 LaunchDirection(const Vector3& direction) {
    return Vector3(direction.x, 0.0f, direction.z);
}

inline bool NeedsRecast(const Vector3& position, const Vector3& collisionPoint) {
    return math::SqrMagnitude(position - collisionPoint) < RecastSqrDistance;
}

// One step of the rule from `position` along `direction`. `cast(origin, direction, hit)` is a sphere
// cast of CastRadius up to CastDistance against ObstacleMask that fills `hit` (its distance and normal
// are read) and returns whether something was hit.
template <class Hit, class Cast>
Outcome CheckCollision(const Cast& cast, const Vector3& position, const Vector3& direction, Hit& hit,
                       Vector3& collisionPoint, Vector3& moveDirection) {
    if (!cast(position, direction, hit)) {
        return Outcome::Miss;
    }
    collisionPoint = position + direction * (hit.distance - Gap);
    if (hit.distance > TouchingDistance) {
        return Outcome::Renewed;
    }
    moveDirection = math::Reflect(moveDirection, hit.normal);
    moveDirection.y = 0.0f;
    return Outcome::Reflected;
}

}  // namespace volley::BounceRule
