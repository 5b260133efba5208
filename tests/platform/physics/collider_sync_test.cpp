// Colliders follow their objects: moves of the object or of an ancestor, turns of an ancestor, for an
// object with one collider and for one with several.
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/register_platform_components.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"

namespace volley {
namespace {

class ColliderSyncTest : public ::testing::Test {
  protected:
    ColliderSyncTest() {
        physics = scene.AddService(std::make_unique<PhysicsScene>());
        holder = scene.CreateObject("Holder");
        single = scene.CreateObject("Single", holder);
        single->AddComponent<SphereCollider>();
        pair = scene.CreateObject("Pair", holder);
        pairSphere = pair->AddComponent<SphereCollider>();
        pairBox = pair->AddComponent<BoxCollider>();
        pairBox->SetSize(Vector3(4.0f, 1.0f, 0.2f));  // a wide thin wall, to show the turn
        single->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
        pair->SetPosition(Vector3(-10.0f, 0.0f, 0.0f));
        scene.Begin();
    }

    // The collider a downward ray through (x, z) hits first, or nullptr.
    Collider* Below(float x, float z) {
        const auto hit =
            physics->Raycast(Vector3(x, 5.0f, z), Vector3(0.0f, -1.0f, 0.0f), 10.0f, LayerMask::Everything());
        return hit ? hit->collider : nullptr;
    }

    Scene scene;
    PhysicsScene* physics = nullptr;
    GameObject* holder = nullptr;
    GameObject* single = nullptr;
    GameObject* pair = nullptr;
    SphereCollider* pairSphere = nullptr;
    BoxCollider* pairBox = nullptr;
};

TEST_F(ColliderSyncTest, CollidersFollowMovesOfTheirObjectAndOfAncestors) {
    EXPECT_EQ(Below(10.0f, 0.0f), single->GetComponent<Collider>());
    EXPECT_NE(Below(-10.0f, 0.0f), nullptr);

    single->SetPosition(Vector3(3.0f, 0.0f, 3.0f));
    pair->SetPosition(Vector3(-3.0f, 0.0f, -3.0f));
    EXPECT_EQ(Below(10.0f, 0.0f), nullptr);
    EXPECT_EQ(Below(3.0f, 3.0f), single->GetComponent<Collider>());
    EXPECT_EQ(Below(-10.0f, 0.0f), nullptr);
    // Both colliders of the pair moved: the box's far end and the sphere's edge beyond it.
    EXPECT_EQ(Below(-4.8f, -3.0f), pairBox);
    pairBox->SetSize(Vector3(0.2f, 1.0f, 0.2f));
    physics->SetLive(*pairBox, true);
    EXPECT_EQ(Below(-3.0f, -3.4f), pairSphere);

    holder->SetLocalPosition(Vector3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(Below(3.0f, 3.0f), nullptr);
    EXPECT_EQ(Below(3.0f, 23.0f), single->GetComponent<Collider>());
    EXPECT_EQ(Below(-3.0f, 16.6f), pairSphere);
}

// A mover that writes its objects' poses itself as it moves them (the ball flight) keeps them off the list
// that Sync walks: the colliders stand where the objects are at once, with nothing left to sync, and a
// later move of an ancestor still reaches them.
TEST_F(ColliderSyncTest, AFollowedMoveIsInTheWorldAtOnceAndAnAncestorsLaterMoveStillReachesIt) {
    holder->SetLocalPosition(Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Below(10.0f, 1.0f), single->GetComponent<Collider>());  // synced: the holder's mark is gone

    const int list = physics->movedList();
    single->SetPositionFollowed(Vector3(3.0f, 0.0f, 3.0f), list);
    physics->FollowMove(*single);
    pair->SetPositionFollowed(Vector3(-3.0f, 0.0f, -3.0f), list);
    physics->FollowMove(*pair);
    EXPECT_FALSE(scene.HasMovedObjects(list));
    EXPECT_EQ(single->localPosition(), Vector3(3.0f, 0.0f, 2.0f));
    EXPECT_EQ(Below(10.0f, 1.0f), nullptr);
    EXPECT_EQ(Below(3.0f, 3.0f), single->GetComponent<Collider>());
    EXPECT_EQ(Below(-4.8f, -3.0f), pairBox);

    holder->SetLocalPosition(Vector3(0.0f, 0.0f, 21.0f));
    EXPECT_EQ(Below(3.0f, 3.0f), nullptr);
    EXPECT_EQ(Below(3.0f, 23.0f), single->GetComponent<Collider>());
    EXPECT_EQ(Below(-4.8f, 17.0f), pairBox);
}

TEST_F(ColliderSyncTest, CollidersTurnWithATurnedAncestor) {
    EXPECT_EQ(Below(-11.8f, 0.0f), pairBox);
    EXPECT_EQ(Below(-10.0f, 1.8f), nullptr);

    // A quarter turn of the holder about y: the pair's wall now runs along z, on the far side.
    holder->SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(Below(-11.8f, 0.0f), nullptr);
    EXPECT_EQ(Below(0.0f, 11.8f), pairBox);
    EXPECT_EQ(Below(1.8f, 10.0f), nullptr);
    EXPECT_EQ(Below(0.0f, -10.0f), single->GetComponent<Collider>());
}

// A collider's centre is an offset in its object's space: it moves and turns with the object's own moves
// and its ancestors'.
TEST(ColliderCentreTest, AnOffsetColliderKeepsItsOffsetThroughMoves) {
    RegisterPlatformComponents();
    Engine engine([] {
        return LoadSceneText(R"({"objects": [{"name": "Holder", "children": [{"name": "Ball", "components": [
                                 {"type": "SphereCollider", "radius": 0.5, "center": [2, 0, 0]}]}]}]})",
                             "offset.json");
    });
    engine.AddSceneHook([](Scene& scene) { scene.AddService(std::make_unique<PhysicsScene>()); });
    engine.Start();
    Scene& scene = engine.scene();
    PhysicsScene* physics = scene.Service<PhysicsScene>();
    GameObject* holder = scene.Find("/Holder");
    GameObject* ball = scene.Find("/Holder/Ball");
    const auto below = [&](float x, float z) {
        return physics
            ->Raycast(Vector3(x, 5.0f, z), Vector3(0.0f, -1.0f, 0.0f), 10.0f, LayerMask::Everything())
            .has_value();
    };
    EXPECT_TRUE(below(2.0f, 0.0f));
    EXPECT_FALSE(below(0.0f, 0.0f));
    ball->SetPosition(Vector3(1.0f, 0.0f, 3.0f));
    EXPECT_TRUE(below(3.0f, 3.0f));
    EXPECT_FALSE(below(2.0f, 0.0f));
    holder->SetPosition(Vector3(0.0f, 0.0f, -3.0f));
    EXPECT_TRUE(below(3.0f, 0.0f));
    holder->SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));  // local +x turns to world -z
    EXPECT_TRUE(below(3.0f, -6.0f));
    EXPECT_FALSE(below(3.0f, 0.0f));
    engine.Quit();
}

}  // namespace
}  // namespace volley
