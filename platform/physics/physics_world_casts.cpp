#include "platform/physics/physics_world_impl.h"

namespace volley {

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

}  // namespace volley
