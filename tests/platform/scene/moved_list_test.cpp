// Moved lists: several subsystems each learn which watched objects moved, independently of each other.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/scene.h"

namespace volley {
namespace {

std::vector<GameObject*> Take(Scene& scene, int list) {
    std::vector<GameObject*> moved;
    scene.TakeMovedObjects(list, moved);
    return moved;
}

TEST(MovedListTest, EachListSeesItsWatchedObjectsOnceAndTakingOneLeavesTheOthers) {
    Scene scene;
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* child = scene.CreateObject("Child", parent);
    GameObject* other = scene.CreateObject("Other");
    scene.Begin();
    const int physics = scene.OpenMovedList();
    const int drawing = scene.OpenMovedList();
    ASSERT_NE(physics, drawing);
    child->AddTransformWatcher(physics);
    child->AddTransformWatcher(drawing);
    other->AddTransformWatcher(drawing);

    // A parent's move moves its watched child; moving twice queues once.
    parent->SetLocalPosition({1, 0, 0});
    child->SetLocalPosition({0, 0, 2});
    other->SetLocalScale({2, 2, 2});
    EXPECT_EQ(Take(scene, physics), std::vector<GameObject*>{child});
    EXPECT_FALSE(scene.HasMovedObjects(physics));

    // The drawing list still has both; a move after physics took its list shows on physics again only.
    child->SetLocalPosition({0, 0, 3});
    EXPECT_EQ(Take(scene, physics), std::vector<GameObject*>{child});
    EXPECT_EQ(Take(scene, drawing), (std::vector<GameObject*>{child, other}));

    // Without a watcher for a list, moves do not show on it; a second watcher keeps it watched.
    child->AddTransformWatcher(physics);
    child->RemoveTransformWatcher(physics);
    other->RemoveTransformWatcher(drawing);
    child->SetLocalEulerAngles({0, 90, 0});
    other->SetLocalPosition({5, 0, 0});
    EXPECT_EQ(Take(scene, physics), std::vector<GameObject*>{child});
    EXPECT_EQ(Take(scene, drawing), std::vector<GameObject*>{child});
    child->RemoveTransformWatcher(physics);
    child->SetLocalPosition({0, 0, 4});
    EXPECT_FALSE(scene.HasMovedObjects(physics));
    EXPECT_TRUE(scene.HasMovedObjects(drawing));
}

}  // namespace
}  // namespace volley
