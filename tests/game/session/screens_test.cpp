// The session's screens: heads-up labels, the back-to-finish button across a volley, the game-over view
// and the pause panel.
#include <gtest/gtest.h>

#include <memory>

#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/balls/headless_scene.h"
#include "game/balls/raycast_mover.h"
#include "game/balls/touch_input.h"
#include "game/board/along_z_mover.h"
#include "game/core/game_logic_events.h"
#include "game/session/game_progress.h"
#include "game/session/pause_panel.h"
#include "game/session/ui_viewer_game.h"
#include "game/session/ui_viewer_game_over.h"
#include "platform/render/camera.h"
#include "platform/services/preferences.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_driver.h"
#include "save/save_game.h"

namespace volley {
namespace {

using testing::FindObject;
using testing::HeadlessScene;
using testing::LoadFixture;
using testing::RaiseCounter;
using testing::TempDirs;

// Calls a method the way a scene binding (a button's onClick) does: by its registered name.
void InvokeBound(Component& component, const std::string& method) {
    const MethodInfo* info = component.type()->FindMethod(method);
    // The assertion leaves only this helper, not the calling test, but it keeps a null info from
    // being used below.
    ASSERT_NE(info, nullptr) << component.Describe() << " registers no " << method;
    info->invoke(component);
}

class ScreensTest : public ::testing::Test {
  protected:
    // Builds the scene from the fixture description, after edit has had the chance to change it,
    // and runs one frame. Anything the scene should find at its start, such as a save or a
    // preference, must be written before this call.
    void Load(const std::function<void(Json&)>& edit = {}) {
        Json description = LoadFixture("launcher.json");
        if (edit) {
            edit(description);
        }
        game.reset();  // one scene at a time: the old one's camera would still count as main
        game = std::make_unique<HeadlessScene>(description);
        game->Frames(1);
    }
    std::string Label(const std::string& name) { return game->Get<Text>("/HUD/" + name)->text(); }

