/*
 * Ties a collider's lifecycle to the scene's PhysicsScene. Waking registers it, enabling and
 * disabling switch its record in the physics world, and destruction unregisters it. Callbacks do
 * nothing when there is no scene or the scene has no physics.
 */
#include "platform/physics/components/collider.h"

#include "platform/physics/components/physics_scene.h"
#include "platform/physics/shape_validity.h"
#include "platform/scene/game_object.h"

namespace volley {

PhysicsScene* Collider::Physics() const {
    return scene() ? scene()->Service<PhysicsScene>() : nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* object = gameObject(); object != nullptr; object = object->parent()) {
        if (auto* body = object->GetComponent<Rigidbody>()) {
            return body;
        }
    }
    return nullptr;
}

void Collider::SetTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
    // Without a handle there is nothing to update yet: Register copies _isTrigger into the
    // description it adds.
    if (PhysicsScene* physics = Physics(); physics != nullptr && !_handle.IsNull()) {
        physics->world().SetTrigger(_handle, isTrigger);
    }
}

void Collider::Validate() const {
    // ShapeProblem returns a text only for a bad shape, so an empty optional means the collider
    // passes.
    if (const std::optional<std::string> problem = ShapeProblem(Shape())) {
        throw ComponentFault("", *problem);
    }
}

void Collider::Awake() {
    if (PhysicsScene* physics = Physics()) {
        physics->Register(*this);
    }
}

void Collider::OnEnable() {
    if (PhysicsScene* physics = Physics()) {
        physics->SetLive(*this, true);
    }
}

void Collider::OnDisable() {
    if (PhysicsScene* physics = Physics()) {
        physics->SetLive(*this, false);
    }
}

void Collider::OnDestroy() {
    if (PhysicsScene* physics = Physics()) {
        physics->Unregister(*this);
    }
}

}  // namespace volley
