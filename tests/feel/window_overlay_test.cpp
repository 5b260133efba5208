// What the window shows over the game: the F3 debug overlay (off by default) with the frame's figures,
// and the scene's badge of the speed-up while the game runs at double speed.
#include <gtest/gtest.h>

#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_driver.h"
#include "tests/feel/window_game.h"

namespace volley {
namespace {

using test_support::WindowGame;

// Looks up named user-interface objects in the window game's scene and checks both their active
// state and the pixels they leave in the captured picture. Each test sends a key or sets the time
// scale, runs a few frames so that the change reaches scene and picture, then reads both. Shown
// treats a missing object and a hidden one alike, while CountIn needs the object to exist, hidden
// or not.
GameObject* Shown(WindowGame& game, const char* name) {
    GameObject* object = UiDriver::FindByName(game.engine->scene(), name);
    return object != nullptr && object->activeInHierarchy() ? object : nullptr;
}

// Pixels inside the object's rectangle that pass `test`.
template <class Test>
int CountIn(WindowGame& game, const char* name, Test test) {
    const Rect rect =
        UiDriver::FindByName(game.engine->scene(), name)->GetComponent<RectTransform>()->ScreenRect();
    int count = 0;
    // The casts drop the fraction at both ends and the end itself is left out: x = 10.4 with width
    // 5 covers columns 10 to 14.
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
            count += test(game.picture().AtScreen(x, y)) ? 1 : 0;
        }
    }
    return count;
}

TEST(WindowOverlay, F3ShowsTheFramesFiguresAndHidesThemAgain) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    game.Frames(3);
    EXPECT_EQ(Shown(game, "DebugOverlay"), nullptr) << "off by default";
    game.Key(SDLK_F3);
    game.Frames(40);
    ASSERT_NE(Shown(game, "DebugOverlay"), nullptr);
    // No frame runs between here and the label checks, so the draw calls read here can be compared
    // with the number in the text.
    const DebugFigures& figures = game.play->overlay().figures();
    EXPECT_GT(figures.framesPerSecond, 0.0);
    EXPECT_GT(figures.drawCalls, 1);
    EXPECT_GT(figures.drawMilliseconds, 0.0);
    const auto line = [&game](const char* name) {
        return UiDriver::FindByName(game.engine->scene(), name)->GetComponent<Text>()->text();
    };
    EXPECT_NE(line("DebugLine0").find("fps"), std::string::npos);
    EXPECT_NE(line("DebugLine1").find("physics"), std::string::npos);
    EXPECT_NE(line("DebugLine2").find(std::to_string(figures.drawCalls) + " draw calls"), std::string::npos);
    // Drawn over the pause panel: light green glyphs on the overlay's dark box.
    const auto glyph = [](Color32 p) { return p.g > 180 && p.r > 120 && p.b < 220 && p.g > p.b; };
    EXPECT_GT(CountIn(game, "DebugLine0", glyph), 20);
    game.Key(SDLK_F3);
    game.Frames(2);
    EXPECT_EQ(Shown(game, "DebugOverlay"), nullptr);
    // The same area must now hold no matching pixel at all, which ties the count above to the
    // glyphs and not to the picture behind them.
    EXPECT_EQ(CountIn(game, "DebugLine0", glyph), 0);
}

TEST(WindowOverlay, TheSpeedUpShowsABadgeWhileItLasts) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    game.Frames(2);
    game.Key(SDLK_RETURN);
    game.Frames(3);
    EXPECT_EQ(Shown(game, "SpeedBadge"), nullptr);
    // A pixel of (255, 160, 0) passes; white fails on its blue.
    const auto orange = [](Color32 p) { return p.r > 200 && p.g > 120 && p.g < 190 && p.b < 80; };
    // A few orange pixels may belong to the scene itself, so the hidden badge is allowed under 50
    // and the visible one needs over 500.
    EXPECT_LT(CountIn(game, "SpeedBadge", orange), 50);
    Time::SetTimeScale(2.0f);
    game.Frames(2);
    ASSERT_NE(Shown(game, "SpeedBadge"), nullptr);
    EXPECT_EQ(UiDriver::FindByName(game.engine->scene(), "SpeedBadgeText")->GetComponent<Text>()->text(),
              "x2");
    EXPECT_GT(CountIn(game, "SpeedBadge", orange), 500);
    Time::SetTimeScale(1.0f);
    game.Frames(2);
    EXPECT_EQ(Shown(game, "SpeedBadge"), nullptr);
}

}  // namespace
}  // namespace volley
