// Keyboard and controller play in the window: the intents reach the game through the virtual finger, so
// the launcher aims and launches by the touch rules, and the panels' controls are pressed by taps.
#include <gtest/gtest.h>

#include <cmath>

#include "game/balls/balls_spawner.h"
#include "game/session/game_progress.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_driver.h"
#include "tests/feel/window_game.h"

namespace volley {
namespace {

using test_support::WindowGame;

std::string Focused(WindowGame& game) {
    const EventSystem* events = game.engine->scene().Service<EventSystem>();
    const Selectable* focused = events != nullptr ? events->focused() : nullptr;
    return focused != nullptr ? focused->gameObject()->name() : "";
}

// The aim as the launcher holds it, in degrees from straight up the field, to the right positive.
float LauncherDegrees(WindowGame& game) {
    const Vector3& d = game.view().launcher->shootDirection();
    return std::atan2(d.x, d.z) * 57.2957795f;
}

void Resume(WindowGame& game) {
    game.Frames(2);
    ASSERT_TRUE(game.view().PausePanelVisible());
    game.Key(SDLK_RETURN);
    game.Frames(3);
    ASSERT_FALSE(game.view().PausePanelVisible());
}

TEST(KeyboardPlay, EnterAtLaunchPressesResumeWhichHoldsAVisibleFocusRing) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    game.Frames(2);
    ASSERT_TRUE(game.view().PausePanelVisible());
    EXPECT_EQ(Focused(game), "ResumeButton");
    // The ring: light yellow just outside the button's rectangle, and nowhere outside the others.
    const auto ringAround = [&game](const char* name) {
        const Rect rect =
            UiDriver::FindByName(game.engine->scene(), name)->GetComponent<RectTransform>()->ScreenRect();
        const Color32 pixel = game.picture().AtScreen(static_cast<int>(rect.center().x),
                                                      static_cast<int>(rect.y + rect.height + 2.0f));
        return pixel.r > 200 && pixel.g > 170 && pixel.b < 140;
    };
    EXPECT_TRUE(ringAround("ResumeButton"));
    EXPECT_FALSE(ringAround("NewGameButton"));
    game.Key(SDLK_RETURN);
    game.Frames(3);
    EXPECT_FALSE(game.view().PausePanelVisible());
    EXPECT_EQ(Focused(game), "");
}

// Back to a window that was hidden or minimised in the middle of a volley: the pause panel is shown,
// and time stands still until the player resumes.
TEST(KeyboardPlay, AWindowHiddenOrMinimisedDuringPlayComesBackOnThePausePanel) {
    for (Uint8 leaving : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
        WindowGame game;
        ASSERT_TRUE(game.ok());
        Resume(game);
        game.Key(SDLK_SPACE);
        game.Frames(3);
        ASSERT_GE(game.view().BallsInFlight(game.engine->scene()), 1);
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = leaving;
        game.Send(event);
        event.window.event = SDL_WINDOWEVENT_SHOWN;
        game.Send(event);
        game.Frames(2);
        EXPECT_TRUE(game.view().PausePanelVisible()) << int(leaving);
        EXPECT_EQ(Time::timeScale(), 0.0f);
    }
}

TEST(KeyboardPlay, PanelFocusMovesWithTabAndArrowsAndWraps) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    game.Frames(2);
    struct Step {
        SDL_Keycode key;
        Uint16 mod;
        const char* focused;
    };
    const Step steps[] = {
        {SDLK_TAB, KMOD_NONE, "NewGameButton"},   {SDLK_DOWN, KMOD_NONE, "SettingsButton"},
        {SDLK_TAB, KMOD_NONE, "ResumeButton"},    {SDLK_UP, KMOD_NONE, "SettingsButton"},
        {SDLK_TAB, KMOD_LSHIFT, "NewGameButton"}, {SDLK_RIGHT, KMOD_NONE, "SettingsButton"},
        {SDLK_LEFT, KMOD_NONE, "NewGameButton"},
    };
    for (const Step& step : steps) {
        game.Key(step.key, step.mod);
        game.Frames(1);
        EXPECT_EQ(Focused(game), step.focused) << "after key " << step.key;
    }
}

