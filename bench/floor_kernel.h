#pragma once
// The floor for a frame of flying balls: the work the game's frame does for them, written plainly with
// nothing of the engine around it, so that the game's frame can be judged against it in the same run.
//
// The same field (four walls, 7 rows of 8 cells whose blocks stay; the bombs and pickups of every seventh
// and fifth cell are gone, as they are after the game benchmark's first second), the same balls (placed
// and shot as the game benchmark does) and the same rules: every frame a ball runs at 20 units/s towards
// its collision point; every 0.02 s step a ball within sqrt(0.5) of that point sweeps a 0.3 sphere along
// its direction, renews the point 0.005 short of the hit and reflects when it touches (within 0.01); after
// the step every ball (0.31 sphere) finds the blocks it overlaps and counts the contacts that began.
//
// Plain means: ball state as structure of arrays; a grid of 1-unit cells whose listings are widened by
// the sweep radius, so that a cast walks only the cells its centre line crosses and stops at the first
// cell that ends beyond its best hit; exact sweeps of a sphere against a box (a rounded rectangle in the
// plane, as every cast and every obstacle here is flat); a contact set of at most four blocks per ball.
// Triangles and cylinders are boxes here (FloorKernel<FloorShapes::Boxes>): a floor, not a second game.
// With FloorShapes::Field they have their own shapes, as in the game's field: the right triangle of a cell,
// turned a random quarter, and the circle of a cell, whose exact sweep and contact test run only for a
// path or a ball that reaches the cell's square.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace volley::bench {

// Every ball (px, pz) runs `reach` towards its point (cx, cz), or stops there when it is nearer: the
// per-frame move of the game's balls, plainly, in the floor kernel and the peers' cast movers alike.
inline void RunTowardsPoints(std::vector<float>& px, std::vector<float>& pz, const std::vector<float>& cx,
                             const std::vector<float>& cz, float reach) {
    const std::size_t n = px.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float ex = cx[i] - px[i];
        const float ez = cz[i] - pz[i];
        const float length = std::sqrt(ex * ex + ez * ez);
        if (length <= reach || length == 0.0f) {
            px[i] = cx[i];
            pz[i] = cz[i];
        } else {
            px[i] += ex / length * reach;
            pz[i] += ez / length * reach;
        }
    }
}

enum class FloorShapes { Boxes, Field };

// The shapes are a parameter of the type, so that the box floor's loops are exactly those of a kernel
// that knows only boxes.
template <FloorShapes kShapes = FloorShapes::Boxes>
class FloorKernel {
  public:
    static constexpr float kSpeed = 20.0f;
    static constexpr float kCastRadius = 0.3f;
    static constexpr float kBallRadius = 0.31f;
    static constexpr float kGap = 0.005f;
    static constexpr float kTouching = 0.01f;
    static constexpr float kRecastSqr = 0.5f;
    static constexpr double kStep = 0.02;

    explicit FloorKernel(int balls) {
        AddBox(-1.0f, 4.25f, 0.5f, 7.25f);  // the walls
        AddBox(8.0f, 4.25f, 0.5f, 7.25f);
        AddBox(3.5f, 11.0f, 5.0f, 0.5f);
        AddBox(3.5f, -3.0f, 5.0f, 0.5f);
        int next = 0;
        RandomGenerator turns(3);
        for (int row = 0; row < 7; ++row) {
            for (int cell = 0; cell < 8; ++cell) {
                const int kind = next++ % 7;
                if (kind != 4 && kind != 6) {  // bombs and pickups are used up
                    AddBox(static_cast<float>(cell), 4.0f + static_cast<float>(row), 0.45f, 0.45f);
                    if (kShapes == FloorShapes::Field && (kind == 1 || kind == 5)) {
                        MakeTriangle(_boxes.back(), _outlines.back(), turns.Next(4));
                    } else if (kShapes == FloorShapes::Field && kind == 2) {
                        _outlines.back().shape = Shape::Circle;
                    }
                }
            }
        }
        FileBoxes();
        RandomGenerator random(7);
        for (int i = 0; i < balls; ++i) {
            const float x = random.NextFloat(0.0f, 7.0f);
            const float z = random.NextFloat(-2.0f, 3.0f);
            const float angle = random.NextFloat(0.2f, 2.94f);
            _px.push_back(x);
            _pz.push_back(z);
            _dx.push_back(std::cos(angle));
            _dz.push_back(std::sin(angle));
            _cx.push_back(x);
            _cz.push_back(z);
            _contacts.push_back({});
            Cast(_px.size() - 1);
        }
        for (int i = 0; i < 60; ++i) {
            Frame(1.0 / 60.0);
        }
        casts = 0;
        contactStarts = 0;
        steps = 0;
    }

