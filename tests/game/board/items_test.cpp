// Board items on a headless board: hits, bombs, pickups, triangles and the reset of a reused block.
#include <gtest/gtest.h>

#include "board_scene.h"
#include "game/board/bomb.h"
#include "game/board/cube.h"
#include "game/board/pickupable_ball.h"
#include "game/board/triangle.h"
#include "platform/feedback/feedback_player.h"
#include "platform/tween/tween.h"

namespace volley::testing {
namespace {

// Plays hits, explosions and pickups on a headless board and compares the order of the raised
// events with the state left behind. Direct hits call TakeDamage and are checked at once, while
// bombs and pickups need a ball spawned on their cell and some frames run before anything happens.
// Health is read through GetData, the same snapshot that carries type and position. The last tests
// deactivate a block or triangle and place it again, to show that nothing of its earlier life
// remains.
int HealthOf(Item* item) {
    return item->GetData().Health;
}

int FeedbackPlays(Item* item) {
    return item->GetComponent<FeedbackPlayer>()->playCount();
}

TEST(CubeTakeDamage, OutcomesAndEventOrder) {
    struct Case {
        const char* name;
        int health;
        int damage;
        int healthAfter;
        bool survives;
        std::vector<std::string> events;
        const char* label;
    };
    // Score counts the health really taken, so 25 damage on 2 health scores 2. A destroyed block
    // reports Destroyed while still active and Score once inactive, and its label keeps the last
    // value shown, since only a survived hit rewrites it. Zero damage still raises both events.
    const Case cases[] = {
        {"survives", 5, 1, 4, true, {"Damaged 1 (active)", "Score 1 (active)"}, "4"},
        {"damage equal to health",
         3,
         3,
         0,
         false,
         {"Destroyed 2,0,5 BlockMaterial (active)", "Score 3 (inactive)"},
         "3"},
        {"damage above health",
         2,
         25,
         0,
         false,
         {"Destroyed 2,0,5 BlockMaterial (active)", "Score 2 (inactive)"},
         "2"},
        {"zero damage", 5, 0, 5, true, {"Damaged 0 (active)", "Score 0 (active)"}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardScene board;
        auto* cube = board.Place<Cube>(ItemType::Cube, {2.0f, 0.0f, 5.0f}, c.health);
        ASSERT_NE(cube, nullptr);
        ItemEventLog log;
        // With a watched object the log adds its active state to each entry, which is how the
        // table pins down when the block is switched off.
        log.watched = cube->gameObject();

        cube->TakeDamage(c.damage);

        EXPECT_EQ(log.entries, c.events);
        EXPECT_EQ(HealthOf(cube), c.healthAfter);
        EXPECT_EQ(LabelOf(cube)->text(), c.label);
        EXPECT_EQ(cube->gameObject()->activeSelf(), c.survives);
        // A survived hit starts one pulse; a destruction none.
        EXPECT_EQ(Tweens::ActiveCount(board.scene()), c.survives ? 1 : 0);
    }
}

// The pulse; hits in quick succession keep one pulse, started again by each hit, and taking the block
// away mid-pulse leaves nothing that scales its view afterwards.
TEST(CubeTakeDamage, PulseShrinksTheViewAndGrowsItBack) {
    BoardScene board;
    auto* cube = board.Place<Cube>(ItemType::Cube, {2.0f, 0.0f, 5.0f}, 50);
    GameObject* view = cube->gameObject()->Find("View");
    cube->TakeDamage(1);
    board.Run(0.1);
    // The view is near 0.8 at 0.1 s and back at full size, with its tween gone, by 0.22 s; the
    // waits below rely on these times.
    EXPECT_NEAR(view->localScale().x, 0.8f, 0.02f);
    board.Run(0.12);
    EXPECT_FLOAT_EQ(view->localScale().x, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(board.scene()), 0);

    cube->TakeDamage(1);
    // At 0.15 s the view is already growing back, so the next hit has to reset the scale as well
    // as the clock.
    board.Run(0.15);
    cube->TakeDamage(1);
    EXPECT_EQ(view->localScale().x, 1.0f) << "a hit during a pulse starts it again from full size";
    EXPECT_EQ(Tweens::ActiveCount(board.scene()), 1);
    board.Run(0.1);
    EXPECT_NEAR(view->localScale().x, 0.8f, 0.02f);
    board.Run(0.12);
    EXPECT_FLOAT_EQ(view->localScale().x, 1.0f);

    cube->TakeDamage(1);
    board.Run(0.05);
    cube->TakeDamage(1);
    board.Run(0.05);
    // Deactivation has to end the tween and restore the scale; otherwise the block would come back
    // shrunk.
    cube->gameObject()->SetActive(false);
    board.Run(0.02);
    EXPECT_EQ(view->localScale(), Vector3(1.0f));
    EXPECT_EQ(Tweens::ActiveCount(board.scene()), 0);
}

TEST(CubeTakeDamage, GetDataReportsTheReducedHealthAndCurrentPosition) {
    BoardScene board;
    auto* cube = board.Place<Cube>(ItemType::Cube, {2.0f, 0.0f, 5.0f}, 9);
    cube->TakeDamage(4);
    // Moved directly, without an advance, to show that GetData reads the live position and not the
    // one given at placement.
    cube->gameObject()->SetPosition({2.0f, 0.0f, 4.25f});
    const ItemData data = cube->GetData();
    EXPECT_EQ(data, ItemData(ItemType::Cube, Vector3(2.0f, 0.0f, 4.25f), 5));
    // Placed without a health value; a bomb reports -1.
    auto* bomb = board.Place(ItemType::Bomb, {5.0f, 0.0f, 5.0f});
    EXPECT_EQ(bomb->GetData(), ItemData(ItemType::Bomb, Vector3(5.0f, 0.0f, 5.0f), -1));
}

TEST(BombExplosion, DamagesBlocksInRadiusAndShakesEveryBlock) {
    BoardScene board;
    Item* near = board.Place(ItemType::Cube, {4.0f, 0.0f, 5.0f}, 30);
    Item* weak = board.Place(ItemType::Cube, {2.0f, 0.0f, 5.0f}, 10);
    Item* far = board.Place(ItemType::Cube, {7.0f, 0.0f, 5.0f}, 30);
    Item* triangle = board.Place(ItemType::Triangle, {3.0f, 0.0f, 6.0f}, 30);
    Item* bomb = board.Place(ItemType::Bomb, {3.0f, 0.0f, 5.0f});
    Item* otherBomb = board.Place(ItemType::Bomb, {3.0f, 0.0f, 4.0f});
    Item* pickup = board.Place(ItemType::PickupableBall, {2.0f, 0.0f, 4.0f});
    ItemEventLog log;

    board.SpawnBall({3.0f, 0.0f, 5.0f});
    board.Run(0.1);

    // The entries belong to the near, weak and triangle blocks in turn. The weak one has 10
    // health, so it scores 10 rather than 25; the far one, 4 units away, adds no entry.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Exploded 3,0,5", "Damaged 25", "Score 25",
                                                     "Destroyed 2,0,5 BlockMaterial", "Score 10",
                                                     "Damaged 25", "Score 25"}));
    EXPECT_EQ(HealthOf(near), 5);
    EXPECT_FALSE(weak->gameObject()->activeSelf());
    EXPECT_EQ(HealthOf(far), 30);
    EXPECT_EQ(HealthOf(triangle), 5);
    // Feedback on every block that was enabled at the explosion, near or far.
    for (Item* block : {near, weak, far, triangle}) {
        // The weak block counts as well, although the blast has switched it off by now.
        EXPECT_EQ(FeedbackPlays(block), 1);
    }
    EXPECT_FALSE(bomb->gameObject()->activeSelf());
    // No chain to the bomb next door, no pickup collected.
    EXPECT_TRUE(otherBomb->gameObject()->activeSelf());
    EXPECT_TRUE(pickup->gameObject()->activeSelf());
}

