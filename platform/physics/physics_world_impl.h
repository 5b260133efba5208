#pragma once
// The physics world's own records and the internals its three parts share: the world's management
// (physics_world.cpp), its queries (physics_world_casts.cpp) and its contact detection
// (physics_world_contacts.cpp). Private to those files; nothing else includes it.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/assert.h"
#include "platform/core/group_by_key.h"
#include "platform/physics/collision_grid.h"
#include "platform/physics/shape_geometry.h"

namespace volley {

using physics_detail::CellRange;
using physics_detail::CollisionGrid;
inline constexpr auto ClampedCell = CollisionGrid::ClampedCell;
using physics_detail::SweepHit;
using physics_detail::SweepResult;
using physics_detail::Vec3;
using physics_detail::WorldShape;

namespace physics_world_detail {

// Sets of slots kept a bit per slot: bit id % 64 of word id / 64.
inline std::uint64_t SlotBit(std::uint32_t id) {
    return std::uint64_t{1} << (id % 64);
}
inline void AddSlot(std::vector<std::uint64_t>& set, std::uint32_t id) {
    set[id / 64] |= SlotBit(id);
}
inline void RemoveSlot(std::vector<std::uint64_t>& set, std::uint32_t id) {
    set[id / 64] &= ~SlotBit(id);
}
inline bool HasSlot(const std::vector<std::uint64_t>& set, std::uint32_t id) {
    return (set[id / 64] & SlotBit(id)) != 0;
}

// A collider's record is kept in four parts, each in an array by slot: what moving it reads and writes
// (Placement, half a cache line), what every query and detection looks at for each candidate (Hot,
// one cache line), the world shape that the exact tests read, and the rest (Collider), which only changes
// and the owner's reads touch.
//
// A ball (a rigid sphere, which is unfiled) moves every frame but meets something at few steps, so its
// move writes only its placement and marks it stale; its world shape and hot bounds follow from the
// placement when something needs them (Settle): detection for a ball near a collider, a query asking for
// its layer, any other change to it. Its bounds are its centre -/+ its radius either way, to the bit.
struct alignas(32) Placement {
    ColliderPose pose;  // the collider's pose; the description's copy is brought up to date by Find
    std::uint32_t generation = 1;  // of the slot; bumped when the collider is removed
    float radius = 0.0f;           // a deferred sphere's
    std::uint8_t layer = 0;
    bool alive = false;
    bool deferred = false;  // a ball with a sound shape: its moves only write here
    bool small = false;     // deferred, with a radius under half a grid cell (BodyCells::NothingNear)
    bool trigger = false;   // as in the hot record, for making events
};
static_assert(sizeof(Placement) == 32);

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

struct Collider {
    std::uint32_t listIndex = 0;  // unfiled: index in that list
    ColliderDesc desc;            // its pose is Placement's, copied by Find
    bool listed = false;          // in the grid or an unfiled list: alive and enabled
    CellRange range;              // the cells it is filed in; kept for filed colliders only
};

// The colliders a rigid body overlapped at the previous detection call, named by slot and generation so
// that a reused slot never matches an old partner: a partner missing from it begins a contact. Most
// bodies touch nothing or a block or two (a ball in a corner between blocks), so a set is half a cache
// line by slot with its first partners inline, and the others of a crowded body are kept in a spill-over
// list of its own. A body left out of a call (disabled, or its rigid body taken away) has its set emptied
// at that call, so every set that is not empty was found at the previous call. The set keeps a copy of its
// body's creation serial, which ordering the body's pairs needs, so that a ball with partners reads no
// more of its own than its placement and its set.
struct ContactSet {
    struct Partner {
        std::uint32_t id = 0;
        std::uint32_t generation = 0;
        bool operator==(const Partner&) const = default;
    };
    static constexpr std::uint32_t kInline = 2;
    Partner partners[kInline];
    std::uint64_t serial = 0;  // the body's, as in its hot record
    std::uint32_t count = 0;
    std::uint32_t more = 0;  // 1 + index of the spill-over list of a crowded body; 0 until it first spills
};
static_assert(sizeof(ContactSet) == 32);

// Rigid spheres (balls) are not filed in the grid: a query visits them through the unfiled list of their
// layer only when its mask asks for that layer, and contact detection lets each of them look up the
// filed colliders near it, so that a pair is still found exactly once. Moving one then costs no re-filing.
inline bool ShouldFile(const ColliderDesc& desc) {
    return !(desc.hasRigidBody && desc.shape.type == ShapeType::Sphere);
}

// A contact that began (a created before b). Events go out in the order of the creation serials of a,
// then b; while every serial fits in 32 bits the key holds both (a in the bits above b's), so that the
// sort orders one number.
struct Pair {
    std::uint64_t key = 0;
    std::uint32_t idA = 0;
    std::uint32_t idB = 0;
};

// Sorts `pairs` by key, of which only the low `keyBits` are used: a radix sort a byte at a time over
// those bits (a few hundred started pairs a step in a full game, in no useful order), std::sort for a
// handful. `spare` is working space.
inline void SortByKey(std::vector<Pair>& pairs, std::vector<Pair>& spare, int keyBits) {
    constexpr std::size_t kRadixFrom = 64;
    if (pairs.size() < kRadixFrom) {
        std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        return;
    }
    const int passes = (keyBits + 7) / 8;
    std::uint32_t counts[8][256] = {};
    for (const Pair& pair : pairs) {
        for (int pass = 0; pass < passes; ++pass) {
            ++counts[pass][(pair.key >> (8 * pass)) & 0xFF];
        }
    }
    spare.resize(pairs.size());
    for (int pass = 0; pass < passes; ++pass) {
        std::uint32_t start = 0;
        for (std::uint32_t& count : counts[pass]) {
            start += std::exchange(count, start);
        }
        for (const Pair& pair : pairs) {
            spare[counts[pass][(pair.key >> (8 * pass)) & 0xFF]++] = pair;
        }
        pairs.swap(spare);
    }
}

// True when the bounds are clearly apart, so that the exact test cannot find an overlap. The margin is far
// above the rounding of the bounds, so this only ever spares the exact test, never changes its answer.
inline bool BoundsApart(const physics_detail::Bounds& a, const physics_detail::Bounds& b) {
    constexpr double kMargin = 1e-6;
    return a.min.x > b.max.x + kMargin || b.min.x > a.max.x + kMargin || a.min.z > b.max.z + kMargin ||
           b.min.z > a.max.z + kMargin || a.min.y > b.max.y + kMargin || b.min.y > a.max.y + kMargin;
}

inline void CheckLayer(int layer) {
    VOLLEY_ASSERT(layer >= 0 && layer < 32, "collider layer must be 0-31, got " + std::to_string(layer));
}

inline physics_detail::GridSettings ToGridSettings(const PhysicsWorldSettings& settings) {
    physics_detail::GridSettings grid;
    grid.originX = settings.gridOrigin.x;
    grid.originZ = settings.gridOrigin.y;
    grid.cellsX = settings.cellsX;
    grid.cellsZ = settings.cellsZ;
    grid.cellSize = settings.cellSize;
    return grid;
}

}  // namespace physics_world_detail

// The three files of the world name the records above as their own.
using namespace physics_world_detail;

struct PhysicsWorld::Impl {
    CollisionGrid grid;
    std::vector<Placement> placements;
    std::vector<Hot> hot;
    std::vector<WorldShape> shapes;
    std::vector<Collider> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextSerial = 1;
    std::size_t count = 0;
    std::uint64_t removals = 0;
    std::uint32_t collidesWith[32];  // bit b of collidesWith[a]: layers a and b form contact pairs
    // Contact detection: the enabled rigid bodies (bit per slot, so that detection walks them in the order
    // of their records), those that stopped being one since the last call (bit per slot), their contact
    // sets by slot, and the number of detection calls so far.
    std::vector<std::uint64_t> bodies;
    std::vector<std::uint64_t> leftBodies;
    std::vector<ContactSet> contactSets;
    std::vector<std::uint64_t> holding;  // bit per slot: its contact set is not empty
    // Bit per slot: a deferred sphere moved since its world shape and hot bounds were last made, and the
    // layers of all such (a query on none of them finds every record it can visit up to date).
    std::vector<std::uint64_t> stale;
    std::uint32_t staleLayers = 0;
    std::vector<std::vector<ContactSet::Partner>> spilledPartners;
    // Per slot, what an event names of a collider: its handle's generation and its user pointer, copies
    // of the slot's, so that making the events reads 16 bytes of each side instead of its whole record.
    struct Owner {
        void* user = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Owner> owners;
    std::uint64_t detections = 0;
    // Set when a collider's filing or rigid body changed: who records a pair may have changed with it,
    // so the next detection looks old pairs up over all sets instead of in the recorder's own.
    bool recordersChanged = false;
    std::vector<Pair> started;
    // DetectContacts': the bodies that may meet something, in order, then each one's search, in that order
    // and in groups of one shape of range and first row.
    std::vector<std::uint32_t> dueBodies;
    struct Search {
        static constexpr int kShapes = 5;
        std::uint32_t id;
        bool filed;
        CellRange range;
        // 0: one cell, 1: two side by side, 2: two above each other, 3: two by two, 4: any other.
        int Shape() const {
            const int across = range.x1 - range.x0;
            const int down = range.z1 - range.z0;
            return across >= 0 && across <= 1 && down >= 0 && down <= 1 ? across + 2 * down : 4;
        }
    };
    std::vector<Search> searches;
    std::vector<Search> groupedSearches;
    std::vector<std::uint32_t> searchGroups;    // each search's group
    std::vector<std::size_t> searchStarts;      // the grouping's scratch space
    std::vector<Pair> sortSpace;                // SortByKey's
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

