#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/assert.h"
#include "platform/physics/collision_grid.h"
#include "platform/physics/shape_geometry.h"

namespace volley {

using physics_detail::CellRange;
using physics_detail::CollisionGrid;
constexpr auto ClampedCell = CollisionGrid::ClampedCell;
using physics_detail::SweepHit;
using physics_detail::SweepResult;
using physics_detail::Vec3;
using physics_detail::WorldShape;

namespace {

// Ordered so that what every step reads of a ball (flags, serial, pose, centre, bounds) lies together.
struct Collider {
    std::uint64_t serial = 0;      // creation order, never reused
    std::uint32_t generation = 1;  // of the slot; bumped when the collider is removed
    bool alive = false;
    bool filed = false;           // in the grid; otherwise in the unfiled list of its layer
    std::uint32_t listIndex = 0;  // unfiled: index in that list
    CellRange range;              // the cells it is filed in; kept for filed colliders only
    WorldShape shape;
    ColliderDesc desc;
};

// Rigid spheres (balls) are not filed in the grid: a query visits them through the unfiled list of their
// layer only when its mask asks for that layer, and contact detection lets each of them look up the
// filed colliders near it, so that a pair is still found exactly once. Moving one then costs no re-filing.
bool ShouldFile(const ColliderDesc& desc) {
    return !(desc.hasRigidBody && desc.shape.type == ShapeType::Sphere);
}

// One overlapping pair, named by creation serials so that a reused slot never matches an old pair.
struct Pair {
    std::uint64_t serialA = 0;
    std::uint64_t serialB = 0;
    std::uint32_t idA = 0;
    std::uint32_t idB = 0;
    bool operator<(const Pair& other) const {
        return serialA != other.serialA ? serialA < other.serialA : serialB < other.serialB;
    }
};

// True when the bounds are clearly apart, so that the exact test cannot find an overlap. The margin is far
// above the rounding of the bounds, so this only ever spares the exact test, never changes its answer.
bool BoundsApart(const physics_detail::Bounds& a, const physics_detail::Bounds& b) {
    constexpr double kMargin = 1e-6;
    return a.min.x > b.max.x + kMargin || b.min.x > a.max.x + kMargin || a.min.z > b.max.z + kMargin ||
           b.min.z > a.max.z + kMargin || a.min.y > b.max.y + kMargin || b.min.y > a.max.y + kMargin;
}

void CheckLayer(int layer) {
    VOLLEY_ASSERT(layer >= 0 && layer < 32, "collider layer must be 0-31, got " + std::to_string(layer));
}

physics_detail::GridSettings ToGridSettings(const PhysicsWorldSettings& settings) {
    physics_detail::GridSettings grid;
    grid.originX = settings.gridOrigin.x;
    grid.originZ = settings.gridOrigin.y;
    grid.cellsX = settings.cellsX;
    grid.cellsZ = settings.cellsZ;
    grid.cellSize = settings.cellSize;
    return grid;
}

}  // namespace

struct PhysicsWorld::Impl {
    CollisionGrid grid;
    std::vector<Collider> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextSerial = 1;
    std::size_t count = 0;
    std::uint32_t collidesWith[32];  // bit b of collidesWith[a]: layers a and b form contact pairs
    std::vector<Pair> current;
    std::vector<Pair> previous;
    mutable std::vector<std::uint32_t> stamps;  // per slot: last query that looked at it
    mutable std::uint32_t stamp = 0;
    std::vector<std::uint32_t> unfiled[32];  // per layer, unordered
    std::uint32_t unfiledLayers = 0;         // bit l: unfiled[l] is not empty
    // Contact detection between two unfiled colliders files them here for the length of one call.
    CollisionGrid scratch;

    explicit Impl(const PhysicsWorldSettings& settings)
        : grid(ToGridSettings(settings)), scratch(ToGridSettings(settings)) {
        std::fill(std::begin(collidesWith), std::end(collidesWith), 0xFFFFFFFFu);
    }

    Collider* Get(ColliderHandle handle) {
        if (handle.index1 == 0 || handle.index1 > slots.size()) {
            return nullptr;
        }
        Collider& collider = slots[handle.index1 - 1];
        return collider.alive && collider.generation == handle.generation ? &collider : nullptr;
    }
    const Collider* Get(ColliderHandle handle) const { return const_cast<Impl*>(this)->Get(handle); }

