// The aim preview: two segments and one bounce, the marker at the end, the miss case.
#include <gtest/gtest.h>

#include <cmath>

#include "game/balls/headless_scene.h"
#include "game/balls/trajectory_renderer.h"
#include "platform/render/line_renderer.h"

namespace volley {
namespace {

using testing::HeadlessScene;
using testing::LoadFixture;
using testing::TempDirs;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The launcher fixture's field: walls on layer 10 with inner faces x = -0.5, x = 7.5, z = -0.8, z = 20.
class TrajectoryRendererTest : public ::testing::Test {
  protected:
    TrajectoryRendererTest() : game(LoadFixture("launcher.json")) {
        preview = game.Get<TrajectoryRenderer>("/Trajectory");
        line = preview->lineRenderer();
    }

    TempDirs dirs;
    HeadlessScene game;
    TrajectoryRenderer* preview = nullptr;
    LineRenderer* line = nullptr;
};

TEST_F(TrajectoryRendererTest, AimingStraightAtAWallFoldsTheLineBackFromHeightPointThree) {
    for (const float height : {0.0f, 2.5f}) {
        SCOPED_TRACE(height);
        preview->DrawTrajectory(Vector3(3, height, 0), Vector3(0, 0, 1));
        ASSERT_EQ(line->positionCount(), 3);
        ExpectNear(line->GetPosition(0), Vector3(3, 0.3f, 0));
        ExpectNear(line->GetPosition(1), Vector3(3, 0.3f, 20.0f - 0.305f));
        ExpectNear(line->GetPosition(2), Vector3(3, 0.3f, -0.8f + 0.305f));
        ExpectNear(preview->nextDirection(), Vector3(0, 0, 1));  // reflected again off the bottom wall
        EXPECT_TRUE(preview->ballTarget()->activeSelf());
        ExpectNear(preview->ballTarget()->position(), line->GetPosition(2));
    }
}

TEST_F(TrajectoryRendererTest, AnObliqueAimShowsTheFirstBounceAndTheSecondContact) {
    const Vector3 direction = math::Normalized(Vector3(1, 0, 1));
    preview->DrawTrajectory(Vector3(3, 0, 0), direction);
    // The sphere's centre touches the right wall at x = 7.2, having travelled 4.2 along x.
    const Vector3 p1 = Vector3(3, 0.3f, 0) + direction * (4.2f * std::sqrt(2.0f) - 0.005f);
    ExpectNear(line->GetPosition(1), p1);
    const Vector3 back = math::Normalized(Vector3(-1, 0, 1));
    // From p1 along the mirror (-1, 0, 1) to the left wall, whose face the centre meets at x = -0.2.
    const float travel = (line->GetPosition(1).x + 0.2f) * std::sqrt(2.0f) - 0.005f;
    ExpectNear(line->GetPosition(2), line->GetPosition(1) + back * travel);
    ExpectNear(preview->nextDirection(), direction);
}

TEST_F(TrajectoryRendererTest, AFirstCastThatMissesStartsTheSecondFromTheOriginAlongTheKeptDirection) {
    preview->DrawTrajectory(Vector3(3, 0, 0), Vector3(0, 0, 1));  // leaves (0, 0, 1) as the next direction
    preview->DrawTrajectory(Vector3(3, 0, 0), Vector3(0, 1, 0));  // straight up: nothing there

    ASSERT_EQ(line->positionCount(), 3);
    ExpectNear(line->GetPosition(1), Vector3(0.0f));
    ExpectNear(line->GetPosition(2), Vector3(0, 0, 20.0f - 0.305f));
    ExpectNear(preview->ballTarget()->position(), Vector3(0, 0, 20.0f - 0.305f));
}

TEST_F(TrajectoryRendererTest, ClearingLeavesNoPointsAndHidesTheMarker) {
    preview->DrawTrajectory(Vector3(3, 0, 0), Vector3(0, 0, 1));
    preview->ClearPoints();
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_FALSE(preview->ballTarget()->activeSelf());
    preview->ClearPoints();
    EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace
}  // namespace volley
