// The ball launcher: aiming through the camera, volleys and their timing, counting the balls back.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/balls/headless_scene.h"
#include "game/balls/raycast_mover.h"
#include "game/balls/touch_input.h"
#include "game/balls/trajectory_renderer.h"
#include "game/session/game_progress.h"
#include "game/session/ui_viewer_game.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"

namespace volley {
namespace {

using testing::HeadlessScene;
using testing::kFrame;
using testing::LoadFixture;
using testing::RaiseCounter;
using testing::TempDirs;

// Absolute slack per component, not relative to the length of the vector.
constexpr float kTolerance = 1e-4f;
// Top of the touch surface; the camera looks straight down, so only x and z of an aim point matter.
constexpr float kSurfaceTop = -0.95f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Drives the launcher by raising the input events directly, so neither the touch panel nor its
// selection takes part. A test calls Load first, since every helper below reads pointers that Load
// sets.
class LauncherTest : public ::testing::Test {
  protected:
    // The launcher fixture with `ballsCount` balls and a ball waiting at (3, 0, 0), as the session
    // controller leaves it at start-up.
    void Load(int ballsCount, const std::function<void(Json&)>& edit = {}) {
        Json description = LoadFixture("launcher.json");
        if (edit) {
            // The edit works on the description, so it has to come before the scene is built from
            // it.
            edit(description);
        }
        game.reset();  // one scene at a time: the old one's camera would still count as main
        game = std::make_unique<HeadlessScene>(description);
        spawner = game->Get<BallsSpawner>("/Launcher");
        progress = game->Get<GameProgress>("/Progress");
        preview = game->Get<TrajectoryRenderer>("/Trajectory");
        camera = game->Get<Camera>("/MainCamera");
        spawner->Init(progress);
        // The progress already counts one ball, so only the rest is added: Load(5) adds 4 for a
        // volley of five and Load(1) adds 0.
        progress->AddBalls(ballsCount - 1);
        spawner->SpawnBall();
        game->Frames(1);
    }

    // The reverse of aiming: it projects a point on the touch surface to pixels, which the
    // launcher casts back through the same camera. Tests can therefore state an aim in world
    // units.
    Vector2 ScreenAt(float x, float z) const {
        const Vector3 screen = camera->WorldToScreenPoint(Vector3(x, kSurfaceTop, z));
        return Vector2(screen.x, screen.y);
    }
    void Aim(float x, float z) { TouchInput::InputMovingEvent.Raise(ScreenAt(x, z), 0); }
    // The position is arbitrary and the same for every aim, because the launch direction comes
    // from the last accepted move and not from the point of release.
    void Release() { TouchInput::InputEndedEvent.Raise(Vector2(540.0f, 600.0f), 0); }

    // Balls of the pool in the order of making.
    std::vector<Ball*> Balls() const {
        std::vector<Ball*> balls;
        // Inactive children are included, so the size of the result is the size of the pool, not
        // the number of balls in play.
        for (GameObject* child : spawner->gameObject()->children()) {
            if (Ball* ball = child->GetComponent<Ball>()) {
                balls.push_back(ball);
            }
        }
        return balls;
    }
    std::vector<Ball*> Flying() const {
        std::vector<Ball*> flying;
        for (Ball* ball : Balls()) {
            // Both conditions are needed: the waiting ball is active too, but it cannot move until
            // it is shot.
            if (ball->gameObject()->activeSelf() && ball->mover()->canMove()) {
                flying.push_back(ball);
            }
        }
        return flying;
    }
    int PreviewPoints() const { return preview->lineRenderer()->positionCount(); }

