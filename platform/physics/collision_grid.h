#pragma once
// A uniform grid over the x-z plane that keeps the physics world's queries local. Each collider is listed
// in the cells its bounds cover, with its layer, so that a query skips the layers it does not ask for
// (balls on their own layer cost nothing to the wall and block tests). A collider whose bounds reach
// outside the grid is kept in one fallback list that every query visits instead. Internal to the world.
//
// Filing is tight and queries are loose: a collider is filed in the cells its bounds overlap with some
// area, so a block that exactly fills a cell is listed in that cell alone, not in the neighbours its edges
// touch; a query visits the cells its bounds touch plus a hair, so it still meets everything that touches
// it at a cell edge. Any pair of touching bounds then shares a cell visited by the query.
//
// A cell is one cache line holding its first listings inline, with a mask of the layers listed there, so
// that a query over a few cells costs a few memory reads; a crowded cell spills over into a list of its
// own. Every listing remembers where it sits, so removing a collider costs the number of its cells (plus,
// per cell, a look through the places of the listing moved into the gap). The order of the ids inside a
// cell is unspecified; the world's queries never depend on it.
#include <algorithm>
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
    // How far a query reaches past its bounds, in cells: far above the rounding of cell coordinates.
    static constexpr double kQueryMargin = 1e-9;
    // Ids are slot indices below this; the listing keeps the layer in the bits above.
    static constexpr std::uint32_t kMaxIds = 1u << 27;

    explicit CollisionGrid(const GridSettings& settings);

    const GridSettings& Settings() const { return _settings; }
    // The cells to file a collider in: those whose interior its bounds overlap (or the one cell holding a
    // flat side on a cell edge); the fallback list when that reaches outside the grid.
    CellRange FilingRange(const Bounds& bounds) const;
    // The cells a query over `bounds` visits, clamped to the grid (empty when wholly outside); never the
    // fallback list, which queries visit anyway.
    CellRange QueryRange(const Bounds& bounds) const {
        CellRange range;
        range.x0 = std::max(ClampedCell(ToCellX(bounds.min.x) - kQueryMargin, _settings.cellsX), 0);
        range.z0 = std::max(ClampedCell(ToCellZ(bounds.min.z) - kQueryMargin, _settings.cellsZ), 0);
        range.x1 = std::min(ClampedCell(ToCellX(bounds.max.x) + kQueryMargin, _settings.cellsX),
                            _settings.cellsX - 1);
        range.z1 = std::min(ClampedCell(ToCellZ(bounds.max.z) + kQueryMargin, _settings.cellsZ),
                            _settings.cellsZ - 1);
        return range;
    }
    // Lists `id` (below kMaxIds) in the cells of `range`. An id is listed at most once at a time (Remove
    // before the next Insert).
    void Insert(std::uint32_t id, int layer, const CellRange& range);
    // Removes every listing of `id`, wherever Insert put it.
    void Remove(std::uint32_t id);

    // Calls visit(id) for each listing on a layer of `mask` in the cells [x0, x1] x [z0, z1], clamped to
    // the grid. A collider listed in several of those cells is visited once per cell.
    template <typename Visitor>
    void Visit(int x0, int z0, int x1, int z1, std::uint32_t mask, Visitor&& visit) const {
        x0 = std::max(x0, 0);
        z0 = std::max(z0, 0);
        x1 = std::min(x1, _settings.cellsX - 1);
        z1 = std::min(z1, _settings.cellsZ - 1);
        for (int z = z0; z <= z1; ++z) {
            const Cell* row = &_cells[static_cast<std::size_t>(z) * _settings.cellsX];
            for (int x = x0; x <= x1; ++x) {
                VisitListings(row[x], mask, visit);
            }
        }
    }
    // Calls visit(id) for each listing on a layer of `mask` in the cell (x, z), which must be in the grid.
    template <typename Visitor>
    void VisitCell(int x, int z, std::uint32_t mask, Visitor&& visit) const {
        VisitListings(_cells[static_cast<std::size_t>(z) * _settings.cellsX + x], mask, visit);
    }

    // Which cells list anything, as bits, for grids of at most 64 by 64 cells (HasOccupancy): bit x of
    // RowBits(z) and bit z of ColumnBits(x) are set when cell (x, z) is not empty. A cast walking a line
    // of cells reads these instead of every cell's cache line, most of which are empty.
    bool HasOccupancy() const { return _hasOccupancy; }
    std::uint64_t RowBits(int z) const { return _rowBits[static_cast<std::size_t>(z)]; }
    std::uint64_t ColumnBits(int x) const { return _columnBits[static_cast<std::size_t>(x)]; }

    // The bits of cells first to last (0 <= first <= last <= 63) of a row or column, to mask RowBits or
    // ColumnBits with.
    static std::uint64_t CellBits(int first, int last) {
        return (~std::uint64_t{0} >> (63 - last)) & (~std::uint64_t{0} << first);
    }
    // The same as bits, as arrays: a cast walking lines of cells along x reads columns, along z rows.
    const std::uint64_t* LineBits(bool alongX) const { return alongX ? _columnBits.data() : _rowBits.data(); }
    // Calls visit(id) for each listing on a layer of `mask` in the cell at `index` (z * cellsX + x).
    template <typename Visitor>
    void VisitCellAt(std::size_t index, std::uint32_t mask, Visitor&& visit) const {
        VisitListings(_cells[index], mask, visit);
    }

    // Calls visit(id) for each collider of the fallback list on a layer of `mask`.
    template <typename Visitor>
    void VisitFallback(std::uint32_t mask, Visitor&& visit) const {
        if ((_fallbackLayers & mask) == 0) {
            return;
        }
        for (const std::uint32_t listing : _fallback) {
            VisitListing(listing, mask, visit);
        }
    }

    // The cell index holding a coordinate in cell units, clamped to [-1, count]: -1 for anything below 0
    // (and NaN), count for anything at or past count. Exactly the floor wherever the result lies inside,
    // without the conversions and branches std::floor costs on the baseline instruction set.
    static int ClampedCell(double cell, int count) {
        if (!(cell >= 0.0)) {
            return -1;
        }
        return cell >= count ? count : static_cast<int>(cell);
    }
    double InverseCellSize() const { return _inverseCellSize; }
    // A world x or z in cell units (0 at the grid's low edge).
    double ToCellX(double x) const { return (x - _settings.originX) * _inverseCellSize; }
    double ToCellZ(double z) const { return (z - _settings.originZ) * _inverseCellSize; }

  private:
    static constexpr int kLayerShift = 27;
    static constexpr std::uint32_t kIdMask = kMaxIds - 1;

    // 64 bytes: the layer mask, the count, and the first kInline listings (id | layer << kLayerShift).
    struct Cell {
        static constexpr std::uint32_t kInline = 13;
        std::uint32_t layers = 0;    // bit l: some listing here is on layer l
        std::uint32_t count = 0;     // listings in all, inline first
        std::uint32_t overflow = 0;  // 1 + index in _overflow of the rest; 0 until the cell first spills
        std::uint32_t listings[kInline] = {};
    };
    static_assert(sizeof(Cell) == 64);

    template <typename Visitor>
    void VisitListings(const Cell& cell, std::uint32_t mask, Visitor& visit) const {
        if ((cell.layers & mask) == 0) {
            return;
        }
        const std::uint32_t inlineCount = std::min<std::uint32_t>(cell.count, Cell::kInline);
        for (std::uint32_t i = 0; i < inlineCount; ++i) {
            VisitListing(cell.listings[i], mask, visit);
        }
        if (cell.count > Cell::kInline) {
            for (const std::uint32_t listing : _overflow[cell.overflow - 1]) {
                VisitListing(listing, mask, visit);
            }
        }
    }
    template <typename Visitor>
    static void VisitListing(std::uint32_t listing, std::uint32_t mask, Visitor& visit) {
        if ((mask >> (listing >> kLayerShift)) & 1u) {
            visit(listing & kIdMask);
        }
    }

    // Where one listing of an id sits: a cell (or the fallback list) and the index there.
    struct Place {
        std::uint32_t cell = 0;  // kFallbackCell for the fallback list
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

    std::uint32_t& ListingAt(Cell& cell, std::uint32_t index) {
        return index < Cell::kInline ? cell.listings[index]
                                     : _overflow[cell.overflow - 1][index - Cell::kInline];
    }
    void Append(std::uint32_t id, int layer, std::uint32_t cellIndex);
    // The place of `id` that points at index `from` of `cell` now points at `to`.
    void Relocate(std::uint32_t id, std::uint32_t cell, std::uint32_t from, std::uint32_t to);

    GridSettings _settings;
    double _inverseCellSize = 1.0;
    std::vector<Cell> _cells;
    std::vector<std::vector<std::uint32_t>> _overflow;  // spill-over lists of crowded cells, kept for reuse
    std::vector<std::uint32_t> _fallback;               // listings of the colliders reaching outside the grid
    std::uint32_t _fallbackLayers = 0;                  // bit l: some listing in _fallback is on layer l
    std::vector<Filing> _places;                        // per id; emptied, not freed, on removal
    bool _hasOccupancy = false;
    std::vector<std::uint64_t> _rowBits;     // per z: bit x set when cell (x, z) is not empty
    std::vector<std::uint64_t> _columnBits;  // per x: bit z set when cell (x, z) is not empty
};

}  // namespace volley::physics_detail
