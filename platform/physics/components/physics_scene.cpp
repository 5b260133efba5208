#include "platform/physics/components/physics_scene.h"

#include <cstdint>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/physics/components/collider.h"
#include "platform/scene/game_object.h"

namespace volley {
namespace {
// An object's physics record is either its one collider, tagged in the lowest bit (colliders are
// aligned), or its list of colliders in the bridge's map: most colliders are alone on their object, and
// Sync then reaches the collider without going through the list.
constexpr std::uintptr_t kSingleCollider = 1;

void* SingleRecord(Collider* collider) {
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(collider) | kSingleCollider);
}

Collider* SingleCollider(void* record) {
    const auto bits = reinterpret_cast<std::uintptr_t>(record);
    return (bits & kSingleCollider) != 0 ? reinterpret_cast<Collider*>(bits & ~kSingleCollider) : nullptr;
}
}  // namespace

PhysicsScene::PhysicsScene(const PhysicsWorldSettings& settings) : _world(settings) {
    _previous = _current;
    _current = this;
}

PhysicsScene::~PhysicsScene() {
    if (_current == this) {
        _current = _previous;
    }
}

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
    desc.enabled = false;
    desc.hasRigidBody = collider.attachedRigidbody() != nullptr;
    desc.user = &collider;
    collider._handle = _world.Add(desc);
    RefreshCollidersOf(*object);
    if (!collider._watching) {
        object->AddTransformWatcher();
        collider._watching = true;
    }
}

void PhysicsScene::Unregister(Collider& collider) {
    if (collider._handle.IsNull()) {
        return;
    }
    _world.Remove(collider._handle);
    collider._handle = {};
    RefreshCollidersOf(*collider.gameObject());
    if (collider._watching) {
        collider.gameObject()->RemoveTransformWatcher();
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
    if (colliders.size() <= 1) {
        _collidersOf.erase(&object);
        object.SetPhysicsRecord(colliders.empty() ? nullptr : SingleRecord(colliders.front()));
    } else {
        std::vector<Collider*>& record = _collidersOf[&object];
        record = std::move(colliders);
        object.SetPhysicsRecord(&record);  // map nodes stay put when the map grows
    }
}

void PhysicsScene::SetLive(Collider& collider, bool live) {
    if (collider._handle.IsNull()) {
        Register(collider);
    }
    if (live) {
        GameObject* object = collider.gameObject();
        _world.SetPose(collider._handle, collider.WorldPose());
        _world.SetLayer(collider._handle, object->layer());
        _world.SetShape(collider._handle, collider.Shape());
        _world.SetRigidBody(collider._handle, collider.attachedRigidbody() != nullptr);
        _world.SetTrigger(collider._handle, collider._isTrigger);
    }
    _world.SetEnabled(collider._handle, live);
}

void PhysicsScene::SyncMoved() {
    owner()->TakeMovedObjects(_moved);
    // The moved objects are in cache from the hand-over; their colliders, one allocation each, are not:
    // they are fetched a few objects ahead, so that the waits overlap.
    constexpr std::size_t kAhead = 6;
    const std::size_t count = _moved.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            // Integer arithmetic: the record may be null (a collider removed since the move).
            const std::uintptr_t ahead =
                reinterpret_cast<std::uintptr_t>(_moved[i + kAhead]->physicsRecord()) & ~kSingleCollider;
            if (ahead != 0) {
                __builtin_prefetch(reinterpret_cast<const void*>(ahead));
                __builtin_prefetch(reinterpret_cast<const void*>(ahead + sizeof(Collider) - 1));
            }
        }
        GameObject* object = _moved[i];
        void* record = object->physicsRecord();
        if (record == nullptr) {
            continue;
        }
        if (Collider* collider = SingleCollider(record)) {
            _world.SetPose(collider->_handle, collider->WorldPose());
            continue;
        }
        const auto* colliders = static_cast<const std::vector<Collider*>*>(record);
        for (Collider* collider : *colliders) {
            _world.SetPose(collider->_handle, collider->WorldPose());
        }
    }
}

std::optional<RaycastHit> PhysicsScene::ToHit(const std::optional<CastHit>& hit) const {
    if (!hit) {
        return std::nullopt;
    }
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
    const std::optional<CastHit> found =
        _world.SphereCast(origin, radius, direction, maxDistance, QueryFilter{mask, hitTriggers});
    if (!found) {
        return false;
    }
    hit = RaycastHit{found->distance, found->point, found->normal, static_cast<Collider*>(found->user)};
    return true;
}

std::vector<Collider*> PhysicsScene::OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                                   bool hitTriggers) {
    Sync();
    _world.OverlapSphere(centre, radius, _overlaps, QueryFilter{mask, hitTriggers});
    std::vector<Collider*> colliders;
    colliders.reserve(_overlaps.size());
    for (ColliderHandle handle : _overlaps) {
        if (const ColliderDesc* desc = _world.Find(handle)) {
            colliders.push_back(static_cast<Collider*>(desc->user));
        }
    }
    return colliders;
}

void PhysicsScene::AfterFixedStep() {
    Sync();
    _events.clear();
    _world.DetectContacts(_events);
    for (const ContactEvent& event : _events) {
        Dispatch(event);
    }
}

void PhysicsScene::Dispatch(const ContactEvent& event) {
    auto* a = static_cast<Collider*>(event.userA);
    auto* b = static_cast<Collider*>(event.userB);
    // An earlier handler of this step may have switched either side off (a ball that returned).
    if (!_world.IsValid(event.a) || !_world.IsValid(event.b) || !a->isActiveAndEnabled() ||
        !b->isActiveAndEnabled()) {
        return;
    }
    GameObject* objectA = a->gameObject();
    GameObject* objectB = b->gameObject();
    const auto deliver = [&](GameObject* receiver, Collider* other) {
        const auto& components = receiver->components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* component = components[i].get();
            if (!component->isActiveAndEnabled()) {
                continue;
            }
            try {
                if (event.kind == ContactKind::ContactStart) {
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
    if (b->isActiveAndEnabled() && a->isActiveAndEnabled()) {
        deliver(objectB, a);
    }
}

}  // namespace volley