    void Frame(double seconds) {
        _accumulator += seconds;
        while (_accumulator + 1e-6 >= kStep) {
            _accumulator -= kStep;
            Step();
        }
        RunTowardsPoints(_px, _pz, _cx, _cz, kSpeed * static_cast<float>(seconds));
    }

    std::size_t balls() const { return _px.size(); }
    long long casts = 0;
    long long contactStarts = 0;
    long long steps = 0;

  private:
    struct Box {
        float x, z, hx, hz;
    };
    // What a floor of the field's shapes knows of an obstacle besides its box: whether it is the box, a
    // triangle within it (corners, outward side normals and side lengths) or the circle that fills it.
    enum class Shape : std::uint8_t { Box, Triangle, Circle };
    struct Outline {
        Shape shape = Shape::Box;
        std::array<float, 3> vx{}, vz{}, nx{}, nz{}, length{};
    };
    static constexpr int kCellsX = 12;  // x in [-2.5, 9.5)
    static constexpr int kCellsZ = 16;  // z in [-4.5, 11.5)
    static constexpr float kOriginX = -2.5f;
    static constexpr float kOriginZ = -4.5f;
    struct Cell {
        std::uint8_t count = 0;
        std::array<std::uint16_t, 15> boxes{};  // a middle cell lists its block and its eight neighbours
    };
    struct ContactSet {
        std::uint8_t count = 0;
        std::array<std::uint16_t, 4> boxes{};
    };

