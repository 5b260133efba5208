/*
 * Turns collisions, triggers and the finish event into damage and into the ball's return. The
 * finish zone and the event both lead to ReturningToFinish, so one check there keeps a ball from
 * being counted back twice. Motion is left to the mover, which Awake must have looked up before
 * Shoot is called.
 */
#include "game/balls/ball.h"

#include "game/balls/finish_zone.h"
#include "game/balls/raycast_mover.h"
#include "game/core/i_damageable.h"
#include "game/core/session_events.h"
#include "platform/core/assert.h"
#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/scene/game_object.h"

namespace volley {

void Ball::Validate() const {
    RequireComponent<RaycastMover>("RaycastMover");
}

void Ball::Awake() {
    _mover = GetComponent<RaycastMover>();
}

void Ball::OnEnable() {
    SessionEvents::ReturningToFinishEvent.Subscribe(this, &Ball::ReturningToFinish);
}

void Ball::OnDisable() {
    SessionEvents::ReturningToFinishEvent.Unsubscribe(this, &Ball::ReturningToFinish);
}

void Ball::Shoot(const Vector3& direction) {
    _mover->Shoot(direction);
}

void Ball::ReturningToFinish() {
    if (!gameObject()->activeInHierarchy()) {
        return;
    }
    // The object goes inactive before the event is raised, so a handler that asks for a waiting
    // ball, as BallsSpawner does through activeSelf, no longer finds this one.
    gameObject()->SetActive(false);
    BallReturnedEvent.Raise();
}

void Ball::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject == nullptr) {
        return;
    }
    if (auto* damageable = collision.gameObject->GetComponent<IDamageable>()) {
        damageable->TakeDamage(_power);
    }
}

void Ball::OnTriggerEnter(Collider* other) {
    if (other != nullptr && other->GetComponent<FinishZone>() != nullptr) {
        ReturningToFinish();
    }
}

}  // namespace volley
