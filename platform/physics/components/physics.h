#pragma once
// Queries against the physics of the scene being played by the engine this thread works with
// (Engine::ActiveScene), for game code.
#include <optional>
#include <vector>

#include "platform/physics/components/physics_scene.h"

namespace volley::Physics {

// Closest hit along the ray within maxDistance on the layers of `mask`; false when nothing is hit.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             LayerMask mask);
// Closest hit of a sphere moved along the direction; colliders overlapping the start are skipped.
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance, LayerMask mask);
std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, LayerMask mask);
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);

}  // namespace volley::Physics