    // The right triangle of the box's cell (corners at three of the square's), turned `quarters` times.
    static void MakeTriangle(const Box& box, Outline& outline, int quarters) {
        outline.shape = Shape::Triangle;
        std::array<float, 3> lx = {-box.hx, box.hx, -box.hx};
        std::array<float, 3> lz = {-box.hz, -box.hz, box.hz};
        for (int i = 0; i < 3; ++i) {
            for (int q = 0; q < quarters; ++q) {
                lx[i] = std::exchange(lz[i], -lx[i]);
            }
            outline.vx[i] = box.x + lx[i];
            outline.vz[i] = box.z + lz[i];
        }
        const float cx = (outline.vx[0] + outline.vx[1] + outline.vx[2]) / 3.0f;
        const float cz = (outline.vz[0] + outline.vz[1] + outline.vz[2]) / 3.0f;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const float ex = outline.vx[j] - outline.vx[i];
            const float ez = outline.vz[j] - outline.vz[i];
            outline.length[i] = std::sqrt(ex * ex + ez * ez);
            // Perpendicular to the side, turned away from the middle.
            const float sign = ez * (outline.vx[i] - cx) - ex * (outline.vz[i] - cz) >= 0.0f ? 1.0f : -1.0f;
            outline.nx[i] = sign * ez / outline.length[i];
            outline.nz[i] = -sign * ex / outline.length[i];
        }
    }

    // The squared distance from (px, pz) to the box's square, which holds its shape.
    static float SquareDistanceSquared(const Box& box, float px, float pz) {
        const float lx = px - box.x;
        const float lz = pz - box.z;
        const float ex = lx - std::clamp(lx, -box.hx, box.hx);
        const float ez = lz - std::clamp(lz, -box.hz, box.hz);
        return ex * ex + ez * ez;
    }

    // The squared distance from (px, pz) to a triangle or circle (0 inside).
    static float ShapeDistanceSquared(const Box& box, const Outline& outline, float px, float pz) {
        if (outline.shape == Shape::Circle) {
            const float dx = px - box.x;
            const float dz = pz - box.z;
            const float outside = std::max(0.0f, std::sqrt(dx * dx + dz * dz) - box.hx);
            return outside * outside;
        }
        bool inside = true;
        float nearest = 1e30f;
        for (int i = 0; i < 3; ++i) {
            inside =
                inside && outline.nx[i] * (px - outline.vx[i]) + outline.nz[i] * (pz - outline.vz[i]) <= 0.0f;
            const int j = (i + 1) % 3;
            const float ex = outline.vx[j] - outline.vx[i];
            const float ez = outline.vz[j] - outline.vz[i];
            const float along = std::clamp(((px - outline.vx[i]) * ex + (pz - outline.vz[i]) * ez) /
                                               (outline.length[i] * outline.length[i]),
                                           0.0f, 1.0f);
            const float qx = outline.vx[i] + ex * along - px;
            const float qz = outline.vz[i] + ez * along - pz;
            nearest = std::min(nearest, qx * qx + qz * qz);
        }
        return inside ? 0.0f : nearest;
    }

    // Distance along the unit direction at which a sphere of radius r from (px, pz), relative to a point,
    // first touches that point pushed out to radius rho; negative for a miss.
    static float SweepPoint(float px, float pz, float dx, float dz, float rho, float& nx, float& nz) {
        const float b = px * dx + pz * dz;
        const float disc = b * b - (px * px + pz * pz - rho * rho);
        if (b >= 0.0f || disc < 0.0f) {
            return -1.0f;
        }
        const float t = std::max(0.0f, -b - std::sqrt(disc));
        nx = (px + dx * t) / rho;
        nz = (pz + dz * t) / rho;
        return t;
    }

    // Sweep for a triangle or circle: nothing when the path misses the rounded square around it.
    static float SweepShape(const Box& box, const Outline& outline, float ox, float oz, float dx, float dz,
                            float r, float& nx, float& nz) {
        float squareX = 0.0f;
        float squareZ = 0.0f;
        if (SquareDistanceSquared(box, ox, oz) >= r * r &&
            Sweep(box, ox, oz, dx, dz, r, squareX, squareZ) < 0.0f) {
            return -1.0f;
        }
        if (ShapeDistanceSquared(box, outline, ox, oz) < r * r - 1e-6f) {
            return -1.0f;  // overlapping at the start
        }
        if (outline.shape == Shape::Circle) {
            return SweepPoint(ox - box.x, oz - box.z, dx, dz, box.hx + r, nx, nz);
        }
        // A side facing the motion where the entry lies along it, else the rounded corner first met.
        float best = -1.0f;
        for (int i = 0; i < 3; ++i) {
            const float approach = outline.nx[i] * dx + outline.nz[i] * dz;
            if (approach >= 0.0f) {
                continue;
            }
            const float t =
                (r - (outline.nx[i] * (ox - outline.vx[i]) + outline.nz[i] * (oz - outline.vz[i]))) /
                approach;
            const int j = (i + 1) % 3;
            const float along = ((ox + dx * t - outline.vx[i]) * (outline.vx[j] - outline.vx[i]) +
                                 (oz + dz * t - outline.vz[i]) * (outline.vz[j] - outline.vz[i])) /
                                outline.length[i];
            if (t >= 0.0f && along >= 0.0f && along <= outline.length[i] && (best < 0.0f || t < best)) {
                best = t;
                nx = outline.nx[i];
                nz = outline.nz[i];
            }
        }
        for (int i = 0; i < 3; ++i) {
            float cornerX = 0.0f;
            float cornerZ = 0.0f;
            const float t = SweepPoint(ox - outline.vx[i], oz - outline.vz[i], dx, dz, r, cornerX, cornerZ);
            if (t >= 0.0f && (best < 0.0f || t < best)) {
                best = t;
                nx = cornerX;
                nz = cornerZ;
            }
        }
        return best;
    }

    void AddBox(float x, float z, float hx, float hz) {
        _boxes.push_back({x, z, hx, hz});
        _outlines.emplace_back();
        _health.push_back(1'000'000'000);
    }

    void FileBoxes() {
        for (std::size_t b = 0; b < _boxes.size(); ++b) {
            const Box& box = _boxes[b];
            const float margin = kBallRadius + 1e-3f;
            const int x0 = std::max(0, CellX(box.x - box.hx - margin));
            const int x1 = std::min(kCellsX - 1, CellX(box.x + box.hx + margin));
            const int z0 = std::max(0, CellZ(box.z - box.hz - margin));
            const int z1 = std::min(kCellsZ - 1, CellZ(box.z + box.hz + margin));
            for (int z = z0; z <= z1; ++z) {
                for (int x = x0; x <= x1; ++x) {
                    Cell& cell = _cells[z * kCellsX + x];
                    cell.boxes.at(cell.count++) = static_cast<std::uint16_t>(b);
                }
            }
        }
    }
    static int CellX(float x) { return static_cast<int>(std::floor(x - kOriginX)); }
    static int CellZ(float z) { return static_cast<int>(std::floor(z - kOriginZ)); }

    void Step() {
        ++steps;
        const std::size_t n = _px.size();
        for (std::size_t i = 0; i < n; ++i) {
            const float ex = _px[i] - _cx[i];
            const float ez = _pz[i] - _cz[i];
            if (ex * ex + ez * ez < kRecastSqr) {
                Cast(i);
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            DetectContacts(i);
        }
    }

    // Distance along the unit direction (dx, dz) at which a sphere of radius r from (ox, oz) first touches
    // the box; a negative result for a miss or a start inside.
    static float Sweep(const Box& box, float ox, float oz, float dx, float dz, float r, float& nx,
                       float& nz) {
        const float lx = ox - box.x;
        const float lz = oz - box.z;
        const float cx = std::clamp(lx, -box.hx, box.hx);
        const float cz = std::clamp(lz, -box.hz, box.hz);
        if ((lx - cx) * (lx - cx) + (lz - cz) * (lz - cz) < r * r - 1e-6f) {
            return -1.0f;  // overlapping at the start
        }
        // A convex shape is entered at one point: through the side facing the motion on either axis when
        // the entry lies along that side, otherwise through the rounded corner there.
        if (dx != 0.0f) {
            const float side = dx > 0.0f ? -(box.hx + r) : box.hx + r;
            const float t = (side - lx) / dx;
            if (t >= 0.0f && std::abs(lz + dz * t) <= box.hz) {
                nx = dx > 0.0f ? -1.0f : 1.0f;
                nz = 0.0f;
                return t;
            }
        }
        if (dz != 0.0f) {
            const float side = dz > 0.0f ? -(box.hz + r) : box.hz + r;
            const float t = (side - lz) / dz;
            if (t >= 0.0f && std::abs(lx + dx * t) <= box.hx) {
                nx = 0.0f;
                nz = dz > 0.0f ? -1.0f : 1.0f;
                return t;
            }
        }
        float best = -1.0f;
        for (const float kx : {-box.hx, box.hx}) {
            for (const float kz : {-box.hz, box.hz}) {
                if (kx * dx > 0.0f && kz * dz > 0.0f) {
                    continue;  // the far corner
                }
                const float px = lx - kx;
                const float pz = lz - kz;
                const float b = px * dx + pz * dz;
                const float disc = b * b - (px * px + pz * pz - r * r);
                if (b >= 0.0f || disc < 0.0f) {
                    continue;  // moving away, or passing it
                }
                const float t = std::max(0.0f, -b - std::sqrt(disc));
                if (best < 0.0f || t < best) {
                    best = t;
                    nx = (px + dx * t) / r;
                    nz = (pz + dz * t) / r;
                }
            }
        }
        return best;
    }

    void Cast(std::size_t i) {
        ++casts;
        const float ox = _px[i];
        const float oz = _pz[i];
        const float dx = _dx[i];
        const float dz = _dz[i];
        float best = 50.0f;
        float bnx = 0.0f;
        float bnz = 0.0f;
        bool found = false;
        // Walk the cells the centre line crosses, in order.
        int x = CellX(ox);
        int z = CellZ(oz);
        const int sx = dx > 0.0f ? 1 : -1;
        const int sz = dz > 0.0f ? 1 : -1;
        const float fx = ox - kOriginX;
        const float fz = oz - kOriginZ;
        const float tdx = dx != 0.0f ? std::abs(1.0f / dx) : 1e30f;
        const float tdz = dz != 0.0f ? std::abs(1.0f / dz) : 1e30f;
        float tx = dx != 0.0f ? ((sx > 0 ? static_cast<float>(x + 1) - fx : fx - static_cast<float>(x)) * tdx)
                              : 1e30f;
        float tz = dz != 0.0f ? ((sz > 0 ? static_cast<float>(z + 1) - fz : fz - static_cast<float>(z)) * tdz)
                              : 1e30f;
        while (x >= 0 && x < kCellsX && z >= 0 && z < kCellsZ) {
            const Cell& cell = _cells[z * kCellsX + x];
            for (int k = 0; k < cell.count; ++k) {
                float nx = 0.0f;
                float nz = 0.0f;
                const Box& box = _boxes[cell.boxes[k]];
                float t;
                if constexpr (kShapes == FloorShapes::Boxes) {
                    t = Sweep(box, ox, oz, dx, dz, kCastRadius, nx, nz);
                } else {
                    const Outline& outline = _outlines[cell.boxes[k]];
                    t = outline.shape == Shape::Box
                            ? Sweep(box, ox, oz, dx, dz, kCastRadius, nx, nz)
                            : SweepShape(box, outline, ox, oz, dx, dz, kCastRadius, nx, nz);
                }
                if (t >= 0.0f && t < best) {
                    best = t;
                    bnx = nx;
                    bnz = nz;
                    found = true;
                }
            }
            const float cellExit = std::min(tx, tz);
            if (found && best <= cellExit) {
                break;
            }
            if (tx < tz) {
                tx += tdx;
                x += sx;
            } else {
                tz += tdz;
                z += sz;
            }
        }
        if (!found) {
            return;
        }
        _cx[i] = ox + dx * (best - kGap);
        _cz[i] = oz + dz * (best - kGap);
        if (best <= kTouching) {
            const float dot = dx * bnx + dz * bnz;
            _dx[i] = dx - 2.0f * dot * bnx;
            _dz[i] = dz - 2.0f * dot * bnz;
        }
    }

    void DetectContacts(std::size_t i) {
        const float x = _px[i];
        const float z = _pz[i];
        ContactSet now;
        // The listings are widened by more than the ball's radius: the cell under the centre has them all.
        const int cx = CellX(x);
        const int cz = CellZ(z);
        if (cx < 0 || cx >= kCellsX || cz < 0 || cz >= kCellsZ) {
            _contacts[i] = now;
            return;
        }
        const Cell& cell = _cells[cz * kCellsX + cx];
        for (int k = 0; k < cell.count; ++k) {
            const Box& box = _boxes[cell.boxes[k]];
            bool touching = SquareDistanceSquared(box, x, z) <= kBallRadius * kBallRadius;
            if constexpr (kShapes == FloorShapes::Field) {
                const Outline& outline = _outlines[cell.boxes[k]];
                touching =
                    touching && (outline.shape == Shape::Box ||
                                 ShapeDistanceSquared(box, outline, x, z) <= kBallRadius * kBallRadius);
            }
            if (touching && now.count < now.boxes.size()) {
                now.boxes[now.count++] = cell.boxes[k];
            }
        }
        const ContactSet& before = _contacts[i];
        for (int k = 0; k < now.count; ++k) {
            const auto end = before.boxes.begin() + before.count;
            if (std::find(before.boxes.begin(), end, now.boxes[k]) == end) {
                ++contactStarts;
                --_health[now.boxes[k]];  // what a hit does to a block, plainly
            }
        }
        _contacts[i] = now;
    }

    std::vector<Box> _boxes;
    std::vector<Outline> _outlines;  // by box; read only by a floor of the field's shapes
    std::vector<int> _health;
    std::array<Cell, kCellsX * kCellsZ> _cells{};
    std::vector<float> _px, _pz, _dx, _dz, _cx, _cz;
    std::vector<ContactSet> _contacts;
    double _accumulator = 0.0;
};

}  // namespace volley::bench