TEST(BombExplosion, HitsABlockOncePerOverlappingCollider) {
    struct Case {
        int health;
        std::vector<std::string> events;
    };
    // Each overlapping collider brings its own 25 damage. With 60 health both hits are survived
    // and 10 remains; with 30 the first leaves 5, so the second destroys the block and scores only
    // 5.
    const Case cases[] = {
        {60, {"Damaged 25", "Score 25", "Damaged 25", "Score 25"}},
        {30, {"Damaged 25", "Score 25", "Destroyed 4,0,5 BlockMaterial", "Score 5"}},
        // Destroyed by its first collider: the second finds it gone and does not destroy it again.
        {20, {"Destroyed 4,0,5 BlockMaterial", "Score 20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        BoardScene board;
        Item* block = board.Place(ItemType::Cube, {4.0f, 0.0f, 5.0f}, c.health);
        // A second contact volume on a part of the block, attached to the block's rigid body.
        GameObject* part = board.scene().CreateObject("Part", block->gameObject());
        part->SetLayer(10);
        part->SetLocalPosition({0.0f, 0.0f, 0.0f});
        part->AddComponent<BoxCollider>();
        board.Place(ItemType::Bomb, {3.0f, 0.0f, 5.0f});
        ItemEventLog log;

        board.SpawnBall({3.0f, 0.0f, 5.0f});
        board.Run(0.1);

        // The explosion is logged ahead of the damage, so dropping the first entry leaves just the
        // block's own events.
        log.entries.erase(log.entries.begin());  // "Exploded"
        EXPECT_EQ(log.entries, c.events);
    }
}

TEST(BombExplosion, PowerAndRadiusComeFromTheTemplate) {
    // The callback edits the scene description, so the bomb placed below gets its values from the
    // changed template.
    BoardScene board(1, [](Json& description) {
        for (Json& item : description["templates"]) {
            if (item["name"] == "Bomb") {
                item["components"][0]["_power"] = 3;
                item["components"][0]["_radius"] = 2.0;
            }
        }
    });
    Item* inside = board.Place(ItemType::Cube, {5.0f, 0.0f, 5.0f}, 10);
    Item* outside = board.Place(ItemType::Cube, {6.0f, 0.0f, 5.0f}, 10);
    board.Place(ItemType::Bomb, {3.0f, 0.0f, 5.0f});
    board.SpawnBall({3.0f, 0.0f, 5.0f});
    board.Run(0.1);
    // The centre is 2 units from the bomb, so the block is hit: 10 - 3 = 7. The other, 3 units
    // away, keeps its 10.
    EXPECT_EQ(HealthOf(inside), 7);
    EXPECT_EQ(HealthOf(outside), 10);
}

TEST(Pickup, BallCollectsItOnceAndItIsGoneWhenReported) {
    BoardScene board;
    Item* pickup = board.Place(ItemType::PickupableBall, {3.0f, 0.0f, 5.0f});
    int raises = 0;
    // Starts as true, so the false expected below can only come from the handler.
    bool activeAtRaise = true;
    const SubscriptionToken token = PickupableBall::PickedUpBallEvent.Subscribe([&] {
        ++raises;
        activeAtRaise = pickup->gameObject()->activeInHierarchy();
    });

    board.SpawnBall({3.0f, 0.0f, 5.0f});
    board.Run(0.1);
    // A second ball on the same cell would raise the count to 2 if the collected item could still
    // be touched.
    board.SpawnBall({3.0f, 0.0f, 5.0f});
    board.Run(0.1);

    // The event is static and the handler refers to locals of this test, so it must be removed
    // before they go out of scope.
    PickupableBall::PickedUpBallEvent.Unsubscribe(token);
    EXPECT_EQ(raises, 1);
    EXPECT_FALSE(activeAtRaise);
    EXPECT_FALSE(pickup->gameObject()->activeSelf());
}

TEST(Pickup, OtherObjectsEnteringPickupsOrBombsChangeNothing) {
    BoardScene board;
    // Stands next to the bomb as a witness: an explosion of 25 would destroy its 10 health.
    Item* block = board.Place(ItemType::Cube, {4.0f, 0.0f, 5.0f}, 10);
    Item* pickup = board.Place(ItemType::PickupableBall, {1.0f, 0.0f, 5.0f});
    Item* bomb = board.Place(ItemType::Bomb, {3.0f, 0.0f, 5.0f});
    ItemEventLog log;

    board.SpawnStranger({1.0f, 0.0f, 5.0f});
    board.SpawnStranger({3.0f, 0.0f, 5.0f});
    board.Run(0.1);

    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(pickup->gameObject()->activeSelf());
    EXPECT_TRUE(bomb->gameObject()->activeSelf());
    EXPECT_EQ(HealthOf(block), 10);
}

TEST(Triangle, ShowsItsHealthOnTheLabelOfItsOrientation) {
    const char* labels[] = {"Label0", "Label90", "Label180", "Label270"};
    BoardScene board(7);
    bool seen[4] = {};
    for (int spawn = 0; spawn < 40; ++spawn) {
        // The health differs on every spawn, so text left over from an earlier use of the triangle
        // would show up.
        auto* triangle = board.Place<Triangle>(ItemType::Triangle, {1.0f, 0.0f, 5.0f}, 10 + spawn);
        ASSERT_NE(triangle, nullptr);
        GameObject* object = triangle->gameObject();
        int active = -1;
        for (int i = 0; i < 4; ++i) {
            if (object->Find(labels[i])->activeSelf()) {
                EXPECT_EQ(active, -1) << "two labels are shown";
                active = i;
            }
        }
        ASSERT_NE(active, -1);
        seen[active] = true;
        EXPECT_EQ(LabelOf(triangle, labels[active])->text(), std::to_string(10 + spawn));
        // The label index also gives the turn about y: index 3 is Label270 at 270 degrees.
        EXPECT_EQ(object->localEulerAngles(), Vector3(0.0f, 90.0f * static_cast<float>(active), 0.0f));

        // Frees the triangle for the next spawn. All labels must go dark here, or a new
        // orientation would show two.
        object->SetActive(false);
        for (const char* label : labels) {
            EXPECT_FALSE(object->Find(label)->activeSelf());
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST(CubeReuse, DeactivatedMidPulseAndFeedbackComesBackAtRest) {
    BoardScene board;
    Item* block = board.Place(ItemType::Cube, {2.0f, 0.0f, 5.0f}, 10);
    GameObject* view = block->gameObject()->Find("View");
    // At 4 units the bomb shakes the block without damaging it, so pulse and shake can run
    // together.
    board.Place(ItemType::Bomb, {6.0f, 0.0f, 5.0f});
    board.SpawnBall({6.0f, 0.0f, 5.0f});
    static_cast<Cube*>(block)->TakeDamage(1);
    // Stops at the first frame in which the shake has moved the view, and gives up after six.
    for (int frame = 0; frame < 6 && math::SqrMagnitude(view->localPosition()) == 0.0f; ++frame) {
        board.Step();
    }
    ASSERT_EQ(FeedbackPlays(block), 1);
    ASSERT_LT(view->localScale().x, 1.0f);
    ASSERT_GT(math::SqrMagnitude(view->localPosition()), 0.0f);

    block->gameObject()->SetActive(false);
    // Checked before another frame runs: deactivation itself has to reset the view.
    EXPECT_EQ(view->localScale(), Vector3(1.0f));
    EXPECT_EQ(view->localPosition(), Vector3(0.0f));

    Item* reused = board.Place(ItemType::Cube, {3.0f, 0.0f, 6.0f}, 4);
    ASSERT_EQ(reused, block);
    // Longer than a whole pulse, so an animation left from the earlier use would have time to
    // disturb the view.
    board.Run(0.3);
    EXPECT_EQ(view->localScale(), Vector3(1.0f));
    EXPECT_EQ(view->localPosition(), Vector3(0.0f));
    EXPECT_EQ(HealthOf(reused), 4);
    EXPECT_EQ(LabelOf(reused)->text(), "4");
}

}  // namespace
}  // namespace volley::testing
