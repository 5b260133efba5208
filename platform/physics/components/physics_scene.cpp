/*
 * Ties Collider components to entries in the PhysicsWorld: Register stores the handle in the
 * component and the component's pointer in the entry, so both sides can find each other. Objects
 * that move are gathered on a moved list, and SyncMoved writes their new poses in one batch. Every
 * query and AfterFixedStep call Sync first, so they work on current poses. Per-object records,
 * rebuilt whenever a collider is registered or unregistered, supply the handles for that. Contacts
 * are detected into a buffer and then dispatched one by one, with liveness checked again because
 * handlers can change the scene.
 */
#include "platform/physics/components/physics_scene.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/physics/components/collider.h"
#include "platform/scene/game_object.h"

namespace volley {

PhysicsScene::PhysicsScene(const PhysicsWorldSettings& settings) : _world(settings) {}

void PhysicsScene::Register(Collider& collider) {
    if (!collider._handle.IsNull()) {
        return;
    }
    GameObject* object = collider.gameObject();
    ColliderDesc desc;
    desc.shape = collider.Shape();
    desc.pose = collider.WorldPose();
    desc.layer = object->layer();
    desc.isTrigger = collider._isTrigger;
    // Entered switched off, whatever the component's state: SetLive enables the entry once its
    // description is current.
    desc.enabled = false;
    desc.hasRigidBody = collider.attachedRigidbody() != nullptr;
    desc.user = &collider;
    // The handle must be set before the record is rebuilt, since RefreshCollidersOf picks out only
    // colliders with a handle.
    collider._handle = _world.Add(desc);
    RefreshCollidersOf(*object);
    if (_movedList < 0) {
        _movedList = owner()->OpenMovedList();
    }
    // The flag pairs each AddTransformWatcher with one RemoveTransformWatcher in Unregister; two
    // colliders on one object each add their own.
    if (!collider._watching) {
        object->AddTransformWatcher(_movedList);
        collider._watching = true;
    }
}

void PhysicsScene::Unregister(Collider& collider) {
    if (collider._handle.IsNull()) {
        return;
    }
    _world.Remove(collider._handle);
    // Cleared before the refresh, so that this collider drops out of its object's record. If one
    // other registered collider remains, the record switches back to the `only` form.
    collider._handle = {};
    RefreshCollidersOf(*collider.gameObject());
    if (collider._watching) {
        collider.gameObject()->RemoveTransformWatcher(_movedList);
        collider._watching = false;
    }
}

void PhysicsScene::RefreshCollidersOf(GameObject& object) {
    std::vector<Collider*> colliders;
    for (Collider* collider : object.GetComponents<Collider>()) {
        if (!collider->_handle.IsNull()) {
            colliders.push_back(collider);
        }
    }
    // Records are indexed by object, so the table grows to fit: index 7 with 3 records present
    // resizes it to 8, the new ones empty.
    if (object.index() >= _records.size()) {
        _records.resize(object.index() + 1);
    }
    ObjectRecord& record = _records[object.index()];
    // No registered collider leaves a null `only` and an empty list, one fills `only` and its
    // centre, two or more fill the list alone. The move comes last because the lines before it
    // still read the vector.
    record.only = colliders.size() == 1 ? colliders.front()->_handle : ColliderHandle{};
    record.onlyCenter = colliders.size() == 1 ? colliders.front()->_center : Vector3(0.0f);
    record.colliders = colliders.size() >= 2 ? std::move(colliders) : std::vector<Collider*>();
}

void PhysicsScene::SetLive(Collider& collider, bool live) {
    // Registers on first use, even when the collider is being switched off.
    if (collider._handle.IsNull()) {
        Register(collider);
    }
    if (live) {
        GameObject* object = collider.gameObject();
        // Catches up on whatever changed while the collider was off: the setters of the component
        // classes change only their own fields, and the layer or the ancestor with the Rigidbody
        // may differ by now.
        _world.SetPose(collider._handle, collider.WorldPose());
        _world.SetLayer(collider._handle, object->layer());
        _world.SetShape(collider._handle, collider.Shape());
        _world.SetRigidBody(collider._handle, collider.attachedRigidbody() != nullptr);
        _world.SetTrigger(collider._handle, collider._isTrigger);
    }
    // Enabled last, so that the entry takes part only with its refreshed description.
    _world.SetEnabled(collider._handle, live);
}

template <class Emit>
void PhysicsScene::ForEachPoseOf(const GameObject& object, Emit&& emit) const {
    // An object beyond the table never had a collider registered, so there is nothing to emit.
    if (object.index() >= _records.size()) {
        return;
    }
    const ObjectRecord& record = _records[object.index()];
    if (!record.only.IsNull()) {
        emit(record.only, OnlyPose(object, record));
        return;
    }
    for (Collider* collider : record.colliders) {
        emit(collider->_handle, collider->WorldPose());
    }
}

void PhysicsScene::SyncMoved() {
    // The new poses from the moved objects and their records, in the scene's one walk over the objects,
    // then the world's records in one call: each walk fetches its items a few ahead (the objects and
    // their records scattered over the heap), so that the misses overlap.
    const std::size_t records = _records.size();
    _poseChanges.clear();
    owner()->ForEachMovedObject(_movedList, _moved, [&](const GameObject& object, const GameObject* ahead) {
        // The bound is checked here as well, because an object on the list may have an index past
        // the last record.
        if (ahead != nullptr && ahead->index() < records) {
            __builtin_prefetch(&_records[ahead->index()]);
        }
        ForEachPoseOf(object, [&](ColliderHandle handle, const ColliderPose& pose) {
            _poseChanges.push_back({handle, pose});
        });
    });
    _world.SetPoses(_poseChanges);
}

void PhysicsScene::FollowMoveOfMany(const GameObject& object) {
    // Also reached for an object with no registered collider, where it does nothing. Unlike
    // SyncMoved it writes each pose at once instead of batching.
    ForEachPoseOf(object,
                  [&](ColliderHandle handle, const ColliderPose& pose) { _world.SetPose(handle, pose); });
}

std::optional<RaycastHit> PhysicsScene::ToHit(const std::optional<CastHit>& hit) const {
    if (!hit) {
        return std::nullopt;
    }
    // Register stored a Collider pointer in `user`, so the cast back must name that same type and
    // not a derived one.
    return RaycastHit{hit->distance, hit->point, hit->normal, static_cast<Collider*>(hit->user)};
}

std::optional<RaycastHit> PhysicsScene::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, LayerMask mask, bool hitTriggers) {
    Sync();
    return ToHit(_world.Raycast(origin, direction, maxDistance, QueryFilter{mask, hitTriggers}));
}

