#pragma once
// The game's collision world: colliders of a few vertical shapes (see collider_shape.h), ray and sphere
// casts, overlap-sphere queries and contact detection. It knows nothing of scene objects; the scene keeps
// each collider's pose, flags and owner in step with its objects and dispatches the contact events.
//
// Contracts:
// - Thread: main thread only. Queries are const but use internal scratch state, so two queries must not
//   run at the same time.
// - Handles: Add returns a handle; Remove ends it. Every call that takes a handle refuses a null or stale
//   one (returns false / nullopt / nullptr and changes nothing).
// - Disabled colliders take part in nothing: no query hits them and they are in no contact pair.
// - Exactness: cast distances, points and normals are exact up to double rounding of float inputs (see
//   shape_geometry.h); nothing is iterated to a tolerance, so the ball's 0.005 gap survives any number of
//   bounces.
// - Grid: colliders are filed in a grid of cells over the x-z plane; a collider is re-filed when a
//   SetPose moves its bounds into other cells, so queries between two steps see the latest poses. Anything
//   reaching outside the grid still works, through a list that every query checks.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics/collider_handle.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/contact_event.h"
#include "platform/physics/query_types.h"

namespace volley {

struct PhysicsWorldSettings {
    // The grid covers [origin, origin + cells * cellSize) in x and z. The defaults fit a field of 8 by 25
    // cells with room around it; one cell per field cell: field cells are centred on whole units, so the
    // grid's cell edges lie on half units and a block that fills its field cell is filed in one grid cell.
    Vector2 gridOrigin{-16.5f, -16.5f};  // (x, z)
    int cellsX = 48;
    int cellsZ = 64;
    float cellSize = 1.0f;
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(const PhysicsWorldSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- colliders --------------------------------------------------------------------------------------
    // A collider is live from Add to Remove. Its layer must be 0-31 (asserted). A removed collider's
    // contact pairs end silently; it raises nothing.
    ColliderHandle Add(const ColliderDesc& desc);
    bool Remove(ColliderHandle handle);
    bool IsValid(ColliderHandle handle) const;
    // The collider's current description; nullptr for a stale handle. The pointer is valid until the next
    // Add or Remove.
    const ColliderDesc* Find(ColliderHandle handle) const;

    bool SetPose(ColliderHandle handle, const ColliderPose& pose);
    // SetPose for each change in order (a null or stale handle is skipped), with the records of the
    // colliders a few changes ahead fetched meanwhile: the form for the many moved colliders of a step.
    struct PoseChange {
        ColliderHandle handle;
        ColliderPose pose;
    };
    void SetPoses(std::span<const PoseChange> changes);
    bool SetShape(ColliderHandle handle, const ColliderShape& shape);
    bool SetEnabled(ColliderHandle handle, bool enabled);
    bool SetTrigger(ColliderHandle handle, bool isTrigger);
    bool SetLayer(ColliderHandle handle, int layer);
    bool SetRigidBody(ColliderHandle handle, bool hasRigidBody);
    bool SetUser(ColliderHandle handle, void* user, std::uint32_t userTag = 0);

    std::size_t ColliderCount() const;
    // How many colliders were removed so far: while it has not changed, every handle that was valid is
    // still valid, and a caller holding many (contact dispatch) need not check each.
    std::uint64_t RemovalCount() const;

    // ---- layer collision matrix -------------------------------------------------------------------------
    // Pairs of layers whose colliders never form contact pairs (queries are filtered by their mask
    // only). Symmetric; every pair collides at first.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // ---- queries ----------------------------------------------------------------------------------------
    // The direction need not be unit length; a zero direction or a negative maxDistance hits nothing.
    // Colliders that contain the ray origin, or that the sphere already overlaps at its start (by more
    // than 1e-6), are skipped. A sphere that just touches a collider at its start (within 1e-6) hits it at
    // distance 0 when it moves into it, and passes it when it moves away or along it. Ties in distance go
    // to the collider added first.
    std::optional<CastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                   float maxDistance = kUnlimitedDistance,
                                   const QueryFilter& filter = {}) const;
    std::optional<CastHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                      float maxDistance = kUnlimitedDistance,
                                      const QueryFilter& filter = {}) const;
    // The same cast, filling `hit` only when there is one (true), with no optional to build and copy:
    // the form of casts made every step.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    const QueryFilter& filter, CastHit& hit) const;
    // Every collider that the sphere touches or overlaps, in the order the colliders were added. `results`
    // is cleared first.
    void OverlapSphere(const Vector3& centre, float radius, std::vector<ColliderHandle>& results,
                       const QueryFilter& filter = {}) const;

    // ---- contacts ---------------------------------------------------------------------------------------
    // Call once after each physics step. Finds the pairs of enabled colliders, at least one of them with a
    // rigid body and their layers not ignoring each other, that overlap now (touching counts), and
    // appends to `events` those that did not overlap at the previous call: ContactStart when both are
    // solid, TriggerEnter when either is a trigger. A pair that stays in overlap is not reported again
    // until it has separated (or one side was disabled) at some call in between. Events are ordered by the
    // creation order of `a`, then of `b`.
    void DetectContacts(std::vector<ContactEvent>& events);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace volley
