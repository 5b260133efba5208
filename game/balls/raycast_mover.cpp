#include "game/balls/raycast_mover.h"

#include "platform/physics/components/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"

namespace volley {

void RaycastMover::Shoot(const Vector3& direction) {
    _moveDirection = Vector3(direction.x, 0.0f, direction.z);
    CheckCollision(direction);
    _canMove = true;
}

void RaycastMover::CheckCollision(Vector3 direction) {
    const Vector3 position = gameObject()->position();
    RaycastHit hit;
    if (!Physics::SphereCast(position, CastRadius, direction, hit, CastDistance, ObstacleMask)) {
        return;
    }
    _collisionPoint = position + direction * (hit.distance - Gap);
    if (hit.distance <= TouchingDistance) {
        _moveDirection = math::Reflect(_moveDirection, hit.normal);
        _moveDirection.y = 0.0f;
    }
}

void RaycastMover::Update() {
    if (!_canMove) {
        return;
    }
    GameObject* object = gameObject();
    object->SetPosition(math::MoveTowards(object->position(), _collisionPoint,
                                          static_cast<float>(_speed) * Time::deltaTime()));
}

void RaycastMover::FixedUpdate() {
    if (!_canMove) {
        return;
    }
    if (math::SqrMagnitude(gameObject()->position() - _collisionPoint) < RecastSqrDistance) {
        CheckCollision(_moveDirection);
    }
}

void RaycastMover::OnDisable() {
    _canMove = false;
}

}  // namespace volley