    // Declared before the scene so that it outlives it, as members are destroyed in reverse order.
    TempDirs dirs;
    std::unique_ptr<HeadlessScene> game;
    // This pointer and the three below belong to the scene. They dangle once it is reset, so Load
    // fetches them all again.
    BallsSpawner* spawner = nullptr;
    GameProgress* progress = nullptr;
    TrajectoryRenderer* preview = nullptr;
    Camera* camera = nullptr;
};

TEST_F(LauncherTest, AVolleyOfFiveLeavesEveryPointThreeSecondsFromTheRelease) {
    Load(5);
    RaiseCounter<> shotOff(spawner->ShotOffAllBallsEvent);
    // The ball waits at (3, 0, 0), so the target (3, 0, 10) gives the difference (0, 0, 10), which
    // normalizes to (0, 0, 1).
    Aim(3, 10);
    ExpectNear(spawner->shootDirection(), Vector3(0, 0, 1));

    // Read before the release, because the first ball leaves inside that call.
    const double released = Time::time();
    Release();
    EXPECT_TRUE(spawner->IsShooting());
    EXPECT_EQ(spawner->currentBall(), nullptr);
    ASSERT_EQ(Flying().size(), 1u) << "the first ball leaves inside the release";

    std::map<Ball*, double> launchedAt{{Flying()[0], released}};
    game->RunUntil([&] {
        for (Ball* ball : Flying()) {
            // emplace leaves an existing entry alone, so a ball keeps the time at which it was
            // first seen flying, however often it is polled afterwards.
            launchedAt.emplace(ball, Time::time());
        }
        return !spawner->IsShooting();
    });
    ASSERT_EQ(launchedAt.size(), 5u);
    // The map is ordered by pointer, not by time, so the launch times are gathered and sorted
    // before the gaps are taken.
    std::vector<double> times;
    for (Ball* ball : Balls()) {
        if (launchedAt.count(ball)) {
            times.push_back(launchedAt[ball]);
        }
    }
    std::sort(times.begin(), times.end());
    for (std::size_t k = 1; k < times.size(); ++k) {
        const double gap = times[k] - times[k - 1];
        EXPECT_GE(gap, 0.3 - 1e-5) << "launch " << k + 1;
        EXPECT_LT(gap, 0.3 + kFrame + 1e-5) << "launch " << k + 1 << ": in the first frame after 0.3 s";
    }
    // Five launches have four gaps, 4 x 0.3 = 1.2 s, and each gap may run over by up to one frame.
    EXPECT_NEAR(times.back() - released, 1.2, 4 * kFrame);
    ASSERT_EQ(shotOff.count, 1);
    EXPECT_DOUBLE_EQ(shotOff.times[0], times.back()) << "with the fifth launch, no wait after it";
    EXPECT_EQ(spawner->currentBall(), nullptr) << "no ball waits after the last launch";
    for (Ball* ball : Flying()) {
        EXPECT_NEAR(ball->gameObject()->position().x, 3.0f, kTolerance) << "all along the same line";
    }
}

TEST_F(LauncherTest, AVolleyOfOneHappensInsideTheRelease) {
    Load(1);
    RaiseCounter<> shotOff(spawner->ShotOffAllBallsEvent);
    RaiseCounter<> allBack(BallsSpawner::AllBallsRetunedEvent);
    Aim(4, 8);
    // No frame is run between here and the end of the test, so whatever is checked below has to
    // happen within the calls themselves.
    Release();

    EXPECT_FALSE(spawner->IsShooting()) << "no routine handle remains";
    EXPECT_EQ(shotOff.count, 1);
    EXPECT_EQ(spawner->currentBall(), nullptr);
    ASSERT_EQ(Flying().size(), 1u);

    // Brings the ball home without a flight. It is the only one out and the launch is over, so
    // this single return completes the volley.
    Flying()[0]->ReturningToFinish();
    EXPECT_EQ(allBack.count, 1);
}

TEST_F(LauncherTest, BallsBackDuringTheLaunchAreCountedButRaiseNothingUntilTheLastReturn) {
    Load(5);
    RaiseCounter<> allBack(BallsSpawner::AllBallsRetunedEvent);
    Aim(3, 10);
    Release();
    Flying()[0]->ReturningToFinish();  // back before the second launch
    // The count reads 5 here and again when the whole volley is home, so it cannot tell by itself
    // that a volley is over.
    EXPECT_EQ(spawner->ballCountCurrent(), 5);
    EXPECT_EQ(allBack.count, 0) << "a volley is still being launched";

    ASSERT_TRUE(game->RunUntil([&] { return Flying().size() == 2; }));
    // Flying() hands back its own vector, so the loop is not disturbed when a return takes a ball
    // out of the flying ones.
    for (Ball* ball : Flying()) {
        ball->ReturningToFinish();
    }
    EXPECT_EQ(allBack.count, 0);

    ASSERT_TRUE(game->RunUntil([&] { return !spawner->IsShooting(); }));
    std::vector<Ball*> out = Flying();
    // One ball came back before the second launch and two more after the third, which leaves 5 - 1
    // - 2 = 2 in the air.
    ASSERT_EQ(out.size(), 2u);
    out[0]->ReturningToFinish();
    EXPECT_EQ(allBack.count, 0);
    out[1]->ReturningToFinish();
    EXPECT_EQ(allBack.count, 1);
    EXPECT_EQ(spawner->ballCountCurrent(), 5);

    // The next volley raises it once more, with its own last ball.
    spawner->SpawnBall();
    // Nothing is aimed again: the direction of the first volley is still held and serves for this
    // one.
    Release();
    ASSERT_TRUE(game->RunUntil([&] { return !spawner->IsShooting(); }));
    game->Frames(5);
    EXPECT_EQ(allBack.count, 1);
    // One raise recalls all the balls in flight, yet the event goes up by one only, from 1 to 2,
    // and not once per ball.
    UIViewerGame::ReturningToFinishEvent.Raise();
    EXPECT_EQ(allBack.count, 2);
}

// The lower bound keeps z positive, so a shot can be nearly sideways but never backwards: an aim
// at (5, -3) from the ball at (3, 0, 0) gives (2, 0, 0.05). The upper bound changes the angle as
// well: (7, 27) becomes (7, 0, 25), hence (4, 0, 25), which normalizes to about (0.158, 0, 0.987).
TEST_F(LauncherTest, TheAimTargetIsTheHitPointAtHeightZeroWithItsDepthClamped) {
    struct Case {
        const char* name;
        float x, z;
        Vector3 target;
    };
    const Case cases[] = {
        {"inside the range", 3, 10, {3, 0, 10}},         {"below 0.05", 5, -3, {5, 0, 0.05f}},
        {"between 0 and 0.05", 1, 0.02f, {1, 0, 0.05f}}, {"above 25", 7, 27, {7, 0, 25}},
        {"x is never limited", -5, 5, {-5, 0, 5}},
    };
    Load(1);
    const Vector3 ball = spawner->currentBall()->gameObject()->position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aim(c.x, c.z);
        const Vector3 expected = math::Normalized(c.target - ball);
        ExpectNear(spawner->shootDirection(), expected);
        EXPECT_NEAR(math::Magnitude(spawner->shootDirection()), 1.0f, kTolerance);
        ASSERT_EQ(PreviewPoints(), 3);
        // The line starts above the ball, at its x and z but at the fixed height 0.3.
        ExpectNear(preview->lineRenderer()->GetPosition(0), Vector3(ball.x, 0.3f, ball.z));
        EXPECT_TRUE(preview->ballTarget()->activeSelf());
    }
}

TEST_F(LauncherTest, AnAimThatMissesTheTouchSurfaceKeepsTheDirectionIntoTheNextVolley) {
    Load(1);
    Aim(5, 12);
    // Direction and line are copied before the miss, so the checks compare against the last aim
    // that hit.
    const Vector3 aimed = spawner->shootDirection();
    const std::vector<Vector3> line = preview->lineRenderer()->positions();
    Aim(3, 31);  // beyond the touch surface
    ExpectNear(spawner->shootDirection(), aimed);
    EXPECT_EQ(preview->lineRenderer()->positions(), line) << "the preview stays as it was";

    Release();
    ASSERT_EQ(Flying().size(), 1u);
    ExpectNear(Flying()[0]->mover()->moveDirection(), aimed);
    EXPECT_EQ(PreviewPoints(), 0);
    EXPECT_FALSE(preview->ballTarget()->activeSelf());

    // Clears the ball in flight, so that the second volley has just one ball to look at.
    UIViewerGame::ReturningToFinishEvent.Raise();
    spawner->SpawnBall();
    // The only aim of this volley misses, so the direction can come from nowhere but the volley
    // before.
    Aim(3, 31);
    Release();
    ASSERT_EQ(Flying().size(), 1u);
    ExpectNear(Flying()[0]->mover()->moveDirection(), aimed);  // carried over
}

TEST_F(LauncherTest, DuringAVolleyMovesAreIgnoredAndAReleaseOnlyClearsThePreview) {
    Load(3);
    RaiseCounter<> shotOff(spawner->ShotOffAllBallsEvent);
    Aim(3, 10);
    Release();
    // Three frames are 0.05 s, well inside the first gap of 0.3 s, so two balls are still to be
    // launched when the next input arrives.
    game->Frames(3);

    Aim(6, 4);
    ExpectNear(spawner->shootDirection(), Vector3(0, 0, 1));
    EXPECT_EQ(PreviewPoints(), 0) << "no preview is drawn while launching";
    Release();
    EXPECT_EQ(PreviewPoints(), 0);
    EXPECT_FALSE(preview->ballTarget()->activeSelf());

    ASSERT_TRUE(game->RunUntil([&] { return !spawner->IsShooting(); }));
    // 30 frames are 0.5 s, longer than the gap between launches, so a volley started by the second
    // release would show up in the counts.
    game->Frames(30);
    EXPECT_EQ(shotOff.count, 1);
    EXPECT_EQ(Flying().size(), 3u) << "one volley of three, no second";
    Release();  // in flight: nothing to launch
    EXPECT_FALSE(spawner->IsShooting());
}

// A release before anything was aimed in this scene would launch along the zero vector, which gives
// no path; the launcher keeps the ball waiting instead.
TEST_F(LauncherTest, AReleaseBeforeAnyAimLaunchesNothing) {
    Load(2);
    RaiseCounter<> shotOff(spawner->ShotOffAllBallsEvent);
    Ball* waiting = spawner->currentBall();
    Release();
    EXPECT_FALSE(spawner->IsShooting());
    // The refused release leaves the same ball in place, so the next aim and release can use it.
    EXPECT_EQ(spawner->currentBall(), waiting);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(shotOff.count, 0);

    Aim(2, 9);
    Release();
    // With two balls the launch is still going on after the release, unlike a volley of one, which
    // is over by then.
    EXPECT_TRUE(spawner->IsShooting());
}

TEST_F(LauncherTest, ThePoolGrowsWhenTheVolleyNeedsMoreBallsThanItMade) {
    Load(4, [](Json& description) {
        (*testing::FindObject(description["objects"], "Launcher"))["components"][0]["_poolSize"] = 2;
    });
    // The waiting ball is one of these two: placing it takes a ball from the pool and adds none.
    EXPECT_EQ(Balls().size(), 2u);
    Aim(3, 10);
    Release();
    ASSERT_TRUE(game->RunUntil([&] { return !spawner->IsShooting(); }));
    // Exactly as many as the volley needs: two made at the start and two more on the way.
    EXPECT_EQ(Balls().size(), 4u);
    EXPECT_EQ(Flying().size(), 4u);
}

TEST_F(LauncherTest, ANewGameReplacesTheWaitingBallAtTheLaunchersCurrentPlace) {
    Load(1);
    RaiseCounter<> returned(Ball::BallReturnedEvent);
    Ball* first = spawner->currentBall();
    // The old ball and the launcher are moved to different places, both away from the start at (3,
    // 0, 0), so the position of the new ball shows which of the three was used.
    first->gameObject()->SetPosition(Vector3(1, 0, 3));
    spawner->gameObject()->SetPosition(Vector3(5, 0, 0));
    spawner->StartNewGame();
    Ball* fresh = spawner->currentBall();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(returned.count, 0) << "a despawned ball does not count as returned";
    ExpectNear(fresh->gameObject()->position(), Vector3(5, 0, 0));
    EXPECT_FALSE(fresh->mover()->canMove());
    int active = 0;
    for (Ball* ball : Balls()) {
        active += ball->gameObject()->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(active, 1) << "the old waiting ball went back to the pool";

    spawner->DespawnBall();
    EXPECT_EQ(spawner->currentBall(), nullptr);
    EXPECT_FALSE(fresh->gameObject()->activeSelf());
    spawner->DespawnBall();  // nothing waits: nothing happens
    // The aim is valid, so it is the missing ball, not a missing direction, that prevents the
    // launch.
    Aim(3, 10);
    Release();
    EXPECT_TRUE(Flying().empty());
    EXPECT_FALSE(spawner->IsShooting());
}

// The button is meant to be shown only while balls fly; a scene that shows it while a ball waits gets
// that ball back, counted as a return, and nothing waits any more until the next ball is placed.
TEST_F(LauncherTest, AWaitingBallRecalledByTheButtonNoLongerWaits) {
    Load(1);
    RaiseCounter<> allBack(BallsSpawner::AllBallsRetunedEvent);
    Ball* waiting = spawner->currentBall();
    UIViewerGame::ReturningToFinishEvent.Raise();
    EXPECT_FALSE(waiting->gameObject()->activeSelf());
    EXPECT_EQ(allBack.count, 1) << "counted like the return of a volley";

    // A proper direction is set, which rules out the zero-vector case as the reason why nothing
    // leaves.
    Aim(3, 10);
    Release();
    EXPECT_EQ(spawner->currentBall(), nullptr);
    EXPECT_FALSE(spawner->IsShooting());
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(PreviewPoints(), 0);

    spawner->SpawnBall();
    Aim(3, 10);
    Release();
    EXPECT_EQ(Flying().size(), 1u);
}

}  // namespace
}  // namespace volley
