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
constexpr auto ClampedCell = CollisionGrid::ClampedCell;
using physics_detail::SweepHit;
using physics_detail::SweepResult;
using physics_detail::Vec3;
using physics_detail::WorldShape;

namespace {

// Sets of slots kept a bit per slot: bit id % 64 of word id / 64.
std::uint64_t SlotBit(std::uint32_t id) {
    return std::uint64_t{1} << (id % 64);
}
void AddSlot(std::vector<std::uint64_t>& set, std::uint32_t id) {
    set[id / 64] |= SlotBit(id);
}
void RemoveSlot(std::vector<std::uint64_t>& set, std::uint32_t id) {
    set[id / 64] &= ~SlotBit(id);
}
bool HasSlot(const std::vector<std::uint64_t>& set, std::uint32_t id) {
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
bool ShouldFile(const ColliderDesc& desc) {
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
void SortByKey(std::vector<Pair>& pairs, std::vector<Pair>& spare, int keyBits) {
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
        impl.placements.emplace_back();
        impl.hot.emplace_back();
        impl.shapes.emplace_back();
        impl.contactSets.emplace_back();
        impl.owners.emplace_back();
        impl.stamps.push_back(0);
        impl.bodies.resize((impl.slots.size() + 63) / 64);
        impl.leftBodies.resize(impl.bodies.size());
        impl.holding.resize(impl.bodies.size());
        impl.stale.resize(impl.bodies.size());
    }
    Collider& collider = impl.slots[id];
    Placement& placement = impl.placements[id];
    collider.desc = desc;
    placement.pose = desc.pose;
    impl.owners[id] = {desc.user, placement.generation};
    placement.alive = true;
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
    _impl->Unfile(id);
    placement.alive = false;
    collider->desc.user = nullptr;
    _impl->RefreshFlags(id);
    if (++placement.generation == 0) {
        placement.generation = 1;
    }
    _impl->owners[id] = {nullptr, placement.generation};
    _impl->freeSlots.push_back(id);
    --_impl->count;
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
    physics_detail::SweepPath path;
    if (!(maxDistance >= 0.0f) ||
        !physics_detail::MakeCastPath(Vec3(origin), Vec3(direction), radius, path)) {
        return false;
    }
    const Vec3& o = path.origin;
    const Vec3& d = path.direction;
    const std::uint32_t mask = filter.layerMask.value;

    bool found = false;
    double reach = maxDistance;
    std::uint64_t bestSerial = 0;
    std::uint32_t bestId = 0;
    // The best hit so far and the next sweep's, swapped when the sweep wins; each is filled whole by a
    // sweep that hits, and only read after that.
    SweepHit hits[2];
    int bestHit = 0;
    const std::uint32_t query = NextStamp();
    // A collider met for the first time in this cast. Out of line: the walk keeps its values in registers
    // across the listings it has met before, and only a fresh one costs the call.
    const auto testFresh = [&](std::uint32_t id) __attribute__((noinline)) {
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
    const auto test = [&](std::uint32_t id) {
        if (stamps[id] != query) {
            testFresh(id);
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
            // The times the disc enters and leaves a line, and its side coordinate then, are stepped from
            // line to line instead of being worked out afresh. The steps round a little differently from
            // the products, by some 1e-13 cells over a whole grid; the query margin in r (1e-9 cells)
            // covers that many times over, so every line and cell the disc really reaches is still
            // visited, and a line is left out only when nothing in it can be met before the best hit.
            const double line = ka;
            const double stepT = step * inverseDa;  // > 0: the times grow along the walk
            const double stepB = stepT * db;
            double first = ((up ? line - r : line + 1.0 + r) - pa) * inverseDa;
            double last = ((up ? line + 1.0 + r : line - r) - pa) * inverseDa;
            double bFirst = pb + first * db;
            double bLast = pb + last * db;
            for (; ka >= 0 && ka < na;
                 ka += step, first += stepT, last += stepT, bFirst += stepB, bLast += stepB) {
                if (first > reach) {
                    break;
                }
                if (last < 0.0) {
                    continue;  // behind the origin
                }
                // The disc is in the line from max(first, 0) to min(last, reach).
                const double bAtEnter = first > 0.0 ? bFirst : pb;
                const double bAtExit = last < reach ? bLast : pb + reach * db;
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
        const auto visitCells = [&](int ka, std::uint64_t bits) {
            const std::size_t lineStart = static_cast<std::size_t>(ka) * strideA;
            for (; bits != 0; bits &= bits - 1) {
                grid.VisitCellAt(lineStart + static_cast<std::size_t>(std::countr_zero(bits)) * strideB, mask,
                                 test);
            }
        };
        const double cellsB = nb;
        walk([&](int ka, double b0, double b1) __attribute__((always_inline)) {
            // The cells from the one holding b0 to the one holding b1, as ClampedCell would clamp them, with
            // the clamps done on the doubles: nothing when the span ends before the first cell (or b1 is
            // NaN) or starts past the last; a b0 below 0 (or NaN) starts at the first cell, and a b1 past
            // 63 ends at bit 63 (the bits from nb up are clear). b0 <= b1, so kb0 <= kb1.
            if (!(b1 >= 0.0) || b0 >= cellsB) {
                return;
            }
            const int kb0 = static_cast<int>(b0 > 0.0 ? b0 : 0.0);
            const int kb1 = static_cast<int>(b1 < 63.0 ? b1 : 63.0);
            const std::uint64_t bits = lines[ka] & CollisionGrid::CellBits(kb0, kb1);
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
    _impl->SettleFor(filter.layerMask.value);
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
    _impl->SettleFor(filter.layerMask.value);
    return radius >= 0.0f && _impl->Cast(origin, radius, direction, maxDistance, filter, hit);
}

void PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<ColliderHandle>& results,
                                 const QueryFilter& filter) const {
    results.clear();
    if (!(radius >= 0.0f)) {
        return;
    }
    _impl->SettleFor(filter.layerMask.value);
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
        if (set.count == 0 || !placements[id].alive) {
            continue;
        }
        const auto add = [&](Partner partner) {
            if (placements[partner.id].alive && placements[partner.id].generation == partner.generation) {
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

void PhysicsWorld::Impl::FindPartners(const Body& body, const CellRange& range) {
    const std::uint32_t id = body.id;
    const std::uint32_t mask = collidesWith[body.layer];
    // A deferred sphere's test is the one Overlaps makes for a sphere, from the placement's centre.
    const Vec3 centre(placements[id].pose.position);
    const double radius = placements[id].radius;
    partners.clear();
    // Whether `other` can overlap the body, from the hot records alone.
    const auto near = [&](std::uint32_t other) {
        const Hot& collider = hot[other];
        if (other == id || !collider.enabled || ((mask >> collider.layer) & 1u) == 0) {
            return false;
        }
        if (collider.filed == body.filed && collider.rigid && collider.serial < hot[id].serial) {
            return false;  // the older one records the pair
        }
        return !BoundsApart(body.bounds, collider.bounds);
    };
    const auto test = [&](std::uint32_t other) {
        const WorldShape& shape = shapes[other];
        if (body.deferred ? !shape.refused && physics_detail::OverlapsSphere(shape, centre, radius)
                          : physics_detail::Overlaps(shapes[id], shape)) {
            partners.push_back({other, owners[other].generation});
        }
    };
    const auto fallback = [&](std::uint32_t other) {
        if (near(other)) {
            test(other);
        }
    };
    grid.VisitFallback(mask, fallback);
    VisitOnce(grid, range, mask, near, test);
    if (!body.filed && (mask & unfiledLayers) != 0) {
        scratch.VisitFallback(mask, fallback);
        VisitOnce(scratch, range, mask, near, test);
    }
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
    impl.ForgetLeftBodies();
    bool unfiledMeet = false;
    for (std::uint32_t layers = impl.unfiledLayers; layers != 0; layers &= layers - 1) {
        unfiledMeet = unfiledMeet || (impl.collidesWith[std::countr_zero(layers)] & impl.unfiledLayers) != 0;
    }
    std::vector<std::uint32_t> scratchFiled;
    if (unfiledMeet) {
        impl.SettleFor(impl.unfiledLayers);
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
    // Serials below 2^32 pack into one sort key: b in the low `serialBits`, a above.
    const int serialBits = std::bit_width(impl.nextSerial);
    const bool packedKeys = serialBits <= 32;
    impl.NoteQuietLayers();
    const Impl::BodyCells cells = impl.MakeBodyCells();
    // First the bodies that may meet something, in slot order. Most balls fly in open space, and which of
    // them do is as good as random from one to the next: a branch on it would be mispredicted about as
    // often as not, so the test only decides whether the next id overwrites this one. Only the body at
    // hand changes its own bit of `holding`, so a bit read here is the one its turn below would read.
    std::vector<std::uint32_t>& due = impl.dueBodies;
    due.resize(impl.bodies.size() * 64);
    std::size_t dueCount = 0;
    for (std::size_t word = 0; word < impl.bodies.size(); ++word) {
        const std::uint64_t holdingBits = impl.holding[word];
        for (std::uint64_t bits = impl.bodies[word]; bits != 0; bits &= bits - 1) {
            const auto id = static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits));
            const Placement& placement = impl.placements[id];
            const bool holding = (holdingBits & bits & (0 - bits)) != 0;
            const bool alone = !holding & placement.deferred & placement.small &
                               ((impl.quietUnfiled >> placement.layer & 1u) != 0) &
                               cells.NothingNear(placement.pose.position.x, placement.pose.position.z);
            due[dueCount] = id;
            dueCount += alone ? 0 : 1;
        }
    }
    // Their cells, straight from their records without making the whole Body, and then each of them in
    // groups of one shape of range (a cell, two side by side, two above each other, four, any other) and,
    // within a group, by the range's first row: the loops over a range's rows and columns then run as
    // often from one body to the next, and the bodies after one another meet the same colliders. No body's
    // search reads what another's writes, so their order changes no set, and the events are sorted below.
    std::vector<Impl::Search>& searches = impl.searches;
    searches.resize(dueCount);
    const int rows = impl.grid.Settings().cellsZ + 1;  // a range's first row is 0 to cellsZ
    std::vector<std::uint32_t>& groups = impl.searchGroups;
    groups.resize(dueCount);
    for (std::size_t next = 0; next < dueCount; ++next) {
        Impl::Search& search = searches[next];
        search.id = due[next];
        const Placement& placement = impl.placements[search.id];
        if (placement.deferred) {
            const double radius = placement.radius;
            const double x = placement.pose.position.x;
            const double z = placement.pose.position.z;
            search.range = cells(x - radius, z - radius, x + radius, z + radius);
            search.filed = false;
        } else {
            const Hot& h = impl.hot[search.id];
            search.range = cells(h.bounds.min.x, h.bounds.min.z, h.bounds.max.x, h.bounds.max.z);
            search.filed = h.filed;
        }
        groups[next] = static_cast<std::uint32_t>(search.Shape() * rows + search.range.z0);
    }
    std::vector<Impl::Search>& grouped = impl.groupedSearches;
    GroupByKey(searches, groups, static_cast<std::size_t>(Impl::Search::kShapes * rows), impl.searchStarts,
               grouped);
    for (const Impl::Search& search : grouped) {
        const std::uint32_t id = search.id;
        const Placement& placement = impl.placements[id];
        const bool holding = (impl.holding[id / 64] >> (id % 64) & 1u) != 0;
        const bool filed = search.filed;
        const CellRange& range = search.range;
        if (!holding && impl.NothingListed(placement.layer, filed, range)) {
            continue;
        }
        impl.FindPartners(impl.BodyOf(id), range);
        if (impl.partners.empty()) {
            if (holding) {
                impl.EmptySet(id);
            }
            continue;
        }
        ContactSet& set = impl.contactSets[id];
        const std::uint32_t held = set.count;
        // The set needs no rewrite when it held exactly these partners (most steps of a ball resting
        // against a block).
        bool same = !lookUpAll && impl.partners.size() == held;
        const std::uint64_t serial = set.serial;
        for (const Impl::Partner partner : impl.partners) {
            const std::uint64_t otherSerial = impl.hot[partner.id].serial;
            const std::uint64_t a = std::min(serial, otherSerial);
            const std::uint64_t b = std::max(serial, otherSerial);
            const bool old = lookUpAll ? std::binary_search(previousPairs.begin(), previousPairs.end(),
                                                            std::make_pair(a, b))
                                       : held != 0 && impl.SetHolds(set, partner);
            if (!old) {
                same = false;
                const std::uint64_t key = packedKeys ? a << serialBits | b : 0;
                impl.started.push_back(a == serial ? Pair{key, id, partner.id} : Pair{key, partner.id, id});
            }
        }
        if (!same) {
            impl.StoreSet(id, impl.partners);
        }
    }
    for (const std::uint32_t id : scratchFiled) {
        impl.scratch.Remove(id);
    }
    if (packedKeys) {
        SortByKey(impl.started, impl.sortSpace, 2 * serialBits);
    } else {
        const auto serials = [&](const Pair& pair) {
            return std::make_pair(impl.hot[pair.idA].serial, impl.hot[pair.idB].serial);
        };
        std::sort(impl.started.begin(), impl.started.end(),
                  [&](const Pair& x, const Pair& y) { return serials(x) < serials(y); });
    }
    for (const Pair& pair : impl.started) {
        ContactEvent event;
        event.kind = impl.placements[pair.idA].trigger || impl.placements[pair.idB].trigger
                         ? ContactKind::TriggerEnter
                         : ContactKind::ContactStart;
        const Impl::Owner& a = impl.owners[pair.idA];
        const Impl::Owner& b = impl.owners[pair.idB];
        event.a = {pair.idA + 1, a.generation};
        event.b = {pair.idB + 1, b.generation};
        event.userA = a.user;
        event.userB = b.user;
        events.push_back(event);
    }
}

}  // namespace volley
