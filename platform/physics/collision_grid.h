#pragma once
// A uniform grid over the x-z plane that keeps the physics world's queries local. Each collider is listed
// in the cells its bounds cover, grouped by layer inside a cell so that a query skips whole layers
// (balls on their own layer cost nothing to the wall and block tests). A collider whose bounds reach
// outside the grid is kept in one fallback list that every query visits instead. Internal to the world.
//
// Filing is tight and queries are loose: a collider is filed in the cells its bounds overlap with some
// area, so a block that exactly fills a cell is listed in that cell alone, not in the neighbours its edges
// touch; a query visits the cells its bounds touch plus a hair, so it still meets everything that touches
// it at a cell edge. Any pair of touching bounds then shares a cell visited by the query.
//
// Every listing remembers where it sits, so removing a collider costs the number of its cells, however
// full they are. The order of the ids inside a list is unspecified (removal moves the last one into the
// gap); the world's queries never depend on it.
#include <cstdint>
#include <vector>

#include "platform/physics/shape_geometry.h"

namespace volley::physics_detail {

struct GridSettings {
    double originX = -16.5;  // world x of the first cell's low edge
    double originZ = -16.5;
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

    // How far a query reaches past its bounds, in cells: far above the rounding of cell coordinates.
    static constexpr double kQueryMargin = 1e-9;

    const GridSettings& Settings() const { return _settings; }
    // The cells to file a collider in: those whose interior its bounds overlap (or the one cell holding a
    // flat side on a cell edge); the fallback list when that reaches outside the grid.
    CellRange FilingRange(const Bounds& bounds) const;
    // The cells a query over `bounds` visits, clamped to the grid (empty when wholly outside); never the
    // fallback list, which queries visit anyway.
    CellRange QueryRange(const Bounds& bounds) const;
    // Lists `id` in the cells of `range`. An id is listed at most once at a time (Remove before the next
    // Insert).
    void Insert(std::uint32_t id, int layer, const CellRange& range);
    // Removes every listing of `id`, wherever Insert put it.
    void Remove(std::uint32_t id);

    const Cell& CellAt(int x, int z) const {
        return _cells[static_cast<std::size_t>(z) * _settings.cellsX + x];
    }
    const std::vector<std::uint32_t>& Fallback() const { return _fallback.ids; }

    // A world x or z in cell units (0 at the grid's low edge).
    double ToCellX(double x) const { return (x - _settings.originX) * _inverseCellSize; }
    double ToCellZ(double z) const { return (z - _settings.originZ) * _inverseCellSize; }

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
    double _inverseCellSize = 1.0;
    std::vector<Cell> _cells;
    Bucket _fallback;
    std::vector<Filing> _places;  // per id; emptied, not freed, on removal
};

}  // namespace volley::physics_detail
