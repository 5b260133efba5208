#pragma once
// Keeps a scene's colliders in a PhysicsWorld in step with their objects, answers the scene's queries
// and, after each physics step, dispatches the contacts that began: OnCollisionEnter (both solid) or
// OnTriggerEnter (either a trigger) on the live components of both objects, in a deterministic order.
// A pair whose collider was switched off by an earlier handler of the same step is not dispatched.
#include <optional>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace volley {

class Collider;
class GameObject;

// What a component learns of a contact.
struct Collision {
    Collider* collider = nullptr;  // the other object's collider
    GameObject* gameObject = nullptr;
};

struct RaycastHit {
    float distance = 0.0f;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    Collider* collider = nullptr;
};

class PhysicsScene : public SceneService {
  public:
    explicit PhysicsScene(const PhysicsWorldSettings& settings = {});

    PhysicsWorld& world() { return _world; }

    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      LayerMask mask, bool hitTriggers = true);
    // Fills `hit` only when there is one, with no optional to build and copy: game code casts every step
    // for every ball.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    LayerMask mask, RaycastHit& hit, bool hitTriggers = true);
    // Colliders touching the sphere, in the order they were created.
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                         bool hitTriggers = true);

    void AfterFixedStep() override;
    // Brings moved colliders' poses up to date (queries and detection do it themselves).
    void Sync() {
        if (_movedList >= 0 && owner()->HasMovedObjects(_movedList)) {
            SyncMoved();
        }
    }

    // The moved list on which this bridge watches the objects of its colliders; -1 before the first one.
    int movedList() const { return _movedList; }
    // Writes the poses of `object`'s colliders to the world now: for a mover that moved the object with
    // GameObject::SetPositionFollowed(position, movedList()), which keeps it off the list that Sync walks.
    void FollowMove(const GameObject& object) {
        if (object.index() < _records.size() && !_records[object.index()].only.IsNull()) {
            const ObjectRecord& record = _records[object.index()];
            _world.SetPose(record.only, OnlyPose(object, record));  // a ball: inline, once a frame
            return;
        }
        FollowMoveOfMany(object);
    }

    // Called by colliders.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void SetLive(Collider& collider, bool live);

  private:
    // The registered colliders of one object, in the order of its components: Sync looks a moved object
    // up here by its index instead of searching its components. For the common case of one collider,
    // what its pose needs is kept here, so that syncing a moved ball never reads the collider component.
    struct ObjectRecord {
        ColliderHandle only;               // the object's one collider, when it has exactly one
        Vector3 onlyCenter{0.0f};          // that collider's centre in the object's space
        std::vector<Collider*> colliders;  // all of them, when it has two or more
    };

    void SyncMoved();
    void FollowMoveOfMany(const GameObject& object);
    // What Collider::WorldPose gives for an object's only collider, from the record's copy of the centre.
    static ColliderPose OnlyPose(const GameObject& object, const ObjectRecord& record) {
        return ColliderPose{object.TransformPoint(record.onlyCenter), object.WorldYawDegrees()};
    }
    // emit(handle, pose) for each registered collider of `object`, from its record.
    template <class Emit>
    void ForEachPoseOf(const GameObject& object, Emit&& emit) const;
    std::optional<RaycastHit> ToHit(const std::optional<CastHit>& hit) const;
    // Rebuilds the list of `object`'s registered colliders, in the order of its components.
    void RefreshCollidersOf(GameObject& object);
    // `handlesValid`: no collider was removed since detection, so the event's handles need no check.
    void Dispatch(const ContactEvent& event, bool handlesValid);

    PhysicsWorld _world;
    std::vector<ContactEvent> _events;
    std::vector<ColliderHandle> _overlaps;
    std::vector<GameObject*> _moved;  // Sync's buffers, kept to save allocations per step
    std::vector<PhysicsWorld::PoseChange> _poseChanges;
    int _movedList = -1;  // the scene's moved list of this bridge, opened with the first collider
    std::vector<ObjectRecord> _records;  // by GameObject::index
};

}  // namespace volley
