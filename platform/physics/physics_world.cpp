/*
 * Implements PhysicsWorld over parallel arrays in Impl, where a collider's slot is its handle's
 * index1 minus one and a generation tells whether the handle still names the slot's occupant.
 * Lookups go through Get or Placed, and the setters return false when these find nothing. Changes
 * to shape, layer, rigid body or enabled state take the collider out with Unfile, edit its
 * description and put it back with File, in that order. Poses are kept apart in the placements and
 * change through Move.
 */
#include "platform/physics/physics_world_impl.h"

namespace volley {

PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& settings) : _impl(std::make_unique<Impl>(settings)) {}

// Defined here, where Impl is a complete type, as the owning pointer needs for deletion.
PhysicsWorld::~PhysicsWorld() = default;

ColliderHandle PhysicsWorld::Add(const ColliderDesc& desc) {
    CheckLayer(desc.layer);
    Impl& impl = *_impl;
    std::uint32_t id = 0;
    if (!impl.freeSlots.empty()) {
        // The slot freed last is reused first; the arrays grow only when no slot is free.
        id = impl.freeSlots.back();
        impl.freeSlots.pop_back();
    } else {
        id = static_cast<std::uint32_t>(impl.slots.size());
        impl.slots.emplace_back();
        impl.placements.emplace_back();
        impl.hot.emplace_back();
        impl.shapes.emplace_back();
        impl.contactSets.emplace_back();
        impl.owners.emplace_back();
        impl.stamps.push_back(0);
        // These hold one word per 64 slots, rounded up: 64 slots need (64 + 63) / 64 = 1 word, 65
        // need 2.
        impl.bodies.resize((impl.slots.size() + 63) / 64);
        impl.leftBodies.resize(impl.bodies.size());
        impl.holding.resize(impl.bodies.size());
        impl.stale.resize(impl.bodies.size());
    }
    // Collider here is the world's own slot record around a description, not the component class.
    Collider& collider = impl.slots[id];
    Placement& placement = impl.placements[id];
    collider.desc = desc;
    placement.pose = desc.pose;
    impl.owners[id] = {desc.user, placement.generation};
    placement.alive = true;
    // A fresh serial is given even to a reused slot, so the order of creation can be told from
    // serials but not from slot numbers.
    impl.hot[id].serial = impl.nextSerial++;
    impl.contactSets[id].serial = impl.hot[id].serial;
    impl.hot[id].filed = ShouldFile(desc);  // a new collider changes nobody's pairs
    impl.hot[id].rigid = desc.hasRigidBody;
    impl.EmptySet(id);
    impl.Reshape(id);
    impl.RefreshFlags(id);
    impl.File(id);
    ++impl.count;
    return impl.HandleOf(id);
}

bool PhysicsWorld::Remove(ColliderHandle handle) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    const std::uint32_t id = handle.index1 - 1;
    Placement& placement = _impl->placements[id];
    // Unfiled while the slot is still alive and its description intact; only then is it marked
    // dead.
    _impl->Unfile(id);
    placement.alive = false;
    collider->desc.user = nullptr;
    _impl->RefreshFlags(id);
    // The new generation makes handles given out earlier for this slot stale, even after the slot
    // is reused. On overflow it wraps to 1, skipping 0.
    if (++placement.generation == 0) {
        placement.generation = 1;
    }
    _impl->owners[id] = {nullptr, placement.generation};
    _impl->freeSlots.push_back(id);
    --_impl->count;
    // Lets a caller that noted RemovalCount earlier learn that its handles are still valid without
    // checking each one.
    ++_impl->removals;
    return true;
}

bool PhysicsWorld::IsValid(ColliderHandle handle) const {
    return _impl->Placed(handle) != nullptr;
}

