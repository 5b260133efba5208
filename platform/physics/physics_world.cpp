#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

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

// A collider's record is kept in three parts, each in an array by slot: what every query and detection
// looks at for each candidate (Hot, one cache line), the world shape that the exact tests read, and the
// rest (Collider), which only changes and the owner's reads touch.
struct Hot {
    physics_detail::Bounds bounds;
    std::uint64_t serial = 0;  // creation order, never reused
    std::uint8_t layer = 0;
    bool enabled = false;  // alive and enabled
    bool trigger = false;
    bool rigid = false;
    bool filed = false;  // in the grid; otherwise in the unfiled list of its layer
};
static_assert(sizeof(Hot) == 64);

// Laid out so that moving a collider (SetPose: the handle check, the pose, the refresh of a sphere)
// touches only its second cache line; the first holds the shape, which only changes of shape read, and
// the third the filing range, which only filed colliders read.
struct alignas(64) Collider {
    std::uint32_t listIndex = 0;  // unfiled: index in that list
    std::uint32_t bodyIndex = 0;  // 1 + index in the list of enabled bodies; 0 when not in it
    alignas(16) ColliderDesc desc;
    std::uint32_t generation = 1;  // of the slot; bumped when the collider is removed
    bool alive = false;
    bool listed = false;  // in the grid or an unfiled list: alive and enabled
    CellRange range;      // the cells it is filed in; kept for filed colliders only
};
static_assert(offsetof(Collider, desc) + offsetof(ColliderDesc, pose) == 64);
static_assert(offsetof(Collider, listed) < 128);

// The colliders a rigid body found itself overlapping at the detection call `call`, named by slot and
// generation so that a reused slot never matches an old partner. Kept per body from one call to the
// next: a partner missing from the previous call's set begins a contact.
struct ContactSet {
    static constexpr std::uint32_t kInline = 6;
    struct Partner {
        std::uint32_t id = 0;
        std::uint32_t generation = 0;
        bool operator==(const Partner&) const = default;
    };
    std::uint64_t call = 0;
    std::uint32_t count = 0;
    std::uint32_t more = 0;  // 1 + index of the spill-over list of a crowded body; 0 until it first spills
    Partner partners[kInline];
};
static_assert(sizeof(ContactSet) == 64);

// Rigid spheres (balls) are not filed in the grid: a query visits them through the unfiled list of their
// layer only when its mask asks for that layer, and contact detection lets each of them look up the
// filed colliders near it, so that a pair is still found exactly once. Moving one then costs no re-filing.
bool ShouldFile(const ColliderDesc& desc) {
    return !(desc.hasRigidBody && desc.shape.type == ShapeType::Sphere);
}

