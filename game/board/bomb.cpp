#include "game/board/bomb.h"

#include "game/balls/ball.h"
#include "game/core/i_damageable.h"
#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics.h"
#include "platform/scene/game_object.h"

namespace volley {

void Bomb::OnTriggerEnter(Collider* other) {
    if (other != nullptr && other->GetComponent<Ball>() != nullptr) {
        Explode();
    }
}

void Bomb::Explode() {
    const Vector3 centre = gameObject()->position();
    BombExplodedEvent.Raise(centre);
    // A block is hit once for each of its colliders in the sphere, in the order the query returns them.
    for (Collider* collider : Physics::OverlapSphere(centre, _radius, _layerMask)) {
        Rigidbody* body = collider->attachedRigidbody();
        if (body == nullptr) {
            continue;
        }
        auto* damageable = body->GetComponent<IDamageable>();
        if (damageable == nullptr) {
            continue;
        }
        // A block that an earlier collider of this explosion destroyed is gone from the field: hitting
        // it again would report its destruction twice.
        auto* component = dynamic_cast<Component*>(damageable);
        if (component != nullptr && !component->gameObject()->activeInHierarchy()) {
            continue;
        }
        damageable->TakeDamage(_power);
    }
    gameObject()->SetActive(false);
}

}  // namespace volley
