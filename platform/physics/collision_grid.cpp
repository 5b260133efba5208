/*
 * Files colliders under the grid cells their bounds cover and takes them out again. A range from
 * FilingRange goes to Insert, which appends one listing per cell, and Remove later works from the
 * places recorded then, without needing the bounds again. Listings and places point at each other,
 * so a listing that moves must have its place corrected in the same step. Layer masks and
 * occupancy bits are derived from the listings and change along with them.
 */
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
    // One 64-bit word holds a whole row or column, so a longer side rules the bits out. The
    // default 48 by 64 grid just fits.
    _hasOccupancy = settings.cellsX <= 64 && settings.cellsZ <= 64;
    if (_hasOccupancy) {
        _rowBits.assign(static_cast<std::size_t>(settings.cellsZ), 0);
        _columnBits.assign(static_cast<std::size_t>(settings.cellsX), 0);
    }
}

namespace {

// Far-away (and NaN) coordinates are clamped to this many cells before conversion, which keeps it defined.
constexpr double kCellLimit = 1e9;

double ClampCell(double cell) {
    // A NaN fails the first comparison and becomes the lower limit, so the conversion to int gets
    // a number in range.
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
    // An upper bound on a cell edge doesn't claim the next cell: 3.0 to 4.0 gives floor 3 and ceil
    // 4 - 1 = 3, one cell. A flat side at 5.0 gives 5 and 4, and the max keeps it in cell 5
    // instead of leaving the range empty.
    range.x1 = std::max(range.x0, CeilCell(x1) - 1);
    range.z1 = std::max(range.z0, CeilCell(z1) - 1);
    // Reaching out by a single cell sends the whole collider to the fallback list; it isn't
    // clipped and filed in part.
    if (range.x0 < 0 || range.z0 < 0 || range.x1 >= _settings.cellsX || range.z1 >= _settings.cellsZ) {
        return CellRange{0, 0, -1, -1, true};
    }
    return range;
}

void CollisionGrid::Append(std::uint32_t id, int layer, std::uint32_t cellIndex) {
    Filing& filing = _places[id];
    std::uint32_t index = 0;
    // Id and layer share one word: id 5 on layer 2 becomes 5 + 2 * 2^27 = 268435461. An id of
    // kMaxIds or more would spill into the layer bits, which is why Insert asserts the limit.
    const std::uint32_t listing = id | (static_cast<std::uint32_t>(layer) << kLayerShift);
    if (cellIndex == kFallbackCell) {
        index = static_cast<std::uint32_t>(_fallback.size());
        _fallback.push_back(listing);
        _fallbackLayers |= 1u << layer;
    } else {
        Cell& cell = _cells[cellIndex];
        index = cell.count++;
        // The bits change only when a cell goes from empty to occupied here, or back to empty in
        // Remove.
        if (index == 0 && _hasOccupancy) {
            const std::uint32_t x = cellIndex % static_cast<std::uint32_t>(_settings.cellsX);
            const std::uint32_t z = cellIndex / static_cast<std::uint32_t>(_settings.cellsX);
            _rowBits[z] |= std::uint64_t{1} << x;
            _columnBits[x] |= std::uint64_t{1} << z;
        }
        if (index < Cell::kInline) {
            cell.listings[index] = listing;
        } else {
            // The cell keeps a number rather than a pointer, as growing _overflow may move its
            // lists. It is one-based so that 0 can mean no list yet; once given, the list stays
            // with the cell even when emptied.
            if (cell.overflow == 0) {
                _overflow.emplace_back();
                cell.overflow = static_cast<std::uint32_t>(_overflow.size());
            }
            _overflow[cell.overflow - 1].push_back(listing);
        }
        cell.layers |= 1u << layer;
    }
    const Place place{cellIndex, index};
    if (filing.count < Filing::kInline) {
        filing.inlinePlaces[filing.count] = place;
    } else {
        filing.more.push_back(place);
    }
    ++filing.count;
}

void CollisionGrid::Insert(std::uint32_t id, int layer, const CellRange& range) {
    VOLLEY_ASSERT(id < kMaxIds, "too many colliders for the collision grid");
    if (id >= _places.size()) {
        _places.resize(static_cast<std::size_t>(id) + 1);
    }
    // A second filing would mix two sets of places under one id, so a collider that moves to other
    // cells has to be removed first.
    VOLLEY_ASSERT(_places[id].count == 0, "collider filed in the grid twice");
    if (range.fallback) {
        Append(id, layer, kFallbackCell);
        return;
    }
    for (int z = range.z0; z <= range.z1; ++z) {
        for (int x = range.x0; x <= range.x1; ++x) {
            Append(id, layer, static_cast<std::uint32_t>(z * _settings.cellsX + x));
        }
    }
}

void CollisionGrid::Relocate(std::uint32_t id, std::uint32_t cell, std::uint32_t from, std::uint32_t to) {
    Filing& filing = _places[id];
    for (std::uint32_t i = 0; i < filing.count; ++i) {
        Place& place = filing[i];
        // Cell and index must both match, since an id filed in several cells may sit at the same
        // index in more than one.
        if (place.cell == cell && place.index == from) {
            place.index = to;
            return;
        }
    }
    VOLLEY_ASSERT(false, "collision grid listing without its place");
}

void CollisionGrid::Remove(std::uint32_t id) {
    VOLLEY_ASSERT(id < _places.size() && _places[id].count > 0, "collider missing from the grid");
    Filing& filing = _places[id];
    for (std::uint32_t i = 0; i < filing.count; ++i) {
        const Place place = filing[i];
        if (place.cell == kFallbackCell) {
            const auto last = static_cast<std::uint32_t>(_fallback.size() - 1);
            if (place.index != last) {  // the last listing fills the gap
                const std::uint32_t moved = _fallback[last];
                _fallback[place.index] = moved;
                Relocate(moved & kIdMask, kFallbackCell, last, place.index);
            }
            _fallback.pop_back();
            _fallbackLayers = 0;
            for (const std::uint32_t listing : _fallback) {
                _fallbackLayers |= 1u << (listing >> kLayerShift);
            }
            continue;
        }
        Cell& cell = _cells[place.cell];
        const std::uint32_t last = cell.count - 1;
        if (place.index != last) {
            // The last listing fills the gap, and its owner's place must follow before that slot
            // is dropped. With 15 listings, removing index 3 copies index 14, overflow entry 1,
            // into inline slot 3, and then the overflow list is popped.
            const std::uint32_t moved = ListingAt(cell, last);
            ListingAt(cell, place.index) = moved;
            Relocate(moved & kIdMask, place.cell, last, place.index);
        }
        // An inline slot needs no clearing: lowering the count is enough to put it out of use.
        if (last >= Cell::kInline) {
            _overflow[cell.overflow - 1].pop_back();
        }
        cell.count = last;
        if (last == 0 && _hasOccupancy) {
            const std::uint32_t x = place.cell % static_cast<std::uint32_t>(_settings.cellsX);
            const std::uint32_t z = place.cell / static_cast<std::uint32_t>(_settings.cellsX);
            _rowBits[z] &= ~(std::uint64_t{1} << x);
            _columnBits[x] &= ~(std::uint64_t{1} << z);
        }
        // The layer mask is rebuilt from what is left, so it never asks a query to look in vain.
        cell.layers = 0;
        for (std::uint32_t k = 0; k < cell.count; ++k) {
            cell.layers |= 1u << (ListingAt(cell, k) >> kLayerShift);
        }
    }
    // A zero count lets the id be inserted again; the cleared vector keeps its memory for that.
    filing.count = 0;
    filing.more.clear();
}

}  // namespace volley::physics_detail
