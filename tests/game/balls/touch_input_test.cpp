// Touch input: the order of begin, move and end within frames, touches and the mouse, and the rule
// that only a selection on the touch panel passes input on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/balls/headless_scene.h"
#include "game/balls/raycast_mover.h"
#include "game/balls/touch_input.h"
#include "game/session/game_progress.h"
#include "platform/render/camera.h"
#include "platform/scene/time.h"
#include "platform/ui/event_system.h"

namespace volley {
namespace {

using testing::HeadlessScene;
using testing::LoadFixture;
using testing::TempDirs;

// Records "frame:kind:index" for every event of the touch source.
class EventLog {
  public:
    EventLog() {
        _tokens[0] = TouchInput::InputBeginEvent.Subscribe([this](Vector2, int i) { Add("begin", i); });
        _tokens[1] = TouchInput::InputMovingEvent.Subscribe([this](Vector2, int i) { Add("move", i); });
        _tokens[2] = TouchInput::InputEndedEvent.Subscribe([this](Vector2, int i) { Add("end", i); });
    }
    ~EventLog() {
        TouchInput::InputBeginEvent.Unsubscribe(_tokens[0]);
        TouchInput::InputMovingEvent.Unsubscribe(_tokens[1]);
        TouchInput::InputEndedEvent.Unsubscribe(_tokens[2]);
    }
    // Entries of the frame `frame` in order, as "kind:index".
    std::vector<std::string> At(long long frame) const {
        std::vector<std::string> out;
        for (const Entry& entry : entries) {
            if (entry.frame == frame) {
                out.push_back(entry.text);
            }
        }
        return out;
    }

    struct Entry {
        long long frame;
        std::string text;
    };
    std::vector<Entry> entries;

  private:
    void Add(const char* kind, int index) {
        entries.push_back({Time::frameCount(), std::string(kind) + ":" + std::to_string(index)});
    }
    SubscriptionToken _tokens[3];
};

using Strings = std::vector<std::string>;

// Screen points of the launcher fixture (1080 x 2340): the touch panel covers the lower 90 %, the
// back-to-finish button the lower right corner, and nothing the top strip.
const Vector2 kOnPanel(400, 1200);
const Vector2 kOnPanelElsewhere(500, 1500);
const Vector2 kOnButton(1000, 100);
const Vector2 kOnNothing(500, 2300);

class TouchInputTest : public ::testing::Test {
  protected:
    void Load(bool isTouch) {
        Json description = LoadFixture("launcher.json");
        Json* panel = testing::FindObject(description["objects"], "TouchPanel");
        (*panel)["components"][2]["_isTouch"] = isTouch;
        game.reset();  // one scene at a time: the old one's camera would still count as main
        game = std::make_unique<HeadlessScene>(description);
        game->Frames(1);
    }
    // Runs to frame `frame` (counted from the engine's start).
    void RunTo(long long frame) {
        while (Time::frameCount() < frame) {
            game->Frames(1);
        }
    }

    TempDirs dirs;
    std::unique_ptr<HeadlessScene> game;
};

TEST_F(TouchInputTest, TheTouchPanelDefaultsToTheSourcesOwnObject) {
    Load(false);
    auto* source = game->Get<TouchInput>("/UI/TouchPanel");
    EXPECT_EQ(source->touchPanel(), source->gameObject());
    EXPECT_FALSE(TouchInput().isTouch());
}

TEST_F(TouchInputTest, TheMouseRaisesBeginAndMoveOnThePressMoveWhileHeldAndOnlyEndOnTheRelease) {
    Load(false);
    EventLog log;
    ScriptedInput& input = game->input();
    input.Press(ScriptTime::Frame(3), kOnPanel);
    input.Move(ScriptTime::Frame(5), kOnPanelElsewhere);
    input.Release(ScriptTime::Frame(7), kOnPanelElsewhere);
    RunTo(9);

    EXPECT_EQ(log.At(2), Strings{});
    EXPECT_EQ(log.At(3), (Strings{"begin:0", "move:0"}));
    EXPECT_EQ(log.At(4), Strings{"move:0"}) << "held still, still a move";
    EXPECT_EQ(log.At(5), Strings{"move:0"});
    EXPECT_EQ(log.At(6), Strings{"move:0"});
    EXPECT_EQ(log.At(7), Strings{"end:0"});
    EXPECT_EQ(log.At(8), Strings{});
}

TEST_F(TouchInputTest, TouchesRaiseByPhaseWithTheirListIndex) {
    Load(true);
    EventLog log;
    ScriptedInput& input = game->input();
    input.Press(ScriptTime::Frame(3), kOnPanel, ScriptPointer::Finger(7));
    input.Press(ScriptTime::Frame(4), kOnPanelElsewhere, ScriptPointer::Finger(9));
    input.Move(ScriptTime::Frame(5), kOnPanelElsewhere, ScriptPointer::Finger(7));
    input.Release(ScriptTime::Frame(6), kOnPanelElsewhere, ScriptPointer::Finger(9));
    input.Release(ScriptTime::Frame(8), kOnPanelElsewhere, ScriptPointer::Finger(7));
    input.Press(ScriptTime::Frame(10), kOnPanel, ScriptPointer::Finger(3));
    input.Cancel(ScriptTime::Frame(12), kOnPanel, 3);
    RunTo(14);

    EXPECT_EQ(log.At(3), (Strings{"begin:0", "move:0"}));
    EXPECT_EQ(log.At(4), (Strings{"begin:1", "move:1"})) << "the still finger raises nothing";
    EXPECT_EQ(log.At(5), Strings{"move:0"});
    EXPECT_EQ(log.At(6), Strings{"end:1"});
    EXPECT_EQ(log.At(7), Strings{});
    EXPECT_EQ(log.At(8), Strings{"end:0"});
    EXPECT_EQ(log.At(10), (Strings{"begin:0", "move:0"}));
    EXPECT_EQ(log.At(12), Strings{}) << "a cancelled touch never ends";
}

TEST_F(TouchInputTest, InputPassesOnlyWhileTheTouchPanelHoldsTheSelection) {
    Load(false);
    GameObject* button = game->Object("/HUD/BackToFinish");
    button->SetActive(true);
    EventLog log;
    ScriptedInput& input = game->input();
    input.Press(ScriptTime::Frame(3), kOnNothing);
    input.Release(ScriptTime::Frame(5), kOnNothing);
    input.Press(ScriptTime::Frame(7), kOnButton);
    input.Move(ScriptTime::Frame(8), kOnButton + Vector2(5, 5));
    input.Release(ScriptTime::Frame(9), kOnButton + Vector2(5, 5));
    RunTo(10);
    EXPECT_TRUE(log.entries.empty()) << "nothing selected, then the button selected";
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), button);
    EXPECT_FALSE(button->activeSelf()) << "the click went to the button, which hid itself";