    // Declared before game and so destroyed after it: the folders outlast the scene.
    TempDirs dirs;
    std::unique_ptr<HeadlessScene> game;
};

TEST_F(ScreensTest, TheLabelsShowTheLoadedNumbersAsPlainDecimals) {
    ProgressData record;
    record.Round = 7;
    record.BestRound = 12;
    record.BallsCount = 4;
    SaveGame::Save(GameProgress::SaveIdentifier, record, true);
    Load();
    auto* progress = game->Get<GameProgress>("/Progress");
    EXPECT_EQ(Label("Round"), "-") << "scene text until the first change";

    // Loading the save counts as a change, so all three labels leave their scene text without a
    // further call.
    ASSERT_TRUE(progress->TryLoadSave());
    EXPECT_EQ(Label("Round"), "7");
    EXPECT_EQ(Label("BestRound"), "12");
    EXPECT_EQ(Label("BallCount"), "4");

    progress->AddRound();
    progress->AddBalls(1);
    EXPECT_EQ(Label("Round"), "8");
    // Round 8 is still below the best of 12, so only the round label moves.
    EXPECT_EQ(Label("BestRound"), "12");
    EXPECT_EQ(Label("BallCount"), "5");
}

// A volley of five with the session controller's part played by the test: it announces the button
// when the last ball has left, as the speed-up countdown does.
TEST_F(ScreensTest, TheBackToFinishButtonIsOfferedFromTheLastLaunchUntilAllBallsAreBack) {
    // Both ways to end a volley must give the same counts: five returns, one all-back event and a
    // hidden button.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "three back, then a click" : "all five back by themselves");
        Load();
        auto* spawner = game->Get<BallsSpawner>("/Launcher");
        auto* progress = game->Get<GameProgress>("/Progress");
        GameObject* button = game->Object("/HUD/BackToFinish");
        spawner->Init(progress);
        // A new progress starts with one ball, so adding four makes the volley of five.
        progress->AddBalls(4);
        spawner->SpawnBall();
        const SubscriptionToken relay = spawner->ShotOffAllBallsEvent.Subscribe(
            [] { GameLogicEvents::ShowingBackToFinishButtonEvent.Raise(); });
        // The counters are made anew in each pass, so the second pass does not include the returns
        // of the first.
        RaiseCounter<> returned(Ball::BallReturnedEvent);
        RaiseCounter<> allBack(BallsSpawner::AllBallsRetunedEvent);

        // Touch events carry screen coordinates, so the world point to aim at is projected through
        // the camera first.
        const Vector3 aim = game->Get<Camera>("/MainCamera")->WorldToScreenPoint(Vector3(3, -0.95f, 10));
        TouchInput::InputMovingEvent.Raise(Vector2(aim.x, aim.y), 0);
        // The move event sets the aim and the end event releases the shot, so they must come in
        // this order.
        TouchInput::InputEndedEvent.Raise(Vector2(aim.x, aim.y), 0);
        // One ball left to launch means that four of the five are out, the last moment at which
        // the button must still be hidden.
        ASSERT_TRUE(game->RunUntil([&] { return spawner->ballCountCurrent() == 1; }));
        EXPECT_FALSE(button->activeSelf()) << "four launched";
        ASSERT_TRUE(game->RunUntil([&] { return !spawner->IsShooting(); }));
        EXPECT_TRUE(button->activeSelf()) << "shown with the fifth launch";

        std::vector<Ball*> flying;
        for (GameObject* child : spawner->gameObject()->children()) {
            // Inactive children are skipped, so the list holds just the balls in play.
            if (child->activeSelf()) {
                flying.push_back(child->GetComponent<Ball>());
            }
        }
        ASSERT_EQ(flying.size(), 5u);
        if (click) {
            for (int i = 0; i < 3; ++i) {
                flying[i]->ReturningToFinish();
            }
            EXPECT_TRUE(button->activeSelf());
            // Three balls came back by hand, so the click has to bring in the other two for the
            // count below to reach five.
            ASSERT_TRUE(UiDriver::Click(game->scene(), "/HUD/BackToFinish"));
        } else {
            for (Ball* ball : flying) {
                ball->ReturningToFinish();
            }
        }
        EXPECT_EQ(returned.count, 5);
        EXPECT_EQ(allBack.count, 1);
        EXPECT_FALSE(button->activeSelf());
        EXPECT_FALSE(UiDriver::Click(game->scene(), "/HUD/BackToFinish")) << "hidden, it cannot be clicked";
        // The relay hangs on this scene's spawner, which the next pass replaces, so it is removed
        // while the spawner still exists.
        spawner->ShotOffAllBallsEvent.Unsubscribe(relay);
    }
}

TEST_F(ScreensTest, GameOverShowsItsViewAndTheLabelsKeepTheirValues) {
    Load();
    auto* progress = game->Get<GameProgress>("/Progress");
    auto* gameOver = game->Get<UIViewerGameOver>("/GameOver");
    auto* hud = game->Get<UIViewerGame>("/HUD");
    progress->AddRound();
    EXPECT_FALSE(gameOver->IsActive());
    EXPECT_TRUE(hud->IsActive());

    AlongZMover::GameOverEvent.Raise();
    EXPECT_TRUE(gameOver->IsActive());
    // The round went from 1 to 2 before the game ended, and neither the event nor the game-over
    // view resets the label.
    EXPECT_EQ(Label("Round"), "2");
    EXPECT_TRUE(hud->IsActive());

    // Hiding and showing go through the registered names, so the test also fails if a name that a
    // button binds to is lost.
    InvokeBound(*gameOver, "HideView");
    EXPECT_FALSE(gameOver->IsActive());
    InvokeBound(*gameOver, "ShowView");
    EXPECT_TRUE(gameOver->IsActive());
}

TEST_F(ScreensTest, ThePausePanelFreezesTimeAndHidingItGivesNormalSpeedNotTheSpeedUp) {
    Load();
    auto* spawner = game->Get<BallsSpawner>("/Launcher");
    spawner->Init(game->Get<GameProgress>("/Progress"));
    spawner->SpawnBall();
    Ball* ball = spawner->currentBall();
    const Vector3 aim = game->Get<Camera>("/MainCamera")->WorldToScreenPoint(Vector3(3, -0.95f, 10));
    TouchInput::InputMovingEvent.Raise(Vector2(aim.x, aim.y), 0);
    TouchInput::InputEndedEvent.Raise(Vector2(aim.x, aim.y), 0);
    game->Frames(3);
    // The speed is set to something other than 1 so that the check after hiding can tell a reset
    // to normal speed from a restored earlier one.
    Time::SetTimeScale(2.0f);  // a long volley sped up

    GameObject* pause = game->Object("/Pause");
    pause->SetActive(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const Vector3 frozen = ball->gameObject()->position();
    // The step counter shows that physics stood still, which an unchanged ball position alone
    // would not prove.
    const long long steps = game->engine().physicsSteps();
    game->Frames(30);
    EXPECT_EQ(ball->gameObject()->position(), frozen);
    EXPECT_EQ(game->engine().physicsSteps(), steps);

    pause->SetActive(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    game->Frames(1);
    // A single frame at normal speed is enough to move the ball on along z, so hiding the panel
    // resumes the same flight.
    EXPECT_GT(ball->gameObject()->position().z, frozen.z);
}

// The pause panel shown at scene start: it stays unless the scene was just restarted by StartNewGame.
TEST_F(ScreensTest, ThePanelSkipsItselfOnceAfterStartNewGame) {
    // Changes the description and not the built object, so the panel is already active when the
    // scene starts.
    const auto shownAtStart = [](Json& description) {
        (*FindObject(description["objects"], "Pause"))["active"] = true;
    };
    Load(shownAtStart);
    GameObject* pause = game->Object("/Pause");
    EXPECT_TRUE(pause->activeSelf()) << "a launch without StartNewGame leaves the panel as described";
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey(PausePanel::IsNewGameKey));

    // StartNewGame leaves a flag in the preferences and asks for a reload; the reloaded panel
    // reads the flag, hides itself and clears it.
    InvokeBound(*game->Get<PausePanel>("/Pause"), "StartNewGame");
    game->engine().Step(1.0 / 60.0);  // a reload asked for between frames happens as the next one begins
    EXPECT_EQ(game->engine().reloads(), 1);
    // The reload built the scene anew, so the object is looked up again and the old pointer is not
    // used.
    pause = game->Object("/Pause");
    EXPECT_FALSE(pause->activeSelf()) << "the reloaded panel hid itself";
    EXPECT_EQ(game->Get<PausePanel>("/Pause")->isNewGame(), 0);
    // The fallback of -1 tells a stored 0 from a missing key: the flag is reset, not deleted.
    EXPECT_EQ(PlayerPrefs::GetInt(PausePanel::IsNewGameKey, -1), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // With the flag at 0, opening the panel now works as usual and stops time again.
    pause->SetActive(true);
    EXPECT_TRUE(pause->activeSelf()) << "only once";
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// The flag outlives the process in the preference file; a panel that is hidden at start keeps it, so
// its first opening closes it at once.
TEST_F(ScreensTest, TheFlagIsReadFromThePreferenceFileWhenThePanelIsCreated) {
    PlayerPrefs::SetInt(PausePanel::IsNewGameKey, 1);
    PlayerPrefs::Save();
    // Reload after Save makes the value come from the file and not from memory. All three calls
    // precede Load because the panel takes the flag over when it is created.
    PlayerPrefs::Reload();
    Load();
    auto* panel = game->Get<PausePanel>("/Pause");
    EXPECT_EQ(panel->isNewGame(), 1);
    // This first opening uses up the flag: the panel closes, time runs at normal speed and 0 is
    // stored, so the second opening below stays.
    panel->gameObject()->SetActive(true);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(PausePanel::IsNewGameKey), 0);
    panel->gameObject()->SetActive(true);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
}

}  // namespace
}  // namespace volley
