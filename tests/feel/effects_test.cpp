// The effects as a player sees them in the window: the debris of a destroyed block in the block's
// colour around where it stood, the bomb's blast with the camera's shake, the hit pulse of a block.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/board/bomb.h"
#include "game/board/cube.h"
#include "game/board/item_data.h"
#include "game/board/items_generator.h"
#include "game/board/pickupable_ball.h"
#include "game/fx/pickup_flash.h"
#include "platform/physics/components/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "tests/feel/window_game.h"

namespace volley {
namespace {

using test_support::WindowGame;

// Each test begins on the pause panel, where Return presses the focused Resume button. The frames
// before the key let the panel come up, and those after it let the press take effect. A failed
// ASSERT leaves only this helper, not the test that called it.
void Resume(WindowGame& game) {
    game.Frames(2);
    game.Key(SDLK_RETURN);
    game.Frames(3);
    ASSERT_FALSE(game.view().PausePanelVisible());
}

// The pixels of the last frame between `inner` and `outer` world units of a field point that pass `test`.
int CountAround(WindowGame& game, Vector3 centre, float inner, float outer,
                const std::function<bool(Color32)>& test) {
    const Camera& camera = *Camera::main();
    const Vector3 at = camera.WorldToScreenPoint(centre);
    // The scale is measured at the centre by projecting a point one unit along x, then used in all
    // directions, so the ring is a circle on the screen.
    const float perUnit = camera.WorldToScreenPoint(centre + Vector3(1.0f, 0.0f, 0.0f)).x - at.x;
    const Image& image = game.picture();
    int count = 0;
    // Rounded up to cover the outer edge: at 40 pixels per unit an `outer` of 2.0 gives 81, and
    // the loops scan a square of 163 by 163 pixels.
    const int reach = static_cast<int>(outer * std::abs(perUnit)) + 1;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const float distance =
                std::hypot(static_cast<float>(dx), static_cast<float>(dy)) / std::abs(perUnit);
            const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
            // Pixels outside the picture are skipped, so a ring that is partly off the screen just
            // yields a smaller count.
            if (distance < inner || distance > outer || x < 0 || y < 0 || x >= image.width ||
                y >= image.height) {
                continue;
            }
            count += test(image.AtScreen(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Near the hue of a colour: the channels in the same order and proportions, at any brightness.
std::function<bool(Color32)> HueOf(const Color& color) {
    // Green and blue are compared as ratios to red, which cancels brightness. For a colour of
    // (1.0, 0.5, 0.25) the pixels (200, 100, 50) and (100, 50, 25) both pass, while (200, 140, 50)
    // fails because 0.7 is too far from 0.5. Very dark pixels are refused first, as their ratios
    // are coarse and red could be zero. The colour passed in needs some red for the same reason.
    return [color](Color32 pixel) {
        const float r = pixel.r, g = pixel.g, b = pixel.b;
        if (r < 60.0f) {
            return false;
        }
        return std::abs(g / r - color.g / color.r) < 0.12f && std::abs(b / r - color.b / color.r) < 0.12f;
    };
}

TEST(Effects, ADestroyedBlockBurstsIntoDebrisOfItsColourThatFades) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    Resume(game);
    Cube* cube = game.FirstActive<Cube>();
    ASSERT_NE(cube, nullptr);
    // Position and colour are taken before the hit, since the block is no longer there to ask
    // afterwards.
    const Vector3 where = cube->gameObject()->position();
    const Color colour = MaterialLibrary::Instance().Find("BlockMaterial")->color;
    game.Frames(1);
    // The ring may already hold pixels of this hue, such as neighbouring blocks, so the later
    // counts are compared with this one.
    const int before = CountAround(game, where, 0.6f, 2.0f, HueOf(colour));
    // 1 << 30 is 1,073,741,824, which still fits an int and is meant to exceed what any block can
    // withstand.
    cube->TakeDamage(1 << 30);
    game.Frames(12);
    const int during = CountAround(game, where, 0.6f, 2.0f, HueOf(colour));
    EXPECT_GT(during, before + 60) << "debris of the block's colour beyond its own square";
    game.Frames(60);
    EXPECT_LE(CountAround(game, where, 0.6f, 2.0f, HueOf(colour)), before + 5) << "the debris is gone";
}

TEST(Effects, ABombsBlastGlowsAroundItAndShakesTheCamera) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    Resume(game);
    const Vector3 where(3.5f, 0.0f, 4.0f);
    // Strong red and green with limited blue picks a warm glow and leaves out white.
    const auto bright = [](Color32 p) { return p.r > 200 && p.g > 110 && p.b < 170; };
    const Vector3 rest = Camera::main()->gameObject()->position();
    game.Frames(1);
    const int before = CountAround(game, where, 0.0f, 2.5f, bright);
    // Raising the event directly tests the reaction to an explosion without a bomb on the board.
    Bomb::BombExplodedEvent.Raise(where);
    float largest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        game.Frames(1);
        // The largest offset over the frames is kept, because a shaking camera can pass close to
        // its rest position in any single frame.
        largest = std::max(largest, glm::length(Camera::main()->gameObject()->position() - rest));
    }
    EXPECT_GT(CountAround(game, where, 0.0f, 2.5f, bright), before + 150);
    EXPECT_GT(largest, 0.05f) << "the camera shakes";
    game.Frames(60);
    // The tight limit means that the shake may not leave a lasting drift behind.
    EXPECT_LT(glm::length(Camera::main()->gameObject()->position() - rest), 1e-5f)
        << "and comes back to rest";
}

TEST(Effects, ACollectedPickupFlashesWhereItWas) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    Resume(game);
    const Vector3 where(2.0f, 0.0f, 6.0f);
    game.view().generator->SpawnFromData(ItemData(ItemType::PickupableBall, where, -1));
    game.Frames(2);
    PickupableBall* pickup = nullptr;
    // Other pickups may exist in the scene, so the spawned one is recognised by being active and
    // within 0.01 units of the chosen point.
    for (PickupableBall* candidate : game.engine->scene().FindComponents<PickupableBall>()) {
        if (candidate->gameObject()->activeInHierarchy() &&
            glm::length(candidate->gameObject()->position() - where) < 0.01f) {
            pickup = candidate;
        }
    }
    ASSERT_NE(pickup, nullptr);
    const auto light = [](Color32 p) { return p.g > 110 && p.r > 80 && p.b > 80; };
    const int before = CountAround(game, where, 0.35f, 0.6f, light);
    // The trigger is called by hand with the current ball's collider, so no ball has to be steered
    // into the pickup.
    pickup->OnTriggerEnter(game.view().launcher->currentBall()->GetComponent<Collider>());
    const PickupFlash* flash = game.FirstActive<PickupFlash>();
    ASSERT_NE(flash, nullptr);
    game.Frames(6);
    EXPECT_EQ(flash->showing(), 1);
    EXPECT_GT(CountAround(game, where, 0.35f, 0.6f, light), before + 200) << "a light disc beyond the pickup";
    game.Frames(30);
    // By now 36 frames have passed since the pickup, 0.6 s at the pace of 6 frames to 0.1 s, and
    // the flash has to have ended.
    EXPECT_EQ(flash->showing(), 0);
    EXPECT_LE(CountAround(game, where, 0.35f, 0.6f, light), before);
}

TEST(Effects, AHitBlockVisiblyShrinksForAMomentAndComesBack) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    Resume(game);
    Cube* cube = game.FirstActive<Cube>();
    ASSERT_NE(cube, nullptr);
    // The block has to survive the single point of damage below, so that a smaller picture can
    // only come from the pulse.
    cube->Init(50);
    game.Frames(2);
    const Vector3 where = cube->gameObject()->position();
    // The channels are promoted to int before they are added, so the sum can pass 255 without
    // wrapping.
    const auto notFloor = [](Color32 p) { return p.r + p.g + p.b > 200; };
    const int whole = CountAround(game, where, 0.0f, 0.6f, notFloor);
    cube->TakeDamage(1);
    game.Frames(6);  // 0.1 s: the smallest
    const int shrunk = CountAround(game, where, 0.0f, 0.6f, notFloor);
    // The count measures area, so a modest change in size is enough: a block scaled to 0.9 in both
    // directions covers 0.81 of its pixels and passes.
    EXPECT_LT(shrunk, whole * 0.85) << "a pulse a player sees";
    game.Frames(12);
    // A count of 1000 before the hit has to come back to between 970 and 1030, which leaves room
    // for slight differences at the edges.
    EXPECT_NEAR(CountAround(game, where, 0.0f, 0.6f, notFloor), whole, whole * 0.03);
}

}  // namespace
}  // namespace volley
