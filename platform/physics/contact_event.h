#pragma once
#include <cstdint>

#include "platform/physics/collider_handle.h"

namespace volley {

enum class ContactKind : std::uint8_t {
    ContactStart,  // both colliders solid
    TriggerEnter,  // at least one of them a trigger
};

// Two colliders that began to overlap since the previous detection. `a` is the one added to the world
// first. The user pointers are copied at detection time, so a handler may read them even if an earlier
// handler removed a collider (check the handle with PhysicsWorld::IsValid before touching the world).
struct ContactEvent {
    ContactKind kind = ContactKind::ContactStart;
    ColliderHandle a;
    ColliderHandle b;
    void* userA = nullptr;
    void* userB = nullptr;
};

}  // namespace volley