const ColliderDesc* PhysicsWorld::Find(ColliderHandle handle) const {
    const Placement* placement = _impl->Placed(handle);
    if (placement == nullptr) {
        return nullptr;
    }
    ColliderDesc& desc = _impl->slots[handle.index1 - 1].desc;
    // The current pose lives in the placement, so the description's copy is brought up to date
    // here. A caller that keeps the pointer should call Find again after a move before reading the
    // pose.
    desc.pose = placement->pose;
    return &desc;
}

bool PhysicsWorld::SetPose(ColliderHandle handle, const ColliderPose& pose) {
    if (_impl->Placed(handle) == nullptr) {
        return false;
    }
    _impl->Move(handle.index1 - 1, pose);
    return true;
}

void PhysicsWorld::SetPoses(std::span<const PoseChange> changes) {
    Impl& impl = *_impl;
    constexpr std::size_t kAhead = 8;
    const std::size_t count = changes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            impl.Prefetch(changes[i + kAhead].handle);
        }
        // A stale handle is skipped and the rest of the batch still applies; no result reports it.
        if (impl.Placed(changes[i].handle) != nullptr) {
            impl.Move(changes[i].handle.index1 - 1, changes[i].pose);
        }
    }
}

bool PhysicsWorld::SetShape(ColliderHandle handle, const ColliderShape& shape) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    const std::uint32_t id = handle.index1 - 1;
    _impl->Unfile(id);
    collider->desc.shape = shape;
    _impl->Reshape(id);
    _impl->File(id);
    return true;
}

bool PhysicsWorld::SetEnabled(ColliderHandle handle, bool enabled) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    if (collider->desc.enabled == enabled) {
        // Already in the wanted state counts as success and spares the refiling.
        return true;
    }
    const std::uint32_t id = handle.index1 - 1;
    _impl->Unfile(id);
    collider->desc.enabled = enabled;
    _impl->RefreshFlags(id);
    _impl->File(id);
    return true;
}

bool PhysicsWorld::SetTrigger(ColliderHandle handle, bool isTrigger) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    collider->desc.isTrigger = isTrigger;
    // Only the flags are rebuilt: the collider stays filed as it is, unlike after a change of
    // layer or rigid body.
    _impl->RefreshFlags(handle.index1 - 1);
    return true;
}

bool PhysicsWorld::SetLayer(ColliderHandle handle, int layer) {
    CheckLayer(layer);
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    const std::uint32_t id = handle.index1 - 1;
    _impl->Unfile(id);
    collider->desc.layer = layer;
    _impl->RefreshFlags(id);
    _impl->File(id);
    return true;
}

bool PhysicsWorld::SetRigidBody(ColliderHandle handle, bool hasRigidBody) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    const std::uint32_t id = handle.index1 - 1;
    _impl->Unfile(id);
    collider->desc.hasRigidBody = hasRigidBody;
    _impl->RefreshFlags(id);
    _impl->File(id);
    return true;
}

bool PhysicsWorld::SetUser(ColliderHandle handle, void* user, std::uint32_t userTag) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    collider->desc.user = user;
    // The user pointer is held twice, in the description and in the owners array, and both must
    // change together.
    _impl->owners[handle.index1 - 1].user = user;
    collider->desc.userTag = userTag;
    return true;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return _impl->count;
}

std::uint64_t PhysicsWorld::RemovalCount() const {
    return _impl->removals;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    CheckLayer(layerA);
    CheckLayer(layerB);
    // Each layer has a mask with one bit per other layer, set when the two collide. Ignoring 3 and
    // 5 clears bit 5 (value 32) in row 3 and bit 3 (value 8) in row 5. Both rows are written to
    // keep the matrix symmetric, so GetIgnoreLayerCollision can read just one.
    const auto set = [&](int from, int to) {
        if (ignore) {
            _impl->collidesWith[from] &= ~(1u << to);
        } else {
            _impl->collidesWith[from] |= 1u << to;
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    CheckLayer(layerA);
    CheckLayer(layerB);
    return ((_impl->collidesWith[layerA] >> layerB) & 1u) == 0;
}

}  // namespace volley