    ColliderHandle HandleOf(std::uint32_t id) const { return {id + 1, slots[id].generation}; }

    std::uint32_t NextStamp() const {
        if (++stamp == 0) {
            std::fill(stamps.begin(), stamps.end(), 0u);
            stamp = 1;
        }
        return stamp;
    }

    // Puts the collider in the grid or in its layer's unfiled list, as ShouldFile says.
    void File(std::uint32_t id) {
        Collider& collider = slots[id];
        collider.filed = ShouldFile(collider.desc);
        if (collider.filed) {
            collider.range = grid.FilingRange(collider.shape.bounds);
            grid.Insert(id, collider.desc.layer, collider.range);
            return;
        }
        std::vector<std::uint32_t>& list = unfiled[collider.desc.layer];
        collider.listIndex = static_cast<std::uint32_t>(list.size());
        list.push_back(id);
        unfiledLayers |= 1u << collider.desc.layer;
    }
    void Unfile(std::uint32_t id) {
        const Collider& collider = slots[id];
        if (collider.filed) {
            grid.Remove(id);
            return;
        }
        std::vector<std::uint32_t>& list = unfiled[collider.desc.layer];
        const std::uint32_t moved = list.back();
        list[collider.listIndex] = moved;
        slots[moved].listIndex = collider.listIndex;
        list.pop_back();
        if (list.empty()) {
            unfiledLayers &= ~(1u << collider.desc.layer);
        }
    }

    // Recomputes the world shape after a pose change and re-files the collider when its cells changed.
    void Refresh(std::uint32_t id) {
        Collider& collider = slots[id];
        if (collider.desc.shape.type == ShapeType::Sphere && collider.shape.type == ShapeType::Sphere &&
            !collider.shape.refused) {
            // A sphere only needs its centre and bounds; the rest of the world shape stays as it is.
            WorldShape& shape = collider.shape;
            shape.centre = Vec3(collider.desc.pose.position);
            shape.bounds = {shape.centre - Vec3(shape.radius), shape.centre + Vec3(shape.radius)};
        } else {
            collider.shape = physics_detail::MakeWorldShape(collider.desc.shape, collider.desc.pose);
        }
        if (!collider.filed) {
            return;
        }
        const CellRange range = grid.FilingRange(collider.shape.bounds);
        if (range != collider.range) {
            grid.Remove(id);
            collider.range = range;
            grid.Insert(id, collider.desc.layer, collider.range);
        }
    }

    // Calls visit(id) for each collider filed in the cells [x0, x1] x [z0, z1] (clamped to the grid) on a
    // layer of `mask`. A collider filed in several cells is visited once per cell; callers use stamps.
    template <typename Visit>
    void VisitCells(int x0, int z0, int x1, int z1, std::uint32_t mask, Visit&& visit) const {
        grid.Visit(x0, z0, x1, z1, mask, visit);
    }

    // The fallback list, then the unfiled colliders on the layers of `mask`.
    template <typename Visit>
    void VisitFallback(std::uint32_t mask, Visit&& visit) const {
        grid.VisitFallback(mask, visit);
        VisitUnfiled(mask, visit);
    }
    template <typename Visit>
    void VisitUnfiled(std::uint32_t mask, Visit&& visit) const {
        for (std::uint32_t layers = mask & unfiledLayers; layers != 0; layers &= layers - 1) {
            for (const std::uint32_t id : unfiled[std::countr_zero(layers)]) {
                visit(id);
            }
        }
    }

    std::optional<CastHit> Cast(const Vector3& origin, double radius, const Vector3& direction,
                                float maxDistance, const QueryFilter& filter) const;
};

PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& settings) : _impl(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

ColliderHandle PhysicsWorld::Add(const ColliderDesc& desc) {
    CheckLayer(desc.layer);
    std::uint32_t id = 0;
    if (!_impl->freeSlots.empty()) {
        id = _impl->freeSlots.back();
        _impl->freeSlots.pop_back();
    } else {
        id = static_cast<std::uint32_t>(_impl->slots.size());
        _impl->slots.emplace_back();
        _impl->stamps.push_back(0);
    }
    Collider& collider = _impl->slots[id];
    collider.desc = desc;
    collider.serial = _impl->nextSerial++;
    collider.alive = true;
    collider.shape = physics_detail::MakeWorldShape(desc.shape, desc.pose);
    _impl->File(id);
    ++_impl->count;
    return _impl->HandleOf(id);
}

bool PhysicsWorld::Remove(ColliderHandle handle) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    const std::uint32_t id = handle.index1 - 1;
    _impl->Unfile(id);
    collider->alive = false;
    collider->desc.user = nullptr;
    if (++collider->generation == 0) {
        collider->generation = 1;
    }
    _impl->freeSlots.push_back(id);
    --_impl->count;
    return true;
}