TEST(KeyboardPlay, SettingsPanelOpensWithItsFirstControlFocusedAndArrowsMoveASlider) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    game.Frames(2);
    game.Key(SDLK_UP);  // Resume -> Settings (wrapping)
    game.Frames(1);
    ASSERT_EQ(Focused(game), "SettingsButton");
    game.Key(SDLK_SPACE);
    game.Frames(3);
    ASSERT_EQ(Focused(game), "SfxSlider");
    auto* slider = UiDriver::FindByName(game.engine->scene(), "SfxSlider")->GetComponent<Slider>();
    const float before = slider->value();
    const float range = slider->maxValue() - slider->minValue();
    game.Key(SDLK_LEFT);
    game.Frames(1);
    EXPECT_NEAR(slider->value(), std::max(slider->minValue(), before - range / 10.0f), 1e-4f);
    const float afterStep = slider->value();
    game.Key(SDLK_RIGHT, KMOD_LSHIFT);
    game.Frames(1);
    EXPECT_NEAR(slider->value(), afterStep + range / 50.0f, 1e-4f);
    EXPECT_EQ(Focused(game), "SfxSlider") << "Left and Right stay on a slider";
}

TEST(KeyboardPlay, ArrowsTurnTheAimThroughTheTouchRulesAndSpaceLaunchesAlongIt) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    Resume(game);
    for (int i = 0; i < 10; ++i) {
        game.Key(SDLK_LEFT);
    }
    game.Key(SDLK_RIGHT, KMOD_LSHIFT);
    game.Frames(2);
    const float expected = -10 * PointerPlay::StepDegrees + PointerPlay::FineStepDegrees;
    EXPECT_NEAR(game.play->play().aimDegrees(), expected, 1e-4f);
    // The launcher aimed by its own ray through the finger's point: the same angle, within the pixel.
    EXPECT_NEAR(LauncherDegrees(game), expected, 0.3f);
    // Turning left aims to the left of the screen.
    BallsSpawner& launcher = *game.view().launcher;
    Camera& camera = *Camera::main();
    const Vector3 ball = launcher.currentBall()->gameObject()->position();
    EXPECT_LT(camera.WorldToScreenPoint(ball + launcher.shootDirection()).x,
              camera.WorldToScreenPoint(ball).x);
    // The aim line is drawn while the finger is down.
    EXPECT_TRUE(UiDriver::FindByName(game.engine->scene(), "Trajectory") != nullptr);
    const int balls = game.view().progress->BallsCount();
    game.Key(SDLK_SPACE);
    game.Frames(2);
    EXPECT_GE(game.view().BallsInFlight(game.engine->scene()), 1);
    EXPECT_LE(game.view().BallsInFlight(game.engine->scene()), balls);
    EXPECT_NEAR(LauncherDegrees(game), expected, 0.3f);
}

