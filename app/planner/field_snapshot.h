#pragma once
// A private copy of what a volley meets: the obstacles that stop balls (walls and blocks, in a collision
// world of their own, built with the same shapes and poses as the scene's), the blocks' health, the
// pickups and bombs that balls pass through, the finish zone, and the numbers of the launcher and the
// balls. Taken from the running game before a volley; a planner plays volleys on it without touching
// the game.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/board/item_type.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace volley {

class Scene;
struct GameView;

struct SnapshotBlock {
    ItemType type = ItemType::Cube;
    Vector3 position{0.0f};
    int health = 0;
    std::vector<ColliderHandle> colliders;
};

// A pickup or a bomb: a ball whose centre passes within `reach` of its position sets it off.
struct SnapshotTrigger {
    ItemType type = ItemType::PickupableBall;
    Vector3 position{0.0f};
    float reach = 0.0f;
    int power = 0;        // bombs: damage to each block in range
    float radius = 0.0f;  // bombs: range of the explosion
    LayerMask mask;       // bombs: layers the explosion searches
};

struct FieldSnapshot {
    // Obstacles of the balls' layers; a block's collider carries (index of the block + 1) as its user
    // value, a wall's carries 0.
    std::unique_ptr<PhysicsWorld> world;
    std::vector<SnapshotBlock> blocks;
    std::vector<SnapshotTrigger> triggers;
    // The finish zone grown by the ball's radius: a ball whose centre enters it has returned.
    Vector3 finishMin{0.0f};
    Vector3 finishMax{0.0f};

    Vector3 launchPoint{0.0f};
    int ballCount = 1;
    float launchInterval = 0.3f;
    float ballSpeed = 20.0f;
    int ballPower = 1;
    int round = 1;

    // The game as it stands, or nothing when a part the planner needs is missing.
    static std::optional<FieldSnapshot> Capture(Scene& scene, const GameView& view);

    // The block a cast hit, as its index + 1; 0 for a wall.
    static std::size_t BlockNumberOf(const CastHit& hit) {
        return reinterpret_cast<std::uintptr_t>(hit.user);
    }
};

}  // namespace volley
