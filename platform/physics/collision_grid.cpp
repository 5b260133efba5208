#include "platform/physics/collision_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/core/assert.h"

namespace volley::physics_detail {

CollisionGrid::CollisionGrid(const GridSettings& settings) : _settings(settings) {
    VOLLEY_ASSERT(settings.cellsX > 0 && settings.cellsZ > 0 && settings.cellSize > 0.0,
                  "the collision grid needs at least one cell of positive size");
    _inverseCellSize = 1.0 / settings.cellSize;
    _cells.resize(static_cast<std::size_t>(settings.cellsX) * settings.cellsZ);
}

namespace {

// Far-away (and NaN) coordinates are clamped to this many cells before conversion, which keeps it defined.
constexpr double kCellLimit = 1e9;

double ClampCell(double cell) {
    return cell >= -kCellLimit ? (cell <= kCellLimit ? cell : kCellLimit) : -kCellLimit;
}

int FloorCell(double cell) {
    return static_cast<int>(std::floor(ClampCell(cell)));
}

int CeilCell(double cell) {
    return static_cast<int>(std::ceil(ClampCell(cell)));
}

}  // namespace

CellRange CollisionGrid::FilingRange(const Bounds& bounds) const {
    const double x0 = ToCellX(bounds.min.x);
    const double x1 = ToCellX(bounds.max.x);
    const double z0 = ToCellZ(bounds.min.z);
    const double z1 = ToCellZ(bounds.max.z);
    if (!(x0 <= x1 && z0 <= z1)) {  // NaN bounds
        return CellRange{0, 0, -1, -1, true};
    }
    CellRange range;
    range.x0 = FloorCell(x0);
    range.z0 = FloorCell(z0);
    range.x1 = std::max(range.x0, CeilCell(x1) - 1);
    range.z1 = std::max(range.z0, CeilCell(z1) - 1);
    if (range.x0 < 0 || range.z0 < 0 || range.x1 >= _settings.cellsX || range.z1 >= _settings.cellsZ) {
        return CellRange{0, 0, -1, -1, true};
    }
    return range;
}

CellRange CollisionGrid::QueryRange(const Bounds& bounds) const {
    CellRange range;
    range.x0 = std::max(FloorCell(ToCellX(bounds.min.x) - kQueryMargin), 0);
    range.z0 = std::max(FloorCell(ToCellZ(bounds.min.z) - kQueryMargin), 0);
    range.x1 = std::min(FloorCell(ToCellX(bounds.max.x) + kQueryMargin), _settings.cellsX - 1);
    range.z1 = std::min(FloorCell(ToCellZ(bounds.max.z) + kQueryMargin), _settings.cellsZ - 1);
    return range;
}

void CollisionGrid::Append(std::uint32_t id, std::uint32_t cell, std::uint32_t bucket, Bucket& list) {
    Filing& filing = _places[id];
    const Place place{cell, bucket, static_cast<std::uint32_t>(list.ids.size())};
    if (filing.count < Filing::kInline) {
        filing.inlinePlaces[filing.count] = place;
    } else {
        filing.more.push_back(place);
    }
    list.refs.push_back(filing.count++);
    list.ids.push_back(id);
}

void CollisionGrid::Insert(std::uint32_t id, int layer, const CellRange& range) {
    if (id >= _places.size()) {
        _places.resize(static_cast<std::size_t>(id) + 1);
    }
    VOLLEY_ASSERT(_places[id].count == 0, "collider filed in the grid twice");
    if (range.fallback) {
        Append(id, kFallbackCell, 0, _fallback);
        return;
    }
    for (int z = range.z0; z <= range.z1; ++z) {
        for (int x = range.x0; x <= range.x1; ++x) {
            const auto cellIndex = static_cast<std::uint32_t>(z * _settings.cellsX + x);
            Cell& cell = _cells[cellIndex];
            std::size_t bucket = 0;
            while (bucket < cell.size() && cell[bucket].layer != layer) {
                ++bucket;
            }
            if (bucket == cell.size()) {
                cell.push_back(Bucket{layer, {}, {}});
            }
            Append(id, cellIndex, static_cast<std::uint32_t>(bucket), cell[bucket]);
        }
    }
}

void CollisionGrid::Remove(std::uint32_t id) {
    VOLLEY_ASSERT(id < _places.size() && _places[id].count > 0, "collider missing from the grid");
    Filing& filing = _places[id];
    for (std::uint32_t i = 0; i < filing.count; ++i) {
        const Place& place = filing[i];
        Bucket& list = ListOf(place);
        const std::size_t last = list.ids.size() - 1;
        if (place.index != last) {
            // The last listing fills the gap; its own place learns the new index.
            const std::uint32_t moved = list.ids[last];
            const std::uint32_t ref = list.refs[last];
            list.ids[place.index] = moved;
            list.refs[place.index] = ref;
            _places[moved][ref].index = place.index;
        }
        list.ids.pop_back();
        list.refs.pop_back();
    }
    filing.count = 0;
    filing.more.clear();
}

}  // namespace volley::physics_detail
