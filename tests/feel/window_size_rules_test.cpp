// The window's size rules under a window system without a window manager (the Xvfb server the test
// runs under). F11 there takes nothing fullscreen, yet SDL reports the display's size all the same, and
// keeps reporting it after the second F11: the game lays itself out for the size the window really has,
// both ways. And the window keeps its least size.
#include <gtest/gtest.h>

#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_driver.h"
#include "tests/feel/window_game.h"

namespace volley {
namespace {

using test_support::WindowGame;

// The layout and the picture match the drawable the X server has, and the pause button sits in the
// picture's top right corner, drawn in its own colour.
void ExpectLaidOutForTheDrawable(WindowGame& game, const char* when) {
    SCOPED_TRACE(when);
    int width = 0, height = 0;
    game.window->window().DrawableSize(width, height);
    EXPECT_EQ(Screen::width(), width);
    EXPECT_EQ(Screen::height(), height);
    ASSERT_EQ(game.picture().width, width);
    ASSERT_EQ(game.picture().height, height);
    GameObject* pause = UiDriver::FindByName(game.engine->scene(), "PauseButton");
    ASSERT_NE(pause, nullptr);
    const Rect rect = pause->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_LE(rect.x + rect.width, static_cast<float>(width));
    EXPECT_GE(rect.x + rect.width, static_cast<float>(width) - rect.width);
    EXPECT_LE(rect.y + rect.height, static_cast<float>(height));
    EXPECT_GE(rect.y + rect.height, static_cast<float>(height) - rect.height);
    // The button's face (not its "II") a few pixels inside its lower left corner, under the pause panel.
    const Color32 face = game.picture().AtScreen(static_cast<int>(rect.x + 6), static_cast<int>(rect.y + 6));
    const Color32 outside =
        game.picture().AtScreen(static_cast<int>(rect.x - 6), static_cast<int>(rect.y - 6));
    EXPECT_GT(std::abs(face.b - outside.b) + std::abs(face.g - outside.g) + std::abs(face.r - outside.r), 12)
        << "the button is drawn where it is laid out";
}

TEST(WindowSizeRules, F11AndBackLeaveTheLayoutMatchingTheDrawable) {
    WindowGame game(7, false, true);
    ASSERT_TRUE(game.ok());
    game.Frames(3);
    ExpectLaidOutForTheDrawable(game, "at start");
    EXPECT_EQ(Screen::width(), 540);

    game.Key(SDLK_F11);
    game.Frames(10);
    ExpectLaidOutForTheDrawable(game, "fullscreen");

    game.Key(SDLK_F11);
    game.Frames(10);
    ExpectLaidOutForTheDrawable(game, "back");
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    int width = 0, height = 0;
    SDL_GetWindowSize(game.window->window().handle(), &width, &height);
    EXPECT_EQ(width, 540) << "SDL's own idea of the window is its size again";
    EXPECT_EQ(height, 960);
}

// Below its least size the layout has no room for touch-sized controls: the window does not go there,
// whether asked for at the start or by a resize.
TEST(WindowSizeRules, TheWindowDoesNotShrinkBelowItsLeastSize) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    SDL_SetWindowSize(game.window->window().handle(), 200, 300);
    game.Frames(5);
    int width = 0, height = 0;
    game.window->window().DrawableSize(width, height);
    EXPECT_EQ(width, MinimumWidth);
    EXPECT_EQ(height, MinimumHeight);
    EXPECT_EQ(Screen::width(), MinimumWidth);
    EXPECT_EQ(Screen::height(), MinimumHeight);
}

}  // namespace
}  // namespace volley
