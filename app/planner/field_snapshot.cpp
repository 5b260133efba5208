/*
 * Copies the running game into a FieldSnapshot in two passes. The first goes through the active
 * items, sorting them into blocks and triggers and remembering each block's index. The second goes
 * through the scene's colliders, copies the obstacles into a separate physics world and ties those
 * of a block to its index. The scene is only read, and the collider handles kept in the blocks
 * belong to the snapshot's own world.
 */
#include "app/planner/field_snapshot.h"

#include <unordered_map>

#include "app/core/game_view.h"
#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/balls/bounce_rule.h"
#include "game/balls/finish_zone.h"
#include "game/balls/raycast_mover.h"
#include "game/board/bomb.h"
#include "game/board/cube.h"
#include "game/board/item.h"
#include "game/board/items_generator.h"
#include "game/session/game_progress.h"
#include "platform/physics/components/collider.h"
#include "platform/scene/game_object.h"

namespace volley {
namespace {

// Templates and inactive objects are still found in the scene but stop no ball, so they must stay
// out of the copy.
bool Live(const Collider& collider) {
    const GameObject* object = collider.gameObject();
    return collider.enabled() && object->activeInHierarchy() && !object->IsTemplate();
}

float SphereRadiusOf(const GameObject& object, float fallback) {
    const auto* sphere = object.GetComponent<SphereCollider>();
    return sphere != nullptr ? sphere->radius() : fallback;
}

// The world bounds of a collider's shape, for the finish zone (a box, possibly turned).
void BoundsOf(const Collider& collider, Vector3& min, Vector3& max) {
    const ColliderShape shape = collider.Shape();
    const ColliderPose pose = collider.WorldPose();
    Vector3 half = shape.type == ShapeType::Box ? shape.halfExtents : Vector3(shape.radius);
    // A turned box is bounded by its half diagonal, which covers it at any yaw: half sides of 3
    // and 4 give a reach of 5 both ways. The height is unaffected, as the turn is about y. The
    // result may be larger than the exact bounds.
    if (pose.yawDegrees != 0.0f) {
        const float reach = std::sqrt(half.x * half.x + half.z * half.z);
        half = Vector3(reach, half.y, reach);
    }
    min = pose.position - half;
    max = pose.position + half;
}

}  // namespace

std::optional<FieldSnapshot> FieldSnapshot::Capture(Scene& scene, const GameView& view) {
    // The current ball is required because the launch point, radius, speed and power are all read
    // from it.
    if (view.launcher == nullptr || view.generator == nullptr || view.progress == nullptr ||
        view.launcher->currentBall() == nullptr) {
        return std::nullopt;
    }
    FieldSnapshot snapshot;
    snapshot.world = std::make_unique<PhysicsWorld>();
    const Ball& ball = *view.launcher->currentBall();
    const float ballRadius = SphereRadiusOf(*ball.gameObject(), BounceRule::CastRadius);
    snapshot.launchPoint = ball.gameObject()->position();
    snapshot.ballCount = view.progress->BallsCount();
    snapshot.launchInterval = view.launcher->deltaTimeSpawn();
    snapshot.ballSpeed = static_cast<float>(ball.mover()->speed());
    snapshot.ballPower = ball.power();
    snapshot.round = view.progress->Round();

    // Links the two passes: filled from the items here, looked up by the colliders below.
    std::unordered_map<const Item*, std::size_t> blockOf;
    for (Item* item : view.generator->GetActiveItemsList()) {
        const ItemData data = item->GetData();
        if (dynamic_cast<Cube*>(item) != nullptr) {
            blockOf.emplace(item, snapshot.blocks.size());
            // The collider list starts empty; the second pass fills it.
            snapshot.blocks.push_back(SnapshotBlock{data.Type, data.Position, data.Health, {}});
        } else if (const auto* bomb = dynamic_cast<const Bomb*>(item)) {
            // The reach is the sum of both radii, so a plan can test the ball's centre against a
            // point: a trigger of 0.3 and a ball of 0.2 meet at a distance of 0.5.
            snapshot.triggers.push_back(SnapshotTrigger{
                data.Type, data.Position, SphereRadiusOf(*item->gameObject(), 0.0f) + ballRadius,
                bomb->power(), bomb->radius(), bomb->layerMask()});
        } else {
            // Anything that is neither a cube nor a bomb is a pickup here, with zero power and
            // range, so it does no damage.
            snapshot.triggers.push_back(
                SnapshotTrigger{data.Type,
                                data.Position,
                                SphereRadiusOf(*item->gameObject(), 0.0f) + ballRadius,
                                0,
                                0.0f,
                                {}});
        }
    }

    bool finishFound = false;
    for (Collider* collider : scene.FindComponents<Collider>()) {
        if (!Live(*collider)) {
            continue;
        }
        const GameObject* object = collider->gameObject();
        // Tested before the layer filter, since the zone need not be on an obstacle layer. Only
        // the first live zone counts.
        if (!finishFound && object->GetComponent<FinishZone>() != nullptr) {
            BoundsOf(*collider, snapshot.finishMin, snapshot.finishMax);
            // Growing the box by the ball's radius lets a plan follow the ball's centre alone.
            snapshot.finishMin -= Vector3(ballRadius);
            snapshot.finishMax += Vector3(ballRadius);
            finishFound = true;
        }
        // Colliders on layers that the balls do not bounce off are left out, otherwise planned
        // balls would bounce where real ones pass.
        if (!BounceRule::ObstacleMask.Contains(object->layer())) {
            continue;
        }
        ColliderDesc desc;
        desc.shape = collider->Shape();
        desc.pose = collider->WorldPose();
        desc.layer = object->layer();
        desc.isTrigger = collider->isTrigger();
        desc.hasRigidBody = collider->attachedRigidbody() != nullptr;
        const ColliderHandle handle = snapshot.world->Add(desc);
        const Rigidbody* body = collider->attachedRigidbody();
        // The item is looked up on the rigid body's object, which may be a parent of the
        // collider's, so several colliders can lead to one block. A collider without a body counts
        // as a wall.
        const Item* item = body != nullptr ? body->GetComponent<Item>() : nullptr;
        const auto found = item != nullptr ? blockOf.find(item) : blockOf.end();
        if (found != blockOf.end()) {
            snapshot.blocks[found->second].colliders.push_back(handle);
            // The index is stored plus one because zero means a wall: block 0 carries 1 and block
            // 4 carries 5. BlockNumberOf returns this number, so its callers must subtract one.
            snapshot.world->SetUser(handle, reinterpret_cast<void*>(found->second + 1));
        }
    }
    if (!finishFound) {
        // Without a finish zone a plan could not tell when a ball has returned, so no snapshot is
        // given.
        return std::nullopt;
    }
    return snapshot;
}

}  // namespace volley