    // The placement of a live collider, or nullptr for a null or stale handle.
    Placement* Placed(ColliderHandle handle) {
        if (handle.index1 == 0 || handle.index1 > placements.size()) {
            return nullptr;
        }
        Placement& placement = placements[handle.index1 - 1];
        return placement.alive && placement.generation == handle.generation ? &placement : nullptr;
    }
    // The record of a live collider, brought up to date for any change other than a move.
    Collider* Get(ColliderHandle handle) {
        if (Placed(handle) == nullptr) {
            return nullptr;
        }
        Settle(handle.index1 - 1);
        return &slots[handle.index1 - 1];
    }

    ColliderHandle HandleOf(std::uint32_t id) const { return {id + 1, placements[id].generation}; }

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
        placements[id].layer = h.layer;
        h.enabled = placements[id].alive && collider.desc.enabled;
        h.trigger = collider.desc.isTrigger;
        placements[id].trigger = h.trigger;
        if (h.rigid != collider.desc.hasRigidBody) {
            recordersChanged = true;
        }
        h.rigid = collider.desc.hasRigidBody;
        if (h.enabled && h.rigid) {
            AddSlot(bodies, id);
        } else if (HasSlot(bodies, id)) {
            AddSlot(leftBodies, id);  // its contact set is emptied at the next detection
            RemoveSlot(bodies, id);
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
        NoteDeferred(id);
        if (!placements[id].alive || !collider.desc.enabled) {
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
        Placement& placement = placements[id];
        if (std::memcmp(&placement.pose.position, &pose.position, sizeof(pose.position)) == 0 &&
            std::memcmp(&placement.pose.yawDegrees, &pose.yawDegrees, sizeof(pose.yawDegrees)) == 0) {
            return;
        }
        placement.pose = pose;
        if (placement.deferred) {
            AddSlot(stale, id);
            staleLayers |= 1u << placement.layer;
            return;
        }
        Refresh(id);
    }
    // Starts fetching what Move touches for the collider of `handle` (any handle): a ball's placement,
    // which is all that its move reads and writes.
    void Prefetch(ColliderHandle handle) const {
        if (handle.index1 == 0 || handle.index1 > placements.size()) {
            return;
        }
        __builtin_prefetch(&placements[handle.index1 - 1]);
    }

    // Whether moves of the collider can wait to reach its world shape (see Placement): a ball whose shape
    // was made. Called whenever the shape, or where the collider is kept, may have changed.
    void NoteDeferred(std::uint32_t id) {
        Placement& placement = placements[id];
        placement.deferred = !hot[id].filed && shapes[id].type == ShapeType::Sphere && !shapes[id].refused;
        placement.radius = slots[id].desc.shape.radius;
        placement.small = placement.deferred && placement.radius < 0.5 * grid.Settings().cellSize;
    }
    // Makes a deferred sphere's world shape and hot bounds follow its latest move, as Refresh would have.
    void Settle(std::uint32_t id) {
        if (!HasSlot(stale, id)) {
            return;
        }
        RemoveSlot(stale, id);
        WorldShape& shape = shapes[id];
        shape.centre = Vec3(placements[id].pose.position);
        shape.bounds = {shape.centre - Vec3(shape.radius), shape.centre + Vec3(shape.radius)};
        hot[id].bounds = shape.bounds;
    }
    // Settles every stale sphere when one of them may be on a layer of `mask`.
    void SettleFor(std::uint32_t mask) {
        if ((staleLayers & mask) == 0) {
            return;
        }
        for (std::size_t word = 0; word < stale.size(); ++word) {
            for (std::uint64_t bits = stale[word]; bits != 0; bits &= bits - 1) {
                Settle(static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)));
            }
        }
        staleLayers = 0;
    }