bool PhysicsScene::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, LayerMask mask, RaycastHit& hit, bool hitTriggers) {
    Sync();
    CastHit found;
    if (!_world.SphereCast(origin, radius, direction, maxDistance, QueryFilter{mask, hitTriggers}, found)) {
        return false;
    }
    hit = RaycastHit{found.distance, found.point, found.normal, static_cast<Collider*>(found.user)};
    return true;
}

std::vector<Collider*> PhysicsScene::OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                                   bool hitTriggers) {
    Sync();
    _world.OverlapSphere(centre, radius, _overlaps, QueryFilter{mask, hitTriggers});
    std::vector<Collider*> colliders;
    colliders.reserve(_overlaps.size());
    for (ColliderHandle handle : _overlaps) {
        // The world answers with handles; the component comes from the entry's user pointer, and a
        // handle that no longer resolves is left out.
        if (const ColliderDesc* desc = _world.Find(handle)) {
            colliders.push_back(static_cast<Collider*>(desc->user));
        }
    }
    return colliders;
}

void PhysicsScene::AfterFixedStep() {
    // Detection must see the poses at the end of this step, so the moved objects are written
    // first.
    Sync();
    _events.clear();
    _world.DetectContacts(_events);
    // The receivers are scattered in memory: each event's colliders are fetched a few events ahead, and
    // their objects' handler lists nearer, once the colliders are in cache, so that the waits overlap.
    // While no collider has been removed, every event's handles are as valid as at detection.
    constexpr std::size_t kCollidersAhead = 8;
    constexpr std::size_t kObjectsAhead = 4;
    const std::uint64_t removals = _world.RemovalCount();
    const std::size_t count = _events.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Taken anew for each event, since a handler of the previous one may have removed a
        // collider. The count only grows, so once this is false it stays false for the rest of the
        // step.
        const bool noneRemoved = _world.RemovalCount() == removals;
        // With 10 events, event 0 fetches the colliders of event 8, and event 4 later fetches that
        // event's handler lists. A prefetch is only a hint and does not read through the pointer.
        if (i + kCollidersAhead < count) {
            __builtin_prefetch(_events[i + kCollidersAhead].userA);
            __builtin_prefetch(_events[i + kCollidersAhead].userB);
        }
        // This step does read the collider to reach its object, so it is skipped once any collider
        // has been removed.
        if (i + kObjectsAhead < count && noneRemoved) {
            static_cast<const Collider*>(_events[i + kObjectsAhead].userA)
                ->gameObject()
                ->PrefetchContactHandlers();
            static_cast<const Collider*>(_events[i + kObjectsAhead].userB)
                ->gameObject()
                ->PrefetchContactHandlers();
        }
        Dispatch(_events[i], noneRemoved);
    }
}

void PhysicsScene::Dispatch(const ContactEvent& event, bool handlesValid) {
    // Only cast here: the pointers must not be followed until the handles are known to be valid,
    // which is why the test below checks the handles before isActiveAndEnabled.
    auto* a = static_cast<Collider*>(event.userA);
    auto* b = static_cast<Collider*>(event.userB);
    // An earlier handler of this step may have switched either side off (a ball that returned), or
    // removed it.
    if ((!handlesValid && (!_world.IsValid(event.a) || !_world.IsValid(event.b))) ||
        !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) {
        return;
    }
    GameObject* objectA = a->gameObject();
    GameObject* objectB = b->gameObject();
    const bool collision = event.kind == ContactKind::ContactStart;
    const auto deliver = [&](GameObject* receiver, Collider* other) {
        // By index into the live list: a handler may attach another.
        for (std::size_t i = 0; i < receiver->contactHandlers().size(); ++i) {
            Component* component = receiver->contactHandlers()[i];
            if (!(collision ? component->HandlesCollisionEnter() : component->HandlesTriggerEnter()) ||
                !component->isActiveAndEnabled()) {
                continue;
            }
            // An ordinary exception from one handler is logged and the next handler still runs.
            // AssertionFailure is caught first and rethrown, so the broader catch cannot swallow
            // it and it ends the dispatch.
            try {
                if (collision) {
                    component->OnCollisionEnter(Collision{other, other->gameObject()});
                } else {
                    component->OnTriggerEnter(other);
                }
            } catch (const AssertionFailure&) {
                throw;
            } catch (const std::exception& error) {
                Debug::LogException(component->Describe() + ": " + error.what());
            }
        }
    };
    deliver(objectA, b);
    // Object A's handlers may have switched off either collider, for example a ball that
    // deactivates itself on impact; object B then hears nothing of the contact.
    if (b->isActiveAndEnabled() && a->isActiveAndEnabled()) {
        deliver(objectB, a);
    }
}

}  // namespace volley