// From launch to game over and into the next game with the keyboard alone: Enter resumes, arrows and
// Space play each round, Backspace recalls each volley, Enter on the game-over view restarts.
TEST(KeyboardPlay, AWholeGameIsPlayedWithTheKeyboardAlone) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    Resume(game);
    int volleys = 0;
    bool recalled = false;
    for (int round = 0; round < 80 && !game.view().GameOverVisible(); ++round) {
        const int roundBefore = game.view().progress->Round();
        ASSERT_TRUE(game.FramesUntil([&] { return game.view().launcher->currentBall() != nullptr; }, 600));
        game.Key(round % 2 == 0 ? SDLK_LEFT : SDLK_RIGHT);
        game.Key(SDLK_SPACE);
        ++volleys;
        ASSERT_TRUE(game.FramesUntil(
            [&] {
                return game.view().GameOverVisible() ||
                       UiDriver::FindByName(game.engine->scene(), "BackToFinish")->activeInHierarchy();
            },
            6000));
        if (game.view().GameOverVisible()) {
            break;
        }
        game.Key(SDLK_BACKSPACE);
        ASSERT_TRUE(game.FramesUntil(
            [&] { return game.view().GameOverVisible() || game.view().progress->Round() > roundBefore; },
            600))
            << "the recall ends the volley and the round";
        recalled = true;
    }
    ASSERT_TRUE(game.view().GameOverVisible()) << "after " << volleys << " volleys";
    EXPECT_TRUE(recalled);
    game.Frames(2);
    EXPECT_EQ(Focused(game), "RestartButton");
    // A launch key pressed as the view appears does not restart: the player sees the game over first.
    game.Key(SDLK_SPACE);
    game.Frames(20);
    EXPECT_TRUE(game.view().GameOverVisible());
    game.Frames(20);  // half a second after the view appeared
    game.Key(SDLK_RETURN);
    ASSERT_TRUE(game.FramesUntil([&] { return !game.view().GameOverVisible(); }, 120));
    EXPECT_EQ(game.view().progress->Round(), 1);
}

TEST(ControllerPlay, StickAimsAButtonLaunchesBRecallsStartPausesAndTheDpadMovesTheFocus) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    game.Frames(2);
    game.ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    game.Frames(1);
    EXPECT_EQ(Focused(game), "NewGameButton");
    game.ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
    game.Frames(1);
    game.ControllerButton(SDL_CONTROLLER_BUTTON_A);
    game.Frames(3);
    ASSERT_FALSE(game.view().PausePanelVisible());

    game.Stick(0.7f, -0.7f);  // up and to the right
    game.Frames(2);
    EXPECT_NEAR(game.play->play().aimDegrees(), 45.0f, 0.1f);
    EXPECT_NEAR(LauncherDegrees(game), 45.0f, 0.3f);
    game.Stick(0.0f, 0.0f);  // back in the dead zone: the aim stays, nothing leaves
    game.Frames(2);
    EXPECT_EQ(game.view().BallsInFlight(game.engine->scene()), 0);
    game.ControllerButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(game.FramesUntil(
        [&] { return UiDriver::FindByName(game.engine->scene(), "BackToFinish")->activeInHierarchy(); },
        600));
    const int round = game.view().progress->Round();
    game.ControllerButton(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(game.FramesUntil([&] { return game.view().progress->Round() > round; }, 600));

    game.ControllerButton(SDL_CONTROLLER_BUTTON_START);
    game.Frames(3);
    EXPECT_TRUE(game.view().PausePanelVisible());
    EXPECT_EQ(Focused(game), "ResumeButton");
}

}  // namespace
}  // namespace volley

namespace volley {
namespace {

// A controller SDL sees as plugged in: the window's pump opens it as it arrives, and its stick and
// buttons reach the game as SDL's own controller events.
TEST(ControllerPlay, AVirtualControllerPluggedInAimsAndLaunchesThroughTheWindowsPump) {
    WindowGame game;
    ASSERT_TRUE(game.ok());
    // The test's window is hidden and never has the focus, which would hold back controller events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    const auto press = [&](SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
        game.Frames(2);
        SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
        game.Frames(2);
    };
    game.Frames(3);
    press(SDL_CONTROLLER_BUTTON_A);  // Resume, the pause panel's first control
    ASSERT_FALSE(game.view().PausePanelVisible());
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -20000);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -20000);
    game.Frames(3);
    EXPECT_NEAR(game.play->play().aimDegrees(), -45.0f, 0.5f);
    EXPECT_NEAR(LauncherDegrees(game), -45.0f, 0.8f);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_GE(game.view().BallsInFlight(game.engine->scene()), 1);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    game.Frames(2);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace volley
