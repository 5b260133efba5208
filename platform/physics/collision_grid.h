#pragma once
// A uniform grid over the x-z plane that keeps the physics world's queries local. Each collider is listed
// in every cell its bounds touch, grouped by layer inside a cell so that a query skips whole layers
// (balls on their own layer cost nothing to the wall and block tests). A collider whose bounds reach
// outside the grid is kept in one fallback list that every query visits instead. Internal to the world.
//
// Every listing remembers where it sits, so removing a collider costs the number of its cells, however
// full they are. The order of the ids inside a list is unspecified (removal moves the last one into the
// gap); the world's queries never depend on it.
#include <cstdint>
#include <vector>

#include "platform/physics/shape_geometry.h"

namespace volley::physics_detail {

struct GridSettings {
    double originX = -16.0;  // world x of the first cell's low edge
    double originZ = -16.0;
    int cellsX = 48;
    int cellsZ = 64;
    double cellSize = 1.0;
};

// The cells a collider is listed in: [x0, x1] x [z0, z1], or the fallback list.
struct CellRange {
    int x0 = 0;
    int z0 = 0;
    int x1 = -1;
    int z1 = -1;
    bool fallback = false;
    bool operator==(const CellRange&) const = default;
};

class CollisionGrid {
  public:
    // The ids of one layer in one cell. refs[i] is the index of the listing in ids[i]'s own list of
    // places, kept beside the ids so that the queries walk a dense array of ids.
    struct Bucket {
        int layer = 0;
        std::vector<std::uint32_t> ids;
        std::vector<std::uint32_t> refs;
    };
    using Cell = std::vector<Bucket>;

    explicit CollisionGrid(const GridSettings& settings);

    const GridSettings& Settings() const { return _settings; }
    CellRange RangeFor(const Bounds& bounds) const;
    // Lists `id` in the cells of `range`. An id is listed at most once at a time (Remove before the next
    // Insert).
    void Insert(std::uint32_t id, int layer, const CellRange& range);
    // Removes every listing of `id`, wherever Insert put it.
    void Remove(std::uint32_t id);

    const Cell& CellAt(int x, int z) const {
        return _cells[static_cast<std::size_t>(z) * _settings.cellsX + x];
    }
    const std::vector<std::uint32_t>& Fallback() const { return _fallback.ids; }

    int CellX(double x) const;  // unclamped cell index of a world x
    int CellZ(double z) const;

  private:
    // Where one listing of an id sits: a bucket of a cell (or the fallback list) and the index there.
    struct Place {
        std::uint32_t cell = 0;  // kFallbackCell for the fallback list
        std::uint32_t bucket = 0;
        std::uint32_t index = 0;
    };
    static constexpr std::uint32_t kFallbackCell = 0xFFFFFFFFu;
    // The places of one id: a ball touches at most four cells, kept inline; larger colliders spill over.
    struct Filing {
        static constexpr std::uint32_t kInline = 4;
        std::uint32_t count = 0;
        Place inlinePlaces[kInline];
        std::vector<Place> more;
        Place& operator[](std::uint32_t i) { return i < kInline ? inlinePlaces[i] : more[i - kInline]; }
    };

    Bucket& ListOf(const Place& place) {
        return place.cell == kFallbackCell ? _fallback : _cells[place.cell][place.bucket];
    }
    void Append(std::uint32_t id, std::uint32_t cell, std::uint32_t bucket, Bucket& list);

    GridSettings _settings;
    std::vector<Cell> _cells;
    Bucket _fallback;
    std::vector<Filing> _places;  // per id; emptied, not freed, on removal
};

}  // namespace volley::physics_detail
