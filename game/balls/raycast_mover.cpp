/*
 * Moves a ball in two rhythms that share _collisionPoint: Update runs towards the point every
 * frame, and FixedUpdate renews it by casting once the ball is near.
 */
#include "game/balls/raycast_mover.h"

#include "platform/physics/components/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"

namespace volley {

void RaycastMover::Shoot(const Vector3& direction) {
    // Stored before the cast, which mirrors it when the ball already touches an obstacle; storing
    // it afterwards would undo that bounce.
    _moveDirection = BounceRule::LaunchDirection(direction);
    CheckCollision(direction);
    _canMove = true;
}

void RaycastMover::CheckCollision(Vector3 direction) {
    const auto cast = [](const Vector3& origin, const Vector3& along, RaycastHit& hit) {
        return Physics::SphereCast(origin, CastRadius, along, hit, CastDistance, ObstacleMask);
    };
    RaycastHit hit;
    BounceRule::CheckCollision(cast, gameObject()->position(), direction, hit, _collisionPoint,
                               _moveDirection);
}

void RaycastMover::Update() {
    if (!_canMove) {
        return;
    }
    GameObject* object = gameObject();
    // MoveTowards stops at the point instead of passing it. At speed 20 a frame of 0.05 seconds
    // covers at most 1 unit.
    object->SetPosition(math::MoveTowards(object->position(), _collisionPoint,
                                          static_cast<float>(_speed) * Time::deltaTime()));
}

void RaycastMover::FixedUpdate() {
    if (!_canMove) {
        return;
    }
    if (BounceRule::NeedsRecast(gameObject()->position(), _collisionPoint)) {
        CheckCollision(_moveDirection);
    }
}

void RaycastMover::OnDisable() {
    _canMove = false;
}

}  // namespace volley