bool PhysicsWorld::IsValid(ColliderHandle handle) const {
    return _impl->Get(handle) != nullptr;
}

const ColliderDesc* PhysicsWorld::Find(ColliderHandle handle) const {
    const Collider* collider = _impl->Get(handle);
    return collider != nullptr ? &collider->desc : nullptr;
}

bool PhysicsWorld::SetPose(ColliderHandle handle, const ColliderPose& pose) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    // The same pose to the bit (a ball standing at its collision point) leaves the shape as it is.
    const ColliderPose& old = collider->desc.pose;
    if (std::memcmp(&old.position, &pose.position, sizeof(pose.position)) == 0 &&
        std::memcmp(&old.yawDegrees, &pose.yawDegrees, sizeof(pose.yawDegrees)) == 0) {
        return true;
    }
    collider->desc.pose = pose;
    _impl->Refresh(handle.index1 - 1);
    return true;
}

bool PhysicsWorld::SetShape(ColliderHandle handle, const ColliderShape& shape) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    const std::uint32_t id = handle.index1 - 1;
    _impl->Unfile(id);
    collider->desc.shape = shape;
    collider->shape = physics_detail::MakeWorldShape(shape, collider->desc.pose);
    _impl->File(id);
    return true;
}

bool PhysicsWorld::SetEnabled(ColliderHandle handle, bool enabled) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    collider->desc.enabled = enabled;
    return true;
}

bool PhysicsWorld::SetTrigger(ColliderHandle handle, bool isTrigger) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    collider->desc.isTrigger = isTrigger;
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
    _impl->File(id);
    return true;
}

