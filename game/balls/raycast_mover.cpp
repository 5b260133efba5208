/*
 * Holds one ball's motion state and ties it to the shared bounce rule and its scene's BallFlight.
 * Joining is skipped while the slot names a flight, leaving while it names none.
 */
#include "game/balls/raycast_mover.h"

#include "game/balls/ball_flight.h"
#include "platform/physics/components/physics.h"

namespace volley {

void RaycastMover::Shoot(const Vector3& direction) {
    _moveDirection = BounceRule::LaunchDirection(direction);
    // Casting before joining gives the flight's first move this shot's collision point; on a miss
    // the previous point stays.
    CheckCollision(direction);
    _canMove = true;
    // A ball shot while inactive only sets _canMove; OnEnable then joins it.
    if (isActiveAndEnabled()) {
        JoinFlight();
    }
}

void RaycastMover::CheckCollision(Vector3 direction) {
    const auto cast = [](const Vector3& origin, const Vector3& along, RaycastHit& hit) {
        return Physics::SphereCast(origin, CastRadius, along, hit, CastDistance, ObstacleMask);
    };
    RaycastHit hit;
    BounceRule::CheckCollision(cast, gameObject()->position(), direction, hit, _collisionPoint,
                               _moveDirection);
}

void RaycastMover::OnEnable() {
    // A copy of a ball in flight flies on from where it was copied.
    if (_canMove) {
        JoinFlight();
    }
}

void RaycastMover::OnDisable() {
    // Cleared so that enabling the ball again does not resume the old shot.
    _canMove = false;
    LeaveFlight();
}

void RaycastMover::JoinFlight() {
    if (_flightSlot.flight == nullptr && scene() != nullptr) {
        BallFlight::Of(*scene()).Add(*this);
    }
}

void RaycastMover::LeaveFlight() {
    if (_flightSlot.flight != nullptr) {
        _flightSlot.flight->Remove(*this);
    }
}

}  // namespace volley
