#include "platform/physics/collision_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/core/assert.h"

namespace volley::physics_detail {
namespace {

void EraseOne(std::vector<std::uint32_t>& ids, std::uint32_t id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    VOLLEY_ASSERT(found != ids.end(), "collider missing from the grid cell it was filed in");
    *found = ids.back();
    ids.pop_back();
}

}  // namespace

CollisionGrid::CollisionGrid(const GridSettings& settings) : _settings(settings) {
    VOLLEY_ASSERT(settings.cellsX > 0 && settings.cellsZ > 0 && settings.cellSize > 0.0,
                  "the collision grid needs at least one cell of positive size");
    _cells.resize(static_cast<std::size_t>(settings.cellsX) * settings.cellsZ);
}

int CollisionGrid::CellX(double x) const {
    return static_cast<int>(std::floor((x - _settings.originX) / _settings.cellSize));
}

int CollisionGrid::CellZ(double z) const {
    return static_cast<int>(std::floor((z - _settings.originZ) / _settings.cellSize));
}

CellRange CollisionGrid::RangeFor(const Bounds& bounds) const {
    CellRange range;
    const double limit = 1e6;  // keeps the float-to-int conversion defined for far-away colliders
    if (!(std::abs(bounds.min.x) < limit && std::abs(bounds.max.x) < limit &&
          std::abs(bounds.min.z) < limit && std::abs(bounds.max.z) < limit)) {
        range.fallback = true;
        return range;
    }
    range.x0 = CellX(bounds.min.x);
    range.x1 = CellX(bounds.max.x);
    range.z0 = CellZ(bounds.min.z);
    range.z1 = CellZ(bounds.max.z);
    range.fallback =
        range.x0 < 0 || range.z0 < 0 || range.x1 >= _settings.cellsX || range.z1 >= _settings.cellsZ;
    if (range.fallback) {
        range = CellRange{0, 0, -1, -1, true};
    }
    return range;
}

void CollisionGrid::Insert(std::uint32_t id, int layer, const CellRange& range) {
    if (range.fallback) {
        _fallback.push_back(id);
        return;
    }
    for (int z = range.z0; z <= range.z1; ++z) {
        for (int x = range.x0; x <= range.x1; ++x) {
            Cell& cell = MutableCell(x, z);
            auto bucket =
                std::find_if(cell.begin(), cell.end(), [&](const Bucket& b) { return b.layer == layer; });
            if (bucket == cell.end()) {
                cell.push_back(Bucket{layer, {}});
                bucket = cell.end() - 1;
            }
            bucket->ids.push_back(id);
        }
    }
}

void CollisionGrid::Remove(std::uint32_t id, int layer, const CellRange& range) {
    if (range.fallback) {
        EraseOne(_fallback, id);
        return;
    }
    for (int z = range.z0; z <= range.z1; ++z) {
        for (int x = range.x0; x <= range.x1; ++x) {
            Cell& cell = MutableCell(x, z);
            const auto bucket =
                std::find_if(cell.begin(), cell.end(), [&](const Bucket& b) { return b.layer == layer; });
            VOLLEY_ASSERT(bucket != cell.end(), "collider layer missing from its grid cell");
            EraseOne(bucket->ids, id);
        }
    }
}

}  // namespace volley::physics_detail
