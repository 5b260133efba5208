#include "platform/physics/components/physics_settings.h"

#include "platform/core/assert.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/scene/scene.h"

namespace volley {

void PhysicsSettings::Awake() {
    PhysicsScene* physics = scene()->Service<PhysicsScene>();
    VOLLEY_ASSERT(physics != nullptr, Describe() + ": the scene has no physics");
    for (const auto& [a, b] : _ignoreLayerCollisions) {
        VOLLEY_ASSERT(a >= 0 && a < 32 && b >= 0 && b < 32, Describe() + ": layers are 0 to 31");
        physics->world().IgnoreLayerCollision(a, b, true);
    }
}

}  // namespace volley