    // Recomputes the world shape after a pose change and re-files the collider when its cells changed.
    void Refresh(std::uint32_t id) {
        Collider& collider = slots[id];
        WorldShape& shape = shapes[id];
        const ColliderPose& pose = placements[id].pose;
        // The world shape's type is always the description's (both change together in Reshape).
        if (shape.type == ShapeType::Sphere && !shape.refused) {
            // A sphere only needs its centre and bounds; the rest of the world shape stays as it is.
            shape.centre = Vec3(pose.position);
            shape.bounds = {shape.centre - Vec3(shape.radius), shape.centre + Vec3(shape.radius)};
        } else {
            shape = physics_detail::MakeWorldShape(collider.desc.shape, pose);
            NoteDeferred(id);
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
        RemoveSlot(stale, id);
        shapes[id] = physics_detail::MakeWorldShape(slots[id].desc.shape, placements[id].pose);
        hot[id].bounds = shapes[id].bounds;
        NoteDeferred(id);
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
    // The body's set holds `partners` (not empty) from now on.
    void StoreSet(std::uint32_t id, const std::vector<Partner>& partners) {
        ContactSet& set = contactSets[id];
        AddSlot(holding, id);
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
    void EmptySet(std::uint32_t id) {
        contactSets[id].count = 0;
        RemoveSlot(holding, id);
    }
    // Empties the sets of the bodies that were left out since the last call.
    void ForgetLeftBodies() {
        for (std::size_t word = 0; word < leftBodies.size(); ++word) {
            for (std::uint64_t bits = leftBodies[word] & ~bodies[word]; bits != 0; bits &= bits - 1) {
                EmptySet(static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)));
            }
            leftBodies[word] = 0;
        }
    }
    // The pairs overlapping at the previous call, over every body's set, by serials (lower first).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> PreviousPairs() const;
    // Calls test(id) once for each collider of `cells` in `range` on a layer of `mask` for which near(id)
    // holds. A collider filed in several cells of the range is listed in each of them; it counts in the
    // first one the walk reaches, the corner where its own cells enter the range. Most bodies' ranges are
    // one cell, which needs no such check.
    template <typename Near, typename Test>
    void VisitOnce(const CollisionGrid& cells, const CellRange& range, std::uint32_t mask, const Near& near,
                   const Test& test) const {
        const bool oneCell = range.x0 == range.x1 && range.z0 == range.z1;
        const auto visit = [&](int x, int z) {
            cells.VisitCell(x, z, mask, [&](std::uint32_t other) {
                if (!near(other)) {
                    return;
                }
                const CellRange& filed = slots[other].range;
                if (oneCell || (std::max(filed.x0, range.x0) == x && std::max(filed.z0, range.z0) == z)) {
                    test(other);
                }
            });
        };
        if (range.x1 < range.x0) {
            return;
        }
        if (!cells.HasOccupancy()) {
            for (int z = range.z0; z <= range.z1; ++z) {
                for (int x = range.x0; x <= range.x1; ++x) {
                    visit(x, z);
                }
            }
            return;
        }
        // Most cells around a ball are empty: the grid's row bits say which to read, without their lines.
        const std::uint64_t columns = CollisionGrid::CellBits(range.x0, range.x1);
        for (int z = range.z0; z <= range.z1; ++z) {
            for (std::uint64_t bits = cells.RowBits(z) & columns; bits != 0; bits &= bits - 1) {
                visit(std::countr_zero(bits), z);
            }
        }
    }
    // The cells of the grid that a body's bounds reach, with the grid's query margin: those of
    // QueryRange, or one more on the low side when a bound lies just below the grid, which detection may
    // visit in vain. Clamping first keeps every conversion in range, and needs no branch. The grid's
    // numbers are copied out once per detection call, to stay in registers over the bodies.
    struct BodyCells {
        double originX;
        double originZ;
        double inverseCellSize;
        double cellsX;
        double cellsZ;
        const std::uint64_t* nearListed;  // Impl::nearListed, or nullptr when it is not made
        // For an unfiled sphere whose radius is under half a cell (Placement::small): its cells lie within
        // one cell of its centre's, so when none of those lists anything (nearListed), neither do its own,
        // and NothingListed holds. False when that cannot tell: near something, or outside the grid. A
        // centre up to a cell below the grid counts in its first cell, whose neighbours hold its cells too.
        bool NothingNear(double x, double z) const {
            if (nearListed == nullptr) {
                return false;
            }
            const auto cell = [](double at, double count) {
                return static_cast<int>(std::min(std::max(-1.0, at), count)) + 1;
            };
            const int column = cell((x - originX) * inverseCellSize, cellsX);
            const int row = cell((z - originZ) * inverseCellSize, cellsZ);
            return (nearListed[static_cast<std::size_t>(row)] >> column & 1u) == 0;
        }
        CellRange operator()(double minX, double minZ, double maxX, double maxZ) const {
            const auto low = [](double cell, double count) {
                return std::max(static_cast<int>(std::min(std::max(-1.0, cell), count)), 0);
            };
            const auto high = [](double cell, double count) {
                return static_cast<int>(std::min(std::max(-1.0, cell), count - 1.0));
            };
            // As the grid's ToCellX and ToCellZ.
            const auto toCell = [&](double at, double origin) { return (at - origin) * inverseCellSize; };
            CellRange range;
            range.x0 = low(toCell(minX, originX) - CollisionGrid::kQueryMargin, cellsX);
            range.z0 = low(toCell(minZ, originZ) - CollisionGrid::kQueryMargin, cellsZ);
            range.x1 = high(toCell(maxX, originX) + CollisionGrid::kQueryMargin, cellsX);
            range.z1 = high(toCell(maxZ, originZ) + CollisionGrid::kQueryMargin, cellsZ);
            return range;
        }
    };
    BodyCells MakeBodyCells() const {
        const physics_detail::GridSettings& settings = grid.Settings();
        return {settings.originX,
                settings.originZ,
                grid.InverseCellSize(),
                static_cast<double>(settings.cellsX),
                static_cast<double>(settings.cellsZ),
                nearListed.empty() ? nullptr : nearListed.data()};
    }
    // What detection needs of a body: for a deferred sphere all from its placement (its bounds the same to
    // the bit as its hot record's once settled), so that a ball meeting nothing reads nothing else of its
    // own, not even when it passes near a block. Made for every body at every call: no member is set twice.
    struct Body {
        std::uint32_t id;
        std::uint8_t layer;
        bool filed;
        bool deferred;
        physics_detail::Bounds bounds;
    };
    Body BodyOf(std::uint32_t id) const {
        const Placement& placement = placements[id];
        if (placement.deferred) {
            const Vec3 centre(placement.pose.position);
            const Vec3 radius(static_cast<double>(placement.radius));
            return {id, placement.layer, false, true, {centre - radius, centre + radius}};
        }
        const Hot& h = hot[id];
        return {id, h.layer, h.filed, false, h.bounds};
    }
    // Fills `partners` with the colliders that the body records as overlapping it now.
    void FindPartners(const Body& body, const CellRange& range);
    // True when nothing is listed where a body on `layer`, filed or not, could find a partner: no fallback
    // listing on its layers, no other unfiled collider to meet, and only empty cells in `range` (by the
    // grid's row bits). Most balls in flight, which then cost no more than this.
    bool NothingListed(std::uint8_t layer, bool filed, const CellRange& range) const {
        if (((filed ? quietFiled : quietUnfiled) >> layer & 1u) == 0) {
            return false;
        }
        if (range.x1 < range.x0) {
            return true;
        }
        const std::uint64_t columns = CollisionGrid::CellBits(range.x0, range.x1);
        for (int z = range.z0; z <= range.z1; ++z) {
            if ((grid.RowBits(z) & columns) != 0) {
                return false;
            }
        }
        return true;
    }
    // The layers whose bodies, filed or not, meet nothing but what the grid's cells list, for the grid's row
    // bits to answer NothingListed: nothing in the fallback list on a layer they meet, and for unfiled ones
    // no unfiled layer they meet. Made at the start of each detection call, which changes none of it.
    std::uint32_t quietFiled = 0;
    std::uint32_t quietUnfiled = 0;
    // Bit x + 1 of nearListed[z + 1]: some cell of the grid within one cell of (x, z) lists something
    // (BodyCells' NothingNear), for x and z from -1 to the grid's count, with the cells around the grid
    // counted as listing something. Made with the quiet layers, for grids of up to 62 cells across.
    std::vector<std::uint64_t> nearListed;
    void NoteNearListed() {
        nearListed.clear();
        const int cellsX = grid.Settings().cellsX;
        const int cellsZ = grid.Settings().cellsZ;
        if (cellsX > 62) {
            return;
        }
        const std::uint64_t outside = std::uint64_t{1} | std::uint64_t{1} << (cellsX + 1);
        nearListed.assign(static_cast<std::size_t>(cellsZ) + 2, outside);
        nearListed.front() = ~std::uint64_t{0};
        nearListed.back() = ~std::uint64_t{0};
        for (int z = 0; z < cellsZ; ++z) {
            const std::uint64_t row = grid.RowBits(z) << 1;
            const std::uint64_t spread = row | row << 1 | row >> 1;
            for (int near = z; near <= z + 2; ++near) {
                nearListed[static_cast<std::size_t>(near)] |= spread;
            }
        }
    }
    void NoteQuietLayers() {
        quietFiled = 0;
        quietUnfiled = 0;
        nearListed.clear();
        if (!grid.HasOccupancy()) {
            return;
        }
        NoteNearListed();
        for (int layer = 0; layer < 32; ++layer) {
            const std::uint32_t mask = collidesWith[layer];
            bool listed = false;
            grid.VisitFallback(mask, [&](std::uint32_t) { listed = true; });
            if (!listed) {
                quietFiled |= 1u << layer;
                quietUnfiled |= (mask & unfiledLayers) == 0 ? 1u << layer : 0u;
            }
        }
    }
    std::vector<Partner> partners;  // FindPartners' answer, kept to spare an allocation per call
};

}  // namespace volley
