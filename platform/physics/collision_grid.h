#pragma once
// A uniform grid over the x-z plane that keeps the physics world's queries local. Each collider is listed
// in every cell its bounds touch, grouped by layer inside a cell so that a query skips whole layers
// (balls on their own layer cost nothing to the wall and block tests). A collider whose bounds reach
// outside the grid is kept in one fallback list that every query visits instead. Internal to the world.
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
    struct Bucket {
        int layer = 0;
        std::vector<std::uint32_t> ids;
    };
    using Cell = std::vector<Bucket>;

    explicit CollisionGrid(const GridSettings& settings);

    const GridSettings& Settings() const { return _settings; }
    CellRange RangeFor(const Bounds& bounds) const;
    void Insert(std::uint32_t id, int layer, const CellRange& range);
    void Remove(std::uint32_t id, int layer, const CellRange& range);

    const Cell& CellAt(int x, int z) const {
        return _cells[static_cast<std::size_t>(z) * _settings.cellsX + x];
    }
    const std::vector<std::uint32_t>& Fallback() const { return _fallback; }

    int CellX(double x) const;  // unclamped cell index of a world x
    int CellZ(double z) const;

  private:
    Cell& MutableCell(int x, int z) { return _cells[static_cast<std::size_t>(z) * _settings.cellsX + x]; }

    GridSettings _settings;
    std::vector<Cell> _cells;
    std::vector<std::uint32_t> _fallback;
};

}  // namespace volley::physics_detail