bool PhysicsWorld::SetUser(ColliderHandle handle, void* user, std::uint32_t userTag) {
    Collider* collider = _impl->Get(handle);
    if (collider == nullptr) {
        return false;
    }
    collider->desc.user = user;
    collider->desc.userTag = userTag;
    return true;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return _impl->count;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    CheckLayer(layerA);
    CheckLayer(layerB);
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

std::optional<CastHit> PhysicsWorld::Impl::Cast(const Vector3& origin, double radius,
                                                const Vector3& direction, float maxDistance,
                                                const QueryFilter& filter) const {
    Vec3 d(direction);
    const double length = glm::length(d);
    if (!(length > 0.0) || !(maxDistance >= 0.0f) || !std::isfinite(length)) {
        return std::nullopt;
    }
    d /= length;
    const Vec3 o(origin);
    const std::uint32_t mask = filter.layerMask.value;

    bool found = false;
    double reach = maxDistance;
    std::uint64_t bestSerial = 0;
    std::uint32_t bestId = 0;
    SweepHit best;
    const std::uint32_t query = NextStamp();
    const auto test = [&](std::uint32_t id) {
        if (stamps[id] == query) {
            return;
        }
        stamps[id] = query;
        const Collider& collider = slots[id];
        if (!collider.desc.enabled || (collider.desc.isTrigger && !filter.hitTriggers)) {
            return;
        }
        SweepHit hit;
        if (physics_detail::SweepSphere(collider.shape, o, d, radius, reach, hit) != SweepResult::Hit) {
            return;
        }
        if (!found || hit.distance < reach || (hit.distance == reach && collider.serial < bestSerial)) {
            found = true;
            reach = hit.distance;
            best = hit;
            bestSerial = collider.serial;
            bestId = id;
        }
    };
    VisitFallback(mask, test);

    // Walk the grid along the major horizontal axis of the motion, one row (or column) of cells at a
    // time in the order the swept disc reaches them, and stop once the best hit is nearer than the next.
    const physics_detail::GridSettings& gs = grid.Settings();
    const bool alongX = std::abs(d.x) >= std::abs(d.z);
    const double pa = alongX ? grid.ToCellX(o.x) : grid.ToCellZ(o.z);
    const double pb = alongX ? grid.ToCellZ(o.z) : grid.ToCellX(o.x);
    const double da = (alongX ? d.x : d.z) * grid.InverseCellSize();
    const double db = (alongX ? d.z : d.x) * grid.InverseCellSize();
    const int na = alongX ? gs.cellsX : gs.cellsZ;
    const int nb = alongX ? gs.cellsZ : gs.cellsX;
    // The disc's reach in cells, with the grid's query margin: filing is tight, so a collider touching the
    // disc exactly at a cell edge may be listed only on the far side of that edge.
    const double r = radius * grid.InverseCellSize() + CollisionGrid::kQueryMargin;
    const auto visitRow = [&](int ka, int kb0, int kb1) {
        if (alongX) {
            VisitCells(ka, kb0, ka, kb1, mask, test);
        } else {
            VisitCells(kb0, ka, kb1, ka, mask, test);
        }
    };
    if (std::abs(da) < 1e-12) {
        // Next to no horizontal motion: the cells under the disc along the whole (short) path.
        const double span = std::isfinite(reach) ? reach : 1e6;
        const double a0 = std::min(pa, pa + span * da) - r;
        const double a1 = std::max(pa, pa + span * da) + r;
        const double b0 = std::min(pb, pb + span * db) - r;
        const double b1 = std::max(pb, pb + span * db) + r;
        const int kb0 = ClampedCell(b0, nb);
        const int kb1 = ClampedCell(b1, nb);
        for (int ka = std::max(ClampedCell(a0, na), 0); ka <= std::min(ClampedCell(a1, na), na - 1); ++ka) {
            visitRow(ka, kb0, kb1);
        }
    } else {
        const int step = da > 0.0 ? 1 : -1;
        const double inverseDa = 1.0 / da;
        int ka = ClampedCell(step > 0 ? pa - r : pa + r, na);
        if (step > 0) {
            ka = std::max(ka, 0);
        } else {
            ka = std::min(ka, na - 1);
        }
        for (; ka >= 0 && ka < na; ka += step) {
            double t1 = (ka - r - pa) * inverseDa;
            double t2 = (ka + 1 + r - pa) * inverseDa;
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            const double enter = std::max(0.0, t1);
            if (enter > reach) {
                break;
            }
            const double exit = std::min(t2, reach);
            if (exit < enter) {
                continue;
            }
            const double bAtEnter = pb + enter * db;
            const double bAtExit = pb + exit * db;
            visitRow(ka, ClampedCell(std::min(bAtEnter, bAtExit) - r, nb),
                     ClampedCell(std::max(bAtEnter, bAtExit) + r, nb));
        }
    }
    if (!found) {
        return std::nullopt;
    }
    CastHit hit;
    hit.distance = static_cast<float>(best.distance);
    hit.point = Vector3(best.point);
    hit.normal = Vector3(best.normal);
    hit.collider = HandleOf(bestId);
    hit.user = slots[bestId].desc.user;
    return hit;
}

std::optional<CastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance, const QueryFilter& filter) const {
    return _impl->Cast(origin, 0.0, direction, maxDistance, filter);
}

std::optional<CastHit> PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                                float maxDistance, const QueryFilter& filter) const {
    if (!(radius >= 0.0f)) {
        return std::nullopt;
    }
    return _impl->Cast(origin, radius, direction, maxDistance, filter);
}

void PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<ColliderHandle>& results,
                                 const QueryFilter& filter) const {
    results.clear();
    if (!(radius >= 0.0f)) {
        return;
    }
    const Impl& impl = *_impl;
    const Vec3 c(centre);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> found;
    const std::uint32_t query = impl.NextStamp();
    const auto test = [&](std::uint32_t id) {
        if (impl.stamps[id] == query) {
            return;
        }
        impl.stamps[id] = query;
        const Collider& collider = impl.slots[id];
        if (!collider.desc.enabled || (collider.desc.isTrigger && !filter.hitTriggers)) {
            return;
        }
        if (physics_detail::OverlapsSphere(collider.shape, c, radius)) {
            found.emplace_back(collider.serial, id);
        }
    };
    impl.VisitFallback(filter.layerMask.value, test);
    const CellRange range = impl.grid.QueryRange({c - Vec3(radius), c + Vec3(radius)});
    impl.VisitCells(range.x0, range.z0, range.x1, range.z1, filter.layerMask.value, test);
    std::sort(found.begin(), found.end());
    results.reserve(found.size());
    for (const auto& [serial, id] : found) {
        results.push_back(impl.HandleOf(id));
    }
}

