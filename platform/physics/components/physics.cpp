/*
 * Forwards game code's queries and layer settings to the active scene's PhysicsScene, which
 * Current looks up afresh on every call, so nothing is kept here when the scene changes.
 */
#include "platform/physics/components/physics.h"

#include "platform/core/assert.h"
#include "platform/scene/engine.h"

namespace volley::Physics {
namespace {
PhysicsScene& Current() {
    const Scene* scene = Engine::ActiveScene();
    PhysicsScene* physics = scene != nullptr ? scene->Service<PhysicsScene>() : nullptr;
    VOLLEY_ASSERT(physics != nullptr, "no scene with physics is being played");
    return *physics;
}
}  // namespace

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             LayerMask mask) {
    auto result = Current().Raycast(origin, direction, maxDistance, mask);
    // A miss leaves the caller's `hit` as it was, so its fields describe this cast only when true
    // is returned.
    if (result) {
        hit = *result;
    }
    return result.has_value();
}

bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance, LayerMask mask) {
    return Current().SphereCast(origin, radius, direction, maxDistance, mask, hit);
}

std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, LayerMask mask) {
    return Current().OverlapSphere(centre, radius, mask);
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The setting lives in the active scene's own world, so the layer pairs of another scene are
    // untouched.
    Current().world().IgnoreLayerCollision(layerA, layerB, ignore);
}

}  // namespace volley::Physics