    input.Press(ScriptTime::Frame(11), kOnPanel);
    input.Release(ScriptTime::Frame(13), kOnPanel);
    RunTo(14);
    EXPECT_EQ(log.At(11), (Strings{"begin:0", "move:0"}));
    EXPECT_EQ(log.At(12), Strings{"move:0"});
    EXPECT_EQ(log.At(13), Strings{"end:0"});
}

// End to end: a drag on the touch panel aims through the camera and the release launches; the aim is
// that of the last frame the button was held, not the release point.
TEST_F(TouchInputTest, ADragOnThePanelAimsAndTheReleaseLaunches) {
    Load(false);
    auto* spawner = game->Get<BallsSpawner>("/Launcher");
    spawner->Init(game->Get<GameProgress>("/Progress"));
    spawner->SpawnBall();
    Ball* ball = spawner->currentBall();
    const Vector2 end(900, 1500);
    game->input().Press(ScriptTime::Frame(3), kOnPanel);
    game->input().Move(ScriptTime::Frame(5), end);
    game->input().Release(ScriptTime::Frame(8), Vector2(100, 300));
    RunTo(9);
    EXPECT_EQ(spawner->currentBall(), nullptr);
    ASSERT_TRUE(ball->mover()->canMove());

    // Where the ray through the last point meets the top of the touch surface (y = -0.95).
    const Ray ray = game->Get<Camera>("/MainCamera")->ScreenPointToRay(end);
    const Vector3 hit = ray.GetPoint((-0.95f - ray.origin.y) / ray.direction.y);
    const Vector3 expected = math::Normalized(Vector3(hit.x - 3.0f, 0.0f, hit.z));
    const Vector3 aimed = ball->mover()->moveDirection();
    EXPECT_NEAR(aimed.x, expected.x, 1e-4f);
    EXPECT_NEAR(aimed.z, expected.z, 1e-4f);
    EXPECT_GT(aimed.x, 0.0f);
}

// The page's touches drive the mouse button (the scene reads the mouse): a finger that the system takes
// away raises no end and launches nothing, and the next drag aims and launches as usual.
TEST_F(TouchInputTest, ACancelledFingerDrivingTheMouseNeverLaunches) {
    Load(false);
    auto* spawner = game->Get<BallsSpawner>("/Launcher");
    spawner->Init(game->Get<GameProgress>("/Progress"));
    spawner->SpawnBall();
    EventLog log;
    ScriptedInput& input = game->input();
    input.Press(ScriptTime::Frame(3), kOnPanel, ScriptPointer::Finger(5));
    input.Move(ScriptTime::Frame(5), kOnPanelElsewhere, ScriptPointer::Finger(5));
    input.Cancel(ScriptTime::Frame(7), kOnPanelElsewhere, 5);
    RunTo(10);
    EXPECT_EQ(log.At(7), Strings{}) << "the cancel frame";
    EXPECT_EQ(log.At(8), Strings{});
    EXPECT_NE(spawner->currentBall(), nullptr) << "the cancel launched the volley";

    input.Press(ScriptTime::Frame(11), kOnPanel, ScriptPointer::Finger(6));
    input.Move(ScriptTime::Frame(12), kOnPanelElsewhere, ScriptPointer::Finger(6));
    input.Release(ScriptTime::Frame(14), kOnPanelElsewhere, ScriptPointer::Finger(6));
    RunTo(15);
    EXPECT_EQ(log.At(11), (Strings{"begin:0", "move:0"}));
    EXPECT_EQ(log.At(14), Strings{"end:0"});
    EXPECT_EQ(spawner->currentBall(), nullptr) << "the drag after the cancel launches";
}

}  // namespace
}  // namespace volley
