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

// A move whose mover brings one list's consumer up to date itself stays off that list alone.
TEST(MovedListTest, AFollowedMoveStaysOffItsOwnListAndShowsOnTheOthers) {
    Scene scene;
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* ball = scene.CreateObject("Ball", parent);
    GameObject* view = scene.CreateObject("View", ball);
    scene.Begin();
    const int physics = scene.OpenMovedList();
    const int drawing = scene.OpenMovedList();
    ball->AddTransformWatcher(physics);
    ball->AddTransformWatcher(drawing);
    view->AddTransformWatcher(drawing);
    parent->SetLocalPosition({1, 0, 0});

    ball->SetPositionFollowed({4, 0, 2}, physics);  // queued on physics by the parent's move: stays there
    EXPECT_EQ(Take(scene, physics), std::vector<GameObject*>{ball});
    EXPECT_EQ(Take(scene, drawing), (std::vector<GameObject*>{ball, view}));
    EXPECT_EQ(view->position(), Vector3(4, 0, 2));
    // Moved again (the matrices read in between, as a ball's are every frame): the same to the other lists.
    ball->SetPositionFollowed({5, 0, 2}, physics);
    EXPECT_FALSE(scene.HasMovedObjects(physics));
    EXPECT_EQ(Take(scene, drawing), (std::vector<GameObject*>{ball, view}));
    EXPECT_EQ(ball->localPosition(), Vector3(4, 0, 2));
    EXPECT_EQ(ball->position(), Vector3(5, 0, 2));
    EXPECT_EQ(view->position(), Vector3(5, 0, 2));

    parent->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(Take(scene, physics), std::vector<GameObject*>{ball});
    EXPECT_EQ(ball->position(), Vector3(6, 0, 2));
}

// Moving an object whose descendants were all marked already skips them; every way a descendant can leave
// that state (its matrix read, its list taken, a watcher added, a child made) must still let the next move
// of an ancestor reach it.
TEST(MovedListTest, EveryMoveOfAnAncestorReachesDescendantsAfterTheyWereReadTakenOrWatched) {
    Scene scene;
    GameObject* root = scene.CreateObject("Root");
    GameObject* middle = scene.CreateObject("Middle", root);
    GameObject* leaf = scene.CreateObject("Leaf", middle);
    scene.Begin();
    const int list = scene.OpenMovedList();
    leaf->AddTransformWatcher(list);

    root->SetLocalPosition({1, 0, 0});
    root->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(Take(scene, list), std::vector<GameObject*>{leaf});
    root->SetLocalPosition({3, 0, 0});
    EXPECT_EQ(Take(scene, list), std::vector<GameObject*>{leaf});  // taken, then queued again

    EXPECT_EQ(leaf->position(), Vector3(3, 0, 0));
    root->SetLocalPosition({4, 0, 0});
    EXPECT_EQ(leaf->position(), Vector3(4, 0, 0));  // read, then moved again
    middle->SetLocalPosition({0, 0, 1});
    root->SetLocalPosition({5, 0, 0});
    EXPECT_EQ(leaf->position(), Vector3(5, 0, 1));
    EXPECT_EQ(Take(scene, list), std::vector<GameObject*>{leaf});

    GameObject* sibling = scene.CreateObject("Sibling", middle);
    root->SetLocalPosition({6, 0, 0});
    sibling->AddTransformWatcher(list);  // watched after the ancestors were marked
    EXPECT_EQ(Take(scene, list), std::vector<GameObject*>{leaf});
    root->SetLocalPosition({7, 0, 0});
    EXPECT_EQ(Take(scene, list), (std::vector<GameObject*>{leaf, sibling}));
    EXPECT_EQ(sibling->position(), Vector3(7, 0, 1));

    GameObject* late = scene.CreateObject("Late", sibling);  // made under marked ancestors
    late->SetLocalPosition({0, 1, 0});
    late->AddTransformWatcher(list);
    root->SetLocalPosition({8, 0, 0});
    EXPECT_EQ(Take(scene, list), (std::vector<GameObject*>{leaf, sibling, late}));
    EXPECT_EQ(late->position(), Vector3(8, 1, 1));
}

}  // namespace
}  // namespace volley
