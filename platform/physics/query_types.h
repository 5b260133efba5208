#pragma once
#include <limits>

#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/physics/collider_handle.h"

namespace volley {

// Which colliders a query considers. Disabled colliders are never considered.
struct QueryFilter {
    LayerMask layerMask = LayerMask::Everything();
    bool hitTriggers = true;  // triggers are hit unless switched off, as engines usually do
};

inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

// The closest hit of a ray or sphere cast.
struct CastHit {
    float distance = 0.0f;  // how far the origin (the sphere centre) travels along the unit direction
    Vector3 point{0.0f};    // contact point on the collider's surface
    Vector3 normal{0.0f};   // unit outward surface normal at the contact, towards the ray / sphere centre
    ColliderHandle collider;
    void* user = nullptr;
};

}  // namespace volley