// A contact that began, named by creation serials (a before b) for the order of the events.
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
    std::vector<Hot> hot;
    std::vector<WorldShape> shapes;
    std::vector<Collider> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextSerial = 1;
    std::size_t count = 0;
    std::uint32_t collidesWith[32];  // bit b of collidesWith[a]: layers a and b form contact pairs
    // Contact detection: the enabled rigid bodies (unordered), their contact sets by slot, and the number
    // of detection calls so far.
    std::vector<std::uint32_t> bodies;
    std::vector<ContactSet> contactSets;
    std::vector<std::vector<ContactSet::Partner>> spilledPartners;
    std::uint64_t detections = 0;
    // Set when a collider's filing or rigid body changed: who records a pair may have changed with it,
    // so the next detection looks old pairs up over all sets instead of in the recorder's own.
    bool recordersChanged = false;
    std::vector<Pair> started;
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

    // The hot record's copy of the description's flags, and the collider's place in the list of enabled
    // rigid bodies.
    void RefreshFlags(std::uint32_t id) {
        Collider& collider = slots[id];
        Hot& h = hot[id];
        h.layer = static_cast<std::uint8_t>(collider.desc.layer);
        h.enabled = collider.alive && collider.desc.enabled;
        h.trigger = collider.desc.isTrigger;
        if (h.rigid != collider.desc.hasRigidBody) {
            recordersChanged = true;
        }
        h.rigid = collider.desc.hasRigidBody;
        const bool body = h.enabled && h.rigid;
        if (body && collider.bodyIndex == 0) {
            bodies.push_back(id);
            collider.bodyIndex = static_cast<std::uint32_t>(bodies.size());
        } else if (!body && collider.bodyIndex != 0) {
            const std::uint32_t moved = bodies.back();
            bodies[collider.bodyIndex - 1] = moved;
            slots[moved].bodyIndex = collider.bodyIndex;
            bodies.pop_back();
            collider.bodyIndex = 0;
        }
    }

    // Puts an enabled collider in the grid or in its layer's unfiled list, as ShouldFile says. Disabled
    // ones are in neither, so that queries and detection never meet them (pooled objects wait disabled).
    void File(std::uint32_t id) {
        Collider& collider = slots[id];
        const bool filed = ShouldFile(collider.desc);
        if (filed != hot[id].filed) {
            recordersChanged = true;
        }
        hot[id].filed = filed;
        if (!collider.alive || !collider.desc.enabled) {
            return;
        }
        collider.listed = true;
        if (filed) {
            collider.range = grid.FilingRange(shapes[id].bounds);
            grid.Insert(id, collider.desc.layer, collider.range);
            return;
        }
        std::vector<std::uint32_t>& list = unfiled[collider.desc.layer];
        collider.listIndex = static_cast<std::uint32_t>(list.size());
        list.push_back(id);
        unfiledLayers |= 1u << collider.desc.layer;
    }
    void Unfile(std::uint32_t id) {
        Collider& collider = slots[id];
        if (!collider.listed) {
            return;
        }
        collider.listed = false;
        if (hot[id].filed) {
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

    // A new pose for a live collider. The same pose to the bit (a ball standing at its collision point)
    // leaves the shape as it is.
    void Move(std::uint32_t id, const ColliderPose& pose) {
        ColliderPose& old = slots[id].desc.pose;
        if (std::memcmp(&old.position, &pose.position, sizeof(pose.position)) == 0 &&
            std::memcmp(&old.yawDegrees, &pose.yawDegrees, sizeof(pose.yawDegrees)) == 0) {
            return;
        }
        old = pose;
        Refresh(id);
    }
    // Starts fetching what Move touches for the collider of `handle` (any handle).
    void Prefetch(ColliderHandle handle) const {
        if (handle.index1 == 0 || handle.index1 > slots.size()) {
            return;
        }
        const std::uint32_t id = handle.index1 - 1;
        __builtin_prefetch(&slots[id].desc.pose);
        __builtin_prefetch(&shapes[id].centre);
        __builtin_prefetch(&shapes[id].bounds.max);
        __builtin_prefetch(&hot[id]);
    }

    // Recomputes the world shape after a pose change and re-files the collider when its cells changed.
    void Refresh(std::uint32_t id) {
        Collider& collider = slots[id];
        WorldShape& shape = shapes[id];
        // The world shape's type is always the description's (both change together in Reshape).
        if (shape.type == ShapeType::Sphere && !shape.refused) {
            // A sphere only needs its centre and bounds; the rest of the world shape stays as it is.
            shape.centre = Vec3(collider.desc.pose.position);
            shape.bounds = {shape.centre - Vec3(shape.radius), shape.centre + Vec3(shape.radius)};
        } else {
            shape = physics_detail::MakeWorldShape(collider.desc.shape, collider.desc.pose);
        }
        hot[id].bounds = shape.bounds;
        if (!hot[id].filed || !collider.listed) {
            return;
        }
        const CellRange range = grid.FilingRange(shape.bounds);
        if (range != collider.range) {
            grid.Remove(id);
            collider.range = range;
            grid.Insert(id, collider.desc.layer, collider.range);
        }
    }
    void Reshape(std::uint32_t id) {
        shapes[id] = physics_detail::MakeWorldShape(slots[id].desc.shape, slots[id].desc.pose);
        hot[id].bounds = shapes[id].bounds;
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

    // Fills `hit` only when there is one.
    bool Cast(const Vector3& origin, double radius, const Vector3& direction, float maxDistance,
              const QueryFilter& filter, CastHit& hit) const;

    // Contact sets.
    using Partner = ContactSet::Partner;
    bool SetHolds(const ContactSet& set, Partner partner) const {
        const std::uint32_t inlineCount = std::min(set.count, ContactSet::kInline);
        for (std::uint32_t i = 0; i < inlineCount; ++i) {
            if (set.partners[i] == partner) {
                return true;
            }
        }
        if (set.count > ContactSet::kInline) {
            const auto& more = spilledPartners[set.more - 1];
            return std::find(more.begin(), more.end(), partner) != more.end();
        }
        return false;
    }
    void StoreSet(ContactSet& set, const std::vector<Partner>& partners) {
        set.call = detections;
        set.count = static_cast<std::uint32_t>(partners.size());
        const std::size_t inlineCount = std::min<std::size_t>(partners.size(), ContactSet::kInline);
        std::copy_n(partners.begin(), inlineCount, set.partners);
        if (partners.size() > ContactSet::kInline) {
            if (set.more == 0) {
                spilledPartners.emplace_back();
                set.more = static_cast<std::uint32_t>(spilledPartners.size());
            }
            spilledPartners[set.more - 1].assign(partners.begin() + ContactSet::kInline, partners.end());
        }
    }
    // The pairs overlapping at the previous call, over every body's set, by serials (lower first).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> PreviousPairs() const;
};

PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& settings) : _impl(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

ColliderHandle PhysicsWorld::Add(const ColliderDesc& desc) {
    CheckLayer(desc.layer);
    Impl& impl = *_impl;
    std::uint32_t id = 0;
    if (!impl.freeSlots.empty()) {
        id = impl.freeSlots.back();
        impl.freeSlots.pop_back();
    } else {
        id = static_cast<std::uint32_t>(impl.slots.size());
        impl.slots.emplace_back();
        impl.hot.emplace_back();
        impl.shapes.emplace_back();
        impl.contactSets.emplace_back();
        impl.stamps.push_back(0);
    }
    Collider& collider = impl.slots[id];
    collider.desc = desc;
    collider.alive = true;
    impl.hot[id].serial = impl.nextSerial++;
    impl.hot[id].filed = ShouldFile(desc);  // a new collider changes nobody's pairs
    impl.hot[id].rigid = desc.hasRigidBody;
    impl.contactSets[id].call = 0;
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
    _impl->Unfile(id);
    collider->alive = false;
    collider->desc.user = nullptr;
    _impl->RefreshFlags(id);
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
        if (impl.Get(changes[i].handle) != nullptr) {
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

bool PhysicsWorld::Impl::Cast(const Vector3& origin, double radius, const Vector3& direction,
                              float maxDistance, const QueryFilter& filter, CastHit& hit) const {
    Vec3 d(direction);
    const double length = glm::length(d);
    if (!(length > 0.0) || !(maxDistance >= 0.0f) || !std::isfinite(length)) {
        return false;
    }
    d /= length;
    const Vec3 o(origin);
    const physics_detail::SweepPath path = physics_detail::MakeSweepPath(o, d, radius);
    const std::uint32_t mask = filter.layerMask.value;

    bool found = false;
    double reach = maxDistance;
    std::uint64_t bestSerial = 0;
    std::uint32_t bestId = 0;
    // The best hit so far and the next sweep's, swapped when the sweep wins; each is filled whole by a
    // sweep that hits, and kept out of the loop to spare its zeroing.
    SweepHit hits[2];
    int bestHit = 0;
    const std::uint32_t query = NextStamp();
    const auto test = [&](std::uint32_t id) {
        if (stamps[id] == query) {
            return;
        }
        stamps[id] = query;
        const Hot& h = hot[id];
        if (!h.enabled || (h.trigger && !filter.hitTriggers)) {
            return;
        }
        // The bounds in the hot record turn most candidates away before their world shape is read.
        bool startClear = false;
        if (!physics_detail::PathMeetsBounds(path, h.bounds, reach, startClear) ||
            physics_detail::SweepSphereWithin(shapes[id], path, reach, startClear, hits[1 - bestHit]) !=
                SweepResult::Hit) {
            return;
        }
        const double distance = hits[1 - bestHit].distance;
        if (!found || distance < reach || (distance == reach && h.serial < bestSerial)) {
            found = true;
            reach = distance;
            bestHit = 1 - bestHit;
            bestSerial = h.serial;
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
    // The walk, for a visitRow(ka, b0, b1) that visits the cells of line ka (a column when walking along
    // x, a row otherwise) from the one holding b0 to the one holding b1, in cell units, clamped to the grid.
    const auto walk = [&](auto&& visitRow) {
        if (std::abs(da) < 1e-12) {
            // Next to no horizontal motion: the cells under the disc along the whole (short) path.
            const double span = std::isfinite(reach) ? reach : 1e6;
            const double a0 = std::min(pa, pa + span * da) - r;
            const double a1 = std::max(pa, pa + span * da) + r;
            const double b0 = std::min(pb, pb + span * db) - r;
            const double b1 = std::max(pb, pb + span * db) + r;
            for (int ka = std::max(ClampedCell(a0, na), 0); ka <= std::min(ClampedCell(a1, na), na - 1);
                 ++ka) {
                visitRow(ka, b0, b1);
            }
            return;
        }
        // With cells of size 1, da is the direction's own component, whose reciprocal the path has already:
        // the same bits without waiting for another division.
        const double inverseDa = grid.InverseCellSize() == 1.0 ? path.inverse[alongX ? 0 : 2] : 1.0 / da;
        // Moving up the lines, a line's low edge (grown by r) is met first, and down them its high edge;
        // along the line, the disc's side coordinate grows or shrinks with the motion as db's sign says.
        // Each direction has a loop of its own, free of the choices.
        const auto stepLines = [&](auto up, auto bGrows) {
            constexpr int step = decltype(up)::value ? 1 : -1;
            int ka = ClampedCell(up ? pa - r : pa + r, na);
            ka = up ? std::max(ka, 0) : std::min(ka, na - 1);
            for (; ka >= 0 && ka < na; ka += step) {
                const double low = (ka - r - pa) * inverseDa;
                const double high = (ka + 1 + r - pa) * inverseDa;
                const double first = up ? low : high;
                const double last = up ? high : low;
                const double enter = 0.0 < first ? first : 0.0;
                if (enter > reach) {
                    break;
                }
                const double exit = reach < last ? reach : last;
                if (exit < enter) {
                    continue;
                }
                const double bAtEnter = pb + enter * db;
                const double bAtExit = pb + exit * db;
                visitRow(ka, (bGrows ? bAtEnter : bAtExit) - r, (bGrows ? bAtExit : bAtEnter) + r);
            }
        };
        if (da > 0.0) {
            db >= 0.0 ? stepLines(std::true_type{}, std::true_type{})
                      : stepLines(std::true_type{}, std::false_type{});
        } else {
            db >= 0.0 ? stepLines(std::false_type{}, std::true_type{})
                      : stepLines(std::false_type{}, std::false_type{});
        }
    };
    if (!grid.HasOccupancy()) {
        walk([&](int ka, double b0, double b1) {
            const int kb0 = ClampedCell(b0, nb);
            const int kb1 = ClampedCell(b1, nb);
            if (alongX) {
                VisitCells(ka, kb0, ka, kb1, mask, test);
            } else {
                VisitCells(kb0, ka, kb1, ka, mask, test);
            }
        });
    } else {
        // With occupancy bits a line is one word, and a cell is read only when it lists something. The
        // bits past nb - 1 are clear in every line, and nb <= 64.
        const std::uint64_t* lines = grid.LineBits(alongX);
        const std::size_t strideA = alongX ? 1 : static_cast<std::size_t>(gs.cellsX);
        const std::size_t strideB = alongX ? static_cast<std::size_t>(gs.cellsX) : 1;
        // Out of line: the walk's own loop keeps its values in registers across the lines that list nothing.
        const auto visitCells = [&](int ka, std::uint64_t bits) __attribute__((noinline)) {
            const std::size_t lineStart = static_cast<std::size_t>(ka) * strideA;
            for (; bits != 0; bits &= bits - 1) {
                grid.VisitCellAt(lineStart + static_cast<std::size_t>(std::countr_zero(bits)) * strideB, mask,
                                 test);
            }
        };
        walk([&](int ka, double b0, double b1) __attribute__((always_inline)) {
            const int kb0 = std::max(ClampedCell(b0, nb), 0);
            const int kb1 = std::min(ClampedCell(b1, nb), 63);
            if (kb1 < kb0) {
                return;
            }
            const std::uint64_t bits =
                lines[ka] & (~std::uint64_t{0} >> (63 - kb1)) & (~std::uint64_t{0} << kb0);
            if (bits != 0) {
                visitCells(ka, bits);
            }
        });
    }
    if (!found) {
        return false;
    }
    const SweepHit& best = hits[bestHit];
    hit.distance = static_cast<float>(best.distance);
    hit.point = Vector3(best.point);
    hit.normal = Vector3(best.normal);
    hit.collider = HandleOf(bestId);
    hit.user = slots[bestId].desc.user;
    return true;
}

std::optional<CastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance, const QueryFilter& filter) const {
    CastHit hit;
    return _impl->Cast(origin, 0.0, direction, maxDistance, filter, hit) ? std::optional<CastHit>(hit)
                                                                         : std::nullopt;
}

std::optional<CastHit> PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                                float maxDistance, const QueryFilter& filter) const {
    CastHit hit;
    return SphereCast(origin, radius, direction, maxDistance, filter, hit) ? std::optional<CastHit>(hit)
                                                                           : std::nullopt;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, const QueryFilter& filter, CastHit& hit) const {
    return radius >= 0.0f && _impl->Cast(origin, radius, direction, maxDistance, filter, hit);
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
        const Hot& h = impl.hot[id];
        if (!h.enabled || (h.trigger && !filter.hitTriggers)) {
            return;
        }
        if (physics_detail::OverlapsSphere(impl.shapes[id], c, radius)) {
            found.emplace_back(h.serial, id);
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

std::vector<std::pair<std::uint64_t, std::uint64_t>> PhysicsWorld::Impl::PreviousPairs() const {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    for (std::uint32_t id = 0; id < slots.size(); ++id) {
        const ContactSet& set = contactSets[id];
        if (!slots[id].alive || set.call == 0 || set.call + 1 != detections) {
            continue;
        }
        const auto add = [&](Partner partner) {
            if (slots[partner.id].alive && slots[partner.id].generation == partner.generation) {
                const std::uint64_t a = hot[id].serial;
                const std::uint64_t b = hot[partner.id].serial;
                pairs.emplace_back(std::min(a, b), std::max(a, b));
            }
        };
        std::for_each_n(set.partners, std::min(set.count, ContactSet::kInline), add);
        if (set.count > ContactSet::kInline) {
            std::for_each(spilledPartners[set.more - 1].begin(), spilledPartners[set.more - 1].end(), add);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void PhysicsWorld::DetectContacts(std::vector<ContactEvent>& events) {
    Impl& impl = *_impl;
    ++impl.detections;
    impl.started.clear();
    // Who records a pair: a filed rigid body finds the filed colliders around it (of two rigid ones the
    // older records); an unfiled one finds the filed colliders around it and, of two unfiled ones, the older
    // records. A filed collider never sees an unfiled one, so each pair is recorded once, by the same body
    // from call to call while neither is re-filed or changes its rigid body.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> previousPairs;
    const bool lookUpAll = impl.recordersChanged;
    if (lookUpAll) {
        previousPairs = impl.PreviousPairs();
        impl.recordersChanged = false;
    }
    bool unfiledMeet = false;
    for (std::uint32_t layers = impl.unfiledLayers; layers != 0; layers &= layers - 1) {
        unfiledMeet = unfiledMeet || (impl.collidesWith[std::countr_zero(layers)] & impl.unfiledLayers) != 0;
    }
    std::vector<std::uint32_t> scratchFiled;
    if (unfiledMeet) {
        for (std::uint32_t layers = impl.unfiledLayers; layers != 0; layers &= layers - 1) {
            for (const std::uint32_t id : impl.unfiled[std::countr_zero(layers)]) {
                if (impl.hot[id].enabled) {
                    impl.slots[id].range = impl.grid.FilingRange(impl.hot[id].bounds);
                    impl.scratch.Insert(id, impl.hot[id].layer, impl.slots[id].range);
                    scratchFiled.push_back(id);
                }
            }
        }
    }
    std::vector<Impl::Partner> partners;
    for (const std::uint32_t id : impl.bodies) {
        const Hot& body = impl.hot[id];
        const std::uint32_t mask = impl.collidesWith[body.layer];
        const std::uint32_t query = impl.NextStamp();
        impl.stamps[id] = query;
        partners.clear();
        const auto test = [&](std::uint32_t other) {
            if (impl.stamps[other] == query) {
                return;
            }
            impl.stamps[other] = query;
            const Hot& collider = impl.hot[other];
            if (!collider.enabled || ((mask >> collider.layer) & 1u) == 0) {
                return;
            }
            if (collider.filed == body.filed && collider.rigid && collider.serial < body.serial) {
                return;  // the older one records the pair
            }
            if (!BoundsApart(body.bounds, collider.bounds) &&
                physics_detail::Overlaps(impl.shapes[id], impl.shapes[other])) {
                partners.push_back({other, impl.slots[other].generation});
            }
        };
        impl.grid.VisitFallback(mask, test);
        const CellRange range = impl.grid.QueryRange(body.bounds);
        impl.VisitCells(range.x0, range.z0, range.x1, range.z1, mask, test);
        if (!body.filed && (mask & impl.unfiledLayers) != 0) {
            impl.scratch.VisitFallback(mask, test);
            impl.scratch.Visit(range.x0, range.z0, range.x1, range.z1, mask, test);
        }
        ContactSet& set = impl.contactSets[id];
        const bool setCurrent = set.call != 0 && set.call + 1 == impl.detections;
        if (partners.empty() && (!setCurrent || set.count == 0)) {
            set.call = impl.detections;
            set.count = 0;
            continue;
        }
        for (const Impl::Partner partner : partners) {
            const std::uint64_t a = std::min(body.serial, impl.hot[partner.id].serial);
            const std::uint64_t b = std::max(body.serial, impl.hot[partner.id].serial);
            const bool old = lookUpAll ? std::binary_search(previousPairs.begin(), previousPairs.end(),
                                                            std::make_pair(a, b))
                                       : setCurrent && impl.SetHolds(set, partner);
            if (!old) {
                impl.started.push_back(a == body.serial ? Pair{a, b, id, partner.id}
                                                        : Pair{a, b, partner.id, id});
            }
        }
        impl.StoreSet(set, partners);
    }
    for (const std::uint32_t id : scratchFiled) {
        impl.scratch.Remove(id);
    }
    std::sort(impl.started.begin(), impl.started.end());
    for (const Pair& pair : impl.started) {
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
}

}  // namespace volley
