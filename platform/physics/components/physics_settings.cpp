/*
 * Checks the configured layer pairs and, on waking, switches off contacts between them in the
 * scene's physics world.
 */
#include "platform/physics/components/physics_settings.h"

#include "platform/core/assert.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_fault.h"

namespace volley {

void PhysicsSettings::Validate() const {
    for (const auto& [a, b] : _ignoreLayerCollisions) {
        // Both ends are allowed: {0, 31} passes and {0, 32} faults. The world asserts the same
        // range, while this names the field at fault.
        if (a < 0 || a > 31 || b < 0 || b > 31) {
            throw ComponentFault("_ignoreLayerCollisions", "layers are 0 to 31, not " + std::to_string(a) +
                                                               " and " + std::to_string(b));
        }
    }
}

void PhysicsSettings::Awake() {
    PhysicsScene* physics = scene()->Service<PhysicsScene>();
    VOLLEY_ASSERT(physics != nullptr, Describe() + ": the scene has no physics");
    for (const auto& [a, b] : _ignoreLayerCollisions) {
        physics->world().IgnoreLayerCollision(a, b, true);
    }
}

}  // namespace volley