void PhysicsWorld::DetectContacts(std::vector<ContactEvent>& events) {
    Impl& impl = *_impl;
    impl.current.clear();
    const auto slotCount = static_cast<std::uint32_t>(impl.slots.size());
    // Who records a pair: a filed rigid body finds the filed colliders around it (of two rigid ones the
    // older records); an unfiled one finds the filed colliders around it and, of two unfiled ones, the older
    // records. A filed collider never sees an unfiled one, so each pair is recorded once.
    bool unfiledMeet = false;
    for (std::uint32_t layers = impl.unfiledLayers; layers != 0; layers &= layers - 1) {
        unfiledMeet = unfiledMeet || (impl.collidesWith[std::countr_zero(layers)] & impl.unfiledLayers) != 0;
    }
    std::vector<std::uint32_t> scratchFiled;
    if (unfiledMeet) {
        for (std::uint32_t layers = impl.unfiledLayers; layers != 0; layers &= layers - 1) {
            for (const std::uint32_t id : impl.unfiled[std::countr_zero(layers)]) {
                Collider& collider = impl.slots[id];
                if (collider.desc.enabled) {
                    collider.range = impl.grid.FilingRange(collider.shape.bounds);
                    impl.scratch.Insert(id, collider.desc.layer, collider.range);
                    scratchFiled.push_back(id);
                }
            }
        }
    }
    for (std::uint32_t id = 0; id < slotCount; ++id) {
        Collider& body = impl.slots[id];
        if (!body.alive || !body.desc.enabled || !body.desc.hasRigidBody) {
            continue;
        }
        const std::uint32_t mask = impl.collidesWith[body.desc.layer];
        const std::uint32_t query = impl.NextStamp();
        impl.stamps[id] = query;
        const auto test = [&](std::uint32_t other) {
            if (impl.stamps[other] == query) {
                return;
            }
            impl.stamps[other] = query;
            const Collider& collider = impl.slots[other];
            if (!collider.desc.enabled || ((mask >> collider.desc.layer) & 1u) == 0) {
                return;
            }
            if (collider.filed == body.filed && collider.desc.hasRigidBody && collider.serial < body.serial) {
                return;  // the older one records the pair
            }
            if (!BoundsApart(body.shape.bounds, collider.shape.bounds) &&
                physics_detail::Overlaps(body.shape, collider.shape)) {
                impl.current.push_back(body.serial < collider.serial
                                           ? Pair{body.serial, collider.serial, id, other}
                                           : Pair{collider.serial, body.serial, other, id});
            }
        };
        impl.grid.VisitFallback(mask, test);
        const CellRange range = impl.grid.QueryRange(body.shape.bounds);
        impl.VisitCells(range.x0, range.z0, range.x1, range.z1, mask, test);
        if (!body.filed && (mask & impl.unfiledLayers) != 0) {
            impl.scratch.VisitFallback(mask, test);
            impl.scratch.Visit(range.x0, range.z0, range.x1, range.z1, mask, test);
        }
    }
    for (const std::uint32_t id : scratchFiled) {
        impl.scratch.Remove(id);
    }
    std::sort(impl.current.begin(), impl.current.end());
    auto old = impl.previous.begin();
    for (const Pair& pair : impl.current) {
        while (old != impl.previous.end() && *old < pair) {
            ++old;
        }
        if (old != impl.previous.end() && !(pair < *old)) {
            continue;  // overlapping since an earlier call
        }
        const Collider& a = impl.slots[pair.idA];
        const Collider& b = impl.slots[pair.idB];
        ContactEvent event;
        event.kind =
            a.desc.isTrigger || b.desc.isTrigger ? ContactKind::TriggerEnter : ContactKind::ContactStart;
        event.a = impl.HandleOf(pair.idA);
        event.b = impl.HandleOf(pair.idB);
        event.userA = a.desc.user;
        event.userB = b.desc.user;
        events.push_back(event);
    }
    impl.previous.swap(impl.current);
}

}  // namespace volley
